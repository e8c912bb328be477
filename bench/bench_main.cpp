// tesk_bench: what a frame, a replay, a start and a load cost. Figures are reported, never
// checked. The game's data comes from the placeholder data set named by TESK_BENCH_DATA (make
// bench writes it with make_data); the save folder and the scratch files live in a temporary
// folder removed at the end.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_cases.h"
#include "bench/bench_program.h"
#include "engine/app_frame.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"
#include "platform/backend.h"

namespace {

// The save folder starts with a game.cfg that skips the start-up options dialog (a real window
// would wait for a click), windowed, everything else the defaults.
bool WriteConfiguration() {
  ApplicationInfoInit();
  ConfigDataSetDefaults(&gConfigRecord);
  gConfigRecord.showStartupDialog = 0;
  ConfigDataSave();
  return true;
}

// The console table, noting whether any case could not run: the program then ends with 1, so
// a smoke run in the test suite sees a case that no longer runs.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  explicit TableReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.error_occurred) failed = true;
    ConsoleReporter::ReportRuns(runs);
  }
  bool failed = false;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Our own options: --tesk_max_frames=N plays at most N frames of each stage (the smoke run);
  // --tesk_gl_frames=N at most N frames of each OpenGL playback (0: the whole replay).
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--tesk_max_frames=", 18) == 0) {
      SetPlayFrameCap((u32)strtoul(argv[i] + 18, nullptr, 10));
    } else if (strncmp(argv[i], "--tesk_gl_frames=", 17) == 0) {
      SetOpenGLFrameCap((u32)strtoul(argv[i] + 17, nullptr, 10));
    } else {
      continue;
    }
    for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
    --argc;
    --i;
  }
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const char* data = getenv("TESK_BENCH_DATA");
  if (!data || !*data || access(data, R_OK | X_OK) != 0) {
    fprintf(stderr, "tesk_bench: TESK_BENCH_DATA must name the placeholder data set's folder (make_data FOLDER)\n");
    return 1;
  }
  char resolved[4096];
  bench::DataFolder() = realpath(data, resolved) ? resolved : data;

  char temp[] = "/tmp/tesk-bench-XXXXXX";
  if (!mkdtemp(temp)) {
    perror("tesk_bench: temporary folder");
    return 1;
  }
  std::string top = temp;
  bench::ScratchFolder() = top + "/scratch";
  std::string docs = top + "/documents";
  std::string made = "mkdir -p '" + bench::ScratchFolder() + "' '" + docs + "'";
  if (system(made.c_str()) != 0) return 1;
  setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
  // Replay summaries carry the time they were written; the benchmark's replay is the same file
  // on every run.
  ReplaySetSummaryTimeForTest("Sat Jan  1 00:00:00 2011\n");
  // Frames end as soon as their work is done: the figures are the work, not the sleep.
  SetFramePacingForTest(false);
  PlatformSelectBackend(PlatformBackend::Headless);
  WriteConfiguration();
  PlatformSelectBackend(PlatformBackend::Real);

  RegisterPlayCases();
  RegisterLoadCases();
  RegisterPoolCases();
  TableReporter table(isatty(1) ? benchmark::ConsoleReporter::OO_Color : benchmark::ConsoleReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();

  std::string removed = "rm -rf '" + top + "'";
  if (system(removed.c_str()) != 0) fprintf(stderr, "tesk_bench: could not remove %s\n", top.c_str());
  if (table.failed) fprintf(stderr, "tesk_bench: a case could not run (see its error above)\n");
  return table.failed ? 1 : 0;
}
