/*
 * Batches textured quads, cards and ribbons as pre-transformed triangles and draws each batch in
 * one blend mode. The Draw methods reduce their shape to corner points and source rectangles,
 * which QueueQuad or QueueStrip turn into vertices for AddTriangle. That applies perspective, zoom
 * and clipping, then stores the triangle in systemVertices, or in sortRecords when depth sorting
 * is on. Flush has Upload copy the batch into the vertex buffer and draws it. Flush leaves the
 * batch counted, so Clear has to run before the next batch is queued. A device loss drops the
 * vertex buffer but not the queued triangles.
 */
#include "engine/sprite.h"

#include <algorithm>
#include <cstring>

#include "engine/app_frame.h"
#include "engine/graphics.h"
#include "engine/matrix.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/render_state.h"

// ---- the dynamic vertex buffer ----

u32 CreateDynamicVertexBuffer(DynamicVertexBuffer* b, u32 length) {
  // Releasing first makes this usable on a buffer that already exists. The length is recorded
  // before the device check, so it is known even when creation fails and 0 is returned.
  ReleaseDynamicVertexBuffer(b);
  b->length = length;
  if (!GetDevice()) return 0;
  b->bytes.assign(length, 0);
  b->created = 1;
  return 1;
}

// Swapping with an empty vector gives the memory back, which clear() need not do. The length stays
// as it was, because TalliedBytes still reads it after a device loss.
void ReleaseDynamicVertexBuffer(DynamicVertexBuffer* b) {
  std::vector<u8>().swap(b->bytes);
  b->created = 0;
}

// A length of 0 means everything from offset to the end. Comparing length with the room left,
// instead of adding it to offset, avoids a u32 wrap. The result is null when the buffer is not
// created or the range does not fit.
u8* LockDynamicVertexBuffer(DynamicVertexBuffer* b, u32 offset, u32 length) {
  if (!b->created || offset > b->length) return nullptr;
  if (length == 0) length = b->length - offset;
  if (length > b->length - offset) return nullptr;
  return b->bytes.data() + offset;
}

// Here first counts vertices, not bytes. The end is worked out in 64 bits so that large counts
// cannot wrap past the check: 200 list triangles from vertex 0 at stride 28 need 600 * 28 = 16800
// bytes, and a buffer of exactly that length passes.
void DrawDynamicVertexBuffer(DynamicVertexBuffer* b, DevPrimitive type, u32 first, u32 primitives, u32 stride) {
  PlatformDevice* d = GetDevice();
  if (!d || !b->created || primitives == 0) return;
  // Never let the device read past the buffer.
  u64 end = ((u64)first + PlatformPrimitiveVertexCount(type, primitives)) * stride;
  if (end > b->length) return;
  d->DrawPrimitiveUP(type, primitives, b->bytes.data() + (size_t)first * stride, stride);
}

// Rounds up to whole 4096-byte pages: 0 stays 0, 1 gives 4096, 4096 stays, 4097 gives 8192. The
// sum is 64-bit so that adding 4095 cannot wrap.
u32 PageBytes(u32 bytes) { return (u32)(((u64)bytes + 4095) / 4096 * 4096); }

// ---- module ----

u32 InitializeSprite() {
  WriteLog("\n============================================== Initialize Sprite\n");
  g_spriteList.Clear();
  return 1;
}

void DestroySprite() {
  WriteLog("\n============================================== Destroy Sprite\n");
  g_spriteList.ReleaseAll();
}

// The cast holds only while g_spriteList contains nothing but Sprite objects; the Sprite
// constructor puts each one there.
void OnDeviceLostSprites() {
  for (EngineObject* o = g_spriteList.GetHead(); o; o = o->next) static_cast<Sprite*>(o)->OnDeviceLost();
}

void OnDeviceResetSprites() {
  for (EngineObject* o = g_spriteList.GetHead(); o; o = o->next) static_cast<Sprite*>(o)->OnDeviceReset();
}

namespace {

f64 TallyMB() { return (f64)GetVideoMemoryUsed() / 1048576.0; }

// Bytes of the device copy each batch added to the tally (hardware vertex processing only).
u32 TalliedBytes(const Sprite* s) { return IsSoftwareVertexProcessing() ? 0 : s->vertexBuffer.length; }

// The operation-level scratch of the draws.
SpriteVertex g_clipped[18];

// A NaN fails both comparisons and is rejected as out of range.
bool DepthInRange(f32 z) { return z >= 0.0f && z <= 65535.0f; }

// Drops the fraction, so 2.0 and 2.9 share bucket 2. AddTriangle does not check its z, so this
// clamps: negatives and NaN go to bucket 0 (the negated test catches NaN) and large values to
// 65535, which keeps the index inside the array.
u32 BucketOf(f32 z) {
  if (!(z >= 0.0f)) return 0;
  if (z >= 65535.0f) return 65535;
  return (u32)z;
}

Rect2D ToRect2D(const RECT& r) { return Rect2D{(f32)r.left, (f32)r.top, (f32)r.right, (f32)r.bottom}; }
Rect2D ToRect2D(const Rect2DObject* r) { return Rect2D{r->Left(), r->Top(), r->Right(), r->Bottom()}; }

// The source rectangles of the first stageCount stages, in one form.
struct Sources {
  Rect2D r[4] = {};
  i32 count = 0;
};
// A null src yields a count of 0 whatever stageCount says, so QueueQuad reads no rectangle and
// leaves the texture coordinates at zero. Otherwise src must hold at least the clamped number of
// entries.
Sources FromRects(const RECT* src, i32 stageCount) {
  Sources s;
  s.count = std::clamp(stageCount, 0, 4);
  for (i32 i = 0; i < s.count && src; ++i) s.r[i] = ToRect2D(src[i]);
  if (!src) s.count = 0;
  return s;
}
Sources FromObjects(const Rect2DObject* const* src, i32 stageCount) {
  Sources s;
  s.count = std::clamp(stageCount, 0, 4);
  for (i32 i = 0; i < s.count && src; ++i) s.r[i] = ToRect2D(src[i]);
  if (!src) s.count = 0;
  return s;
}

// Corner positions of an upright rectangle: A left-top, B right-top, C right-bottom, D left-bottom.
void RectCorners(const Rect2D& d, f32 c[8]) {
  const f32 v[8] = {d.left, d.top, d.right, d.top, d.right, d.bottom, d.left, d.bottom};
  std::memcpy(c, v, sizeof v);
}

// The same corners turned about the pivot by the 16-bit angle.
void RotatedCorners(const Rect2D& d, f32 px, f32 py, i32 angle, f32 c[8]) {
  RectCorners(d, c);
  for (int i = 0; i < 4; ++i) {
    f32 x = c[2 * i] - px, y = c[2 * i + 1] - py;
    RotatePoint(&x, &y, (u16)angle);
    c[2 * i] = px + x;
    c[2 * i + 1] = py + y;
  }
}

// The card turned in space and seen from 4 half sizes away; rhw carries the perspective term.
void CardCorners(f32 left, f32 top, f32 hw, f32 hh, i32 yaw, i32 pitch, i32 roll, f32 c[8], f32 rhw[4]) {
  // The viewing distance follows the larger half size. A turned corner moves in depth by at most
  // about 1.42 times that size, well under 4 times, so d stays positive for a card that has a
  // size.
  const f32 f = hw > hh ? 4.0f * hw : 4.0f * hh;
  const f32 cx = left + hw, cy = top + hh;
  Matrix m;
  m.SetRotationXYZ(pitch, yaw, roll);
  const Vector3 local[4] = {{-hw, -hh, 0.0f}, {hw, -hh, 0.0f}, {hw, hh, 0.0f}, {-hw, hh, 0.0f}};
  for (int i = 0; i < 4; ++i) {
    Vector3 p;
    TransformPointVector3(&p, &local[i], &m);
    // With hw 50 and hh 20, f is 200. A corner turned to p.z = 50 has d = 250, so its offset from
    // the centre shrinks by 200 / 250 = 0.8 and its rhw is 0.8. A corner with p.z = 0 keeps its
    // offset and gets rhw 1.
    const f32 d = p.z + f;
    c[2 * i] = cx + p.x * f / d;
    c[2 * i + 1] = cy + p.y * f / d;
    rhw[i] = f / d;
  }
}

void Fill4(u32 colour, u32 out[4]) { out[0] = out[1] = out[2] = out[3] = colour; }

}  // namespace

// ---- the object ----

Sprite::Sprite()
    : textures{},
      blendMode(0),
      polygonCount(0),
      maxPolygons(0),
      texCoordSets(0),
      vertexStride(0),
      vertexFormat(0),
      bytesQueued(0),
      perspectiveX(0),
      perspectiveY(0),
      perspectiveBase(0),
      perspectiveFactor(0),
      perspectiveOn(0),
      zoomX(0),
      zoomY(0),
      zoom(0),
      zoomOn(0),
      depthSort(0),
      clipOn(0),
      clipRect{0, 0, 0, 0} {
  // -1 marks an empty bucket, since 0 is a valid record index.
  std::fill(std::begin(buckets), std::end(buckets), -1);
  WriteLog("○ CreateSprite  / ID [0x%08X] / ", ObjectLogId(this));
  g_spriteList.PushFront(this);
}

Sprite::~Sprite() {
  if (IsSoftwareVertexProcessing()) {
    WriteLog("● ReleaseSprite  / ID [0x%08X]\n", ObjectLogId(this));
  } else {
    // Takes off what CreateSprite added. The figure comes from the buffer's length, which outlives
    // a device loss, so this must run before anything changes that length.
    AddVideoMemory(-(i32)TalliedBytes(this));
    WriteLog("● ReleaseSprite  / ID [0x%08X] / [VRAM %.3lfMB]\n", ObjectLogId(this), TallyMB());
  }
  std::vector<u8>().swap(systemVertices);
  std::vector<SpriteSortRecord>().swap(sortRecords);
  for (Texture*& t : textures) {
    if (t) t->Release();
    t = nullptr;
  }
  ReleaseDynamicVertexBuffer(&vertexBuffer);
}

// A quad takes two triangles, or six vertices. For 100 quads with one texture coordinate set the
// stride is 28, giving 200 triangles, 600 vertices and 16800 bytes. The sprite is returned even if
// the vertex buffer could not be created; OnDeviceReset can create it later.
Sprite* CreateSprite(u32 quads, u32 texCoordSets, u32 blendMode, ProgressCallback) {
  Sprite* s = new Sprite();
  s->blendMode = blendMode;
  s->texCoordSets = std::min(texCoordSets, 4u);
  // Position, depth, rhw and colour take 20 bytes, and each texture coordinate set adds two
  // floats. The sets come last in SpriteVertex, so copying the first vertexStride bytes of a
  // vertex drops just the unused ones.
  s->vertexStride = 20 + 8 * s->texCoordSets;
  // Sizes are kept where every byte count still fits its u32.
  s->maxPolygons = 2 * std::min(quads, kMaxBatchBytes / (6 * s->vertexStride));
  s->vertexFormat = DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(s->texCoordSets);
  const u32 length = s->maxPolygons * 3 * s->vertexStride;
  CreateDynamicVertexBuffer(&s->vertexBuffer, length);
  // One record per triangle is reserved up front, so queuing never reallocates and the record
  // indices held in the buckets stay valid.
  s->sortRecords.assign(s->maxPolygons, SpriteSortRecord{});
  s->systemVertices.assign(length, 0);
  WriteLog("%s", GetBlendModeName(blendMode));
  const u32 kbytes = (u32)(((u64)sizeof(Sprite) + PageBytes(s->maxPolygons * (u32)sizeof(SpriteSortRecord)) +
                            PageBytes(length)) /
                           1024);
  if (!IsSoftwareVertexProcessing()) {
    AddVideoMemory((i32)TalliedBytes(s));
    WriteLog("MaxPolygon %d / MaxVertex %u / %u KByteUse / Complete! [VRAM %.3lfMB]\n", (i32)s->maxPolygons,
             3 * s->maxPolygons, kbytes, TallyMB());
  } else {
    WriteLog("MaxPolygon %d / MaxVertex %u / %u KByteUse / Complete!\n", (i32)s->maxPolygons, 3 * s->maxPolygons,
             kbytes);
  }
  return s;
}

void Sprite::OnDeviceLost() { ReleaseDynamicVertexBuffer(&vertexBuffer); }

// The length is the same product CreateSprite used, so the video memory tally needs no change
// across a loss and reset.
void Sprite::OnDeviceReset() { CreateDynamicVertexBuffer(&vertexBuffer, maxPolygons * 3 * vertexStride); }

void Sprite::SetTexture(Texture* texture, u32 stage) {
  if (stage > 3) return;
  HoldValidTexture(&textures[stage], texture);
}

// ---- queuing ----

void Sprite::Transform(SpriteVertex v[3], f32 z) const {
  if (perspectiveOn) {
    // The scale is 1 at perspectiveBase and, with a positive factor, falls with depth. With a
    // factor of 2 and z 32768 beyond the base, the divisor is (65536 + 65536) / 65536 = 2, so s is
    // 0.5 and a point at x = 100 moves to 210 around a centre of 320.
    const f32 s = 1.0f / (((z - perspectiveBase) * perspectiveFactor + 65536.0f) / 65536.0f);
    for (int i = 0; i < 3; ++i) {
      v[i].x = (v[i].x - perspectiveX) * s + perspectiveX;
      v[i].y = (v[i].y - perspectiveY) * s + perspectiveY;
    }
  }
  if (zoomOn) {
    for (int i = 0; i < 3; ++i) {
      v[i].x = (v[i].x - zoomX) * zoom + zoomX;
      v[i].y = (v[i].y - zoomY) * zoom + zoomY;
    }
  }
  const f32 p = GetPixelOffset();
  for (int i = 0; i < 3; ++i) {
    v[i].x += p;
    v[i].y += p;
  }
}

// Has no capacity check of its own: the caller must make sure polygonCount is below maxPolygons,
// or the copy runs past systemVertices.
void Sprite::QueueUnsorted(const SpriteVertex v[3]) {
  for (int i = 0; i < 3; ++i) {
    std::memcpy(systemVertices.data() + bytesQueued, &v[i], vertexStride);
    bytesQueued += vertexStride;
  }
  ++polygonCount;
}

// The triangle's queue position doubles as its record index, and the bucket lists link records by
// that index. Returns 0 once the batch is full.
u32 Sprite::InsertSorted(const SpriteVertex v[3], f32 z) {
  if (polygonCount >= maxPolygons) return 0;
  const i32 index = (i32)polygonCount;
  SpriteSortRecord& r = sortRecords[(size_t)index];
  std::memcpy(r.v, v, sizeof r.v);
  r.next = -1;
  i32& head = buckets[BucketOf(z)];
  if (head < 0) {
    head = index;
  } else {
    // Right after the head: one depth comes out first-queued first, then the rest newest first.
    r.next = sortRecords[(size_t)head].next;
    sortRecords[(size_t)head].next = index;
  }
  bucketsInUse = 1;
  ++polygonCount;
  return 1;
}

// Clipping follows the transform, so clipRect is compared with final screen positions. Returns 0
// when the triangle is clipped away or does not fit.
u32 Sprite::AddTriangle(const SpriteVertex in[3], f32 z) {
  SpriteVertex v[3] = {in[0], in[1], in[2]};
  Transform(v, z);
  if (!clipOn) {
    if (depthSort) return InsertSorted(v, z);
    if (polygonCount >= maxPolygons) return 0;
    QueueUnsorted(v);
    return 1;
  }
  // The result is a number of triangles, each taking three consecutive vertices of g_clipped.
  const i32 n = ClipPolygonToRect(v, g_clipped, &clipRect, 3);
  if (n <= 0) return 0;
  if (!depthSort) {
    // Clipping can turn one triangle into several, so room is checked for all the pieces together;
    // either all of them are queued or none.
    if (polygonCount + (u32)n > maxPolygons) return 0;
    for (i32 t = 0; t < n; ++t) QueueUnsorted(&g_clipped[3 * t]);
    return 1;
  }
  // All pieces go into the bucket of the original z. Room is checked piece by piece here, so
  // pieces inserted before the batch fills up stay queued.
  for (i32 t = 0; t < n; ++t)
    if (!InsertSorted(&g_clipped[3 * t], z)) return 0;
  return 1;
}

u32 Sprite::QueueQuad(const f32 c[8], f32 z, const Rect2D* src, const u32 colours[4], i32 stageCount,
                      const f32* rhw) {
  // Corners come in as x, y pairs in the order of RectCorners, with colours in the same order. A
  // return of 1 means the depth was accepted; the results of AddTriangle are not passed on, so a
  // clipped or dropped triangle still gives 1.
  if (!DepthInRange(z)) return 0;
  // Maps 0 to 65535 into the device's depth range below 1: 32768 becomes 0.5.
  const f32 depth = z / 65536.0f;
  SpriteVertex q[4] = {};
  for (int i = 0; i < 4; ++i) {
    q[i].x = c[2 * i];
    q[i].y = c[2 * i + 1];
    q[i].z = depth;
    q[i].rhw = rhw ? rhw[i] : 1.0f;
    q[i].colour = colours[i];
  }
  for (i32 s = 0; s < stageCount && s < 4; ++s) {
    Texture* t = textures[s];
    // A stage without a texture keeps zero coordinates, as do the stages past stageCount.
    if (!t) continue;
    const Rect2D r = TexelRectToUv(t, src[s]);
    const f32 uLeft = r.left, vTop = r.top, uRight = r.right, vBottom = r.bottom;
    const f32 uv[4][2] = {{uLeft, vTop}, {uRight, vTop}, {uRight, vBottom}, {uLeft, vBottom}};
    for (int i = 0; i < 4; ++i) {
      q[i].uv[s][0] = uv[i][0];
      q[i].uv[s][1] = uv[i][1];
    }
  }
  // The quad is cut along the diagonal from corner A to corner C, which both triangles share.
  const SpriteVertex first[3] = {q[0], q[1], q[2]};
  const SpriteVertex second[3] = {q[2], q[3], q[0]};
  AddTriangle(first, z);
  AddTriangle(second, z);
  return 1;
}

// ---- the draw family ----

u32 Sprite::DrawRectObjColors(const Rect2DObject* dst, f32 z, const Rect2DObject* const* src, const u32 colours[4],
                              i32 stageCount) {
  // QueueQuad tests z again, but testing here rejects the draw before dst or src is read. The
  // other corner-building draws do the same.
  if (!DepthInRange(z)) return 0;
  f32 c[8];
  RectCorners(ToRect2D(dst), c);
  Sources s = FromObjects(src, stageCount);
  return QueueQuad(c, z, s.r, colours, s.count);
}

u32 Sprite::DrawRectObj(const Rect2DObject* dst, f32 z, const Rect2DObject* const* src, u32 colour, i32 stageCount) {
  u32 colours[4];
  Fill4(colour, colours);
  return DrawRectObjColors(dst, z, src, colours, stageCount);
}

u32 Sprite::DrawRectColors(const RECT* dst, f32 z, const RECT* src, const u32 colours[4], i32 stageCount) {
  if (!DepthInRange(z)) return 0;
  f32 c[8];
  RectCorners(ToRect2D(*dst), c);
  Sources s = FromRects(src, stageCount);
  return QueueQuad(c, z, s.r, colours, s.count);
}

u32 Sprite::DrawRect(const RECT* dst, f32 z, const RECT* src, u32 colour, i32 stageCount) {
  u32 colours[4];
  Fill4(colour, colours);
  return DrawRectColors(dst, z, src, colours, stageCount);
}

u32 Sprite::DrawRectObjRotatedColors(const Rect2DObject* dst, f32 z, const Rect2DObject* const* src,
                                     const u32 colours[4], i32 angle, f32 pivotX, f32 pivotY, i32 stageCount) {
  if (!DepthInRange(z)) return 0;
  f32 c[8];
  // The pivot is given relative to the rectangle's left-top corner: a pivot of half the width and
  // half the height turns it about its centre.
  RotatedCorners(ToRect2D(dst), dst->Left() + pivotX, dst->Top() + pivotY, angle, c);
  Sources s = FromObjects(src, stageCount);
  return QueueQuad(c, z, s.r, colours, s.count);
}

u32 Sprite::DrawRectObjRotated(const Rect2DObject* dst, f32 z, const Rect2DObject* const* src, u32 colour, i32 angle,
                               f32 pivotX, f32 pivotY, i32 stageCount) {
  u32 colours[4];
  Fill4(colour, colours);
  return DrawRectObjRotatedColors(dst, z, src, colours, angle, pivotX, pivotY, stageCount);
}

u32 Sprite::DrawRectRotatedColors(const RECT* dst, f32 z, const RECT* src, const u32 colours[4], i32 angle,
                                  i32 pivotX, i32 pivotY, i32 stageCount) {
  if (!DepthInRange(z)) return 0;
  f32 c[8];
  RotatedCorners(ToRect2D(*dst), (f32)(dst->left + pivotX), (f32)(dst->top + pivotY), angle, c);
  Sources s = FromRects(src, stageCount);
  return QueueQuad(c, z, s.r, colours, s.count);
}

u32 Sprite::DrawRectRotated(const RECT* dst, f32 z, const RECT* src, u32 colour, i32 angle, i32 pivotX, i32 pivotY,
                            i32 stageCount) {
  u32 colours[4];
  Fill4(colour, colours);
  return DrawRectRotatedColors(dst, z, src, colours, angle, pivotX, pivotY, stageCount);
}

u32 Sprite::DrawRect3DObjColors(const Rect2DObject* dst, f32 z, const Rect2DObject* const* src, const u32 colours[4],
                                i32 yaw, i32 pitch, i32 roll, i32 stageCount) {
  if (!DepthInRange(z)) return 0;
  f32 c[8], rhw[4];
  // Halving in floats keeps odd sizes exact: a width of 5 gives 2.5, where DrawRect3DColors gets
  // 2.
  CardCorners(dst->Left(), dst->Top(), dst->Width() * 0.5f, dst->Height() * 0.5f, yaw, pitch, roll, c, rhw);
  Sources s = FromObjects(src, stageCount);
  return QueueQuad(c, z, s.r, colours, s.count, rhw);
}

u32 Sprite::DrawRect3DObj(const Rect2DObject* dst, f32 z, const Rect2DObject* const* src, u32 colour, i32 yaw,
                          i32 pitch, i32 roll, i32 stageCount) {
  u32 colours[4];
  Fill4(colour, colours);
  return DrawRect3DObjColors(dst, z, src, colours, yaw, pitch, roll, stageCount);
}

u32 Sprite::DrawRect3DColors(const RECT* dst, f32 z, const RECT* src, const u32 colours[4], i32 yaw, i32 pitch,
                             i32 roll, i32 stageCount) {
  if (!DepthInRange(z)) return 0;
  f32 c[8], rhw[4];
  // Half sizes in whole numbers: an odd size loses a pixel.
  const f32 hw = (f32)((dst->right - dst->left) / 2), hh = (f32)((dst->bottom - dst->top) / 2);
  CardCorners((f32)dst->left, (f32)dst->top, hw, hh, yaw, pitch, roll, c, rhw);
  Sources s = FromRects(src, stageCount);
  return QueueQuad(c, z, s.r, colours, s.count, rhw);
}

u32 Sprite::DrawRect3D(const RECT* dst, f32 z, const RECT* src, u32 colour, i32 yaw, i32 pitch, i32 roll,
                       i32 stageCount) {
  u32 colours[4];
  Fill4(colour, colours);
  return DrawRect3DColors(dst, z, src, colours, yaw, pitch, roll, stageCount);
}

u32 Sprite::DrawQuadObjColors(const Point2DObject* const* dst, f32 z, const Rect2DObject* const* src,
                              const u32 colours[4], i32 stageCount) {
  if (!DepthInRange(z)) return 0;
  f32 c[8];
  // The four points may form any quad, but must follow the corner order left-top, right-top,
  // right-bottom, left-bottom for the texture to sit upright.
  for (int i = 0; i < 4; ++i) {
    c[2 * i] = dst[i]->X();
    c[2 * i + 1] = dst[i]->Y();
  }
  Sources s = FromObjects(src, stageCount);
  return QueueQuad(c, z, s.r, colours, s.count);
}

u32 Sprite::DrawQuadObj(const Point2DObject* const* dst, f32 z, const Rect2DObject* const* src, u32 colour,
                        i32 stageCount) {
  u32 colours[4];
  Fill4(colour, colours);
  return DrawQuadObjColors(dst, z, src, colours, stageCount);
}

u32 Sprite::DrawQuadColors(const i32 points[8], f32 z, const RECT* src, const u32 colours[4], i32 stageCount) {
  if (!DepthInRange(z)) return 0;
  f32 c[8];
  for (int i = 0; i < 8; ++i) c[i] = (f32)points[i];
  Sources s = FromRects(src, stageCount);
  return QueueQuad(c, z, s.r, colours, s.count);
}

u32 Sprite::DrawQuad(const i32 points[8], f32 z, const RECT* src, u32 colour, i32 stageCount) {
  u32 colours[4];
  Fill4(colour, colours);
  return DrawQuadColors(points, z, src, colours, stageCount);
}

namespace {

struct StripPoint {
  f32 x, y;
};

}  // namespace

// The ribbon of both strip draws: stage 0 only, v running from top to bottom along the points.
static u32 QueueStrip(Sprite* s, const StripPoint* p, f32 z, const f32 halfWidth[], const i32 angle[],
                      const u32 colour[], const Rect2D* src, i32 count) {
  // The point, width, angle and colour arrays must each hold count entries. With fewer than two
  // points there is no segment, so nothing is queued and the result is still 1.
  if (!DepthInRange(z)) return 0;
  const f32 depth = z / 65536.0f;
  Rect2D uv = {0, 0, 0, 0};
  if (s->textures[0] && src) uv = TexelRectToUv(s->textures[0], *src);
  const f32 uLeft = uv.left, vTop = uv.top, uRight = uv.right, vBottom = uv.bottom;
  auto edges = [&](i32 i, SpriteVertex* left, SpriteVertex* right) {
    // The half-width offset starts along y and is turned by the point's angle, then subtracted for
    // the left edge and added for the right. At angle 0 a point at y = 100 with half width 8 gets
    // edges at 92 and 108.
    f32 ox = 0.0f, oy = halfWidth[i];
    RotatePoint(&ox, &oy, (u16)angle[i]);
    // Texture v is spread evenly by point index, not by distance: with 5 points, point 2 gets the
    // middle. The division by count - 1 cannot be by zero, because edges runs only when there are
    // at least two points.
    const f32 v = vTop + (f32)i * (vBottom - vTop) / (f32)(count - 1);
    *left = {p[i].x - ox, p[i].y - oy, depth, 1.0f, colour[i], {{uLeft, v}}};
    *right = {p[i].x + ox, p[i].y + oy, depth, 1.0f, colour[i], {{uRight, v}}};
  };
  // Both edges of an inner point are computed again for the next segment with the same inputs, so
  // neighbouring segments meet without a gap.
  for (i32 i = 0; i + 1 < count; ++i) {
    SpriteVertex l0, r0, l1, r1;
    edges(i, &l0, &r0);
    edges(i + 1, &l1, &r1);
    const SpriteVertex a[3] = {l0, r0, l1};
    const SpriteVertex b[3] = {l1, r1, r0};
    s->AddTriangle(a, z);
    s->AddTriangle(b, z);
  }
  return 1;
}

u32 Sprite::DrawStripObj(const Point2DObject* const* points, f32 z, const f32 halfWidth[], const i32 angle[],
                         const u32 colour[], const Rect2DObject* src, i32 count) {
  if (!DepthInRange(z)) return 0;
  // A negative count is raised to 0, since as a size_t it would ask for an enormous vector.
  std::vector<StripPoint> p((size_t)std::max(count, 0));
  for (i32 i = 0; i < count; ++i) p[(size_t)i] = {points[i]->X(), points[i]->Y()};
  Rect2D r{};
  if (src) r = ToRect2D(src);
  return QueueStrip(this, p.data(), z, halfWidth, angle, colour, src ? &r : nullptr, count);
}

u32 Sprite::DrawStrip(const f32 x[], const f32 y[], f32 z, const f32 halfWidth[], const i32 angle[],
                      const u32 colour[], const RECT* src, i32 count) {
  if (!DepthInRange(z)) return 0;
  std::vector<StripPoint> p((size_t)std::max(count, 0));
  for (i32 i = 0; i < count; ++i) p[(size_t)i] = {x[i], y[i]};
  Rect2D r{};
  if (src) r = ToRect2D(*src);
  return QueueStrip(this, p.data(), z, halfWidth, angle, colour, src ? &r : nullptr, count);
}

// ---- drawing ----

void Sprite::Upload() {
  // InsertSorted does not advance bytesQueued, so for a sorted batch it is 0 here and the lock
  // covers the whole buffer. For an unsorted batch it is the exact size queued.
  u8* out = LockDynamicVertexBuffer(&vertexBuffer, 0, bytesQueued);
  if (!out) return;
  if (!depthSort) {
    std::memcpy(out, systemVertices.data(), bytesQueued);
    return;
  }
  // Farthest first; every head is emptied as it is reached.
  u32 written = 0;
  // Walking from the highest bucket down writes the largest z first, so nearer triangles are drawn
  // over farther ones. Emptying the heads here saves Clear from refilling the whole array after a
  // flush.
  for (i32 b = (i32)kSpriteBuckets - 1; b >= 0; --b) {
    i32 r = buckets[b];
    buckets[b] = -1;
    for (; r >= 0; r = sortRecords[(size_t)r].next) {
      for (int i = 0; i < 3 && written + vertexStride <= vertexBuffer.length; ++i) {
        std::memcpy(out + written, &sortRecords[(size_t)r].v[i], vertexStride);
        written += vertexStride;
      }
    }
  }
  bucketsInUse = 0;
}

// polygonCount and bytesQueued are left as they are; it is Clear that starts a new batch.
void Sprite::Flush() {
  if (polygonCount == 0) return;
  PlatformDevice* d = GetDevice();
  // Without a device copy (its creation failed, or the device is lost) there is nothing to draw.
  if (!d || !vertexBuffer.created) return;
  Upload();
  auto bindOwn = [&] {
    d->SetVertexFormat(vertexFormat);
    for (u32 s = 0; s < texCoordSets; ++s) BindTexture(textures[s], s);
  };
  // Both steps are handed to DrawBatchInBlendMode as callbacks, so binding and drawing happen when
  // it chooses. Counting the polygons inside draw ties the statistic to each run of it.
  auto draw = [&] {
    DrawDynamicVertexBuffer(&vertexBuffer, DPT_TRIANGLELIST, 0, polygonCount, vertexStride);
    AddDrawnPolygons((i32)polygonCount);
  };
  DrawBatchInBlendMode(blendMode, 4, bindOwn, draw);
}

void Sprite::SetDepthPerspective(f32 centreX, f32 centreY, f32 baseDepth, f32 factor) {
  perspectiveX = centreX;
  perspectiveY = centreY;
  perspectiveBase = baseDepth;
  perspectiveFactor = factor;
  perspectiveOn = 1;
}

void Sprite::ClearDepthPerspective() { perspectiveOn = 0; }

void Sprite::SetZoom(f32 centreX, f32 centreY, f32 z) {
  zoomX = centreX;
  zoomY = centreY;
  zoom = z;
  zoomOn = 1;
}

void Sprite::ClearZoom() { zoomOn = 0; }

// Sorted and unsorted triangles live in different stores but share polygonCount, so switching has
// to drop whatever is queued. Set the mode before queuing.
void Sprite::SetDepthSort(u32 on) {
  depthSort = on;
  Clear();
}

// The rectangle is copied, so the caller's may go away. It applies to triangles queued from now
// on, and null turns clipping off.
void Sprite::SetClipRect(const RECT* rect) {
  if (!rect) {
    clipOn = 0;
    clipRect = RECT{0, 0, 0, 0};
    return;
  }
  clipRect = *rect;
  clipOn = 1;
}

void Sprite::Clear() {
  polygonCount = 0;
  bytesQueued = 0;
  // A sorted batch cleared without a flush still has heads naming its old records; left there
  // they would link the next frame's triangles into stale lists.
  if (bucketsInUse) {
    std::fill(std::begin(buckets), std::end(buckets), -1);
    bucketsInUse = 0;
  }
}
