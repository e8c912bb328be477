// Stage 7's opening, stage 8 up to its first battle and the stage-10 battle with its boss,
// played through the program from scripted input words and then played back from the recorded
// replay: the per-frame digest must be the same.
#include <algorithm>

#include "game/enemy/enemy.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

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
  std::vector<u64> digests;
  std::vector<u32> phases;  // every phase seen, in order
  size_t mostEnemies = 0;
};

}  // namespace

class BattleReplay : public GameHarness {
 protected:
  Played Play(u32 stage, u32 replayKind, u32 seed, size_t frames) {
    Played out;
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(stage, 0, 1, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            out.digests.push_back(PlayDigest());
            if (out.phases.empty() || out.phases.back() != gPlayState.phase) out.phases.push_back(gPlayState.phase);
            out.mostEnemies = std::max(out.mostEnemies, EnemyTable.size());
            if (out.digests.size() == frames) QuitApplication();
          }
          harness::HoldWord(replayKind == 0 ? ScriptedWord(n) : (InputMask)0);
        }, (int)frames + 200);
    return out;
  }
};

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
    Played live = Play(c.stage, 0, 2024 + c.stage, c.frames);
    ASSERT_EQ(live.digests.size(), c.frames);
    EXPECT_EQ(live.phases, c.phases);
    EXPECT_GT(live.mostEnemies, 0u);
    Played back = Play(c.stage, 1, 7, c.frames);
    ASSERT_EQ(back.digests.size(), c.frames);
    EXPECT_EQ(back.phases, live.phases);
    for (size_t i = 0; i < c.frames; ++i) ASSERT_EQ(back.digests[i], live.digests[i]) << "frame " << i + 1;
  }
}
