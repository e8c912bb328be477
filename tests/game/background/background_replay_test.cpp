// The tutorial and stage 1 with their backgrounds, played headless from scripted words, then
// played back from the recorded replay: the per-frame digest (which holds the backgrounds, the
// 2-D view and the random generator) must be the same frame for frame.
#include "engine/random.h"
#include "game/background/background00.h"
#include "game/background/background10.h"
#include "game/stage/stage.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

constexpr u32 kEndFrame = 600;

InputMask ScriptedWord(int frame) {
  switch ((frame / 37) % 5) {
    case 0: return INPUT_RIGHT;
    case 1: return INPUT_UP | INPUT_DASH;
    case 2: return INPUT_LEFT | INPUT_DOWN;
    case 3: return INPUT_DOWN;
    default: return 0;
  }
}

// What the stage scripts do to the backgrounds: phases that slow the clouds, lightning that
// flashes the sky at random frames, and draws from the shared generator.
void SteeringScript() {
  PlayState& ps = gPlayState;
  if (ps.stage == 0) StageScript0(); else StageScript1();
  const u32 f = ps.frameIndex;
  if (f == 100) ps.phase = 10;
  if (f == 250) ps.phase = 15;
  if (f == 400) ps.phase = 1;
  if (f % 5 == 0 && GetRandomInt(0, 3) == 0 && f % 100 == 0) Background10SetSkyColor();
  if (f == kEndFrame) {
    ps.endReason = 0;
    ps.endRequest = 1;
  }
}

struct Played {
  std::vector<u64> digests;
  std::vector<BackgroundNumber> active;
  f32 turn = 0.0f, cloudSpeed = 0.0f;
};

class BackgroundReplay : public GameHarness {
 protected:
  Played Play(u32 stage, u32 replayKind) {
    Played out;
    bool ended = false;
    Run([&](int n) {
          if (n == 0) StartStageNext(stage, 0, 1, replayKind);
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            gPlayState.hooks.script = SteeringScript;
            out.digests.push_back(PlayDigest());
            if (out.active.empty()) out.active = ActiveBackgrounds;
            out.turn = gBackground00.turnAngle;
            out.cloudSpeed = gBackground10.cloudSpeed;
          } else if (n > 0 && !ended) {
            ended = true;
            QuitApplication();
          }
          harness::HoldWord(replayKind == 0 ? ScriptedWord(n) : (InputMask)0);
        }, 2000);
    return out;
  }
};

TEST_F(BackgroundReplay, TutorialAndStageOnePlayBackFrameForFrame) {
  struct Case {
    u32 stage;
    BackgroundNumber background;
  } cases[] = {{0, 0}, {1, 10}};
  for (const Case& c : cases) {
    SeedRandom(1234 + c.stage);
    Played live = Play(c.stage, 0);
    ASSERT_GE(live.digests.size(), (size_t)kEndFrame) << c.stage;
    EXPECT_EQ(live.active, (std::vector<BackgroundNumber>{c.background}));
    SeedRandom(99);  // the generator stands elsewhere: playback reseeds from the replay
    Played back = Play(c.stage, 1);
    ASSERT_EQ(back.digests.size(), live.digests.size()) << c.stage;
    for (size_t i = 0; i < live.digests.size(); ++i)
      ASSERT_EQ(back.digests[i], live.digests[i]) << "stage " << c.stage << ": first difference at frame " << i;
    if (c.stage == 0) {
      EXPECT_NE(live.turn, 0.0f) << "the box turned";
    } else {
      EXPECT_LT(live.cloudSpeed, 1.0f + 0.005f);
      EXPECT_GT(live.cloudSpeed, 0.5f);
    }
  }
}

}  // namespace
