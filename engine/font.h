// Glyph fonts: Shift-JIS characters rendered by the platform's glyph source and written straight
// into the locked pixels of a texture, a surface or the back buffer, 1-bit glyphs in the target's
// own colour format and gray glyphs as alpha. Also the FontFx and Sheet modules, whose lists
// exist but are never filled.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <vector>

#include "engine/types.h"
#include "platform/glyph_font.h"

// ---- stand-ins until the engine object base lands ----
//
// FontObject carries what the fonts use of the engine object base: a reference count that starts
// at 1, Release/AddRef, and membership of one object list (joined at the end, left on
// destruction). When engine/object.h arrives, FontObject becomes EngineObject and
// FontObjectList becomes ObjectList; nothing else in the fonts depends on them.
struct FontObject;
using FontObjectList = std::vector<FontObject*>;

struct FontObject {
  explicit FontObject(FontObjectList* list);
  virtual ~FontObject();
  i32 Release();
  void AddRef();

  u32 refCount = 1;
  FontObjectList* list = nullptr;
};

// Engine shutdown: empties the list, then drops one reference from every object it held.
void ReleaseFontObjectList(FontObjectList* list);

// Pixel formats a glyph can be written into, with the device's numbering.
enum GlyphPixelFormat : u32 {
  GLYPH_FORMAT_A8R8G8B8 = 21,
  GLYPH_FORMAT_X8R8G8B8 = 22,
  GLYPH_FORMAT_R5G6B5 = 23,
  GLYPH_FORMAT_X1R5G5B5 = 24,
  GLYPH_FORMAT_A1R5G5B5 = 25,
  GLYPH_FORMAT_A4R4G4B4 = 26,
  GLYPH_FORMAT_X4R4G4B4 = 30,
};

// A locked rectangle of pixels: what a texture, a surface or the back buffer hands the font.
struct GlyphTargetLock {
  void* bits;
  i32 pitch;  // bytes from one row to the next
  i32 width;
  i32 height;
  u32 format;  // GlyphPixelFormat
};

// What a font draws into. kind 0 is the back buffer (target null), 1 a texture, 2 a surface.
// The texture, surface and device modules fill these in; until they do, kinds 1 and 2 accept a
// FontPixelTarget and the back buffer cannot be locked.
struct FontTargetOps {
  // Format, width and height of the target (for the back buffer: the display's).
  void (*describe)(FontObject* target, u32* format, i32* width, i32* height);
  // Locks the whole target and describes the locked pixels; non-zero on success.
  u32 (*lock)(FontObject* target, GlyphTargetLock* pixels);
  void (*unlock)(FontObject* target);
};
void SetFontTargetOps(u32 kind, const FontTargetOps* ops);

// A plain block of pixels standing in for a texture or surface (tests, and the glyph sheets
// until the texture module lands). Starts zeroed: fully transparent.
struct FontPixelTarget : FontObject {
  FontPixelTarget(i32 width, i32 height, u32 format);
  ~FontPixelTarget() override;
  u32 BytesPerPixel() const;
  u8* Row(i32 y) { return pixels.data() + (size_t)y * pitch; }

  std::vector<u8> pixels;
  i32 width, height, pitch;
  u32 format;
  u32 valid = 1;
  u32 locked = 0;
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

class Font : public FontObject {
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
  void SetTarget(u32 kind, FontObject* target);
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
  FontObject* target = nullptr;
  u32 targetFormat = 0;
  u32 targetKind = FONT_TARGET_BACKBUFFER;
  i32 targetWidth = 0, targetHeight = 0;
  u32 grayCapable = 0;

 private:
  u32 LockPixels(GlyphTargetLock* pixels);
  i32 DrawTextWith(i32 x, i32 y, u32 colour, u32 gray, u32 tight, const char* format, va_list args);
};

u32 InitializeFont();
void DestroyFont();
Font* CreateFont(const char* face, i32 size, u32 italic, u32 bold, ProgressCallback cb = nullptr);
// The Font object list (the stand-in of its ObjectList).
FontObjectList& FontList();

// FontFx and Sheet: modules whose lists no object ever joins.
u32 InitializeFontFx();
void DestroyFontFx();
u32 InitializeSheet();
void DestroySheet();
