// Pre-rendered text. A FontBuffer gathers the text to be shown (or a built-in character set) and
// reduces it to its distinct characters; CreateFontSprite renders each of them once into square
// glyph sheets; the FontSprite then lays strings out as one textured quad per glyph, queued on
// the sprite batch of the glyph's sheet.
#pragma once
#include <vector>

#include "engine/font.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/types.h"

// ---- FontBuffer ----

class FontBuffer : public EngineObject {
 public:
  FontBuffer();
  ~FontBuffer() override;

  const u8* GetText(u32 index);
  u32 GetLength();
  void MakeCharacterSet();
  void Append(const u8* data, u32 count);
  void AppendKana();
  void AppendAlphabet();
  void AppendDigits();
  void AppendKanji();

  // Whole pages, zeroed; always at least one zero byte past length.
  std::vector<u8> text;
  u32 length = 0;
};

FontBuffer* CreateFontBuffer(const char* text, u32 length);

// The built-in character sets, Shift-JIS.
extern const char kFontKanaSet[];
extern const char kFontAlphabetSet[];
extern const char kFontDigitSet[];
// Every JIS X 0208 character from 0x814F to 0xEA9E, in code order (6858 codes).
const std::vector<u16>& FontKanjiCodes();

// The distinct characters of the last MakeCharacterSet, in order of first appearance.
struct CharacterSetTableRecord {
  u16 codes[65535];
  u16 count;
};
extern CharacterSetTableRecord CharacterSetTable;

// ---- FontSprite ----

struct GlyphRecord {
  i32 sheet;  // -1: not rendered
  i32 left, top, right, bottom;
  i32 abcA;
  u32 abcB;
  i32 abcC;
};

enum : u32 { kFontSpriteMaxSheets = 256, kFontSpriteGlyphCount = 15310 };

class FontSprite : public EngineObject {
 public:
  FontSprite();
  ~FontSprite() override;

  u32 GetGlyphIndex(u16 code);
  void SetPattern(Texture* texture);
  u32 GetGlyphInfo(const u8* ch, i32* abcA, u32* abcB, i32* abcC);
  i32 GetFontSize(i32* size);
  void DrawText(const char* text, i32 x, i32 y, f32 z, u32 colour);
  void DrawTextProportional(const char* text, i32 x, i32 y, f32 z, u32 colour);
  u32 DrawChar(const u8* ch, const RECT* destination, f32 z, u32 colour);
  u32 DrawCharRotate(const u8* ch, const RECT* destination, f32 z, u32 colour, i32 angle, i32 pivotX,
                     i32 pivotY);
  u32 DrawCharQuad(const u8* ch, const i32 corners[8], f32 z, u32 colour);
  void Render();
  void Clear();
  void SetClipRect(const RECT* rect);
  i32 GetTextWidth(const char* text);
  i32 GetTextWidthProportional(const char* text);

  Texture* sheets[kFontSpriteMaxSheets] = {};
  Sprite* sprites[kFontSpriteMaxSheets] = {};
  std::vector<i32> rowFill[kFontSpriteMaxSheets];
  Texture* pattern = nullptr;
  i32 sheetWidth = 0, sheetHeight = 0;
  i32 sheetCount = 0;
  i32 rowsPerSheet = 0;
  i32 fontSize = 0;
  i32 patternWidth = 0, patternHeight = 0;
  GlyphRecord glyphs[kFontSpriteGlyphCount];

 private:
  // The rendered record of the character at ch, or null; *bytes gets its length (0: none).
  const GlyphRecord* Lookup(const u8* ch, u32* bytes, u32* indexed);
  void FillSources(const GlyphRecord& g, RECT src[2], i32* stageCount) const;
  // The glyph of the character at ch handed to draw(sheetSprite, sources, stageCount); the
  // bytes of the character, 0 for one outside the index.
  template <typename Draw>
  u32 DrawGlyph(const u8* ch, Draw draw);
  void DrawLine(const char* text, i32 x, i32 y, f32 z, u32 colour, bool proportional);
  i32 MeasureText(const char* text, bool proportional);
};

FontSprite* CreateFontSprite(FontBuffer* text, u32 quadsPerSheet, u32 alpha, const char* face, i32 size, i32 bold,
                             ProgressCallback cb = nullptr);

u32 InitializeFontSprite();
void DestroyFontSprite();
// The list that FontBuffers and FontSprites share (g_mediaList).
ObjectList& FontSpriteList();
