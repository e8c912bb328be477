// The screen-space batch: textured, coloured triangles already in screen pixels, collected in
// system memory and drawn with one call per flush, in the order queued or back to front through
// 65,536 depth buckets. Also the dynamic vertex buffer that the batches share.
#pragma once
#include <vector>

#include "engine/object.h"
#include "engine/primitive2d.h"
#include "engine/texture.h"
#include "engine/types.h"

// The device copy of a batch. The device layer draws from memory, so the buffer is a block the
// engine keeps; it is made only while there is a device and dropped on device loss, as a
// default-pool buffer would be.
struct DynamicVertexBuffer {
  std::vector<u8> bytes;
  u32 length = 0;
  u32 created = 0;
};
// 1 when made (there is a device); the contents start zeroed.
u32 CreateDynamicVertexBuffer(DynamicVertexBuffer* buffer, u32 length);
void ReleaseDynamicVertexBuffer(DynamicVertexBuffer* buffer);
// The bytes from offset for length bytes (0 = to the end), or null when the buffer is missing or
// the range lies outside it.
u8* LockDynamicVertexBuffer(DynamicVertexBuffer* buffer, u32 offset, u32 length);
// DrawPrimitive from the buffer: primitives of type starting at vertex first.
void DrawDynamicVertexBuffer(DynamicVertexBuffer* buffer, DevPrimitive type, u32 first, u32 primitives, u32 stride);

// The vertex as the draws build it: position, rhw, colour and four coordinate pairs (52 bytes);
// a batch keeps the first vertexStride bytes of each.
using SpriteVertex = ClipVertex;

// One triangle of the sorted mode, linked to the next of its bucket (an index, -1 = none).
struct SpriteSortRecord {
  SpriteVertex v[3];
  i32 next;
};
static_assert(sizeof(SpriteSortRecord) == 160, "sort record layout");

constexpr u32 kSpriteBuckets = 65536;

// The abstract shapes that the object-taking draws read.
class Rect2DObject {
 public:
  virtual ~Rect2DObject() = default;
  virtual void Unused1() {}
  virtual f32 Left() const = 0;
  virtual f32 Top() const = 0;
  virtual f32 Right() const = 0;
  virtual f32 Bottom() const = 0;
  virtual f32 Width() const = 0;
  virtual f32 Height() const = 0;
};
class Point2DObject {
 public:
  virtual ~Point2DObject() = default;
  virtual f32 X() const = 0;
  virtual f32 Y() const = 0;
};

class Sprite : public EngineObject {
 public:
  Sprite();
  ~Sprite() override;

  virtual u32 AddTriangle(const SpriteVertex v[3], f32 z);
  virtual void Upload();
  virtual void OnDeviceLost();
  virtual void OnDeviceReset();
  virtual void SetTexture(Texture* texture, u32 stage);
  virtual u32 DrawRectObjColors(const Rect2DObject* dst, f32 z, const Rect2DObject* const* src, const u32 colours[4],
                                i32 stageCount);
  virtual u32 DrawRectObj(const Rect2DObject* dst, f32 z, const Rect2DObject* const* src, u32 colour, i32 stageCount);
  virtual u32 DrawRectColors(const RECT* dst, f32 z, const RECT* src, const u32 colours[4], i32 stageCount);
  virtual u32 DrawRect(const RECT* dst, f32 z, const RECT* src, u32 colour, i32 stageCount);
  virtual u32 DrawRectObjRotatedColors(const Rect2DObject* dst, f32 z, const Rect2DObject* const* src,
                                       const u32 colours[4], i32 angle, f32 pivotX, f32 pivotY, i32 stageCount);
  virtual u32 DrawRectObjRotated(const Rect2DObject* dst, f32 z, const Rect2DObject* const* src, u32 colour, i32 angle,
                                 f32 pivotX, f32 pivotY, i32 stageCount);
  virtual u32 DrawRectRotatedColors(const RECT* dst, f32 z, const RECT* src, const u32 colours[4], i32 angle,
                                    i32 pivotX, i32 pivotY, i32 stageCount);
  virtual u32 DrawRectRotated(const RECT* dst, f32 z, const RECT* src, u32 colour, i32 angle, i32 pivotX, i32 pivotY,
                              i32 stageCount);
  virtual u32 DrawRect3DObjColors(const Rect2DObject* dst, f32 z, const Rect2DObject* const* src, const u32 colours[4],
                                  i32 yaw, i32 pitch, i32 roll, i32 stageCount);
  virtual u32 DrawRect3DObj(const Rect2DObject* dst, f32 z, const Rect2DObject* const* src, u32 colour, i32 yaw,
                            i32 pitch, i32 roll, i32 stageCount);
  virtual u32 DrawRect3DColors(const RECT* dst, f32 z, const RECT* src, const u32 colours[4], i32 yaw, i32 pitch,
                               i32 roll, i32 stageCount);
  virtual u32 DrawRect3D(const RECT* dst, f32 z, const RECT* src, u32 colour, i32 yaw, i32 pitch, i32 roll,
                         i32 stageCount);
  virtual u32 DrawQuadObjColors(const Point2DObject* const* dst, f32 z, const Rect2DObject* const* src,
                                const u32 colours[4], i32 stageCount);
  virtual u32 DrawQuadObj(const Point2DObject* const* dst, f32 z, const Rect2DObject* const* src, u32 colour,
                          i32 stageCount);
  virtual u32 DrawQuadColors(const i32 points[8], f32 z, const RECT* src, const u32 colours[4], i32 stageCount);
  virtual u32 DrawQuad(const i32 points[8], f32 z, const RECT* src, u32 colour, i32 stageCount);
  virtual u32 DrawStripObj(const Point2DObject* const* points, f32 z, const f32 halfWidth[], const i32 angle[],
                           const u32 colour[], const Rect2DObject* src, i32 count);
  virtual u32 DrawStrip(const f32 x[], const f32 y[], f32 z, const f32 halfWidth[], const i32 angle[],
                        const u32 colour[], const RECT* src, i32 count);
  virtual void Flush();
  virtual void SetDepthPerspective(f32 centreX, f32 centreY, f32 baseDepth, f32 factor);
  virtual void ClearDepthPerspective();
  virtual void SetZoom(f32 centreX, f32 centreY, f32 zoom);
  virtual void ClearZoom();
  virtual void SetDepthSort(u32 on);
  virtual void SetClipRect(const RECT* rect);
  virtual void Clear();

  Texture* textures[4];
  DynamicVertexBuffer vertexBuffer;
  u32 blendMode;
  u32 polygonCount;
  u32 maxPolygons;
  u32 texCoordSets;
  u32 vertexStride;
  u32 vertexFormat;
  u32 bytesQueued;
  f32 perspectiveX, perspectiveY;
  f32 perspectiveBase;
  f32 perspectiveFactor;
  u32 perspectiveOn;
  f32 zoomX, zoomY;
  f32 zoom;
  u32 zoomOn;
  u32 depthSort;
  u32 clipOn;
  RECT clipRect;
  i32 buckets[kSpriteBuckets];  // first record of each depth, -1 = empty
  std::vector<SpriteSortRecord> sortRecords;
  std::vector<u8> systemVertices;

 private:
  u32 bucketsInUse = 0;  // 1 while some head names a record
  // Steps 1 to 3 of AddTriangle on a copy of the three vertices.
  void Transform(SpriteVertex v[3], f32 z) const;
  u32 InsertSorted(const SpriteVertex v[3], f32 z);
  void QueueUnsorted(const SpriteVertex v[3]);
  // The family's common tail: coordinates from the sources, corners, two triangles.
  u32 QueueQuad(const f32 corners[8], f32 z, const Rect2D* src, const u32 colours[4], i32 stageCount,
                const f32* rhw = nullptr);
};

u32 InitializeSprite();
void DestroySprite();
void OnDeviceLostSprites();
void OnDeviceResetSprites();
// The fourth argument (a progress callback) is not read.
Sprite* CreateSprite(u32 quads, u32 texCoordSets, u32 blendMode, ProgressCallback cb = nullptr);

// Whole 4,096-byte pages for a batch's own storage.
u32 PageBytes(u32 bytes);
// The most bytes one batch keeps of its vertices; larger batches are cut down to it.
constexpr u32 kMaxBatchBytes = 1u << 30;
