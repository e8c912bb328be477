// A batch of camera-facing particle quads in world space: each particle is a textured, coloured
// rectangle centred on a 3-D point and turned to face the current camera, optionally spun about
// its centre; drawn with one call under the camera's view and projection.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/types.h"

// The world vertex of the 3-D primitives: position, colour, one coordinate pair (24 bytes).
struct PerticleVertex {
  f32 x, y, z;
  u32 colour;
  f32 u, v;
};
static_assert(sizeof(PerticleVertex) == 24, "particle vertex layout");

class Perticle : public EngineObject {
 public:
  Perticle();
  ~Perticle() override;

  virtual u32 AddTriangle(const PerticleVertex v[3]);
  virtual void FaceCamera(Vector3 corners[4], const Vector3* centre);
  virtual void OnDeviceLost();
  virtual void OnDeviceReset();
  virtual void SetTexture(Texture* texture);
  virtual u32 AddParticle(f32 x, f32 y, f32 z, f32 width, f32 height, const RECT* texels, u32 colour);
  virtual u32 AddParticleRotated(f32 x, f32 y, f32 z, f32 width, f32 height, const RECT* texels, u32 colour,
                                 i32 angle);
  virtual void Clear();
  virtual void Draw();

  Texture* texture;
  DynamicVertexBuffer vertexBuffer;
  u32 blendMode;
  u32 polygonCount;
  u32 maxPolygons;
  u32 vertexStride;
  u32 vertexFormat;
  u32 bytesQueued;
  std::vector<u8> systemVertices;

 private:
  u32 Queue(f32 x, f32 y, f32 z, f32 width, f32 height, const RECT* texels, u32 colour, const i32* angle);
};

u32 InitializePerticle();
void DestroyPerticle();
void OnDeviceLostPerticles();
void OnDeviceResetPerticles();
// The third argument that callers pass (0) is not read.
Perticle* CreatePerticle(u32 maxParticles, u32 blendMode, u32 unused = 0);
