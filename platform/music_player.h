// In place of the outside stream-playback library: a player for one stretch of a file, holding
// an Ogg Vorbis stream or a RIFF WAV file with PCM samples, played once or repeating without end,
// at a volume from 0 to 100. The players are mixed into the audio output as 44.1 kHz stereo.
#pragma once
#include <cstdint>

struct PlatformMusicPlayer;

constexpr int kMusicRate = 44100;

// Opens the audio output for the players (counted with the audio output's other users); false
// when no output can be opened. Uninitialize closes what one successful Initialize opened.
bool PlatformMusicInitialize();
void PlatformMusicUninitialize();

// A player for the bytes [offset, offset + length) of the file; null when the stretch holds
// neither codec or cannot be read. Each player feeds a stream of the audio output of its own
// (silent while the player is stopped); Release removes it. A new player's volume is 0.
PlatformMusicPlayer* PlatformMusicCreate(const char* windowsPath, uint64_t offset, uint64_t length);
void PlatformMusicPlay(PlatformMusicPlayer* player, bool repeat);
void PlatformMusicStop(PlatformMusicPlayer* player);
void PlatformMusicSetVolume(PlatformMusicPlayer* player, float volume);
void PlatformMusicRelease(PlatformMusicPlayer* player);
bool PlatformMusicIsPlaying(const PlatformMusicPlayer* player);
float PlatformMusicGetVolume(const PlatformMusicPlayer* player);

// Adds the player's next 'frames' stereo frames (scaled by its volume) to 'out'; returns the
// frames it produced (fewer once a once-only track has ended). The player's stream calls this
// from the audio output's mix; tests may call it directly while they do not render the output.
int PlatformMusicMix(PlatformMusicPlayer* player, int16_t* out, int frames);
