// The backgrounds on the recording device: the engine's 3-D modules and the 3-D view started,
// small packs of every picture the built modules load in a fresh folder, and readers that turn the recorded calls back into model draws and screen draws.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../engine/device_test_util.h"
#include "../../engine/lag_pack_writer.h"
#include "engine/camera.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/object.h"
#include "engine/primitive3d.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "engine/vertex_shader.h"
#include "game/background/background.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shell/pause.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

// One picture of a test pack, filled with one colour (blue, green, red, alpha bytes).
struct TestPicture {
  const char* name;
  u32 width, height;
  u32 bgra;
};

inline std::vector<u8> TestPack(const std::vector<TestPicture>& pictures) {
  std::vector<LagTestEntry> entries;
  for (const TestPicture& p : pictures) {
    std::vector<u8> pixels;
    for (u32 i = 0; i < p.width * p.height; ++i)
      for (int k = 0; k < 4; ++k) pixels.push_back(u8(p.bgra >> (8 * k)));
    entries.push_back({p.name, p.width, p.height, 5, LzssLiterals(pixels)});
  }
  return BuildLagPack(entries);
}

// The pictures of the built modules, small: the tests look at calls, not at the pictures.
inline std::vector<TestPicture> BgPackPictures() {
  std::vector<TestPicture> out = {
      {"00_wire", 8, 8, 0xFF00FF00},   {"00_wire05", 8, 8, 0xFF0000FF}, {"00_wireb", 8, 8, 0xFFFF0000},
      {"01_cloud", 8, 8, 0xFFFFFFFF},  {"01_cloudf", 8, 8, 0x80FFFFFF}, {"15_sky", 8, 8, 0xFF804020},
      {"15_sky2", 8, 8, 0x80FFFFFF},   {"15_sun", 8, 8, 0xFF00FFFF},    {"15_halo", 8, 8, 0xFF00FFFF},
      {"15_cut0", 16, 16, 0xFFFF0000}, {"15_cut1", 16, 16, 0xFF00FF00}, {"15_cut2", 16, 16, 0xFF0000FF},
      {"15_font", 16, 16, 0xFFFFFFFF},
  };
  static const char* hands[8] = {"15_hand00", "15_hand01", "15_hand02", "15_hand03",
                                 "15_hand04", "15_hand05", "15_hand06", "15_hand07"};
  for (const char* h : hands) out.push_back({h, 8, 8, 0xFFFFFFFF});
  return out;
}

struct ScreenDraw {
  bool textured;
  const void* texture;  // the device texture bound to stage 0 (textured draws)
  i32 left, top, right, bottom;
  u32 colour;
  u32 destBlend;  // DBLEND_INVSRCALPHA for Normal, DBLEND_ONE for Add
};

struct ModelDraw {
  Matrix world;
  u32 destBlend;
  std::vector<u8> vertices;
};

class BackgroundFixture : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    std::string mdl = folder_.path + "/mdl";
    ASSERT_EQ(mkdir(mdl.c_str(), 0755), 0);
    folder_.Write("mdl/bgMdl.dat", TestPack(BgPackPictures()));
    folder_.Write("mdl/menuMdl.dat",
                  TestPack({{"menu_logo", 16, 16, 0xFFFFFFFF}, {"menu_logob", 16, 16, 0xFF808080}}));
    Start();
    CameraSetDeviceTransformHook([](u32 t, const Matrix* m) {
      if (PlatformDevice* d = GetDevice()) d->SetTransform(t == CAMERA_TRANSFORM_VIEW ? DTS_VIEW : DTS_PROJECTION, m->m);
    });
    SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
    InitializeCamera();
    InitializeVertexShader();
    InitializeSurface();
    InitializeTexture();
    InitializeModel();
    InitializePrimitive3D();
    std::memset(&LightTable, 0, sizeof LightTable);
    Mode3DInit();
    BackgroundRegistryInit();
    std::vector<BackgroundNumber>().swap(ActiveBackgrounds);
    gSlow = SlowState{0, 1.0f, 0};
    gPlayState.phase = 0;
    gPause.active = 0;
    gConfigRecord.soundEffectsOff = 0;
    for (SoundEffectGate& g : gSoundEffect.gates) g = {0, 1, 0};
    texturesBefore_ = g_textureList.GetCount();
    modelsBefore_ = g_modelList.GetCount();
    ClearCalls();
    log_.clear();
  }
  void TearDown() override {
    BackgroundStopAll();
    EXPECT_EQ(g_textureList.GetCount(), texturesBefore_) << "pictures left behind";
    EXPECT_EQ(g_modelList.GetCount(), modelsBefore_) << "models left behind";
    Mode3DExit();
    DestroyPrimitive3D();
    DestroyModel();
    DestroyTexture();
    DestroySurface();
    DestroyVertexShader();
    DestroyCamera();
    CameraSetDeviceTransformHook(nullptr);
    RecordingGraphics::TearDown();
  }

  // The game reads its packs from the executable's folder, where the tests put nothing: a test
  // that looks at pictures puts one of the test packs' in place of what a module loaded.
  void SwapIn(Texture*& holder, const char* name, const char* pack = "mdl/bgMdl.dat") {
    BackgroundRelease(holder);
    holder = CreateTextureFromPack((folder_.path + "/" + pack).c_str(), name, 1, nullptr);
    ASSERT_TRUE(holder->IsValid()) << name;
  }

  // Between the draws of a frame, as the Game draw brackets them.
  static void DrawPass(BackgroundPass pass) {
    BeginScene();
    BackgroundDrawAll(pass);
    EndScene();
  }

  // Forgets the recorded calls, keeping the blend in force for the readers below.
  void ClearCalls() {
    destAtClear_ = GetRenderStateCache().renderStates[DRS_DESTBLEND];
    PlatformRecordingCalls().clear();
  }

  // The destination blend in force at each recorded call.
  template <typename F>
  void WalkWithBlend(F f) const {
    u32 dest = destAtClear_;
    for (const auto& c : PlatformRecordingCalls()) {
      if (c.call == RecCall::SetRenderState && c.a == DRS_DESTBLEND) dest = c.b;
      f(c, dest);
    }
  }

  std::vector<ScreenDraw> ScreenDraws() const {
    std::vector<ScreenDraw> out;
    const void* bound = nullptr;
    WalkWithBlend([&](const RecordedCall& c, u32 dest) {
      if (c.call == RecCall::SetTexture && c.a == 0) bound = c.object;
      if (c.call != RecCall::Draw || !(c.d & DFVF_XYZRHW) || c.bytes.size() < 4 * 20) return;
      ScreenDraw d{};
      d.textured = c.c == sizeof(TexturedScreenVertex);
      d.texture = d.textured ? bound : nullptr;
      f32 x0, y0, x2, y2;
      std::memcpy(&x0, c.bytes.data(), 4);
      std::memcpy(&y0, c.bytes.data() + 4, 4);
      std::memcpy(&x2, c.bytes.data() + 2 * c.c, 4);
      std::memcpy(&y2, c.bytes.data() + 2 * c.c + 4, 4);
      std::memcpy(&d.colour, c.bytes.data() + 16, 4);
      d.left = (i32)(x0 + 0.5f);
      d.top = (i32)(y0 + 0.5f);
      d.right = (i32)(x2 + 0.5f);
      d.bottom = (i32)(y2 + 0.5f);
      d.destBlend = dest;
      out.push_back(d);
    });
    return out;
  }

  std::vector<ModelDraw> ModelDraws() const {
    std::vector<ModelDraw> out;
    Matrix world{};
    WalkWithBlend([&](const RecordedCall& c, u32 dest) {
      if (c.call == RecCall::SetTransform && c.a == DTS_WORLD && c.bytes.size() == sizeof world.m)
        std::memcpy(world.m, c.bytes.data(), sizeof world.m);
      // Screen draws carry pretransformed vertices (x, y, z, rhw); model draws come after a
      // world transform.
      if (c.call == RecCall::DrawIndexedPrimitive || c.call == RecCall::DrawPrimitive ||
          (c.call == RecCall::Draw && !(c.d & DFVF_XYZRHW)))
        out.push_back({world, dest, c.bytes});
    });
    return out;
  }

  static u32 StateValue(u32 state) { return GetRenderStateCache().renderStates[state]; }
  // The value of the first recorded call that sets the state, RENDER_STATE_EMPTY for none.
  static u32 FirstStateValue(u32 state) {
    for (const auto& c : PlatformRecordingCalls())
      if (c.call == RecCall::SetRenderState && c.a == state) return c.b;
    return RENDER_STATE_EMPTY;
  }

  static const void* DeviceTexture(Texture* t) { return t ? (const void*)t->GetD3DTexture() : nullptr; }

  TempFolder folder_;
  u32 destAtClear_ = RENDER_STATE_EMPTY;
  u32 texturesBefore_ = 0, modelsBefore_ = 0;
};
