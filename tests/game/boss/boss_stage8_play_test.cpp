// The hime boss in story stage 8 up to its hand-over to the second boss, and the fourth
// difficulty's battles with the sb boss (15) and the hime boss (17), played through the program
// from scripted input words and then played back from the recorded replay: the per-frame digest
// must be the same. The bosses' hit points are cut into the next third after set numbers of
// battle frames, and to 0 later, as lethal hits would.
#include <set>

#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/talk.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

constexpr int kFrameLimit = 9000;

InputMask ScriptedWord(int frame) { return harness::WanderingFireWord(frame, 67); }

// Battle frames (the boss on a pattern below 900) at which its hit points are cut: into the
// second third, into the last, and to 0.
struct Cuts {
  int second, third, defeat;
};

struct Played {
  std::vector<u64> digests;
  std::set<i32> routines;   // every routine the boss ran
  std::set<i32> beams;      // every beam kind seen during the battle
  std::set<i32> lasers;     // every laser kind seen during the battle
  size_t mostLasers = 0;    // the most lasers alive on one frame
  int battleFrames = 0;
  bool finished = false;    // the stage's end (or the hand-over) was reached
  // The story's hand-over: where the boss stood on 980's frames, and whether it was erased.
  std::set<std::pair<f32, f32>> standsAt;
  bool erased = false;
};

// One frame's look at the boss: what it runs, the shots about, and the hit point cuts.
void WatchBoss(Played& out, const Cuts& cuts) {
  // Her hit points are kept up, so that the battle runs its course under the scripted words.
  for (PlayerRecord& her : PlayerList)
    if (her.hp > 0) her.hp = her.maxHp;
  const i32 b = EnemyFindById(BossUniqueId);
  if (b < 0) return;
  for (const BeamRecord& r : BeamList) out.beams.insert((i32)r.type);
  for (const LaserRecord& r : LaserList) out.lasers.insert(r.type);
  if (LaserList.size() > out.mostLasers) out.mostLasers = LaserList.size();
  EnemyRecord& boss = EnemyTable[(size_t)b];
  out.routines.insert(boss.routine);
  if (boss.routine == 980) out.standsAt.insert({boss.position[0], boss.position[1]});
  if (boss.routine <= 0 || boss.routine >= 900) return;
  ++out.battleFrames;
  if (out.battleFrames == cuts.second && boss.hp > 5000) boss.hp = 5000;
  if (out.battleFrames == cuts.third && boss.hp > 2500) boss.hp = 2500;
  if (out.battleFrames == cuts.defeat) {
    boss.hp = 0;
    gPlayState.hooks.onDefeated(b);
  }
}

void ExpectSamePlay(const Played& live, const Played& back) {
  ASSERT_EQ(back.digests.size(), live.digests.size());
  for (size_t i = 0; i < live.digests.size(); ++i) ASSERT_EQ(back.digests[i], live.digests[i]) << "frame " << i + 1;
  EXPECT_TRUE(back.finished);
}

}  // namespace

class Stage8Play : public GameHarness {
 protected:
  // Story stage 8 from the end of its opening, through talk 80 and the cut-scene's end, to the
  // hime boss's battle and its hand-over: the run quits once the second scene has erased it.
  Played PlayStory(u32 difficulty, u32 replayKind, u32 seed, const Cuts& cuts) {
    Played out;
    bool jumped = false;
    gBlur.blendMode = 1;
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(8, 0, difficulty, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            PlayState& ps = gPlayState;
            if (!jumped && ps.phase == 1) {
              // The opening's end without its fade-in: the second snow field with its figures.
              jumped = true;
              ps.phaseFrames = 10000;
              gFade.active = 0;
            }
            if (ps.phase == 10 && g_talk.active) TalkExit();
            if (ps.phase == 11 && ps.phaseFrames == 101) ps.phaseFrames = 2150;  // past the cut-scene
            out.digests.push_back(PlayDigest());
            WatchBoss(out, cuts);
            if (ps.phase == 2 && ps.phaseFrames >= 110 && !out.finished) {
              out.erased = EnemyFindById(BossUniqueId) < 0;
              out.finished = true;
              QuitApplication();
            }
            if (ps.endRequest) QuitApplication();
          }
          harness::HoldWord(replayKind == 0 ? ScriptedWord(n) : (InputMask)0);
        }, kFrameLimit);
    return out;
  }

  // A boss battle in match mode: the battle's script makes the boss and erases it once its
  // defeat has reached 999, which ends the stage.
  Played PlayBattle(u32 stage, u32 replayKind, u32 seed, const Cuts& cuts) {
    Played out;
    gBlur.blendMode = 1;
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(stage, 2, 3, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            if (g_talk.active) TalkExit();
            out.digests.push_back(PlayDigest());
            WatchBoss(out, cuts);
            if (gPlayState.endRequest && !out.finished) {
              out.finished = gPlayState.endReason == 0;
              QuitApplication();
            }
          }
          harness::HoldWord(replayKind == 0 ? ScriptedWord(n) : (InputMask)0);
        }, kFrameLimit);
    return out;
  }
};

// The story's hime boss: the opening volley, the table's patterns with their difficulty forms,
// the summons with 600's laser fans, and at its defeat a boss that stands still on 980 until
// the second scene erases it.
TEST_F(Stage8Play, StoryHimeBattleHandsOverAndPlaysBackTheSame) {
  struct Case {
    u32 difficulty;
    std::vector<i32> patterns;  // patterns that must have run
    size_t fanLasers;           // at least one fan of 600 alive at once
  };
  const Case cases[] = {{2, {151, 252, 260, 600}, 20}};
  const Cuts cuts = {300, 1500, 1600};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Played live = PlayStory(c.difficulty, 0, 800 + c.difficulty, cuts);
    ASSERT_TRUE(live.finished) << ::testing::PrintToString(live.routines) << " battle frames " << live.battleFrames
                               << " frames " << live.digests.size();
    EXPECT_EQ(live.battleFrames, cuts.defeat);
    for (i32 p : c.patterns) EXPECT_TRUE(live.routines.count(p)) << p;
    EXPECT_TRUE(live.lasers.count(8010) && live.lasers.count(8016));
    EXPECT_GE(live.mostLasers, c.fanLasers);
    // 980 has no body: the boss stood on one point until the script erased it.
    EXPECT_TRUE(live.routines.count(980));
    EXPECT_EQ(live.standsAt.size(), 1u);
    EXPECT_TRUE(live.erased);
    Played back = PlayStory(c.difficulty, 1, 5, cuts);
    ExpectSamePlay(live, back);
  }
}

// Battle 15 at the fourth difficulty: the sb variant's transitions into the lower thirds, its
// opener 800 with the laser emitters, the power-ups and the rush whose beams follow the trail
// bit, then the match's defeat to 999.
TEST_F(Stage8Play, FourthDifficultySbBattlePlaysBackTheSame) {
  const Cuts cuts = {300, 700, 2300};
  Played live = PlayBattle(15, 0, 1505, cuts);
  ASSERT_TRUE(live.finished) << ::testing::PrintToString(live.routines) << " battle frames " << live.battleFrames
                             << " frames " << live.digests.size();
  EXPECT_EQ(live.battleFrames, cuts.defeat);
  for (i32 p : {900, 190, 220, 195, 410, 80, 800, 650, 500, 700, 990}) EXPECT_TRUE(live.routines.count(p)) << p;
  EXPECT_TRUE(live.beams.count(6971));  // the rush after 650
  EXPECT_TRUE(live.lasers.count(6990));  // from 800's emitters
  Played back = PlayBattle(15, 1, 5, cuts);
  ExpectSamePlay(live, back);
}

// Battle 17 at the fourth difficulty: the hime variant opens with 800, toggles its shot set at
// each lower third, fans its lasers from fixed points in 600 and drops its comets in 400, then
// the match's defeat to 999.
TEST_F(Stage8Play, FourthDifficultyHimeBattlePlaysBackTheSame) {
  const Cuts cuts = {500, 1800, 2900};
  Played live = PlayBattle(17, 0, 1717, cuts);
  ASSERT_TRUE(live.finished) << ::testing::PrintToString(live.routines) << " battle frames " << live.battleFrames
                             << " frames " << live.digests.size();
  EXPECT_EQ(live.battleFrames, cuts.defeat);
  for (i32 p : {900, 800, 10, 250, 260, 270, 600, 90, 400, 990}) EXPECT_TRUE(live.routines.count(p)) << p;
  EXPECT_GE(live.mostLasers, 16u);
  Played back = PlayBattle(17, 1, 5, cuts);
  ExpectSamePlay(live, back);
}
