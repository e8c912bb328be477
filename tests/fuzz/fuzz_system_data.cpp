// game.sys as the progress loader reads it: the raw input as a file, or (by the first byte) the
// input as the payload of a well-formed current or 1.0 file, so the conversion runs too.
#include <cstring>
#include <vector>

#include "engine/scrambled.h"
#include "fuzz_common.h"
#include "game/shell/save_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzKeepFolder keep;
  std::string folder = PlatformNativeToWindowsPath(FuzzFolder());
  snprintf(SaveFolder, sizeof SaveFolder, "%s", folder.c_str());
  char path[kSavePathSize];
  SavePath(path, "game.sys");
  u8 mode = size ? data[0] % 3 : 0;
  if (mode == 0) {
    FuzzWriteFile("game.sys", data, size);
  } else {
    std::vector<u8> payload(mode == 1 ? 424 : 360, 0);
    if (size > 1) memcpy(payload.data(), data + 1, size - 1 < payload.size() ? size - 1 : payload.size());
    if (!WriteScrambledFile(path, payload.data(), (u32)payload.size(), nullptr)) abort();
  }
  memset(&gSystemData, 0, sizeof gSystemData);
  SystemDataInit();
  for (auto& set : gSystemData.loadout)
    for (u32 w : set)
      if (w >= 195) abort();
  if (gSystemData.loadoutSet >= 4) abort();
  return 0;
}
