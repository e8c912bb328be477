/*
 * Tests decoding PNG, JPEG and BMP pictures into top-down 0xAARRGGBB pixels, from memory and from
 * a path. BMP files are built byte by byte with MakeBmp, while PNG and JPEG files come from the
 * writers in image_writer.h. Each picture is decoded and compared with the pixels it was made
 * from, exactly for PNG and BMP and within a tolerance for JPEG. Shortened or unsupported files
 * must make the decoder return false.
 */
#include "platform/image_decode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "image_writer.h"

namespace {

// Stores the low byte first and drops everything above 16 bits, which lets Put32 pass its whole
// value for the low half. Put32 of 0x00112233 gives the bytes 33 22 11 00, the blue, green, red,
// unused order of a BMP palette entry.
void Put16(std::vector<uint8_t>* v, uint32_t x) {
  v->push_back(uint8_t(x));
  v->push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>* v, uint32_t x) {
  Put16(v, x);
  Put16(v, x >> 16);
}

// An uncompressed BMP with a 40-byte information header; rows are given as stored.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bits, const std::vector<uint32_t>& palette,
                             const std::vector<uint8_t>& rows, uint32_t compression = 0,
                             const std::vector<uint32_t>& masks = {}) {
  std::vector<uint8_t> v = {'B', 'M'};
  // Pixel data follows the 14-byte file header, the 40-byte information header, the masks and the
  // palette. Three palette colours and no masks give 54 + 12 = 66.
  uint32_t offset = 14 + 40 + uint32_t(masks.size() * 4 + palette.size() * 4);
  Put32(&v, offset + uint32_t(rows.size()));
  Put32(&v, 0);
  Put32(&v, offset);
  Put32(&v, 40);
  Put32(&v, uint32_t(width));
  // A negative height keeps its two's complement bits here, which is how a BMP marks its rows as
  // stored top first.
  Put32(&v, uint32_t(height));
  Put16(&v, 1);
  Put16(&v, bits);
  Put32(&v, compression);
  Put32(&v, uint32_t(rows.size()));
  Put32(&v, 2835);
  Put32(&v, 2835);
  // The number of colours used; for depths up to 8 bits a zero here means a full palette.
  Put32(&v, uint32_t(palette.size()));
  Put32(&v, 0);
  // The masks must come directly after the header and before the palette, in the order red, green,
  // blue.
  for (uint32_t m : masks) Put32(&v, m);
  for (uint32_t c : palette) Put32(&v, c);
  v.insert(v.end(), rows.begin(), rows.end());
  return v;
}

// Compares the four bytes one by one, alpha included, so that a difference in one channel cannot
// carry into the next.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance) return false;
  return true;
}

}  // namespace

TEST(ImageDecode, PngKeepsEveryPixelAndItsAlpha) {
  // The third pixel has alpha 0 but a green colour, which must survive: colours are neither
  // multiplied by alpha nor cleared where transparent.
  const std::vector<uint32_t> pixels = {0xFF0000FF, 0x80FF0000, 0x0000FF00, 0xFFFFFFFF, 0x12345678, 0x00000000};
  for (bool alpha : {true, false}) {
    std::vector<uint8_t> file = WriteTestPng(pixels, 3, 2, alpha);
    ASSERT_FALSE(file.empty());
    PlatformImage image;
    ASSERT_TRUE(PlatformDecodeImageMemory(file.data(), file.size(), &image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    for (size_t i = 0; i < pixels.size(); ++i)
      EXPECT_EQ(image.pixels[i], alpha ? pixels[i] : (pixels[i] | 0xFF000000u)) << i;
    // Cut short anywhere after the signature: refused, never read past the end.
    // (the last 12 bytes are the end marker, which holds no picture)
    for (size_t cut : {size_t(8), size_t(20), size_t(33), file.size() - 16, file.size() - 13}) {
      std::vector<uint8_t> shortFile(file.begin(), file.begin() + cut);
      EXPECT_FALSE(PlatformDecodeImageMemory(shortFile.data(), shortFile.size(), &image)) << cut;
    }
  }
}

TEST(ImageDecode, JpegColourAndGreyAreOpaque) {
  // One flat colour leaves JPEG only rounding errors to make, so a small tolerance is enough.
  std::vector<uint32_t> pixels(16 * 16, 0xFFC86432);  // red 200, green 100, blue 50
  std::vector<uint8_t> file = WriteTestJpeg(pixels, 16, 16, false);
  PlatformImage image;
  ASSERT_TRUE(PlatformDecodeImageMemory(file.data(), file.size(), &image));
  ASSERT_EQ(image.width, 16);
  ASSERT_EQ(image.height, 16);
  for (uint32_t p : image.pixels) ASSERT_TRUE(Near(p, 0xFFC86432, 3)) << std::hex << p;

  // The grey writer reads the low byte only; the decoder must spread that level over red, green
  // and blue and add full alpha.
  std::vector<uint32_t> grey(8 * 8, 0xFF000080);  // level 0x80
  file = WriteTestJpeg(grey, 8, 8, true);
  ASSERT_TRUE(PlatformDecodeImageMemory(file.data(), file.size(), &image));
  for (uint32_t p : image.pixels) ASSERT_TRUE(Near(p, 0xFF808080, 2)) << std::hex << p;

  std::vector<uint8_t> cut(file.begin(), file.begin() + file.size() / 2);
  EXPECT_FALSE(PlatformDecodeImageMemory(cut.data(), cut.size(), &image));
}

TEST(ImageDecode, BmpDepthsRowOrderAndPadding) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<uint32_t> expected;  // 3 x 2, top row first
  };
  // 24 bits, bottom-up: the stored first row is the bottom of the picture; rows padded to 12 bytes.
  std::vector<uint8_t> rows24 = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0, 0, 0,
                                 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0, 0, 0};
  std::vector<uint32_t> want24 = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF302010, 0xFF605040, 0xFF908070};
  // Palette indexes, one per byte, with a fourth byte padding each row to 4.
  std::vector<uint8_t> rows8 = {2, 1, 0, 0, 0, 1, 2, 0};
  std::vector<uint32_t> palette = {0x00112233, 0x00445566, 0x00778899};
  // Two indexes per byte, high half first: 0x01 0x20 reads 0, 1, 2 and an unused 0.
  std::vector<uint8_t> rows4 = {0x01, 0x20, 0, 0, 0x21, 0x00, 0, 0};
  // The leftmost pixel is the top bit: 0x40 reads 0, 1, 0 and 0xA0 reads 1, 0, 1.
  std::vector<uint8_t> rows1 = {0x40, 0, 0, 0, 0xA0, 0, 0, 0};
  std::vector<uint8_t> rows16;
  // Five bits per channel scale to 255 with the fraction dropped. 0x4210 holds 16 in each channel,
  // and 16 * 255 / 31 = 131 = 0x83; repeating the high bits instead would give 0x84.
  for (uint32_t w : {0x7C00u, 0x03E0u, 0x001Fu, 0u, 0x7FFFu, 0x4210u}) {
    Put16(&rows16, w);
    // Three pixels take 6 bytes, so each row needs 2 more. The second row starts at 8 and
    // therefore ends at 14.
    if (rows16.size() == 6 || rows16.size() == 14) Put16(&rows16, 0);
  }
  std::vector<uint8_t> rows32;
  // The fourth byte is zero in every pixel and yet the expected alpha is 0xFF, so a plain 32-bit
  // BMP counts as opaque.
  for (uint32_t p : {0x00AABBCCu, 0x00010203u, 0x00FFFFFFu, 0x00000000u, 0x00102030u, 0x00405060u}) Put32(&rows32, p);
  std::vector<uint8_t> rows565;
  // Green has six bits here, so only a decoder that follows the masks gets pure red, green and
  // blue out of these words.
  for (uint32_t w : {0xF800u, 0x07E0u, 0x001Fu, 0u, 0xFFFFu, 0u}) {
    Put16(&rows565, w);
    if (rows565.size() == 6 || rows565.size() == 14) Put16(&rows565, 0);
  }
  Case cases[] = {
      {"24 bits bottom-up", MakeBmp(3, 2, 24, {}, rows24), want24},
      {"24 bits top-down", MakeBmp(3, -2, 24, {}, rows24),
       {0xFF302010, 0xFF605040, 0xFF908070, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000}},
      {"8 bits", MakeBmp(3, 2, 8, palette, rows8), {0xFF112233, 0xFF445566, 0xFF778899, 0xFF778899, 0xFF445566, 0xFF112233}},
      {"4 bits", MakeBmp(3, 2, 4, palette, rows4), {0xFF778899, 0xFF445566, 0xFF112233, 0xFF112233, 0xFF445566, 0xFF778899}},
      {"1 bit", MakeBmp(3, 2, 1, {0x00000000, 0x00FFFFFF}, rows1),
       {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
      {"16 bits 5-5-5", MakeBmp(3, 2, 16, {}, rows16), {0xFF000000, 0xFFFFFFFF, 0xFF838383, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
      {"16 bits 5-6-5 masks", MakeBmp(3, 2, 16, {}, rows565, 3, {0xF800, 0x07E0, 0x001F}),
       {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
      {"32 bits", MakeBmp(3, 2, 32, {}, rows32), {0xFF000000, 0xFF102030, 0xFF405060, 0xFFAABBCC, 0xFF010203, 0xFFFFFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlatformImage image;
    ASSERT_TRUE(PlatformDecodeImageMemory(c.file.data(), c.file.size(), &image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, c.expected);
    // The lost byte is row padding, or the unused fourth byte at 32 bits, so no colour is missing.
    // The file must be refused all the same.
    std::vector<uint8_t> cut(c.file.begin(), c.file.end() - 1);
    EXPECT_FALSE(PlatformDecodeImageMemory(cut.data(), cut.size(), &image));
  }
}

TEST(ImageDecode, RefusesWhatItCannotRead) {
  // Twelve bytes hold a whole padded row of three 24-bit pixels, and more than the 8-bit and 7-bit
  // cases need, so those two are not refused merely for being short.
  std::vector<uint8_t> rows(12, 0);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"run-length packed", MakeBmp(3, 1, 8, {0}, rows, 1)},
      {"zero width", MakeBmp(0, 1, 24, {}, rows)},
      {"huge", MakeBmp(100000, 1, 24, {}, rows)},
      {"odd depth", MakeBmp(3, 1, 7, {}, rows)},
      {"palette past the end", MakeBmp(3, 1, 8, std::vector<uint32_t>(300, 0), {})},
      {"not a picture", {'G', 'I', 'F', '8', '9', 'a'}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    PlatformImage image;
    EXPECT_FALSE(PlatformDecodeImageMemory(c.file.data(), c.file.size(), &image)) << c.what;
  }
}

TEST(ImageDecode, FilesByGamePath) {
  // mkdtemp writes the unique name into this array, so it cannot be a pointer to a literal.
  char folder[] = "/tmp/tesk_decode_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string path = std::string(folder) + "/Pic.png";
  std::vector<uint8_t> file = WriteTestPng({0xFF102030}, 1, 1, true);
  FILE* f = fopen(path.c_str(), "wb");
  fwrite(file.data(), 1, file.size(), f);
  fclose(f);
  PlatformImage image;
  // The path's case is matched like every game path.
  EXPECT_TRUE(PlatformDecodeImageFile((std::string(folder) + "/pic.PNG").c_str(), &image));
  EXPECT_EQ(image.pixels, std::vector<uint32_t>{0xFF102030});
  EXPECT_FALSE(PlatformDecodeImageFile((std::string(folder) + "/none.png").c_str(), &image));
  // The file has to go first, because rmdir removes only empty directories.
  remove(path.c_str());
  rmdir(folder);
}

// Files as other tools write them: every colour type, 8 and 16 bits, interlaced or not, with a
// gAMA chunk or without. Each gives its stored samples, whatever its layout.
TEST(ImageDecode, PngLayoutsGiveTheirStoredSamples) {
  // 9x7 so that every interlace pass has pixels and the last passes have partial rows.
  const int width = 9, height = 7;
  std::vector<uint32_t> colour, grey;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Mixes transparent, opaque and partial alpha along the diagonals; the partial values run
      // from 0x40 to at most 0x80.
      uint32_t alpha = (x + y) % 3 == 0 ? 0x00 : (x + y) % 3 == 1 ? 0xFF : 0x40 + 8 * x;
      uint32_t r = 20 * x + 3, g = 30 * y + 1, b = (x * 7 + y * 11) & 255;
      colour.push_back(alpha << 24 | r << 16 | g << 8 | b);
      uint32_t v = (x * 29 + y * 5) & 255;
      grey.push_back(alpha << 24 | v << 16 | v << 8 | v);
    }
  // A palette of few entries, so that it fits 256.
  std::vector<uint32_t> paletted;
  // Repeats the first five pixels of the top row, which differ from one another and include alpha
  // 0, 0x50 and 0xFF.
  for (int i = 0; i < width * height; ++i) paletted.push_back(colour[i % 5]);
  struct Case {
    int colourType;
    const std::vector<uint32_t>* picture;
    // Whether the file carries alpha, as a channel or through the palette's tRNS; without it the
    // expected alpha is 0xFF.
    bool alpha;
  } cases[] = {
      {PNG_COLOR_TYPE_RGB_ALPHA, &colour, true}, {PNG_COLOR_TYPE_RGB, &colour, false},
      {PNG_COLOR_TYPE_GRAY, &grey, false},       {PNG_COLOR_TYPE_GRAY_ALPHA, &grey, true},
      {PNG_COLOR_TYPE_PALETTE, &paletted, true},
  };
  for (const Case& c : cases)
    for (int depth : {8, 16}) {
      // PNG allows palette indexes of at most 8 bits. That leaves 9 pairs of type and depth, and
      // 54 files with the gammas and interlacing.
      if (c.colourType == PNG_COLOR_TYPE_PALETTE && depth == 16) continue;
      // The expected pixels are the same for each gamma, so a decoder that corrected for gAMA
      // would fail here.
      for (double gamma : {0.0, 0.45455, 1.0})
        for (bool interlaced : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "type " << c.colourType << " depth " << depth << " gamma " << gamma
                                            << " interlaced " << interlaced);
          std::vector<uint8_t> file =
              WriteTestPngLayout(*c.picture, width, height, {c.colourType, depth, interlaced, gamma});
          ASSERT_FALSE(file.empty());
          PlatformImage image;
          ASSERT_TRUE(PlatformDecodeImageMemory(file.data(), file.size(), &image));
          ASSERT_EQ(image.width, width);
          ASSERT_EQ(image.height, height);
          for (size_t i = 0; i < image.pixels.size(); ++i) {
            uint32_t want = c.alpha ? (*c.picture)[i] : ((*c.picture)[i] | 0xFF000000u);
            ASSERT_EQ(image.pixels[i], want) << "pixel " << i;
          }
        }
    }
}

// A single transparent colour (tRNS outside a palette) becomes alpha 0 on that colour only.
TEST(ImageDecode, PngTransparentColourBecomesAlpha) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, PngWriteToVector, PngFlushNothing);
  png_set_IHDR(png, info, 2, 1, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Outside a palette, tRNS names one exact colour. The second pixel differs from it by one step
  // of blue and has to stay opaque, while the first keeps its colour under alpha 0.
  png_color_16 key = {};
  key.red = 10, key.green = 20, key.blue = 30;
  png_set_tRNS(png, info, nullptr, 0, &key);
  png_write_info(png, info);
  png_byte row[6] = {10, 20, 30, 10, 20, 31};
  png_write_row(png, row);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  PlatformImage image;
  ASSERT_TRUE(PlatformDecodeImageMemory(out.data(), out.size(), &image));
  ASSERT_EQ(image.pixels.size(), 2u);
  EXPECT_EQ(image.pixels[0], 0x000A141Eu);
  EXPECT_EQ(image.pixels[1], 0xFF0A141Fu);
}
