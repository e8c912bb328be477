// The tutorial and stage 1 with their backgrounds, played headless from scripted words, then
// played back from the recorded replay: the per-frame digest (which holds the backgrounds, the
// 2-D view and the random generator) must be the same frame for frame.
#include "engine/random.h"
#include "game/background/background00.h"
#include "game/background/background10.h"
#include "game/stage/stage.h"
#include "tests/game/shell/replay_fixture.h"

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
  std::vector<BackgroundNumber> active;
  f32 turn = 0.0f, cloudSpeed = 0.0f;
};

class BackgroundReplay : public ReplayHarness {};

TEST_F(BackgroundReplay, TutorialAndStageOnePlayBackFrameForFrame) {
  struct Case {
    u32 stage;
    BackgroundNumber background;
  } cases[] = {{0, 0}, {1, 10}};
  for (const Case& c : cases) {
    Played played[2];
    ReplayPlay play;
    play.start = [&](u32 replayKind) { StartStageNext(c.stage, 0, 1, replayKind); };
    play.word = ScriptedWord;
    play.onPlay = [&](u32 replayKind, size_t) {
      gPlayState.hooks.script = SteeringScript;
      Played& out = played[replayKind];
      if (out.active.empty()) out.active = ActiveBackgrounds;
      out.turn = gBackground00.turnAngle;
      out.cloudSpeed = gBackground10.cloudSpeed;
    };
    play.maxFrames = 2000;
    SeedRandom(1234 + c.stage);
    const std::vector<u64> live = PlayReplay(play, 0);
    ASSERT_GE(live.size(), (size_t)kEndFrame) << c.stage;
    EXPECT_EQ(played[0].active, (std::vector<BackgroundNumber>{c.background}));
    SeedRandom(99);  // the generator stands elsewhere: playback reseeds from the replay
    const std::vector<u64> back = PlayReplay(play, 1);
    ASSERT_TRUE(SameDigests(back, live)) << "stage " << c.stage;
    if (c.stage == 0) {
      EXPECT_NE(played[0].turn, 0.0f) << "the box turned";
    } else {
      EXPECT_LT(played[0].cloudSpeed, 1.0f + 0.005f);
      EXPECT_GT(played[0].cloudSpeed, 0.5f);
    }
  }
}

}  // namespace
