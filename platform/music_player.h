// In place of the outside stream-playback library: a player for one stretch of a file, holding
// an Ogg Vorbis stream or a RIFF WAV file with PCM samples, played once or repeating without end,
// at a volume from 0 to 100. The players are mixed into the audio output as 44.1 kHz stereo.
#pragma once
#include <cstdint>

struct PlatformMusicPlayer;

constexpr int kMusicRate = 44100;

// Makes the players ready (the audio output must exist for them to be heard).
bool PlatformMusicInitialize();
void PlatformMusicUninitialize();

// A player for the bytes [offset, offset + length) of the file; null when the stretch holds
// neither codec or cannot be read.
PlatformMusicPlayer* PlatformMusicCreate(const char* windowsPath, uint64_t offset, uint64_t length);
void PlatformMusicPlay(PlatformMusicPlayer* player, bool repeat);
void PlatformMusicStop(PlatformMusicPlayer* player);
void PlatformMusicSetVolume(PlatformMusicPlayer* player, float volume);
void PlatformMusicRelease(PlatformMusicPlayer* player);
bool PlatformMusicIsPlaying(const PlatformMusicPlayer* player);
float PlatformMusicGetVolume(const PlatformMusicPlayer* player);

// Adds the player's next 'frames' stereo frames (scaled by its volume) to 'out'; returns the
// frames it produced (fewer once a once-only track has ended). The audio output calls this;
// tests call it directly.
int PlatformMusicMix(PlatformMusicPlayer* player, int16_t* out, int frames);
