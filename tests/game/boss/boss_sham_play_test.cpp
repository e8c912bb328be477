// The sham boss played through the program from scripted input words, then played back from the
// recorded replay: the per-frame digest must be the same. Story stage 4 is joined at the walk
// to the meeting on a cleared field; battle 13 at the fourth difficulty from its start. The boss's
// hit points are cut into lower sections after set numbers of battle frames, and to 0 later, as
// lethal hits would.
#include <set>

#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/shell/mode3d.h"
#include "game/player/player_list.h"
#include "game/shell/talk.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr int kFrameLimit = 9000;

InputMask ScriptedWord(int frame) {
  InputMask w = 0;
  switch ((frame / 37) % 5) {
    case 0: w |= INPUT_LEFT | INPUT_DOWN; break;
    case 1: w |= INPUT_UP; break;
    case 2: w |= INPUT_RIGHT; break;
    case 3: w |= INPUT_DOWN; break;
    default: break;
  }
  if ((frame / 4) % 3 != 0) w |= INPUT_MAIN;
  if (frame % 61 == 30) w |= INPUT_DASH;
  return w;
}

// A cut of the boss's hit points on a battle frame; step >= 0 also moves it in its section.
struct Cut {
  int frame;
  i32 hp, step;
};

struct Played {
  std::vector<u64> digests;
  std::set<i32> routines;  // every routine the boss ran
  std::set<i32> kinds;     // every enemy kind seen during the battle
  f32 widestView = 0.0f;
  f32 viewAtEnd = 0.0f;
  int battleFrames = 0;
  bool cleared = false;
};

}  // namespace

class ShamPlay : public ReplayHarness {
 protected:
  // story: stage 4 joined at the walk to its meeting; otherwise battle 13 in match mode.
  Played Play(bool story, u32 difficulty, u32 replayKind, u32 seed, const std::vector<Cut>& cuts, int defeatAt) {
    Played out;
    bool jumped = false;
    gBlur.blendMode = 1;
    ReplayPlay play;
    play.start = [story, difficulty, seed](u32 kind) {
      SeedRandom(seed);
      StartStageNext(story ? 4 : 13, story ? 0 : 2, difficulty, kind);
    };
    play.word = ScriptedWord;
    play.beforeDigest = [&](u32) {
      if (story && !jumped) {
        jumped = true;
        EnemyTable.clear();
        gPlayState.phase = 9;
        gPlayState.phaseFrames = 380;
      }
      if (story && g_talk.active) TalkExit();
      // The scripted input does not dodge: she is kept alive, alike in both runs.
      const i32 she = PlayerFindById(ManualPlayerId);
      if (she >= 0) PlayerList[(size_t)she].hp = PlayerList[(size_t)she].maxHp;
    };
    play.onPlay = [&](u32, size_t) {
      if (gScreenView.zoom > out.widestView) out.widestView = gScreenView.zoom;
      const i32 b = EnemyFindById(BossUniqueId);
      if (b >= 0) {
        for (const EnemyRecord& e : EnemyTable) out.kinds.insert(e.kind);
        EnemyRecord& boss = EnemyTable[(size_t)b];
        out.routines.insert(boss.routine);
        if (boss.routine > 0 && boss.routine < 900) {
          ++out.battleFrames;
          for (const Cut& c : cuts)
            if (out.battleFrames == c.frame) {
              boss.hp = c.hp;
              if (c.step >= 0) boss.step = c.step;
            }
          if (out.battleFrames == defeatAt) {
            boss.hp = 0;
            gPlayState.hooks.onDefeated(b);
          }
        }
      } else if (!story && out.routines.count(990) && !out.cleared) {
        // The battle's script erases the boss on the frame it reaches 999.
        out.cleared = true;
        out.viewAtEnd = gScreenView.zoom;
        QuitApplication();
      }
      if (gPlayState.endRequest && !out.cleared) {
        out.cleared = gPlayState.endReason == 0;
        out.viewAtEnd = gScreenView.zoom;
        QuitApplication();
      }
    };
    play.quitsItself = true;
    play.maxFrames = kFrameLimit;
    out.digests = PlayReplay(play, replayKind);
    return out;
  }
  void ExpectSamePlayback(const Played& live, bool story, u32 difficulty, const std::vector<Cut>& cuts, int defeatAt) {
    Played back = Play(story, difficulty, 1, 5, cuts, defeatAt);
    ASSERT_TRUE(SameDigests(back.digests, live.digests));
    EXPECT_TRUE(back.cleared);
  }
};

// The story battle at the third difficulty: the entry, the patterns of all three sections, and
// the story defeat walking off to the closing talk.
TEST_F(ShamPlay, StoryBattleEndsClearedAndPlaysBackTheSame) {
  const std::vector<Cut> cuts = {{1200, 5000, -1}, {2200, 2500, -1}};
  constexpr int kDefeatAt = 3000;
  Played live = Play(true, 2, 0, 402, cuts, kDefeatAt);
  ASSERT_TRUE(live.cleared) << ::testing::PrintToString(live.routines) << " battle frames " << live.battleFrames;
  EXPECT_EQ(live.battleFrames, kDefeatAt);
  for (i32 r : {900, 100, 10, 550, 200, 300, 600, 700, 410, 90, 970, 980}) EXPECT_TRUE(live.routines.count(r)) << r;
  EXPECT_TRUE(live.kinds.count(2010));  // shards
  EXPECT_TRUE(live.kinds.count(3100));  // fighters
  EXPECT_EQ(live.widestView, 1.0f);
  ExpectSamePlayback(live, true, 2, cuts, kDefeatAt);
}

// Battle 13 at the fourth difficulty: the second section is joined before its double ring, the
// third plays through the zooming finale, and the defeat runs out to 999.
TEST_F(ShamPlay, FourthDifficultyBattlePlaysBackTheSame) {
  const std::vector<Cut> cuts = {{1000, 5000, 23}, {2200, 2500, -1}};
  constexpr int kDefeatAt = 3900;
  Played live = Play(false, 3, 0, 1303, cuts, kDefeatAt);
  ASSERT_TRUE(live.cleared) << ::testing::PrintToString(live.routines) << " battle frames " << live.battleFrames;
  EXPECT_EQ(live.battleFrames, kDefeatAt);
  for (i32 r : {900, 100, 10, 550, 200, 565, 410, 300, 560, 700, 90, 800, 990}) EXPECT_TRUE(live.routines.count(r)) << r;
  EXPECT_TRUE(live.kinds.count(2020));  // guard shards
  EXPECT_TRUE(live.kinds.count(2010));
  EXPECT_GT(live.widestView, 1.24f);
  EXPECT_EQ(live.viewAtEnd, 1.0f);
  ExpectSamePlayback(live, false, 3, cuts, kDefeatAt);
}
