// Battle 18 at the third difficulty played through the program from scripted input words, the
// mrn boss made to run each of its attacks in turn (the next one given whenever it chooses);
// both keep their hit points full. Played back from the recorded replay, the per-frame digest
// must be the same.
#include <algorithm>
#include <set>

#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/talk.h"
#include "game/shot/laser.h"
#include "game/shot/whip.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

constexpr int kFrameLimit = 6000;
const i32 kAttacks[] = {100, 110, 200, 250, 300, 400, 650, 660, 670, 780, 781};

InputMask ScriptedWord(int frame) { return harness::WanderingFireWord(frame, 67); }

struct Played {
  std::vector<u64> digests;
  std::set<i32> routines;
  std::set<i32> kinds;  // enemy kinds seen
  size_t mostWhips = 0, mostLasers = 0;
  bool finished = false;  // the last attack ran to its end
};

}  // namespace

class MrnAttackPlay : public GameHarness {
 protected:
  Played Play(u32 replayKind, u32 seed) {
    Played out;
    gBlur.blendMode = 1;
    size_t next = 0;
    i32 last = 0;
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(18, 2, 2, replayKind);  // match mode
          }
          if (gSceneState.current != SCENE_GAME || gSceneState.needsInit) {
            harness::HoldWord(0);
            return;
          }
          out.digests.push_back(PlayDigest());
          // She survives every attack, so the fight runs to its end.
          for (PlayerRecord& her : PlayerList) her.hp = her.maxHp;
          out.mostWhips = std::max(out.mostWhips, WhipList.size());
          out.mostLasers = std::max(out.mostLasers, LaserList.size());
          for (const EnemyRecord& e : EnemyTable) out.kinds.insert(e.kind);
          const i32 b = EnemyFindById(BossUniqueId);
          if (b >= 0) {
            EnemyRecord& boss = EnemyTable[(size_t)b];
            out.routines.insert(boss.routine);
            boss.hp = boss.maxHp;  // no section change midway
            if (boss.routine != last && boss.routine > 0 && boss.routine < 900) {
              // A new choice: give the next attack in its place, or end after the last.
              if (next < std::size(kAttacks)) {
                boss.routine = kAttacks[next++];
                boss.stepTimer = 1;
              } else {
                out.finished = true;
                if (g_talk.active) TalkExit();
                QuitApplication();
              }
            }
            last = boss.routine;
          }
          harness::HoldWord(replayKind == 0 ? ScriptedWord(n) : (InputMask)0);
        }, kFrameLimit);
    return out;
  }
};

TEST_F(MrnAttackPlay, EveryAttackPlaysBackTheSame) {
  Played live = Play(0, 1802);
  ASSERT_TRUE(live.finished) << ::testing::PrintToString(live.routines) << " frames " << live.digests.size();
  for (i32 r : kAttacks) EXPECT_TRUE(live.routines.count(r)) << r;
  EXPECT_TRUE(live.kinds.count(2200));  // the summoned minions
  EXPECT_GE(live.mostWhips, 2u);
  EXPECT_GE(live.mostLasers, 1u);
  Played back = Play(1, 5);
  ASSERT_EQ(back.digests.size(), live.digests.size());
  for (size_t i = 0; i < live.digests.size(); ++i) ASSERT_EQ(back.digests[i], live.digests[i]) << "frame " << i + 1;
  EXPECT_TRUE(back.finished);
}
