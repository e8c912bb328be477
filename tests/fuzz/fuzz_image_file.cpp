// Hostile picture files (PNG, JPEG, BMP): decoded or refused, never read past their end.
#include <cstring>
#include <vector>

#include "engine/image_file.h"
#include "platform/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exactly sized copy, so a read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  PlatformImage image;
  if (PlatformDecodeImageMemory(bytes.data(), bytes.size(), &image)) {
    if (image.pixels.size() != size_t(image.width) * size_t(image.height)) __builtin_trap();
  }
  ImageFile* file = CreateImageFile();
  if (!file->LoadFromMemory(bytes.data(), u32(bytes.size()), 0xFFFF00FF)) {
    u32 w = 0, h = 0;
    file->GetSize(&w, &h);
    if (u64(w) * h <= 1 << 20) {
      std::vector<u8> bits(size_t(w) * h * 2);
      file->ConvertToTextureFormat(bits.data(), i32(w * 2), FMT_R5G6B5, nullptr);
    }
  }
  file->Release();
  return 0;
}
