#include "engine/font.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "engine/app_frame.h"

// ---- the object stand-ins ----

FontObject::FontObject(FontObjectList* owner) : list(owner) {
  if (list) list->push_back(this);
}

FontObject::~FontObject() {
  if (list) {
    auto it = std::find(list->begin(), list->end(), this);
    if (it != list->end()) list->erase(it);
  }
}

i32 FontObject::Release() {
  i32 left = (i32)--refCount;
  if (left == 0) delete this;
  return left;
}

void FontObject::AddRef() { ++refCount; }

void ReleaseFontObjectList(FontObjectList* list) {
  FontObjectList objects;
  objects.swap(*list);
  for (FontObject* o : objects) o->list = nullptr;
  for (FontObject* o : objects) o->Release();
}

static u32 ObjectId(const void* p) { return (u32)(uintptr_t)p; }

// ---- targets ----

FontPixelTarget::FontPixelTarget(i32 w, i32 h, u32 f) : FontObject(nullptr), width(w), height(h), format(f) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  pitch = width * (i32)BytesPerPixel();
  pixels.assign((size_t)pitch * height, 0);
}

FontPixelTarget::~FontPixelTarget() = default;

u32 FontPixelTarget::BytesPerPixel() const {
  switch (format) {
    case GLYPH_FORMAT_A8R8G8B8:
    case GLYPH_FORMAT_X8R8G8B8:
      return 4;
    default:
      return 2;
  }
}

static void DescribePixelTarget(FontObject* target, u32* format, i32* width, i32* height) {
  auto* t = dynamic_cast<FontPixelTarget*>(target);
  *format = t ? t->format : 0;
  *width = t ? t->width : 0;
  *height = t ? t->height : 0;
}

static u32 LockPixelTarget(FontObject* target, GlyphTargetLock* pixels) {
  auto* t = dynamic_cast<FontPixelTarget*>(target);
  if (!t || !t->valid || t->pixels.empty()) return 0;
  t->locked = 1;
  *pixels = GlyphTargetLock{t->pixels.data(), t->pitch, t->width, t->height, t->format};
  return 1;
}

static void UnlockPixelTarget(FontObject* target) {
  if (auto* t = dynamic_cast<FontPixelTarget*>(target)) t->locked = 0;
}

// The back buffer belongs to the device; until it can be locked, drawing there does nothing.
static void DescribeBackBuffer(FontObject*, u32* format, i32* width, i32* height) {
  u32 w = 0, h = 0;
  GetScreenSize(&w, &h);
  *format = 0;
  *width = (i32)w;
  *height = (i32)h;
}
static u32 LockNothing(FontObject*, GlyphTargetLock*) { return 0; }
static void UnlockNothing(FontObject*) {}

static const FontTargetOps kBackBufferOps = {DescribeBackBuffer, LockNothing, UnlockNothing};
static const FontTargetOps kPixelTargetOps = {DescribePixelTarget, LockPixelTarget, UnlockPixelTarget};
static const FontTargetOps* g_targetOps[3] = {&kBackBufferOps, &kPixelTargetOps, &kPixelTargetOps};

void SetFontTargetOps(u32 kind, const FontTargetOps* ops) {
  if (kind > 2) return;
  const FontTargetOps* defaults[3] = {&kBackBufferOps, &kPixelTargetOps, &kPixelTargetOps};
  g_targetOps[kind] = ops ? ops : defaults[kind];
}

// Any kind outside 0..2 is the back buffer, as SetTarget treats it.
static const FontTargetOps* OpsFor(u32 kind) { return g_targetOps[kind <= 2 ? kind : 0]; }

// ---- module ----

// Also filled before the module starts, so a glyph drawn early is not invisible.
u8 GrayLevels[17] = {0, 15, 31, 47, 63, 79, 95, 111, 127, 143, 159, 175, 191, 207, 223, 239, 255};
static FontObjectList g_fontList;

FontObjectList& FontList() { return g_fontList; }

u32 InitializeFont() {
  g_fontList.clear();
  for (int i = 0; i < 17; ++i) GrayLevels[i] = (u8)(i * 15.9375);
  return 1;
}

void DestroyFont() {
  WriteLog("\n============================================== Destroy Font\n");
  ReleaseFontObjectList(&g_fontList);
}

Font::Font() : FontObject(&g_fontList) {
  WriteLog("○ CreateFont    / ID [0x%08X] / ", ObjectId(this));
  SetTarget(FONT_TARGET_BACKBUFFER, nullptr);
}

Font::~Font() {
  WriteLog("● ReleaseFont  / ID [0x%08X]\n", ObjectId(this));
  PlatformGlyphFontClose(font);
  if (target) target->Release();
}

Font* CreateFont(const char* face, i32 size, u32 italic, u32 bold, ProgressCallback cb) {
  Font* f = new Font();
  // Work buffer for one glyph bitmap, in whole pages; GetGlyphBitmap grows it if a glyph needs more.
  i64 side = (i64)std::max(size, 1) * 3 / 2;
  f->glyphBuffer.assign((size_t)((side * side + 4095) / 4096 * 4096), 0);
  if (cb) cb(0);
  f->font = PlatformGlyphFontOpen(face, size, bold ? 1000 : 0, italic);
  WriteLog("%u ByteUse / Complete!\n", (u32)sizeof(Font));
  return f;
}

// ---- measuring and rendering ----

u32 Font::BeginDC() {
  dc = font;
  PlatformGlyphTextMetrics(font, &metrics);
  return 1;
}

void Font::EndDC() { dc = nullptr; }

u32 Font::GetGlyphBitmap(u16 code, PlatformGlyphMetrics* gm, void** buffer, u32 gray) {
  PlatformGlyphFormat format = gray ? PlatformGlyphFormat::Gray17 : PlatformGlyphFormat::Mono;
  u32 size = PlatformGlyphBitmap(font, code, format, gm, nullptr, 0);
  if (size == 0xFFFFFFFFu) return size;
  if (size > glyphBuffer.size()) glyphBuffer.resize((size + 4095) / 4096 * 4096, 0);
  *buffer = glyphBuffer.data();
  return PlatformGlyphBitmap(font, code, format, gm, *buffer, (u32)glyphBuffer.size());
}

u32 Font::GetCharWidth(u16 code, CharWidths* widths) {
  PlatformCharWidths w{0, 0, 0};
  PlatformGlyphCharWidths(font, code, &w);
  PlatformGlyphMetrics gm{};
  if (PlatformGlyphBitmap(font, code, PlatformGlyphFormat::Gray17, &gm, nullptr, 0) == 0xFFFFFFFFu) gm = {};
  widths->abcA = w.a;
  widths->abcB = std::max(w.b, gm.blackBoxX);
  widths->abcC = w.c;
  return gm.blackBoxX;
}

// ---- targets ----

void Font::SetTarget(u32 kind, FontObject* newTarget) {
  bool object = kind == FONT_TARGET_TEXTURE || kind == FONT_TARGET_SURFACE;
  // The new reference is taken first: setting the target again must not destroy it on the way.
  if (object && newTarget) newTarget->AddRef();
  if (target) target->Release();
  target = object ? newTarget : nullptr;
  targetKind = kind;
  grayCapable = 0;
  if (object) {
    OpsFor(kind)->describe(target, &targetFormat, &targetWidth, &targetHeight);
    switch (targetFormat) {
      case GLYPH_FORMAT_A8R8G8B8:
      case GLYPH_FORMAT_X8R8G8B8:
      case GLYPH_FORMAT_A4R4G4B4:
      case GLYPH_FORMAT_X4R4G4B4:
        grayCapable = 1;
        break;
      default:
        break;
    }
  } else {
    OpsFor(kind)->describe(nullptr, &targetFormat, &targetWidth, &targetHeight);
  }
}

// Locks the target; the clipping limits stay targetWidth and targetHeight (for the back buffer
// the screen size, read again here), never more than the locked pixels hold.
u32 Font::LockPixels(GlyphTargetLock* pixels) {
  const FontTargetOps* ops = OpsFor(targetKind);
  bool object = targetKind == FONT_TARGET_TEXTURE || targetKind == FONT_TARGET_SURFACE;
  if (!object) {
    u32 format = 0;
    ops->describe(nullptr, &format, &targetWidth, &targetHeight);
  } else if (!target) {
    return 0;
  }
  GlyphTargetLock locked{nullptr, 0, 0, 0, 0};
  if (!ops->lock(object ? target : nullptr, &locked)) return 0;
  *pixels = GlyphTargetLock{locked.bits, locked.pitch, std::min(targetWidth, locked.width),
                            std::min(targetHeight, locked.height), targetFormat};
  return 1;
}

u32 Font::LockTarget(void** bits, i32* pitch) {
  GlyphTargetLock pixels;
  if (!LockPixels(&pixels)) return 0;
  *bits = pixels.bits;
  *pitch = pixels.pitch;
  return 1;
}

void Font::UnlockTarget() {
  bool object = targetKind == FONT_TARGET_TEXTURE || targetKind == FONT_TARGET_SURFACE;
  if (object && !target) return;
  OpsFor(targetKind)->unlock(object ? target : nullptr);
}

// ---- the pixel packings ----

u32 Font::ClipGlyph(FontTargetRect* t, FontGlyphRect* g, i32 width, i32 height) {
  if (t->left < 0) {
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
  return t->right >= t->left && t->bottom >= t->top;
}

namespace {

inline u32 R(u32 colour) { return (colour >> 16) & 0xFF; }
inline u32 G(u32 colour) { return (colour >> 8) & 0xFF; }
inline u32 B(u32 colour) { return colour & 0xFF; }

// Walks the glyph rectangle; put(targetPixelAddress, glyphRow, column) writes one pixel.
template <typename Pixel, typename PutPixel>
void WalkGlyph(const FontTargetRect* t, const FontGlyphRect* g, PutPixel put) {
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
    if (row[c >> 3] & (0x80 >> (c & 7))) *out = value;
  });
}

inline u8 Alpha(u8 level) { return GrayLevels[level < 17 ? level : 16]; }

}  // namespace

void Font::PutMono8888(u32 colour, const FontTargetRect* t, const FontGlyphRect* g) {
  PutMono<u32>(colour | 0xFF000000u, t, g);
}

void Font::PutMono565(u32 colour, const FontTargetRect* t, const FontGlyphRect* g) {
  PutMono<u16>((u16)((R(colour) & 0xF8) << 8 | (G(colour) >> 2) << 5 | B(colour) >> 3), t, g);
}

void Font::PutMono555(u32 colour, const FontTargetRect* t, const FontGlyphRect* g) {
  PutMono<u16>((u16)(0x8000 | (R(colour) >> 3) << 10 | (G(colour) >> 3) << 5 | B(colour) >> 3), t, g);
}

void Font::PutMono4444(u32 colour, const FontTargetRect* t, const FontGlyphRect* g) {
  PutMono<u16>((u16)(0xF000 | (R(colour) >> 4) << 8 | (G(colour) >> 4) << 4 | B(colour) >> 4), t, g);
}

void Font::PutGray8888(u32 colour, const FontTargetRect* t, const FontGlyphRect* g) {
  u32 rgb = colour & 0xFFFFFF;
  WalkGlyph<u32>(t, g, [rgb](u32* out, const u8* row, i32 c) { *out = (u32)Alpha(row[c]) << 24 | rgb; });
}

void Font::PutGray4444(u32 colour, const FontTargetRect* t, const FontGlyphRect* g) {
  u16 rgb = (u16)((R(colour) >> 4) << 8 | (G(colour) >> 4) << 4 | B(colour) >> 4);
  WalkGlyph<u16>(t, g, [rgb](u16* out, const u8* row, i32 c) { *out = (u16)((Alpha(row[c]) & 0xF0) << 8 | rgb); });
}

// ---- drawing ----

static bool IsBlankCode(u16 code) { return code == 10 || code == 9 || code == 8 || code == 32 || code == 0x8140; }

u32 Font::DrawCharInto(const GlyphTargetLock& lock, i32 x, i32 y, u32 colour, u16 code, u32 gray) {
  CharWidths widths;
  GetCharWidth(code, &widths);
  if (IsBlankCode(code)) return 1;
  bool useGray = gray && grayCapable;
  PlatformGlyphMetrics gm{};
  void* buffer = nullptr;
  u32 size = GetGlyphBitmap(code, &gm, &buffer, useGray ? 1 : 0);
  if (size == 0xFFFFFFFFu || gm.blackBoxY == 0 || !buffer) return 1;
  FontGlyphRect g{0, 0, (i32)gm.blackBoxX, (i32)gm.blackBoxY, (i32)(size / gm.blackBoxY) & ~3, buffer};
  FontTargetRect t;
  t.left = x;
  t.top = y + metrics.ascent - gm.originY;
  t.right = t.left + (i32)gm.blackBoxX;
  t.bottom = t.top + (i32)gm.blackBoxY;
  t.pitch = lock.pitch;
  t.bits = lock.bits;
  if (!ClipGlyph(&t, &g, lock.width, lock.height)) return 1;
  if (useGray) {
    switch (lock.format) {
      case GLYPH_FORMAT_A8R8G8B8:
      case GLYPH_FORMAT_X8R8G8B8:
        PutGray8888(colour, &t, &g);
        break;
      case GLYPH_FORMAT_A4R4G4B4:
      case GLYPH_FORMAT_X4R4G4B4:
        PutGray4444(colour, &t, &g);
        break;
      default:
        break;
    }
    return 1;
  }
  switch (lock.format) {
    case GLYPH_FORMAT_A8R8G8B8:
    case GLYPH_FORMAT_X8R8G8B8:
      PutMono8888(colour, &t, &g);
      break;
    case GLYPH_FORMAT_R5G6B5:
      PutMono565(colour, &t, &g);
      break;
    case GLYPH_FORMAT_X1R5G5B5:
    case GLYPH_FORMAT_A1R5G5B5:
      PutMono555(colour, &t, &g);
      break;
    case GLYPH_FORMAT_A4R4G4B4:
    case GLYPH_FORMAT_X4R4G4B4:
      PutMono4444(colour, &t, &g);
      break;
    default:
      break;
  }
  return 1;
}

u32 Font::DrawCharMono(i32 x, i32 y, u32 colour, u16 code) {
  GlyphTargetLock pixels;
  if (!LockPixels(&pixels)) return 0;
  DrawCharInto(pixels, x, y, colour, code, 0);
  UnlockTarget();
  return 1;
}

u32 Font::DrawCharGray(i32 x, i32 y, u32 colour, u16 code) {
  GlyphTargetLock pixels;
  if (!LockPixels(&pixels)) return 0;
  DrawCharInto(pixels, x, y, colour, code, 1);
  UnlockTarget();
  return 1;
}

// The four text operations. tight: glyphs at the pen and advancing by the black box; otherwise
// placed after their A width and advancing by A + B + C.
i32 Font::DrawTextWith(i32 x, i32 y, u32 colour, u32 gray, u32 tight, const char* format, va_list args) {
  char text[256];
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
    if (!tight || !IsBlankCode(code)) {
      GetCharWidth(code, &w);
      if (!tight) base = penX + w.abcA;
    }
    switch (code) {
      case 9:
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
        penX += tight ? (i32)w.abcB : w.abcA + (i32)w.abcB + w.abcC;
        break;
    }
  }
  UnlockTarget();
  return penX - x;
}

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

static FontObjectList g_fontFxList;
static FontObjectList g_sheetList;

u32 InitializeFontFx() {
  WriteLog("\n============================================== Initialize FontFx\n");
  g_fontFxList.clear();
  return 1;
}

void DestroyFontFx() {
  WriteLog("\n============================================== Destroy FontFx\n");
  ReleaseFontObjectList(&g_fontFxList);
}

u32 InitializeSheet() {
  g_sheetList.clear();
  return 1;
}

void DestroySheet() {
  WriteLog("\n============================================== Destroy Sheet\n");
  ReleaseFontObjectList(&g_sheetList);
}
