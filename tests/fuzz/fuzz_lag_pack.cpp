// Hostile LAG packs: the reader must refuse or load them without touching memory it does not
// own, and whatever it loads must convert into every surface format.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz_lag_pack_" + std::to_string(getpid()) + ".dat";
  // Loading moves the current folder to the program's; libFuzzer's relative paths need it back.
  static char home[4096];
  if (!home[0] && !getcwd(home, sizeof home)) return 0;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) fwrite(data, 1, size, f);
  fclose(f);

  // Ask for the first entry's own name (lower-cased by the reader) and for a fixed one.
  char first[17] = {};
  if (size >= 24) memcpy(first, data + 8, 16);
  for (const char* name : {static_cast<const char*>(first), "a"}) {
    ImageFile* image = CreateImageFile();
    if (!image->LoadFromPack(path.c_str(), name, nullptr)) {
      u32 w = 0, h = 0;
      image->GetSize(&w, &h);
      if (u64(w) * h <= 1 << 20) {
        for (u32 format : {u32(FMT_A8R8G8B8), u32(FMT_R5G6B5), u32(FMT_A1R5G5B5), u32(FMT_A4R4G4B4)}) {
          u32 bpp = PixelFormatBytes(format);
          std::vector<u8> bits(size_t(w) * h * bpp);
          image->ConvertToTextureFormat(bits.data(), i32(w * bpp), format, nullptr);
        }
      }
    }
    image->Release();
    if (chdir(home) != 0) return 0;
  }

  // The decoder alone, asked for a size taken from the input.
  if (size >= 2) {
    u32 want = (u32(data[0]) | u32(data[1]) << 8) + 1;
    std::vector<u8> in(data + 2, data + size);
    std::vector<u8> out(want);
    u8* p = out.data();
    DecodeLzss(in.data(), u32(in.size()), &p, want, nullptr);
  }
  return 0;
}
