// The 3-D view: colour rule of the fog and clear calls, the present rectangle by aspect, the two
// render-state presets, the light calls and the Init/Exit pair.
#include "game/shell/mode3d.h"

#include "../../engine/device_test_util.h"
#include "engine/matrix.h"
#include "engine/render_state.h"
#include "game/shell/save_data.h"

namespace {

// Each test starts with a recording device and a 640 by 480 view. TearDown calls Mode3DExit before
// the base class shuts the device down, so a depth surface or camera made by a test is released
// while the device still exists. Tests that never called Mode3DInit rely on Exit accepting empty
// pointers, which the last test checks.
class Mode3D : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    gViewSize = {640, 480, 640, 480};
  }
  void TearDown() override {
    Mode3DExit();
    RecordingGraphics::TearDown();
  }
};

// A channel is multiplied by the factor, truncated to an integer and masked to its low byte; alpha
// is fixed at 0xFF. For example 255 * 0.5 is 127.5 and gives 0x7F, while 300 is 0x12C and keeps
// 0x2C. Values above 255 therefore wrap rather than saturate.
TEST_F(Mode3D, ColourRuleTruncatesAndKeepsTheLowByte) {
  struct Case {
    i32 r, g, b;
    f32 factor;
    u32 colour;
  } cases[] = {
      {255, 128, 0, 1.0f, 0xFFFF8000},
      {255, 128, 0, 0.5f, 0xFF7F4000},
      {128, 0, 0, 2.0f, 0xFF000000},    // 256 wraps to 0
      {300, 257, 511, 1.0f, 0xFF2C01FF},
      {10, 20, 30, 0.99f, 0xFF09131D},  // 9.9, 19.8, 29.7 truncated
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mode3DColour(c.r, c.g, c.b, c.factor), c.colour) << c.r << " " << c.factor;
    // The recording piles up across cases, so it is emptied here to leave exactly one Clear to
    // count.
    PlatformRecordingCalls().clear();
    Mode3DClear(c.r, c.g, c.b, c.factor);
    auto clears = Calls(RecCall::Clear);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].a, (u32)DCLEAR_TARGET) << "only the render target";
    EXPECT_EQ(clears[0].b, c.colour);
  }
}

TEST_F(Mode3D, FogTakesTheColourAndRangeButStaysOff) {
  // The switch is set before the recording is emptied, so this call cannot be mistaken for one
  // made by Mode3DSetFog.
  SetRenderState(DRS_FOGENABLE, 0);
  PlatformRecordingCalls().clear();
  Mode3DSetFog(255, 128, 0, 0.5f, 100.0f, 900.0f);
  // The fog colour follows the same rule as the clear colour but has no alpha byte: 0x7F4000 here
  // against 0xFF7F4000 for the clear.
  EXPECT_EQ(GetRenderStateCache().renderStates[DRS_FOGCOLOR], 0x7F4000u);
  EXPECT_EQ(GetFogStart(), 100.0f);
  EXPECT_EQ(GetFogEnd(), 900.0f);
  for (auto [state, value] : StateCalls()) EXPECT_NE(state, (u32)DRS_FOGENABLE);
}

// The picture is centred: left is (640 - width) / 2 and right is left + width. A width of 532
// leaves 108 spare, so 54 to 586; a width of 480 leaves 160, so 80 to 560. The source, rect1,
// stays the whole 640 by 480 image and only the target, rect2, narrows.
TEST_F(Mode3D, PresentRectangleByViewSize) {
  // The view-size words as the start-up step sets them: the window and 4:3 keep 640, full
  // screen 16:10 is 532 wide and 16:9 480.
  struct Case {
    i32 viewWidth;
    i32 left, right;
  } cases[] = {{640, 0, 640}, {532, 54, 586}, {480, 80, 560}};
  for (const Case& c : cases) {
    gViewSize = {640, 480, c.viewWidth, 480};
    PlatformRecordingCalls().clear();
    Mode3DPresent();
    auto p = Calls(RecCall::Present);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].rect2.left, c.left);
    EXPECT_EQ(p[0].rect2.top, 0);
    EXPECT_EQ(p[0].rect2.right, c.right);
    EXPECT_EQ(p[0].rect2.bottom, 480);
    EXPECT_EQ(p[0].rect1.left, 0);
    EXPECT_EQ(p[0].rect1.right, 640);
    EXPECT_EQ(p[0].rect1.bottom, 480);
  }
}

// Collects the stage state calls as (state, value) pairs in call order. A call for another stage
// fails the test but is still collected, so the comparison that follows shows it too.
std::vector<std::pair<u32, u32>> StageStates() {
  std::vector<std::pair<u32, u32>> out;
  for (const auto& c : PlatformRecordingCalls())
    if (c.call == RecCall::SetTextureStageState) {
      EXPECT_EQ(c.a, 0u) << "stage 0 only";
      out.push_back({c.b, c.c});
    }
  return out;
}

TEST_F(Mode3D, PresetsSetTheirStatesInOrder) {
  const std::vector<std::pair<u32, u32>> stages = {
      {DTSS_COLORARG1, DTA_TEXTURE}, {DTSS_COLORARG2, DTA_CURRENT}, {DTSS_COLOROP, DTOP_MODULATE},
      {DTSS_ALPHAARG1, DTA_TEXTURE}, {DTSS_ALPHAARG2, DTA_CURRENT}, {DTSS_ALPHAOP, DTOP_MODULATE},
      {DTSS_MAGFILTER, DTEXF_LINEAR}, {DTSS_MINFILTER, DTEXF_LINEAR}, {DTSS_MIPFILTER, DTEXF_LINEAR}};
  for (bool threeD : {false, true}) {
    // The blend mode is set before the cache and the recording are emptied. Its calls thus stay
    // out of the lists below, and any blend factor found there must come from the preset.
    SetBlendMode(BLEND_ADD);
    EmptyRenderStateCache();
    // Light 0 starts in the opposite state to the one expected, so a preset that left it alone
    // would fail.
    LightTable.enabled[0] = threeD ? 0 : 1;
    PlatformRecordingCalls().clear();
    if (threeD)
      Mode3DSetStates3D();
    else
      Mode3DSetStates2D();
    EXPECT_EQ(StageStates(), stages);
    // One value covers depth test, depth write and light 0: all on in 3-D, all off in 2-D.
    const u32 z = threeD ? 1 : 0;
    const std::vector<std::pair<u32, u32>> states = {
        {DRS_CULLMODE, DCULL_NONE}, {DRS_ALPHABLENDENABLE, 1}, {DRS_ZENABLE, z},        {DRS_ZWRITEENABLE, z},
        {DRS_FILLMODE, DFILL_SOLID}, {DRS_SHADEMODE, DSHADE_GOURAUD}, {DRS_DITHERENABLE, 1}, {DRS_FOGENABLE, 0}};
    EXPECT_EQ(StateCalls(), states) << "no blend factors either";
    // The stage states all come before the render states.
    const auto& calls = PlatformRecordingCalls();
    // firstState starts past the end so that the first match always lowers it. With no render
    // state call at all the comparison would pass, but the list check above has already ruled that
    // out.
    size_t lastStage = 0, firstState = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].call == RecCall::SetTextureStageState) lastStage = i;
      if (calls[i].call == RecCall::SetRenderState && i < firstState) firstState = i;
    }
    EXPECT_LT(lastStage, firstState);
    EXPECT_EQ(LightTable.enabled[0], z);
  }
}

TEST_F(Mode3D, StoredLightStaysUnscaled) {
  Mode3DSetLightScaled(1.0f, 0.8f, 0.6f, 1.0f, 0.5f, false);
  EXPECT_EQ(gScreenView.lightRed, 1.0f);
  EXPECT_EQ(gScreenView.lightGreen, 0.8f);
  EXPECT_EQ(gScreenView.lightBlue, 0.6f);
  EXPECT_EQ(gScreenView.ambient, 1.0f);
  EXPECT_EQ(LightTable.ambient, 0.5f);
  EXPECT_EQ(LightTable.lights[0].diffuse.r, 0.5f);
  EXPECT_EQ(LightTable.lights[0].diffuse.g, 0.8f * 0.5f);
  EXPECT_EQ(LightTable.lights[0].diffuse.b, 0.6f * 0.5f);
  EXPECT_EQ(LightTable.lights[0].direction.y, -1.0f);
  EXPECT_EQ(LightTable.enabled[0], 1u);

  Mode3DSetLight(0.25f, 0.5f, 0.75f, 0.3f, true);
  EXPECT_EQ(gScreenView.lightRed, 0.25f);
  EXPECT_EQ(gScreenView.ambient, 0.3f);
  EXPECT_EQ(LightTable.ambient, 0.3f);
  EXPECT_EQ(LightTable.lights[0].diffuse.b, 0.75f);
  EXPECT_EQ(LightTable.lights[0].direction.y, 1.0f);

  // The default light is white and leaves the stored colour alone.
  LightTable.enabled[0] = 0;
  // The stored values expected after this call, 0.25 and 0.3, are those of the Mode3DSetLight call
  // above, so the order of the three light calls matters.
  Mode3DSetDefaultLight(false);
  EXPECT_EQ(LightTable.ambient, 1.0f);
  EXPECT_EQ(LightTable.lights[0].diffuse.g, 1.0f);
  EXPECT_EQ(LightTable.lights[0].direction.x, 0.0f);
  EXPECT_EQ(LightTable.lights[0].direction.y, -1.0f);
  EXPECT_EQ(LightTable.enabled[0], 1u);
  EXPECT_EQ(gScreenView.lightRed, 0.25f);
  EXPECT_EQ(gScreenView.ambient, 0.3f);
}

TEST_F(Mode3D, InitMakesTheViewAndExitReleasesIt) {
  // None of these is the value Init writes, so each later check proves a real write. followMode is
  // the exception: its 2 has to survive.
  gScreenView.zoom = 3.0f;
  gScreenView.centreX = 50.0f;
  gScreenView.lightBlue = 0.1f;
  gScreenView.followMode = 2;
  Mode3DInit();
  // The depth surface's creation line comes between the pair.
  EXPECT_EQ(log_.rfind("-------------------------->> 3Dmode Init start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(Contains(log_, " CreateSurface / ID ["));
  EXPECT_TRUE(log_.ends_with("-------------------------->> 3Dmode Init orver <<--------------------------\n"));
  ASSERT_NE(gScreenView.depthBuffer, nullptr);
  ASSERT_NE(gScreenView.camera, nullptr);
  EXPECT_EQ(Calls(RecCall::CreateDepthStencil).size(), 1u);
  EXPECT_EQ(GetCurrentDepthSurface(), gScreenView.depthBuffer);
  EXPECT_EQ(gScreenView.zoom, 1.0f);
  EXPECT_EQ(gScreenView.centreX, 0.0f);
  EXPECT_EQ(gScreenView.lightBlue, 1.0f);
  EXPECT_EQ(gScreenView.ambient, 1.0f);
  EXPECT_EQ(gScreenView.followMode, 2u) << "not written";
  EXPECT_EQ(GetRenderStateCache().renderStates[DRS_ZENABLE], 0u) << "the 2-D preset";
  // The record is global and Init does not touch this field, so the test puts it back itself.
  gScreenView.followMode = 0;
  log_.clear();
  Mode3DExit();
  EXPECT_EQ(log_.rfind("-------------------------->> 3Dmode Exit start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(Contains(log_, " ReleaseSurface / ID ["));
  EXPECT_TRUE(log_.ends_with("-------------------------->> 3Dmode Exit orver <<--------------------------\n"));
  EXPECT_EQ(gScreenView.depthBuffer, nullptr);
  EXPECT_EQ(gScreenView.camera, nullptr);
  log_.clear();
  Mode3DExit();  // nothing left: only the log pair
  EXPECT_EQ(log_,
            "-------------------------->> 3Dmode Exit start <<--------------------------\n"
            "-------------------------->> 3Dmode Exit orver <<--------------------------\n");
}

}  // namespace
