// The pool cases: work a frame does over full pools, outside the whole program, inside a started
// engine (headless, recording device) with the placeholder data set as the current folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>

#include "bench/bench_cases.h"
#include "bench/bench_program.h"
#include "game/enemy/model_enemy.h"
#include "game/enemy/model_set.h"
#include "game/shell/game_scene.h"
#include "game/shot/missile.h"

namespace {

bool EnterDataFolder(benchmark::State& state) {
  if (chdir(bench::DataFolder().c_str()) == 0) return true;
  state.SkipWithError("cannot enter the data folder");
  return false;
}

// A stage's sprite sets, loaded from the placeholder packs and released again.
void SpriteSetsOfStage(benchmark::State& state) {
  const i32 stage = (i32)state.range(0);
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    if (!EnterDataFolder(state)) return;
    gPlayState.stage = stage;
    gPlayState.difficulty = 0;
    for (auto _ : state) {
      ModelSetTableReset(&gModelSetTable);
      ModelEnemyInit();
      ModelEnemyExit();
    }
  });
}

// Every missile goes through a handler that leaves it as it is, so the figure is the dispatch
// itself: the owner and target lookups and the call.
i32 PassThrough(i32 index, i32, i32, i32, i32) { return index; }

void FillMissiles(u32 count) {
  MissileList.clear();
  static const TypeId kTypes[] = {20, 130, 900, 1300, 2010, 3100, 4000, 5100, 6100, 7000, 8100};
  for (u32 i = 0; i < count; ++i) {
    Vector3 at{(f32)(i % 40) * 10.0f, (f32)(i / 40) * 10.0f, 0.0f};
    MissileCreate(at, kTypes[i % std::size(kTypes)], 0.0f, (ObjectHandle)(100 + i % 50), 2);
  }
}

void MissileDispatch(benchmark::State& state) {
  const u32 count = (u32)state.range(0);
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    gPlayState.hooks.missileHandler = PassThrough;
    FillMissiles(count);
    for (auto _ : state) MissileUpdate();
    state.counters["missiles"] = (double)MissileList.size();
    gPlayState.hooks.missileHandler = nullptr;
    MissileList.clear();
  });
}

// Destroying every missile of a full list: each erase moves the later records down.
void MissileDestroyAll(benchmark::State& state) {
  const u32 count = (u32)state.range(0);
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    for (auto _ : state) {
      state.PauseTiming();
      FillMissiles(count);
      bench::ForgetRecordedCalls();
      state.ResumeTiming();
      MissileDestroyType(-1);
    }
    MissileList.clear();
  });
}

}  // namespace

void RegisterPoolCases() {
  benchmark::RegisterBenchmark("Load/SpriteSets/stage", SpriteSetsOfStage)->Arg(8)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Pool/MissileUpdate", MissileDispatch)->Arg(1000)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Pool/MissileDestroyType", MissileDestroyAll)->Arg(1000)->Unit(benchmark::kMicrosecond);
}
