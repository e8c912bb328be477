// game.rkg as the ranking loader reads it, then an insert with numbers from the input.
#include <cstring>

#include "fuzz_common.h"
#include "game/shell/save_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string folder = PlatformNativeToWindowsPath(FuzzFolder());
  snprintf(SaveFolder, sizeof SaveFolder, "%s", folder.c_str());
  FuzzWriteFile("game.rkg", data, size);
  RankingDataSetDefaults(&gRankingData);
  RankingDataLoad();
  int table = 0, score = 0;
  u32 fields[10] = {};
  if (size >= 8) {
    memcpy(&table, data, 4);
    memcpy(&score, data + 4, 4);
  }
  if (size >= 48) memcpy(fields, data + 8, 40);
  RankingInsert(table, score, fields);
  RankingInsert(table & 3, score, fields);
  return 0;
}
