// The pool cases: work a frame does over full pools, outside the whole program, inside a started
// engine (headless, recording device) with the placeholder data set as the current folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <vector>

#include "bench/bench_cases.h"
#include "bench/bench_program.h"
#include "engine/random.h"
#include "game/boss/boss.h"
#include "game/effect/effect.h"
#include "game/effect/model_blur.h"
#include "game/effect/effect_update.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/effect/spark.h"
#include "game/enemy/enemy_record.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy/model_enemy.h"
#include "game/player/action_model_set.h"
#include "game/player/player_list.h"
#include "game/shot/beam.h"
#include "game/shot/hit.h"
#include "game/shot/laser.h"
#include "game/enemy/model_set.h"
#include "game/shell/game_scene.h"
#include "game/shot/missile.h"
#include "game/shell/mode3d.h"
#include "game/shot/flash.h"
#include "game/stage/stage.h"

namespace {

bool EnterDataFolder(benchmark::State& state) {
  if (chdir(bench::DataFolder().c_str()) == 0) return true;
  state.SkipWithError("cannot enter the data folder");
  return false;
}

// A stage's sprite sets and the effect sheets loaded from the placeholder packs, as the Game
// Init loads them; CloseStageSets releases them again.
bool OpenStageSets(benchmark::State& state, u32 stage, u32 difficulty) {
  if (!EnterDataFolder(state)) return false;
  gPlayState.stage = stage;
  gPlayState.difficulty = difficulty;
  // No heroine's sets here: forget any that an earlier run of the program left behind (the
  // engine that held them has shut down since).
  ActionModelSetReset();
  ModelSetTableReset(&gModelSetTable);
  ModelEnemyInit();
  EffectInit();
  return true;
}

void CloseStageSets() {
  EffectExit();
  ModelEnemyExit();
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
    for (auto _ : state) {
      state.PauseTiming();
      bench::EmptyPools();
      FillMissiles(count);
      bench::ForgetRecordedCalls();
      state.ResumeTiming();
      MissileUpdate();
    }
    state.counters["missiles"] = (double)MissileList.size();
    gPlayState.hooks.missileHandler = nullptr;
    bench::EmptyPools();
  });
}

// Destroying every missile of a full list: each erase moves the later records down.
void MissileDestroyAll(benchmark::State& state) {
  const u32 count = (u32)state.range(0);
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    for (auto _ : state) {
      state.PauseTiming();
      bench::EmptyPools();
      FillMissiles(count);
      bench::ForgetRecordedCalls();
      state.ResumeTiming();
      MissileDestroyType(-1);
    }
    bench::EmptyPools();
  });
}

// Thousands of sparks, particles and smoke puffs made at once, then one frame of their updates and
// draws (the recording device takes the draws).
void EffectPoolsFrame(benchmark::State& state) {
  const i32 bursts = (i32)state.range(0);
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    if (!EnterDataFolder(state)) return;
    SmokeInit();
    SparkInit();
    ParticleInit();
    size_t made = 0;
    for (auto _ : state) {
      state.PauseTiming();
      SeedRandom(5);
      bench::EmptyPools();
      for (i32 k = 0; k < bursts; ++k) {
        const Vector3 at{(f32)(k % 32) * 20.0f - 320.0f, (f32)(k / 32) * 20.0f - 240.0f, 0.0f};
        SparkCreate(&at, 10, 255, 160, 64, 8, 10, 0.5f * (f32)k, 100);
        ParticleCreate(0, 10, 100, 1001, &at, 0.25f * (f32)k);
        for (i32 n = 0; n < 10; ++n) SmokeCreate(&at, 20, 0.1f * (f32)n, 100, 0);
      }
      made = SmokeList.size() + SparkList.size() + ParticleList.size();
      bench::ForgetRecordedCalls();
      state.ResumeTiming();
      SmokeUpdate();
      SparkUpdate();
      ParticleUpdate();
      SmokeDraw(0xFF);
      SparkDraw();
      ParticleDraw();
    }
    state.counters["records"] = (double)made;
    bench::EmptyPools();
    ParticleExit();
    SparkExit();
    SmokeExit();
  });
}

// The beams of a busy screen: the heroine's shots with trails and blasts, and a stage's own kinds
// through its handler, over a frame of their update.
void BeamPoolFrame(benchmark::State& state) {
  const i32 count = (i32)state.range(0);
  static const TypeId kKinds[] = {10, 30, 32, 35, 40, 60, 80, 110, 1010, 1900, 1915};
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    gPlayState.stage = 1;
    gPlayState.hooks.beamHandler = BeamUpdateStage1;
    for (auto _ : state) {
      state.PauseTiming();
      SeedRandom(6);
      bench::EmptyPools();
      for (i32 k = 0; k < count; ++k) {
        const Vector3 at{(f32)(k % 64) * 10.0f - 320.0f, (f32)(k / 64) * 10.0f - 240.0f, 0.0f};
        const TypeId kind = kKinds[(size_t)k % std::size(kKinds)];
        BeamCreate(kind, &at, 0.01f * (f32)k, kind < 1000 ? ManualPlayerId : 100u, 0, kind < 1000 ? 1 : 2);
      }
      bench::ForgetRecordedCalls();
      state.ResumeTiming();
      BeamUpdate();
    }
    state.counters["beams"] = (double)BeamList.size();
    bench::EmptyPools();
    gPlayState.hooks.beamHandler = nullptr;
  });
}

// The heroine's beams against a screen of enemies: the beams-against-enemies step of a frame.
void BeamsAgainstEnemies(benchmark::State& state) {
  const i32 beams = (i32)state.range(0), enemies = (i32)state.range(1);
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    for (auto _ : state) {
      state.PauseTiming();
      SeedRandom(6);
      bench::EmptyPools();
      for (i32 e = 0; e < enemies; ++e) {
        EnemyRecord r;
        EnemyRecordReset(&r);
        r.uniqueId = 100 + e;
        r.position[0] = (f32)(e % 8) * 80.0f - 280.0f;
        r.position[1] = (f32)(e / 8) * 80.0f - 160.0f;
        r.hp = r.maxHp = 1000000;
        r.hittable = 1;
        r.hitShape.shape.radius = 24.0f;
        EnemyTable.push_back(r);
      }
      for (i32 k = 0; k < beams; ++k) {
        const Vector3 at{(f32)(k % 40) * 16.0f - 320.0f, (f32)(k / 40) * 32.0f - 160.0f, 0.0f};
        BeamCreate(10, &at, 0.0f, ManualPlayerId, 0, 1);
      }
      bench::ForgetRecordedCalls();
      state.ResumeTiming();
      HitBeamsVsEnemies();
    }
    bench::EmptyPools();
  });
}

// The four effect passes of a frame over a few hundred effects of every known type, on the
// placeholder sheets (so the draws reach the recording device).
void EffectDrawPasses(benchmark::State& state) {
  const i32 count = (i32)state.range(0);
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    if (!OpenStageSets(state, 1, 0)) return;
    BeamInit();  // some effects borrow the beam sheets
    std::vector<i32> types;
    const Vector3 origin{0.0f, 0.0f, 0.0f};
    for (i32 t = 0; t < 10000; ++t)
      if (EffectCreate(t, &origin, 0.0f, -1, 0) >= 0) types.push_back(t);
    for (auto _ : state) {
      state.PauseTiming();
      SeedRandom(4);
      bench::EmptyPools();
      for (i32 k = 0; k < count && !types.empty(); ++k) {
        const Vector3 at{(f32)(k % 32) * 20.0f - 320.0f, (f32)(k / 32) * 20.0f - 240.0f, 0.0f};
        EffectCreate(types[(size_t)k % types.size()], &at, 0.05f * (f32)k, -1, 0);
      }
      bench::ForgetRecordedCalls();
      state.ResumeTiming();
      EffectDraw(0x10);
      EffectDraw(0x20);
      EffectDraw(0x40);
      EffectDraw(0x80);
    }
    state.counters["calls"] = (double)bench::RecordedCallCount();
    state.counters["effects"] = (double)EffectList.size();
    state.counters["types"] = (double)types.size();
    bench::EmptyPools();
    BeamExit();
    CloseStageSets();
  });
}

// Where a boss case's iteration starts: the generator at 7, the pools empty, the heroine at
// (200, -100) and the boss alone above her at y 150 with 9000 hp, in the routine at that step.
void PlaceHeroineAndBoss(i32 kind, i32 routine, i32 stepTimer) {
  SeedRandom(7);
  bench::EmptyPools();
  PlayerRecord she;
  PlayerRecordReset(&she);
  she.id = ManualPlayerId;
  she.position = {200.0f, -100.0f, 0.0f};
  PlayerList.push_back(she);
  EnemyRecord boss;
  EnemyRecordReset(&boss);
  boss.uniqueId = BossUniqueId;
  boss.kind = kind;
  boss.hp = boss.maxHp = 9000;
  boss.routine = routine;
  boss.stepTimer = stepTimer;
  boss.position[1] = 150.0f;
  EnemyTable.push_back(boss);
}

// The frame the cih boss fires its ring at difficulty 2: 108 beams made by the boss in one run,
// then the frame's beam update through the stage-2 handler.
void CihRingFrame(benchmark::State& state) {
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    gPlayState.stage = 2;
    gPlayState.difficulty = 2;
    gPlayState.hooks.beamHandler = BeamUpdateStage2;
    for (auto _ : state) {
      state.PauseTiming();
      PlaceHeroineAndBoss(1000, 300, 12);
      bench::ForgetRecordedCalls();
      state.ResumeTiming();
      BossAiCih(0);
      BeamUpdate();
    }
    state.counters["beams"] = (double)BeamList.size();
    bench::EmptyPools();
    gPlayState.hooks.beamHandler = nullptr;
  });
}

// A boss pattern over its first 120 frames (its clocks stepped as the enemy update does), with
// the shots it makes updated every frame: the sb's opener 800 of the fourth difficulty.
struct BossPattern {
  u32 stage, difficulty;
  i32 (*ai)(i32);
  i32 kind, routine;
  i32 (*beams)(i32);
  i32 (*missiles)(i32, i32, i32, i32, i32);
};
const BossPattern kBossPatterns[] = {
    {6, 3, BossAiSbSpecial, 1000, 800, BeamUpdateStage6, MissileUpdateStage6},
};

void BossPatternFrames(benchmark::State& state) {
  const BossPattern& p = kBossPatterns[state.range(0)];
  constexpr i32 kFrames = 120;
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    gPlayState.stage = p.stage;
    gPlayState.difficulty = p.difficulty;
    gPlayState.hooks.beamHandler = p.beams;
    gPlayState.hooks.missileHandler = p.missiles;
    // The field the stage's script opens: stage 8's round arena, stage 6's wide one.
    gPlayState.arenaHalfWidth = 640.0f;
    gPlayState.arenaHalfHeight = 480.0f;
    gPlayState.arenaRadius = p.stage == 8 ? 480.0f : 0.0f;
    size_t most = 0;
    for (auto _ : state) {
      state.PauseTiming();
      PlaceHeroineAndBoss(p.kind, p.routine, 0);
      bench::ForgetRecordedCalls();
      state.ResumeTiming();
      for (i32 f = 0; f < kFrames && !EnemyTable.empty(); ++f) {
        p.ai(0);
        // The enemy update's own step: the boss's clocks run on.
        EnemyTable[0].stepTimer += 1;
        EnemyTable[0].age += 1;
        BeamUpdate();
        MissileUpdate();
        LaserUpdate();
        const size_t shots = BeamList.size() + MissileList.size() + LaserList.size();
        if (shots > most) most = shots;
        state.PauseTiming();
        bench::ForgetRecordedCalls();
        state.ResumeTiming();
      }
    }
    state.counters["frames"] = kFrames;
    state.counters["most_shots"] = (double)most;
    bench::EmptyPools();
    gPlayState.hooks.beamHandler = nullptr;
    gPlayState.hooks.missileHandler = nullptr;
  });
}

// One frame of boss draws on a stage's sprite sets from the placeholder packs: the boss in turn
// in a walk, an attack and a special look (the nath figure and the boss record both called, as
// the stage-5 pass calls them).
void BossDrawFrame(benchmark::State& state) {
  struct StageDraw {
    void (*draw)(i32);
    i32 kind;
    i32 routines[3];
    u8 visible;
  };
  static const StageDraw kStages[9] = {
      {nullptr, 0, {0, 0, 0}, 1},
      {BossDrawAlte, 1000, {10, 100, 500}, 1},
      {BossDrawCih, 1000, {10, 200, 800}, 0},
      {BossDrawMira, 1000, {10, 90, 100}, 1},
      {BossDrawSham, 1000, {10, 100, 980}, 1},
      {BossDrawNath, 1000, {10, 900, 990}, 1},
      {BossDrawSb, 1000, {10, 200, 900}, 1},
      {BossDrawSb2, 1010, {1010, 1010, 1010}, 1},
      {BossDrawStage8, 2000, {10, 100, 650}, 1},
  };
  const i32 stage = (i32)state.range(0);
  const StageDraw& d = kStages[stage];
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    if (!EnterDataFolder(state)) return;
    gPlayState.stage = stage;
    gPlayState.difficulty = 1;
    gPlayState.mode = 0;
    ModelSetTableReset(&gModelSetTable);
    ModelEnemyInit();
    u32 n = 0;
    for (auto _ : state) {
      state.PauseTiming();
      // The records are made anew each time: only the look and the clocks change, in a round
      // of 360 iterations.
      bench::EmptyPools();
      PlayerRecord she;
      PlayerRecordReset(&she);
      she.id = ManualPlayerId;
      PlayerList.push_back(she);
      const u32 k = n++ % 360;
      EnemyRecord boss;
      EnemyRecordReset(&boss);
      boss.uniqueId = BossUniqueId;
      boss.kind = d.kind;
      boss.visible = d.visible;
      boss.speed = 2.0f;
      boss.position[1] = 50.0f;
      boss.routine = d.routines[k % 3];
      boss.stepTimer = (i32)(k % 120);
      boss.age = (i32)k;
      EnemyTable.push_back(boss);
      if (stage == 5) {
        EnemyRecord part;
        EnemyRecordReset(&part);
        part.uniqueId = 100;
        part.kind = 1001;
        part.parentId = BossUniqueId;
        EnemyTable.push_back(part);
      }
      gPlayState.frameIndex = k;
      bench::ForgetRecordedCalls();
      state.ResumeTiming();
      for (i32 index = 0; index < (i32)EnemyTable.size(); ++index) d.draw(index);
    }
    bench::EmptyPools();
    ModelEnemyExit();
  });
}

// A screen full of shots drawn: the beams as screen sprites and the missiles' passes as sprite
// planes, on the placeholder sheets and stage-5 sets.
void ShotDrawFrame(benchmark::State& state) {
  const i32 count = (i32)state.range(0);
  static const TypeId kBeams[] = {10, 30, 31, 35, 36, 40, 60, 80, 110, 5010, 5100, 5910};
  static const TypeId kMissiles[] = {20, 40, 90, 135, 5000, 5001, 5100, 5500};
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    if (!OpenStageSets(state, 5, 0)) return;
    BeamInit();
    MissileInit();
    for (auto _ : state) {
      state.PauseTiming();
      SeedRandom(3);
      bench::EmptyPools();
      for (i32 k = 0; k < count; ++k) {
        const Vector3 at{(f32)(k % 40) * 16.0f - 320.0f, (f32)(k / 40) * 16.0f - 240.0f, 0.0f};
        const TypeId beam = kBeams[(size_t)k % std::size(kBeams)];
        BeamCreate(beam, &at, 0.01f * (f32)k, beam < 1000 ? ManualPlayerId : 100u, 0, beam < 1000 ? 1 : 2);
        if (k % 2 == 0) MissileCreate(at, kMissiles[(size_t)(k / 2) % std::size(kMissiles)], 0.02f * (f32)k, (ObjectHandle)100, 2);
      }
      bench::ForgetRecordedCalls();
      state.ResumeTiming();
      BeamDraw();
      for (u32 layer : {0x08u, 0x10u, 0x20u, 0x40u, 0x80u}) MissileDraw(layer);
    }
    state.counters["calls"] = (double)bench::RecordedCallCount();
    state.counters["beams"] = (double)BeamList.size();
    state.counters["missiles"] = (double)MissileList.size();
    bench::EmptyPools();
    MissileExit();
    BeamExit();
    CloseStageSets();
  });
}

// The big stage beams of stages 6 and 7 over a frame: the charge beam 6000, the pushing pair
// 7390/7391 and a wall beam 6901, each riding an enemy, updated and drawn.
void StageLaserFrame(benchmark::State& state) {
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    if (!OpenStageSets(state, 7, 2)) return;
    LaserInit();
    static const i32 kTypes[] = {6000, 7390, 7391, 6901};
    size_t lasers = 0;
    SeedRandom(7);
    bench::EmptyPools();
    for (i32 k = 0; k < 4; ++k) {
      EnemyRecord e;
      EnemyRecordReset(&e);
      e.uniqueId = 100 + k;
      e.position[0] = -200.0f + 130.0f * (f32)k;
      e.position[1] = 100.0f;
      e.angle = -1.2f + 0.4f * (f32)k;
      e.hittable = 1;
      e.hp = e.maxHp = 100000;
      EnemyTable.push_back(e);
      const Vector3 at{e.position[0], e.position[1], 0.0f};
      LaserCreate(kTypes[k], &at, e.angle, (u32)e.uniqueId, 2);
    }
    // Their opening frames first, so the timed frame is one of full beams; every iteration
    // starts from the frame they reach.
    for (i32 f = 0; f < 30; ++f) LaserUpdate();
    bench::SavePools();
    for (auto _ : state) {
      state.PauseTiming();
      bench::RestorePools();
      bench::ForgetRecordedCalls();
      state.ResumeTiming();
      LaserUpdate();
      LaserDraw();
      lasers = LaserList.size();
    }
    state.counters["lasers"] = (double)lasers;
    state.counters["calls"] = (double)bench::RecordedCallCount();
    bench::ForgetSavedPools();
    bench::EmptyPools();
    LaserExit();
    CloseStageSets();
  });
}

// Stage 8's emitters at work: two rings letting go of their 120 missiles each, three spoked
// wheels and a battery, brought to the ring's firing frame and then timed over one frame of the
// effect, missile and beam updates.
void StageEightEmitters(benchmark::State& state) {
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    if (!OpenStageSets(state, 8, 2)) return;
    gPlayState.arenaRadius = 480.0f;
    MissileInit();
    BeamInit();
    struct Placement { i32 type; f32 x, y; };
    static const Placement kPlaced[] = {{8100, 0.0f, 60.0f},   {8100, -80.0f, 40.0f},  {8500, 0.0f, 120.0f},
                                        {8505, 120.0f, 80.0f}, {8506, -120.0f, 80.0f}, {8520, 60.0f, 100.0f}};
    size_t missiles = 0, effects = 0;
    SeedRandom(8);
    bench::EmptyPools();
    EnemyRecord owner;
    EnemyRecordReset(&owner);
    owner.uniqueId = 21;
    owner.routine = 100;
    owner.hittable = 1;
    owner.position[1] = 100.0f;
    EnemyTable.push_back(owner);
    for (const Placement& p : kPlaced) {
      const Vector3 at{p.x, p.y, 0.0f};
      EffectCreate(p.type, &at, 0.0f, 21, 0);
    }
    // Up to the frame before the rings fire (their missiles leave at age 100); every iteration
    // starts from that frame.
    for (i32 f = 0; f < 99; ++f) {
      EffectUpdate();
      MissileUpdate();
      BeamUpdate();
    }
    bench::SavePools();
    for (auto _ : state) {
      state.PauseTiming();
      bench::RestorePools();
      bench::ForgetRecordedCalls();
      state.ResumeTiming();
      EffectUpdate();
      MissileUpdate();
      BeamUpdate();
      missiles = MissileList.size();
      effects = EffectList.size();
    }
    state.counters["missiles"] = (double)missiles;
    state.counters["effects"] = (double)effects;
    bench::ForgetSavedPools();
    bench::EmptyPools();
    BeamExit();
    MissileExit();
    CloseStageSets();
  });
}

// The sham boss's largest bursts in one frame, its minions made through the stage's create
// function: the cage of 500 at the third difficulty (a core and 64 walls) and a ring of 72
// shards of the fourth difficulty's finale 800.
struct ShamBurst {
  u32 difficulty;
  i32 (*ai)(i32);
  i32 routine, frame;
};
const ShamBurst kShamBursts[] = {{2, BossAiSham, 500, 10}, {3, BossAiShamSpecial, 800, 50}};

void ShamBurstFrame(benchmark::State& state) {
  const ShamBurst& b = kShamBursts[state.range(0)];
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    if (!OpenStageSets(state, 13, b.difficulty)) return;
    gPlayState.hooks.create = EnemyCreateStage4;
    size_t made = 0;
    for (auto _ : state) {
      state.PauseTiming();
      SeedRandom(7);
      bench::EmptyPools();
      // The table starts without room, as a stage's does: the burst's appends grow it.
      std::vector<EnemyRecord>().swap(EnemyTable);
      PlayerRecord she;
      PlayerRecordReset(&she);
      she.id = ManualPlayerId;
      she.position = {200.0f, -100.0f, 0.0f};
      PlayerList.push_back(she);
      const i32 boss = EnemyCreateStage4(1000);
      EnemyTable[(size_t)boss].routine = b.routine;
      EnemyTable[(size_t)boss].stepTimer = b.frame;
      gScreenView.zoom = 1.0f;
      bench::ForgetRecordedCalls();
      state.ResumeTiming();
      b.ai(boss);
      made = EnemyTable.size() - 1;
    }
    state.counters["records"] = (double)made;
    bench::EmptyPools();
    std::vector<EnemyRecord>().swap(EnemyTable);
    gScreenView.zoom = 1.0f;
    gPlayState.arenaHalfWidth = 320.0f;
    gPlayState.arenaHalfHeight = 240.0f;
    gPlayState.hooks.create = nullptr;
    CloseStageSets();
  });
}

// The nath boss's charge at HARD, from its re-entry at the arena's edge to its exit far outside:
// the boss with its parts, its shells, blasts, sparks, trail and damage area, and the missiles
// and effects it made updated every frame. The time is a whole charge (reported per frame, the
// case ran about 150 times as long as the time it counted); us_per_frame is the mean frame.
void NathChargeFrame(benchmark::State& state) {
  bench::RunInEngine(PlatformBackend::Headless, [&] {
    gPlayState.stage = 5;
    gPlayState.difficulty = 2;
    gPlayState.mode = 0;
    gPlayState.hooks.create = EnemyCreateStage5;
    gPlayState.hooks.missileHandler = MissileUpdateStage5;
    gPlayState.hooks.beamHandler = BeamUpdateStage5;
    gPlayState.arenaHalfWidth = 320.0f;
    gPlayState.arenaHalfHeight = 240.0f;
    gPlayState.arenaRadius = 0.0f;
    i32 frames = 0;
    double seconds = 0, allFrames = 0;
    for (auto _ : state) {
      // Every pool the charge feeds starts empty: the loop updates only some of them (the
      // particles and smoke it makes are never aged), so what one charge leaves would pile up.
      SeedRandom(7);
      bench::EmptyPools();
      PlayerRecord she;
      PlayerRecordReset(&she);
      she.id = ManualPlayerId;
      she.position = {-100.0f, 60.0f, 0.0f};
      PlayerList.push_back(she);
      EnemyCreateStage5(1000);
      i32 b = EnemyFindById(BossUniqueId);
      EnemyTable[(size_t)b].routine = 510;
      EnemyTable[(size_t)b].mirror = 1;
      // Out beyond the edge: the next frame is the re-entry at x = 590.
      EnemyTable[(size_t)b].stepTimer = 999;
      EnemyTable[(size_t)b].position[0] = 620.0f;
      bench::ForgetRecordedCalls();
      frames = 0;
      const double start = bench::Now();
      while (b >= 0 && EnemyTable[(size_t)b].routine == 510 && frames < 1000) {
        BossAiNath(b);
        b = EnemyFindById(BossUniqueId);
        EnemyTable[(size_t)b].stepTimer += 1;
        EnemyTable[(size_t)b].age += 1;
        MissileUpdate();
        EffectUpdate();
        SparkUpdate();
        FlashClear();
        ++frames;
        bench::ForgetRecordedCalls();
      }
      const double took = bench::Now() - start;
      state.SetIterationTime(took);
      seconds += took;
      allFrames += frames;
    }
    state.counters["frames"] = frames;
    if (allFrames > 0) state.counters["us_per_frame"] = seconds / allFrames * 1e6;
    state.counters["missiles"] = (double)MissileList.size();
    bench::EmptyPools();
    gPlayState.hooks = StageHookTable{};
  });
}

}  // namespace

void RegisterPoolCases() {
  benchmark::RegisterBenchmark("Load/SpriteSets/stage", SpriteSetsOfStage)->Arg(8)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Pool/MissileUpdate", MissileDispatch)->Arg(1000)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Pool/MissileDestroyType", MissileDestroyAll)->Arg(1000)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Pool/EffectPools", EffectPoolsFrame)->Arg(200)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Pool/EffectDraw", EffectDrawPasses)->Arg(400)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Pool/ShotDraw", ShotDrawFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Pool/StageLasers", StageLaserFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Pool/StageEightEmitters", StageEightEmitters)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Pool/BeamUpdate", BeamPoolFrame)->Arg(3000)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Pool/HitBeamsVsEnemies", BeamsAgainstEnemies)->Args({400, 40})->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Boss/Pattern120/sb800", BossPatternFrames)->Arg(0)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Boss/CihRing", CihRingFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Boss/DrawFrame/stage", BossDrawFrame)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Boss/ShamBurst/cage500", ShamBurstFrame)->Arg(0)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Boss/ShamBurst/ring800", ShamBurstFrame)->Arg(1)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Boss/NathCharge", NathChargeFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
