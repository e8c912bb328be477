// Story stages 1, 2 and 6 played through the program from scripted input words, from the phase
// before their bosses (stage 6: the end of the carriers' phase) through the battle to the
// cleared end, then played back from the recorded replay: the per-frame digest must be the same.
// The boss's hit points are cut to 0 after a set number of battle frames, as a lethal hit would.
#include <set>

#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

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

class BossPlay : public GameHarness {
 protected:
  // battleFrames: the boss's battle frames before the lethal cut.
  Played Play(u32 stage, u32 replayKind, u32 seed, int battleFrames) {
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
              if (stage == 6) {
                gPlayState.phase = 7;
                gPlayState.phaseFrames = 1011;  // past the carriers
                // Out of her arrival, which the skipped phases end.
                for (PlayerRecord& her : PlayerList) her.action = 0;
              } else {
                gPlayState.phase = stage == 1 ? 6 : 11;
                gPlayState.phaseFrames = stage == 1 ? 600 : 0;
              }
            }
            out.digests.push_back(PlayDigest());
            const i32 b = EnemyFindById(BossUniqueId);
            if (b >= 0) {
              EnemyRecord& boss = EnemyTable[(size_t)b];
              out.routines.insert(boss.routine);
              if (boss.routine > 0 && boss.routine < 900 && ++out.battleFrames == battleFrames) {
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

TEST_F(BossPlay, StoryBossBattlesEndClearedAndPlayBackTheSame) {
  struct Case {
    u32 stage;
    i32 defeat;  // the routine the defeat hook leaves the boss in
    std::vector<i32> patterns;  // patterns that must have run
  };
  const Case cases[] = {{2, 990, {100, 10, 200}}, {1, 901, {100, 200, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    Played live = Play(c.stage, 0, 777 + c.stage, 1200);
    ASSERT_TRUE(live.cleared);
    EXPECT_EQ(live.battleFrames, 1200);
    EXPECT_TRUE(live.routines.count(900));
    EXPECT_TRUE(live.routines.count(c.defeat));
    for (i32 p : c.patterns) EXPECT_TRUE(live.routines.count(p)) << p;
    Played back = Play(c.stage, 1, 5, 1200);
    ASSERT_EQ(back.digests.size(), live.digests.size());
    for (size_t i = 0; i < live.digests.size(); ++i) ASSERT_EQ(back.digests[i], live.digests[i]) << "frame " << i + 1;
    EXPECT_TRUE(back.cleared);
  }
}

TEST_F(BossPlay, SbStoryBattleEndsClearedAndPlaysBackTheSame) {
  Played live = Play(6, 0, 606, 2400);
  ASSERT_TRUE(live.cleared);
  EXPECT_EQ(live.battleFrames, 2400);
  for (i32 r : {900, 190, 90, 210, 10, 980}) EXPECT_TRUE(live.routines.count(r)) << r;
  Played back = Play(6, 1, 5, 2400);
  ASSERT_EQ(back.digests.size(), live.digests.size());
  for (size_t i = 0; i < live.digests.size(); ++i) ASSERT_EQ(back.digests[i], live.digests[i]) << "frame " << i + 1;
  EXPECT_TRUE(back.cleared);
}
