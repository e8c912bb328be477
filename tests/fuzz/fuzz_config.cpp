// game.cfg as the configuration loader reads it.
#include <cstring>

#include "fuzz_common.h"
#include "game/shell/save_data.h"

// The record outlives each run, so defaults are restored before loading. Whatever bytes the file
// holds, both levels must end within 0 to 10, or the run aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string folder = PlatformNativeToWindowsPath(FuzzFolder());
  snprintf(SaveFolder, sizeof SaveFolder, "%s", folder.c_str());
  FuzzWriteFile("game.cfg", data, size);
  ConfigDataSetDefaults(&gConfigRecord);
  ConfigDataLoad();
  if (gConfigRecord.bgmLevel < 0 || gConfigRecord.bgmLevel > 10) abort();
  if (gConfigRecord.seLevel < 0 || gConfigRecord.seLevel > 10) abort();
  return 0;
}
