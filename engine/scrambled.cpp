#include "engine/scrambled.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/app_frame.h"
#include "platform/path.h"
#include "platform/window.h"

namespace {

const u8 kMagic[4] = {'L', 'S', 'D', 0};

// Writer and reader must agree on this; files made under another rule do not read back.
u8 KeyStart(u32 length) { return (u8)(length * 13u + 0x4Cu); }

u8 SwapHalves(u8 b) { return (u8)((b << 4) | (b >> 4)); }

void PutU32(u8* p, u32 v) {
  p[0] = (u8)v;
  p[1] = (u8)(v >> 8);
  p[2] = (u8)(v >> 16);
  p[3] = (u8)(v >> 24);
}

}  // namespace

u32 WriteScrambledFile(const char* path, const u8* data, u32 length, ProgressCallback progress) {
  FILE* f = PlatformFileOpen(path, "wb");
  if (!f) return 0;
  // The whole image is built first so that one write either stores it or reports the failure.
  std::vector<u8> image((size_t)length + 8);
  memcpy(image.data(), kMagic, 4);
  PutU32(image.data() + 4, length);
  u8 key = KeyStart(length);
  u32 left = length;
  for (u32 i = 0; i < length; ++i) {
    image[8 + (size_t)i] = SwapHalves((u8)(data[i] ^ key));
    ++key;
    --left;
    if ((left & 0xFFFFu) == 0 && progress) progress(0);
  }
  bool ok = fwrite(image.data(), 1, image.size(), f) == image.size();
  if (fclose(f) != 0) ok = false;
  return ok ? 1 : 0;
}

u32 ReadScrambledFile(const char* path, u8* buffer, u32 length, ProgressCallback progress) {
  SetCurrentFolderToExecutable();
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return 0;
  u8 head[8];
  if (fread(head, 1, 8, f) != 8 || memcmp(head, kMagic, 4) != 0) {
    fclose(f);
    return 0;
  }
  u32 stored = (u32)head[4] | ((u32)head[5] << 8) | ((u32)head[6] << 16) | ((u32)head[7] << 24);
  if (stored != length) {
    fclose(f);
    return 0;
  }
  // Read into a scratch copy: a file that ends early (or runs on past its payload) is refused
  // and the caller's buffer keeps what it held.
  std::vector<u8> payload((size_t)length + 1);
  size_t got = fread(payload.data(), 1, payload.size(), f);
  fclose(f);
  if (got != (size_t)length) return 0;
  u8 key = KeyStart(length);
  for (u32 i = 0; i < length; ++i) {
    buffer[i] = (u8)(SwapHalves(payload[i]) ^ key);
    ++key;
    if ((i & 0xFFFFu) == 0 && progress) progress(0);
  }
  return 1;
}

void GetMemoryStatus(u32* totalBytes, u32* freeBytes) {
  uint64_t total = 0, avail = 0;
  PlatformMemoryStatus(&total, &avail);
  if (totalBytes) *totalBytes = total > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)total;
  if (freeBytes) *freeBytes = avail > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)avail;
}
