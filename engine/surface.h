// One device surface that is not a texture: a system-memory picture from an image pack, a depth
// buffer or a lockable render target.
#pragma once
#include "engine/object.h"
#include "engine/types.h"

class PlatformSurface;

// Pixel format choices for CreateSurfaceFromPack, turned into a real format when the surface is
// made; the first three follow the current display settings.
enum SurfaceFormatKind : u32 {
  FORMAT_BACKBUFFER = 1,
  FORMAT_TEXTURE = 2,
  FORMAT_ALPHATEXTURE = 3,
  FORMAT_WIDEUSE = 4,
};

// One class serves all three kinds: the two flags tell them apart, and both are 0 for a pack
// picture.
class Surface : public EngineObject {
 public:
  Surface();
  ~Surface() override;

  virtual void OnDeviceLost();
  virtual void OnDeviceReset();
  virtual i32 GetWidth();
  virtual i32 GetHeight();
  virtual u32 GetFormat();
  virtual u32 SetAsRenderTarget();
  virtual u32 SetAsDepthBuffer();
  virtual u32 Lock(void** bits, i32* pitch);
  virtual void Unlock();
  virtual void CopyToRenderTarget(i32 destinationX, i32 destinationY, i32 left, i32 top, i32 right, i32 bottom);
  virtual void CopyFromRenderTarget(i32 destinationX, i32 destinationY, i32 left, i32 top, i32 right, i32 bottom);
  virtual void CopyFromBackBuffer(i32 destinationX, i32 destinationY, i32 left, i32 top, i32 right, i32 bottom);
  virtual u32 IsValid();

  u32 isRenderTarget;
  u32 isDepthBuffer;
  u32 lockSucceeded;
  // Set as the last step of a creation; it stays 1 through a device loss, when surface is null.
  u32 valid;
  PlatformSurface* surface;
  i32 width, height;
  u32 format;
};

// Does not return null on a load or device error: test IsValid, and release the object either way.
Surface* CreateSurfaceFromPack(const char* packPath, const char* entryName, u32 kind, ProgressCallback cb);
Surface* CreateDepthBuffer(u32 width, u32 height, ProgressCallback cb);
Surface* CreateRenderTarget(u32 width, u32 height, ProgressCallback cb);

u32 InitializeSurface();
void DestroySurface();
void OnDeviceLostSurfaces();
void OnDeviceResetSurfaces();
