// In place of the outside interactive-music library: its loader and its performance, as far as
// the engine's music service sets them up and takes them down. The performance's audio set-up
// opens the audio output (counted with the output's other users) and hands back the music
// object it plays through; nothing here reads a file or plays a note.
#pragma once
#include <cstdint>

struct PlatformMusicLoader;
struct PlatformMusicPerformance;
struct PlatformMusicObject;

// Each object starts with one reference; Release returns the references left (0: it is gone).
PlatformMusicLoader* PlatformMusicLoaderCreate();
uint32_t PlatformMusicLoaderRelease(PlatformMusicLoader* loader);

PlatformMusicPerformance* PlatformMusicPerformanceCreate();
// Sets the performance's audio up with 'channels' performance channels (1 to 1024) and hands
// back its music object, with a reference for the caller besides the performance's own. False
// (and no object) when the channel count is out of range, the performance's audio is already
// set up, or the audio output cannot be opened.
bool PlatformMusicPerformanceInitAudio(PlatformMusicPerformance* performance, uint32_t channels,
                                       PlatformMusicObject** music);
// Takes the performance's audio down: the output is closed, the music object loses the
// performance's reference. Releasing the performance's last reference does this as well.
void PlatformMusicPerformanceCloseDown(PlatformMusicPerformance* performance);
uint32_t PlatformMusicPerformanceRelease(PlatformMusicPerformance* performance);

uint32_t PlatformMusicObjectRelease(PlatformMusicObject* music);

// Tests: loaders, performances and music objects alive.
int PlatformMusicLiveObjectsForTest();
// Tests: the next call of that step fails (creations give null) and changes nothing.
enum class PlatformMusicStep : uint8_t { LoaderCreate, PerformanceCreate, InitAudio };
void PlatformMusicRefuseNextForTest(PlatformMusicStep step);
