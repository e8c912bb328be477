// Background 10: the cloud speed and the front light by phase, the scrolls and the sway, the sky
// colour of the lightning, and the two layers it draws.
#include <cmath>

#include "background_fixture.h"
#include "game/background/background10.h"

namespace {

// Each test begins with background 10 already started, sets fields of the shared gBackground10 and
// gPlayState by hand, and then steps it with BackgroundUpdateAll or draws one layer with DrawPass.
// Many floats are compared exactly, so the expected values are written as single-precision sums of
// the start value and the step.
class Background10 : public BackgroundFixture {
 protected:
  void SetUp() override {
    BackgroundFixture::SetUp();
    BackgroundStart(10);
  }
};

// One update per row from values set by hand, so no row depends on the one before. The limit is
// tested before the step: in phase 10 a speed of 0.505 is still above 0.5 and drops to 0.495,
// while exactly 0.5 stays.
TEST_F(Background10, SpeedAndFrontLightFollowThePhase) {
  Background10State& s = gBackground10;
  struct Case {
    u32 phase;
    f32 speed, light;        // before the step
    f32 speedAfter, lightAfter;
  } cases[] = {
      {10, 1.0f, 1.0f, 1.0f - 0.01f, 1.0f},    // the first talk slows the clouds only
      {10, 0.5f, 0.9f, 0.5f, 0.9f},            // not above 0.5: stays
      {10, 0.505f, 0.9f, 0.505f - 0.01f, 0.9f},  // passes 0.5 by less than a step
      {15, 1.0f, 1.0f, 1.0f - 0.005f, 1.0f - 0.005f},
      {15, 0.75f, 0.85f, 0.75f, 0.85f},
      {0, 0.5f, 0.85f, 0.5f + 0.005f, 0.85f + 0.01f},
      {3, 0.998f, 0.995f, 0.998f + 0.005f, 0.995f + 0.01f},  // rises past 1 without a clamp
      {11, 1.0f, 1.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    gPlayState.phase = c.phase;
    s.cloudSpeed = c.speed;
    s.frontLight = c.light;
    BackgroundUpdateAll();
    EXPECT_EQ(s.cloudSpeed, c.speedAfter) << c.phase << " " << c.speed;
    EXPECT_EQ(s.frontLight, c.lightAfter) << c.phase << " " << c.light;
  }
}

// The back scroll goes 0.994, 0.999, 1.004 and the front one 0.92, 0.97, 1.02; a value above 1 is
// replaced by 0, so the excess of 0.004 or 0.02 is lost.
TEST_F(Background10, ScrollsWrapToZeroAndTheBackLayerSways) {
  Background10State& s = gBackground10;
  s.backScrollU = 0.994f;
  s.frontScrollU = 0.92f;
  BackgroundUpdateAll();
  EXPECT_EQ(s.backScrollU, 0.994f + 0.005f) << "not above 1 yet";
  EXPECT_EQ(s.frontScrollU, 0.92f + 0.05f);
  BackgroundUpdateAll();
  EXPECT_EQ(s.backScrollU, 0.0f) << "no overshoot kept";
  EXPECT_EQ(s.frontScrollU, 0.0f);

  // The sway follows the frame counter through the 400-frame period.
  std::vector<f32> sway;
  for (i32 frame : {0, 100, 200, 300, 400}) {
    s.frameCounter = frame;
    // backScrollV is the base plus the sway, so taking the held base of 0.25 away leaves the sway
    // alone: a sine of height 0.05, at its top at frame 100 and its bottom at frame 300.
    s.swayBase = 0.25f;  // at the top: no longer drifts
    BackgroundUpdateAll();
    sway.push_back(s.backScrollV - 0.25f);
  }
  EXPECT_NEAR(sway[0], 0.0f, 1e-6);
  EXPECT_NEAR(sway[1], 0.05f, 1e-6);
  EXPECT_NEAR(sway[2], 0.0f, 1e-6);
  EXPECT_NEAR(sway[3], -0.05f, 1e-6);
  EXPECT_EQ(sway[4], sway[0]);
  // The counter itself runs on past the 400-frame period.
  EXPECT_EQ(s.frameCounter, 401);

  // The base drifts up by 0.0001 a frame from -0.25 and stops at 0.25.
  BackgroundStopAll();
  BackgroundStart(10);
  BackgroundUpdateAll();
  EXPECT_EQ(s.swayBase, -0.25f + 0.0001f);
  // The way from -0.25 to 0.25 takes about 5000 steps; 6000 leave room for rounding and show that
  // the base then stays put, less than one step past the limit.
  for (int i = 0; i < 6000; ++i) BackgroundUpdateAll();
  EXPECT_GE(s.swayBase, 0.25f);
  EXPECT_LT(s.swayBase, 0.25f + 0.0001f);
}

TEST_F(Background10, SkyColourFlashesAndFadesBack) {
  Background10State& s = gBackground10;
  Background10SetSkyColor();
  EXPECT_EQ(s.lightRed, 1.0f);
  EXPECT_EQ(s.lightGreen, 0.8f);
  EXPECT_EQ(s.lightBlue, 0.6f);
  EXPECT_EQ(s.ambient, 1.0f);
  // Each variable keeps the first frame at which its value is back at rest, with 0 meaning not
  // yet. Blue covers 0.4 in 80 frames, 0.005 a frame, and green 0.2 in 100 frames, 0.002 a frame.
  // The sums round, hence the tolerance of one frame, but the resting values themselves must be
  // hit exactly.
  int blueBack = 0, ambientBack = 0, greenBack = 0;
  for (int frame = 1; frame <= 120; ++frame) {
    BackgroundUpdateAll();
    if (!blueBack && s.lightBlue == 1.0f) blueBack = frame;
    if (!ambientBack && s.ambient == 0.6f) ambientBack = frame;
    if (!greenBack && s.lightGreen == 1.0f) greenBack = frame;
  }
  EXPECT_NEAR(blueBack, 80, 1);
  EXPECT_NEAR(ambientBack, 80, 1);
  EXPECT_NEAR(greenBack, 100, 1);
  EXPECT_EQ(s.lightRed, 1.0f);
  // It only writes the values: also while the module does not run.
  BackgroundStopAll();
  Background10SetSkyColor();
  EXPECT_EQ(s.lightGreen, 0.8f);
}

TEST_F(Background10, BackLayerThroughItsCameraAndFrontLayerThroughTheCurrentOne) {
  Background10State& s = gBackground10;
  // Without frustum culling the planes are drawn wherever the camera looks, so the draw counts
  // below are fixed.
  for (Model* m : {s.backPlane, s.frontPlane}) m->SetFrustumCull(0, -1);
  gScreenView.centreX = 40.0f;
  gScreenView.centreY = -30.0f;
  BackgroundUpdateAll();
  // Set after the update, because an update would already fade the flash by a step and green would
  // no longer be exactly 0.8.
  Background10SetSkyColor();
  gSlow = SlowState{1, 0.5f, 10};
  ClearCalls();
  DrawPass(1);
  EXPECT_EQ(FirstStateValue(DRS_ZENABLE), 1u);
  EXPECT_EQ(StateValue(DRS_SRCBLEND), (u32)DBLEND_SRCALPHA);
  EXPECT_EQ(StateValue(DRS_DESTBLEND), (u32)DBLEND_INVSRCALPHA);
  Camera* cam = gScreenView.camera;
  EXPECT_EQ(cam->position.z, 100.0f);
  // The line from the eye to the view's centre is 40 across, 30 down and 100 deep, about 111.8
  // long, so front.x is about 0.358.
  const f32 len = std::sqrt(40.0f * 40.0f + 30.0f * 30.0f + 100.0f * 100.0f);
  EXPECT_NEAR(cam->front.x, 40.0f / len, 1e-6) << "looks at the view's centre";
  EXPECT_NEAR(cam->front.y, -30.0f / len, 1e-6);
  EXPECT_EQ(cam->aspect, 1.333f);
  EXPECT_EQ(LightTable.ambient, 1.0f * 0.5f) << "the flash, halved by slow motion";
  EXPECT_EQ(LightTable.lights[0].diffuse.g, 0.8f * 0.5f);
  std::vector<ModelDraw> back = ModelDraws();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].world.m[12], 0.0f);
  EXPECT_EQ(back[0].world.m[14], 0.0f);

  gPlayState.phase = 15;
  s.frontLight = 0.85f;
  ClearCalls();
  DrawPass(0);
  EXPECT_TRUE(Calls(RecCall::SetTransform).size() == 1u) << "the world only: no camera";
  EXPECT_EQ(FirstStateValue(DRS_ZENABLE), 0u);
  EXPECT_EQ(FirstStateValue(DRS_ZWRITEENABLE), 0u);
  // Only the front layer is dimmed by frontLight: 1.0 * 0.85 * 0.5 = 0.425, against 0.5 for the
  // back layer.
  EXPECT_EQ(LightTable.ambient, 1.0f * 0.85f * 0.5f);
  std::vector<ModelDraw> front = ModelDraws();
  ASSERT_EQ(front.size(), 1u);
  EXPECT_EQ(front[0].world.m[12], 0.0f);
  EXPECT_EQ(front[0].world.m[13], 0.0f);
  EXPECT_EQ(front[0].world.m[14], 10.0f);
  // gSlow is global, so normal speed is put back for whatever runs next.
  gSlow = SlowState{0, 1.0f, 0};
}

}  // namespace
