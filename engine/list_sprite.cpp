/*
 * Collects ribbons in a vertex buffer and draws them as separate triangle strips. CreateListSprite
 * fixes the capacity and allocates the buffer, AddStrip appends one ribbon at writeOffset, and
 * Draw issues the stored strips without removing them, so they stay until Clear. Each sprite joins
 * g_listSpriteList when constructed, and the module functions walk that list to drop and rebuild
 * the buffers around a device loss.
 */
#include "engine/list_sprite.h"

#include <algorithm>

#include "engine/app_frame.h"
#include "engine/graphics.h"
#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/render_state.h"

u32 InitializeListSprite() {
  WriteLog("\n============================================== Initialize ListSprite\n");
  g_listSpriteList.Clear();
  return 1;
}

void DestroyListSprite() {
  WriteLog("\n============================================== Destroy ListSprite\n");
  g_listSpriteList.ReleaseAll();
}

void OnDeviceLostListSprites() {
  for (EngineObject* o = g_listSpriteList.GetHead(); o; o = o->next) static_cast<ListSprite*>(o)->OnDeviceLost();
}

void OnDeviceResetListSprites() {
  for (EngineObject* o = g_listSpriteList.GetHead(); o; o = o->next) static_cast<ListSprite*>(o)->OnDeviceReset();
}

ListSprite::ListSprite()
    : texture(nullptr),
      blendMode(0),
      stripCount(0),
      maxStrips(0),
      pointsPerStrip(0),
      verticesPerStrip(0),
      writeOffset(0),
      vertexStride(0),
      vertexFormat(0) {
  // The log line is left open on purpose: CreateListSprite finishes it with the blend mode and
  // sizes.
  WriteLog("○ CreateListSprite / ID [0x%08X] / ", ObjectLogId(this));
  g_listSpriteList.PushFront(this);
}

ListSprite::~ListSprite() {
  if (texture) texture->Release();
  texture = nullptr;
  ReleaseDynamicVertexBuffer(&vertexBuffer);
}

ListSprite* CreateListSprite(u32 maxStrips, u32 pointsPerStrip, u32 blendMode, ProgressCallback callback) {
  ListSprite* s = new ListSprite();
  // Sizes are kept where every byte count still fits its u32.
  pointsPerStrip = std::min(pointsPerStrip, kMaxBatchBytes / 56);
  // Each point takes two 28-byte vertices, hence 56. Ten points make 560 bytes a strip; zero
  // points skip the division.
  if (pointsPerStrip) maxStrips = std::min(maxStrips, kMaxBatchBytes / (56 * pointsPerStrip));
  s->maxStrips = maxStrips;
  s->pointsPerStrip = pointsPerStrip;
  s->verticesPerStrip = 2 * pointsPerStrip;
  s->blendMode = blendMode;
  s->vertexStride = 28;
  s->vertexFormat = DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(1);
  if (callback) callback(0);
  const u32 length = 28 * s->verticesPerStrip * maxStrips;
  CreateDynamicVertexBuffer(&s->vertexBuffer, length);
  if (callback) callback(0);
  WriteLog("%s", GetBlendModeName(blendMode));
  // A strip of n vertices holds n - 2 triangles, so 10 points give 20 vertices and 18 triangles.
  // The test keeps the unsigned subtraction from wrapping at zero points.
  const u32 polygons = s->verticesPerStrip >= 2 ? maxStrips * (s->verticesPerStrip - 2) : 0;
  WriteLog("MaxPolygon %u / MaxVertex %u / %u ByteUse / Complete!\n", polygons, maxStrips * s->verticesPerStrip,
           length);
  return s;
}

void ListSprite::OnDeviceLost() { ReleaseDynamicVertexBuffer(&vertexBuffer); }

// Repeats the size CreateListSprite used, from the fields kept in the sprite.
void ListSprite::OnDeviceReset() {
  CreateDynamicVertexBuffer(&vertexBuffer, vertexStride * verticesPerStrip * maxStrips);
}

void ListSprite::SetTexture(Texture* t) { HoldValidTexture(&texture, t); }

u32 ListSprite::AddStrip(const f32 x[], const f32 y[], const f32 z[], const f32 halfWidth[], const i32 angle[],
                         const u32 colour[], const RECT* texels) {
  // 0 means the batch is full. The other early exits return 1 although nothing is stored.
  if (stripCount >= maxStrips) return 0;
  // The v step divides by pointsPerStrip - 1: a strip needs two points.
  if (pointsPerStrip < 2) return 1;
  const f32 p = GetPixelOffset();
  Rect2D uv = {0, 0, 0, 0};
  if (texture && texels)
    uv = TexelRectToUv(texture, {(f32)texels->left, (f32)texels->top, (f32)texels->right, (f32)texels->bottom});
  const f32 uLeft = uv.left, vTop = uv.top, uRight = uv.right, vBottom = uv.bottom;
  // A lock that fails (no buffer while the device is lost) drops the strip.
  u8* locked = LockDynamicVertexBuffer(&vertexBuffer, writeOffset, vertexStride * verticesPerStrip);
  if (!locked) return 1;
  StripVertex* out = (StripVertex*)locked;
  f32 v = vTop;
  // Dividing by one less than the point count puts the first point at vTop and the last at
  // vBottom: five points over 0 to 1 step by 0.25.
  const f32 step = (vBottom - vTop) * (1.0f / (f32)(pointsPerStrip - 1));
  for (u32 i = 0; i < pointsPerStrip; ++i) {
    // The offset (0, halfWidth) is turned by the point's angle, then subtracted for one edge and
    // added for the other, so the ribbon is twice halfWidth across. Unturned, y 50 with halfWidth
    // 8 gives edges at 42 and 58, before the pixel offset p.
    f32 ox = 0.0f, oy = halfWidth[i];
    RotatePoint(&ox, &oy, (u16)angle[i]);
    out[2 * i] = StripVertex{x[i] - ox + p, y[i] - oy + p, z[i], 1.0f, colour[i], uLeft, v};
    out[2 * i + 1] = StripVertex{x[i] + ox + p, y[i] + oy + p, z[i], 1.0f, colour[i], uRight, v};
    v += step;
  }
  // Both counters move only after a written strip, which keeps strip k at vertex k *
  // verticesPerStrip, where Draw looks for it.
  writeOffset += vertexStride * verticesPerStrip;
  ++stripCount;
  return 1;
}

void ListSprite::Draw() {
  if (stripCount == 0) return;
  PlatformDevice* d = GetDevice();
  if (!d || !vertexBuffer.created) return;
  auto bindOwn = [&] {
    d->SetVertexFormat(vertexFormat);
    BindTexture(texture, 0);
  };
  auto drawStrips = [&] {
    // A stored strip has at least two points, so verticesPerStrip - 2 cannot wrap. Separate calls
    // keep triangles from joining one ribbon to the next.
    for (u32 k = 0; k < stripCount; ++k) {
      DrawDynamicVertexBuffer(&vertexBuffer, DPT_TRIANGLESTRIP, k * verticesPerStrip, verticesPerStrip - 2,
                              vertexStride);
      AddDrawnPolygons((i32)(verticesPerStrip - 2));
    }
  };
  DrawBatchInBlendMode(blendMode, 1, bindOwn, drawStrips);
}

// Only the counters go back; the next AddStrip overwrites the buffer from its start.
void ListSprite::Clear() {
  stripCount = 0;
  writeOffset = 0;
}
