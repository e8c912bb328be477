// A replay file as the loader decodes it, and the summary of any header.
#include <cstring>

#include "fuzz_common.h"
#include "game/shell/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReplayHeader h;
  ReplayInputLog log;
  if (ReplayDecode(data, size, &h, &log)) {
    u64 words = 0;
    for (u32 s = 0; s < kReplayStages; ++s) {
      if (log.words[s].size() != h.inputCount[s]) abort();
      words += h.inputCount[s];
    }
    if (sizeof h + words * 2 > size) abort();
    ReplaySummaryText(h);
  }
  if (size >= sizeof(ReplayHeader)) {
    memcpy(&h, data, sizeof h);
    ReplaySummaryText(h);
  }
  if (size < 4096) {
    std::string path = FuzzWriteFile("tesk000.rpl", data, size);
    ReplayLoad(&h, path.c_str(), &log);
  }
  return 0;
}
