// Writes PNG and JPEG files for the tests with libpng and libjpeg, from 0xAARRGGBB pixels.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

inline std::vector<uint8_t> WriteTestPng(const std::vector<uint32_t>& argb, int width, int height, bool alpha) {
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  // The BGR orders match the bytes pushed below, lowest first: 0x80FF0000 becomes 00 00 FF 80.
  image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  std::vector<uint8_t> rows;
  for (uint32_t p : argb) {
    rows.push_back(uint8_t(p));
    rows.push_back(uint8_t(p >> 8));
    rows.push_back(uint8_t(p >> 16));
    if (alpha) rows.push_back(uint8_t(p >> 24));
  }
  png_alloc_size_t size = 0;
  // With no memory given, this call only works out the size. The row stride of 0 tells libpng that
  // the rows are tightly packed.
  png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), 0, nullptr)) out.clear();
  out.resize(size);
  return out;
}

// Compresses row by row into memory. For grey only the low byte of each pixel is used, so the
// caller puts the level there.
inline std::vector<uint8_t> WriteTestJpeg(const std::vector<uint32_t>& argb, int width, int height, bool grey) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // The error handler has to be in place before jpeg_create_compress, which may already report
  // through it.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer, libjpeg allocates one and grows it as needed. The pointer and
  // size are final only after jpeg_finish_compress, and the buffer is then ours to free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that has to be set first; the quality then replaces
  // the default tables.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  // Sized for three channels; a grey row fills only the first third.
  std::vector<uint8_t> row(size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t p = argb[size_t(y) * width + x];
      if (grey) {
        row[x] = uint8_t(p);
      } else {
        row[3 * x] = uint8_t(p >> 16);
        row[3 * x + 1] = uint8_t(p >> 8);
        row[3 * x + 2] = uint8_t(p);
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  free(buffer);
  return out;
}

// A PNG written through libpng's full write road, for the layouts other tools write: the colour
// type, depth and interlacing as asked, a palette (with tRNS alpha) when asked, a gAMA chunk when
// gamma is not 0. Samples are given per pixel as R, G, B, A bytes (0xAARRGGBB); 16-bit files store
// each byte v as v * 257, so that they hold the same picture as the 8-bit one.
struct TestPngLayout {
  int colourType;  // PNG_COLOR_TYPE_...
  int depth;       // 8 or 16 (palette: 8)
  bool interlaced;
  double gamma;  // 0: no gAMA chunk
};

// libpng calls this repeatedly with successive pieces of the file. The vector is the pointer given
// to png_set_write_fn and must outlive the writing.
inline void PngWriteToVector(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// The vector holds each piece at once, so there is nothing to flush. Given a null flush function,
// libpng would use its default, which expects a FILE.
inline void PngFlushNothing(png_structp) {}

inline std::vector<uint8_t> WriteTestPngLayout(const std::vector<uint32_t>& argb, int width, int height,
                                               const TestPngLayout& layout) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    // An empty vector is the sign of failure, which PngLayoutsGiveTheirStoredSamples checks for.
    return {};
  }
  png_set_write_fn(png, &out, PngWriteToVector, PngFlushNothing);
  png_set_IHDR(png, info, width, height, layout.depth, layout.colourType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Collects the distinct pixels in order of first appearance, alpha included, so one colour with
  // two alphas takes two entries. The picture may hold at most 256 of them, as an index is one
  // byte.
  std::vector<uint32_t> palette;
  if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
    for (uint32_t p : argb) {
      bool known = false;
      for (uint32_t q : palette) known |= q == p;
      if (!known) palette.push_back(p);
    }
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    for (uint32_t p : palette) {
      colours.push_back({png_byte(p >> 16), png_byte(p >> 8), png_byte(p)});
      alphas.push_back(png_byte(p >> 24));
    }
    png_set_PLTE(png, info, colours.data(), int(colours.size()));
    // Entry i of this list is the alpha of palette entry i, so both lists are built in the same
    // loop.
    png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
  }
  if (layout.gamma != 0) png_set_gAMA(png, info, layout.gamma);
  // Writes the chunks that come before the picture, so the palette, tRNS and gAMA must be set by
  // now.
  png_write_info(png, info);
  if (layout.depth == 16) png_set_swap(png);  // rows below are little-endian words
  bool grey = (layout.colourType & PNG_COLOR_MASK_COLOR) == 0;
  bool alpha = (layout.colourType & PNG_COLOR_MASK_ALPHA) != 0;
  std::vector<std::vector<uint8_t>> rows(height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t p = argb[size_t(y) * width + x];
      std::vector<uint8_t> samples;
      if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
        // Palette entries are distinct, so exactly one index is added per pixel.
        for (size_t i = 0; i < palette.size(); ++i)
          if (palette[i] == p) rows[y].push_back(uint8_t(i));
        continue;
      }
      // Grey pictures hold the same level in red, green and blue, so the low byte is enough.
      if (grey) samples.push_back(uint8_t(p));
      else samples.insert(samples.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
      if (alpha) samples.push_back(uint8_t(p >> 24));
      for (uint8_t s : samples) {
        rows[y].push_back(s);
        if (layout.depth == 16) rows[y].push_back(s);  // v * 257: the same byte twice
      }
    }
  }
  // Taken only after the rows have stopped growing, since growth could move their data.
  // png_write_image needs the whole picture at once because it runs the interlace passes itself.
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
