/*
 * Picks a decoder by the leading bytes of a picture and turns the whole picture into 0xAARRGGBB
 * pixels, rows from the top. PNG and JPEG go through their libraries twice: a first pass reads
 * only the size, which is checked before the second allocates and decodes from the start of the
 * data again. BMP is unpacked here by hand, after its header fields are checked against the byte
 * count. Library errors leave by longjmp, so the setjmp functions hold only plain values while
 * their callers own the vectors and destroy the library structs. The caller's image changes only
 * on success.
 */
#include "platform/image_decode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "platform/path.h"

namespace {

// Takes long long so that JPEG's unsigned sizes and a negated BMP height both fit without
// wrapping.
bool SizeAcceptable(long long width, long long height) {
  return width > 0 && height > 0 && width <= kPlatformImageMaxSide && height <= kPlatformImageMaxSide;
}

// Built byte by byte, so BMP fields may sit at odd addresses and the host's byte order does not
// matter.
uint32_t ReadU16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t ReadU32(const uint8_t* p) { return ReadU16(p) | ReadU16(p + 2) << 16; }

// ---------------------------------------------------------------- PNG

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t at;
};

// Keeps at <= size, so the subtraction cannot wrap; a request past the end leaves through PngFail
// instead of returning short data.
void PngRead(png_structp png, png_bytep target, size_t length) {
  PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->size - source->at) png_error(png, "file ends early");
  memcpy(target, source->data + source->at, length);
  source->at += length;
}

// libpng requires that its error handler not return: this lands in the setjmp of DecodePngRows,
// which then answers false.
void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngQuiet(png_structp, png_const_charp) {}

// The full read road rather than the simplified one: that one converts 16-bit samples through
// a gamma curve and mislays interlaced 16-bit pixels, while the game wants the stored samples
// of any file as they are. Kept apart from DecodePng so that no object with a destructor lives
// across the setjmp; the first call (pixels null) only reads the size.
bool DecodePngRows(png_structp png, png_infop info, PngSource* source, uint32_t* pixels, size_t capacity,
                   png_bytep* rows, png_uint_32* width, png_uint_32* height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, PngRead);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  if (pixels == nullptr) {
    *width = w;
    *height = h;
    return true;
  }
  // The buffers were sized from the first pass, so the second must find the same size before any
  // row pointer is built.
  if (w != *width || h != *height || capacity < size_t(w) * h) return false;
  // These requests bring every colour type to four 8-bit channels. They must all come before
  // png_read_update_info, which works out the row size that results.
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Scales with rounding instead of dropping the low byte: the sample 0x00FF becomes 1, where
  // cutting it off would give 0.
  if (depth == 16) png_set_scale_16(png);
  // BGRA in memory is 0xAARRGGBB read as a little-endian 32-bit value.
  png_set_bgr(png);
  // Adds an opaque fourth byte only where the picture has no alpha; alpha from the file or from
  // tRNS stays as it is.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers below lie exactly w pixels apart, so any other row size would write over the
  // next row or past the buffer.
  if (png_get_rowbytes(png, info) != size_t(w) * 4) return false;
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(pixels + size_t(y) * w);
  png_read_image(png, rows);
  // Reads on to the end chunk, so a file that breaks off after its pixels also fails.
  png_read_end(png, nullptr);
  return true;
}

bool DecodePng(const uint8_t* data, size_t size, PlatformImage* out) {
  png_uint_32 width = 0, height = 0;
  // A png struct cannot be rewound, so each pass creates its own and starts its source at 0.
  for (int pass = 0; pass < 2; ++pass) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngQuiet);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
      png_destroy_read_struct(&png, nullptr, nullptr);
      return false;
    }
    // libpng's own limit would refuse larger files later, after allocating for them.
    png_set_user_limits(png, kPlatformImageMaxSide, kPlatformImageMaxSide);
    PngSource source = {data, size, 0};
    std::vector<uint32_t> pixels;
    std::vector<png_bytep> rows;
    if (pass == 1) {
      pixels.resize(size_t(width) * height);
      rows.resize(height);
    }
    bool ok = DecodePngRows(png, info, &source, pass ? pixels.data() : nullptr, pixels.size(), rows.data(),
                            &width, &height);
    png_destroy_read_struct(&png, &info, nullptr);
    // After the first pass this stands between the file's claimed size and the allocation at the
    // top of the second.
    if (!ok || !SizeAcceptable(width, height)) return false;
    if (pass == 1) {
      out->width = int(width);
      out->height = int(height);
      out->pixels.swap(pixels);
    }
  }
  return true;
}

// ---------------------------------------------------------------- JPEG

struct JpegError {
  // Must stay the first member: JpegFail casts libjpeg's pointer to it back to the whole JpegError
  // to reach jump.
  jpeg_error_mgr base;
  jmp_buf jump;
};

// Replaces libjpeg's default handler, which ends the process. It must not return either, and it
// lands in the setjmp of DecodeJpegRows.
void JpegFail(j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}

// Kept apart from DecodeJpeg so that no object with a destructor lives across the setjmp.
bool DecodeJpegRows(jpeg_decompress_struct* info, JpegError* error, const uint8_t* data, size_t size,
                    uint32_t* pixels, size_t capacity, int* width, int* height, bool* tooLarge) {
  if (setjmp(error->jump)) return false;
  jpeg_create_decompress(info);
  jpeg_mem_src(info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  // Set between the two calls because jpeg_read_header fills in default output settings, and
  // jpeg_start_decompress fixes them.
  info->out_color_space = JCS_EXT_BGRA;
  if (pixels == nullptr) {
    *width = int(info->image_width);
    *height = int(info->image_height);
    *tooLarge = !SizeAcceptable(info->image_width, info->image_height);
    return true;
  }
  jpeg_start_decompress(info);
  if (info->output_width != JDIMENSION(*width) || info->output_height != JDIMENSION(*height) ||
      info->output_components != 4)
    return false;
  // jpeg_read_scanlines advances output_scanline itself, so that field is both the loop counter
  // and the row to write.
  while (info->output_scanline < info->output_height) {
    size_t row = info->output_scanline;
    if ((row + 1) * size_t(*width) > capacity) return false;
    JSAMPROW target = reinterpret_cast<JSAMPROW>(pixels + row * size_t(*width));
    if (jpeg_read_scanlines(info, &target, 1) != 1) return false;
  }
  jpeg_finish_decompress(info);
  // libjpeg only warns about data that ends early and fills the rest with grey: refuse that.
  return error->base.num_warnings == 0;
}

bool DecodeJpeg(const uint8_t* data, size_t size, PlatformImage* out) {
  int width = 0, height = 0;
  bool tooLarge = false;
  for (int pass = 0; pass < 2; ++pass) {
    // Zeroed so that jpeg_destroy_decompress has nothing to release if creation itself fails.
    jpeg_decompress_struct info = {};
    JpegError error = {};
    // Fills the whole table with defaults, so the two replacements have to follow it.
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JpegFail;
    error.base.emit_message = JpegQuiet;
    std::vector<uint32_t> pixels;
    if (pass == 1) pixels.resize(size_t(width) * height);
    bool ok = DecodeJpegRows(&info, &error, data, size, pass ? pixels.data() : nullptr, pixels.size(), &width,
                             &height, &tooLarge);
    jpeg_destroy_decompress(&info);
    if (!ok || tooLarge) return false;
    if (pass == 1) {
      // The fourth byte libjpeg writes is filler: the picture is opaque.
      for (uint32_t& p : pixels) p |= 0xFF000000u;
      out->width = width;
      out->height = height;
      out->pixels.swap(pixels);
    }
  }
  return true;
}

// ---------------------------------------------------------------- BMP

int MaskShift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Length of the run of ones that starts at the lowest set bit: 5 for 0x7C00.
int MaskBits(uint32_t mask) {
  mask >>= MaskShift(mask);
  int n = 0;
  while (mask & 1) {
    mask >>= 1;
    ++n;
  }
  return n;
}

// Widens a masked field to 8 bits.
uint32_t Field8(uint32_t value, uint32_t mask) {
  // Narrow fields are stretched so that their maximum becomes 255: with 5 bits, 31 gives 255 and
  // 16 gives 16 * 255 / 31 = 131. Fields of 8 bits or more keep their top 8, and an empty mask
  // gives 0.
  int bits = MaskBits(mask);
  if (bits == 0) return 0;
  uint32_t v = (value & mask) >> MaskShift(mask);
  if (bits >= 8) return v >> (bits - 8);
  return v * 255 / ((1u << bits) - 1);
}

bool DecodeBmp(const uint8_t* data, size_t size, PlatformImage* out) {
  // The 14-byte file header and the smallest accepted info header, so the fixed offsets below are
  // readable and size - 14 cannot wrap.
  if (size < 14 + 40) return false;
  uint32_t dataOffset = ReadU32(data + 10);
  uint32_t headerSize = ReadU32(data + 14);
  if (headerSize < 40 || headerSize > size - 14) return false;
  const uint8_t* info = data + 14;
  int32_t width = int32_t(ReadU32(info + 4));
  int32_t rawHeight = int32_t(ReadU32(info + 8));
  uint32_t bitCount = ReadU16(info + 14);
  uint32_t compression = ReadU32(info + 16);
  uint32_t coloursUsed = ReadU32(info + 32);
  bool topDown = rawHeight < 0;
  // A negative height marks rows stored from the top. It is widened before the sign changes, as
  // the lowest 32-bit value has no positive counterpart.
  long long height = topDown ? -(long long)rawHeight : rawHeight;
  if (!SizeAcceptable(width, height)) return false;

  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};  // 16 bits: 5-5-5 unless the header says otherwise
  if (bitCount == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  size_t paletteStart = 14 + size_t(headerSize);
  if (compression == 3 && (bitCount == 16 || bitCount == 32)) {
    // The three masks follow a 40-byte header, or sit inside a longer one.
    size_t at = headerSize >= 52 ? 14 + 40 : paletteStart;
    if (at + 12 > size) return false;
    for (int i = 0; i < 3; ++i) masks[i] = ReadU32(data + at + 4 * i);
    if (headerSize == 40) paletteStart += 12;
  } else if (compression != 0) {
    return false;  // run-length packed bitmaps are not used by the game
  }

  uint32_t palette[256] = {};
  if (bitCount <= 8) {
    if (bitCount != 1 && bitCount != 4 && bitCount != 8) return false;
    // A count of 0 means a full palette. Larger counts are cut to what the pixel bits can address,
    // so the 256-entry table cannot overflow.
    uint32_t entries = coloursUsed ? coloursUsed : (1u << bitCount);
    if (entries > (1u << bitCount)) entries = 1u << bitCount;
    if (paletteStart > size || (size - paletteStart) / 4 < entries) return false;
    for (uint32_t i = 0; i < entries; ++i) {
      const uint8_t* e = data + paletteStart + 4 * i;
      palette[i] = 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
    }
  } else if (bitCount != 16 && bitCount != 24 && bitCount != 32) {
    return false;
  }

  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives 16
  // bytes.
  size_t rowBytes = ((size_t(width) * bitCount + 31) / 32) * 4;
  // Dividing the remaining bytes avoids a product that could overflow. Width is at least 1, so
  // rowBytes is at least 4.
  if (dataOffset > size || (size - dataOffset) / rowBytes < size_t(height)) return false;

  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  for (long long y = 0; y < height; ++y) {
    // Stored rows normally run from the bottom: with height 3, output row 0 reads stored row 2.
    const uint8_t* row = data + dataOffset + size_t(topDown ? y : height - 1 - y) * rowBytes;
    uint32_t* dst = pixels.data() + size_t(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t p = 0;
      switch (bitCount) {
        // The leftmost pixel is in the highest bit: x = 10 reads byte 1 shifted right by 5.
        case 1: p = palette[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
        // The left pixel of each pair is in the high half: x = 3 reads the low half of byte 1.
        case 4: p = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
        case 8: p = palette[row[x]]; break;
        case 16:
        case 32: {
          uint32_t v = bitCount == 16 ? ReadU16(row + 2 * x) : ReadU32(row + 4 * x);
          // Alpha is forced to opaque, so the spare bits of 16- and 32-bit pixels are ignored.
          p = 0xFF000000u | Field8(v, masks[0]) << 16 | Field8(v, masks[1]) << 8 | Field8(v, masks[2]);
          break;
        }
        case 24: p = 0xFF000000u | uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x]; break;
      }
      dst[x] = p;
    }
  }
  out->width = width;
  out->height = int(height);
  out->pixels.swap(pixels);
  return true;
}

}  // namespace

bool PlatformDecodeImageMemory(const void* data, size_t size, PlatformImage* out) {
  if (data == nullptr || out == nullptr) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // Decoded into a local first, so a refused picture leaves *out as it was.
  PlatformImage result;
  bool ok = false;
  static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && memcmp(bytes, kPngSignature, 8) == 0)
    ok = DecodePng(bytes, size, &result);
  else if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    ok = DecodeJpeg(bytes, size, &result);
  else if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
    ok = DecodeBmp(bytes, size, &result);
  if (ok) *out = std::move(result);
  return ok;
}

bool PlatformDecodeImageFile(const char* windowsPath, PlatformImage* out) {
  FILE* f = PlatformFileOpen(windowsPath, "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  // A picture file larger than this holds no picture the decoders would accept.
  const size_t kLimit = size_t(1) << 30;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) {
    // Tested before the chunk is added, so the buffer never holds more than the limit.
    if (bytes.size() + n > kLimit) {
      fclose(f);
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  fclose(f);
  // An empty file matches no signature and is refused there.
  return PlatformDecodeImageMemory(bytes.data(), bytes.size(), out);
}
