// Story stage 6 played through the program from scripted input words, from the end of the
// carriers' phase through the sb boss's battle to the cleared end, then played back from the
// recorded replay: the per-frame digest must be the same. The boss's hit points are cut to 0
// after a set number of battle frames, as a lethal hit would.
#include <set>

#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

constexpr int kBattleFrames = 2400;
constexpr int kFrameLimit = 8000;

InputMask ScriptedWord(int frame) {
  InputMask w = 0;
  switch ((frame / 37) % 5) {
    case 0: w |= INPUT_LEFT | INPUT_UP; break;
    case 1: w |= INPUT_DOWN; break;
    case 2: w |= INPUT_RIGHT; break;
    case 3: w |= INPUT_UP; break;
    default: break;
  }
  if ((frame / 5) % 3 != 0) w |= INPUT_MAIN;
  if (frame % 61 == 20) w |= INPUT_DASH;
  if (frame % 97 < 3) w |= INPUT_LOCK;
  return w;
}

struct Played {
  std::vector<u64> digests;
  std::set<i32> routines;  // every routine the boss ran
  int battleFrames = 0;
  bool cleared = false;
};

}  // namespace

class SbPlay : public GameHarness {
 protected:
  Played Play(u32 stage, u32 replayKind, u32 seed) {
    Played out;
    bool jumped = false;
    // Each run is a fresh program: the blend mode a defeat's blur left (the Game Init resets
    // the blur but not its mode) goes back to the program's start value.
    gBlur.blendMode = 1;
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(stage, 0, 1, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            if (!jumped) {
              // Straight to the last phase before the boss, on a cleared field.
              jumped = true;
              EnemyTable.clear();
              gPlayState.phase = 7;
              gPlayState.phaseFrames = 1011;  // past the carriers
              // Out of her arrival, which the skipped phases end.
              for (PlayerRecord& her : PlayerList) her.action = 0;
            }
            out.digests.push_back(PlayDigest());
            const i32 b = EnemyFindById(BossUniqueId);
            if (b >= 0) {
              EnemyRecord& boss = EnemyTable[(size_t)b];
              out.routines.insert(boss.routine);
              if (boss.routine > 0 && boss.routine < 900 && ++out.battleFrames == kBattleFrames) {
                boss.hp = 0;
                gPlayState.hooks.onDefeated(b);
              }
            }
            if (gPlayState.endRequest) {
              out.cleared = gPlayState.endReason == 0;
              QuitApplication();
            }
          }
          harness::HoldWord(replayKind == 0 ? ScriptedWord(n) : (InputMask)0);
        }, kFrameLimit);
    return out;
  }
};

TEST_F(SbPlay, StoryBattleEndsClearedAndPlaysBackTheSame) {
  Played live = Play(6, 0, 606);
  ASSERT_TRUE(live.cleared);
  EXPECT_EQ(live.battleFrames, kBattleFrames);
  for (i32 r : {900, 190, 90, 210, 10, 980}) EXPECT_TRUE(live.routines.count(r)) << r;
  Played back = Play(6, 1, 5);
  ASSERT_EQ(back.digests.size(), live.digests.size());
  for (size_t i = 0; i < live.digests.size(); ++i) ASSERT_EQ(back.digests[i], live.digests[i]) << "frame " << i + 1;
  EXPECT_TRUE(back.cleared);
}
