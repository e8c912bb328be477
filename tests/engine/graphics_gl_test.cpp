// The OpenGL device through the engine: shapes drawn with the 2-D primitives are read back from
// the off-screen frame and must sit on exactly the pixels the engine's conventions give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/app_frame.h"
#include "engine/graphics.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "platform/backend.h"
#include "platform/window.h"
#include "gl_fixture.h"

namespace {

// Lit reduces a frame to a set of coordinates, so a test can compare a whole shape with the set it
// expects and catch stray pixels as well as missing ones.
class GlDevice : public GlFixture {
 protected:
  // The pixels that are not black.
  static std::set<std::pair<int, int>> Lit(const std::vector<u32>& f) {
    // Frame has masked off the top byte, so only red, green and blue decide whether a pixel is
    // lit.
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (f[y * 640 + x]) s.insert({x, y});
    return s;
  }
};

// The right and bottom edges are exclusive: x runs 10 to 29 and y 20 to 44, 20 x 25 = 500 pixels.
// The count together with the loop proves that nothing outside is lit.
TEST_F(GlDevice, FilledRectangleCoversExactlyItsPixels) {
  ClearTarget(0);
  Begin2D(BLEND_NONE);
  RECT r = {10, 20, 30, 45};
  FillRect(&r, 0xFFFF0000);
  End2D();
  auto f = Frame();
  auto lit = Lit(f);
  EXPECT_EQ(lit.size(), 20u * 25u);
  for (int y = 20; y < 45; ++y)
    for (int x = 10; x < 30; ++x) ASSERT_EQ(f[y * 640 + x], 0xFF0000u) << x << "," << y;
}

TEST_F(GlDevice, LinesLeaveOutTheirLastPixel) {
  ClearTarget(0);
  Begin2D(BLEND_NONE);
  DrawLine(10, 50, 30, 50, 0xFFFFFFFF);
  DrawLine(100, 10, 100, 30, 0xFFFFFFFF);
  std::set<std::pair<int, int>> want;
  for (int x = 10; x < 30; ++x) want.insert({x, 50});
  for (int y = 10; y < 30; ++y) want.insert({100, y});
  EXPECT_EQ(Lit(Frame()), want);
}

// The four lines run head to tail, so the end each one leaves out is the first pixel of the next:
// (50, 10) is skipped by the top line and drawn by the right one. That gives 40 + 20 + 40 + 20 =
// 120 pixels, the closed border.
TEST_F(GlDevice, OutlinedRectangleIsItsBorder) {
  ClearTarget(0);
  Begin2D(BLEND_NONE);
  DrawLine(10, 10, 50, 10, 0xFF00FF00);
  DrawLine(50, 10, 50, 30, 0xFF00FF00);
  DrawLine(50, 30, 10, 30, 0xFF00FF00);
  DrawLine(10, 30, 10, 10, 0xFF00FF00);
  std::set<std::pair<int, int>> want;
  for (int x = 10; x <= 50; ++x) want.insert({x, 10}), want.insert({x, 30});
  for (int y = 10; y <= 30; ++y) want.insert({10, y}), want.insert({50, y});
  auto f = Frame();
  EXPECT_EQ(Lit(f), want);
  EXPECT_EQ(f[10 * 640 + 10], 0x00FF00u);
}

TEST_F(GlDevice, CircleOutline) {
  ClearTarget(0);
  Begin2D(BLEND_NONE);
  DrawCircle(320.0f, 240.0f, 40.0f, 5, 64, 0xFFFFFFFF);
  auto lit = Lit(Frame());
  EXPECT_GT(lit.size(), 200u);
  for (auto p : lit) {
    double d = std::hypot(p.first - 320.0, p.second - 240.0);
    EXPECT_GE(d, 38.5) << p.first << "," << p.second;
    EXPECT_LE(d, 41.5) << p.first << "," << p.second;
  }
  // The four axis points lie at exactly distance 40, which pins centre and radius more tightly
  // than the band above.
  for (auto p : {std::pair<int, int>{360, 240}, {320, 280}, {280, 240}, {320, 200}}) EXPECT_TRUE(lit.count(p));
}

TEST_F(GlDevice, FilledEllipseRows) {
  ClearTarget(0);
  Begin2D(BLEND_NONE);
  FillEllipse(100, 100, 50, 10, 10, 0xFF0000FF);
  auto f = Frame();
  auto lit = Lit(f);
  std::set<int> rows;
  for (auto p : lit) {
    rows.insert(p.second);
    EXPECT_LE(std::hypot(p.first - 100.0, p.second - 100.0), 16.0);
  }
  // First row 85, last row 115 and 31 distinct rows together mean no row is missing; the last row
  // is included, unlike the right end of the row checked below.
  EXPECT_EQ(*rows.begin(), 85);
  EXPECT_EQ(*rows.rbegin(), 115);
  EXPECT_EQ(rows.size(), 31u);
  // The widest row runs from 85 up to (not including) 115.
  for (int x = 84; x <= 115; ++x) EXPECT_EQ(lit.count({x, 100}), (x >= 85 && x < 115) ? 1u : 0u) << x;
  EXPECT_EQ(f[100 * 640 + 100], 0x0000FFu);
}

TEST_F(GlDevice, SubBracketSubtractsTheSource) {
  Begin2D(BLEND_NONE);
  RECT all = {0, 0, 640, 480};
  FillRect(&all, 0xFFC0C0C0);
  Begin2D(BLEND_SUB);
  RECT r = {100, 100, 200, 200};
  FillRect(&r, 0x80FFFFFF);  // white at half alpha: each channel loses half its full value
  End2D();
  auto f = Frame();
  u32 inside = f[150 * 640 + 150], outside = f[50 * 640 + 50];
  for (int shift = 0; shift < 24; shift += 8) {
    // 0xC0 is above 0x80, so the subtraction does not reach the clamp at zero: 192 - 128 leaves
    // 64. The tolerance takes up rounding in the blend.
    EXPECT_NEAR((int)((inside >> shift) & 0xFF), 0xC0 - 0x80, 2);
    EXPECT_NEAR((int)((outside >> shift) & 0xFF), 0xC0, 1);
  }
}

TEST_F(GlDevice, ScreenshotBytesMatchTheBackBuffer) {
  ClearTarget(0xFF203040);
  Begin2D(BLEND_NORMAL);
  RECT r = {5, 7, 300, 200};
  FillRect(&r, 0x80FF8000);
  const u32 c[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  RECT g = {320, 240, 640, 480};
  FillGradientRect(&g, c);
  auto f = Frame();
  std::string path = std::string(testing::TempDir()) + "glshot.bmp";
  SaveScreenshot(path.c_str());
  FILE* file = fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // 54 header bytes plus 640 x 480 x 3 = 921600 pixel bytes make 921654. The spare byte lets a
  // file that is too long read as 921655 and fail the size check.
  std::vector<u8> b(921654 + 1);
  size_t n = fread(b.data(), 1, b.size(), file);
  fclose(file);
  remove(path.c_str());
  ASSERT_EQ(n, 921654u);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // Rows are stored bottom-up, so screen row 0 is the last one, at 54 + 479 x 1920; 640 x 3 =
      // 1920 is already a multiple of 4 and needs no padding. Bytes come blue, green, red.
      const u8* p = &b[54 + (479 - y) * 1920 + 3 * x];
      ASSERT_EQ((u32)(p[0] | p[1] << 8 | p[2] << 16), f[y * 640 + x]) << x << "," << y;
    }
}

TEST_F(GlDevice, TexturedQuadMapsTexelsOntoPixels) {
  PlatformDevice* d = GetDevice();
  PlatformTexture* tex = nullptr;
  ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, PlatformPixelFormat::A8R8G8B8, DPOOL_DEFAULT, &tex), DEV_OK);
  DevLockedRect lr;
  ASSERT_EQ(tex->LockRect(0, &lr, nullptr), DEV_OK);
  // Sixteen different colours, none black, so Lit counts each texel; the largest factor, 16, gives
  // 0xF03010, without a carry from one channel into the next.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) ((u32*)((u8*)lr.bits + y * lr.pitch))[x] = 0xFF000000u | (u32)(y * 4 + x + 1) * 0x0F0301u;
  tex->UnlockRect(0);
  ClearTarget(0);
  Begin2D(BLEND_NONE);
  // Start-up sets linear filtering, which would mix neighbouring texels and spoil the exact
  // comparison.
  SetTextureStageState(0, DTSS_MAGFILTER, DTEXF_POINT);
  SetTextureStageState(0, DTSS_MINFILTER, DTEXF_POINT);
  d->SetTexture(0, tex);
  d->SetVertexFormat(DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(1));
  struct TV {
    f32 x, y, z, rhw;
    u32 c;
    f32 u, v;
  };
  // Drawn at its own size and at twice it, with the engine's half-texel inset and half-pixel
  // offset; point sampling picks texel floor(u x 4) at each pixel centre.
  const f32 inset = 0.5f / 4.0f;
  for (int scale : {1, 2}) {
    ClearTarget(0);
    const f32 l = 10 - 0.5f, t = 20 - 0.5f, r = l + 4 * scale, b = t + 4 * scale;
    const TV quad[4] = {{l, t, 0, 1, 0xFFFFFFFF, inset, inset},
                        {r, t, 0, 1, 0xFFFFFFFF, 1 - inset, inset},
                        {r, b, 0, 1, 0xFFFFFFFF, 1 - inset, 1 - inset},
                        {l, b, 0, 1, 0xFFFFFFFF, inset, 1 - inset}};
    d->DrawPrimitiveUP(DPT_TRIANGLEFAN, 2, quad, sizeof(TV));
    auto f = Frame();
    const int n = 4 * scale;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // The inset squeezes u into 0.125 to 0.875, so doubling is uneven: for scale 2, x = 0
        // gives 0.6875 and texel 0, x = 1 gives 1.0625 and texel 1, and the eight columns read 0 1
        // 1 1 2 2 2 3.
        int tx = (int)(4 * (inset + (x + 0.5f) / n * (1 - 2 * inset)));
        int ty = (int)(4 * (inset + (y + 0.5f) / n * (1 - 2 * inset)));
        if (scale == 1) {
          ASSERT_TRUE(tx == x && ty == y);
        }
        EXPECT_EQ(f[(20 + y) * 640 + 10 + x], ((u32)(ty * 4 + tx + 1) * 0x0F0301u) & 0xFFFFFF) << x << "," << y;
      }
    EXPECT_EQ(Lit(f).size(), (size_t)(n * n));
  }
  d->SetTexture(0, nullptr);
  tex->Release();
}

TEST_F(GlDevice, WorldSpaceTriangleFollowsTheTransformsAndCulling) {
  const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  PlatformDevice* d = GetDevice();
  // With identity matrices the vertices are clip coordinates already, -1 to 1 across the whole
  // target.
  for (DevTransform t : {DTS_WORLD, DTS_VIEW, DTS_PROJECTION}) d->SetTransform(t, identity);
  struct WV {
    f32 x, y, z;
    u32 c;
  };
  // Clockwise on the screen (y up in the view space, down on the screen): top-left half.
  const WV tri[3] = {{-1, 1, 0.5f, 0xFFFF0000}, {1, 1, 0.5f, 0xFFFF0000}, {-1, -1, 0.5f, 0xFFFF0000}};
  struct Case {
    u32 cull;
    bool drawn;
  } cases[] = {{DCULL_NONE, true}, {DCULL_CCW, true}, {DCULL_CW, false}};
  for (const Case& c : cases) {
    ClearTarget(0);
    SetRenderState(DRS_CULLMODE, c.cull);
    // DFVF_XYZ sends the vertices through the transforms, unlike the DFVF_XYZRHW used for the
    // textured quad, whose positions are screen pixels.
    d->SetVertexFormat(DFVF_XYZ | DFVF_DIFFUSE);
    d->DrawPrimitiveUP(DPT_TRIANGLELIST, 1, tri, sizeof(WV));
    auto f = Frame();
    EXPECT_EQ(f[5 * 640 + 5], c.drawn ? 0xFF0000u : 0u) << c.cull;
    EXPECT_EQ(f[475 * 640 + 635], 0u);
    if (c.drawn) {
      EXPECT_EQ(f[0], 0xFF0000u);                // the top-left pixel is inside
      EXPECT_EQ(f[478 * 640 + 0], 0xFF0000u);    // the left column reaches the bottom
      EXPECT_EQ(f[0 * 640 + 638], 0xFF0000u);    // the top row reaches the right
    }
  }
}

}  // namespace
