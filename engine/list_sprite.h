// A batch of textured ribbons in screen space: every strip is a triangle strip laid along a line
// of points, with a width and a direction per point and one texture stretched along it, written
// straight into the dynamic vertex buffer and drawn one call per strip.
#pragma once
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/types.h"

// The vertex in the buffer (28 bytes).
struct StripVertex {
  f32 x, y, z, rhw;
  u32 colour;
  f32 tu, tv;
};
static_assert(sizeof(StripVertex) == 28, "strip vertex layout");

class ListSprite : public EngineObject {
 public:
  ListSprite();
  ~ListSprite() override;

  virtual void OnDeviceLost();
  virtual void OnDeviceReset();
  virtual void SetTexture(Texture* texture);
  // Every array holds pointsPerStrip entries.
  virtual u32 AddStrip(const f32 x[], const f32 y[], const f32 z[], const f32 halfWidth[], const i32 angle[],
                       const u32 colour[], const RECT* texels);
  virtual void Draw();
  virtual void Clear();

  Texture* texture;
  DynamicVertexBuffer vertexBuffer;
  u32 blendMode;
  u32 stripCount;
  u32 maxStrips;
  u32 pointsPerStrip;
  u32 verticesPerStrip;
  u32 writeOffset;
  u32 vertexStride;
  u32 vertexFormat;
};

u32 InitializeListSprite();
void DestroyListSprite();
void OnDeviceLostListSprites();
void OnDeviceResetListSprites();
ListSprite* CreateListSprite(u32 maxStrips, u32 pointsPerStrip, u32 blendMode, ProgressCallback callback = nullptr);
