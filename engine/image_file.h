// The engine's one-shot picture reader: one entry of a "LAG" image pack (named raw images,
// optionally LZSS-packed) or one picture file, decoded to 32-bit pixels and written into a
// locked surface in that surface's format, dithered down for the 16-bit formats.
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/pixel_format.h"
#include "engine/types.h"

// LagPixelType: the low two bits choose the element; 4 to 7 are 0 to 3 stored LZSS-packed.
enum LagPixelType : u32 {
  LAG_PIXEL_4444 = 0,    // one u16: bits 12-15 blue, 8-11 green, 4-7 red, 0-3 alpha
  LAG_PIXEL_8888 = 1,    // four u8: blue, green, red, alpha
  LAG_PIXEL_16161616 = 2,  // four u16
  LAG_PIXEL_FLOAT = 3,   // four f32, 0.0 to 1.0
  LAG_PIXEL_PACKED = 4,  // added to one of the above
};

// Size of one entry header in a pack, and of its name field.
constexpr u32 kLagEntryHeaderSize = 32;
constexpr u32 kLagNameSize = 16;

// Every pixel buffer of a load is written whole before anything reads it (a short or broken
// entry fails the load instead): its growth leaves the new bytes unset.
using PixelBuffer = std::vector<u8, UnsetAllocator<u8>>;

class ImageFile : public EngineObject {
 public:
  ImageFile();
  ~ImageFile() override;

  virtual u32 DitherTo5Bit(u32 value, i32 x, i32 y);
  virtual u32 DitherTo4Bit(u32 value, i32 x, i32 y);
  // Converts width x height elements of one pixel type into another; *destination must hold
  // width x height elements of the destination type.
  virtual void ConvertPixelType(i32 width, i32 height, u32 sourceType, const void* source, u32 destinationType,
                                u8** destination, ProgressCallback cb);
  // Loads one entry; null on success, else the reason (valid until the next failure).
  virtual const char* LoadFromPack(const char* packPath, const char* entryName, ProgressCallback cb);
  // Finds an entry and returns its unpacked byte size, 0 when it cannot be read. With pixels
  // given, the entry is unpacked into *pixels, which holds pixelCapacity bytes.
  virtual u32 ReadPackEntry(const char* packPath, const char* name, u32* width, u32* height, u8** pixels,
                            u32 pixelCapacity, u32* pixelType, ProgressCallback cb);
  virtual u32 GetImageBytes(u32 width, u32 height, u32 pixelType);
  virtual u32 IsCompressedType(u32 pixelType);
  virtual void GetPixels(u8** pixels, u32* pitch);
  virtual void GetSize(u32* width, u32* height);
  // Writes the picture into a locked surface whose rows are destinationPitch bytes apart and
  // which holds at least width x height pixels. 1 when written, 0 for a format not handled.
  virtual u32 ConvertToTextureFormat(u8* destination, i32 destinationPitch, u32 format, ProgressCallback cb);

  // The same into a locked rectangle that says its own size: only the part of the picture
  // that fits is written.
  u32 ConvertToLockedRect(const LockedRect* destination, ProgressCallback cb);
  // The same load for a 32-bit surface: fails as LoadFromPack does, and gives the picture's size
  // at once, but a packed entry of 8-bit channels stays packed (pixels null) until
  // UnpackToSurface, or the writer TakeUnpacker hands out, writes it straight into the rows.
  const char* LoadFromPackForSurface(const char* packPath, const char* entryName);
  // Writes the packed picture into a locked 32-bit surface of its size whose rows are
  // destinationPitch bytes apart. 1 when written, 0 when the rows are too narrow or nothing
  // waits packed.
  u32 UnpackToSurface(u8* destination, i32 destinationPitch);
  // The same unpacking as a writer for later, which owns the packed bytes from here on (nothing
  // waits packed in the picture after it); empty when nothing waits packed. Its stream was
  // walked by the load, so it fills rows of the picture's width or wider.
  std::function<void(u8* destination, i32 destinationPitch)> TakeUnpacker();

  // Picture files for the texture creator from a file (PNG, JPEG, BMP): pixels equal to
  // colorKey (0xAARRGGBB, 0 for none) become transparent black. Null on success, else the
  // reason: "ファイルが見つかりません" or "ファイル読み込みに失敗".
  const char* LoadFromFile(const char* path, u32 colorKey);
  const char* LoadFromMemory(const void* data, u32 size, u32 colorKey);

  u8* pixels;  // blue, green, red, alpha bytes a pixel, rows from the top; null until loaded
  i32 width;
  i32 height;
  i32 pitch;

 private:
  void TakePixels(PixelBuffer&& buffer, i32 w, i32 h);
  PixelBuffer pixelStorage;
  PixelBuffer packedStorage;  // a packed entry waiting for UnpackToSurface or TakeUnpacker
};

// Allocates and constructs one ImageFile (reference count 1).
ImageFile* CreateImageFile();

// The pack's LZSS decoder: reads at most sourceSize bytes and writes exactly size bytes into
// *destination. 1 when size bytes were produced, 0 when the stream ran out first (or size 0).
u32 DecodeLzss(const u8* source, u32 sourceSize, u8** destination, u32 size, ProgressCallback cb);
// 1 when DecodeLzss would produce size bytes from the stream, 0 when it would run out first.
u32 LzssStreamFills(const u8* source, u32 sourceSize, u32 size);

// Writes a locked rectangle as an uncompressed 24-bit bottom-up BMP (for the texture's
// SaveBitmap). 1 when the file was written, 0 when it could not be opened or written.
u32 SaveLockedRectBitmap(const char* path, const LockedRect* source);
