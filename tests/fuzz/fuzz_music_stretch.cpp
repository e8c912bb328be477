// The music player against any stretch of a file: the whole file and a stretch inside it, each
// played once or repeating and mixed for a bounded number of frames, directly and through the
// audio output's stream.
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "platform/audio_out.h"
#include "platform/backend.h"
#include "platform/music_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    PlatformSelectBackend(PlatformBackend::Headless);
    return PlatformMusicInitialize();
  }();
  if (!ready) abort();
  std::string path = FuzzWriteFile("bgm.dat", data, size);
  const size_t sources = PlatformAudioSourceCountForTest();
  struct Stretch {
    uint64_t offset, length;
  };
  const Stretch stretches[] = {{0, size}, {3, size > 16 ? size - 16 : size}, {0, UINT64_MAX}};
  std::vector<int16_t> out(2 * 4096);
  for (const Stretch& st : stretches) {
    PlatformMusicPlayer* p = PlatformMusicCreate(path.c_str(), st.offset, st.length);
    if (!p) continue;
    PlatformMusicPlay(p, size > 0 && (data[0] & 1));
    PlatformMusicSetVolume(p, 80.0f);
    for (int i = 0; i < 4; ++i) {
      int made = PlatformMusicMix(p, out.data(), 4096);
      if (made < 0 || made > 4096) abort();
    }
    PlatformAudioRenderForTest(out.data(), 4096);
    PlatformMusicStop(p);
    PlatformMusicRelease(p);
  }
  if (PlatformAudioSourceCountForTest() != sources) abort();
  return 0;
}
