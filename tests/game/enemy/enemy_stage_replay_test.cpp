// A stage played headless through the program with multi-part enemies that move by their joint
// motions, burn, die, raise barriers, turn into wrecks and leave orphans: recorded live, played
// back, the same frame for frame.
#include <algorithm>

#include "tests/game/enemy/enemy_test_stage.h"
#include "tests/game/shell/replay_fixture.h"

using namespace enemy_test_stage;

namespace {

struct Seen {
  size_t most = 0;
  bool burning = false, dying = false, barrier = false, wreck = false, fragment = false, orphanSwept = false;
  i32 mostMotionFrame = 0;
};

}  // namespace

class EnemyStageReplay : public ReplayHarness {};

TEST_F(EnemyStageReplay, MultiPartEnemiesPlayBackFrameForFrame) {
  Seen seen[2];
  ReplayPlay play;
  play.start = [](u32 replayKind) {
    SeedRandom(replayKind == 0 ? 5150 : 31);
    StartStageNext(kStage, 0, 1, replayKind);
  };
  play.word = ScriptedWord;
  play.onPlay = [&](u32 replayKind, size_t) {
    Install();
    Seen& out = seen[replayKind];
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
  };
  play.maxFrames = 1200;
  const std::vector<u64> live = PlayReplay(play, 0);
  const Seen& l = seen[0];
  ASSERT_EQ(live.size(), kEndFrame);
  EXPECT_GT(l.most, 12u);
  EXPECT_TRUE(l.burning);
  EXPECT_TRUE(l.dying);
  EXPECT_TRUE(l.barrier);
  EXPECT_TRUE(l.wreck);
  EXPECT_TRUE(l.fragment);
  EXPECT_TRUE(l.orphanSwept);
  EXPECT_GT(l.mostMotionFrame, 60);  // a motion that plays once counts on past its length
  const std::vector<u64> back = PlayReplay(play, 1);
  ASSERT_TRUE(SameDigests(back, live));
}
