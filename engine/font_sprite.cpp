/*
 * Turns text into glyph sheets and then into textured quads. A buffer collects Shift-JIS bytes and
 * can reduce them to distinct characters. Creation packs the glyphs row by row into textures,
 * files each cell under a compact index and gives each sheet its own sprite batch. Drawing walks a
 * string, looks up the records and queues quads on those batches, to be flushed later. The buffer
 * must be filled before creation; the finished sprite keeps no link to it.
 */
#include "engine/font_sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/app_frame.h"
#include "engine/render_state.h"

ObjectList& FontSpriteList() { return g_mediaList; }

u32 InitializeFontSprite() {
  WriteLog("\n============================================== Initialize FontSprite\n");
  g_mediaList.Clear();
  return 1;
}

void DestroyFontSprite() {
  WriteLog("\n============================================== Destroy FontSprite\n");
  g_mediaList.ReleaseAll();
}

// Reads one character of a zero-terminated string: 1 or 2 bytes, or 0 at the end of the string
// or where a lead byte is cut off by it (nothing past the terminator is ever read).
static u32 ReadChar(const u8* p, u16* code) {
  if (p[0] == 0) return 0;
  if (IsShiftJisLeadByte(p[0]) && p[1] == 0) return 0;
  return ReadShiftJisChar(p, code);
}

// ---- character sets ----

const char kFontKanaSet[] = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわゐゑをんがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉゃゅょっアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヰヱヲンガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポヴァィゥェォャュョッｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝｧｨｩｪｫｬｭｮﾞﾟ";
const char kFontAlphabetSet[] = "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char kFontDigitSet[] = "０１２３４５６７８９0123456789零一二三四五六七八九";

// Cells of each JIS X 0208 row that hold a character, as [first, last] runs; rows not listed
// are empty. Rows 16 to 47 are the first kanji level (47 ends at cell 51), 48 to 83 the second.
struct JisRun {
  u8 row, first, last;
};
static const JisRun kJisNonKanjiRuns[] = {
    // row, first cell, last cell
    {1, 1, 94},   {2, 1, 14},  {2, 26, 33}, {2, 42, 48}, {2, 60, 74}, {2, 82, 89}, {2, 94, 94},
    {3, 16, 25},  {3, 33, 58}, {3, 65, 90}, {4, 1, 83},  {5, 1, 86},  {6, 1, 24},  {6, 33, 56},
    {7, 1, 33},   {7, 49, 81}, {8, 1, 32},
};

static bool JisCellAssigned(int row, int cell) {
  if (row >= 16 && row <= 46) return true;
  if (row == 47) return cell <= 51;
  if (row >= 48 && row <= 83) return true;
  for (const JisRun& r : kJisNonKanjiRuns)
    if (r.row == row && cell >= r.first && cell <= r.last) return true;
  return false;
}

// Row and cell (1..94 each) to Shift-JIS.
static u16 JisToShiftJis(int row, int cell) {
  // Two rows share a lead byte: row 16 gives 7 + 0x81 = 0x88. From row 63 the larger base gives
  // 0xE0, skipping 0xA0 to 0xDF, where the single-byte katakana lie.
  int lead = ((row - 1) >> 1) + (row <= 62 ? 0x81 : 0xC1);
  // Odd rows take trails 0x40 to 0x9E, even rows 0x9F to 0xFC. The extra 1 steps over 0x7F: cell
  // 63 gives 0x7E, cell 64 gives 0x80.
  int trail = (row & 1) ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
  return (u16)(lead << 8 | trail);
}

const std::vector<u16>& FontKanjiCodes() {
  static const std::vector<u16> codes = [] {
    std::vector<u16> v;
    // Row and cell order is Shift-JIS code order.
    for (int row = 1; row <= 94; ++row)
      for (int cell = 1; cell <= 94; ++cell) {
        u16 code = JisToShiftJis(row, cell);
        // The lower bound drops cells 1 to 15 of row 1, the full-width space among them; 0xEA9E is
        // cell 94 of row 83, the last row JisCellAssigned accepts.
        if (code >= 0x814F && code <= 0xEA9E && JisCellAssigned(row, cell)) v.push_back(code);
      }
    return v;
  }();
  return codes;
}

CharacterSetTableRecord CharacterSetTable;

// ---- FontBuffer ----

FontBuffer::FontBuffer() {
  WriteLog("○ CreateFontBuffer  / ID [0x%08X] / ", ObjectLogId(this));
  g_mediaList.PushBack(this);
}

FontBuffer::~FontBuffer() { WriteLog("● ReleaseFontBuffer  / ID [0x%08X]\n", ObjectLogId(this)); }

FontBuffer* CreateFontBuffer(const char* text, u32) {
  FontBuffer* b = new FontBuffer();
  if (text) b->Append((const u8*)text, (u32)strlen(text));
  return b;
}

// An empty buffer gives null. The pointer goes stale with the next Append, which replaces the
// storage.
const u8* FontBuffer::GetText(u32 index) { return index < length ? text.data() + index : nullptr; }

u32 FontBuffer::GetLength() { return length; }

void FontBuffer::Append(const u8* data, u32 count) {
  // Rounds to the page above the total, even for an exact multiple: 4095 bytes give 4096, 4096
  // give 8192. This is what leaves a terminating zero after the text.
  std::vector<u8> grown(((size_t)length + count + 4096) / 4096 * 4096, 0);
  if (length) std::memcpy(grown.data(), text.data(), length);
  if (data && count) std::memcpy(grown.data() + length, data, count);
  // The old storage is given up only after both copies, so data may point into this buffer's own
  // text.
  text.swap(grown);
  length += count;
}

void FontBuffer::AppendKana() { Append((const u8*)kFontKanaSet, (u32)strlen(kFontKanaSet)); }
void FontBuffer::AppendAlphabet() { Append((const u8*)kFontAlphabetSet, (u32)strlen(kFontAlphabetSet)); }
void FontBuffer::AppendDigits() { Append((const u8*)kFontDigitSet, (u32)strlen(kFontDigitSet)); }

void FontBuffer::AppendKanji() {
  const std::vector<u16>& codes = FontKanjiCodes();
  std::vector<u8> bytes;
  bytes.reserve(codes.size() * 2);
  for (u16 c : codes) {
    bytes.push_back((u8)(c >> 8));
    bytes.push_back((u8)(c & 0xFF));
  }
  Append(bytes.data(), (u32)bytes.size());
}

// Rewrites the buffer in place and leaves the same list in the global CharacterSetTable, which a
// later call on another buffer overwrites. "abca" becomes "abc" with length 3. An empty buffer
// leaves the table as it was.
void FontBuffer::MakeCharacterSet() {
  if (length == 0) return;
  // 1. The text without its comments; pairs stay pairs so a trail byte never starts or ends one.
  std::vector<u8> work;
  work.reserve(length + 2);
  const u8* t = text.data();
  u32 i = 0;
  auto pairAt = [&](u32 at) { return IsShiftJisLeadByte(t[at]) && at + 1 < length; };
  while (i < length) {
    if (pairAt(i)) {
      work.push_back(t[i]);
      work.push_back(t[i + 1]);
      i += 2;
    } else if (t[i] == '/' && i + 1 < length && t[i + 1] == '/') {
      i += 2;
      while (i < length && t[i] != '\n') i += pairAt(i) ? 2 : 1;
      if (i < length) ++i;  // the line feed belongs to the comment
    } else if (t[i] == '/' && i + 1 < length && t[i + 1] == '*') {
      i += 2;
      while (i < length && !(t[i] == '*' && i + 1 < length && t[i + 1] == '/')) i += pairAt(i) ? 2 : 1;
      if (i < length) i += 2;
    } else {
      work.push_back(t[i]);
      ++i;
    }
  }
  // Two zeros keep a two-byte read at the end inside the vector; n below leaves them out of the
  // scan.
  work.push_back(0);
  work.push_back(0);
  // 2. Distinct codes in order of first appearance.
  CharacterSetTable.count = 0;
  size_t n = work.size() - 2;
  for (size_t at = 0; at < n;) {
    // A lead byte that the text cuts off is no character; reading it as one would write the
    // set back one byte longer than the text it came from.
    if (IsShiftJisLeadByte(work[at]) && at + 1 >= n) break;
    u16 code;
    at += ReadShiftJisChar(work.data() + at, &code);
    bool known = false;
    for (u32 k = 0; k < CharacterSetTable.count && !known; ++k) known = CharacterSetTable.codes[k] == code;
    if (!known && CharacterSetTable.count < 65535) CharacterSetTable.codes[CharacterSetTable.count++] = code;
  }
  // 3. Back over the start of the text; what follows is cleared so the text stays terminated.
  u32 out = 0;
  for (u32 k = 0; k < CharacterSetTable.count; ++k) {
    u16 code = CharacterSetTable.codes[k];
    if (code > 255) text[out++] = (u8)(code >> 8);
    text[out++] = (u8)(code & 0xFF);
  }
  std::memset(text.data() + out, 0, text.size() - out);
  length = out;
}

// ---- the sheets ----

// A blank sheet, cleared: creation draws only the glyph pixels, so the rest must be transparent.
static Texture* CreateSheetTexture(i32 width, i32 height, u32 alpha) {
  Texture* t = CreateBlankTexture((u32)width, (u32)height, alpha, nullptr);
  void* bits = nullptr;
  i32 pitch = 0;
  if (t->Lock(&bits, &pitch)) {
    std::memset(bits, 0, (size_t)pitch * (size_t)t->GetHeight());
    t->Unlock();
  }
  return t;
}

// ---- FontSprite ----

FontSprite::FontSprite() {
  WriteLog("○ CreateFontSprite  / ID [0x%08X] / ", ObjectLogId(this));
  // Sheet -1 marks a record as not rendered; a zeroed record would claim sheet 0 and Lookup could
  // hand it out.
  for (GlyphRecord& g : glyphs) g = GlyphRecord{-1, 0, 0, 0, 0, 0, 0, 0};
  g_mediaList.PushBack(this);
}

FontSprite::~FontSprite() {
  WriteLog("● ReleaseFontSprite  / ID [0x%08X]\n", ObjectLogId(this));
  for (u32 s = 0; s < kFontSpriteMaxSheets; ++s) {
    if (sheets[s]) sheets[s]->Release();
    if (sprites[s]) sprites[s]->Release();
    sheets[s] = nullptr;
    sprites[s] = nullptr;
    rowFill[s].clear();
  }
  if (pattern) pattern->Release();
}

u32 FontSprite::GetGlyphIndex(u16 code) {
  // The code space compacted to 15310 entries; anything that falls outside the table has none.
  i64 index;
  // Single bytes keep their value, 0x8140 follows them at 256, 0x9FFD gives 8125, 0xE040 gives
  // 8127 and 0xFC4E gives 15309, the last slot. Codes in the gaps, such as 0xA000, turn negative
  // and are rejected below.
  if (code <= 0xFF)
    index = code;
  else if (code <= 0x9FFD)
    index = (i64)code - 0x8040;
  else if (code <= 0xFC4E)
    index = (i64)code - 0xC081;
  else
    return 0xFFFFFFFFu;
  if (index < 0 || index >= kFontSpriteGlyphCount) return 0xFFFFFFFFu;
  return (u32)index;
}

// Callers can tell three outcomes apart: *bytes 0 at the end of the string, *indexed 0 for a code
// without a slot, and *indexed 1 with a null result for a slot that has no glyph to draw.
const GlyphRecord* FontSprite::Lookup(const u8* ch, u32* bytes, u32* indexed) {
  u16 code = 0;
  *bytes = ReadChar(ch, &code);
  *indexed = 0;
  if (*bytes == 0) return nullptr;
  u32 index = GetGlyphIndex(code);
  if (index == 0xFFFFFFFFu) return nullptr;
  *indexed = 1;
  const GlyphRecord& g = glyphs[index];
  return g.sheet >= 0 && g.sheet < sheetCount && sprites[g.sheet] ? &g : nullptr;
}

void FontSprite::FillSources(const GlyphRecord& g, RECT src[2], i32* stageCount) const {
  src[0] = RECT{g.left, g.top, g.right, g.bottom};
  src[1] = RECT{0, 0, patternWidth, patternHeight};
  *stageCount = pattern ? 2 : 1;
}

u32 FontSprite::GetGlyphInfo(const u8* ch, i32* abcA, u32* abcB, i32* abcC) {
  u16 code = 0;
  if (ReadChar(ch, &code) == 0) return 0;
  u32 index = GetGlyphIndex(code);
  if (index == 0xFFFFFFFFu) return 0;
  // A character never rendered reports the zero widths its record starts with.
  const GlyphRecord& g = glyphs[index];
  if (abcA) *abcA = g.abcA;
  if (abcB) *abcB = g.abcB;
  if (abcC) *abcC = g.abcC;
  return 1;
}

i32 FontSprite::GetFontSize(i32* size) {
  if (size) *size = fontSize;
  return fontSize;
}

void FontSprite::SetPattern(Texture* texture) {
  HoldValidTexture(&pattern, texture);
  patternWidth = patternHeight = 0;
  if (!pattern) return;
  patternWidth = pattern->GetWidth();
  patternHeight = pattern->GetHeight();
  for (i32 s = 0; s < sheetCount; ++s)
    if (sprites[s]) sprites[s]->SetTexture(pattern, 1);
}

// Fixed pitch shifts a glyph by abcA and advances by fontSize; proportional drops abcA and
// advances by abcB + 1. With size 16, abcA 2, abcB 10 and the pen at 100, fixed draws from 102 and
// moves to 116, proportional draws from 100 and moves to 111. MeasureText repeats these advances,
// so the two must change together.
void FontSprite::DrawLine(const char* text, i32 x, i32 y, f32 z, u32 colour, bool proportional) {
  if (!text) return;
  i32 penX = x, penY = y;
  const u8* p = (const u8*)text;
  for (;;) {
    u16 code = 0;
    u32 bytes = ReadChar(p, &code);
    if (bytes == 0) break;
    switch (code) {
      case 10:
        penX = x;
        penY += fontSize;
        break;
      case 9:
        penX += 4 * fontSize;
        break;
      case 8:
        penX -= fontSize;
        break;
      case 32:
        penX += fontSize / 2;
        break;
      default: {
        u32 n, indexed;
        const GlyphRecord* g = Lookup(p, &n, &indexed);
        // A character without a glyph leaves a gap one fontSize wide. The full-width space 0x8140
        // comes this way, because CreateFontSprite does not render it.
        if (!g) {
          penX += fontSize;
          break;
        }
        i32 left = proportional ? penX : penX + g->abcA;
        RECT dst{left, penY, left + (g->right - g->left), penY + (g->bottom - g->top)};
        RECT src[2];
        i32 stages;
        FillSources(*g, src, &stages);
        sprites[g->sheet]->DrawRect(&dst, z, src, colour, stages);
        penX += proportional ? (i32)g->abcB + 1 : fontSize;
        break;
      }
    }
    p += bytes;
  }
}

void FontSprite::DrawText(const char* text, i32 x, i32 y, f32 z, u32 colour) { DrawLine(text, x, y, z, colour, false); }

void FontSprite::DrawTextProportional(const char* text, i32 x, i32 y, f32 z, u32 colour) {
  DrawLine(text, x, y, z, colour, true);
}

template <typename Draw>
u32 FontSprite::DrawGlyph(const u8* ch, Draw draw) {
  u32 bytes, indexed;
  const GlyphRecord* g = Lookup(ch, &bytes, &indexed);
  // The result is 0 at the end of the string and for a code without a slot, so a loop stepping by
  // it must stop there. A slot without a glyph draws nothing but still returns the length.
  if (!indexed) return 0;
  if (g) {
    RECT src[2];
    i32 stages;
    FillSources(*g, src, &stages);
    draw(sprites[g->sheet], src, stages);
  }
  return bytes;
}

u32 FontSprite::DrawChar(const u8* ch, const RECT* destination, f32 z, u32 colour) {
  return DrawGlyph(ch, [&](Sprite* s, const RECT* src, i32 stages) {
    s->DrawRect(destination, z, src, colour, stages);
  });
}

u32 FontSprite::DrawCharRotate(const u8* ch, const RECT* destination, f32 z, u32 colour, i32 angle, i32 pivotX,
                               i32 pivotY) {
  return DrawGlyph(ch, [&](Sprite* s, const RECT* src, i32 stages) {
    s->DrawRectRotated(destination, z, src, colour, angle, pivotX, pivotY, stages);
  });
}

u32 FontSprite::DrawCharQuad(const u8* ch, const i32 corners[8], f32 z, u32 colour) {
  return DrawGlyph(ch, [&](Sprite* s, const RECT* src, i32 stages) { s->DrawQuad(corners, z, src, colour, stages); });
}

void FontSprite::Render() {
  for (i32 s = 0; s < sheetCount; ++s)
    if (sprites[s]) sprites[s]->Flush();
}

void FontSprite::Clear() {
  for (i32 s = 0; s < sheetCount; ++s)
    if (sprites[s]) sprites[s]->Clear();
}

void FontSprite::SetClipRect(const RECT* rect) {
  for (i32 s = 0; s < sheetCount; ++s)
    if (sprites[s]) sprites[s]->SetClipRect(rect);
}

i32 FontSprite::MeasureText(const char* text, bool proportional) {
  if (!text) return 0;
  i32 widest = 0, line = 0;
  const u8* p = (const u8*)text;
  for (;;) {
    u16 code = 0;
    u32 bytes = ReadChar(p, &code);
    if (bytes == 0) break;
    switch (code) {
      case 10:
        widest = std::max(widest, line);
        line = 0;
        break;
      case 9:
        line += 4 * fontSize;
        break;
      case 8:
        line -= fontSize;
        break;
      case 32:
        line += fontSize / 2;
        break;
      default: {
        u32 n, indexed;
        const GlyphRecord* g = proportional ? Lookup(p, &n, &indexed) : nullptr;
        line += g ? (i32)g->abcB + 1 : fontSize;
        break;
      }
    }
    p += bytes;
  }
  // The last line has no line feed to close it, so it is compared here. Since widest starts at 0,
  // backspaces cannot make the result negative.
  return std::max(widest, line);
}

i32 FontSprite::GetTextWidth(const char* text) { return MeasureText(text, false); }
i32 FontSprite::GetTextWidthProportional(const char* text) { return MeasureText(text, true); }

// ---- creation ----

static i32 PowerOfTwoAtLeast(i32 n) {
  i32 side = 1;
  while (side < n && side < (1 << 30)) side <<= 1;
  return side;
}

// A new empty sheet with a zeroed row-fill array; false when the sheets are used up.
static bool AddSheet(FontSprite* fs, u32 alpha) {
  if (fs->sheetCount >= (i32)kFontSpriteMaxSheets) return false;
  i32 s = fs->sheetCount;
  fs->sheets[s] = CreateSheetTexture(fs->sheetWidth, fs->sheetHeight, alpha);
  fs->rowFill[s].assign(fs->rowsPerSheet, 0);
  fs->sheetCount = s + 1;
  return true;
}

// Empty text or a size that fits no sheet still returns an object, but one without sheets, so
// drawing with it queues nothing.
FontSprite* CreateFontSprite(FontBuffer* text, u32 quadsPerSheet, u32 alpha, const char* face, i32 size, i32 bold,
                             ProgressCallback cb) {
  FontSprite* fs = new FontSprite();
  if (!text || text->GetLength() == 0) {
    WriteLog("エラー : バッファが存在しません\n");
    return fs;
  }
  // Sheets about sqrt(characters) + 1 cells a side, so one sheet usually holds the whole set.
  const i32 cell = size + 2;
  // Assumes two bytes per character. 200 bytes at size 16 give (10 + 1) * 18 = 198, so side is 256
  // and, if the device allows it, a sheet has 256 / 18 = 14 rows. Single-byte text holds more
  // characters and may need further sheets.
  i64 needed = ((i64)std::sqrt((double)(text->GetLength() / 2)) + 1) * cell;
  i32 side = PowerOfTwoAtLeast((i32)std::min<i64>(needed, 1 << 30));
  fs->sheetWidth = (i32)std::min({(i64)side, (i64)GetMaxTextureWidth(), (i64)1024});
  fs->sheetHeight = (i32)std::min({(i64)side, (i64)GetMaxTextureHeight(), (i64)1024});
  WriteLog("シートサイズ [%dx%d] / ", fs->sheetWidth, fs->sheetHeight);
  fs->rowsPerSheet = cell > 0 ? fs->sheetHeight / cell : 0;
  fs->fontSize = size;
  if (cell > fs->sheetWidth || cell > fs->sheetHeight || cell <= 0) {
    WriteLog("エラー : フォントが大きすぎてシートに乗りません\n");
    return fs;
  }
  WriteLog(" {\n");
  Font* font = CreateFont(face, size, 0, bold ? 1 : 0);
  AddSheet(fs, alpha);

  bool full = false;
  // Repeats are not filtered: a character seen again takes another cell and its record moves
  // there. Running MakeCharacterSet first avoids the waste.
  for (u32 index = 0; index < text->GetLength() && !full;) {
    u16 code;
    index += ReadShiftJisChar(text->GetText(index), &code);
    if (code == 0x20 || code == 0x8140) continue;
    u32 glyph = fs->GetGlyphIndex(code);
    if (glyph == 0xFFFFFFFFu) continue;
    // First fit: each character tries the rows of the newest sheet from the top, so a narrow glyph
    // can still use the end of an earlier row. Older sheets are not tried again.
    for (i32 r = 0;;) {
      i32 s = fs->sheetCount - 1;
      font->BeginDC();
      CharWidths w{0, 0, 0};
      font->GetCharWidth(code, &w);
      i32 span = (i32)w.abcB + 2;
      bool placed = false;
      // The comparison is strict: in a sheet 256 wide, a span of 128 fits at 0, but 128 + 128 =
      // 256 sends the second such glyph to the next row.
      if (fs->rowFill[s][r] + span < fs->sheetWidth) {
        i32 x = fs->rowFill[s][r], y = r * cell;
        font->SetTarget(FONT_TARGET_TEXTURE, fs->sheets[s]);
        // Starting one pixel inside a cell of abcB + 2 by size + 2 leaves a border between
        // neighbouring glyphs.
        font->DrawCharGray(x + 1, y + 1, 0xFFFFFFFF, code);
        fs->glyphs[glyph] = GlyphRecord{s, x, y, x + span, y + cell, w.abcA, w.abcB, w.abcC};
        fs->rowFill[s][r] += span;
        placed = true;
      }
      // Runs before the exits below, so each BeginDC gets its EndDC.
      font->EndDC();
      if (placed) break;
      // A glyph wider than an empty row fits no sheet; so does anything once 256 sheets are full.
      if (span >= fs->sheetWidth) {
        WriteLog("エラー : 文字がシートに乗りません\n");
        // Ends the outer loop too: characters not reached keep sheet -1, while those already
        // placed stay drawable.
        full = true;
        break;
      }
      if (++r == fs->rowsPerSheet) {
        if (!AddSheet(fs, alpha)) {
          WriteLog("エラー : 文字がシートに乗りません\n");
          full = true;
          break;
        }
        r = 0;
      }
    }
    if (cb) cb(0);
  }

  for (i32 s = 0; s < fs->sheetCount; ++s) {
    fs->sheets[s]->Update();  // the glyphs were drawn into the backup
    fs->sprites[s] = CreateSprite(quadsPerSheet, 2, BLEND_NORMAL);
    fs->sprites[s]->SetTexture(fs->sheets[s], 0);
  }
  // The font still holds a reference to the last sheet as its target, so it is released before the
  // sheets are given up.
  font->Release();
  u32 bytes = 0;
  for (i32 s = 0; s < fs->sheetCount; ++s) {
    bytes += fs->sheets[s]->GetByteSize();
    fs->sheets[s]->Release();
    // Nulled so that the destructor does not release the sheet a second time.
    fs->sheets[s] = nullptr;
    fs->rowFill[s].clear();
    fs->rowFill[s].shrink_to_fit();
  }
  WriteLog("} シート数 %u / %u KB UseTexture / %u ByteUse / Complete!\n", (u32)fs->sheetCount, bytes / 1024,
           (u32)sizeof(FontSprite));
  return fs;
}
