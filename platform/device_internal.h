// Pieces the two device backends share: memory-held pixels and the backend entry points.
#pragma once
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/device.h"

// Live object count of the layer's device objects (both backends), for leak checks in tests.
extern int g_deviceLiveObjects;

// The reference count of a device object: made holding one reference, it deletes itself when
// the last one goes.
template <typename Interface>
class Counted : public Interface {
 public:
  uint32_t Release() override {
    uint32_t r = --refs_;
    if (r == 0) delete this;
    return r;
  }

 protected:
  uint32_t refs_ = 1;
};

// The same for the objects that also hand out further references.
template <typename Interface>
class RefCounted : public Counted<Interface> {
 public:
  uint32_t AddRef() override { return ++this->refs_; }
};

// Pixels held in memory, rows top-down. The recording backend keeps every surface this way; the
// OpenGL backend uses it for image surfaces and lock copies. The bytes are made (zeroed) when
// first used, and two surfaces can hold one set of bytes until either is written, so a texture
// refreshed from its copy does not hold the picture twice.
class MemSurface : public PlatformSurface {
 public:
  MemSurface(uint32_t w, uint32_t h, PlatformPixelFormat f);
  uint32_t AddRef() override { return ownerTexture ? ownerTexture->AddRef() : ++refs_; }
  uint32_t Release() override;
  uint32_t Width() const override { return width_; }
  uint32_t Height() const override { return height_; }
  PlatformPixelFormat Format() const override { return format_; }
  // A lock may write: the surface then holds bytes of its own.
  DevResult LockRect(DevLockedRect* out, const DevRect* rect) override;
  // New bytes are not cleared, and a pending fill or shared bytes are let go instead of being
  // written or copied.
  DevResult LockToOverwrite(DevLockedRect* out) override;
  DevResult UnlockRect() override;
  // The writer waits for the first use of the pixels.
  DevResult WriteLater(PixelWriter write) override;

  // A row to write (the surface's own bytes) and a row to read (perhaps shared).
  uint8_t* Row(uint32_t y) { return Own() + (size_t)y * pitch_; }
  const uint8_t* ReadRow(uint32_t y) { return Made() + (size_t)y * pitch_; }
  int32_t Pitch() const { return pitch_; }
  bool Locked() const { return locked_; }
  // Takes the bytes of another surface of the same size and format, shared until one is
  // written (copied instead into bytes of its own, and while either is locked, so that a
  // lock's pointer stays its own).
  void ShareFrom(MemSurface* other);
  // Every pixel set to one packed value of the surface's b bytes (2 or 4). The pixels are
  // written when first read or written, which a cleared target that nothing reads never is.
  void Fill(uint32_t packed, uint32_t b);
  // True, with the packed value, while the whole surface is one fill not yet written.
  bool PendingFill(uint32_t* packed) const {
    if (fillPending_) *packed = fillValue_;
    return fillPending_;
  }
  void Destroy() { delete this; }  // for the texture that owns this level
  PlatformTexture* ownerTexture = nullptr;  // set for a texture level: references go to the texture

 protected:
  ~MemSurface() override;

 private:
  uint8_t* Made();
  uint8_t* Own();
  void Settle();  // writes a pending fill or pending writer into bytes of its own
  void WriteFill();
  uint32_t refs_ = 1;
  uint32_t width_, height_;
  PlatformPixelFormat format_;
  int32_t pitch_;
  bool locked_ = false;
  size_t Bytes() const { return (size_t)pitch_ * height_; }
  std::shared_ptr<uint8_t> pixels_;  // Bytes() long, or null while all zero
  bool fillPending_ = false;         // the pixels are all fillValue_, whatever pixels_ holds
  uint32_t fillValue_ = 0, fillBytes_ = 0;
  // The pixels a writer will make, whatever pixels_ holds: shared by the surfaces that took them
  // before they were made, and made once, by the first of those that needs them.
  struct PendingPixels {
    PixelWriter write;
    std::shared_ptr<uint8_t> made;
  };
  std::shared_ptr<PendingPixels> pending_;
};

// Vertex or index bytes in memory (both backends draw buffers from memory).
class MemBuffer : public RefCounted<PlatformBuffer> {
 public:
  MemBuffer(uint32_t length, uint32_t usage, uint32_t format, DevPool pool)
      : usage_(usage), format_(format), pool_(pool), bytes_(length, 0) {
    ++g_deviceLiveObjects;
  }
  uint32_t Length() const override { return (uint32_t)bytes_.size(); }
  uint32_t Usage() const override { return usage_; }
  DevPool Pool() const override { return pool_; }
  uint32_t Format() const override { return format_; }
  DevResult Lock(uint32_t offset, uint32_t size, void** out, uint32_t) override {
    if (locked_ || !out || offset > bytes_.size() || size > bytes_.size() - offset) return DEV_INVALID_CALL;
    locked_ = true;
    *out = bytes_.data() + offset;
    return DEV_OK;
  }
  DevResult Unlock() override {
    if (!locked_) return DEV_INVALID_CALL;
    locked_ = false;
    return DEV_OK;
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  ~MemBuffer() override { --g_deviceLiveObjects; }
  uint32_t usage_, format_;
  DevPool pool_;
  bool locked_ = false;
  std::vector<uint8_t> bytes_;
};

// Puts an object into a slot that holds a reference to it (or empties the slot for null). The
// new reference is taken before the old one goes, so holding the same object again is safe.
template <typename T>
void HoldReference(T** slot, std::type_identity_t<T>* object) {
  if (object) object->AddRef();
  if (*slot) (*slot)->Release();
  *slot = object;
}

// The vertices a buffer draw reads, gathered into one run (through the indices when given).
// False when the draw would read outside the buffers.
bool GatherVertices(const MemBuffer* vertices, uint32_t stride, const MemBuffer* indices, uint32_t baseVertex,
                    DevPrimitive type, uint32_t start, uint32_t primitives, std::vector<uint8_t>* out);

// Fills every pixel of a memory surface with an 0xAARRGGBB colour converted to its format.
void MemSurfaceFill(MemSurface* s, uint32_t argb);
// Converts an 0xAARRGGBB colour to a pixel value of the format (2 or 4 bytes).
uint32_t PackColour(PlatformPixelFormat f, uint32_t argb);
// Converts a pixel value of the format back to 0xAARRGGBB (formats without alpha give 0xFF).
uint32_t UnpackColour(PlatformPixelFormat f, uint32_t pixel);
// Copies a rectangle between two memory surfaces of the same format, clipped to both.
DevResult MemCopyRect(MemSurface* src, const DevRect* srcRect, MemSurface* dst, const DevPoint* at);


bool RecordingLoadLibrary();
bool RecordingFindEntry();
PlatformGraphics* RecordingGraphicsCreate();
bool GlLoadLibrary();
bool GlFindEntry();
PlatformGraphics* GlGraphicsCreate();
void GlUnloadLibrary();
