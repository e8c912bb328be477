// Stages 3 and 4 played through the program from scripted input words, then played back from
// the recorded replay: the per-frame digest must be the same. The play is sent on to the later
// waves at fixed frames (the same in both runs), so the random lasers, the ring of wisps and the
// uro trains are met within a short run.
#include <algorithm>
#include <set>

#include "game/enemy/enemy.h"
#include "game/shot/laser.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr size_t kFrames = 1500;

InputMask ScriptedWord(int frame) {
  InputMask w = 0;
  switch ((frame / 29) % 4) {
    case 0: w |= INPUT_RIGHT; break;
    case 1: w |= INPUT_UP | INPUT_LEFT; break;
    case 2: w |= INPUT_DOWN; break;
    default: break;
  }
  if ((frame / 5) % 3 != 0) w |= INPUT_MAIN;
  if (frame % 61 == 17) w |= INPUT_DASH;
  return w;
}

struct Jump {
  size_t frame;
  u32 phase, phaseFrame;
};

struct Played {
  std::set<u32> phases;
  std::set<i32> kinds;
  std::set<i32> laserTypes;
};

}  // namespace

class Stage34Replay : public ReplayHarness {
 protected:
  void Same(u32 stage, const std::vector<Jump>& jumps, Played* live) {
    Played played[2];
    ReplayPlay play;
    play.start = [&](u32 replayKind) {
      SeedRandom(replayKind == 0 ? 4321 + stage : 77);
      StartStageNext(stage, 0, 2, replayKind);
    };
    play.word = ScriptedWord;
    play.onPlay = [&](u32 replayKind, size_t frame) {
      Played& out = played[replayKind];
      out.phases.insert(gPlayState.phase);
      for (const EnemyRecord& e : EnemyTable) out.kinds.insert(e.kind);
      for (const LaserRecord& l : LaserList) out.laserTypes.insert(l.type);
      for (const Jump& j : jumps)
        if (frame == j.frame) {
          if (g_talk.active) TalkExit();
          gPlayState.phase = j.phase;
          gPlayState.phaseFrames = j.phaseFrame;
        }
    };
    // A talk still open would leave its font to the next run's program.
    play.atEnd = [] { TalkExit(); };
    play.frames = kFrames;
    play.maxFrames = (int)kFrames + 200;
    const std::vector<u64> liveDigests = PlayReplay(play, 0);
    *live = played[0];
    ASSERT_EQ(liveDigests.size(), kFrames);
    const std::vector<u64> back = PlayReplay(play, 1);
    ASSERT_EQ(back.size(), kFrames);
    ASSERT_TRUE(SameDigests(back, liveDigests));
  }
};

TEST_F(Stage34Replay, StageThreePlaysBackTheSame) {
  Played live;
  // The arrival and its flock, then wave 5's random lasers and vul, then the wheels.
  Same(3, {{700, 7, 0}, {1100, 9, 0}}, &live);
  for (u32 p : {1u, 7u, 9u}) EXPECT_TRUE(live.phases.count(p)) << p;
  EXPECT_TRUE(live.kinds.count(110));   // the flock
  EXPECT_TRUE(live.kinds.count(100));   // wave vul
  EXPECT_TRUE(live.kinds.count(1100));  // wheels
  EXPECT_TRUE(live.laserTypes.count(3000));
  EXPECT_TRUE(live.laserTypes.count(3909));
}

TEST_F(Stage34Replay, StageFourPlaysBackTheSame) {
  Played live;
  // Talk 40's opening, then the ring of wisps, then wave 3's dives and uro train.
  Same(4, {{400, 1, 2000}, {900, 3, 580}}, &live);
  for (u32 p : {10u, 1u, 3u}) EXPECT_TRUE(live.phases.count(p)) << p;
  EXPECT_TRUE(live.kinds.count(310));  // wisps
  EXPECT_TRUE(live.kinds.count(100));  // dwarves
  EXPECT_TRUE(live.kinds.count(504));  // the train
}
