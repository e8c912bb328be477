// The tutorial and stages 1 and 2 played through the program from scripted input words, then
// played back from the recorded replay: the per-frame digest (enemies' kinds, routines and
// steps included) must be the same.
#include <algorithm>

#include "game/enemy/enemy.h"
#include "game/shot/missile.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr size_t kFrames = 720;

InputMask ScriptedWord(int frame) {
  InputMask w = 0;
  switch ((frame / 31) % 4) {
    case 0: w |= INPUT_LEFT; break;
    case 1: w |= INPUT_UP; break;
    case 2: w |= INPUT_RIGHT | INPUT_DOWN; break;
    default: break;
  }
  if ((frame / 7) % 3 == 0) w |= INPUT_MAIN;
  if (frame % 53 == 9) w |= INPUT_DASH;
  return w;
}

struct Played {
  size_t mostEnemies = 0;
  std::vector<u32> strayMissiles;  // serials of the stray missiles seen in the air
  std::vector<i32> firstBodies;  // unique IDs of the first kind-200 records, in table order
};

}  // namespace

class StageReplay : public ReplayHarness {};

TEST_F(StageReplay, TutorialAndStagesOneAndTwoPlayBackTheSame) {
  for (u32 stage : {0u, 1u, 2u}) {
    SCOPED_TRACE(stage);
    Played played[2];
    ReplayPlay play;
    play.start = [&](u32 replayKind) {
      SeedRandom(replayKind == 0 ? 1234 + stage : 99);
      StartStageNext(stage, 0, 1, replayKind);
    };
    play.word = ScriptedWord;
    play.onPlay = [&](u32 replayKind, size_t) {
      Played& out = played[replayKind];
      out.mostEnemies = std::max(out.mostEnemies, EnemyTable.size());
      for (const MissileRecord& m : MissileList)
        if (m.type == 1800 && std::find(out.strayMissiles.begin(), out.strayMissiles.end(), m.serial) == out.strayMissiles.end())
          out.strayMissiles.push_back(m.serial);
      if (out.firstBodies.size() < 3)
        for (const EnemyRecord& e : EnemyTable)
          if (e.kind == 200 && std::find(out.firstBodies.begin(), out.firstBodies.end(), e.uniqueId) == out.firstBodies.end())
            out.firstBodies.push_back(e.uniqueId);
    };
    // A talk still open would leave its font to the next run's program.
    play.atEnd = [] {
      if (g_talk.active) TalkExit();
    };
    play.frames = kFrames;
    play.maxFrames = (int)kFrames + 200;
    const std::vector<u64> live = PlayReplay(play, 0);
    ASSERT_EQ(live.size(), kFrames);
    const std::vector<u64> back = PlayReplay(play, 1);
    ASSERT_EQ(back.size(), kFrames);
    ASSERT_TRUE(SameDigests(back, live));
    if (stage == 1) {
      // The opening's three groups are the stage's first records, and stray missiles fly at them.
      EXPECT_EQ(played[0].firstBodies, (std::vector<i32>{100, 104, 108}));
      EXPECT_FALSE(played[0].strayMissiles.empty());
      EXPECT_GT(played[0].mostEnemies, 0u);
    }
  }
}

// Stage 2's boss at routine 999: the director erases it, pays the bonus and ends the stage; the
// Game Exit runs once the fade to black is over.
TEST_F(StageReplay, StageTwoEndsAfterTheBossAndItsFade) {
  int endFrame = -1, exitFrame = -1;
  i32 scoreBefore = 0, scoreAfter = 0, combo = 0;
  u32 reason = 99;
  Run([&](int n) {
        if (n == 0) StartStageNext(2, 0, 1, 0);
        if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
          if (endFrame < 0 && gPlayState.phase != 16 && gPlayState.phase != 29) {
            // Straight to the battle, the boss beaten.
            gPlayState.phase = 16;
            gPlayState.phaseFrames = 0;
            const i32 b = gPlayState.hooks.create(1000);
            EnemyTable[(size_t)b].routine = 999;
            PlayerList[0].comboPoints = 31;
            combo = 31;
            scoreBefore = PlayerList[0].score;
          } else if (endFrame < 0 && gPlayState.phase == 29) {
            endFrame = n;
            scoreAfter = PlayerList[0].score;
            reason = gPlayState.endReason;
            EXPECT_EQ(EnemyFindById(BossUniqueId), -1);
            EXPECT_EQ(gPlayState.endRequest, 1);
            EXPECT_EQ(gPlayState.playClockRunning, 0);
          }
        } else if (endFrame >= 0 && exitFrame < 0) {
          exitFrame = n;
          QuitApplication();
        }
      }, 400);
  ASSERT_GE(endFrame, 0);
  EXPECT_EQ(scoreAfter, scoreBefore + 10000 + combo / 2);
  EXPECT_EQ(reason, 0u);
  EXPECT_EQ(exitFrame - endFrame, 21);
}
