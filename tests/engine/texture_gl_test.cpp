// A pack texture drawn through the OpenGL device lands texel for texel on the pixels the
// engine's half-pixel conventions give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/app_frame.h"
#include "engine/graphics.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "lag_pack_writer.h"
#include "platform/backend.h"
#include "platform/window.h"
#include "gl_fixture.h"
#include "texture_lock_check.h"

namespace {

// Texel (x, y) of the test picture: one of the eight colours made of full channels, which every
// texture format holds exactly (the dither never moves 0 or 255).
u32 Texel(u32 x, u32 y) {
  u32 i = (x + 2 * y) % 8;
  return 0xFF000000u | (i & 4 ? 0xFF0000u : 0) | (i & 2 ? 0xFF00u : 0) | (i & 1 ? 0xFFu : 0);
}

class GlTexture : public GlFixture {
 protected:
  void BeforeWindow() override { ClearDeviceLossWalkers(); }
  void SetUp() override {
    GlFixture::SetUp();
    if (!started_) return;
    InitializeTexture();
    SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
  }
  void TearDown() override {
    if (started_) DestroyTexture();
    GlFixture::TearDown();
    SetDeviceTextureResolver(nullptr);
  }
};

TEST_F(GlTexture, PackTextureDrawLandsOnItsPixels) {
  TempFolder dir;
  LagTestEntry e;
  e.name = "tiles";
  e.width = 8;
  e.height = 8;
  e.type = 1;
  for (u32 y = 0; y < 8; ++y)
    for (u32 x = 0; x < 8; ++x) {
      u32 c = Texel(x, y);
      e.data.insert(e.data.end(), {u8(c), u8(c >> 8), u8(c >> 16), u8(c >> 24)});
    }
  std::string pack = dir.Write("tiles.dat", BuildLagPack({e}));
  Texture* t = CreateTextureFromPack(pack.c_str(), "tiles", 1, nullptr);
  ASSERT_EQ(t->IsValid(), 1u);

  ClearTarget(0);
  SetTextureStageState(0, DTSS_MAGFILTER, DTEXF_POINT);
  SetTextureStageState(0, DTSS_MINFILTER, DTEXF_POINT);
  RECT d = {100, 50, 108, 58}, s = {0, 0, 8, 8};
  t->Draw(&d, 0, &s, 0xFFFFFFFF, BLEND_NONE);
  // A part of the picture at twice its size: texel floor(u x 8) at every pixel centre.
  RECT d2 = {300, 200, 308, 208}, s2 = {2, 1, 6, 5};
  t->Draw(&d2, 0, &s2, 0xFFFFFFFF, BLEND_NONE);
  std::vector<u32> f = Frame();
  size_t lit = 0;
  for (u32 p : f) lit += p != 0;
  size_t black = 0;
  for (u32 y = 0; y < 8; ++y)
    for (u32 x = 0; x < 8; ++x) {
      black += Texel(x, y) == 0xFF000000u;
      ASSERT_EQ(f[(50 + y) * 640 + 100 + x], Texel(x, y) & 0xFFFFFF) << x << "," << y;
      const f32 u = (2 + 0.5f + (x + 0.5f) / 8 * 3) , v = (1 + 0.5f + (y + 0.5f) / 8 * 3);
      EXPECT_EQ(f[(200 + y) * 640 + 300 + x], Texel((u32)u, (u32)v) & 0xFFFFFF) << x << "," << y;
    }
  size_t blackScaled = 0;
  for (u32 y = 0; y < 8; ++y)
    for (u32 x = 0; x < 8; ++x) blackScaled += f[(200 + y) * 640 + 300 + x] == 0;
  EXPECT_EQ(lit, 64 - black + 64 - blackScaled) << "nothing outside the two quads";
  t->Release();
}

TEST_F(GlTexture, LocksReadTheSamePixelsThroughUpdatesAndAReset) {
  if (!started_) GTEST_SKIP();
  TempFolder dir;
  LagTestEntry e;
  e.name = "grad";
  e.width = 24;
  e.height = 16;
  e.type = 1;
  for (u32 y = 0; y < e.height; ++y)
    for (u32 x = 0; x < e.width; ++x) e.data.insert(e.data.end(), {u8(x * 10), u8(y * 15), u8(x ^ y), u8(255 - x)});
  std::string pack = dir.Write("grad.dat", BuildLagPack({e}));
  for (u32 alpha : {1u, 0u}) {
    SCOPED_TRACE(alpha);
    Texture* t = CreateTextureFromPack(pack.c_str(), "grad", alpha, nullptr);
    // The device-loss walk of the textures, as the frame's presentation runs it.
    ExpectLocksShowTheTexturesPixels(t, [] {
      OnDeviceLostTextures();
      OnDeviceResetTextures();
    });
    t->Release();
  }
}

TEST_F(GlTexture, SubDrawsSubtractOnlyUnderTheTexture) {
  TempFolder dir;
  LagTestEntry e;
  e.name = "white";
  e.width = 8;
  e.height = 8;
  e.type = 1;
  e.data.assign(8 * 8 * 4, 0xFF);
  std::string pack = dir.Write("white.dat", BuildLagPack({e}));
  Texture* t = CreateTextureFromPack(pack.c_str(), "white", 1, nullptr);
  ASSERT_EQ(t->IsValid(), 1u);
  RECT d = {100, 100, 200, 200}, s = {0, 0, 8, 8};
  const i32 corners[8] = {100, 100, 200, 100, 200, 200, 100, 200};
  struct Case {
    const char* name;
    std::function<void()> draw;
  } cases[] = {
      {"Draw", [&] { t->Draw(&d, 0, &s, 0x80FFFFFF, BLEND_SUB); }},
      {"DrawRotate", [&] { t->DrawRotate(&d, 0, &s, 0, 0x80FFFFFF, BLEND_SUB); }},
      {"DrawQuad", [&] { t->DrawQuad(corners, 0, &s, 0x80FFFFFF, BLEND_SUB); }},
  };
  for (const Case& c : cases) {
    Begin2D(BLEND_NONE);
    RECT all = {0, 0, 640, 480};
    FillRect(&all, 0xFFC0C0C0);
    c.draw();
    // White at half alpha takes half of each channel's full value off, and only under the quad.
    std::vector<u32> f = Frame();
    u32 inside = f[150 * 640 + 150], outside = f[50 * 640 + 50];
    for (int shift = 0; shift < 24; shift += 8) {
      EXPECT_NEAR((int)((inside >> shift) & 0xFF), 0xC0 - 0x80, 2) << c.name;
      EXPECT_NEAR((int)((outside >> shift) & 0xFF), 0xC0, 1) << c.name;
    }
  }
  t->Release();
}

}  // namespace
