// The engine's 2-D picture: a one-level texture in the device's default pool with a
// system-memory copy it is rebuilt from after device loss, the size of the picture it holds and
// the factors that turn picture pixels into texture coordinates.
#pragma once
#include "engine/object.h"
#include "engine/types.h"

class PlatformTexture;
class PlatformSurface;
class Surface;

// The float rectangle and point that the F variants of the draws read (see the sprite batch).
struct Rect2D {
  f32 left, top, right, bottom;
};
struct Point2D {
  f32 x, y;
};

// The screen vertex of the texture draws: position, rhw, colour, texture coordinates (28 bytes).
struct TexturedScreenVertex {
  f32 x, y, z, rhw;
  u32 colour;
  f32 u, v;
};
static_assert(sizeof(TexturedScreenVertex) == 28, "screen vertex layout");

class Texture : public EngineObject {
 public:
  Texture();
  ~Texture() override;

  virtual void OnDeviceLost();
  virtual void OnDeviceReset();
  virtual u32 CreateBackup();
  virtual const char* CopyFromD3DSurface(PlatformSurface* picture);
  virtual i32 GetWidth();
  virtual i32 GetHeight();
  virtual i32 GetImageWidth();
  virtual i32 GetImageHeight();
  virtual f32 GetInvImageWidth();
  virtual f32 GetInvImageHeight();
  virtual u32 GetFormat();
  virtual PlatformTexture* GetD3DTexture();
  virtual u32 SetAsRenderTarget();
  virtual u32 Lock(void** bits, i32* pitch);
  virtual void Unlock();
  virtual void Update();
  virtual void CopyToRenderTarget(i32 destinationX, i32 destinationY, i32 left, i32 top, i32 right, i32 bottom);
  virtual void CopyFromRenderTarget(i32 destinationX, i32 destinationY, i32 left, i32 top, i32 right, i32 bottom);
  virtual void CopyFromBackBuffer(i32 destinationX, i32 destinationY, i32 left, i32 top, i32 right, i32 bottom);
  virtual void CopyFromSurface(i32 destinationX, i32 destinationY, i32 left, i32 top, i32 right, i32 bottom,
                               Surface* source);
  virtual void DrawF(const Rect2D* destination, f32 depth, const Rect2D* source, u32 colour, u32 blend);
  virtual void Draw(const RECT* destination, f32 depth, const RECT* source, u32 colour, u32 blend);
  virtual void DrawRotateF(const Rect2D* destination, f32 depth, const Rect2D* source, i32 angle, u32 colour,
                           u32 blend);
  virtual void DrawRotate(const RECT* destination, f32 depth, const RECT* source, i32 angle, u32 colour, u32 blend);
  virtual void DrawQuadF(const Point2D corners[4], f32 depth, const Rect2D* source, u32 colour, u32 blend);
  virtual void DrawQuad(const i32 corners[8], f32 depth, const RECT* source, u32 colour, u32 blend);
  virtual u32 GetByteSize();
  virtual u32 IsValid();
  virtual u32 SaveBitmap(const char* path);
  virtual void Fill(u32 colour);

  u32 isRenderTarget;
  u32 lockSucceeded;
  u32 valid;
  PlatformTexture* texture;
  PlatformTexture* backup;
  i32 width, height;
  u32 format;
  i32 imageWidth, imageHeight;
  f32 invImageWidth, invImageHeight;
  // The bytes this texture added to the video-memory tally; its release takes off the same.
  i32 vramBytes;
};

Texture* CreateTextureFromPack(const char* packPath, const char* entryName, u32 alpha, ProgressCallback cb);
Texture* CreateTextureFromFile(const char* path, u32 colorKey, u32 alpha, ProgressCallback cb);
Texture* CreateBlankTexture(u32 width, u32 height, u32 alpha, ProgressCallback cb);
Texture* CreateScreenTexture(u32 width, u32 height, ProgressCallback cb);
Texture* CreateRenderTexture(u32 width, u32 height, u32 alpha, ProgressCallback cb);

// The one clipping rule of the rectangle copies of textures and surfaces: a negative destination
// coordinate moves the source edge and becomes 0; the far edges are cut to the destination size.
void ClipRectangleCopy(i32* destinationX, i32* destinationY, i32* left, i32* top, i32* right, i32* bottom,
                       i32 destinationWidth, i32 destinationHeight);
// The device copy of a rectangle between two surfaces (nothing for an empty rectangle).
void CopySurfaceRect(PlatformSurface* from, PlatformSurface* to, i32 destinationX, i32 destinationY, i32 left,
                     i32 top, i32 right, i32 bottom);

u32 InitializeTexture();
void DestroyTexture();
void OnDeviceLostTextures();
void OnDeviceResetTextures();
// The half texel the draws move their texture coordinates inward by (0.0 until the device's
// default states set 0.5), and the constant half pixel added to every screen position.
void SetTexelInset(f32 inset);
f32 GetTexelInset();
f32 GetPixelOffset();

// Puts t into a holder's texture slot, or nothing when t is missing or not valid. The new
// reference is taken before the old one goes: the holder may have the last reference of the
// very texture it is given again.
void HoldValidTexture(Texture** slot, Texture* t);
// The texture coordinates of a rectangle of t's texels, each edge drawn in by the texel inset.
Rect2D TexelRectToUv(Texture* t, const Rect2D& texels);

// Makes a texture the way the utility library does: sizes rounded up to what the device
// accepts (powers of two, square, its largest size), one level. Writes the made texture.
i32 CreateDeviceTexture(u32 width, u32 height, u32 usage, u32 format, u32 pool, PlatformTexture** out);
