// Movie files are outside data: the decoder must survive any bytes. Each input goes through a
// file, as the game's movie does, and is opened, stepped, rewound and closed.
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/movie_decoder.h"

namespace {

const std::string& InputPath() {
  static std::string path = [] {
    char name[] = "/tmp/tesk-fuzz-movie-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name);
  }();
  return path;
}

void RemoveInput() { unlink(InputPath().c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Larger inputs only make each run slower, not the search wider.
  if (size > 64 * 1024) return 0;
  // The path is made before the removal is registered, so that it is still there when the
  // removal runs at exit (exit handlers run in the reverse order of their registration).
  static bool registered = (InputPath(), atexit(RemoveInput), true);
  (void)registered;
  FILE* f = fopen(InputPath().c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);

  PlatformMovieOpenResult result;
  PlatformMovie* m = PlatformMovieOpen(InputPath(), &result);
  if (!m) return 0;
  const int64_t times[] = {0, 1000000, 10000000, PlatformMovieDuration(m)};
  for (int64_t t : times) {
    if (PlatformMovieDecodeAt(m, t)) {
      int pitch = 0;
      const uint32_t* px = PlatformMovieFramePixels(m, &pitch);
      // Touch the last pixel: the picture must be as large as it says.
      volatile uint32_t last = px[(PlatformMovieHeight(m) - 1) * (pitch / 4) + PlatformMovieWidth(m) - 1];
      (void)last;
    }
  }
  PlatformMovieSeekToStart(m);
  PlatformMovieDecodeAt(m, 0);
  PlatformMovieClose(m);
  return 0;
}
