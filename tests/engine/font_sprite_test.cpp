#include "engine/font_sprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "platform/glyph_font.h"
#include "platform/text.h"

namespace {

const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

std::string MaskIds(const std::string& log) {
  return std::regex_replace(log, std::regex("ID \\[0x[0-9A-F]{8}\\]"), "ID [*]");
}

struct SyntheticGlyphs {
  SyntheticGlyphs() { PlatformSelectGlyphSource(PlatformGlyphSource::Synthetic); }
  ~SyntheticGlyphs() { PlatformSelectGlyphSource(PlatformGlyphSource::FreeType); }
};

u32 CountChars(const u8* p, u32 length) {
  u32 n = 0;
  for (u32 i = 0; i < length; ++n) i += IsShiftJisLeadByte(p[i]) ? 2 : 1;
  return n;
}

// A FontSprite over the given text, made from a buffer reduced to its character set.
FontSprite* MakeSprite(const std::string& text, i32 size, std::string* log = nullptr) {
  FontBuffer* buffer = CreateFontBuffer(text.c_str(), 0);
  buffer->MakeCharacterSet();
  if (log) SetLogCapture(log);
  FontSprite* fs = CreateFontSprite(buffer, 1024, 1, kGothic, size, 1);
  if (log) SetLogCapture(nullptr);
  buffer->Release();
  return fs;
}

std::string Codes(const std::vector<u16>& codes) {
  std::string s;
  for (u16 c : codes) {
    s += (char)(c >> 8);
    s += (char)(c & 0xFF);
  }
  return s;
}

}  // namespace

TEST(FontSprite, GlyphIndexCompactsTheCodeSpace) {
  FontSprite* fs = new FontSprite();
  struct Case {
    u16 code;
    u32 index;
  } cases[] = {{0x00, 0},         {0x41, 0x41},         {0xFF, 0xFF},         {0x8140, 256},
               {0x9FFC, 8124},    {0x9FFD, 8125},       {0xE040, 8127},       {0xFC4E, 15309},
               {0xFC4F, 0xFFFFFFFF}, {0xFFFF, 0xFFFFFFFF},
               // Not Shift-JIS; these used to land outside the glyph table.
               {0x0100, 0xFFFFFFFF}, {0x803F, 0xFFFFFFFF}, {0x9FFE, 0xFFFFFFFF}, {0xC080, 0xFFFFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(fs->GetGlyphIndex(c.code), c.index) << std::hex << c.code;
  // Drawing such a code queues nothing and reports no character.
  const u8 bad[] = {0x9F, 0xFE, 0};
  FontRect dst{0, 0, 10, 10};
  EXPECT_EQ(fs->DrawChar(bad, &dst, 0, 0), 0u);
  EXPECT_EQ(fs->GetGlyphInfo(bad, nullptr, nullptr, nullptr), 0u);
  fs->Release();
}

TEST(FontSprite, KanjiSetIsJisX0208InCodeOrder) {
  const std::vector<u16>& codes = FontKanjiCodes();
  ASSERT_EQ(codes.size(), 6858u);
  EXPECT_EQ(codes.front(), 0x814F);  // ＾
  EXPECT_EQ(codes.back(), 0xEA9E);   // 龠
  for (size_t i = 1; i < codes.size(); ++i) ASSERT_LT(codes[i - 1], codes[i]);
  auto has = [&](u16 c) { return std::binary_search(codes.begin(), codes.end(), c); };
  // The first kanji, the end of the first level, the kana, the last box-drawing character.
  for (u16 c : {0x889F, 0x9872, 0x989F, 0x82A0, 0x8396, 0x84BE, 0x81AC, 0x81FC}) EXPECT_TRUE(has(c)) << std::hex << c;
  // Gaps of the standard, the vendor's row 13, and the additions after 龠.
  for (u16 c : {0x814E, 0x81AD, 0x81FB, 0x824E, 0x84BF, 0x8740, 0x9873, 0x989E, 0xEA9F})
    EXPECT_FALSE(has(c)) << std::hex << c;
  // Each code is one character of the code page; inside the range, every other character the
  // code page knows is one of the vendor's row 13.
  size_t next = 0;
  for (u32 code = 0x814F; code <= 0xEA9E; ++code) {
    u8 trail = code & 0xFF;
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC || !IsShiftJisLeadByte(code >> 8)) continue;
    std::string utf8 = PlatformSjisToUtf8(std::string{(char)(code >> 8), (char)trail});
    bool inSet = next < codes.size() && codes[next] == code;
    if (inSet) {
      ++next;
      EXPECT_TRUE(utf8.size() >= 2 && utf8.find('?') == std::string::npos) << std::hex << code;
    } else if (utf8.find('?') == std::string::npos) {
      EXPECT_TRUE(code >= 0x8740 && code <= 0x879E) << std::hex << code;
    }
  }
  EXPECT_EQ(next, codes.size());

  FontBuffer* b = CreateFontBuffer(nullptr, 0);
  b->AppendKanji();
  EXPECT_EQ(b->GetLength(), 13716u);
  EXPECT_EQ(memcmp(b->GetText(0), "\x81\x4F", 2), 0);
  EXPECT_EQ(memcmp(b->GetText(13714), "\xEA\x9E", 2), 0);
  b->Release();
}

TEST(FontSprite, BuiltInSetsHaveTheirCounts) {
  struct Case {
    void (FontBuffer::*append)();
    u32 chars;
  } cases[] = {{&FontBuffer::AppendKana, 221}, {&FontBuffer::AppendAlphabet, 104}, {&FontBuffer::AppendDigits, 30}};
  for (const Case& c : cases) {
    FontBuffer* b = CreateFontBuffer(nullptr, 0);
    (b->*c.append)();
    EXPECT_EQ(CountChars(b->GetText(0), b->GetLength()), c.chars);
    b->MakeCharacterSet();
    EXPECT_EQ(CharacterSetTable.count, c.chars);  // each once
    b->Release();
  }
  // The first and last of the kana: あ ... ﾟ (a half-width single byte).
  EXPECT_EQ(memcmp(kFontKanaSet, "\x82\xA0", 2), 0);
  EXPECT_EQ((u8)kFontKanaSet[strlen(kFontKanaSet) - 1], 0xDF);
}

TEST(FontBuffer, AppendKeepsWholeZeroedPagesAndBounds) {
  std::string log;
  SetLogCapture(&log);
  FontBuffer* b = CreateFontBuffer("ab", 999);
  SetLogCapture(nullptr);
  EXPECT_EQ(MaskIds(log), "○ CreateFontBuffer  / ID [*] / ");
  EXPECT_EQ(b->GetLength(), 2u);
  EXPECT_EQ(b->text.size(), 4096u);
  b->Append(nullptr, 4094);  // zeros
  EXPECT_EQ(b->GetLength(), 4096u);
  EXPECT_EQ(b->text.size(), 8192u);
  EXPECT_EQ(b->text[4096], 0);
  EXPECT_EQ(b->GetText(1)[0], 'b');
  EXPECT_EQ(b->GetText(2)[0], 0);
  EXPECT_EQ(b->GetText(4096), nullptr);
  log.clear();
  SetLogCapture(&log);
  b->Release();
  SetLogCapture(nullptr);
  EXPECT_EQ(MaskIds(log), "● ReleaseFontBuffer  / ID [*]\n");
}

TEST(FontBuffer, CharacterSetDropsCommentsAndRepeats) {
  // a, b, a, a block comment holding c and b, a line comment holding d, e (a..e: 漢字仮名文).
  const std::string a = "\x8A\xBF", b = "\x8E\x9A", c = "\x89\xBC", d = "\x96\xBC", e = "\x95\xB6";
  FontBuffer* buf = CreateFontBuffer((a + b + a + "/*" + c + b + "*/" + "//" + d + "\n" + e).c_str(), 0);
  buf->MakeCharacterSet();
  EXPECT_EQ(std::string((const char*)buf->GetText(0), buf->GetLength()), a + b + e);
  EXPECT_EQ(buf->GetText(6), nullptr);
  EXPECT_EQ(buf->text[6], 0);  // still terminated
  buf->Release();

  // Single bytes and line feeds count; an unclosed comment runs to the end.
  buf = CreateFontBuffer(("ab\nba" + a + "A/*" + b).c_str(), 0);
  buf->MakeCharacterSet();
  EXPECT_EQ(std::string((const char*)buf->GetText(0), buf->GetLength()), "ab\n" + a + "A");
  EXPECT_EQ(CharacterSetTable.count, 5);
  buf->Release();

  // A lead byte cut off at the end of a page-full text is dropped, and the text stays terminated.
  buf = CreateFontBuffer((std::string(4093, 'A') + "B\x8A").c_str(), 0);
  ASSERT_EQ(buf->text.size(), 4096u);
  buf->MakeCharacterSet();
  EXPECT_EQ(std::string((const char*)buf->GetText(0), buf->GetLength()), "AB");
  EXPECT_EQ(buf->text[2], 0);
  buf->Release();

  buf = CreateFontBuffer("", 0);
  buf->MakeCharacterSet();
  EXPECT_EQ(buf->GetLength(), 0u);
  buf->Release();
}

TEST(FontSprite, SheetSizesFollowTheCharacterCount) {
  SyntheticGlyphs synthetic;
  const std::vector<u16>& kanji = FontKanjiCodes();
  auto first = [&](size_t n) { return Codes(std::vector<u16>(kanji.begin() + 1000, kanji.begin() + 1000 + n)); };
  struct Case {
    std::string text;
    i32 size;
    i32 width, height, rows, sheets;
  } cases[] = {
      {first(2), 12, 32, 32, 2, 1},
      {first(200), 12, 256, 256, 18, 1},
      {Codes(kanji), 12, 1024, 1024, 73, 2},
      {first(2), 20, 64, 64, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    FontSprite* fs = MakeSprite(c.text, c.size);
    EXPECT_EQ(fs->sheetWidth, c.width);
    EXPECT_EQ(fs->sheetHeight, c.height);
    EXPECT_EQ(fs->rowsPerSheet, c.rows);
    EXPECT_EQ(fs->sheetCount, c.sheets);
    EXPECT_EQ(fs->fontSize, c.size);
    for (i32 s = 0; s < fs->sheetCount; ++s) {
      ASSERT_NE(fs->sprites[s], nullptr);
      EXPECT_EQ(fs->sheets[s], nullptr);  // the sprite holds it now
      ASSERT_NE(fs->sprites[s]->textures[0], nullptr);
      EXPECT_EQ(fs->sprites[s]->textures[0]->refCount, 1u);
      EXPECT_EQ(fs->sprites[s]->maxQuads, 1024u);
      EXPECT_TRUE(fs->rowFill[s].empty());
    }
    fs->Release();
  }
}

TEST(FontSprite, CreationFailuresLogTheirLines) {
  SyntheticGlyphs synthetic;
  std::string log;
  SetLogCapture(&log);
  FontSprite* none = CreateFontSprite(nullptr, 1024, 1, kGothic, 12, 1);
  SetLogCapture(nullptr);
  EXPECT_EQ(MaskIds(log), "○ CreateFontSprite  / ID [*] / エラー : バッファが存在しません\n");
  EXPECT_EQ(none->sheetCount, 0);
  none->DrawText("A", 0, 0, 0, 0);  // queues nothing, harmlessly
  none->Release();

  log.clear();
  FontSprite* big = MakeSprite("\x8A\xBF", 1023, &log);
  EXPECT_EQ(MaskIds(log),
            "○ CreateFontSprite  / ID [*] / シートサイズ [1024x1024] / "
            "エラー : フォントが大きすぎてシートに乗りません\n");
  EXPECT_EQ(big->sheetCount, 0);
  big->Release();
}

TEST(FontSprite, OverflowEndsCreationInsteadOfLooping) {
  SyntheticGlyphs synthetic;
  // A glyph wider than a whole row (the synthetic source's user-defined area) ends creation with
  // what was placed before it.
  std::string log;
  FontSprite* fs = MakeSprite("AB\xF0\x40" "C", 12, &log);
  EXPECT_NE(MaskIds(log).find("エラー : 文字がシートに乗りません\n● ReleaseFont  / ID [*]\n} シート数 1 / "),
            std::string::npos);
  EXPECT_EQ(fs->sheetCount, 1);
  EXPECT_EQ(fs->glyphs['B'].sheet, 0);
  EXPECT_EQ(fs->glyphs['C'].sheet, -1);
  fs->Release();

  // No more than 256 sheets: 16 x 16 sheets hold one kanji each.
  SetFontSheetMaxTextureSize(16, 16);
  log.clear();
  fs = MakeSprite(Codes(FontKanjiCodes()), 12, &log);
  SetFontSheetMaxTextureSize(4096, 4096);
  EXPECT_NE(MaskIds(log).find("エラー : 文字がシートに乗りません\n● ReleaseFont  / ID [*]\n} シート数 256 / "),
            std::string::npos);
  EXPECT_EQ(fs->sheetCount, 256);
  EXPECT_EQ(fs->sheetWidth, 16);
  EXPECT_EQ(fs->rowsPerSheet, 1);
  const std::vector<u16>& codes = FontKanjiCodes();
  EXPECT_EQ(fs->glyphs[fs->GetGlyphIndex(codes[0])].sheet, 0);
  EXPECT_EQ(fs->glyphs[fs->GetGlyphIndex(codes[255])].sheet, 255);
  EXPECT_EQ(fs->glyphs[fs->GetGlyphIndex(codes[256])].sheet, -1);
  fs->Release();
}

namespace {

// テスクは漢字とABC: kana, kanji and ASCII.
const char kSample[] = "\x83\x65\x83\x58\x83\x4E\x82\xCD\x8A\xBF\x8E\x9A\x82\xC6" "ABC";

}  // namespace

TEST(FontSprite, LayoutOfAJapaneseStringFollowsTheRowRules) {
  SyntheticGlyphs synthetic;
  std::string log;
  FontSprite* fs = MakeSprite(kSample, 16, &log);
  // 17 bytes: needed (trunc(sqrt(8)) + 1) x 18 = 54, so 64 x 64 sheets of 3 rows of 18.
  EXPECT_EQ(MaskIds(log), "○ CreateFontSprite  / ID [*] / シートサイズ [64x64] /  {\n"
                          "○ CreateFont    / ID [*] / " + std::to_string(sizeof(Font)) +
                              " ByteUse / Complete!\n"
                              "● ReleaseFont  / ID [*]\n"
                              "} シート数 1 / 32 KB UseTexture / " + std::to_string(sizeof(FontSprite)) +
                              " ByteUse / Complete!\n");
  ASSERT_EQ(fs->sheetCount, 1);
  // Synthetic boxes at 16: kana B 12 (cell 14 wide), kanji B 14 (16), ASCII B 6 (8). A glyph
  // joins the first row of the newest sheet where fill + B + 2 stays below 64.
  struct Expect {
    u16 code;
    GlyphRecord r;
  } expected[] = {
      {0x8365, {0, 0, 0, 14, 18, 2, 12, 2}},    {0x8358, {0, 14, 0, 28, 18, 2, 12, 2}},
      {0x834E, {0, 28, 0, 42, 18, 2, 12, 2}},   {0x82CD, {0, 42, 0, 56, 18, 2, 12, 2}},
      {0x8ABF, {0, 0, 18, 16, 36, 1, 14, 1}},   {0x8E9A, {0, 16, 18, 32, 36, 1, 14, 1}},
      {0x82C6, {0, 32, 18, 46, 36, 2, 12, 2}},  {'A', {0, 46, 18, 54, 36, 1, 6, 1}},
      {'B', {0, 54, 18, 62, 36, 1, 6, 1}},      {'C', {0, 0, 36, 8, 54, 1, 6, 1}},
  };
  for (const Expect& e : expected) {
    const GlyphRecord& g = fs->glyphs[fs->GetGlyphIndex(e.code)];
    EXPECT_EQ(memcmp(&g, &e.r, sizeof g), 0)
        << std::hex << e.code << std::dec << ": " << g.sheet << " " << g.left << "," << g.top << "," << g.right
        << "," << g.bottom << " " << g.abcA << "/" << g.abcB << "/" << g.abcC;
  }
  // Each glyph was drawn white at (left + 1, top + 1), its box top at ascent - origin y = 1 below.
  FontPixelTarget* sheet = fs->sprites[0]->textures[0];
  auto px = [&](i32 x, i32 y) { return *(u32*)(sheet->Row(y) + x * 4); };
  EXPECT_EQ(px(0, 0), 0u);
  EXPECT_EQ(px(1, 2), 0x00FFFFFFu);  // level 0
  EXPECT_EQ(px(1 + 5, 2 + 3), 0x7FFFFFFFu);  // level 8
  EXPECT_EQ(px(16 + 1 + 13, 18 + 2 + 13), (u32)GrayLevels[26 % 17] << 24 | 0xFFFFFF);  // 字, last pixel
  EXPECT_EQ(px(16 + 1 + 14, 18 + 2), 0u);
  fs->Release();
}

TEST(FontSprite, DrawTextQueuesOneQuadPerRenderedGlyph) {
  SyntheticGlyphs synthetic;
  FontSprite* fs = MakeSprite(kSample, 16);
  FontQuadBatch* batch = fs->sprites[0];
  // テA, line feed, ク字, a space, a character not in the set (ア), C.
  fs->DrawText("\x83\x65" "A\n\x83\x4E\x8E\x9A \x83\x41" "C", 100, 50, 7.0f, 0xFF204060);
  struct Q {
    FontRect dst, src;
  } expected[] = {
      {{102, 50, 116, 68}, {0, 0, 14, 18}},   // テ at pen 100 + A 2
      {{117, 50, 125, 68}, {46, 18, 54, 36}},  // A at pen 116 + 1
      {{102, 66, 116, 84}, {28, 0, 42, 18}},  // ク after the line feed, one font size down
      {{117, 66, 133, 84}, {16, 18, 32, 36}},  // 字
      {{157, 66, 165, 84}, {0, 36, 8, 54}},   // C at 132 + space 8 + gap 16, + A 1
  };
  ASSERT_EQ(batch->quads.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const FontQuad& q = batch->quads[i];
    EXPECT_EQ(q.kind, (u32)FONT_QUAD_RECT);
    EXPECT_EQ(memcmp(&q.dst, &expected[i].dst, sizeof q.dst), 0)
        << i << ": " << q.dst.left << "," << q.dst.top << "," << q.dst.right << "," << q.dst.bottom;
    EXPECT_EQ(memcmp(&q.src[0], &expected[i].src, sizeof q.src[0]), 0) << i;
    EXPECT_EQ(q.stageCount, 1);
    EXPECT_EQ(q.z, 7.0f);
    EXPECT_EQ(q.colour, 0xFF204060u);
  }

  // Proportional: at the pen itself, then B + 1 on; missing characters still a font size.
  batch->Clear();
  fs->DrawTextProportional("A\x8E\x9A\x83\x41" "B", 0, 0, 0, 0);
  ASSERT_EQ(batch->quads.size(), 3u);
  EXPECT_EQ(batch->quads[0].dst.left, 0);
  EXPECT_EQ(batch->quads[1].dst.left, 7);
  EXPECT_EQ(batch->quads[2].dst.left, 7 + 15 + 16);

  // A pattern adds the second stage over its whole size.
  auto* pattern = new FontPixelTarget(32, 8, GLYPH_FORMAT_A8R8G8B8);
  fs->SetPattern(pattern);
  EXPECT_EQ(batch->textures[1], pattern);
  batch->Clear();
  fs->DrawText("A", 0, 0, 0, 0);
  ASSERT_EQ(batch->quads.size(), 1u);
  EXPECT_EQ(batch->quads[0].stageCount, 2);
  FontRect whole{0, 0, 32, 8};
  EXPECT_EQ(memcmp(&batch->quads[0].src[1], &whole, sizeof whole), 0);
  auto* invalid = new FontPixelTarget(8, 8, GLYPH_FORMAT_A8R8G8B8);
  invalid->valid = 0;
  fs->SetPattern(invalid);
  EXPECT_EQ(fs->pattern, nullptr);
  EXPECT_EQ(pattern->refCount, 2u);  // the sprite's stage 1 still holds it
  pattern->Release();
  invalid->Release();

  fs->Render();
  EXPECT_EQ(batch->flushCount, 1u);
  FontRect clip{1, 2, 3, 4};
  fs->SetClipRect(&clip);
  EXPECT_EQ(batch->clipOn, 1u);
  fs->SetClipRect(nullptr);
  EXPECT_EQ(batch->clipOn, 0u);
  fs->Clear();
  EXPECT_TRUE(batch->quads.empty());
  fs->Release();
}

TEST(FontSprite, SingleCharacterDrawsAndInfo) {
  SyntheticGlyphs synthetic;
  FontSprite* fs = MakeSprite(kSample, 16);
  FontQuadBatch* batch = fs->sprites[0];
  FontRect dst{10, 20, 40, 50};
  EXPECT_EQ(fs->DrawChar((const u8*)"\x8A\xBF", &dst, 1, 2), 2u);
  EXPECT_EQ(fs->DrawChar((const u8*)"A", &dst, 1, 2), 1u);
  EXPECT_EQ(fs->DrawChar((const u8*)"\x83\x41", &dst, 1, 2), 2u);  // indexed, not rendered
  EXPECT_EQ(fs->DrawChar((const u8*)"\x8A", &dst, 1, 2), 0u);      // cut off
  EXPECT_EQ(fs->DrawCharRotate((const u8*)"B", &dst, 1, 2, 16384, 5, 6), 1u);
  const i32 corners[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(fs->DrawCharQuad((const u8*)"C", corners, 1, 2), 1u);
  ASSERT_EQ(batch->quads.size(), 4u);
  EXPECT_EQ(memcmp(&batch->quads[0].dst, &dst, sizeof dst), 0);
  EXPECT_EQ(batch->quads[2].kind, (u32)FONT_QUAD_RECT_ROTATED);
  EXPECT_EQ(batch->quads[2].angle, 16384);
  EXPECT_EQ(batch->quads[2].pivotX, 5);
  EXPECT_EQ(batch->quads[2].pivotY, 6);
  EXPECT_EQ(batch->quads[3].kind, (u32)FONT_QUAD_CORNERS);
  EXPECT_EQ(memcmp(batch->quads[3].corners, corners, sizeof corners), 0);

  i32 a = -1, c = -1;
  u32 b = 0;
  EXPECT_EQ(fs->GetGlyphInfo((const u8*)"\x83\x65", &a, &b, &c), 1u);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 12u);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(fs->GetGlyphInfo((const u8*)"\x83\x41", &a, &b, nullptr), 1u);  // never rendered: zeros
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0u);
  i32 size = 0;
  EXPECT_EQ(fs->GetFontSize(&size), 16);
  EXPECT_EQ(size, 16);
  fs->Release();
}

TEST(FontSprite, TextWidthsMeasureTheWidestLine) {
  SyntheticGlyphs synthetic;
  FontSprite* fs = MakeSprite("ABC", 12);
  struct Case {
    const char* text;
    i32 mono, proportional;
  } cases[] = {
      {"AB\nA", 24, 10},       // B + 1 = 5 each at size 12
      {"A B", 30, 5 + 6 + 5},
      {"A\nABC\n", 36, 15},
      {"A\tB", 12 + 48 + 12, 5 + 48 + 5},
      {"AB\bC", 24, 10 - 12 + 5},
      {"\x83\x41", 12, 12},    // not rendered: a font size either way
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fs->GetTextWidth(c.text), c.mono) << c.text;
    EXPECT_EQ(fs->GetTextWidthProportional(c.text), c.proportional) << c.text;
  }
  fs->Release();
}

TEST(FontSprite, JapaneseFaceFillsEveryCellWithInk) {
  FontSprite* fs = MakeSprite(kSample, 16);
  ASSERT_EQ(fs->sheetCount, 1);
  FontPixelTarget* sheet = fs->sprites[0]->textures[0];
  for (u16 code : {0x8365, 0x82CD, 0x8ABF, 0x8E9A, (int)'A', (int)'C'}) {
    const GlyphRecord& g = fs->glyphs[fs->GetGlyphIndex(code)];
    ASSERT_EQ(g.sheet, 0) << std::hex << code;
    EXPECT_LE(g.right, fs->sheetWidth);
    EXPECT_LE(g.bottom, fs->sheetHeight);
    EXPECT_EQ(g.right - g.left, (i32)g.abcB + 2);
    u32 ink = 0;
    for (i32 y = g.top; y < g.bottom; ++y)
      for (i32 x = g.left; x < g.right; ++x) ink += (*(u32*)(sheet->Row(y) + x * 4) >> 24) != 0;
    EXPECT_GT(ink, 8u) << std::hex << code;
  }
  fs->Release();
}

TEST(FontSprite, ModuleReleasesBuffersAndSpritesTogether) {
  SyntheticGlyphs synthetic;
  std::string log;
  SetLogCapture(&log);
  InitializeFontSprite();
  SetLogCapture(nullptr);
  FontBuffer* b = CreateFontBuffer("A", 0);
  FontSprite* fs = CreateFontSprite(b, 1024, 1, kGothic, 12, 1);
  EXPECT_EQ(FontSpriteList().size(), 2u);
  EXPECT_EQ(FontSpriteList()[0], b);
  EXPECT_EQ(FontSpriteList()[1], fs);
  log.clear();
  SetLogCapture(&log);
  DestroyFontSprite();
  SetLogCapture(nullptr);
  EXPECT_TRUE(FontSpriteList().empty());
  EXPECT_EQ(MaskIds(log), "\n============================================== Destroy FontSprite\n"
                          "● ReleaseFontBuffer  / ID [*]\n"
                          "● ReleaseFontSprite  / ID [*]\n");
}
