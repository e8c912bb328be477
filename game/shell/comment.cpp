/*
 * Keeps and draws two typewriter texts, a one-line comment and a ten-line story panel, and holds
 * the parsing and string conversion they rest on. An Init call fills a key-to-text table from a
 * resource, a Set call looks up a key and builds a font for the whole text, a step call moves one
 * character at a time from the full text to the shown text, and a Draw call paints what is shown.
 * Fonts, pictures and sounds are reached through one table of hooks. Init must come before Set,
 * and Exit gives the font back.
 */
#include "game/shell/comment.h"

#include <cstdarg>
#include <cstring>

#include "engine/app_frame.h"
#include "platform/resource.h"
#include "platform/text.h"

CommentState g_comment;
StageStoryState g_stageStory;

// ---------------------------------------------------------------------------------------------
// The service table.

namespace {
// With every slot null, this table lets g_services point at something from the start, so the
// wrappers test only the slot and not the table.
const TextServiceHooks kNoServices = {};
const TextServiceHooks* g_services = &kNoServices;
const char kFontFace[] = "ＭＳ ゴシック";
}  // namespace

// Stores the pointer, not a copy: the caller's table must stay alive and in place until another
// one is set.
void SetTextServiceHooks(const TextServiceHooks* hooks) { g_services = hooks ? hooks : &kNoServices; }
const TextServiceHooks& TextServices() { return *g_services; }

// The hook receives a pointer into sjisText, which callers often pass as a temporary, so the bytes
// may be gone once the call returns.
void* TextFontCreate(const std::string& sjisText, i32 size, i32 bold) {
  return g_services->fontCreate ? g_services->fontCreate(sjisText.c_str(), kFontFace, size, bold) : nullptr;
}

// Takes the address of the handle so that it can be nulled even when no release hook is set; a
// second release of the same variable then does nothing.
void TextFontRelease(void** font) {
  if (*font && g_services->fontRelease) g_services->fontRelease(*font);
  *font = nullptr;
}

void TextFontDrawOutlined(void* font, const std::string& sjisText, i32 x, i32 y, bool outline, u32 shadow,
                          u32 colour) {
  if (!font) return;
  const TextServiceHooks& h = *g_services;
  // One font draws several texts in a frame (the story panel uses it for up to ten lines), so what
  // the previous call queued has to go first.
  if (h.fontClear) h.fontClear(font);
  if (h.fontQueue) {
    if (outline) {
      h.fontQueue(font, sjisText.c_str(), x + 1, y + 1, shadow, 0.0f);
      h.fontQueue(font, sjisText.c_str(), x - 1, y - 1, shadow, 0.0f);
      h.fontQueue(font, sjisText.c_str(), x + 1, y - 1, shadow, 0.0f);
      h.fontQueue(font, sjisText.c_str(), x - 1, y + 1, shadow, 0.0f);
    }
    // Queued after the four shadow copies, at the same position the caller gave and the same depth
    // as theirs.
    h.fontQueue(font, sjisText.c_str(), x, y, colour, 0.0f);
  }
  if (h.fontDraw) h.fontDraw(font);
}

void TextGradientRect(f32 x0, f32 y0, f32 x1, f32 y1, u32 colour0, u32 colour1) {
  if (g_services->gradientRect) g_services->gradientRect(x0, y0, x1, y1, colour0, colour1);
}

void* TextTextureLoad(const char* pack, const char* name) {
  return g_services->textureLoad ? g_services->textureLoad(pack, name) : nullptr;
}

void TextTextureRelease(void** texture) {
  if (*texture && g_services->textureRelease) g_services->textureRelease(*texture);
  *texture = nullptr;
}

void TextTextureDraw(void* texture, i32 srcLeft, i32 srcTop, i32 srcRight, i32 srcBottom, f32 left, f32 top,
                     f32 right, f32 bottom, u32 colour, f32 depth) {
  if (texture && g_services->textureDraw)
    g_services->textureDraw(texture, srcLeft, srcTop, srcRight, srcBottom, left, top, right, bottom, colour, depth);
}

void TextVoiceLoad(i32 id, const char* name, const char* archive) {
  if (g_services->voiceLoad) g_services->voiceLoad(id, name, archive);
}
void TextSoundPlay(i32 id) {
  if (g_services->soundPlay) g_services->soundPlay(id);
}
void TextSoundUnload(i32 id) {
  if (g_services->soundUnload) g_services->soundUnload(id);
}
bool TextSoundSounding(i32 id) { return g_services->soundSounding ? g_services->soundSounding(id) : false; }
void TextBgmSetFade(i32 level) {
  if (g_services->bgmSetFade) g_services->bgmSetFade(level);
}
// Defaults to 1, unlike the other getters, so voices count as on while no hook is set.
u8 TextVoiceOn() { return g_services->voiceOn ? g_services->voiceOn() : 1; }
i32 TextPlayStage() { return g_services->playStage ? g_services->playStage() : 0; }
u32 TextPlayFrameIndex() { return g_services->playFrameIndex ? g_services->playFrameIndex() : 0; }

// ---------------------------------------------------------------------------------------------
// Reading text resources.

TextData TextDataFromBytes(const u8* bytes, u32 size) {
  if (!bytes) return {nullptr, nullptr};
  // The scans stop at a zero byte, as they would in a C string.
  const u8* end = (const u8*)memchr(bytes, 0, size);
  // Without a zero byte the whole resource is readable. The result is a view into the caller's
  // bytes, so they must outlive it.
  return {bytes, end ? end : bytes + size};
}

// On failure *data is left untouched, so callers may read it only after a true result.
bool TextResourceLoad(const char* name, TextData* data) {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
  if (!PlatformFindResource("TXT", name, &bytes, &size)) return false;
  *data = TextDataFromBytes(bytes, size);
  return true;
}

namespace {

bool IsBlank(u8 c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

const u8* SkipBlanks(const u8* p, const u8* end) {
  while (p < end && IsBlank(*p)) ++p;
  return p;
}

}  // namespace

// Walks the pattern and the text side by side; the first field or character that does not fit ends
// the scan. White space includes line feeds, so a scan can run on into following lines; callers
// that work by line must advance with TextNextLine from their old position. The arguments are
// untyped: each %s needs a std::string* and then a u32, each %d an i32*.
int TextScan(const u8* p, const u8* end, const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  int stored = 0;
  for (const char* f = pattern; *f; ++f) {
    if (IsBlank((u8)*f)) {
      p = SkipBlanks(p, end);
    } else if (f[0] == '%' && f[1] == 's') {
      ++f;
      std::string* out = va_arg(args, std::string*);
      u32 limit = va_arg(args, u32);
      p = SkipBlanks(p, end);
      const u8* word = p;
      while (p < end && !IsBlank(*p)) ++p;
      if (p == word) break;
      // A word longer than the reader's buffer is cut, not written past it.
      size_t n = (size_t)(p - word);
      // Only the stored copy is cut; p already stands behind the whole word, so the next field
      // does not start in its remainder.
      if (n > limit) n = limit;
      out->assign((const char*)word, n);
      ++stored;
    } else if (f[0] == '%' && f[1] == 'd') {
      ++f;
      i32* out = va_arg(args, i32*);
      p = SkipBlanks(p, end);
      const u8* q = p;
      bool negative = false;
      if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
      const u8* digits = q;
      i64 value = 0;
      while (q < end && *q >= '0' && *q <= '9') {
        // Digits stop being added once the value reaches 2^31, which keeps the i64 from
        // overflowing however long the number is, while q still passes over the rest. For
        // 42949672961 the value stops at 4294967296 and is then clamped to 2147483647.
        if (value < 0x80000000LL) value = value * 10 + (*q - '0');
        ++q;
      }
      // A sign with no digit after it is not a number; the target keeps its old value.
      if (q == digits) break;
      if (negative) value = -value;
      if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
      if (value < -0x80000000LL) value = -0x80000000LL;
      *out = (i32)value;
      p = q;
      ++stored;
    } else {
      if (p >= end || *p != (u8)*f) break;
      ++p;
    }
  }
  va_end(args);
  return stored;
}

// A last line without a line feed gives end, which is what stops the line loops.
const u8* TextNextLine(const u8* p, const u8* end) {
  const u8* lf = p < end ? (const u8*)memchr(p, '\n', (size_t)(end - p)) : nullptr;
  return lf ? lf + 1 : end;
}

bool TextAtEndMark(const u8* p, const u8* end) {
  std::string word;
  if (TextScan(p, end, "%s\n", &word, (u32)1023) < 1) return true;
  return word == "[EOF]";
}

namespace {

// Picks the sequence length from the lead byte, testing the longest form first. A stray
// continuation byte becomes '?' and uses up one byte, so the loop always advances.
std::u16string Utf8ToUtf16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    u8 c = (u8)s[i];
    u32 cp = c;
    size_t n = 1;
    if (c >= 0xF0 && i + 3 < s.size()) {
      cp = ((c & 0x07u) << 18) | (((u8)s[i + 1] & 0x3Fu) << 12) | (((u8)s[i + 2] & 0x3Fu) << 6) | ((u8)s[i + 3] & 0x3Fu);
      n = 4;
    } else if (c >= 0xE0 && i + 2 < s.size()) {
      cp = ((c & 0x0Fu) << 12) | (((u8)s[i + 1] & 0x3Fu) << 6) | ((u8)s[i + 2] & 0x3Fu);
      n = 3;
    } else if (c >= 0xC0 && i + 1 < s.size()) {
      cp = ((c & 0x1Fu) << 6) | ((u8)s[i + 1] & 0x3Fu);
      n = 2;
    } else if (c >= 0x80) {
      cp = '?';
    }
    i += n;
    if (cp >= 0x10000) {
      // Characters above U+FFFF become a surrogate pair: U+20000 less 0x10000 is 0x10000, which
      // gives 0xD840 and 0xDC00.
      cp -= 0x10000;
      out.push_back((char16_t)(0xD800 + (cp >> 10)));
      out.push_back((char16_t)(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back((char16_t)cp);
    }
  }
  return out;
}

// The reverse of Utf8ToUtf16: a surrogate pair is joined into one code point first, and a lone
// surrogate becomes '?'. For example U+3042 falls in the three-byte range and gives E3 81 82.
std::string Utf16ToUtf8(const std::u16string& w) {
  std::string out;
  for (size_t i = 0; i < w.size(); ++i) {
    u32 cp = w[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (w[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = '?';
    }
    if (cp < 0x80) {
      out.push_back((char)cp);
    } else if (cp < 0x800) {
      out.push_back((char)(0xC0 | (cp >> 6)));
      out.push_back((char)(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back((char)(0xE0 | (cp >> 12)));
      out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back((char)(0x80 | (cp & 0x3F)));
    } else {
      out.push_back((char)(0xF0 | (cp >> 18)));
      out.push_back((char)(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back((char)(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// The gap from 0xA0 to 0xDF holds the half-width katakana, which are single bytes.
bool IsSjisLead(u8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

std::u16string TextToWide(const std::string& sjis, size_t maxChars) {
  std::u16string w = Utf8ToUtf16(PlatformSjisToUtf8(sjis));
  // The reader's buffer holds maxChars characters; the rest is dropped rather than left without
  // its terminator.
  if (w.size() > maxChars) w.resize(maxChars);
  return w;
}

std::string TextToSjis(const std::u16string& wide, size_t maxBytes) {
  std::string s = PlatformUtf8ToSjis(Utf16ToUtf8(wide));
  if (s.size() <= maxBytes) return s;
  size_t keep = 0;
  // Walks from the start because a trail byte can have the same value as a lead byte, so the cut
  // point cannot be judged by looking at the end alone. Three two-byte characters with maxBytes 5
  // keep 4 bytes.
  while (keep < s.size()) {
    size_t n = IsSjisLead((u8)s[keep]) ? 2 : 1;
    if (keep + n > maxBytes) break;
    keep += n;
  }
  s.resize(keep);
  return s;
}

bool StringReplaceFirst(char* text, const char* pattern, const char* replacement) {
  if (!text || !pattern || !*pattern) return false;
  char* at = strstr(text, pattern);
  if (!at) return false;
  size_t patternLength = strlen(pattern);
  size_t replacementLength = strlen(replacement);
  // The tail moves before the replacement is written, since a longer replacement would overwrite
  // it. Source and target can overlap, hence memmove.
  memmove(at + replacementLength, at + patternLength, strlen(at + patternLength) + 1);
  memcpy(at, replacement, replacementLength);
  return true;
}

std::u16string TextLineToWide(const std::string& sjis, size_t maxChars) {
  // Each replacement shortens the text, so its own buffer always has room.
  std::string buffer = sjis;
  buffer.push_back('\0');
  while (StringReplaceFirst(buffer.data(), "＠", "\n")) {
  }
  // The replacements shorten the text but not the string's size; building from c_str() stops at
  // the moved terminator and drops the stale bytes behind it.
  return TextToWide(std::string(buffer.c_str()), maxChars);
}

// ---------------------------------------------------------------------------------------------
// Text tables.

void TextTableFill(TextTable* table, TextData data, const char* logFormat) {
  const u8* p = data.begin;
  const u8* end = data.end;
  std::string key;
  std::string text;
  while (p < end) {
    // A line that starts with the byte 0xFF ends the table before it is scanned.
    if (*p == 0xFF) break;
    // A line without the entry form leaves both words as they were.
    TextScan(p, end, "< %s > < %s >\n", &key, (u32)1023, &text, (u32)1023);
    // Advances from the start of the line, not from where the scan stopped, so a malformed line
    // costs only itself. The words in an entry must stand apart from the angle brackets, as in "<
    // KEY > < text >", because a word runs up to the next white space.
    p = TextNextLine(p, end);
    table->emplace(key, TextToWide(text, 1024));
    WriteLog(logFormat, key.c_str(), text.c_str());
    // Checked before the next round so that the end mark is never scanned as an entry. Trailing
    // blank lines end the table too.
    if (TextAtEndMark(p, end)) break;
  }
}

// ---------------------------------------------------------------------------------------------
// The comment.

void CommentInit() {
  // The font handle is overwritten, not released, so CommentExit must run before a second
  // CommentInit. A missing resource leaves the table empty, and each later CommentSet then finds
  // nothing and hides the comment.
  WriteLog("-------------------------->> Comment Init start <<--------------------------\n");
  g_comment.table.clear();
  g_comment.visible = 0;
  g_comment.style = 0;
  g_comment.font = nullptr;
  g_comment.fullText.clear();
  g_comment.shownText.clear();
  g_comment.revealPosition = 0;
  TextData data;
  if (!TextResourceLoad("TEXT_COMMENT", &data)) {
    WriteLog("▲コメントファイルの読み込みに失敗しました。\n");
  } else {
    TextTableFill(&g_comment.table, data, "●－コメントの出力 [%s][%s] \n");
  }
  WriteLog("-------------------------->> Comment Init orver <<--------------------------\n");
}

void CommentExit() {
  WriteLog("-------------------------->> Comment Exit start <<--------------------------\n");
  g_comment.table.clear();
  g_comment.fullText.clear();
  g_comment.shownText.clear();
  g_comment.revealPosition = 0;
  TextFontRelease(&g_comment.font);
  WriteLog("-------------------------->> Comment Exit orver <<--------------------------\n");
}

// Restarts the typewriter from the first character, even when the same key is set again. An
// unknown key hides the comment and gives up its font.
void CommentSet(const char* key, int style) {
  g_comment.fullText.clear();
  g_comment.shownText.clear();
  g_comment.visible = 1;
  g_comment.style = style;
  auto it = g_comment.table.find(key ? key : "");
  if (it == g_comment.table.end()) {
    TextFontRelease(&g_comment.font);
    g_comment.revealPosition = 0;
    WriteLog("▲コメント[%s]が見つかりません。\n", key ? key : "");
    g_comment.visible = 0;
    return;
  }
  g_comment.fullText = it->second;
  g_comment.revealPosition = 0;
  TextFontRelease(&g_comment.font);
  // Built from the full text, not the part shown, because the font holds only the characters it is
  // given; the growing text can then be drawn without a new font.
  g_comment.font = TextFontCreate(TextToSjis(g_comment.fullText, 1024), 16, 1);
  WriteLog("●コメント[%s]をセットしました。\n", key);
}

void CommentRevealStep() {
  // Also covers the state after a failed CommentSet, where the full text is empty.
  if (g_comment.revealPosition >= g_comment.fullText.size()) return;
  g_comment.shownText.push_back(g_comment.fullText[g_comment.revealPosition]);
  ++g_comment.revealPosition;
}

void CommentDraw() {
  if (!g_comment.visible) return;
  // The band is sized from the full text, so it has its final width from the first frame while the
  // characters appear on it.
  i32 n = (i32)g_comment.fullText.size();
  i32 x = 10;
  const i32 y = 450;
  if (g_comment.style == 1) {
    // Two halves run outward from x = 320 and fade to clear. With 12 characters w is 170, so they
    // reach 150 and 490, and the text starts at 324 - 96 = 228: 8 pixels a character is half the
    // font size of 16.
    i32 w = 10 * n + 50;
    TextGradientRect(320.0f, 450.0f, (f32)(320 - w), 470.0f, 0x80000000u, 0x00000000u);
    TextGradientRect(320.0f, 450.0f, (f32)(320 + w), 470.0f, 0x80000000u, 0x00000000u);
    x = 324 - 8 * n;
  } else {
    TextGradientRect(0.0f, 450.0f, (f32)(20 * n + 50), 470.0f, 0x80000000u, 0x00000000u);
  }
  TextFontDrawOutlined(g_comment.font, TextToSjis(g_comment.shownText, 1024), x, y, true, 0x80000000u, 0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------------------------
// The stage story.

namespace {

// The full lines must be empty before StageStorySet splits a text, since it appends to them.
void ClearStoryLines() {
  for (int i = 0; i < 10; ++i) {
    g_stageStory.fullLine[i].clear();
    g_stageStory.shownLine[i].clear();
  }
}

}  // namespace

void StageStoryInit() {
  WriteLog("-------------------------->> StageStory Init start <<--------------------------\n");
  g_stageStory.table.clear();
  g_stageStory.visible = 0;
  g_stageStory.font = nullptr;
  ClearStoryLines();
  g_stageStory.currentLine = 0;
  g_stageStory.revealPosition = 0;
  TextData data;
  if (!TextResourceLoad("TEXT_STORY", &data)) {
    WriteLog("▲ストーリーファイルの読み込みに失敗しました。\n");
  } else {
    TextTableFill(&g_stageStory.table, data, "●－ストーリーの出力 [%s][%s] \n");
  }
  WriteLog("-------------------------->> StageStory Init orver <<--------------------------\n");
}

void StageStoryExit() {
  WriteLog("-------------------------->> StageStory Exit start <<--------------------------\n");
  g_stageStory.table.clear();
  ClearStoryLines();
  TextFontRelease(&g_stageStory.font);
  WriteLog("-------------------------->> StageStory Exit orver <<--------------------------\n");
}

// A null style keeps the one from the previous call. The style is taken over even when the key
// turns out to be unknown, in which case the panel is hidden.
void StageStorySet(const StoryPanelStyle* style, const char* key) {
  if (style) g_stageStory.style = *style;
  ClearStoryLines();
  g_stageStory.visible = 1;
  auto it = g_stageStory.table.find(key ? key : "");
  if (it == g_stageStory.table.end()) {
    TextFontRelease(&g_stageStory.font);
    WriteLog("▲ストーリー[%s]が見つかりません。\n", key ? key : "");
    g_stageStory.visible = 0;
    return;
  }
  g_stageStory.fullLine[0] = it->second;
  g_stageStory.currentLine = 0;
  g_stageStory.revealPosition = 0;
  TextFontRelease(&g_stageStory.font);
  // One font serves all ten lines, so it is made from the whole text before the split.
  g_stageStory.font = TextFontCreate(TextToSjis(it->second, 1024), g_stageStory.style.fontSize, g_stageStory.style.bold);
  // Line 9 keeps any further marks as they stand.
  const char16_t kBreak = u'＠';
  for (int k = 0; k < 9; ++k) {
    std::u16string& line = g_stageStory.fullLine[k];
    size_t at = line.find(kBreak);
    if (at == std::u16string::npos) break;
    g_stageStory.fullLine[k + 1].append(line, at + 1, std::u16string::npos);
    line.resize(at);
  }
  WriteLog("●ストーリー[%s]をセットしました。\n", key);
}

void StageStoryStep() {
  if (!g_stageStory.visible) return;
  i32 k = g_stageStory.currentLine;
  // Keeps the index inside the two ten-entry arrays.
  if (k < 0 || k > 9) return;
  const std::u16string& full = g_stageStory.fullLine[k];
  if (g_stageStory.revealPosition < full.size()) {
    g_stageStory.shownLine[k].push_back(full[g_stageStory.revealPosition]);
    ++g_stageStory.revealPosition;
  } else if (k < 9) {
    g_stageStory.currentLine = k + 1;
    g_stageStory.revealPosition = 0;
  }
}

void StageStoryDraw(bool withBands) {
  if (!g_stageStory.visible) return;
  const StoryPanelStyle& style = g_stageStory.style;
  for (int i = 0; i < 10; ++i) {
    const std::u16string& shown = g_stageStory.shownLine[i];
    // An empty line is skipped but keeps its 20-pixel row, because top comes from its index.
    if (shown.empty()) continue;
    i32 top = 375 + 20 * i;
    i32 n = (i32)shown.size();
    if (withBands) {
      // The width follows the characters shown, so the band grows with the text: 10 characters
      // reach x = 290. The bands sit at fixed positions and do not follow style.x or style.y.
      TextGradientRect(40.0f, (f32)top, (f32)(20 * n + 90), (f32)(top + 5), 0x80000000u, 0x00000000u);
      TextGradientRect(40.0f, (f32)top, 20.0f, (f32)(top + 5), 0x80000000u, 0x00000000u);
    }
    i32 x = (i32)style.x;
    i32 y = (i32)(style.y + (f32)(top - 385));
    TextFontDrawOutlined(g_stageStory.font, TextToSjis(shown, 1024), x, y, style.outline == 1, 0x80000000u,
                         style.colour);
  }
}
