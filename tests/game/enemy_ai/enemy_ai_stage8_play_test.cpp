// Stage 8 played headless through the program with its installed behaviour hook: the opening
// skipped by the lock key, talk 80 closed as soon as it opens, the whole cut-scene with its two
// figures walking in, standing and recoiling, and the start of the first battle. Live play and
// playback must give the same digest on every frame.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "game/enemy/enemy_table.h"
#include "game/shell/talk.h"
#include "game/stage/stage.h"
#include "platform/device.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

constexpr u32 kBattleFrames = 150;  // frames of the first battle before the test ends the stage

// The stage's own script, ended a little way into the first battle.
void Steer() {
  StageScript8();
  if (gPlayState.phase == 15 && gPlayState.phaseFrames == kBattleFrames) {
    gPlayState.endReason = 0;
    gPlayState.endRequest = 1;
  }
}

// Moves and shots; the lock key only once, to skip the opening.
InputMask Word(int frame, bool skip) {
  InputMask w = skip ? INPUT_LOCK : 0;
  switch ((frame / 37) % 4) {
    case 0: w |= INPUT_UP; break;
    case 1: w |= INPUT_LEFT | INPUT_MAIN; break;
    case 2: w |= INPUT_DOWN; break;
    default: w |= INPUT_RIGHT | INPUT_MAIN; break;
  }
  return w;
}

struct Played {
  std::vector<u64> digests;
  std::set<u32> phases;
  std::set<std::pair<i32, i32>> figureStates;  // (kind, subStep) of the figures seen
  f32 standingX[2] = {NAN, NAN};               // where each figure first stood after its walk
  f32 recoilLeast = 1e9f;                      // the guest's least x while it recoils
};

class Stage8Play : public GameHarness {
 protected:
  Played Play(u32 replayKind) {
    Played out;
    bool ended = false, skipped = false;
    Run([&](int n) {
          if (n == 0) StartStageNext(8, 0, 1, replayKind);
          bool skip = false;
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            gPlayState.hooks.script = Steer;
            out.digests.push_back(PlayDigest());
            out.phases.insert(gPlayState.phase);
            if (gPlayState.phase == 10 && g_talk.active) TalkExit();
            if (gPlayState.phase == 1 && gPlayState.phaseFrames == 30 && !skipped) skip = skipped = true;
            for (const EnemyRecord& e : EnemyTable) {
              if (e.kind != 100 && e.kind != 200) continue;
              out.figureStates.insert({e.kind, e.subStep});
              f32& stood = out.standingX[e.kind == 100 ? 0 : 1];
              if (e.subStep == 100 && std::isnan(stood)) stood = e.position[0];
              if (e.kind == 200 && e.subStep == 200) out.recoilLeast = std::min(out.recoilLeast, e.position[0]);
            }
          } else if (n > 0 && !ended) {
            ended = true;
            QuitApplication();
          }
          harness::HoldWord(replayKind == 0 ? Word(n, skip) : (InputMask)0);
          PlatformRecordingCalls().clear();
        }, 4000);
    return out;
  }
};

TEST_F(Stage8Play, TheCutSceneAndTheFirstBattlePlayBackFrameForFrame) {
  SeedRandom(8800);
  const Played live = Play(0);
  EXPECT_TRUE(live.phases.count(10) && live.phases.count(11) && live.phases.count(15));
  EXPECT_LT(live.digests.size(), 3000u) << "the opening was skipped";
  // Both figures walk in from -250 and -270 at 1 a frame for 201 steps, then stand.
  EXPECT_FLOAT_EQ(live.standingX[0], -49.0f);
  EXPECT_FLOAT_EQ(live.standingX[1], -69.0f);
  EXPECT_TRUE(live.figureStates.count({100, 200})) << "the first figure's pose";
  EXPECT_TRUE(live.figureStates.count({200, 200}));
  EXPECT_LT(live.recoilLeast, -69.0f - 30.0f) << "the guest recoiled to the left";

  SeedRandom(3);
  const Played back = Play(1);
  ASSERT_EQ(back.digests.size(), live.digests.size());
  for (size_t i = 0; i < live.digests.size(); ++i)
    ASSERT_EQ(back.digests[i], live.digests[i]) << "first difference at frame " << i;
}

}  // namespace
