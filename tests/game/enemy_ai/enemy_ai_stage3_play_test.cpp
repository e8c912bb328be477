// Stage 3 played headless through the program with its script, create function and behaviours:
// a recorded play and its playback give the same digest on every frame, and the enemies really
// move and fire. On top of the script's own waves the play brings in one of each stage-3 enemy
// early, set up the way the script and the boss set them up (the wheels thrown as the boss
// throws them), so that a short play meets them all.
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/player/player_list.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"
#include "game/stage/stage.h"
#include "tests/game/enemy_ai/enemy_play_watch.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr u32 kEndFrame = 1500;

void (*gStageScript)() = nullptr;

// One event of the stage's own create function, its root then set up as the stage's script or
// boss would: routine, sub-step and timer, place, angles, speed and side.
struct Spawn {
  i32 event, routine, subStep;
  f32 x, y, angle, heading, speed;
  u8 mirror;
  i32 stepTimer;
};

void Bring(const Spawn& s) {
  const i32 r = gPlayState.hooks.create(s.event);
  if (r < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)r];
  // A wheel is completed by its thrower with an ID of its own.
  if (s.event == 1100) e.uniqueId = EnemyIssueUniqueId();
  e.routine = s.routine;
  e.subStep = s.subStep;
  e.position[0] = s.x;
  e.position[1] = s.y;
  e.angle = s.angle;
  e.heading = s.heading;
  e.speed = s.speed;
  e.mirror = s.mirror;
  e.stepTimer = s.stepTimer;
}

// The boss's stand-in: a still record with the boss's ID that the orbiting wheels circle.
void BringBoss() {
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.uniqueId = BossUniqueId;
  e.kind = 1000;
  e.routine = 1000;
  e.position[1] = 150.0f;
  e.hp = 9999;
  EnemyTable.push_back(e);
}

void ThrowOrbitingWheels() {
  for (EnemyRecord& e : EnemyTable) {
    if (e.kind != 1100 || e.routine != 1100 || e.subStep == 900) continue;
    e.kind = 1150;
    e.routine = 1150;
    e.stepTimer = 0;
    e.subStep = 100;
    e.speed = 0.0f;
  }
}

// The stage's own script, then the play's enemies at their frames, then the end.
void Stage3Script() {
  gStageScript();
  const u32 f = gPlayState.frameIndex;
  const f32 h = kPi / 2.0f;
  switch (f) {
    case 30:
      Bring({10, 100, 0, -300.0f, 100.0f, 0.0f, 0.0f, 3.0f, 1, 0});
      Bring({10, 120, 0, 300.0f, 150.0f, kPi, kPi, 6.0f, 1, 0});
      Bring({10, 130, 100, -400.0f, 200.0f, kPi, 0.0f, 7.5f, 1, 0});
      Bring({11, 190, 0, 0.0f, 100.0f, 0.0f, 0.0f, 2.0f, 1, 0});
      break;
    case 60:
      Bring({20, 200, 0, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1, 0});
      Bring({20, 250, 100, 300.0f, -250.0f, 0.0f, 0.0f, 0.75f, 1, 0});
      Bring({20, 210, 0, -200.0f, 50.0f, 0.0f, 0.0f, 0.0f, 1, 1100});
      break;
    case 90: Bring({30, 300, 100, 480.0f, -260.0f, 0.0f, 0.0f, 9.0f, 1, 0}); break;
    case 120: Bring({40, 400, 0, -250.0f, -400.0f, h, h, 15.0f, 0, 0}); break;
    case 150: Bring({500, 500, 500, -50.0f, 600.0f, 0.0f, 0.0f, 0.0f, 0, 2000}); break;
    case 200: Bring({900, 900, 0, 0.0f, -480.0f, 0.0f, 0.0f, 0.0f, 0, 0}); break;
    case 240:
      Bring({1100, 1190, 200, 400.0f, 200.0f, h, h, 20.0f, 0, 0});
      Bring({1100, 1200, 100, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0});
      Bring({1100, 1250, 100, 0.0f, 0.0f, 0.0f, -h, 0.0f, 0, 0});
      for (EnemyRecord& e : EnemyTable)
        if (e.routine == 1200 || e.routine == 1250) e.kind = 1200;
      break;
    case 300:
      if (EnemyFindById(BossUniqueId) < 0) BringBoss();
      for (i32 k = 0; k < 4; ++k) Bring({1100, 1100, 100, 0.0f, 150.0f, 0.0f, 2.0f * kPi * (f32)k / 4.0f, 0.0f, 0, 0});
      break;
    case 700: ThrowOrbitingWheels(); break;
    default: break;
  }
  if (f == kEndFrame) {
    gPlayState.endReason = 0;
    gPlayState.endRequest = 1;
  }
}

InputMask Word(int frame) {
  InputMask w = 0;
  switch ((frame / 40) % 4) {
    case 0: w |= INPUT_UP; break;
    case 1: w |= INPUT_LEFT; break;
    case 2: w |= INPUT_DOWN; break;
    default: w |= INPUT_RIGHT; break;
  }
  if ((frame / 7) % 3 != 0) w |= INPUT_MAIN;
  if (frame % 30 < 3) w |= INPUT_DASH;
  return w;
}

struct Played {
  std::set<i32> routines;
  std::set<TypeId> shots;
  bool realHooks = true;
};

class Stage3Play : public ReplayHarness {
 protected:
  // One play at the difficulty; its observations land in played[kind].
  std::vector<u64> Play(u32 difficulty, u32 replayKind, u32 seed) {
    played[replayKind] = Played{};
    gBlur.active = 0;
    gBlur.level = 0.0f;
    gBlur.frames = 0;
    ReplayPlay play;
    play.start = [difficulty, seed](u32 kind) {
      SeedRandom(seed);
      StartStageNext(3, 0, difficulty, kind);
    };
    play.word = Word;
    play.onPlay = [this](u32 kind, size_t) {
      Played& out = played[kind];
      out.realHooks = out.realHooks && gPlayState.hooks.enemyAi == EnemyAiStage3 &&
                      gPlayState.hooks.create == EnemyCreateStage3;
      if (gPlayState.hooks.script != Stage3Script) {
        gStageScript = gPlayState.hooks.script;
        gPlayState.hooks.script = Stage3Script;
      }
      WatchRoutinesAndShots(&out.routines, &out.shots);
    };
    play.maxFrames = (int)kEndFrame + 400;
    return PlayReplay(play, replayKind);
  }
  Played played[2];
};

class Stage3PlayAt : public Stage3Play, public ::testing::WithParamInterface<u32> {};

TEST_P(Stage3PlayAt, LiveAndPlaybackGiveTheSameFrames) {
  const u32 d = GetParam();
  const std::vector<u64> live = Play(d, 0, 4711 + d);
  const Played& l = played[0];
  EXPECT_TRUE(l.realHooks);
  ASSERT_GT(live.size(), 1000u);
  const i32 routines[] = {100, 110, 120, 130, 190, 195, 200, 205, 210, 250, 300, 350, 400,
                          500, 510, 520, 540, 900, 1100, 1150, 1190, 1200, 1250};
  for (i32 r : routines) EXPECT_TRUE(l.routines.count(r)) << "routine " << r;
  const TypeId shots[] = {3010, 3100, 3200, 3500, 3510, 3930};
  for (TypeId t : shots) EXPECT_TRUE(l.shots.count(t)) << "shot " << t;

  int name = -1;
  ASSERT_NO_FATAL_FAILURE(SaveAndReloadReplay(&name));
  ASSERT_EQ(name, 0);
  const std::vector<u64> back = Play(d, 1, 5);
  ASSERT_TRUE(SameDigests(back, live));
}

// One test a difficulty, so the plays run side by side.
INSTANTIATE_TEST_SUITE_P(Difficulties, Stage3PlayAt, ::testing::Values(2u, 1u),
                         [](const ::testing::TestParamInfo<u32>& i) { return "Difficulty" + std::to_string(i.param); });

}  // namespace
