// Story stage 3 played through the program from scripted input words, from the wheels before
// the mira boss through the battle to the cleared end, then played back from the recorded
// replay: the per-frame digest must be the same. The boss's hit points are cut into its last
// third after a set number of battle frames (so the orbiters are summoned and sent), and to 0
// later, as lethal hits would.
#include <set>
#include <string>

#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/shell/talk.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr int kThirdAt = 1500;
constexpr int kDefeatAt = 2600;
constexpr int kFrameLimit = 8000;

InputMask ScriptedWord(int frame) {
  InputMask w = 0;
  switch ((frame / 31) % 5) {
    case 0: w |= INPUT_LEFT | INPUT_UP; break;
    case 1: w |= INPUT_DOWN; break;
    case 2: w |= INPUT_RIGHT; break;
    case 3: w |= INPUT_UP; break;
    default: break;
  }
  if ((frame / 5) % 3 != 0) w |= INPUT_MAIN;
  if (frame % 59 == 20) w |= INPUT_DASH;
  return w;
}

struct Played {
  std::vector<u64> digests;
  std::set<i32> routines;  // every routine the boss ran
  std::set<i32> kinds;     // every enemy kind seen during the battle
  int battleFrames = 0;
  bool cleared = false;
};

}  // namespace

class MiraPlay : public ReplayHarness {
 protected:
  Played Play(u32 difficulty, u32 replayKind, u32 seed) {
    Played out;
    bool jumped = false;
    gBlur.blendMode = 1;
    ReplayPlay play;
    play.start = [difficulty, seed](u32 kind) {
      SeedRandom(seed);
      StartStageNext(3, 0, difficulty, kind);
    };
    play.word = ScriptedWord;
    play.beforeDigest = [&](u32) {
      if (!jumped) {
        // Straight to the wheels' phase past its waves, on a cleared field.
        jumped = true;
        EnemyTable.clear();
        gPlayState.phase = 9;
        gPlayState.phaseFrames = 2000;
      }
      if (gPlayState.phase == 11 && g_talk.active) TalkExit();
    };
    play.onPlay = [&](u32, size_t) {
      const i32 b = EnemyFindById(BossUniqueId);
      if (b >= 0) {
        for (const EnemyRecord& e : EnemyTable) out.kinds.insert(e.kind);
        EnemyRecord& boss = EnemyTable[(size_t)b];
        out.routines.insert(boss.routine);
        if (boss.routine > 0 && boss.routine < 900) {
          ++out.battleFrames;
          if (out.battleFrames == kThirdAt) boss.hp = 2500;
          if (out.battleFrames == kDefeatAt) {
            boss.hp = 0;
            gPlayState.hooks.onDefeated(b);
          }
        }
      }
      if (gPlayState.endRequest) {
        out.cleared = gPlayState.endReason == 0;
        QuitApplication();
      }
    };
    play.quitsItself = true;
    play.maxFrames = kFrameLimit;
    out.digests = PlayReplay(play, replayKind);
    return out;
  }
};

// Battle 12 at the fourth difficulty, its boss made by the battle's script: its hit points are
// cut into the second third, then into the last (the raid), then to 0; the play ends when the
// defeat has run out.
TEST_F(MiraPlay, FourthDifficultyBattlePlaysBackTheSame) {
  auto play = [&](u32 replayKind, u32 seed) {
    Played out;
    gBlur.blendMode = 1;
    ReplayPlay run;
    run.start = [seed](u32 kind) {
      SeedRandom(seed);
      StartStageNext(12, 0, 3, kind);
    };
    run.word = ScriptedWord;
    run.onPlay = [&](u32, size_t) {
      const i32 b = EnemyFindById(BossUniqueId);
      // The battle's script erases the boss on the frame it reaches 999.
      if (b < 0 && out.routines.count(990) && !out.cleared) {
        out.cleared = true;
        QuitApplication();
      }
      if (b >= 0) {
        for (const EnemyRecord& e : EnemyTable) out.kinds.insert(e.kind);
        EnemyRecord& boss = EnemyTable[(size_t)b];
        out.routines.insert(boss.routine);
        if (boss.routine == 999) {
          out.cleared = true;
          QuitApplication();
        } else if (boss.routine > 0 && boss.routine < 900) {
          ++out.battleFrames;
          if (out.battleFrames == 600) boss.hp = 5000;
          if (out.battleFrames == 1300) boss.hp = 2500;
          if (out.battleFrames == 2750) {
            boss.hp = 0;
            gPlayState.hooks.onDefeated(b);
          }
        }
      }
    };
    run.quitsItself = true;
    run.maxFrames = kFrameLimit;
    out.digests = PlayReplay(run, replayKind);
    return out;
  };
  Played live = play(0, 1203);
  ASSERT_TRUE(live.cleared) << ::testing::PrintToString(live.routines) << " battle frames " << live.battleFrames << " frames " << live.digests.size();
  for (i32 p : {90, 360, 10, 50, 500, 95, 800, 550, 990}) EXPECT_TRUE(live.routines.count(p)) << p;
  Played back = play(1, 5);
  ASSERT_TRUE(SameDigests(back.digests, live.digests));
}

struct MiraStoryCase {
  u32 difficulty;
  std::vector<i32> patterns;  // patterns that must have run
};
void PrintTo(const MiraStoryCase& c, std::ostream* os) { *os << "difficulty " << c.difficulty; }

class MiraStoryPlay : public MiraPlay, public ::testing::WithParamInterface<MiraStoryCase> {};

TEST_P(MiraStoryPlay, BattleEndsClearedAndPlaysBackTheSame) {
  const MiraStoryCase& c = GetParam();
  Played live = Play(c.difficulty, 0, 300 + c.difficulty);
  ASSERT_TRUE(live.cleared) << ::testing::PrintToString(live.routines) << " battle frames " << live.battleFrames << " frames " << live.digests.size();
  EXPECT_EQ(live.battleFrames, kDefeatAt);
  EXPECT_TRUE(live.routines.count(900));
  EXPECT_TRUE(live.routines.count(990));
  for (i32 p : c.patterns) EXPECT_TRUE(live.routines.count(p)) << p;
  EXPECT_TRUE(live.kinds.count(1200));  // wing minions
  EXPECT_TRUE(live.kinds.count(1150));  // a diver
  Played back = Play(c.difficulty, 1, 5);
  ASSERT_TRUE(SameDigests(back.digests, live.digests));
  EXPECT_TRUE(back.cleared);
}

// Each difficulty is its own test, so the two long plays run side by side.
INSTANTIATE_TEST_SUITE_P(Difficulties, MiraStoryPlay,
                         ::testing::Values(MiraStoryCase{0, {90, 10, 850, 100, 800, 810}},
                                           MiraStoryCase{2, {90, 10, 850, 700, 100, 800, 810}}),
                         [](const ::testing::TestParamInfo<MiraStoryCase>& i) {
                           return "Difficulty" + std::to_string(i.param.difficulty);
                         });
