/*
 * Draws text from platform glyph bitmaps into a texture, a surface or the back buffer. SetTarget
 * chooses where and records the format and size; a drawing call then locks the target, fetches
 * each glyph into the font's one work buffer, clips it, writes it in the target's pixel packing
 * and unlocks. BeginDC fills the metrics that give the baseline and the line height, so it belongs
 * before the first draw. Fonts, effect fonts and sheets are kept in separate lists, each with its
 * own start and release step.
 */
#include "engine/font.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "engine/app_frame.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "engine/texture.h"

namespace {

// These kinds have an object behind them whose reference the font holds; any other kind is treated
// as the back buffer.
bool IsObjectKind(u32 kind) { return kind == FONT_TARGET_TEXTURE || kind == FONT_TARGET_SURFACE; }

// A texture or surface target's format and size (all 0 when the target is not of that kind).
template <typename Target>
void DescribeObject(EngineObject* target, u32* format, i32* width, i32* height) {
  Target* t = dynamic_cast<Target*>(target);
  *format = t ? t->GetFormat() : 0;
  *width = t ? t->GetWidth() : 0;
  *height = t ? t->GetHeight() : 0;
}

// Locks a texture or surface target and gives its size; false when it is not of that kind or
// does not lock.
template <typename Target>
bool LockObject(EngineObject* target, void** bits, i32* pitch, i32* width, i32* height) {
  Target* t = dynamic_cast<Target*>(target);
  if (!t || !t->Lock(bits, pitch)) return false;
  *width = t->GetWidth();
  *height = t->GetHeight();
  // On true the target stays locked, and the caller has to unlock it.
  return true;
}

// The target's format and size: the texture's, the surface's, or the display's for the back buffer.
void DescribeTarget(u32 kind, EngineObject* target, u32* format, i32* width, i32* height) {
  if (kind == FONT_TARGET_TEXTURE) return DescribeObject<Texture>(target, format, width, height);
  if (kind == FONT_TARGET_SURFACE) return DescribeObject<Surface>(target, format, width, height);
  u32 w = 0, h = 0;
  GetScreenSize(&w, &h);
  *format = (u32)GetBackBufferFormat();
  *width = (i32)w;
  *height = (i32)h;
}

// Lists the layouts the gray writers can pack. Gray drawing stores coverage in the top 8 or 4 bits
// of a pixel, for which the 565 and 555 layouts have no room.
bool IsGrayFormat(u32 format) {
  switch ((PlatformPixelFormat)format) {
    case PlatformPixelFormat::A8R8G8B8:
    case PlatformPixelFormat::X8R8G8B8:
    case PlatformPixelFormat::A4R4G4B4:
    case PlatformPixelFormat::X4R4G4B4:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- module ----

// Also filled before the module starts, so a glyph drawn early is not invisible.
u8 GrayLevels[17] = {0, 15, 31, 47, 63, 79, 95, 111, 127, 143, 159, 175, 191, 207, 223, 239, 255};
ObjectList& FontList() { return g_fontList; }

u32 InitializeFont() {
  g_fontList.Clear();
  // 15.9375 is 255 / 16, and the cast drops the fraction: level 1 gives 15, level 8 gives 127
  // (from 127.5) and level 16 gives exactly 255.
  for (int i = 0; i < 17; ++i) GrayLevels[i] = (u8)(i * 15.9375);
  return 1;
}

void DestroyFont() {
  WriteLog("\n============================================== Destroy Font\n");
  g_fontList.ReleaseAll();
}

Font::Font() {
  WriteLog("○ CreateFont    / ID [0x%08X] / ", ObjectLogId(this));
  // Gives a new font a usable format and size at once. SetTarget releases the previous target, so
  // that field must already be null here.
  SetTarget(FONT_TARGET_BACKBUFFER, nullptr);
  g_fontList.PushBack(this);
}

Font::~Font() {
  WriteLog("● ReleaseFont  / ID [0x%08X]\n", ObjectLogId(this));
  PlatformGlyphFontClose(font);
  // Gives back the reference SetTarget took.
  if (target) target->Release();
}

Font* CreateFont(const char* face, i32 size, u32 italic, u32 bold, ProgressCallback cb) {
  Font* f = new Font();
  // Work buffer for one glyph bitmap, in whole pages; GetGlyphBitmap grows it if a glyph needs more.
  i64 side = (i64)std::max(size, 1) * 3 / 2;
  // The square is computed in 64 bits and rounded up to 4096. Size 64 gives side 96, 9216 bytes,
  // so 12288; a size of zero or less still gives one page.
  f->glyphBuffer.assign((size_t)((side * side + 4095) / 4096 * 4096), 0);
  if (cb) cb(0);
  f->font = PlatformGlyphFontOpen(face, size, bold ? 1000 : 0, italic);
  WriteLog("%u ByteUse / Complete!\n", (u32)sizeof(Font));
  return f;
}

// ---- measuring and rendering ----

u32 Font::BeginDC() {
  dc = font;
  // The metrics are a copy that stays in use until the next BeginDC.
  PlatformGlyphTextMetrics(font, &metrics);
  return 1;
}

// The metrics and the font handle survive this call, and drawing reads those rather than dc.
void Font::EndDC() { dc = nullptr; }

u32 Font::GetGlyphBitmap(u16 code, PlatformGlyphMetrics* gm, void** buffer, u32 gray) {
  PlatformGlyphFormat format = gray ? PlatformGlyphFormat::Gray17 : PlatformGlyphFormat::Mono;
  // The first call passes no buffer and only asks for the byte count; the second one fills the
  // buffer.
  u32 size = PlatformGlyphBitmap(font, code, format, gm, nullptr, 0);
  // On failure *buffer is not touched, so callers set it to null beforehand.
  if (size == 0xFFFFFFFFu) return size;
  // The buffer only grows here, in whole pages: 5000 bytes make it 8192. Every glyph of this font
  // reuses it, so a returned pointer is good only until the next glyph is fetched.
  if (size > glyphBuffer.size()) glyphBuffer.resize((size + 4095) / 4096 * 4096, 0);
  *buffer = glyphBuffer.data();
  return PlatformGlyphBitmap(font, code, format, gm, *buffer, (u32)glyphBuffer.size());
}

u32 Font::GetCharWidth(u16 code, CharWidths* widths) {
  PlatformCharWidths w{0, 0, 0};
  PlatformGlyphCharWidths(font, code, &w);
  PlatformGlyphMetrics gm{};
  // A glyph that cannot be measured counts as having an empty black box, which leaves the plain B
  // width in force.
  if (PlatformGlyphBitmap(font, code, PlatformGlyphFormat::Gray17, &gm, nullptr, 0) == 0xFFFFFFFFu) gm = {};
  widths->abcA = w.a;
  // The gray bitmap can be wider than the B width; taking the larger keeps the next glyph clear of
  // it. Mono text is measured by the gray box too, so both modes advance alike.
  widths->abcB = std::max(w.b, gm.blackBoxX);
  widths->abcC = w.c;
  return gm.blackBoxX;
}

// ---- targets ----

void Font::SetTarget(u32 kind, EngineObject* newTarget) {
  bool object = IsObjectKind(kind);
  // The new reference is taken first: setting the target again must not destroy it on the way.
  if (object && newTarget) newTarget->AddRef();
  if (target) target->Release();
  // For the back buffer newTarget is ignored, and no reference to it was taken.
  target = object ? newTarget : nullptr;
  targetKind = kind;
  grayCapable = 0;
  DescribeTarget(object ? kind : FONT_TARGET_BACKBUFFER, target, &targetFormat, &targetWidth, &targetHeight);
  // The back buffer never becomes gray capable, whatever its format, so gray requests on it are
  // drawn mono.
  if (object && IsGrayFormat(targetFormat)) grayCapable = 1;
}

// Locks the target; the clipping limits stay targetWidth and targetHeight (for the back buffer
// the screen size, read again here), never more than the locked pixels hold.
u32 Font::LockPixels(GlyphTargetLock* pixels) {
  void* bits = nullptr;
  i32 pitch = 0;
  i32 width = 0, height = 0;
  if (targetKind == FONT_TARGET_TEXTURE) {
    if (!LockObject<Texture>(target, &bits, &pitch, &width, &height)) return 0;
  } else if (targetKind == FONT_TARGET_SURFACE) {
    if (!LockObject<Surface>(target, &bits, &pitch, &width, &height)) return 0;
  } else {
    u32 format = 0;
    DescribeTarget(FONT_TARGET_BACKBUFFER, nullptr, &format, &targetWidth, &targetHeight);
    PlatformSurface* back = nullptr;
    if (!GetBackBuffer(&back)) return 0;
    width = (i32)back->Width();
    height = (i32)back->Height();
    // The back buffer was fetched just for its size, so its reference goes back before the lock is
    // tried.
    back->Release();
    // Someone else's lock hands out no pixels, and is not ours to end.
    if (Graphics().backBufferLocked || !LockBackBuffer(&bits, &pitch)) return 0;
  }
  // A lock that succeeds without giving an address is ended here, so a result of 0 never leaves
  // this function's own lock behind.
  if (!bits) {
    UnlockTarget();
    return 0;
  }
  *pixels = GlyphTargetLock{bits, pitch, std::min(targetWidth, width), std::min(targetHeight, height),
                            (PlatformPixelFormat)targetFormat};
  // The lock is now the caller's, to be ended with UnlockTarget.
  return 1;
}

// Hands out the address and pitch without the clipping limits, so the caller must keep its own
// writes within the target. Pair a result of 1 with UnlockTarget.
u32 Font::LockTarget(void** bits, i32* pitch) {
  GlyphTargetLock pixels;
  if (!LockPixels(&pixels)) return 0;
  *bits = pixels.bits;
  *pitch = pixels.pitch;
  return 1;
}

// Picks what to unlock from the current target, so SetTarget must not be called between a lock and
// its unlock.
void Font::UnlockTarget() {
  if (targetKind == FONT_TARGET_TEXTURE) {
    // The drawable texture is not updated here: the caller does it once all glyphs are in.
    if (Texture* t = dynamic_cast<Texture*>(target)) t->Unlock();
  } else if (targetKind == FONT_TARGET_SURFACE) {
    if (Surface* t = dynamic_cast<Surface*>(target)) t->Unlock();
  } else {
    UnlockBackBuffer();
  }
}

// ---- the pixel packings ----

u32 Font::ClipGlyph(FontTargetRect* t, FontGlyphRect* g, i32 width, i32 height) {
  if (t->left < 0) {
    // Cutting the target's left edge moves the glyph's start inward by the same amount: left = -3
    // skips three glyph columns. The other three sides follow the same rule, which keeps both
    // rectangles equal in size.
    g->left -= t->left;
    t->left = 0;
  }
  if (t->right > width) {
    g->right -= t->right - width;
    t->right = width;
  }
  if (t->top < 0) {
    g->top -= t->top;
    t->top = 0;
  }
  if (t->bottom > height) {
    g->bottom -= t->bottom - height;
    t->bottom = height;
  }
  // A glyph wholly off one side ends with its edges reversed: left -10 and right -2 become 0 and
  // -2, which gives 0. Equal edges pass, and the walk then writes nothing.
  return t->right >= t->left && t->bottom >= t->top;
}

namespace {

inline u32 R(u32 colour) { return (colour >> 16) & 0xFF; }
inline u32 G(u32 colour) { return (colour >> 8) & 0xFF; }
inline u32 B(u32 colour) { return colour & 0xFF; }

// Walks the glyph rectangle; put(targetPixelAddress, glyphRow, column) writes one pixel.
template <typename Pixel, typename PutPixel>
void WalkGlyph(const FontTargetRect* t, const FontGlyphRect* g, PutPixel put) {
  // Pitch counts bytes, so rows are stepped on a byte pointer and only the column is counted in
  // pixels. Nothing is checked here; both rectangles must already be clipped.
  u8* targetRow = (u8*)t->bits + (ptrdiff_t)t->top * t->pitch;
  for (i32 r = g->top; r < g->bottom; ++r, targetRow += t->pitch) {
    const u8* glyphRow = (const u8*)g->bits + (ptrdiff_t)r * g->pitch;
    Pixel* out = (Pixel*)targetRow + t->left;
    for (i32 c = g->left; c < g->right; ++c, ++out) put(out, glyphRow, c);
  }
}

template <typename Pixel>
void PutMono(Pixel value, const FontTargetRect* t, const FontGlyphRect* g) {
  WalkGlyph<Pixel>(t, g, [value](Pixel* out, const u8* row, i32 c) {
    // One bit per pixel, leftmost in the top bit: column 10 is byte 1, mask 0x20. Clear bits leave
    // the target as it was.
    if (row[c >> 3] & (0x80 >> (c & 7))) *out = value;
  });
}

// Levels run from 0 to 16; the limit keeps a larger byte from reading past the table.
inline u8 Alpha(u8 level) { return GrayLevels[level < 17 ? level : 16]; }

}  // namespace

void Font::PutMono8888(u32 colour, const FontTargetRect* t, const FontGlyphRect* g) {
  // The pixel is made opaque whatever alpha the colour carries.
  PutMono<u32>(colour | 0xFF000000u, t, g);
}

void Font::PutMono565(u32 colour, const FontTargetRect* t, const FontGlyphRect* g) {
  // Keeps the top 5, 6 and 5 bits: 0xFF8040 becomes 0xF800 | 0x0400 | 0x0008 = 0xFC08.
  PutMono<u16>((u16)((R(colour) & 0xF8) << 8 | (G(colour) >> 2) << 5 | B(colour) >> 3), t, g);
}

void Font::PutMono555(u32 colour, const FontTargetRect* t, const FontGlyphRect* g) {
  // The same colour 0xFF8040 becomes 0xFE08 here, with the top bit set so that a format with one
  // alpha bit shows it.
  PutMono<u16>((u16)(0x8000 | (R(colour) >> 3) << 10 | (G(colour) >> 3) << 5 | B(colour) >> 3), t, g);
}

void Font::PutMono4444(u32 colour, const FontTargetRect* t, const FontGlyphRect* g) {
  PutMono<u16>((u16)(0xF000 | (R(colour) >> 4) << 8 | (G(colour) >> 4) << 4 | B(colour) >> 4), t, g);
}

void Font::PutGray8888(u32 colour, const FontTargetRect* t, const FontGlyphRect* g) {
  u32 rgb = colour & 0xFFFFFF;
  // Coverage becomes alpha and the colour stays whole. Every pixel of the rectangle is replaced,
  // not blended, so level 0 writes a transparent pixel over what was there.
  WalkGlyph<u32>(t, g, [rgb](u32* out, const u8* row, i32 c) { *out = (u32)Alpha(row[c]) << 24 | rgb; });
}

void Font::PutGray4444(u32 colour, const FontTargetRect* t, const FontGlyphRect* g) {
  u16 rgb = (u16)((R(colour) >> 4) << 8 | (G(colour) >> 4) << 4 | B(colour) >> 4);
  // Only the top four bits of the alpha fit: level 8 is 127, or 0x7F, and is stored as 0x7000.
  WalkGlyph<u16>(t, g, [rgb](u16* out, const u8* row, i32 c) { *out = (u16)((Alpha(row[c]) & 0xF0) << 8 | rgb); });
}

// ---- drawing ----

static bool IsBlankCode(u16 code) { return code == 10 || code == 9 || code == 8 || code == 32 || code == 0x8140; }

u32 Font::DrawCharInto(const GlyphTargetLock& lock, i32 x, i32 y, u32 colour, u16 code, u32 gray) {
  CharWidths widths;
  GetCharWidth(code, &widths);
  // Blank codes have nothing to draw; DrawTextWith moves the pen for them.
  if (IsBlankCode(code)) return 1;
  bool useGray = gray && grayCapable;
  PlatformGlyphMetrics gm{};
  void* buffer = nullptr;
  u32 size = GetGlyphBitmap(code, &gm, &buffer, useGray ? 1 : 0);
  // A missing or empty glyph is not an error. The height check also protects the division on the
  // next line.
  if (size == 0xFFFFFFFFu || gm.blackBoxY == 0 || !buffer) return 1;
  // Bitmap rows are padded to four bytes, so the row length comes from the total size: a gray
  // glyph 10 wide and 12 high takes 144 bytes, 12 per row.
  FontGlyphRect g{0, 0, (i32)gm.blackBoxX, (i32)gm.blackBoxY, (i32)(size / gm.blackBoxY) & ~3, buffer};
  FontTargetRect t;
  // x is the left edge of the black box itself; DrawTextWith has already added the A width where
  // it is wanted.
  t.left = x;
  // The baseline lies ascent below y, and originY is how far the glyph rises above it. With y =
  // 100, ascent 20 and originY 15 the top row is 105.
  t.top = y + metrics.ascent - gm.originY;
  t.right = t.left + (i32)gm.blackBoxX;
  t.bottom = t.top + (i32)gm.blackBoxY;
  t.pitch = lock.pitch;
  t.bits = lock.bits;
  if (!ClipGlyph(&t, &g, lock.width, lock.height)) return 1;
  if (useGray) {
    switch (lock.format) {
      case PlatformPixelFormat::A8R8G8B8:
      case PlatformPixelFormat::X8R8G8B8:
        PutGray8888(colour, &t, &g);
        break;
      case PlatformPixelFormat::A4R4G4B4:
      case PlatformPixelFormat::X4R4G4B4:
        PutGray4444(colour, &t, &g);
        break;
      default:
        break;
    }
    return 1;
  }
  // A format outside these cases draws nothing, yet the call still returns 1.
  switch (lock.format) {
    case PlatformPixelFormat::A8R8G8B8:
    case PlatformPixelFormat::X8R8G8B8:
      PutMono8888(colour, &t, &g);
      break;
    case PlatformPixelFormat::R5G6B5:
      PutMono565(colour, &t, &g);
      break;
    case PlatformPixelFormat::X1R5G5B5:
    case PlatformPixelFormat::A1R5G5B5:
      PutMono555(colour, &t, &g);
      break;
    case PlatformPixelFormat::A4R4G4B4:
    case PlatformPixelFormat::X4R4G4B4:
      PutMono4444(colour, &t, &g);
      break;
    default:
      break;
  }
  return 1;
}

// Locks and unlocks for a single character, and returns 0 only if the lock fails. DrawTextWith
// holds one lock for a whole string instead.
u32 Font::DrawCharLocked(i32 x, i32 y, u32 colour, u16 code, u32 gray) {
  GlyphTargetLock pixels;
  if (!LockPixels(&pixels)) return 0;
  DrawCharInto(pixels, x, y, colour, code, gray);
  UnlockTarget();
  return 1;
}

u32 Font::DrawCharMono(i32 x, i32 y, u32 colour, u16 code) { return DrawCharLocked(x, y, colour, code, 0); }
u32 Font::DrawCharGray(i32 x, i32 y, u32 colour, u16 code) { return DrawCharLocked(x, y, colour, code, 1); }

// The four text operations. tight: glyphs at the pen and advancing by the black box; otherwise
// placed after their A width and advancing by A + B + C.
i32 Font::DrawTextWith(i32 x, i32 y, u32 colour, u32 gray, u32 tight, const char* format, va_list args) {
  char text[256];
  // The result is cut to 255 bytes, which can split a two-byte character; the lead byte check in
  // the loop handles that.
  vsnprintf(text, sizeof text, format, args);
  GlyphTargetLock lock;
  if (!LockPixels(&lock)) return 0;
  const i32 h = metrics.height;
  i32 penX = x, penY = y;
  const u8* p = (const u8*)text;
  while (*p) {
    // A lead byte cut off by the end of the text is dropped rather than read past.
    if (IsShiftJisLeadByte(p[0]) && p[1] == 0) break;
    u16 code;
    p += ReadShiftJisChar(p, &code);
    if (code == 10) {
      penX = x;
      penY += h;
      continue;
    }
    CharWidths w{0, 0, 0};
    i32 base = penX;
    // In tight mode a blank needs no measuring, since its advance comes from the line height
    // alone. Otherwise even a blank starts after its A width.
    if (!tight || !IsBlankCode(code)) {
      GetCharWidth(code, &w);
      if (!tight) base = penX + w.abcA;
    }
    switch (code) {
      case 9:
        // A fixed advance, not a tab stop: with h = 16 the pen moves 64 pixels from base, wherever
        // it stood.
        penX = base + 4 * h;
        break;
      case 8:
        penX = base - h;
        break;
      case 32:
        penX = base + h / 2;
        break;
      case 0x8140:
        penX = base + h;
        break;
      default:
        DrawCharInto(lock, base, penY, colour, code, gray);
        // With A = 1, B = 8 and C = 1 the glyph is drawn at penX + 1 and the pen moves 10; in
        // tight mode it is drawn at penX and the pen moves 8.
        penX += tight ? (i32)w.abcB : w.abcA + (i32)w.abcB + w.abcC;
        break;
    }
  }
  UnlockTarget();
  // A line feed puts the pen back to x, so for text of several lines this is the width of the last
  // one.
  return penX - x;
}

// The four variadic forms differ only in the gray and tight flags; each owns its argument list and
// ends it after the text is drawn.
i32 Font::DrawTextMono(i32 x, i32 y, u32 colour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  i32 r = DrawTextWith(x, y, colour, 0, 0, format, args);
  va_end(args);
  return r;
}

i32 Font::DrawTextGray(i32 x, i32 y, u32 colour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  i32 r = DrawTextWith(x, y, colour, 1, 0, format, args);
  va_end(args);
  return r;
}

i32 Font::DrawTextMonoTight(i32 x, i32 y, u32 colour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  i32 r = DrawTextWith(x, y, colour, 0, 1, format, args);
  va_end(args);
  return r;
}

i32 Font::DrawTextGrayTight(i32 x, i32 y, u32 colour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  i32 r = DrawTextWith(x, y, colour, 1, 1, format, args);
  va_end(args);
  return r;
}

// ---- FontFx and Sheet ----

u32 InitializeFontFx() {
  WriteLog("\n============================================== Initialize FontFx\n");
  g_effectFontList.Clear();
  return 1;
}

void DestroyFontFx() {
  WriteLog("\n============================================== Destroy FontFx\n");
  g_effectFontList.ReleaseAll();
}

u32 InitializeSheet() {
  g_sheetList.Clear();
  return 1;
}

// The service table releases sheets first, then effect fonts, then plain fonts, the reverse of the
// order in which it sets them up.
void DestroySheet() {
  WriteLog("\n============================================== Destroy Sheet\n");
  g_sheetList.ReleaseAll();
}
