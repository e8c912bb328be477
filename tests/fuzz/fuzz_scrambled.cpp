// The scrambled-file reader against any file, read back with a few lengths.
#include <cstring>
#include <vector>

#include "engine/scrambled.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzKeepFolder keep;
  std::string path = FuzzWriteFile("data.bin", data, size);
  u32 stored = 0;
  if (size >= 8) memcpy(&stored, data + 4, 4);
  const u32 lengths[] = {0, 1, 360, 424, (u32)(size >= 8 ? size - 8 : 0), stored < (1u << 20) ? stored : 0};
  for (u32 length : lengths) {
    std::vector<u8> buffer((size_t)length + 16, 0xA5);
    u32 ok = ReadScrambledFile(path.c_str(), buffer.data(), length, nullptr);
    // The reader never writes past the length, and a refused file leaves the buffer alone.
    for (size_t i = length; i < buffer.size(); ++i)
      if (buffer[i] != 0xA5) abort();
    if (!ok)
      for (size_t i = 0; i < length; ++i)
        if (buffer[i] != 0xA5) abort();
    if (ok && (size != (size_t)length + 8)) abort();
  }
  return 0;
}
