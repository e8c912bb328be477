// The boss draws in the running program: which draw Game Init installs for each stage and
// difficulty, and stages 1 and 2 played through their boss battles, where the boss's plane
// reaches the device once a frame at the boss's place, live and in playback alike.
#include <cmath>
#include <cstring>

#include "game/boss/boss.h"
#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/shell/mode3d.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

// The draw Game Init installed, and what each of its calls did on the device.
void (*gInstalledDraw)(i32) = nullptr;
struct DrawCall {
  i32 routine, stepTimer;
  f32 x, y;
  bool inView;      // some of the 96 x 96 plane lies inside the 640 x 480 view
  bool isBoss;      // the record the pass handed over was the boss
  bool planeThere;  // a world transform at the boss's (x, y, 0) followed by a device draw
};
std::vector<DrawCall> gFrameCalls;

void WatchedBossDraw(i32 index) {
  const size_t before = PlatformRecordingCalls().size();
  const EnemyRecord e = EnemyTable[(size_t)index];
  gInstalledDraw(index);
  const std::vector<RecordedCall>& calls = PlatformRecordingCalls();
  bool placed = false, drawn = false;
  for (size_t i = before; i < calls.size(); ++i) {
    const RecordedCall& c = calls[i];
    if (c.call == RecCall::SetTransform && c.a == DTS_WORLD && c.bytes.size() == 64) {
      f32 m[16];
      std::memcpy(m, c.bytes.data(), 64);
      placed = m[12] == e.position[0] && m[13] == e.position[1] && m[14] == 0.0f;
    }
    if (placed && (c.call == RecCall::DrawPrimitive || c.call == RecCall::DrawIndexedPrimitive || c.call == RecCall::Draw))
      drawn = true;
  }
  const f32 z = gScreenView.zoom;
  const bool inView = std::fabs(e.position[0] - gScreenView.centreX) < 320.0f * z + 48.0f &&
                      std::fabs(e.position[1] - gScreenView.centreY) < 240.0f * z + 48.0f;
  gFrameCalls.push_back({e.routine, e.stepTimer, e.position[0], e.position[1], inView, e.uniqueId == BossUniqueId, drawn});
}

InputMask ScriptedWord(int frame) {
  InputMask w = 0;
  switch ((frame / 41) % 4) {
    case 0: w |= INPUT_LEFT; break;
    case 1: w |= INPUT_UP; break;
    case 2: w |= INPUT_RIGHT; break;
    default: w |= INPUT_DOWN; break;
  }
  if ((frame / 4) % 3 != 0) w |= INPUT_MAIN;
  if (frame % 89 < 3) w |= INPUT_LOCK;
  return w;
}

constexpr int kBattleFrames = 700;
constexpr int kFrameLimit = 5000;

struct Played {
  std::vector<u64> digests;
  int bossFrames = 0;   // frames whose draw had a boss in the table
  int shownFrames = 0;  // of those, frames in which its plane reached the device
  std::vector<std::string> faults;
  bool cleared = false;
};

}  // namespace

class BossDrawPlay : public GameHarness {
 protected:
  void TearDown() override {
    gInstalledDraw = nullptr;
    GameHarness::TearDown();
  }
  Played Play(u32 stage, u32 replayKind, u32 seed) {
    Played out;
    bool jumped = false;
    int battle = 0;
    gBlur.blendMode = 1;
    gFrameCalls.clear();
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(stage, 0, 1, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            if (!jumped) {
              jumped = true;
              EnemyTable.clear();
              gPlayState.phase = stage == 1 ? 6 : 11;
              gPlayState.phaseFrames = stage == 1 ? 600 : 0;
            }
            if (gPlayState.hooks.bossDraw != WatchedBossDraw) {
              gInstalledDraw = gPlayState.hooks.bossDraw;
              gPlayState.hooks.bossDraw = WatchedBossDraw;
            }
            // The draw of this frame ran before this callback, on the records it left.
            if (!gFrameCalls.empty() || EnemyFindById(BossUniqueId) >= 0) {
              ++out.bossFrames;
              if (gFrameCalls.size() != 1)
                out.faults.push_back("frame " + std::to_string(n) + ": " + std::to_string(gFrameCalls.size()) + " boss draws");
              for (const DrawCall& c : gFrameCalls) {
                if (!c.isBoss) out.faults.push_back("frame " + std::to_string(n) + ": not the boss");
                const bool shows = c.routine != 999 && !(c.routine == 990 && c.stepTimer > 100);
                if (c.planeThere) ++out.shownFrames;
                // A plane wholly outside the view is culled by the engine.
                if (shows != c.planeThere && (c.inView || c.planeThere))
                  out.faults.push_back("frame " + std::to_string(n) + " routine " + std::to_string(c.routine) + " t " +
                                       std::to_string(c.stepTimer) + " at " + std::to_string(c.x) + "," + std::to_string(c.y) + (c.planeThere ? ": drawn" : ": not drawn"));
              }
            }
            gFrameCalls.clear();
            out.digests.push_back(PlayDigest());
            const i32 b = EnemyFindById(BossUniqueId);
            if (b >= 0) {
              EnemyRecord& boss = EnemyTable[(size_t)b];
              if (boss.routine > 0 && boss.routine < 900 && ++battle == kBattleFrames) {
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

TEST_F(BossDrawPlay, GameInitInstallsEachStagesDrawAndTheSecondFormOnlyAtDifficultyThree) {
  struct Row {
    u32 stage;
    void (*draw)(i32);
    void (*fourth)(i32);
  };
  const Row rows[] = {
      {0, BossDrawCih, BossDrawCih},           {1, BossDrawAlte, BossDrawAlte},
      {2, BossDrawCih, BossDrawCih},           {3, BossDrawMira, BossDrawMira},
      {4, BossDrawSham, BossDrawSham},         {5, BossDrawNath, BossDrawNath},
      {6, BossDrawSb, BossDrawSb},             {7, BossDrawSb2, BossDrawSb2},
      {8, BossDrawStage8, BossDrawStage8},     {10, BossDrawAlte, BossDrawAlteSpecial},
      {11, BossDrawCih, BossDrawCihSpecial},   {12, BossDrawMira, BossDrawMiraSpecial},
      {13, BossDrawSham, BossDrawShamSpecial}, {14, BossDrawNath, BossDrawNath},
      {15, BossDrawSb, BossDrawSbSpecial},     {16, BossDrawSb2, BossDrawSb2},
      {17, BossDrawStage8, BossDrawStage8Special}, {18, BossDrawStage8, BossDrawStage8},
  };
  for (const Row& r : rows)
    for (u32 difficulty = 0; difficulty <= 3; ++difficulty) {
      void (*installed)(i32) = nullptr;
      Run([&](int n) {
            if (n == 0) StartStageNext(r.stage, 2, difficulty, 0);
            if (n == 1) {
              installed = gPlayState.hooks.bossDraw;
              QuitApplication();
            }
          }, 10);
      EXPECT_EQ(installed, difficulty == 3 ? r.fourth : r.draw) << "stage " << r.stage << " difficulty " << difficulty;
    }
}

TEST_F(BossDrawPlay, StagesOneAndTwoShowTheBossOnceAFrameLiveAndInPlayback) {
  for (u32 stage : {1u, 2u}) {
    SCOPED_TRACE(stage);
    Played live = Play(stage, 0, 4242 + stage);
    ASSERT_TRUE(live.cleared);
    EXPECT_GT(live.bossFrames, kBattleFrames);
    EXPECT_GT(live.shownFrames, kBattleFrames);
    EXPECT_TRUE(live.faults.empty()) << live.faults.size() << " faults, first: " << live.faults.front();
    Played back = Play(stage, 1, 9);
    EXPECT_TRUE(back.cleared);
    EXPECT_EQ(back.bossFrames, live.bossFrames);
    EXPECT_EQ(back.shownFrames, live.shownFrames);
    EXPECT_TRUE(back.faults.empty()) << back.faults.size() << " faults";
    ASSERT_EQ(back.digests.size(), live.digests.size());
    for (size_t i = 0; i < live.digests.size(); ++i) ASSERT_EQ(back.digests[i], live.digests[i]) << "frame " << i + 1;
  }
}
