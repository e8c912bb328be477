// A stage played headless through the program with multi-part enemies that move by their joint
// motions, burn, die, raise barriers, turn into wrecks and leave orphans: recorded live, played
// back, the same frame for frame.
#include <algorithm>

#include "tests/game/enemy/enemy_test_stage.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

using namespace enemy_test_stage;

namespace {

struct Seen {
  std::vector<u64> digests;
  size_t most = 0;
  bool burning = false, dying = false, barrier = false, wreck = false, fragment = false, orphanSwept = false;
  i32 mostMotionFrame = 0;
};

}  // namespace

class EnemyStageReplay : public GameHarness {
 protected:
  Seen Play(u32 replayKind, u32 seed) {
    Seen out;
    bool ended = false;
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(kStage, 0, 1, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            Install();
            out.digests.push_back(PlayDigest());
            out.most = std::max(out.most, EnemyTable.size());
            bool orphan = false;
            for (const EnemyRecord& e : EnemyTable) {
              out.burning |= (e.status & StatusBurning) != 0;
              out.dying |= (e.status & StatusDying) != 0;
              out.barrier |= e.barrierCounter != 0 && e.barrierSize > 100.0f;
              out.wreck |= e.routine == 99;
              out.fragment |= e.routine == 920;
              out.mostMotionFrame = std::max(out.mostMotionFrame, e.motionFrame);
              if (e.parentId != -1 && EnemyFindById(e.parentId) < 0 && e.kind != 920) orphan = true;
            }
            // The sweep ran after the hit tests: no orphan of a swept kind is left at the frame's end.
            out.orphanSwept |= !orphan && out.wreck;
            EXPECT_FALSE(orphan) << "frame " << gPlayState.frameIndex;
          } else if (n > 0 && !ended) {
            ended = true;
            QuitApplication();
          }
          harness::HoldWord(replayKind == 0 ? ScriptedWord(n) : (InputMask)0);
        }, 1200);
    return out;
  }
};

TEST_F(EnemyStageReplay, MultiPartEnemiesPlayBackFrameForFrame) {
  Seen live = Play(0, 5150);
  ASSERT_EQ(live.digests.size(), kEndFrame);
  EXPECT_GT(live.most, 12u);
  EXPECT_TRUE(live.burning);
  EXPECT_TRUE(live.dying);
  EXPECT_TRUE(live.barrier);
  EXPECT_TRUE(live.wreck);
  EXPECT_TRUE(live.fragment);
  EXPECT_TRUE(live.orphanSwept);
  EXPECT_GT(live.mostMotionFrame, 60);  // a motion that plays once counts on past its length
  Seen back = Play(1, 31);
  ASSERT_EQ(back.digests.size(), live.digests.size());
  for (size_t i = 0; i < live.digests.size(); ++i)
    ASSERT_EQ(back.digests[i], live.digests[i]) << "first difference at frame index " << i + 1;
}
