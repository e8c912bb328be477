// Story stages 1, 2 and 6 played through the program from scripted input words, from the phase
// before their bosses (stage 6: the end of the carriers' phase) through the battle to the
// cleared end, then played back from the recorded replay: the per-frame digest must be the same.
// The boss's hit points are cut to 0 after a set number of battle frames, as a lethal hit would.
#include <set>

#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "tests/game/shell/replay_fixture.h"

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
  std::set<i32> routines;  // every routine the boss ran
  int battleFrames = 0;
  bool cleared = false;
};

}  // namespace

class BossPlay : public ReplayHarness {
 protected:
  // battleFrames: the boss's battle frames before the lethal cut. The play's observations land
  // in played[kind].
  std::vector<u64> Play(u32 stage, u32 replayKind, u32 seed, int battleFrames) {
    played[replayKind] = Played{};
    bool jumped = false;
    // Each run is a fresh program: the blend mode a defeat's blur left (the Game Init resets
    // the blur but not its mode) goes back to the program's start value.
    gBlur.blendMode = 1;
    ReplayPlay play;
    play.start = [stage, seed](u32 kind) {
      SeedRandom(seed);
      StartStageNext(stage, 0, 1, kind);
    };
    play.word = ScriptedWord;
    play.beforeDigest = [&](u32) {
      if (jumped) return;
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
    };
    play.onPlay = [&](u32 kind, size_t) {
      Played& out = played[kind];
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
    };
    play.quitsItself = true;
    play.maxFrames = kFrameLimit;
    return PlayReplay(play, replayKind);
  }
  Played played[2];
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
    const std::vector<u64> live = Play(c.stage, 0, 777 + c.stage, 1200);
    const Played& l = played[0];
    ASSERT_TRUE(l.cleared);
    EXPECT_EQ(l.battleFrames, 1200);
    EXPECT_TRUE(l.routines.count(900));
    EXPECT_TRUE(l.routines.count(c.defeat));
    for (i32 p : c.patterns) EXPECT_TRUE(l.routines.count(p)) << p;
    const std::vector<u64> back = Play(c.stage, 1, 5, 1200);
    ASSERT_TRUE(SameDigests(back, live));
    EXPECT_TRUE(played[1].cleared);
  }
}

TEST_F(BossPlay, SbStoryBattleEndsClearedAndPlaysBackTheSame) {
  const std::vector<u64> live = Play(6, 0, 606, 2400);
  ASSERT_TRUE(played[0].cleared);
  EXPECT_EQ(played[0].battleFrames, 2400);
  for (i32 r : {900, 190, 90, 210, 10, 980}) EXPECT_TRUE(played[0].routines.count(r)) << r;
  const std::vector<u64> back = Play(6, 1, 5, 2400);
  ASSERT_TRUE(SameDigests(back, live));
  EXPECT_TRUE(played[1].cleared);
}
