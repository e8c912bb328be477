// Pieces the two device backends share: memory-held pixels and the backend entry points.
#pragma once
#include <cstring>
#include <vector>

#include "platform/device.h"

// Pixels held in memory, rows top-down. The recording backend keeps every surface this way; the
// OpenGL backend uses it for image surfaces, system-memory textures and lock copies.
class MemSurface : public PlatformSurface {
 public:
  MemSurface(uint32_t w, uint32_t h, PlatformPixelFormat f);
  uint32_t AddRef() override { return ownerTexture ? ownerTexture->AddRef() : ++refs_; }
  uint32_t Release() override;
  uint32_t Width() const override { return width_; }
  uint32_t Height() const override { return height_; }
  PlatformPixelFormat Format() const override { return format_; }
  DevResult LockRect(DevLockedRect* out, const DevRect* rect) override;
  DevResult UnlockRect() override;

  uint8_t* Row(uint32_t y) { return pixels_.data() + (size_t)y * pitch_; }
  int32_t Pitch() const { return pitch_; }
  bool Locked() const { return locked_; }
  std::vector<uint8_t>& Pixels() { return pixels_; }
  void Destroy() { delete this; }  // for the texture that owns this level
  // Called after every unlock (the OpenGL backend uploads the pixels then).
  void (*onUnlock)(MemSurface*, void*) = nullptr;
  void* onUnlockContext = nullptr;
  PlatformTexture* ownerTexture = nullptr;  // set for a texture level: references go to the texture

 protected:
  ~MemSurface() override;

 private:
  uint32_t refs_ = 1;
  uint32_t width_, height_;
  PlatformPixelFormat format_;
  int32_t pitch_;
  bool locked_ = false;
  std::vector<uint8_t> pixels_;
};

// Fills every pixel of a memory surface with an 0xAARRGGBB colour converted to its format.
void MemSurfaceFill(MemSurface* s, uint32_t argb);
// Converts an 0xAARRGGBB colour to a pixel value of the format (2 or 4 bytes).
uint32_t PackColour(PlatformPixelFormat f, uint32_t argb);
// Converts a pixel value of the format back to 0xAARRGGBB (formats without alpha give 0xFF).
uint32_t UnpackColour(PlatformPixelFormat f, uint32_t pixel);
// Copies a rectangle between two memory surfaces of the same format, clipped to both.
DevResult MemCopyRect(MemSurface* src, const DevRect* srcRect, MemSurface* dst, const DevPoint* at);

// Live object count of the layer's device objects (both backends), for leak checks in tests.
extern int g_deviceLiveObjects;

bool RecordingLoadLibrary();
bool RecordingFindEntry();
PlatformGraphics* RecordingGraphicsCreate();
bool GlLoadLibrary();
bool GlFindEntry();
PlatformGraphics* GlGraphicsCreate();
void GlUnloadLibrary();
