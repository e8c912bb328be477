// Glyph fonts: Shift-JIS characters rendered by the platform's glyph source and written straight
// into the locked pixels of a texture, a surface or the back buffer, 1-bit glyphs in the target's
// own colour format and gray glyphs as alpha. Also the FontFx and Sheet modules, whose lists
// exist but are never filled.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <vector>

#include "engine/object.h"
#include "engine/types.h"
#include "platform/device.h"
#include "platform/glyph_font.h"

class Texture;
class Surface;

// A locked rectangle of pixels: what a texture, a surface or the back buffer hands the font.
struct GlyphTargetLock {
  void* bits;
  i32 pitch;  // bytes from one row to the next
  i32 width;
  i32 height;
  PlatformPixelFormat format;
};

// ---- Font ----

enum FontTargetKind : u32 { FONT_TARGET_BACKBUFFER = 0, FONT_TARGET_TEXTURE = 1, FONT_TARGET_SURFACE = 2 };

// The font's ABC widths of one character.
struct CharWidths {
  i32 abcA;
  u32 abcB;
  i32 abcC;
};

// The two rectangles of a glyph blit: target pixels and glyph pixels.
struct FontTargetRect {
  i32 left, top, right, bottom;
  i32 pitch;
  void* bits;
};
struct FontGlyphRect {
  i32 left, top, right, bottom;
  i32 pitch;
  const void* bits;
};

// GrayLevels: the 17 gray levels of a glyph as 8-bit alpha.
extern u8 GrayLevels[17];

class Font : public EngineObject {
 public:
  Font();
  ~Font() override;

  u32 GetGlyphBitmap(u16 code, PlatformGlyphMetrics* metrics, void** buffer, u32 gray);
  u32 LockTarget(void** bits, i32* pitch);
  void UnlockTarget();
  static void PutMono555(u32 colour, const FontTargetRect* t, const FontGlyphRect* g);
  static void PutMono565(u32 colour, const FontTargetRect* t, const FontGlyphRect* g);
  static void PutMono4444(u32 colour, const FontTargetRect* t, const FontGlyphRect* g);
  static void PutMono8888(u32 colour, const FontTargetRect* t, const FontGlyphRect* g);
  static void PutGray4444(u32 colour, const FontTargetRect* t, const FontGlyphRect* g);
  static void PutGray8888(u32 colour, const FontTargetRect* t, const FontGlyphRect* g);
  static u32 ClipGlyph(FontTargetRect* t, FontGlyphRect* g, i32 width, i32 height);
  void SetTarget(u32 kind, EngineObject* target);
  u32 BeginDC();
  void EndDC();
  u32 DrawCharMono(i32 x, i32 y, u32 colour, u16 code);
  u32 DrawCharGray(i32 x, i32 y, u32 colour, u16 code);
  i32 DrawTextMono(i32 x, i32 y, u32 colour, const char* format, ...) __attribute__((format(printf, 5, 6)));
  i32 DrawTextGray(i32 x, i32 y, u32 colour, const char* format, ...) __attribute__((format(printf, 5, 6)));
  i32 DrawTextMonoTight(i32 x, i32 y, u32 colour, const char* format, ...) __attribute__((format(printf, 5, 6)));
  i32 DrawTextGrayTight(i32 x, i32 y, u32 colour, const char* format, ...) __attribute__((format(printf, 5, 6)));
  u32 GetCharWidth(u16 code, CharWidths* widths);

  // One character into pixels already locked (what DrawCharMono and DrawCharGray do between
  // their lock and unlock); gray applies only where grayCapable is set.
  u32 DrawCharInto(const GlyphTargetLock& pixels, i32 x, i32 y, u32 colour, u16 code, u32 gray);

  // The face between BeginDC and EndDC (the platform font, open for the object's life).
  PlatformGlyphFont* dc = nullptr;
  PlatformGlyphFont* font = nullptr;
  PlatformTextMetrics metrics{};
  std::vector<u8> glyphBuffer;
  EngineObject* target = nullptr;  // the Texture or Surface, holding a reference; null: the back buffer
  u32 targetFormat = 0;            // PlatformPixelFormat
  u32 targetKind = FONT_TARGET_BACKBUFFER;
  i32 targetWidth = 0, targetHeight = 0;
  u32 grayCapable = 0;

 private:
  u32 LockPixels(GlyphTargetLock* pixels);
  // One character under its own lock of the target.
  u32 DrawCharLocked(i32 x, i32 y, u32 colour, u16 code, u32 gray);
  i32 DrawTextWith(i32 x, i32 y, u32 colour, u32 gray, u32 tight, const char* format, va_list args);
};

u32 InitializeFont();
void DestroyFont();
Font* CreateFont(const char* face, i32 size, u32 italic, u32 bold, ProgressCallback cb = nullptr);
// The Font object list (g_fontList).
ObjectList& FontList();

// FontFx and Sheet: modules whose lists no object ever joins.
u32 InitializeFontFx();
void DestroyFontFx();
u32 InitializeSheet();
void DestroySheet();
