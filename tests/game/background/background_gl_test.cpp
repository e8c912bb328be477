// The built backgrounds through the OpenGL device on Mesa: the wire-grid box with and without
// its additive glow, background 15's front layer early in its timeline and background 50's bridges
// mirrored under its sea, read back as pixels.
#include <cstring>

#include "../../engine/gl_fixture.h"
#include "../../engine/lag_pack_writer.h"
#include "engine/camera.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "engine/vertex_shader.h"
#include "game/background/background.h"
#include "game/background/background00.h"
#include "game/background/background05.h"
#include "game/background/background15.h"
#include "game/background/background50.h"
#include "game/shell/fade.h"
#include "game/shell/mode3d.h"

namespace {

std::vector<u8> SolidPack(const char* name, u8 r, u8 g, u8 b, u8 a) {
  std::vector<u8> bgra;
  for (int i = 0; i < 64; ++i) bgra.insert(bgra.end(), {b, g, r, a});
  return BuildLagPack({{name, 8, 8, 1, bgra}});
}

class BackgroundGl : public GlFixture {
 protected:
  void BeforeWindow() override { ClearDeviceLossWalkers(); }
  void SetUp() override {
    GlFixture::SetUp();
    if (!started_) return;
    CameraSetDeviceTransformHook([](u32 t, const Matrix* m) {
      if (PlatformDevice* d = GetDevice()) d->SetTransform(t == CAMERA_TRANSFORM_VIEW ? DTS_VIEW : DTS_PROJECTION, m->m);
    });
    SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
    InitializeCamera();
    InitializeVertexShader();
    InitializeSurface();
    InitializeTexture();
    InitializeModel();
    std::memset(&LightTable, 0, sizeof LightTable);
    Mode3DInit();
    BackgroundRegistryInit();
    gSlow = SlowState{0, 1.0f, 0};
  }
  void TearDown() override {
    if (started_) {
      BackgroundStopAll();
      Mode3DExit();
      DestroyModel();
      DestroyTexture();
      DestroySurface();
      DestroyVertexShader();
      DestroyCamera();
    }
    GlFixture::TearDown();
    CameraSetDeviceTransformHook(nullptr);
    SetDeviceTextureResolver(nullptr);
  }
  // A picture of one colour in place of what the module loaded (the game's packs are not here).
  Texture* Solid(Texture*& holder, u8 r, u8 g, u8 b, u8 a) {
    BackgroundRelease(holder);
    holder = CreateTextureFromPack(dir_.Write("p.dat", SolidPack("p", r, g, b, a)).c_str(), "p", 1, nullptr);
    EXPECT_TRUE(holder->IsValid());
    return holder;
  }
  void SolidBox(WireGridState& s) {
    Solid(s.gridPicture, 0, 255, 0, 255);
    Solid(s.glowPicture, 255, 0, 0, 255);
    s.normalWall->SetTexture(0, s.gridPicture, -1, -1);
    s.normalFloor->SetTexture(0, s.gridPicture, -1, -1);
    s.glowWall->SetTexture(0, s.glowPicture, -1, -1);
    s.glowFloor->SetTexture(0, s.glowPicture, -1, -1);
  }
  static std::vector<u32> DrawFrame(BackgroundPass pass) {
    EXPECT_EQ(BeginScene(), 1u);
    ClearTarget(0xFF000000);
    ClearZBuffer(1.0f);
    BackgroundDrawAll(pass);
    EndScene();
    return Frame();
  }
  static void ExpectColour(u32 got, int r, int g, int b, const char* what) {
    SCOPED_TRACE(::testing::Message() << what << " = " << std::hex << got);
    EXPECT_NEAR((int)((got >> 16) & 0xFF), r, 3);
    EXPECT_NEAR((int)((got >> 8) & 0xFF), g, 3);
    EXPECT_NEAR((int)(got & 0xFF), b, 3);
  }
  TempFolder dir_;
};

TEST_F(BackgroundGl, BoxInNormalAndWithItsGlowAdded) {
  if (!started_) return;
  // Background 05: the glow is drawn with alpha 0, only the green box shows.
  BackgroundStart(5);
  SolidBox(gBackground05);
  BackgroundUpdateAll();
  std::vector<u32> normal = DrawFrame(1);
  ExpectColour(normal[240 * 640 + 320], 0, 255, 0, "centre, normal only");
  ExpectColour(normal[10 * 640 + 10], 0, 255, 0, "corner, normal only");
  BackgroundStopAll();
  // Background 00 at the top of its pulse: the red glow added in full over the green.
  gBackground00.pulsePhase = 1.5707964f - 0.05f;
  BackgroundStart(0);
  SolidBox(gBackground00);
  BackgroundUpdateAll();
  std::vector<u32> added = DrawFrame(1);
  ExpectColour(added[240 * 640 + 320], 255, 255, 0, "centre, glow added");
  ExpectColour(added[470 * 640 + 630], 255, 255, 0, "corner, glow added");
  std::vector<u32> front = DrawFrame(0);
  ExpectColour(front[240 * 640 + 320], 0, 0, 0, "pass 0 draws nothing");
}

TEST_F(BackgroundGl, ClosingSequenceFrontLayerEarlyOn) {
  if (!started_) return;
  BackgroundStart(15);
  Background15State& s = gBackground15;
  Solid(s.cutIns[0], 255, 0, 0, 255);
  Solid(s.cutIns[1], 0, 255, 0, 255);
  Solid(s.cutIns[2], 0, 0, 255, 255);
  s.frameCounter = 250;
  s.barFade = 1.0f;
  std::vector<u32> frame = DrawFrame(0);
  // The wash at alpha 100 over black, then the first cut-in at alpha 150 over it; the other two
  // cut-ins are still at alpha 0.
  const int r = 150 + 100 * 105 / 255, other = 100 * 105 / 255;
  ExpectColour(frame[240 * 640 + 320], r, other, other, "centre");
  ExpectColour(frame[100 * 640 + 5], r, other, other, "left edge");
  ExpectColour(frame[40 * 640 + 320], 1, 1, 1, "top bar");
  ExpectColour(frame[440 * 640 + 320], 1, 1, 1, "bottom bar");
}

// Straight down from 800 over the sea: the bridge stand-in (400 square at height 200) drawn
// mirrored into the module's own depth buffer lies 200 under the water, where it is smaller on
// screen than it would be unmirrored, and shows darkly through the translucent sea.
TEST_F(BackgroundGl, BridgesMirroredUnderTheSea) {
  if (!started_) return;
  Mode3DSetDefaultLight(false);  // what the models' lighting is baked from
  BackgroundStart(50);
  Background50State& s = gBackground50;
  BackgroundRelease(s.bridgeReflection);
  s.bridgeReflection = CreateFloorModel(400.0f, 400.0f, 2, 2, 1.0f, nullptr);
  s.bridgeReflection->SetFogMode(0x20000000, -1);
  s.sea->SetTexture(0, Solid(s.seaPicture, 255, 255, 255, 255), -1, -1);
  s.shadow->SetTexture(0, Solid(s.shadowPicture, 0, 0, 0, 0), -1, -1);
  s.cameraPosition = {0.0f, 800.0f, 1000.0f};  // the sky is not seen from 800
  s.eyeLag = 0.0f;
  s.lookOffset = {0.0f, -1.0f, 0.001f};
  // The back layer sets no destination blend: it draws over what the frame's draws before it
  // left, never the device's first state.
  SetBlendMode(BLEND_NORMAL);
  std::vector<u32> frame = DrawFrame(1);
  const u32 centre = frame[240 * 640 + 320];
  // 179 pixels out the mirrored square ends; unmirrored it would reach 298.
  for (u32 beside : {frame[240 * 640 + 560], frame[240 * 640 + 80], frame[20 * 640 + 320]}) {
    SCOPED_TRACE(::testing::Message() << std::hex << centre << " beside " << beside);
    for (int shift : {16, 8, 0}) EXPECT_LT((int)((centre >> shift) & 0xFF) + 10, (int)((beside >> shift) & 0xFF));
  }
  const u32 inside = frame[240 * 640 + 320 + 150];
  EXPECT_NEAR((int)(inside & 0xFF), (int)(centre & 0xFF), 3) << "the whole square is dark";
}

}  // namespace
