// Comment and story texts: the one-line help under the menus (the comment) and the ten-line story
// and weapon description panel (the stage story), both filled from built-in text resources and
// revealed one character a frame. Also the reading side every text resource shares: the fixed
// scan patterns, the end marks and the wide-string conversion, and the services the text panels
// draw and sound through (TextServiceHooks), which the font, texture and sound modules fill in.
#pragma once
#include <map>
#include <string>

#include "engine/types.h"

// ---------------------------------------------------------------------------------------------
// Services of other modules, reached through one table so that this module does not depend on
// how fonts, pictures and sounds are made. Every slot may be null: a null slot does nothing
// (voiceOn: voices on; playStage and playFrameIndex: 0).
struct TextServiceHooks {
  // A FontBuffer of the Shift-JIS text reduced to its character set, with a FontSprite for it
  // (1024 characters, texture kind 1, the face, size and bold given, no progress callback).
  // Null when nothing could be made.
  void* (*fontCreate)(const char* sjisText, const char* face, i32 size, i32 bold);
  void (*fontRelease)(void* font);
  void (*fontClear)(void* font);
  void (*fontQueue)(void* font, const char* sjisText, i32 x, i32 y, u32 colour, f32 depth);
  void (*fontDraw)(void* font);
  // In 2-D mode with the normal blend: a rectangle whose colour runs from colour0 at x0 to
  // colour1 at x1.
  void (*gradientRect)(f32 x0, f32 y0, f32 x1, f32 y1, u32 colour0, u32 colour1);
  // CreateTextureFromPack (pack, name, alpha, no callback); null when it fails.
  void* (*textureLoad)(const char* pack, const char* name);
  void (*textureRelease)(void* texture);
  // Texture::Draw with the normal blend: source rectangle to screen rectangle.
  void (*textureDraw)(void* texture, i32 srcLeft, i32 srcTop, i32 srcRight, i32 srcBottom, f32 left, f32 top,
                      f32 right, f32 bottom, u32 colour, f32 depth);
  // SoundEffectLoadVoice, SoundEffectPlay and SoundEffectUnload (stop, free, no slot).
  void (*voiceLoad)(i32 id, const char* name, const char* archive);
  void (*soundPlay)(i32 id);
  void (*soundUnload)(i32 id);
  // The id has a slot and the play position of its first buffer is not 0.
  bool (*soundSounding)(i32 id);
  void (*bgmSetFade)(i32 level);
  u8 (*voiceOn)();
  i32 (*playStage)();
  u32 (*playFrameIndex)();
};
// Null puts the empty table back.
void SetTextServiceHooks(const TextServiceHooks* hooks);
const TextServiceHooks& TextServices();

// The calls through the table, null slots already handled.
void* TextFontCreate(const std::string& sjisText, i32 size, i32 bold);
void TextFontRelease(void** font);
// Clears the sprite, queues the text (with outline: four times in shadow, one pixel off along
// the diagonals) and once in colour at (x, y), all at depth 0, and draws it.
void TextFontDrawOutlined(void* font, const std::string& sjisText, i32 x, i32 y, bool outline, u32 shadow,
                          u32 colour);
void TextGradientRect(f32 x0, f32 y0, f32 x1, f32 y1, u32 colour0, u32 colour1);
void* TextTextureLoad(const char* pack, const char* name);
void TextTextureRelease(void** texture);
void TextTextureDraw(void* texture, i32 srcLeft, i32 srcTop, i32 srcRight, i32 srcBottom, f32 left, f32 top,
                     f32 right, f32 bottom, u32 colour, f32 depth);
void TextVoiceLoad(i32 id, const char* name, const char* archive);
void TextSoundPlay(i32 id);
void TextSoundUnload(i32 id);
bool TextSoundSounding(i32 id);
void TextBgmSetFade(i32 level);
u8 TextVoiceOn();
i32 TextPlayStage();
u32 TextPlayFrameIndex();

// ---------------------------------------------------------------------------------------------
// Reading text resources.

// The readable bytes of a resource: up to its size or to its first zero byte.
struct TextData {
  const u8* begin;
  const u8* end;
};
// Finds the "TXT" resource; false when it is missing.
bool TextResourceLoad(const char* name, TextData* data);
TextData TextDataFromBytes(const u8* bytes, u32 size);

// Reads at p as the C runtime's scanf reads a string: a blank or "\n" in the pattern skips any
// white space, "%s" reads one word into a std::string* (keeping at most the u32 byte count that
// follows it in the arguments; the rest of the word is passed over), "%d" a number into an i32*;
// any other character must match. Returns the number of fields stored; fields stored before a
// mismatch keep their new values and the others their old ones.
int TextScan(const u8* p, const u8* end, const char* pattern, ...);
// The byte after the next line feed, or end.
const u8* TextNextLine(const u8* p, const u8* end);
// The first word at p (white space skipped) is "[EOF]", or there is no word left.
bool TextAtEndMark(const u8* p, const u8* end);

// Shift-JIS to a wide string of at most maxChars characters, and back to at most maxBytes bytes
// (never cutting a character in two).
std::u16string TextToWide(const std::string& sjis, size_t maxChars);
std::string TextToSjis(const std::u16string& wide, size_t maxBytes);

// Replaces the first occurrence of pattern in text, in place (the tail moves, terminator
// included); false when pattern is empty or missing. The caller's buffer must have room.
bool StringReplaceFirst(char* text, const char* pattern, const char* replacement);
// A scanned text line: every "＠" becomes a line feed, then the text is made wide.
std::u16string TextLineToWide(const std::string& sjis, size_t maxChars);

// ---------------------------------------------------------------------------------------------
// The comment and the stage story.

using TextTable = std::map<std::string, std::u16string>;

// Fills the table from the bytes of a "TEXT_COMMENT" / "TEXT_STORY" resource; each entry is
// logged with logFormat (key, Shift-JIS text). The first entry of a key wins.
void TextTableFill(TextTable* table, TextData data, const char* logFormat);

struct CommentState {
  u8 visible;
  i32 style;  // 0 band, 1 centred box
  TextTable table;
  std::u16string fullText;
  std::u16string shownText;
  size_t revealPosition;
  void* font;  // FontBuffer and FontSprite of the current text
};
extern CommentState g_comment;

void CommentInit();
void CommentExit();
void CommentSet(const char* key, int style);
// The main loop's typewriter step, once a frame.
void CommentRevealStep();
void CommentDraw();

struct StoryPanelStyle {
  i32 fontSize;
  i32 bold;
  u32 outline;  // 1 = a one-pixel half-black outline
  u32 colour;   // ARGB
  f32 x;
  f32 y;
};

struct StageStoryState {
  u8 visible;
  TextTable table;
  StoryPanelStyle style;
  std::u16string fullLine[10];
  std::u16string shownLine[10];
  i32 currentLine;
  size_t revealPosition;
  void* font;
};
extern StageStoryState g_stageStory;

void StageStoryInit();
void StageStoryExit();
void StageStorySet(const StoryPanelStyle* style, const char* key);
void StageStoryStep();
void StageStoryDraw(bool withBands);
