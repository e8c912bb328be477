/*
 * Collects camera-facing particle quads as world-space triangles and draws them in one call.
 * CreatePerticle sizes a batch; the particle adds then build a quad in its own plane, turn it
 * towards the camera and append two triangles to systemVertices. Draw copies those bytes into the
 * dynamic vertex buffer, so a queue outlives a lost device: the loss walkers drop and recreate
 * only the buffer. The queue stays after a draw until Clear empties it. The adds share one static
 * corner array, so they must not run on two threads at once.
 */
#include "engine/perticle.h"

#include <algorithm>
#include <cstring>

#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/graphics.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/render_state.h"

u32 InitializePerticle() {
  WriteLog("\n============================================== Initialize Perticle\n");
  g_perticleList.Clear();
  return 1;
}

void DestroyPerticle() {
  WriteLog("\n============================================== Destroy Perticle\n");
  g_perticleList.ReleaseAll();
}

void OnDeviceLostPerticles() {
  // The walk reads next after the call, so OnDeviceLost must not unlink or destroy the object it
  // runs on.
  for (EngineObject* o = g_perticleList.GetHead(); o; o = o->next) static_cast<Perticle*>(o)->OnDeviceLost();
}

void OnDeviceResetPerticles() {
  for (EngineObject* o = g_perticleList.GetHead(); o; o = o->next) static_cast<Perticle*>(o)->OnDeviceReset();
}

namespace {

f64 TallyMB() { return (f64)GetVideoMemoryUsed() / 1048576.0; }

// The particle adds' scratch.
Vector3 g_corners[4];

}  // namespace

// maxPolygons starts at 0, so AddTriangle refuses everything until CreatePerticle has given the
// batch its storage.
Perticle::Perticle()
    : texture(nullptr),
      blendMode(0),
      polygonCount(0),
      maxPolygons(0),
      vertexStride(0),
      vertexFormat(0),
      bytesQueued(0) {
  WriteLog("○ CreatePerticle  / ID [0x%08X] / ", ObjectLogId(this));
  g_perticleList.PushFront(this);
}

Perticle::~Perticle() {
  // Under software vertex processing the tally is left alone, just as in CreatePerticle; the two
  // tests must stay alike or the tally drifts.
  if (IsSoftwareVertexProcessing()) {
    WriteLog("● ReleasePerticle  / ID [0x%08X]\n", ObjectLogId(this));
  } else {
    AddVideoMemory(-(i32)vertexBuffer.length);
    WriteLog("● ReleasePerticle  / ID [0x%08X] / [VRAM %.3lfMB]\n", ObjectLogId(this), TallyMB());
  }
  std::vector<u8>().swap(systemVertices);
  if (texture) texture->Release();
  texture = nullptr;
  ReleaseDynamicVertexBuffer(&vertexBuffer);
}

Perticle* CreatePerticle(u32 maxParticles, u32 blendMode, u32) {
  Perticle* p = new Perticle();
  p->blendMode = blendMode;
  p->polygonCount = 0;
  // Sizes are kept where every byte count still fits its u32.
  p->maxPolygons = 2 * std::min(maxParticles, kMaxBatchBytes / (6 * 24));
  p->vertexStride = 24;
  p->vertexFormat = DFVF_XYZ | DFVF_DIFFUSE | DFVF_TEX(1);
  // Two triangles of three 24-byte vertices take 144 bytes a particle: 100 particles give 200
  // polygons and 14400 bytes.
  const u32 length = 24 * p->maxPolygons * 3;
  CreateDynamicVertexBuffer(&p->vertexBuffer, length);
  p->systemVertices.assign(length, 0);
  WriteLog("%s", GetBlendModeName(blendMode));
  const u32 kbytes = (u32)(((u64)sizeof(Perticle) + PageBytes(length)) / 1024);
  if (!IsSoftwareVertexProcessing()) {
    AddVideoMemory((i32)length);
    WriteLog("MaxPolygon %d / MaxVertex %u / %u KByteUse / Complete! [VRAM %.3lfMB]\n", (i32)p->maxPolygons,
             3 * p->maxPolygons, kbytes, TallyMB());
  } else {
    WriteLog("MaxPolygon %d / MaxVertex %u / %u KByteUse / Complete!\n", (i32)p->maxPolygons, 3 * p->maxPolygons,
             kbytes);
  }
  return p;
}

void Perticle::OnDeviceLost() { ReleaseDynamicVertexBuffer(&vertexBuffer); }

// Asks for the same size as CreatePerticle did; the contents come back from systemVertices at the
// next Draw.
void Perticle::OnDeviceReset() { CreateDynamicVertexBuffer(&vertexBuffer, vertexStride * maxPolygons * 3); }

void Perticle::SetTexture(Texture* t) { HoldValidTexture(&texture, t); }

// Appends at bytesQueued, which stays 72 times polygonCount. CreatePerticle makes systemVertices
// 72 times maxPolygons long, so the count test alone keeps the copy inside the array. A full batch
// returns 0 and changes nothing.
u32 Perticle::AddTriangle(const PerticleVertex v[3]) {
  if (polygonCount >= maxPolygons) return 0;
  std::memcpy(systemVertices.data() + bytesQueued, v, 3 * sizeof(PerticleVertex));
  bytesQueued += 3 * (u32)sizeof(PerticleVertex);
  ++polygonCount;
  return 1;
}

// Builds a basis with d from the eye to the centre, r to the right and u upwards, then carries
// each corner from the quad's plane into the world: (-hw, hh, 0) lands at centre - hw*r + hh*u.
// With the eye at the origin and the centre at (0, 0, 10), d is (0, 0, 1), r is (1, 0, 0) and u is
// (0, 1, 0).
void Perticle::FaceCamera(Vector3 corners[4], const Vector3* centre) {
  Vector3 eye;
  GetCameraEye(&eye);
  Vector3 d = *SubtractVector3(centre, &eye);
  // A particle on the eye itself has no direction; it faces down the z axis instead of turning
  // into nothing.
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) d.z = 1.0f;
  NormalizeVector3(&d);
  Vector3 up = {0.0f, 1.0f, 0.0f};
  // Straight above or below the eye the usual up is parallel to the view.
  if (d.x == 0.0f && d.z == 0.0f && (d.y == 1.0f || d.y == -1.0f)) up = {0.0f, 0.0f, -d.y};
  Vector3 r, u;
  CrossVector3(&r, &d, &up);
  NormalizeVector3(&r);
  r = {-r.x, -r.y, -r.z};
  CrossVector3(&u, &d, &r);
  NormalizeVector3(&u);
  Matrix m;
  const f32 rows[16] = {r.x, r.y, r.z, 0.0f, u.x, u.y, u.z, 0.0f, d.x, d.y, d.z, 0.0f, centre->x, centre->y, centre->z, 1.0f};
  m.SetElements(rows);
  for (int i = 0; i < 4; ++i) TransformVector3(&corners[i], &m);
}

u32 Perticle::Queue(f32 x, f32 y, f32 z, f32 width, f32 height, const RECT* texels, u32 colour, const i32* angle) {
  // Without a texture or a texel rectangle all four corners keep the coordinate (0, 0).
  Rect2D uv = {0, 0, 0, 0};
  if (texture && texels)
    uv = TexelRectToUv(texture, {(f32)texels->left, (f32)texels->top, (f32)texels->right, (f32)texels->bottom});
  const f32 uLeft = uv.left, vTop = uv.top, uRight = uv.right, vBottom = uv.bottom;
  const f32 hw = width * 0.5f, hh = height * 0.5f;
  g_corners[0] = {-hw, hh, 0.0f};
  g_corners[1] = {hw, hh, 0.0f};
  g_corners[2] = {-hw, -hh, 0.0f};
  g_corners[3] = {hw, -hh, 0.0f};
  // The spin is applied in the quad's own plane, before the quad is turned, so it stays a rotation
  // about the centre as the camera sees it. The cast keeps the low 16 bits, 65536 being a full
  // turn.
  if (angle)
    for (Vector3& c : g_corners) RotatePoint(&c.x, &c.y, (u16)*angle);
  const Vector3 centre = {x, y, z};
  FaceCamera(g_corners, &centre);
  auto vertex = [&](int i, f32 u, f32 v) {
    return PerticleVertex{g_corners[i].x, g_corners[i].y, g_corners[i].z, colour, u, v};
  };
  const PerticleVertex a[3] = {vertex(0, uLeft, vTop), vertex(1, uRight, vTop), vertex(2, uLeft, vBottom)};
  const PerticleVertex b[3] = {vertex(2, uLeft, vBottom), vertex(3, uRight, vBottom), vertex(1, uRight, vTop)};
  AddTriangle(a);
  AddTriangle(b);
  return 1;
}

u32 Perticle::AddParticle(f32 x, f32 y, f32 z, f32 width, f32 height, const RECT* texels, u32 colour) {
  return Queue(x, y, z, width, height, texels, colour, nullptr);
}

u32 Perticle::AddParticleRotated(f32 x, f32 y, f32 z, f32 width, f32 height, const RECT* texels, u32 colour,
                                 i32 angle) {
  return Queue(x, y, z, width, height, texels, colour, &angle);
}

void Perticle::Clear() {
  polygonCount = 0;
  bytesQueued = 0;
}

void Perticle::Draw() {
  if (polygonCount == 0) return;
  PlatformDevice* d = GetDevice();
  // Without a device copy (the device is lost) there is nothing to draw.
  if (!d || !vertexBuffer.created) return;
  if (u8* out = LockDynamicVertexBuffer(&vertexBuffer, 0, bytesQueued)) std::memcpy(out, systemVertices.data(), bytesQueued);
  auto states = [&] {
    SetRenderState(DRS_LIGHTING, 0);
    SetRenderState(DRS_FOGENABLE, 0);
    // Queue winds its two triangles in opposite directions, so with culling on one half of each
    // particle would vanish.
    SetRenderState(DRS_CULLMODE, DCULL_NONE);
    Matrix identity;
    identity.SetIdentity();
    d->SetTransform(DTS_WORLD, identity.GetPointer());
    d->SetVertexFormat(vertexFormat);
    BindTexture(texture, 0);
  };
  auto draw = [&] {
    DrawDynamicVertexBuffer(&vertexBuffer, DPT_TRIANGLELIST, 0, polygonCount, vertexStride);
    AddDrawnPolygons((i32)polygonCount);
  };
  // The bracket turns off depth and works in screen space: the batch's own states go in force
  // after it starts.
  DrawBatchInBlendMode(blendMode, 1, states, draw);
}
