// The mrn boss played through the program from scripted input words and then played back from
// the recorded replay: battle 18 at the first and the fourth difficulty, and the second half of
// story stage 8. The per-frame digest must be the same. The boss's hit points are cut into its
// sections after set numbers of battle frames, as hits would; the heroine is kept alive, and the
// long survival stages of the final sequence are shortened by moving the pattern frame on, the
// same way in both runs.
#include <set>
#include <string>

#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/talk.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

constexpr int kFrameLimit = 9000;

InputMask ScriptedWord(int frame) { return harness::WanderingFireWord(frame, 53); }

struct Played {
  std::vector<u64> digests;
  std::set<i32> routines;  // every routine the boss ran
  std::set<i32> kinds;     // every enemy kind seen while the boss was there
  int battleFrames = 0;
  bool cleared = false;
};

// Where the battle is steered: the frames (counted from the boss's entry up to its defeat) at
// which its hit points fall into the second and third sections, and the lethal hit (0: none,
// the fight ends by itself). A fall during the entry comes before the first choice.
struct Steering {
  int secondAt, thirdAt, defeatAt;
};

// The survival stages wait 800 frames before their beams begin; moving on past most of that
// wait keeps the run short and still plays each stage's beams and its change.
void ShortenSurvival(EnemyRecord& boss) {
  if (boss.routine != 801) return;
  if (boss.stepTimer == 30) boss.stepTimer = 950;
  if (boss.stepTimer == 5030) boss.stepTimer = 6150;
  if (boss.stepTimer == 10030) boss.stepTimer = 11450;
}

void Steer(Played& out, const Steering& s) {
  const i32 b = EnemyFindById(BossUniqueId);
  if (b < 0) return;
  for (const EnemyRecord& e : EnemyTable) out.kinds.insert(e.kind);
  EnemyRecord& boss = EnemyTable[(size_t)b];
  out.routines.insert(boss.routine);
  ShortenSurvival(boss);
  if (boss.routine <= 0 || boss.routine >= 990) return;
  ++out.battleFrames;
  const i32 third = boss.maxHp / 3;
  if (out.battleFrames == s.secondAt) boss.hp = 2 * third - 1;
  if (out.battleFrames == s.thirdAt) boss.hp = third - 1;
  // Her shots are not to end the fight before the steering does.
  if (s.thirdAt > 0 && out.battleFrames > s.thirdAt && boss.hp < third / 2) boss.hp = third / 2;
  if (out.battleFrames == s.defeatAt) {
    boss.hp = 0;
    gPlayState.hooks.onDefeated(b);
    // As the hit test does: a hook that leaves the hit points at 0 has the boss erased.
    if (EnemyTable[(size_t)b].hp <= 0) EnemyTable.erase(EnemyTable.begin() + b);
  }
}

void KeepHerAlive() {
  for (PlayerRecord& her : PlayerList) her.hp = her.maxHp;
}

}  // namespace

class MrnPlay : public GameHarness {
 protected:
  Played PlayBattle(u32 difficulty, const Steering& s, u32 replayKind, u32 seed) {
    Played out;
    gBlur.blendMode = 1;
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(18, 2, difficulty, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            KeepHerAlive();
            out.digests.push_back(PlayDigest());
            const i32 b = EnemyFindById(BossUniqueId);
            // The battle's script erases the boss on the frame it reaches 999.
            if ((b < 0 && out.routines.count(990)) || gPlayState.endRequest) {
              out.cleared = true;
              QuitApplication();
            }
            Steer(out, s);
          }
          harness::HoldWord(replayKind == 0 ? ScriptedWord(n) : (InputMask)0);
        }, kFrameLimit);
    return out;
  }

  // Story stage 8 from the scene after the first boss's fall, on a cleared field, to the closing
  // scene the second boss's defeat starts.
  Played PlayStage8(const Steering& s, u32 replayKind, u32 seed) {
    Played out;
    bool jumped = false;
    int closing = 0;
    gBlur.blendMode = 1;
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(8, 0, 1, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            if (!jumped) {
              jumped = true;
              EnemyTable.clear();
              gPlayState.phase = 2;
              gPlayState.phaseFrames = 90;
            }
            if (g_talk.active) TalkExit();
            KeepHerAlive();
            out.digests.push_back(PlayDigest());
            Steer(out, s);
            if (gPlayState.phase == 3 && ++closing == 60) {
              out.cleared = true;
              QuitApplication();
            }
          }
          harness::HoldWord(replayKind == 0 ? ScriptedWord(n) : (InputMask)0);
        }, kFrameLimit);
    return out;
  }

  static void ExpectSame(const Played& live, const Played& back) {
    ASSERT_EQ(back.digests.size(), live.digests.size());
    for (size_t i = 0; i < live.digests.size(); ++i) ASSERT_EQ(back.digests[i], live.digests[i]) << "frame " << i + 1;
    EXPECT_EQ(back.cleared, live.cleared);
  }
};

// At the first difficulty the fight runs from the middle third's table to a lethal hit; at the
// fourth a fall straight into the last third starts the final sequence, which ends the fight
// through the orbiter ring and the survival stages.
struct MrnBattleCase {
  u32 difficulty;
  Steering steer;
  std::vector<i32> routines, kinds;
};
void PrintTo(const MrnBattleCase& c, std::ostream* os) { *os << "difficulty " << c.difficulty; }

class MrnBattlePlay : public MrnPlay, public ::testing::WithParamInterface<MrnBattleCase> {};

TEST_P(MrnBattlePlay, BattleEighteenPlaysBackTheSame) {
  const MrnBattleCase& c = GetParam();
  Played live = PlayBattle(c.difficulty, c.steer, 0, 1800 + c.difficulty);
  ASSERT_TRUE(live.cleared) << ::testing::PrintToString(live.routines) << " battle frames " << live.battleFrames
                            << " frames " << live.digests.size();
  for (i32 r : c.routines) EXPECT_TRUE(live.routines.count(r)) << r;
  for (i32 k : c.kinds) EXPECT_TRUE(live.kinds.count(k)) << k;
  Played back = PlayBattle(c.difficulty, c.steer, 1, 5);
  ExpectSame(live, back);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, MrnBattlePlay,
                         ::testing::Values(MrnBattleCase{0, {1, 0, 500}, {910, 10, 66, 990}, {}},
                                           MrnBattleCase{3, {0, 1, 0}, {910, 10, 93, 800, 801, 990}, {2300, 2301, 2307}}),
                         [](const ::testing::TestParamInfo<MrnBattleCase>& i) {
                           return "Difficulty" + std::to_string(i.param.difficulty);
                         });

// The story's boss falls straight into its last third: the dash volley at the second
// difficulty's pace, then the table's third round until the lethal hit erases it.
TEST_F(MrnPlay, StageEightSecondHalfPlaysBackTheSame) {
  const Steering steer = {0, 1, 1700};
  Played live = PlayStage8(steer, 0, 808);
  ASSERT_TRUE(live.cleared) << ::testing::PrintToString(live.routines) << " battle frames " << live.battleFrames
                            << " frames " << live.digests.size();
  for (i32 r : {910, 91, 770, 772, 11}) EXPECT_TRUE(live.routines.count(r)) << r;
  EXPECT_EQ(live.battleFrames, steer.defeatAt);
  Played back = PlayStage8(steer, 1, 5);
  ExpectSame(live, back);
}
