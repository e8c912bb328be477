#include "engine/font_sprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "device_test_util.h"
#include "engine/app_frame.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "platform/glyph_font.h"
#include "platform/text.h"

namespace {

const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

std::string MaskIds(const std::string& log) {
  std::string masked = std::regex_replace(log, std::regex("ID \\[0x[0-9A-F]{8}\\]"), "ID [*]");
  return std::regex_replace(masked, std::regex("\\[VRAM [0-9.]+MB\\]"), "[VRAM *]");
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

// A FontSprite over the given text, made from a buffer reduced to its character set; the log of
// the creation alone goes to *log.
FontSprite* MakeSprite(const std::string& text, i32 size, std::string* log = nullptr, u32 quads = 1024) {
  FontBuffer* buffer = CreateFontBuffer(text.c_str(), 0);
  buffer->MakeCharacterSet();
  if (log) SetLogCapture(log);
  FontSprite* fs = CreateFontSprite(buffer, quads, 1, kGothic, size, 1);
  if (log) SetLogCapture(nullptr);
  buffer->Release();
  return fs;
}

// The sheets and their sprites on the recording device, with 32-bit textures.
class FontSpriteOnDevice : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Enable32BitTexture();
  }
  // Alpha of one sheet pixel, read from the backup the glyphs were drawn into.
  static u32 SheetAlpha(Texture* t, i32 x, i32 y) {
    void* bits = nullptr;
    i32 pitch = 0;
    if (!t->Lock(&bits, &pitch)) return 0xFFFFFFFFu;
    u32 v = ((const u32*)((const u8*)bits + y * pitch))[x];
    t->Unlock();
    return v;
  }
};

// Vertex i of a sprite's queue (the unused coordinate sets zero).
SpriteVertex QueuedVertex(Sprite* s, u32 i) {
  SpriteVertex v = {};
  memcpy(&v, s->systemVertices.data() + (size_t)i * s->vertexStride, s->vertexStride);
  return v;
}

// Quad k of a sprite's queue is the glyph rectangle dst cut from the sheet cell src: corners
// half a pixel up and left, coordinates half a texel inside the cell.
void ExpectGlyphQuad(Sprite* s, u32 k, const RECT& dst, const RECT& src, f32 z, u32 colour) {
  Texture* sheet = s->textures[0];
  ASSERT_NE(sheet, nullptr);
  const f32 invW = 1.0f / (f32)sheet->GetImageWidth(), invH = 1.0f / (f32)sheet->GetImageHeight();
  const f32 uL = ((f32)src.left + 0.5f) * invW, uR = ((f32)src.right - 0.5f) * invW;
  const f32 vT = ((f32)src.top + 0.5f) * invH, vB = ((f32)src.bottom - 0.5f) * invH;
  struct Corner {
    f32 x, y, u, v;
  } corners[4] = {{(f32)dst.left, (f32)dst.top, uL, vT},
                  {(f32)dst.right, (f32)dst.top, uR, vT},
                  {(f32)dst.right, (f32)dst.bottom, uR, vB},
                  {(f32)dst.left, (f32)dst.bottom, uL, vB}};
  const int order[6] = {0, 1, 2, 2, 3, 0};
  for (int i = 0; i < 6; ++i) {
    SpriteVertex v = QueuedVertex(s, 6 * k + i);
    const Corner& c = corners[order[i]];
    EXPECT_EQ(v.x, c.x - 0.5f) << "quad " << k << " vertex " << i;
    EXPECT_EQ(v.y, c.y - 0.5f) << "quad " << k << " vertex " << i;
    EXPECT_EQ(v.z, z / 65536.0f);
    EXPECT_EQ(v.rhw, 1.0f);
    EXPECT_EQ(v.colour, colour);
    EXPECT_FLOAT_EQ(v.uv[0][0], c.u) << "quad " << k << " vertex " << i;
    EXPECT_FLOAT_EQ(v.uv[0][1], c.v) << "quad " << k << " vertex " << i;
  }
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
  RECT dst{0, 0, 10, 10};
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

TEST_F(FontSpriteOnDevice, SheetSizesFollowTheCharacterCount) {
  SyntheticGlyphs synthetic;
  Start();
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
      Sprite* sprite = fs->sprites[s];
      ASSERT_NE(sprite, nullptr);
      EXPECT_EQ(fs->sheets[s], nullptr);  // the sprite holds it now
      Texture* sheet = sprite->textures[0];
      ASSERT_NE(sheet, nullptr);
      EXPECT_EQ(sheet->refCount, 1u);
      EXPECT_EQ(sheet->GetWidth(), c.width);
      EXPECT_EQ(sheet->GetHeight(), c.height);
      EXPECT_EQ(sheet->GetFormat(), (u32)PlatformPixelFormat::A8R8G8B8);
      EXPECT_EQ(sprite->maxPolygons, 2048u);  // 1024 quads
      EXPECT_EQ(sprite->texCoordSets, 2u);
      EXPECT_EQ(sprite->blendMode, (u32)BLEND_NORMAL);
      EXPECT_TRUE(fs->rowFill[s].empty());
    }
    fs->Release();
  }
}

TEST_F(FontSpriteOnDevice, CreationFailuresLogTheirLines) {
  SyntheticGlyphs synthetic;
  Start();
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

TEST_F(FontSpriteOnDevice, OverflowEndsCreationInsteadOfLooping) {
  SyntheticGlyphs synthetic;
  Start();
  // A glyph wider than a whole row (the synthetic source's user-defined area) ends creation with
  // what was placed before it.
  std::string log;
  FontSprite* fs = MakeSprite("AB\xF0\x40" "C", 12, &log);
  EXPECT_NE(MaskIds(log).find("エラー : 文字がシートに乗りません\n"), std::string::npos);
  EXPECT_EQ(fs->sheetCount, 1);
  EXPECT_EQ(fs->glyphs['B'].sheet, 0);
  EXPECT_EQ(fs->glyphs['C'].sheet, -1);
  fs->Release();
}

class SmallTextureDevice : public FontSpriteOnDevice {
 protected:
  void SetUp() override {
    FontSpriteOnDevice::SetUp();
    PlatformRecordingFixture().caps.maxTextureWidth = PlatformRecordingFixture().caps.maxTextureHeight = 16;
    Start();
  }
};

TEST_F(SmallTextureDevice, NoMoreThan256Sheets) {
  SyntheticGlyphs synthetic;
  // 16 x 16 sheets, the device's largest, hold one kanji each.
  std::string log;
  FontSprite* fs = MakeSprite(Codes(FontKanjiCodes()), 12, &log, 16);
  // Creation stops at the first glyph with no place; the sheets made get their sprites.
  const std::string masked = MaskIds(log);
  EXPECT_NE(masked.find("エラー : 文字がシートに乗りません\n○ CreateSprite  / ID [*] / "), std::string::npos);
  EXPECT_NE(masked.find("● ReleaseFont  / ID [*]\n} シート数 256 / "), std::string::npos);
  EXPECT_EQ(fs->sheetCount, 256);
  EXPECT_EQ(fs->sheetWidth, 16);
  EXPECT_EQ(fs->rowsPerSheet, 1);
  const std::vector<u16>& codes = FontKanjiCodes();
  EXPECT_EQ(fs->glyphs[fs->GetGlyphIndex(codes[0])].sheet, 0);
  EXPECT_EQ(fs->glyphs[fs->GetGlyphIndex(codes[255])].sheet, 255);
  EXPECT_EQ(fs->glyphs[fs->GetGlyphIndex(codes[256])].sheet, -1);
  EXPECT_EQ(g_spriteList.GetCount(), 256u);
  fs->Release();
  EXPECT_EQ(g_spriteList.GetCount(), 0u);
  EXPECT_EQ(g_textureList.GetCount(), 0u);
}

namespace {

// テスクは漢字とABC: kana, kanji and ASCII.
const char kSample[] = "\x83\x65\x83\x58\x83\x4E\x82\xCD\x8A\xBF\x8E\x9A\x82\xC6" "ABC";

}  // namespace

TEST_F(FontSpriteOnDevice, LayoutOfAJapaneseStringFollowsTheRowRules) {
  SyntheticGlyphs synthetic;
  Start();
  std::string log;
  FontSprite* fs = MakeSprite(kSample, 16, &log);
  // 17 bytes: needed (trunc(sqrt(8)) + 1) x 18 = 54, so 64 x 64 sheets of 3 rows of 18. The
  // sheet is a blank 32-bit texture; its sprite has room for 1024 quads with two coordinate sets:
  // 256 KB of buckets with the object, 2048 sort records of 160 bytes and 2048 x 3 vertices of 36.
  const u32 spriteKB = (u32)((sizeof(Sprite) + 2048 * 160 + 2048 * 3 * 36) / 1024);
  EXPECT_EQ(MaskIds(log), "○ CreateFontSprite  / ID [*] / シートサイズ [64x64] /  {\n"
                          "○ CreateFont    / ID [*] / " + std::to_string(sizeof(Font)) +
                              " ByteUse / Complete!\n"
                              "○ CreateTexture / ID [*] / [A8R8G8B8] / [64x64] / " +
                              std::to_string((64 * 64 * 8 + sizeof(Texture)) / 1024) +
                              " KByteUse / Complete! [VRAM *]\n"
                              "○ CreateSprite  / ID [*] / Normal Blend / MaxPolygon 2048 / MaxVertex 6144 / " +
                              std::to_string(spriteKB) +
                              " KByteUse / Complete! [VRAM *]\n"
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
  // Each glyph was drawn white at (left + 1, top + 1), its box top at ascent - origin y = 1 below;
  // the rest of the sheet stays transparent black.
  Texture* sheet = fs->sprites[0]->textures[0];
  EXPECT_EQ(SheetAlpha(sheet, 0, 0), 0u);
  EXPECT_EQ(SheetAlpha(sheet, 63, 63), 0u);
  EXPECT_EQ(SheetAlpha(sheet, 1, 2), 0x00FFFFFFu);  // level 0
  EXPECT_EQ(SheetAlpha(sheet, 1 + 5, 2 + 3), 0x7FFFFFFFu);  // level 8
  EXPECT_EQ(SheetAlpha(sheet, 16 + 1 + 13, 18 + 2 + 13), (u32)GrayLevels[26 % 17] << 24 | 0xFFFFFF);  // 字, last pixel
  EXPECT_EQ(SheetAlpha(sheet, 16 + 1 + 14, 18 + 2), 0u);
  // The drawable texture got the backup's glyphs.
  EXPECT_EQ(Calls(RecCall::UpdateTexture).size(), 1u);
  fs->Release();
}

TEST_F(FontSpriteOnDevice, DrawTextQueuesOneQuadPerRenderedGlyph) {
  SyntheticGlyphs synthetic;
  Start();
  FontSprite* fs = MakeSprite(kSample, 16);
  Sprite* batch = fs->sprites[0];
  // テA, line feed, ク字, a space, a character not in the set (ア), C.
  fs->DrawText("\x83\x65" "A\n\x83\x4E\x8E\x9A \x83\x41" "C", 100, 50, 7.0f, 0xFF204060);
  struct Q {
    RECT dst, src;
  } expected[] = {
      {{102, 50, 116, 68}, {0, 0, 14, 18}},   // テ at pen 100 + A 2
      {{117, 50, 125, 68}, {46, 18, 54, 36}},  // A at pen 116 + 1
      {{102, 66, 116, 84}, {28, 0, 42, 18}},  // ク after the line feed, one font size down
      {{117, 66, 133, 84}, {16, 18, 32, 36}},  // 字
      {{157, 66, 165, 84}, {0, 36, 8, 54}},   // C at 132 + space 8 + gap 16, + A 1
  };
  ASSERT_EQ(batch->polygonCount, 10u);
  for (u32 i = 0; i < 5; ++i) ExpectGlyphQuad(batch, i, expected[i].dst, expected[i].src, 7.0f, 0xFF204060);

  // Proportional: at the pen itself, then B + 1 on; missing characters still a font size.
  batch->Clear();
  fs->DrawTextProportional("A\x8E\x9A\x83\x41" "B", 0, 0, 0, 0);
  ASSERT_EQ(batch->polygonCount, 6u);
  EXPECT_EQ(QueuedVertex(batch, 0).x, 0 - 0.5f);
  EXPECT_EQ(QueuedVertex(batch, 6).x, 7 - 0.5f);
  EXPECT_EQ(QueuedVertex(batch, 12).x, 7 + 15 + 16 - 0.5f);

  // A pattern adds the second stage over its whole size.
  Texture* pattern = CreateBlankTexture(32, 8, 1, nullptr);
  fs->SetPattern(pattern);
  EXPECT_EQ(batch->textures[1], pattern);
  fs->SetPattern(pattern);  // again: still held, by the same references
  EXPECT_EQ(pattern->refCount, 3u);
  batch->Clear();
  fs->DrawText("A", 0, 0, 0, 0);
  ASSERT_EQ(batch->polygonCount, 2u);
  SpriteVertex c = QueuedVertex(batch, 2);  // the right-bottom corner
  EXPECT_FLOAT_EQ(c.uv[1][0], (32 - 0.5f) / 32.0f);
  EXPECT_FLOAT_EQ(c.uv[1][1], (8 - 0.5f) / 8.0f);
  Texture* invalid = new Texture();
  fs->SetPattern(invalid);
  EXPECT_EQ(fs->pattern, nullptr);
  EXPECT_EQ(pattern->refCount, 2u);  // the sprite's stage 1 still holds it
  pattern->Release();
  invalid->Release();

  // Render flushes every sheet's sprite: one draw of its triangles.
  PlatformRecordingCalls().clear();
  fs->Render();
  auto draws = Calls(RecCall::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].a, (u32)DPT_TRIANGLELIST);
  EXPECT_EQ(draws[0].b, 2u);
  EXPECT_EQ(draws[0].c, 36u);
  EXPECT_EQ(draws[0].d, (u32)(DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(2)));
  EXPECT_EQ(draws[0].bytes, std::vector<u8>(batch->systemVertices.begin(), batch->systemVertices.begin() + 6 * 36));
  RECT clip{1, 2, 3, 4};
  fs->SetClipRect(&clip);
  EXPECT_EQ(batch->clipOn, 1u);
  fs->SetClipRect(nullptr);
  EXPECT_EQ(batch->clipOn, 0u);
  fs->Clear();
  EXPECT_EQ(batch->polygonCount, 0u);
  fs->Release();
}

TEST_F(FontSpriteOnDevice, SingleCharacterDrawsAndInfo) {
  SyntheticGlyphs synthetic;
  Start();
  FontSprite* fs = MakeSprite(kSample, 16);
  Sprite* batch = fs->sprites[0];
  RECT dst{10, 20, 40, 50};
  EXPECT_EQ(fs->DrawChar((const u8*)"\x8A\xBF", &dst, 1, 2), 2u);
  EXPECT_EQ(fs->DrawChar((const u8*)"A", &dst, 1, 2), 1u);
  EXPECT_EQ(fs->DrawChar((const u8*)"\x83\x41", &dst, 1, 2), 2u);  // indexed, not rendered
  EXPECT_EQ(fs->DrawChar((const u8*)"\x8A", &dst, 1, 2), 0u);      // cut off
  EXPECT_EQ(fs->DrawCharRotate((const u8*)"B", &dst, 1, 2, 16384, 5, 6), 1u);
  const i32 corners[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(fs->DrawCharQuad((const u8*)"C", corners, 1, 2), 1u);
  ASSERT_EQ(batch->polygonCount, 8u);
  ExpectGlyphQuad(batch, 0, dst, RECT{0, 18, 16, 36}, 1, 2);
  ExpectGlyphQuad(batch, 1, dst, RECT{46, 18, 54, 36}, 1, 2);
  // A quarter turn clockwise about (15, 26): the left-top corner (-5, -6) goes to (6, -5).
  SpriteVertex a = QueuedVertex(batch, 12);
  EXPECT_NEAR(a.x, 15 + 6 - 0.5f, 1e-4);
  EXPECT_NEAR(a.y, 26 - 5 - 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(a.uv[0][0], (54 + 0.5f) / 64.0f);  // B's cell
  const int order[6] = {0, 1, 2, 2, 3, 0};
  for (int i = 0; i < 6; ++i) {
    SpriteVertex v = QueuedVertex(batch, 18 + i);
    EXPECT_EQ(v.x, corners[2 * order[i]] - 0.5f);
    EXPECT_EQ(v.y, corners[2 * order[i] + 1] - 0.5f);
  }

  i32 a0 = -1, c0 = -1;
  u32 b0 = 0;
  EXPECT_EQ(fs->GetGlyphInfo((const u8*)"\x83\x65", &a0, &b0, &c0), 1u);
  EXPECT_EQ(a0, 2);
  EXPECT_EQ(b0, 12u);
  EXPECT_EQ(c0, 2);
  EXPECT_EQ(fs->GetGlyphInfo((const u8*)"\x83\x41", &a0, &b0, nullptr), 1u);  // never rendered: zeros
  EXPECT_EQ(a0, 0);
  EXPECT_EQ(b0, 0u);
  i32 size = 0;
  EXPECT_EQ(fs->GetFontSize(&size), 16);
  EXPECT_EQ(size, 16);
  fs->Release();
}

TEST_F(FontSpriteOnDevice, TextWidthsMeasureTheWidestLine) {
  SyntheticGlyphs synthetic;
  Start();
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

TEST_F(FontSpriteOnDevice, JapaneseFaceFillsEveryGlyphWithInk) {
  Start();
  FontSprite* fs = MakeSprite(kSample, 16);
  // 17 bytes at size 16: one 64 x 64 sheet of 3 rows.
  ASSERT_EQ(fs->sheetCount, 1);
  EXPECT_EQ(fs->sheetWidth, 64);
  EXPECT_EQ(fs->sheetHeight, 64);
  EXPECT_EQ(fs->rowsPerSheet, 3);
  Texture* sheet = fs->sprites[0]->textures[0];
  void* bits = nullptr;
  i32 pitch = 0;
  ASSERT_EQ(sheet->Lock(&bits, &pitch), 1u);
  // テ ス ク は 漢 字 と A B C: every one placed inside the sheet, one cell high, B + 2 wide, with ink.
  for (u16 code : {0x8365, 0x8358, 0x834E, 0x82CD, 0x8ABF, 0x8E9A, 0x82C6, (int)'A', (int)'B', (int)'C'}) {
    const GlyphRecord& g = fs->glyphs[fs->GetGlyphIndex(code)];
    ASSERT_EQ(g.sheet, 0) << std::hex << code;
    EXPECT_LE(g.right, fs->sheetWidth);
    EXPECT_LE(g.bottom, fs->sheetHeight);
    EXPECT_EQ(g.bottom - g.top, 18);
    EXPECT_EQ(g.right - g.left, (i32)g.abcB + 2);
    EXPECT_GT(g.abcB, 0u);
    u32 ink = 0;
    for (i32 y = g.top; y < g.bottom; ++y)
      for (i32 x = g.left; x < g.right; ++x) ink += (((const u32*)((const u8*)bits + y * pitch))[x] >> 24) != 0;
    EXPECT_GT(ink, 8u) << std::hex << code;
  }
  sheet->Unlock();
  fs->Release();
}

TEST_F(FontSpriteOnDevice, ModuleReleasesBuffersAndSpritesTogether) {
  SyntheticGlyphs synthetic;
  Start();
  std::string log;
  SetLogCapture(&log);
  InitializeFontSprite();
  SetLogCapture(nullptr);
  EXPECT_EQ(log, "\n============================================== Initialize FontSprite\n");
  FontBuffer* b = CreateFontBuffer("A", 0);
  FontSprite* fs = CreateFontSprite(b, 1024, 1, kGothic, 12, 1);
  EXPECT_EQ(FontSpriteList().GetCount(), 2u);
  EXPECT_EQ(FontSpriteList().GetAt(0), b);
  EXPECT_EQ(FontSpriteList().GetAt(1), fs);
  EXPECT_EQ(g_spriteList.GetCount(), 1u);
  log.clear();
  SetLogCapture(&log);
  DestroyFontSprite();
  SetLogCapture(nullptr);
  EXPECT_EQ(FontSpriteList().GetCount(), 0u);
  EXPECT_EQ(g_spriteList.GetCount(), 0u);
  EXPECT_EQ(g_textureList.GetCount(), 0u);
  EXPECT_EQ(MaskIds(log), "\n============================================== Destroy FontSprite\n"
                          "● ReleaseFontBuffer  / ID [*]\n"
                          "● ReleaseFontSprite  / ID [*]\n"
                          "● ReleaseSprite  / ID [*] / [VRAM *]\n"
                          "● ReleaseTexture / ID [*] / [VRAM *]\n");
}
