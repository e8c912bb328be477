// The nath boss played through the program from scripted input words: story stage 5 from the
// last phase before the boss, and battle 14 at difficulties 0 and 3, each through its sections,
// the charge and the defeat; then played back from the recorded replay, with the same per-frame
// digest. The boss's hit points are cut into its second and last third after set numbers of
// battle frames, and to 0 later, as lethal hits would; the heroine is kept alive so that every
// run reaches the defeat.
#include <set>

#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/talk.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr int kFrameLimit = 9000;

InputMask ScriptedWord(int frame) { return harness::WanderingFireWord(frame, 67, true); }

struct Setting {
  u32 stage;
  u32 mode;
  u32 difficulty;
  int secondAt, thirdAt, defeatAt;  // battle frames of the cuts
};

struct Played {
  std::set<i32> routines;  // every routine the boss ran
  int battleFrames = 0;
  bool finished = false;   // the boss reached 999 or the stage ended cleared
};

}  // namespace

class NathPlay : public ReplayHarness {
 protected:
  // One play of the setting; its observations land in played[kind].
  std::vector<u64> Play(const Setting& s, u32 replayKind, u32 seed) {
    played[replayKind] = Played{};
    bool jumped = false;
    gBlur.blendMode = 1;
    ReplayPlay play;
    play.start = [&s, seed](u32 kind) {
      SeedRandom(seed);
      StartStageNext(s.stage, s.mode, s.difficulty, kind);
    };
    play.word = ScriptedWord;
    play.beforeDigest = [&](u32) {
      if (s.stage == 5 && !jumped) {
        // Straight to the phase before the boss, past its waves, on a cleared field.
        jumped = true;
        EnemyTable.clear();
        gPlayState.phase = 8;
        gPlayState.phaseFrames = 1001;
      }
      if (g_talk.active) TalkExit();
      for (PlayerRecord& her : PlayerList) her.hp = her.maxHp;
    };
    play.onPlay = [&](u32 kind, size_t) {
      Played& out = played[kind];
      const i32 b = EnemyFindById(BossUniqueId);
      if (b < 0 && out.routines.count(980) && !out.finished) {
        out.finished = true;
        QuitApplication();
      }
      if (b >= 0) {
        EnemyRecord& boss = EnemyTable[(size_t)b];
        out.routines.insert(boss.routine);
        if (boss.routine > 0 && boss.routine < 900) {
          ++out.battleFrames;
          if (out.battleFrames == s.secondAt && boss.hp > 6000) boss.hp = 6000;
          if (out.battleFrames == s.thirdAt && boss.hp > 3000) boss.hp = 3000;
          if (out.battleFrames == s.defeatAt) {
            boss.hp = 0;
            gPlayState.hooks.onDefeated(b);
          }
        }
      }
      if (gPlayState.endRequest && !out.finished) {
        out.finished = gPlayState.endReason == 0;
        QuitApplication();
      }
    };
    play.quitsItself = true;
    play.maxFrames = kFrameLimit;
    return PlayReplay(play, replayKind);
  }

  void PlayTwice(const Setting& s, std::initializer_list<i32> expected) {
    const std::vector<u64> live = Play(s, 0, 505 + s.difficulty);
    const Played& l = played[0];
    ASSERT_TRUE(l.finished) << ::testing::PrintToString(l.routines) << " battle frames " << l.battleFrames;
    for (i32 r : expected) EXPECT_TRUE(l.routines.count(r)) << r;
    const std::vector<u64> back = Play(s, 1, 5);
    ASSERT_TRUE(SameDigests(back, live));
    EXPECT_TRUE(played[1].finished);
  }
  Played played[2];
};

// The story's own road: both section changes, then the withdrawal, the closing talk and the last
// explosion (the battles below reach the charge).
TEST_F(NathPlay, StoryStagePlaysBackTheSame) {
  PlayTwice({5, 0, 1, 300, 800, 1400}, {810, 820, 830, 980, 950, 990});
}

TEST_F(NathPlay, BattlePlaysBackTheSame) {
  PlayTwice({14, 2, 0, 300, 800, 2600}, {810, 820, 830, 510, 90, 980, 998});
}

TEST_F(NathPlay, FourthDifficultyBattlePlaysBackTheSame) {
  PlayTwice({14, 2, 3, 300, 700, 1900}, {810, 500, 510, 511, 512, 90, 980, 998});
}
