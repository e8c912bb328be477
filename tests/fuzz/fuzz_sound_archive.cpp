// The sound archive reader against any file: a few names and copy counts, each load played a
// little and freed again, with no buffer left behind.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "game/shell/sound_effect.h"
#include "platform/audio_out.h"
#include "platform/backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    PlatformSelectBackend(PlatformBackend::Headless);
    return SoundDeviceCreate() == 1;
  }();
  if (!ready) abort();
  std::string path = FuzzWriteFile("se.dat", data, size);
  snprintf(gSoundEffect.archive, sizeof gSoundEffect.archive, "%s", path.c_str());
  const size_t sources = PlatformAudioSourceCountForTest();
  // The first entry's own name (as far as it goes) finds that entry; the others search on.
  std::string own;
  for (size_t i = 4; i < size && data[i] != 0 && own.size() < 30; ++i) own.push_back((char)data[i]);
  const char* names[] = {own.c_str(), "sh_decide.wav", "x"};
  const int copies[] = {1, -3, 10};
  for (int n = 0; n < 3; ++n) {
    i32 slot = SoundEffectLoadSlot(names[n], copies[n]);
    if (slot < 0) {
      if (PlatformAudioSourceCountForTest() != sources) abort();
      continue;
    }
    const SoundSlot& s = gSoundEffect.slots[slot];
    if (!s.loaded || s.copies < 1 || s.copies > 10) abort();
    SoundEffectPlaySlot(slot, -1);
    SoundEffectAddVolume(slot, -1, -5);
    int16_t out[2 * 64];
    PlatformAudioRenderForTest(out, 64);
    SoundEffectStopSlot(slot, -1);
    SoundEffectFreeSlot(slot);
    if (PlatformAudioSourceCountForTest() != sources) abort();
  }
  return 0;
}
