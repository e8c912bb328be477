// The sprite batch and the glyph-sheet text through OpenGL: what they queue must land on exactly
// the pixels the engine's half-pixel and half-texel conventions give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "engine/app_frame.h"
#include "engine/font_sprite.h"
#include "engine/graphics.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "platform/backend.h"
#include "platform/glyph_font.h"
#include "platform/window.h"
#include "gl_fixture.h"

namespace {

class GlBatches : public GlFixture {
 protected:
  void BeforeWindow() override { Enable32BitTexture(); }
  void SetUp() override {
    GlFixture::SetUp();
    if (!started_) return;
    SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
    InitializeTexture();
    InitializeSprite();
    PlatformSelectGlyphSource(PlatformGlyphSource::Synthetic);
  }
  void TearDown() override {
    PlatformSelectGlyphSource(PlatformGlyphSource::FreeType);
    if (started_) {
      DestroySprite();
      DestroyTexture();
    }
    GlFixture::TearDown();
    SetDeviceTextureResolver(nullptr);
  }
  // 2-D state with point sampling, so that each texel shows as it is.
  static void Begin(u32 blend) {
    Begin2D(blend);
    for (u32 s = 0; s < 2; ++s) {
      SetTextureStageState(s, DTSS_MAGFILTER, DTEXF_POINT);
      SetTextureStageState(s, DTSS_MINFILTER, DTEXF_POINT);
    }
  }
};

u32 TexelColour(int x, int y) { return (u32)(y * 4 + x + 1) * 0x0F0301u; }

}  // namespace

TEST_F(GlBatches, SpriteRectanglesMapTexelsOntoPixels) {
  Texture* t = CreateBlankTexture(4, 4, 1, nullptr);
  ASSERT_EQ(t->IsValid(), 1u);
  void* bits = nullptr;
  i32 pitch = 0;
  ASSERT_EQ(t->Lock(&bits, &pitch), 1u);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) ((u32*)((u8*)bits + y * pitch))[x] = 0xFF000000u | TexelColour(x, y);
  t->Unlock();
  t->Update();
  Sprite* s = CreateSprite(8, 1, BLEND_NORMAL);
  s->SetTexture(t, 0);
  const RECT src = {0, 0, 4, 4};
  const RECT atSize = {10, 20, 14, 24}, doubled = {100, 200, 108, 208};
  ClearTarget(0);
  Begin(BLEND_NORMAL);
  s->DrawRect(&atSize, 0, &src, 0xFFFFFFFF, 1);
  s->DrawRect(&doubled, 0, &src, 0xFFFFFFFF, 1);
  s->Flush();
  End2D();
  std::vector<u32> f = Frame();
  size_t lit = 0;
  for (u32 p : f) lit += p != 0;
  EXPECT_EQ(lit, 16u + 64u);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(f[(20 + y) * 640 + 10 + x], TexelColour(x, y)) << x << "," << y;
  // Twice the size: the half-texel inset squeezes the outer texels; point sampling picks texel
  // floor(u x 4) at each pixel centre.
  const f32 inset = 0.5f / 4;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      int tx = (int)(4 * (inset + (x + 0.5f) / 8 * (1 - 2 * inset)));
      int ty = (int)(4 * (inset + (y + 0.5f) / 8 * (1 - 2 * inset)));
      EXPECT_EQ(f[(200 + y) * 640 + 100 + x], TexelColour(tx, ty)) << x << "," << y;
    }

  // Clipped to a rectangle, only its part is drawn.
  s->Clear();
  const RECT clip = {11, 21, 13, 640};
  s->SetClipRect(&clip);
  ClearTarget(0);
  Begin(BLEND_NORMAL);
  s->DrawRect(&atSize, 0, &src, 0xFFFFFFFF, 1);
  s->Flush();
  End2D();
  f = Frame();
  std::set<std::pair<int, int>> litPixels;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (f[y * 640 + x]) litPixels.insert({x, y});
  std::set<std::pair<int, int>> want = {{11, 21}, {12, 21}, {11, 22}, {12, 22}, {11, 23}, {12, 23}};
  EXPECT_EQ(litPixels, want);
  EXPECT_EQ(f[21 * 640 + 11], TexelColour(1, 1));
  s->Release();
  t->Release();
}

TEST_F(GlBatches, TextLandsOnItsGlyphCells) {
  // テA字: sheet of 64 x 64 with cells of 18; "A" is 6 x 14 in the synthetic source, its gray
  // level (column + row) mod 17, drawn one pixel in and with its top one more below.
  FontBuffer* buffer = CreateFontBuffer("\x83\x65" "A\x8E\x9A", 0);
  buffer->MakeCharacterSet();
  FontSprite* fs = CreateFontSprite(buffer, 1024, 1, "", 16, 1);
  buffer->Release();
  ASSERT_EQ(fs->sheetCount, 1);
  const GlyphRecord& a = fs->glyphs['A'];
  ASSERT_EQ(a.sheet, 0);
  ClearTarget(0);
  Begin(BLEND_NORMAL);
  fs->Clear();
  fs->DrawText("\x83\x65" "A\x8E\x9A", 100, 50, 0, 0xFFFFFFFF);
  fs->Render();
  End2D();
  std::vector<u32> f = Frame();

  // Every lit pixel lies in the destination of a glyph, and every glyph has ink.
  struct Cell {
    u16 code;
    i32 penX;
  } cells[] = {{0x8365, 100}, {'A', 116}, {0x8E9A, 132}};
  std::vector<RECT> dst;
  for (const Cell& c : cells) {
    const GlyphRecord& g = fs->glyphs[fs->GetGlyphIndex(c.code)];
    dst.push_back(RECT{c.penX + g.abcA, 50, c.penX + g.abcA + (g.right - g.left), 50 + (g.bottom - g.top)});
  }
  std::vector<u32> ink(dst.size(), 0);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (!f[y * 640 + x]) continue;
      bool inside = false;
      for (size_t i = 0; i < dst.size(); ++i)
        if (x >= dst[i].left && x < dst[i].right && y >= dst[i].top && y < dst[i].bottom) inside = true, ++ink[i];
      EXPECT_TRUE(inside) << x << "," << y;
    }
  for (size_t i = 0; i < dst.size(); ++i) EXPECT_GT(ink[i], 20u) << i;

  // "A" texel for texel: the box starts at the cell's (1, 2), white blended by its gray level.
  const i32 left = dst[1].left, top = dst[1].top;
  for (i32 r = 0; r < 14; ++r)
    for (i32 c = 0; c < 6; ++c) {
      u32 p = f[(top + 2 + r) * 640 + left + 1 + c];
      i32 level = GrayLevels[(c + r) % 17];
      EXPECT_NEAR((i32)(p & 0xFF), level, 2) << c << "," << r;
      EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
    }
  for (i32 r = 0; r < 18; ++r) EXPECT_EQ(f[(top + r) * 640 + left], 0u) << r;  // the cell's empty first column
  fs->Release();
}
