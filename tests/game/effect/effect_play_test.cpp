// A stage that makes every kind of smoke, spark, particle, word, blur and after-image at set
// frames, played live and back: the effect pools must be the same frame for frame.
#include "engine/model.h"
#include "game/effect/blur.h"
#include "game/effect/message.h"
#include "game/effect/model_blur.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/effect/spark.h"
#include "game/enemy/enemy.h"
#include "game/stage/stage.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

constexpr u32 kStage = 1;
constexpr u32 kEndFrame = 240;

Model* gImageModel = nullptr;

void EffectStageScript() {
  StageScript1();
  PlayState& ps = gPlayState;
  const u32 f = ps.frameIndex;
  if (f == 1) gImageModel = CreatePlaneModel(16.0f, 16.0f, 2, 2, 1.0f, nullptr);
  f32 x = GetRandomFloat(-200.0f, 200.0f);
  Vector3 at = {x, 20.0f, 0.0f};
  if (f % 20 == 2) {
    for (i32 type : {10, 11, 20, 100, 301, 400, 401}) {
      i32 i = SmokeCreate(&at, type, 0.3f, 1, type == 301 ? -3 : 0);
      if (i >= 0 && type == 301) SmokeList[(size_t)i].tone = 0.5f;
    }
  }
  if (f % 25 == 3) {
    for (i32 type : {10, 100, 110, 200, 201, 300, 301, 64, 128})
      SparkCreate(&at, type, 255, 200, 100, 6, 3, 1.0f, 1);
  }
  if (f % 30 == 4) {
    for (i32 type : {0, 3, 100, 102, 200, 203, 1001, 1017, 1022, 1034, 1100, 2021, 2024, 5, 1008})
      ParticleCreate(0, 2, 1, type, &at, -0.5f);
  }
  if (f == 10) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = EnemyIssueUniqueId();
    e.position[0] = 50.0f;
    e.hp = e.maxHp = 1000;
    EnemyTable.push_back(e);
    const f32 p[3] = {at.x, at.y, 0.0f};
    for (i32 kind = 0; kind < 4; ++kind) MessageAdd(p, kind, 0);
    MessageAdd(p, 4, e.uniqueId);
    MessageAdd(p, 5, e.uniqueId);
    MessageAdd(p, 5, 99999);  // no such enemy
  }
  if (f >= 10 && f < 100 && !EnemyTable.empty()) EnemyTable[0].position[0] += GetRandomFloat(-2.0f, 2.0f);
  if (f == 100) EnemyTable.clear();
  if (f == 40) BlurSet(100, 128, 2, 0.0f);
  if (f == 60) BlurSet(30, 164, 1, 0.85f);
  if (f >= 2 && f < 60 && gImageModel) ModelBlurAdd((i32)(f % 4) * 100 + (f % 2 ? 8 : 0), (i32)(f % 2), gImageModel, 1, x, 0, 0, x / 100.0f);
  if (f == kEndFrame) {
    ps.endReason = 0;
    ps.endRequest = 1;
  }
}

struct Played {
  std::vector<u64> digests;
  size_t most = 0;  // the most effect records seen in one frame
};

class EffectPlay : public GameHarness {
 protected:
  Played Play(u32 replayKind, u32 seed) {
    Played out;
    bool ended = false;
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(kStage, 0, 1, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            gPlayState.hooks.script = EffectStageScript;
            out.digests.push_back(PlayDigest());
            out.most = std::max(out.most, SmokeList.size() + SparkList.size() + ParticleList.size() +
                                              MessageList.size() + AfterImageList.size());
          } else if (n > 0 && !ended) {
            ended = true;
            QuitApplication();
          }
          harness::HoldWord(0);
        }, 600);
    gImageModel = nullptr;  // gone with the engine's lists
    return out;
  }
};

TEST_F(EffectPlay, EveryPoolPlaysBackFrameForFrame) {
  Played live = Play(0, 9001);
  ASSERT_EQ(live.digests.size(), kEndFrame);
  EXPECT_GT(live.most, 50u);
  Played back = Play(1, 5);
  ASSERT_EQ(back.digests.size(), live.digests.size());
  for (size_t i = 0; i < live.digests.size(); ++i)
    ASSERT_EQ(back.digests[i], live.digests[i]) << "first difference at frame index " << i + 1;
  Played other = Play(0, 9002);
  EXPECT_NE(other.digests, live.digests);
}

TEST_F(EffectPlay, PauseFreezesTheBlurAndEveryPool) {
  u64 atOpen = 0;
  i32 framesAtOpen = -1;
  int pausedFrames = 0;
  bool ended = false;
  Run([&](int n) {
        if (n == 0) StartStageNext(kStage, 0, 1, 0);
        InputMask hold = 0;
        if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
          gPlayState.hooks.script = EffectStageScript;
          if (!gPause.active) {
            if (gPlayState.frameIndex == 68) hold = INPUT_PAUSE;  // opens on its release
          } else if (pausedFrames++ == 0) {
            atOpen = PlayDigest();
            framesAtOpen = gBlur.frames;
          } else {
            EXPECT_EQ(PlayDigest(), atOpen) << "paused frame " << pausedFrames;
            EXPECT_EQ(gBlur.frames, framesAtOpen);
            if (pausedFrames == 40) QuitApplication();
          }
        } else if (n > 0 && !ended && gSceneState.current != SCENE_GAME) {
          ended = true;
          QuitApplication();
        }
        harness::HoldWord(hold);
      }, 400);
  gImageModel = nullptr;
  EXPECT_EQ(pausedFrames, 40);
  EXPECT_GT(framesAtOpen, 0);
}

}  // namespace
