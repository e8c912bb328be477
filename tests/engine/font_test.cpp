#include "engine/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "device_test_util.h"
#include "engine/app_frame.h"
#include "engine/present.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "platform/glyph_font.h"

namespace {

// "ＭＳ ゴシック" in Shift-JIS.
const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// Object addresses change from run to run; log comparisons see them as ID [*].
std::string MaskIds(const std::string& log) {
  return std::regex_replace(log, std::regex("ID \\[0x[0-9A-F]{8}\\]"), "ID [*]");
}

struct SyntheticGlyphs {
  SyntheticGlyphs() { PlatformSelectGlyphSource(PlatformGlyphSource::Synthetic); }
  ~SyntheticGlyphs() { PlatformSelectGlyphSource(PlatformGlyphSource::FreeType); }
};

// A hand-made 1-bit glyph of 10 x 3 pixels, rows padded to 4 bytes:
//   row 0: X.XX...... X     row 1: .X........      row 2: ..........X (column 10 outside)
const u8 kMono[12] = {0xB0, 0x00, 0, 0, 0x40, 0x00, 0, 0, 0x00, 0x20, 0, 0};

// A hand-made gray glyph of 4 x 2 pixels.
const u8 kGray[8] = {0, 1, 8, 16, 15, 16, 0, 9};

template <typename Pixel>
struct Canvas {
  static constexpr i32 kW = 16, kH = 6;
  std::vector<Pixel> pixels = std::vector<Pixel>(kW * kH, (Pixel)0x5A5A5A5A);
  FontTargetRect At(i32 x, i32 y, i32 w, i32 h) {
    return FontTargetRect{x, y, x + w, y + h, (i32)(kW * sizeof(Pixel)), pixels.data()};
  }
  Pixel Get(i32 x, i32 y) const { return pixels[y * kW + x]; }
};

// Fonts drawing into textures and the back buffer of the recording device; the textures hold
// 32-bit pixels unless a test asks otherwise.
class FontOnDevice : public RecordingGraphics {
 protected:
  void StartWith(PlatformPixelFormat desktop, bool fullColour) {
    PlatformRecordingFixture().displayMode.format = desktop;
    if (fullColour) Enable32BitTexture();
    Start();
    InitializeFont();
  }
  // A blank texture, cleared to transparent black.
  static Texture* Blank(u32 w, u32 h) {
    Texture* t = CreateBlankTexture(w, h, 1, nullptr);
    void* bits = nullptr;
    i32 pitch = 0;
    EXPECT_EQ(t->Lock(&bits, &pitch), 1u);
    if (bits) memset(bits, 0, (size_t)pitch * t->GetHeight());
    t->Unlock();
    return t;
  }
  // The texture's backup (what the font draws into), as 32-bit pixels row by row.
  static std::vector<u32> Pixels(Texture* t) {
    void* bits = nullptr;
    i32 pitch = 0;
    std::vector<u32> out;
    if (!t->Lock(&bits, &pitch)) return out;
    for (i32 y = 0; y < t->GetHeight(); ++y)
      for (i32 x = 0; x < t->GetWidth(); ++x) out.push_back(((const u32*)((const u8*)bits + y * pitch))[x]);
    t->Unlock();
    return out;
  }
};

}  // namespace

TEST(Font, GrayLevelsAreTheSeventeenAlphaSteps) {
  InitializeFont();
  const u8 expected[17] = {0, 15, 31, 47, 63, 79, 95, 111, 127, 143, 159, 175, 191, 207, 223, 239, 255};
  EXPECT_EQ(0, memcmp(GrayLevels, expected, 17));
}

TEST(Font, MonoPackingsWriteOnlySetBitsInTheTargetFormat) {
  // colour R 0x80, G 0x40, B 0xC0; its own alpha byte is ignored.
  const u32 colour = 0x118040C0;
  struct Case {
    const char* name;
    void (*put)(u32, const FontTargetRect*, const FontGlyphRect*);
    u32 value;
  } cases16[] = {{"565", Font::PutMono565, 0x8218}, {"555", Font::PutMono555, 0xC118}, {"4444", Font::PutMono4444, 0xF84C}};
  const i32 setX[] = {0, 2, 3, 1}, setY[] = {0, 0, 0, 1};
  for (const Case& c : cases16) {
    SCOPED_TRACE(c.name);
    Canvas<u16> canvas;
    FontTargetRect t = canvas.At(2, 1, 10, 3);
    FontGlyphRect g{0, 0, 10, 3, 4, kMono};
    c.put(colour, &t, &g);
    int written = 0;
    for (i32 y = 0; y < canvas.kH; ++y)
      for (i32 x = 0; x < canvas.kW; ++x)
        if (canvas.Get(x, y) != 0x5A5A) {
          EXPECT_EQ(canvas.Get(x, y), c.value) << x << "," << y;
          ++written;
        }
    EXPECT_EQ(written, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(canvas.Get(2 + setX[i], 1 + setY[i]), c.value);
  }
  Canvas<u32> canvas;
  FontTargetRect t = canvas.At(0, 0, 10, 3);
  FontGlyphRect g{0, 0, 10, 3, 4, kMono};
  Font::PutMono8888(colour, &t, &g);
  EXPECT_EQ(canvas.Get(0, 0), 0xFF8040C0u);
  EXPECT_EQ(canvas.Get(1, 0), 0x5A5A5A5Au);
  EXPECT_EQ(canvas.Get(1, 1), 0xFF8040C0u);
  EXPECT_EQ(canvas.Get(9, 2), 0x5A5A5A5Au);  // column 10 of row 2 lies outside the box
  EXPECT_EQ(canvas.Get(10, 2), 0x5A5A5A5Au);
}

TEST(Font, GrayPackingsWriteEveryPixelWithTheLevelAsAlpha) {
  InitializeFont();
  Canvas<u32> c32;
  FontTargetRect t = c32.At(1, 1, 4, 2);
  FontGlyphRect g{0, 0, 4, 2, 4, kGray};
  Font::PutGray8888(0xAA102030, &t, &g);
  const u32 expected32[8] = {0x00102030, 0x0F102030, 0x7F102030, 0xFF102030,
                             0xEF102030, 0xFF102030, 0x00102030, 0x8F102030};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c32.Get(1 + i % 4, 1 + i / 4), expected32[i]) << i;
  EXPECT_EQ(c32.Get(0, 1), 0x5A5A5A5Au);
  EXPECT_EQ(c32.Get(5, 1), 0x5A5A5A5Au);

  Canvas<u16> c16;
  t = c16.At(0, 0, 4, 2);
  Font::PutGray4444(0x00F08010, &t, &g);
  // Empty pixels get alpha 0, level 16 alpha 0xF; R, G, B keep their high nibbles.
  const u16 expected16[8] = {0x0F81, 0x0F81, 0x7F81, 0xFF81, 0xEF81, 0xFF81, 0x0F81, 0x8F81};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c16.Get(i % 4, i / 4), expected16[i]) << i;
}

TEST(Font, ClipGlyphTrimsBothRectanglesAlike) {
  struct Case {
    FontTargetRect t;
    FontGlyphRect g;
    u32 left;
    FontTargetRect tOut;
    FontGlyphRect gOut;
  } cases[] = {
      // x = -3: the three leftmost columns go, drawing starts at column 0.
      {{-3, 2, 7, 12, 0, nullptr}, {0, 0, 10, 10, 0, nullptr}, 1, {0, 2, 7, 12, 0, nullptr}, {3, 0, 10, 10, 0, nullptr}},
      // past the right and bottom edges of a 20 x 15 target
      {{15, 10, 25, 20, 0, nullptr}, {0, 0, 10, 10, 0, nullptr}, 1, {15, 10, 20, 15, 0, nullptr}, {0, 0, 5, 5, 0, nullptr}},
      // above the top
      {{4, -4, 14, 6, 0, nullptr}, {0, 0, 10, 10, 0, nullptr}, 1, {4, 0, 14, 6, 0, nullptr}, {0, 4, 10, 10, 0, nullptr}},
      // wholly outside on the left and on the right
      {{-30, 0, -20, 10, 0, nullptr}, {0, 0, 10, 10, 0, nullptr}, 0, {0, 0, -20, 10, 0, nullptr}, {30, 0, 10, 10, 0, nullptr}},
      {{25, 0, 35, 10, 0, nullptr}, {0, 0, 10, 10, 0, nullptr}, 0, {25, 0, 20, 10, 0, nullptr}, {0, 0, -5, 10, 0, nullptr}},
  };
  for (Case& c : cases) {
    EXPECT_EQ(Font::ClipGlyph(&c.t, &c.g, 20, 15), c.left);
    EXPECT_EQ(memcmp(&c.t, &c.tOut, sizeof c.t), 0) << c.t.left << " " << c.t.top << " " << c.t.right << " " << c.t.bottom;
    EXPECT_EQ(memcmp(&c.g, &c.gOut, sizeof c.g), 0) << c.g.left << " " << c.g.top << " " << c.g.right << " " << c.g.bottom;
  }
}

TEST(Font, CreateAndReleaseLogAndJoinTheList) {
  SyntheticGlyphs synthetic;
  InitializeFont();
  std::string log;
  SetLogCapture(&log);
  Font* f = CreateFont(kGothic, 16, 0, 1);
  EXPECT_EQ(FontList().GetCount(), 1u);
  Font* g = CreateFont(kGothic, 12, 0, 0);
  g->AddRef();
  DestroyFont();  // drops one reference of each
  SetLogCapture(nullptr);
  EXPECT_EQ(FontList().GetCount(), 0u);
  std::string bytes = std::to_string(sizeof(Font));
  EXPECT_EQ(MaskIds(log), "○ CreateFont    / ID [*] / " + bytes + " ByteUse / Complete!\n" +
                              "○ CreateFont    / ID [*] / " + bytes + " ByteUse / Complete!\n" +
                              "\n============================================== Destroy Font\n"
                              "● ReleaseFont  / ID [*]\n");
  EXPECT_EQ(g->Release(), 0);
  (void)f;
}

TEST_F(FontOnDevice, DrawCharPlacesTheBoxBelowTheAscentAndClips) {
  SyntheticGlyphs synthetic;
  StartWith(PlatformPixelFormat::X8R8G8B8, true);
  Font* f = CreateFont(kGothic, 16, 0, 1);
  Texture* tex = Blank(32, 24);
  ASSERT_EQ(tex->GetFormat(), (u32)PlatformPixelFormat::A8R8G8B8);
  f->SetTarget(FONT_TARGET_TEXTURE, tex);
  EXPECT_EQ(tex->refCount, 2u);
  EXPECT_EQ(f->grayCapable, 1u);
  EXPECT_EQ(f->targetWidth, 32);
  EXPECT_EQ(f->targetHeight, 24);
  f->SetTarget(FONT_TARGET_TEXTURE, tex);  // the same target again keeps one reference
  EXPECT_EQ(tex->refCount, 2u);
  f->BeginDC();
  // 漢: box 14 x 14 at origin (1, 11); ascent 12, so its top is y + 1. Drawn at x = -3.
  ASSERT_EQ(f->DrawCharGray(-3, 2, 0xFFFFFF, 0x8ABF), 1u);
  std::vector<u32> px = Pixels(tex);
  auto at = [&](i32 x, i32 y) { return px[y * 32 + x]; };
  for (i32 r = 0; r < 14; ++r) {
    for (i32 c = 0; c < 11; ++c) EXPECT_EQ(at(c, 3 + r), (u32)GrayLevels[(c + 3 + r) % 17] << 24 | 0xFFFFFF);
    EXPECT_EQ(at(11, 3 + r), 0u);
  }
  EXPECT_EQ(at(0, 2), 0u);
  EXPECT_EQ(at(0, 17), 0u);
  // Blanks draw nothing.
  for (u16 code : {10, 9, 8, 32, 0x8140}) EXPECT_EQ(f->DrawCharGray(16, 4, 0xFFFFFF, code), 1u);
  EXPECT_EQ(Pixels(tex), px);
  EXPECT_EQ(tex->lockSucceeded, 0u);  // every draw gave its lock back
  f->EndDC();

  // A surface is locked through its own Lock; a 32-bit one takes gray glyphs too.
  Surface* surface = CreateRenderTarget(32, 24, nullptr);
  ASSERT_EQ(surface->IsValid(), 1u);
  f->SetTarget(FONT_TARGET_SURFACE, surface);
  EXPECT_EQ(surface->refCount, 2u);
  EXPECT_EQ(f->targetFormat, (u32)PlatformPixelFormat::X8R8G8B8);
  EXPECT_EQ(f->grayCapable, 1u);
  f->BeginDC();
  ASSERT_EQ(f->DrawCharGray(-3, 2, 0xFFFFFF, 0x8ABF), 1u);
  f->EndDC();
  void* bits = nullptr;
  i32 pitch = 0;
  ASSERT_EQ(surface->Lock(&bits, &pitch), 1u);
  for (i32 r = 0; r < 14; ++r)
    for (i32 c = 0; c < 11; ++c)
      ASSERT_EQ(((const u32*)((const u8*)bits + (3 + r) * pitch))[c], px[(3 + r) * 32 + c]) << c << "," << r;
  surface->Unlock();
  f->SetTarget(FONT_TARGET_TEXTURE, tex);
  EXPECT_EQ(surface->refCount, 1u);
  surface->Release();

  // A texture that never came to be cannot be locked: nothing is drawn and 0 is returned.
  Texture* invalid = new Texture();
  f->SetTarget(FONT_TARGET_TEXTURE, invalid);
  EXPECT_EQ(tex->refCount, 1u);
  EXPECT_EQ(f->DrawCharMono(0, 0, 0xFFFFFF, 'A'), 0u);
  EXPECT_EQ(f->DrawTextMono(0, 0, 0xFFFFFF, "AB"), 0);
  f->SetTarget(FONT_TARGET_BACKBUFFER, nullptr);
  EXPECT_EQ(invalid->refCount, 1u);
  f->Release();
  tex->Release();
  invalid->Release();
}

TEST_F(FontOnDevice, SixteenBitTargetsWithoutAlphaGetOneBitGlyphs) {
  SyntheticGlyphs synthetic;
  // The back buffer of a 16-bit desktop: gray requests are drawn as 1-bit glyphs.
  StartWith(PlatformPixelFormat::R5G6B5, false);
  Font* f = CreateFont(kGothic, 16, 0, 1);
  EXPECT_EQ(f->targetKind, (u32)FONT_TARGET_BACKBUFFER);
  EXPECT_EQ(f->targetFormat, (u32)PlatformPixelFormat::R5G6B5);
  EXPECT_EQ(f->targetWidth, 640);
  EXPECT_EQ(f->grayCapable, 0u);
  f->BeginDC();
  ASSERT_EQ(f->DrawCharGray(0, 0, 0x8040C0, 'A'), 1u);  // box 6 x 14, its left edge at x, its top at y + 1
  f->EndDC();
  void* bits = nullptr;
  i32 pitch = 0;
  ASSERT_EQ(LockBackBuffer(&bits, &pitch), 1u);  // the font gave its lock back
  auto px = [&](i32 x, i32 y) { return ((const u16*)((const u8*)bits + y * pitch))[x]; };
  EXPECT_EQ(px(0, 0), 0);
  EXPECT_EQ(px(0, 1), 0x8218);
  EXPECT_EQ(px(6, 1), 0);
  EXPECT_EQ(px(5, 14), 0x8218);
  EXPECT_EQ(px(5, 15), 0);
  // While someone else holds the back buffer the font leaves it alone.
  f->BeginDC();
  EXPECT_EQ(f->DrawCharMono(20, 0, 0xFFFFFF, 'A'), 0u);
  f->EndDC();
  EXPECT_EQ(px(20, 1), 0);
  UnlockBackBuffer();

  // A 16-bit texture with alpha (A4R4G4B4) takes gray glyphs; the plain one (A1R5G5B5) does not.
  Texture* alpha = Blank(16, 16);
  Texture* plain = CreateBlankTexture(16, 16, 0, nullptr);
  ASSERT_EQ(alpha->GetFormat(), (u32)PlatformPixelFormat::A4R4G4B4);
  ASSERT_EQ(plain->GetFormat(), (u32)PlatformPixelFormat::A1R5G5B5);
  f->SetTarget(FONT_TARGET_TEXTURE, alpha);
  EXPECT_EQ(f->grayCapable, 1u);
  f->SetTarget(FONT_TARGET_TEXTURE, plain);
  EXPECT_EQ(f->grayCapable, 0u);
  f->Release();
  alpha->Release();
  plain->Release();
}

TEST_F(FontOnDevice, TextOperationsAdvanceTheirPen) {
  SyntheticGlyphs synthetic;
  StartWith(PlatformPixelFormat::X8R8G8B8, true);
  Font* f = CreateFont(kGothic, 16, 0, 1);
  Texture* tex = Blank(256, 64);
  f->SetTarget(FONT_TARGET_TEXTURE, tex);
  f->BeginDC();
  // Synthetic widths at height 16: 'A' 1/6/1, 漢 1/14/1, space 0/1/7.
  EXPECT_EQ(f->DrawTextMono(10, 0, 0xFFFFFF, "A%c", 'B'), 16);
  EXPECT_EQ(f->DrawTextGrayTight(10, 0, 0xFFFFFF, "AB"), 12);
  EXPECT_EQ(f->DrawTextMono(10, 0, 0xFFFFFF, "A B"), 8 + 8 + 8);
  EXPECT_EQ(f->DrawTextMonoTight(10, 0, 0xFFFFFF, "A\tB"), 6 + 64 + 6);
  EXPECT_EQ(f->DrawTextGray(10, 0, 0xFFFFFF, "\x8A\xBF\x81\x40"), 16 + 16);
  EXPECT_EQ(f->DrawTextMono(10, 0, 0xFFFFFF, "AB\nA"), 8);
  // A lead byte cut off by the end of the text is not read past.
  EXPECT_EQ(f->DrawTextMono(10, 0, 0xFFFFFF, "A\x8A"), 8);
  f->EndDC();
  tex->Release();

  // Slot 19 puts the glyph after its A width: the box of "A" at pen 100 starts at column 101.
  tex = Blank(256, 64);
  f->SetTarget(FONT_TARGET_TEXTURE, tex);
  tex->Release();  // the font's reference keeps it
  f->BeginDC();
  f->DrawTextGray(100, 30, 0xFFFFFF, "A");
  f->EndDC();
  std::vector<u32> px = Pixels(tex);
  auto alpha = [&](i32 x, i32 y) { return px[y * 256 + x] >> 24; };
  // Its top is y + ascent - origin y = 30 + 12 - 11.
  EXPECT_EQ(alpha(100, 32), 0u);
  EXPECT_EQ(alpha(101, 30), 0u);
  EXPECT_EQ(alpha(101, 31), 0u);  // level 0 at the box corner
  EXPECT_EQ(alpha(101, 32), (u32)GrayLevels[1]);
  EXPECT_EQ(alpha(102, 31), (u32)GrayLevels[1]);
  EXPECT_EQ(alpha(106, 44), (u32)GrayLevels[(5 + 13) % 17]);
  EXPECT_EQ(alpha(107, 44), 0u);
  f->Release();
}

TEST_F(FontOnDevice, JapaneseFaceRendersKanaKanjiAndAsciiWithInk) {
  StartWith(PlatformPixelFormat::X8R8G8B8, true);
  Font* f = CreateFont(kGothic, 16, 0, 1);
  ASSERT_NE(f->font, nullptr);
  f->BeginDC();
  EXPECT_EQ(f->metrics.height, 16);
  EXPECT_LE(f->metrics.ascent, 16);
  f->EndDC();
  for (u16 code : {(u16)0x82A0, (u16)0x8341, (u16)0x8ABF, (u16)0x41}) {
    Texture* tex = Blank(64, 32);
    f->SetTarget(FONT_TARGET_TEXTURE, tex);
    tex->Release();
    f->BeginDC();
    CharWidths w{};
    u32 box = f->GetCharWidth(code, &w);
    EXPECT_GE(w.abcB, box);
    ASSERT_EQ(f->DrawCharGray(4, 4, 0xFFFFFF, code), 1u);
    f->EndDC();
    std::vector<u32> px = Pixels(tex);
    u32 ink = 0;
    for (i32 y = 0; y < 32; ++y)
      for (i32 x = 0; x < 64; ++x) {
        if (!(px[y * 64 + x] >> 24)) continue;
        ++ink;
        EXPECT_GE(y, 4);  // inside the cell of height 16 at y = 4
        EXPECT_LT(y, 4 + 16);
      }
    EXPECT_GT(ink, 10u) << std::hex << code;
  }
  f->Release();
}

TEST(FontFx, ModulesLogTheirTitles) {
  std::string log;
  SetLogCapture(&log);
  InitializeFontFx();
  DestroyFontFx();
  InitializeSheet();
  DestroySheet();
  SetLogCapture(nullptr);
  EXPECT_EQ(log,
            "\n============================================== Initialize FontFx\n"
            "\n============================================== Destroy FontFx\n"
            "\n============================================== Destroy Sheet\n");
}
