// Picture files (PNG, JPEG, BMP) decoded into 32-bit pixels for the engine's texture loading.
// Every decoder checks the sizes it is given before it reads; a file it cannot make sense of
// is refused as a whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct PlatformImage {
  // One 32-bit value 0xAARRGGBB a pixel, rows from the top, width values a row.
  std::vector<uint32_t> pixels;
  int width = 0;
  int height = 0;
};

// Largest picture side the decoders accept; nothing the game shows comes near it.
constexpr int kPlatformImageMaxSide = 8192;

// Decodes PNG, JPEG or uncompressed BMP (1, 4, 8, 16, 24 and 32 bits) by its leading bytes.
bool PlatformDecodeImageMemory(const void* data, size_t size, PlatformImage* out);
// The same for a file named by a game path (see platform/path.h).
bool PlatformDecodeImageFile(const char* windowsPath, PlatformImage* out);
