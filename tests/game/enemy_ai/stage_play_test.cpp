// The tutorial and stage 1 played headless with their real scripts, create functions and
// behaviours: a recorded play and its playback give the same digest on every frame, and the
// enemies really move and fire.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/player/player_list.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"
#include "game/stage/stage.h"
#include "tests/game/enemy_ai/enemy_play_watch.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

struct StageCase {
  u32 stage;
  u32 endFrame;
  void (*script)();
  i32 (*behaviour)(i32);
};

const StageCase* gCase = nullptr;

// The stage's own script, cut short at the case's last frame.
void ShortenedScript() {
  gCase->script();
  if (gPlayState.frameIndex == gCase->endFrame) {
    gPlayState.endReason = 0;
    gPlayState.endRequest = 1;
  }
}

// Moves, shots, dashes (the tutorial's first lesson counts them) and now and then a lock press
// (never pause); the shot presses also page the talks on.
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
  if (frame % 113 == 9) w |= INPUT_LOCK;
  return w;
}

struct Played {
  std::set<i32> routines;     // behaviour routines seen on records
  std::set<TypeId> shots;     // enemy-side beam and missile types seen
  bool realHooks = true;
};

class StagePlay : public ReplayHarness {
 protected:
  // One play of the case; its observations land in played[kind].
  std::vector<u64> Play(const StageCase& c, u32 replayKind, u32 seed) {
    played[replayKind] = Played{};
    gCase = &c;
    gBlur.active = 0;
    gBlur.level = 0.0f;
    gBlur.frames = 0;
    ReplayPlay play;
    play.start = [&c, seed](u32 kind) {
      SeedRandom(seed);
      StartStageNext(c.stage, 0, 1, kind);
    };
    play.word = Word;
    play.onPlay = [this, &c](u32 kind, size_t) {
      Played& out = played[kind];
      out.realHooks = out.realHooks && gPlayState.hooks.enemyAi == c.behaviour;
      if (gPlayState.hooks.script == c.script) gPlayState.hooks.script = ShortenedScript;
      WatchRoutinesAndShots(&out.routines, &out.shots);
    };
    play.maxFrames = (int)c.endFrame + 400;
    return PlayReplay(play, replayKind);
  }
  Played played[2];
};

struct StagePlayCase {
  StageCase stage;
  std::vector<i32> routines;  // behaviours that must have run
  std::vector<TypeId> shots;  // enemy shots that must have flown
};
void PrintTo(const StagePlayCase& c, std::ostream* os) { *os << "stage " << c.stage.stage; }

class StagePlayEach : public StagePlay, public ::testing::WithParamInterface<StagePlayCase> {};

TEST_P(StagePlayEach, LiveAndPlaybackGiveTheSameFrames) {
  const StagePlayCase& c = GetParam();
  const std::vector<u64> live = Play(c.stage, 0, 31337);
  const Played& l = played[0];
  EXPECT_TRUE(l.realHooks);
  ASSERT_GT(live.size(), 100u);
  for (i32 r : c.routines) EXPECT_TRUE(l.routines.count(r)) << "routine " << r;
  for (TypeId t : c.shots) EXPECT_TRUE(l.shots.count(t)) << "shot " << t;

  int name = -1;
  ASSERT_NO_FATAL_FAILURE(SaveAndReloadReplay(&name));
  ASSERT_EQ(name, 0);
  const std::vector<u64> back = Play(c.stage, 1, 5);
  ASSERT_TRUE(SameDigests(back, live));
}

// One test a stage, so the plays run side by side.
INSTANTIATE_TEST_SUITE_P(Stages, StagePlayEach,
                         ::testing::Values(StagePlayCase{{0, 6000, StageScript0, EnemyAiStage0}, {100, 110}, {900}},
                                           StagePlayCase{{1, 6000, StageScript1, EnemyAiStage1},
                                                         {110, 111, 190, 200, 201, 300, 310, 500, 502, 503, 510},
                                                         {1010, 1020, 1030, 1050, 1300, 1500}}),
                         [](const ::testing::TestParamInfo<StagePlayCase>& i) {
                           return "Stage" + std::to_string(i.param.stage.stage);
                         });

}  // namespace
