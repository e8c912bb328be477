#include "platform/glyph_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"

static PlatformGlyphSource g_source = PlatformGlyphSource::FreeType;

void PlatformSelectGlyphSource(PlatformGlyphSource source) { g_source = source; }
PlatformGlyphSource PlatformGetGlyphSource() { return g_source; }

uint32_t PlatformGlyphPitch(PlatformGlyphFormat format, uint32_t width) {
  if (format == PlatformGlyphFormat::Mono) return (width + 31) / 32 * 4;
  return (width + 3) & ~3u;
}

namespace {

// One FreeType library for the process; fonts are opened and closed on the main thread only.
struct FreeTypeLibrary {
  FT_Library library = nullptr;
  FreeTypeLibrary() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~FreeTypeLibrary() {
    if (library) FT_Done_FreeType(library);
  }
};

FT_Library Library() {
  static FreeTypeLibrary lib;
  return lib.library;
}

// One glyph as the engine wants it: box, origin, advance and rows padded to 4 bytes.
struct RenderedGlyph {
  uint32_t width = 1, height = 1;
  int32_t originX = 0, originY = 0;
  int32_t advance = 0;
  bool blank = true;
  std::vector<uint8_t> rows;  // pitch x height
};

}  // namespace

struct PlatformGlyphFont {
  bool synthetic = false;
  int32_t height = 0;
  int32_t ascent = 0;
  FT_Face face = nullptr;
  FT_Pos emboldenX = 0;  // 26.6 pixels of synthesised bold, 0 for none
  bool oblique = false;
  iconv_t toUcs4 = (iconv_t)-1;
  std::string file;
  std::string family;
  // The last glyph rendered: a character is measured and drawn several times in a row.
  bool cacheValid = false;
  uint16_t cacheCode = 0;
  PlatformGlyphFormat cacheFormat = PlatformGlyphFormat::Mono;
  RenderedGlyph cache;

  ~PlatformGlyphFont() {
    if (face) FT_Done_Face(face);
    if (toUcs4 != (iconv_t)-1) iconv_close(toUcs4);
  }
};

// ---- finding the face ----

// The game names a Windows face; fontconfig knows it by its aliases or not at all. Ask for the
// name first, as a fixed-pitch Japanese face, and keep only a match that really holds kana and
// kanji, so an unknown name still ends on an installed Japanese gothic.
static bool FindFace(const std::string& utf8Face, std::string* file, int* index, std::string* family) {
  if (!FcInit()) return false;
  const char* families[] = {utf8Face.c_str(), "monospace", "sans-serif"};
  for (const char* name : families) {
    if (!*name) continue;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)name);
    FcPatternAddString(pattern, FC_LANG, (const FcChar8*)"ja");
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) continue;
    FcChar8* path = nullptr;
    FcCharSet* chars = nullptr;
    FcChar8* fam = nullptr;
    int idx = 0;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
              FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
              FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x6F22);
    if (ok) {
      FcPatternGetInteger(match, FC_INDEX, 0, &idx);
      *file = (const char*)path;
      *index = idx;
      family->clear();
      if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch) *family = (const char*)fam;
    }
    FcPatternDestroy(match);
    if (ok) return true;
  }
  return false;
}

// The face is scaled so that its ascent plus descent fill the requested cell height, which is
// how a positive height selects a font on Windows. The face's own ascender and descender are
// used: the game's gothic fills its cell with the em square, and so do these, whereas the
// Windows metrics of the Debian faces add room below that would shrink every glyph.
static void ScaleFace(PlatformGlyphFont* font) {
  FT_Face face = font->face;
  int32_t ascentUnits = face->ascender, descentUnits = -face->descender;
  if (ascentUnits + descentUnits <= 0) {
    if (const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2)) {
      ascentUnits = os2->usWinAscent;
      descentUnits = os2->usWinDescent;
    }
  }
  int32_t cellUnits = std::max(1, ascentUnits + descentUnits);
  int64_t charHeight = ((int64_t)font->height * face->units_per_EM * 64 + cellUnits / 2) / cellUnits;
  FT_Set_Char_Size(face, 0, (FT_F26Dot6)std::max<int64_t>(charHeight, 1), 72, 72);
  font->ascent = (int32_t)(((int64_t)font->height * ascentUnits + cellUnits / 2) / cellUnits);
  font->ascent = std::clamp(font->ascent, 0, font->height);
}

PlatformGlyphFont* PlatformGlyphFontOpen(const char* face, int32_t height, int32_t weight, uint32_t italic) {
  if (height < 1) height = 1;
  auto* font = new PlatformGlyphFont();
  font->height = height;
  if (g_source == PlatformGlyphSource::Synthetic) {
    font->synthetic = true;
    font->ascent = height - height / 4;
    return font;
  }
  std::string file;
  int index = 0;
  FT_Library lib = Library();
  if (!lib || !FindFace(PlatformSjisToUtf8(face ? face : ""), &file, &index, &font->family) ||
      FT_New_Face(lib, file.c_str(), index, &font->face) != 0) {
    delete font;
    return nullptr;
  }
  font->file = file;
  font->toUcs4 = iconv_open("UCS-4LE", "CP932");
  FT_Select_Charmap(font->face, FT_ENCODING_UNICODE);
  ScaleFace(font);
  if (weight >= 600 && !(font->face->style_flags & FT_STYLE_FLAG_BOLD)) {
    // About one pixel of extra stroke at the game's sizes, growing with larger ones.
    font->emboldenX = std::max<FT_Pos>(64, (FT_Pos)height * 64 / 16);
  }
  font->oblique = italic != 0 && !(font->face->style_flags & FT_STYLE_FLAG_ITALIC);
  return font;
}

void PlatformGlyphFontClose(PlatformGlyphFont* font) { delete font; }

const char* PlatformGlyphFontFile(const PlatformGlyphFont* font) { return font ? font->file.c_str() : ""; }
const char* PlatformGlyphFontFamily(const PlatformGlyphFont* font) { return font ? font->family.c_str() : ""; }

void PlatformGlyphTextMetrics(const PlatformGlyphFont* font, PlatformTextMetrics* metrics) {
  if (!font) {
    *metrics = {};
    return;
  }
  metrics->height = font->height;
  metrics->ascent = font->ascent;
  metrics->descent = font->height - font->ascent;
}

// ---- the synthetic source ----

namespace {

enum class SyntheticClass { Blank, Narrow, Kana, Wide, OverWide };

SyntheticClass Classify(uint16_t code) {
  if (code < 0x100) {
    if ((code >= 0x21 && code <= 0x7E) || (code >= 0xA1 && code <= 0xDF)) return SyntheticClass::Narrow;
    return SyntheticClass::Blank;
  }
  if (code == 0x8140) return SyntheticClass::Blank;
  if ((code >= 0x829F && code <= 0x82F1) || (code >= 0x8340 && code <= 0x8396)) return SyntheticClass::Kana;
  if (code >= 0xF040 && code <= 0xF9FC) return SyntheticClass::OverWide;
  return SyntheticClass::Wide;
}

void SyntheticWidths(const PlatformGlyphFont* font, uint16_t code, PlatformCharWidths* w) {
  int32_t h = font->height;
  switch (Classify(code)) {
    case SyntheticClass::Narrow:
      *w = {1, (uint32_t)std::max(1, h / 2 - 2), 1};
      break;
    case SyntheticClass::Kana:
      *w = {2, (uint32_t)std::max(1, h - 4), 2};
      break;
    case SyntheticClass::Wide:
      *w = {1, (uint32_t)std::max(1, h - 2), 1};
      break;
    case SyntheticClass::OverWide:
      *w = {1, 1024, 1};
      break;
    case SyntheticClass::Blank:
      *w = {0, 1, (code < 0x100 ? h / 2 : h) - 1};
      break;
  }
}

void SyntheticGlyph(const PlatformGlyphFont* font, uint16_t code, PlatformGlyphFormat format, RenderedGlyph* g) {
  PlatformCharWidths w;
  SyntheticWidths(font, code, &w);
  g->advance = w.a + (int32_t)w.b + w.c;
  if (Classify(code) == SyntheticClass::Blank) return;
  g->blank = false;
  g->width = w.b;
  g->height = (uint32_t)std::max(1, font->height - 2);
  g->originX = w.a;
  g->originY = font->ascent - 1;
}

// ---- the FreeType source ----

uint32_t CodePoint(PlatformGlyphFont* font, uint16_t code) {
  char in[2];
  size_t inLeft;
  if (code < 0x100) {
    in[0] = (char)code;
    inLeft = 1;
  } else {
    in[0] = (char)(code >> 8);
    in[1] = (char)(code & 0xFF);
    inLeft = 2;
  }
  uint8_t out[8] = {};
  char* src = in;
  char* dst = (char*)out;
  size_t outLeft = sizeof out;
  iconv(font->toUcs4, nullptr, nullptr, nullptr, nullptr);
  if (iconv(font->toUcs4, &src, &inLeft, &dst, &outLeft) == (size_t)-1 || outLeft != 4) return 0;
  return out[0] | out[1] << 8 | out[2] << 16 | (uint32_t)out[3] << 24;
}

// Loads and renders one glyph; fills g. Returns false when FreeType fails.
bool FreeTypeGlyph(PlatformGlyphFont* font, uint16_t code, PlatformGlyphFormat format, RenderedGlyph* g) {
  uint32_t cp = CodePoint(font, code);
  // Control codes have no picture of their own; they are measured and drawn as a space.
  if (cp < 0x20 || cp == 0x7F) cp = 0x20;
  FT_UInt index = FT_Get_Char_Index(font->face, cp);
  if (FT_Load_Glyph(font->face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return false;
  FT_GlyphSlot slot = font->face->glyph;
  FT_Pos advance = slot->advance.x;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (font->emboldenX > 0) {
      FT_Outline_EmboldenXY(&slot->outline, font->emboldenX, 0);
      advance += font->emboldenX;
    }
    if (font->oblique) {
      FT_Matrix shear = {0x10000, 0x0366A, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  g->advance = (int32_t)((advance + 32) >> 6);
  bool mono = format == PlatformGlyphFormat::Mono;
  if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.width == 0 || bm.rows == 0) return true;
  g->blank = false;
  g->width = bm.width;
  g->height = bm.rows;
  g->originX = slot->bitmap_left;
  g->originY = slot->bitmap_top;
  uint32_t pitch = PlatformGlyphPitch(format, g->width);
  g->rows.assign((size_t)pitch * g->height, 0);
  for (uint32_t r = 0; r < g->height; ++r) {
    const uint8_t* src = bm.buffer + (ptrdiff_t)r * bm.pitch;
    uint8_t* dst = g->rows.data() + (size_t)r * pitch;
    if (mono) {
      std::memcpy(dst, src, (g->width + 7) / 8);
    } else {
      // 256 coverage levels to the 17 of the gray form, rounded.
      for (uint32_t c = 0; c < g->width; ++c) dst[c] = (uint8_t)((src[c] * 16 + 127) / 255);
    }
  }
  return true;
}

void FillSynthetic(const PlatformGlyphFont* font, PlatformGlyphFormat format, RenderedGlyph* g) {
  uint32_t pitch = PlatformGlyphPitch(format, g->width);
  g->rows.assign((size_t)pitch * g->height, 0);
  for (uint32_t r = 0; r < g->height; ++r) {
    uint8_t* row = g->rows.data() + (size_t)r * pitch;
    for (uint32_t c = 0; c < g->width; ++c) {
      if (format == PlatformGlyphFormat::Mono)
        row[c >> 3] |= (uint8_t)(0x80 >> (c & 7));
      else
        row[c] = (uint8_t)((c + r) % 17);
    }
  }
}

bool Render(PlatformGlyphFont* font, uint16_t code, PlatformGlyphFormat format, RenderedGlyph* g) {
  if (font->cacheValid && font->cacheCode == code && font->cacheFormat == format) {
    *g = font->cache;
    return true;
  }
  if (font->synthetic) {
    SyntheticGlyph(font, code, format, g);
    if (!g->blank) FillSynthetic(font, format, g);
  } else if (!FreeTypeGlyph(font, code, format, g)) {
    return false;
  }
  if (g->blank) {
    *g = RenderedGlyph{1, 1, 0, 0, g->advance, true, {}};
    g->rows.assign(PlatformGlyphPitch(format, 1), 0);
  }
  font->cache = *g;
  font->cacheCode = code;
  font->cacheFormat = format;
  font->cacheValid = true;
  return true;
}

}  // namespace

uint32_t PlatformGlyphCharWidths(PlatformGlyphFont* font, uint16_t code, PlatformCharWidths* widths) {
  if (!font) return 0;
  if (font->synthetic) {
    SyntheticWidths(font, code, widths);
    return 1;
  }
  RenderedGlyph g;
  if (!Render(font, code, PlatformGlyphFormat::Gray17, &g)) {
    *widths = {0, 1, 0};
    return 1;
  }
  widths->a = g.blank ? 0 : g.originX;
  widths->b = g.width;
  widths->c = g.advance - widths->a - (int32_t)widths->b;
  return 1;
}

uint32_t PlatformGlyphBitmap(PlatformGlyphFont* font, uint16_t code, PlatformGlyphFormat format,
                             PlatformGlyphMetrics* metrics, void* buffer, uint32_t bufferSize) {
  if (!font) return 0xFFFFFFFFu;
  RenderedGlyph g;
  if (!Render(font, code, format, &g)) g = RenderedGlyph{1, 1, 0, 0, 0, true, std::vector<uint8_t>(4, 0)};
  if (metrics) {
    metrics->blackBoxX = g.width;
    metrics->blackBoxY = g.height;
    metrics->originX = g.originX;
    metrics->originY = g.originY;
    metrics->cellIncX = (int16_t)g.advance;
    metrics->cellIncY = 0;
  }
  uint32_t size = (uint32_t)g.rows.size();
  if (buffer && bufferSize >= size) std::memcpy(buffer, g.rows.data(), size);
  return size;
}
