// The recording graphics with the texture and surface lists started and their device-loss
// walkers registered as the engine frame does, plus pack and pixel helpers.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "device_test_util.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "lag_pack_writer.h"

class TextureDevice : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    InitializeTexture();
    InitializeSurface();
    RegisterLists();
  }
  void TearDown() override {
    DestroySurface();
    DestroyTexture();
    RecordingGraphics::TearDown();
  }
  static void RegisterLists() {
    RegisterDeviceLossWalker(LOSS_SURFACES, OnDeviceLostSurfaces, OnDeviceResetSurfaces);
    RegisterDeviceLossWalker(LOSS_TEXTURES, OnDeviceLostTextures, OnDeviceResetTextures);
    SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
    SetDepthSurfaceSelector([](Surface* s) { return s->SetAsDepthBuffer(); });
  }
  // Graphics again with another fixture (the lists keep their objects).
  void Restart() {
    DestroyGraphics();
    ResetGraphicsStateForTest();
    Start();
  }

  // A one-entry pack of an 8-bit BGRA picture whose pixel (x, y) is argb(x, y).
  std::string Pack(const char* name, u32 w, u32 h, const std::function<u32(u32, u32)>& argb) {
    LagTestEntry e;
    e.name = name;
    e.width = w;
    e.height = h;
    e.type = 1;
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < w; ++x) {
        u32 c = argb(x, y);
        e.data.insert(e.data.end(), {u8(c), u8(c >> 8), u8(c >> 16), u8(c >> 24)});
      }
    return dir_.Write((std::string(name) + ".dat").c_str(), BuildLagPack({e}));
  }

  static std::string Id(const void* p) {
    char b[16];
    snprintf(b, sizeof b, "0x%08X", ObjectLogId(p));
    return b;
  }
  static std::string Vram() {
    char b[32];
    snprintf(b, sizeof b, "%.3lf", (double)GetVideoMemoryUsed() / 1048576.0);
    return b;
  }
  // The 640 x 480 back buffer with every pixel holding its own column number, opaque.
  static void FillBackBufferWithColumns() {
    PlatformSurface* back = nullptr;
    ASSERT_EQ(GetDevice()->GetBackBuffer(&back), DEV_OK);
    DevLockedRect lr = {};
    ASSERT_EQ(back->LockRect(&lr, nullptr), DEV_OK);
    for (u32 y = 0; y < 480; ++y)
      for (u32 x = 0; x < 640; ++x) ((u32*)((u8*)lr.bits + y * lr.pitch))[x] = 0xFF000000u | x;
    back->UnlockRect();
    back->Release();
  }
  // Every byte of a device texture or surface, row after row without padding.
  static std::vector<u8> Bytes(PlatformSurface* s) {
    DevLockedRect r = {};
    std::vector<u8> out;
    if (s->LockRect(&r, nullptr) != DEV_OK) return out;
    u32 row = s->Width() * PlatformPixelFormatBytes(s->Format());
    for (u32 y = 0; y < s->Height(); ++y) {
      const u8* p = (const u8*)r.bits + (size_t)y * r.pitch;
      out.insert(out.end(), p, p + row);
    }
    s->UnlockRect();
    return out;
  }
  static std::vector<u8> Bytes(PlatformTexture* t) {
    PlatformSurface* level = nullptr;
    if (!t || t->GetSurfaceLevel(0, &level) != DEV_OK) return {};
    std::vector<u8> out = Bytes(level);
    level->Release();
    return out;
  }
  static u32 Pixel32(const std::vector<u8>& bytes, u32 width, u32 x, u32 y) {
    size_t at = ((size_t)y * width + x) * 4;
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | (u32)bytes[at + 3] << 24;
  }
  static std::vector<TexturedScreenVertex> Vertices(const RecordedCall& draw) {
    std::vector<TexturedScreenVertex> v(draw.bytes.size() / sizeof(TexturedScreenVertex));
    memcpy(v.data(), draw.bytes.data(), v.size() * sizeof(TexturedScreenVertex));
    return v;
  }

  TempFolder dir_;
};
