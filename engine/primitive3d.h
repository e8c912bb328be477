// A batch of textured, coloured triangles in world space with its own transform: emptied, filled
// and drawn with one device call every frame.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/object.h"
#include "engine/types.h"

class Texture;

// The field order has to match PRIM3D_VERTEX_FORMAT, because the device reads these bytes
// directly: 12 for the position, 4 for the colour, 8 for the texture coordinates.
struct Prim3DVertex {
  f32 x, y, z;
  u32 colour;
  f32 u, v;
};
static_assert(sizeof(Prim3DVertex) == 24, "Prim3DVertex layout");
constexpr u32 PRIM3D_VERTEX_FORMAT = 0x142;  // XYZ | DIFFUSE | TEX1

class Primitive3D : public EngineObject {
 public:
  Primitive3D();
  ~Primitive3D() override;

  virtual u32 AddPolygon(Prim3DVertex* v, i32 n);
  virtual void OnDeviceLost();
  virtual void OnDeviceReset();
  virtual void Clear();
  virtual void Draw();
  virtual void SetTexture(Texture* texture);
  virtual u32 AddSprite(u32 mode, const void* points, const f32* widths, const i32* angles, const u32* colours,
                        const i32* rect, u32 count);
  virtual u32 AddQuad(const Prim3DVertex* v);
  virtual u32 AddTriangle(const Prim3DVertex* v);
  virtual u32 AddTwoVertices(const Prim3DVertex* v);
  virtual u32 AddOneVertex(const Prim3DVertex* v);
  virtual void ResetTransform();
  virtual void UpdateTransform();
  virtual void Yaw(i32 angle);
  virtual void Pitch(i32 angle);
  virtual void Roll(i32 angle);
  virtual void RotateX(i32 angle);
  virtual void RotateY(i32 angle);
  virtual void RotateZ(i32 angle);
  virtual void Move(f32 dx, f32 dy, f32 dz);

  // Holds a reference taken by SetTexture and dropped by the destructor; null draws untextured.
  Texture* texture;
  std::vector<u8>* vertexBuffer;  // the device-side copy (our device draws from memory)
  u32 blendMode;
  u32 polygonCount;
  // Must not change after creation, since both buffers were sized from it.
  u32 maxPolygons;
  // The offset in systemVertices where the next polygon goes; it grows by 24 per vertex.
  u32 bytesQueued;
  u32 verticesPerPolygon;
  // The lasting copy of the batch, owned here and kept through a device loss.
  Prim3DVertex* systemVertices;
  Vector3 front, up, right;
  Vector3 position;
  Matrix world;

  // Size of either copy in bytes: 100 polygons need 3 * 100 * 24 = 7200.
  u32 BufferBytes() const { return verticesPerPolygon * maxPolygons * (u32)sizeof(Prim3DVertex); }
};

u32 InitializePrimitive3D();
void DestroyPrimitive3D();
void OnDeviceLostPrimitive3Ds();
void OnDeviceResetPrimitive3Ds();
Primitive3D* CreatePrimitive3D(u32 maxPolygons, u32 blendMode, u32 unused = 0);
