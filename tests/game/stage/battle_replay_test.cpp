// Stage 7's opening, stage 8 up to its first battle and the stage-10 battle with its boss,
// played through the program from scripted input words and then played back from the recorded
// replay: the per-frame digest must be the same.
#include <algorithm>

#include "game/enemy/enemy.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

// Moves, the main weapon in bursts (which also moves talks on) and a lock press now and then
// (which skips stage 8's opening and cut-scene).
InputMask ScriptedWord(int frame) {
  InputMask w = 0;
  switch ((frame / 29) % 4) {
    case 0: w |= INPUT_RIGHT; break;
    case 1: w |= INPUT_UP | INPUT_LEFT; break;
    case 2: w |= INPUT_DOWN; break;
    default: break;
  }
  if ((frame / 6) % 3 == 0) w |= INPUT_MAIN;
  if (frame % 97 == 40) w |= INPUT_LOCK;
  if (frame % 61 == 7) w |= INPUT_DASH;
  return w;
}

struct Played {
  std::vector<u32> phases;  // every phase seen, in order
  size_t mostEnemies = 0;
};

}  // namespace

class BattleReplay : public ReplayHarness {};

TEST_F(BattleReplay, StagesSevenEightAndTenPlayBackTheSame) {
  struct Case {
    u32 stage;
    size_t frames;
    std::vector<u32> phases;  // the course the live play takes
  };
  const Case cases[] = {
      {7, 900, {10, 1}},
      {8, 1500, {1, 10, 11, 15}},
      {10, 720, {1, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    Played played[2];
    ReplayPlay play;
    play.start = [&](u32 replayKind) {
      SeedRandom(replayKind == 0 ? 2024 + c.stage : 7);
      StartStageNext(c.stage, 0, 1, replayKind);
    };
    play.word = ScriptedWord;
    play.onPlay = [&](u32 replayKind, size_t) {
      Played& out = played[replayKind];
      if (out.phases.empty() || out.phases.back() != gPlayState.phase) out.phases.push_back(gPlayState.phase);
      out.mostEnemies = std::max(out.mostEnemies, EnemyTable.size());
    };
    play.frames = c.frames;
    play.maxFrames = (int)c.frames + 200;
    const std::vector<u64> live = PlayReplay(play, 0);
    ASSERT_EQ(live.size(), c.frames);
    EXPECT_EQ(played[0].phases, c.phases);
    EXPECT_GT(played[0].mostEnemies, 0u);
    const std::vector<u64> back = PlayReplay(play, 1);
    ASSERT_EQ(back.size(), c.frames);
    EXPECT_EQ(played[1].phases, played[0].phases);
    ASSERT_TRUE(SameDigests(back, live));
  }
}
