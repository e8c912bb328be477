// Glyph fonts: one face at one pixel height, measured and rendered one Shift-JIS character at a
// time, in the forms the engine's font writer expects (1-bit rows and 17-level gray rows, each
// row padded to 4 bytes). The real source is FreeType over a face that fontconfig picks for the
// requested name (a Japanese gothic for "ＭＳ ゴシック"); the synthetic source answers fixed
// boxes, so layout can be checked without depending on a face's exact shapes.
#pragma once
#include <cstdint>

enum class PlatformGlyphSource { FreeType, Synthetic };

// Takes effect for fonts opened afterwards. The default is FreeType.
//
// The synthetic source, for a font of height h (ascent h - h / 4, descent h / 4):
// - single-byte characters 0x21..0x7E and 0xA1..0xDF: A 1, B max(1, h / 2 - 2), C 1;
// - kana (0x829F..0x82F1, 0x8340..0x8396): A 2, B max(1, h - 4), C 2;
// - user-defined characters (0xF040..0xF9FC, never in the game's text): A 1, B 1024, C 1, wider
//   than any glyph sheet, so the layouts' overflow guards can be exercised;
// - every other two-byte character but 0x8140: A 1, B max(1, h - 2), C 1;
// - anything else is blank: A 0, B 1, C advance - 1 (advance h / 2 for one byte, h for two).
// The inked box is B x max(1, h - 2) with origin (A, ascent - 1); its 1-bit form is solid and
// its gray form has level (column + row) % 17. Blank characters have a 1x1 empty box at (0, 0).
// Weight and italic change nothing.
void PlatformSelectGlyphSource(PlatformGlyphSource source);
PlatformGlyphSource PlatformGetGlyphSource();

struct PlatformGlyphFont;

// face: the name as the game passes it (Shift-JIS). height: the cell height in pixels (ascent
// plus descent). weight: 0 (normal) to 1000; 600 and above asks for bold, synthesised when the
// face has no bold of its own. Returns null when no face could be opened.
PlatformGlyphFont* PlatformGlyphFontOpen(const char* face, int32_t height, int32_t weight, uint32_t italic);
void PlatformGlyphFontClose(PlatformGlyphFont* font);

// The file and family of the face in use (UTF-8; empty for the synthetic source).
const char* PlatformGlyphFontFile(const PlatformGlyphFont* font);
const char* PlatformGlyphFontFamily(const PlatformGlyphFont* font);

struct PlatformTextMetrics {
  int32_t height;   // cell height: ascent + descent
  int32_t ascent;   // from the cell top to the baseline
  int32_t descent;  // from the baseline to the cell bottom
};
void PlatformGlyphTextMetrics(const PlatformGlyphFont* font, PlatformTextMetrics* metrics);

// A: space before the black box, B: black-box width, C: space after it (A + B + C = advance).
struct PlatformCharWidths {
  int32_t a;
  uint32_t b;
  int32_t c;
};

struct PlatformGlyphMetrics {
  uint32_t blackBoxX;  // width of the inked box (at least 1)
  uint32_t blackBoxY;  // height of the inked box (at least 1)
  int32_t originX;     // from the pen to the box's left edge
  int32_t originY;     // from the baseline up to the box's top edge
  int16_t cellIncX;    // pen advance
  int16_t cellIncY;
};

enum class PlatformGlyphFormat {
  Mono,    // 1 bit a pixel, most significant bit leftmost
  Gray17,  // 1 byte a pixel, levels 0 (empty) to 16 (full)
};

// code: a Shift-JIS code (lead byte x 256 + trail byte, or a single byte).
// Returns 1 and fills widths; 0 when the font is null.
uint32_t PlatformGlyphCharWidths(PlatformGlyphFont* font, uint16_t code, PlatformCharWidths* widths);

// Renders one glyph. Always fills metrics and returns the bitmap's byte count (rows padded to 4
// bytes, blackBoxY rows); writes the bitmap only when buffer is given and bufferSize holds it.
// Characters without ink (spaces, control codes) give a 1x1 box of empty pixels.
// Returns 0xFFFFFFFF when the font is null.
uint32_t PlatformGlyphBitmap(PlatformGlyphFont* font, uint16_t code, PlatformGlyphFormat format,
                             PlatformGlyphMetrics* metrics, void* buffer, uint32_t bufferSize);

// Row pitch in bytes of a bitmap of the given width.
uint32_t PlatformGlyphPitch(PlatformGlyphFormat format, uint32_t width);
