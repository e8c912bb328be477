/*
 * Keeps reference-counted loader, performance and music objects, and ties one opening of the audio
 * output to each performance whose audio is up. The three release functions share one helper that
 * deletes at zero and lowers the live count which creation raised.
 */
#include "platform/music_performance.h"

#include <atomic>

#include "platform/audio_out.h"

struct PlatformMusicLoader {
  uint32_t references = 1;
};

struct PlatformMusicObject {
  uint32_t references = 1;
};

struct PlatformMusicPerformance {
  uint32_t references = 1;
  PlatformMusicObject* music = nullptr;  // set while the audio is up (the performance's reference)
};

namespace {

std::atomic<int> g_live{0};
std::atomic<int> g_refuse{-1};  // a PlatformMusicStep, -1 none

// The exchange both tests and disarms, so a refusal fires once; a different step leaves it armed.
bool Refused(PlatformMusicStep step) {
  int expected = (int)step;
  return g_refuse.compare_exchange_strong(expected, -1);
}

template <typename T>
uint32_t Drop(T* object) {
  if (!object || object->references == 0) return 0;
  uint32_t left = --object->references;
  if (left == 0) {
    delete object;
    --g_live;
  }
  return left;
}

}  // namespace

PlatformMusicLoader* PlatformMusicLoaderCreate() {
  if (Refused(PlatformMusicStep::LoaderCreate)) return nullptr;
  ++g_live;
  return new PlatformMusicLoader;
}

uint32_t PlatformMusicLoaderRelease(PlatformMusicLoader* loader) { return Drop(loader); }

PlatformMusicPerformance* PlatformMusicPerformanceCreate() {
  if (Refused(PlatformMusicStep::PerformanceCreate)) return nullptr;
  ++g_live;
  return new PlatformMusicPerformance;
}

bool PlatformMusicPerformanceInitAudio(PlatformMusicPerformance* performance, uint32_t channels,
                                       PlatformMusicObject** music) {
  if (music) *music = nullptr;
  // A non-null music pointer doubles as the "audio is up" flag, so a second set-up cannot open the
  // output twice.
  if (!performance || performance->music || channels < 1 || channels > 1024) return false;
  if (Refused(PlatformMusicStep::InitAudio)) return false;
  if (!PlatformAudioOpen()) return false;
  ++g_live;
  performance->music = new PlatformMusicObject;
  if (music) {
    // The count is now 2, so the caller's object outlives the close-down until its own release.
    ++performance->music->references;
    *music = performance->music;
  }
  return true;
}

void PlatformMusicPerformanceCloseDown(PlatformMusicPerformance* performance) {
  if (!performance || !performance->music) return;
  Drop(performance->music);
  // Clearing the pointer makes a repeated close-down return early, keeping opens and closes
  // paired.
  performance->music = nullptr;
  PlatformAudioClose();
}

uint32_t PlatformMusicPerformanceRelease(PlatformMusicPerformance* performance) {
  // Must come before the drop, which deletes the performance without closing the output or
  // releasing its music object.
  if (performance && performance->references == 1) PlatformMusicPerformanceCloseDown(performance);
  return Drop(performance);
}

uint32_t PlatformMusicObjectRelease(PlatformMusicObject* music) { return Drop(music); }

int PlatformMusicLiveObjectsForTest() { return g_live.load(); }

void PlatformMusicRefuseNextForTest(PlatformMusicStep step) { g_refuse = (int)step; }
