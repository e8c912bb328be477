/*
 * Tests opening a glyph font by its Shift-JIS name and reading its text metrics, character widths
 * and bitmaps. Open picks the glyph source and hands back an owning pointer, Render asks for a
 * bitmap's size and then its pixels, and Ink totals what was drawn. The selected source is state
 * shared outside the fonts, so Open sets it back to FreeType before returning. The FreeType tests
 * pass only where the name leads to a face whose family contains "Gothic".
 */
#include "platform/glyph_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "ＭＳ ゴシック" as the game passes it, in Shift-JIS.
const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// unique_ptr skips its deleter for a null pointer, so a failed open gives an empty FontPtr that
// the tests can check with ASSERT_TRUE.
struct FontCloser {
  void operator()(PlatformGlyphFont* f) const { PlatformGlyphFontClose(f); }
};
using FontPtr = std::unique_ptr<PlatformGlyphFont, FontCloser>;

FontPtr Open(int32_t height, int32_t weight = 0, PlatformGlyphSource source = PlatformGlyphSource::FreeType) {
  PlatformSelectGlyphSource(source);
  FontPtr f(PlatformGlyphFontOpen(kGothic, height, weight, 0));
  // The font is used after this reset, so the tests rely on a font keeping the source it was
  // opened with.
  PlatformSelectGlyphSource(PlatformGlyphSource::FreeType);
  return f;
}

struct Glyph {
  PlatformGlyphMetrics m{};
  uint32_t size = 0;
  std::vector<uint8_t> bits;
};

// Fetches a glyph in two calls: the null buffer yields the size and metrics, the second call fills
// the pixels. Both must agree. Sixteen extra bytes of 0xCD behind the bitmap show any write past
// its end and are cut off before returning.
Glyph Render(PlatformGlyphFont* f, uint16_t code, PlatformGlyphFormat format) {
  Glyph g;
  g.size = PlatformGlyphBitmap(f, code, format, &g.m, nullptr, 0);
  g.bits.assign(g.size + 16, 0xCD);
  PlatformGlyphMetrics again{};
  // The length passed includes the 16 guard bytes, so the result has to be the bitmap's own size
  // and not the buffer's.
  EXPECT_EQ(PlatformGlyphBitmap(f, code, format, &again, g.bits.data(), (uint32_t)g.bits.size()), g.size);
  EXPECT_EQ(again.blackBoxX, g.m.blackBoxX);
  EXPECT_EQ(again.blackBoxY, g.m.blackBoxY);
  for (size_t i = g.size; i < g.bits.size(); ++i) EXPECT_EQ(g.bits[i], 0xCD) << "wrote past the bitmap";
  g.bits.resize(g.size);
  return g;
}

// Ink of a bitmap: set bits (1-bit form) or the sum of levels (gray form).
uint32_t Ink(const Glyph& g, PlatformGlyphFormat format) {
  uint32_t pitch = PlatformGlyphPitch(format, g.m.blackBoxX), ink = 0;
  for (uint32_t r = 0; r < g.m.blackBoxY; ++r)
    for (uint32_t c = 0; c < g.m.blackBoxX; ++c) {
      // Mono packs eight pixels to a byte with the leftmost in the top bit: column 10 is byte 1,
      // bit 5. Gray uses one byte per pixel.
      uint8_t b = g.bits[r * pitch + (format == PlatformGlyphFormat::Mono ? c / 8 : c)];
      ink += format == PlatformGlyphFormat::Mono ? (b >> (7 - c % 8)) & 1 : b;
    }
  return ink;
}

}  // namespace

TEST(GlyphFont, GothicNameFindsAJapaneseFace) {
  FontPtr f = Open(16);
  ASSERT_TRUE(f);
  std::string family = PlatformGlyphFontFamily(f.get());
  EXPECT_NE(family.find("Gothic"), std::string::npos) << family << " in " << PlatformGlyphFontFile(f.get());
}

TEST(GlyphFont, KanaKanjiAndAsciiHaveInkInsideTheCell) {
  // Codes above 0xFF are two-byte Shift-JIS characters with the lead byte high; the others are
  // single bytes.
  const uint16_t codes[] = {0x82A0 /* あ */, 0x8341 /* ア */, 0x8ABF /* 漢 */, 0x9F9D, 'A', 'g', '0', 0xB1 /* ｱ */};
  for (int32_t height : {12, 16, 20}) {
    for (int32_t weight : {0, 1000}) {
      FontPtr f = Open(height, weight);
      ASSERT_TRUE(f);
      PlatformTextMetrics tm{};
      PlatformGlyphTextMetrics(f.get(), &tm);
      EXPECT_EQ(tm.height, height);
      EXPECT_GT(tm.ascent, 0);
      EXPECT_LE(tm.ascent, tm.height);
      EXPECT_EQ(tm.ascent + tm.descent, tm.height);
      for (uint16_t code : codes) {
        SCOPED_TRACE(testing::Message() << "height " << height << " weight " << weight << " code " << std::hex << code);
        for (PlatformGlyphFormat format : {PlatformGlyphFormat::Mono, PlatformGlyphFormat::Gray17}) {
          Glyph g = Render(f.get(), code, format);
          uint32_t pitch = PlatformGlyphPitch(format, g.m.blackBoxX);
          // Rows are padded to whole 4-byte units in both formats, and the size counts that
          // padding.
          EXPECT_EQ(pitch % 4, 0u);
          EXPECT_EQ(g.size, pitch * g.m.blackBoxY);
          EXPECT_GT(Ink(g, format), 0u);
          // The box sits in the cell: top at or below the cell top, bottom at or above its bottom.
          EXPECT_GE(tm.ascent - g.m.originY, 0);
          EXPECT_LE(tm.ascent - g.m.originY + (int32_t)g.m.blackBoxY, tm.height);
          EXPECT_GE(g.m.originX, 0);
          // The box may reach one pixel past the advance, so the width c checked below can be as
          // low as -1.
          EXPECT_LE(g.m.originX + (int32_t)g.m.blackBoxX, g.m.cellIncX + 1);
          if (format == PlatformGlyphFormat::Gray17) {
            // Gray17 has 17 levels, 0 to 16, rather than 0 to 255.
            for (uint8_t level : g.bits) EXPECT_LE(level, 16);
          }
        }
        PlatformCharWidths w{};
        ASSERT_EQ(PlatformGlyphCharWidths(f.get(), code, &w), 1u);
        Glyph gray = Render(f.get(), code, PlatformGlyphFormat::Gray17);
        // The widths must describe the gray box: a is its left offset, b its width, and c whatever
        // remains of the advance.
        EXPECT_EQ(w.b, gray.m.blackBoxX);
        EXPECT_EQ(w.a, gray.m.originX);
        EXPECT_EQ(w.a + (int32_t)w.b + w.c, gray.m.cellIncX);
      }
    }
  }
}

TEST(GlyphFont, FullWidthIsWiderThanHalfWidthAndBoldIsWider) {
  FontPtr normal = Open(16), bold = Open(16, 1000);
  ASSERT_TRUE(normal && bold);
  PlatformCharWidths kanji{}, ascii{}, boldKanji{};
  PlatformGlyphCharWidths(normal.get(), 0x8ABF, &kanji);
  PlatformGlyphCharWidths(normal.get(), 'A', &ascii);
  PlatformGlyphCharWidths(bold.get(), 0x8ABF, &boldKanji);
  EXPECT_EQ(kanji.a + (int32_t)kanji.b + kanji.c, 16);  // a square full-width cell
  EXPECT_EQ(ascii.a + (int32_t)ascii.b + ascii.c, 8);   // the gothic's half width
  EXPECT_GT(boldKanji.b, kanji.b);
  EXPECT_GT(Ink(Render(bold.get(), 0x8ABF, PlatformGlyphFormat::Gray17), PlatformGlyphFormat::Gray17),
            Ink(Render(normal.get(), 0x8ABF, PlatformGlyphFormat::Gray17), PlatformGlyphFormat::Gray17));
}

TEST(GlyphFont, BlankCharactersGiveAnEmptyOnePixelBox) {
  for (PlatformGlyphSource source : {PlatformGlyphSource::FreeType, PlatformGlyphSource::Synthetic}) {
    FontPtr f = Open(16, 0, source);
    ASSERT_TRUE(f);
    for (uint16_t code : {0x20, 0x8140, 0x0A, 0x09}) {
      for (PlatformGlyphFormat format : {PlatformGlyphFormat::Mono, PlatformGlyphFormat::Gray17}) {
        Glyph g = Render(f.get(), code, format);
        EXPECT_EQ(g.m.blackBoxX, 1u);
        EXPECT_EQ(g.m.blackBoxY, 1u);
        // One pixel in either format still takes a full 4-byte row.
        EXPECT_EQ(g.size, 4u);
        EXPECT_EQ(Ink(g, format), 0u);
      }
    }
  }
}

TEST(GlyphFont, SyntheticSourceGivesItsFixedBoxes) {
  FontPtr f = Open(16, 0, PlatformGlyphSource::Synthetic);
  ASSERT_TRUE(f);
  EXPECT_STREQ(PlatformGlyphFontFile(f.get()), "");
  PlatformTextMetrics tm{};
  PlatformGlyphTextMetrics(f.get(), &tm);
  EXPECT_EQ(tm.height, 16);
  EXPECT_EQ(tm.ascent, 12);
  // In each case a + b + c is the advance: 8 for 'A', 16 for 0x82A0. The pair 0x8396 and 0x8397
  // pins the code where the box changes from 12 to 14 pixels wide.
  struct Case {
    uint16_t code;
    int32_t a;
    uint32_t b;
    int32_t c;
  } cases[] = {{'A', 1, 6, 1}, {0xB1, 1, 6, 1}, {0x82A0, 2, 12, 2}, {0x8396, 2, 12, 2}, {0x8ABF, 1, 14, 1},
               {0x20, 0, 1, 7},  {0x0A, 0, 1, 7},  {0x8140, 0, 1, 15},  {0x8397, 1, 14, 1}, {0xF040, 1, 1024, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    PlatformCharWidths w{};
    PlatformGlyphCharWidths(f.get(), c.code, &w);
    EXPECT_EQ(w.a, c.a);
    EXPECT_EQ(w.b, c.b);
    EXPECT_EQ(w.c, c.c);
    // The blanks have a box one row high, so the 14-row checks below do not apply to them.
    if (c.b == 1) {
      continue;
    }
    Glyph gray = Render(f.get(), c.code, PlatformGlyphFormat::Gray17);
    EXPECT_EQ(gray.m.blackBoxX, c.b);
    EXPECT_EQ(gray.m.blackBoxY, 14u);
    EXPECT_EQ(gray.m.originX, c.a);
    // With ascent 12 the box starts one row below the cell top, and its 14 rows end one row above
    // the bottom of the 16.
    EXPECT_EQ(gray.m.originY, 11);
    uint32_t pitch = PlatformGlyphPitch(PlatformGlyphFormat::Gray17, c.b);
    // The level is (row + column) % 17, here 3 + 5 = 8.
    EXPECT_EQ(gray.bits[3 * pitch + 5], 8);
    EXPECT_EQ(gray.bits[13 * pitch + 5], 1);  // 18 % 17
    Glyph mono = Render(f.get(), c.code, PlatformGlyphFormat::Mono);
    // The mono form is a solid box: 6 * 14 = 84 set bits for 'A'.
    EXPECT_EQ(Ink(mono, PlatformGlyphFormat::Mono), c.b * 14);
  }
}

TEST(GlyphFont, NullFontIsHarmless) {
  PlatformGlyphMetrics m{};
  PlatformCharWidths w{};
  PlatformTextMetrics tm{};
  // Bitmap and width calls signal failure differently: all bits set here, a zero count below.
  EXPECT_EQ(PlatformGlyphBitmap(nullptr, 'A', PlatformGlyphFormat::Mono, &m, nullptr, 0), 0xFFFFFFFFu);
  EXPECT_EQ(PlatformGlyphCharWidths(nullptr, 'A', &w), 0u);
  PlatformGlyphTextMetrics(nullptr, &tm);
  EXPECT_EQ(tm.height, 0);
}
