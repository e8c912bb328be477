/*
 * Collects triangles in ordinary memory and sends them to the device in one draw. The Add helpers
 * turn quads, triangles and bands into vertices for AddPolygon, which appends them to
 * systemVertices; Draw copies the queued bytes to vertexBuffer and draws them in the batch's blend
 * mode. Draw leaves the batch filled, so a frame runs Clear, the Add calls, then Draw. Set the
 * texture before adding quads, triangles or sprites, since their coordinates are scaled at that
 * moment. Axis and position changes reach Draw only through UpdateTransform.
 */
#include "engine/primitive3d.h"

#include <cstdlib>
#include <cstring>

#include "engine/app_frame.h"
#include "engine/graphics.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"

namespace {
// Rounds up to whole 4096-byte pages of zeroed memory: 7200 bytes become 8192, and 0 still gets
// one page. Freed with std::free.
void* PageAlloc(size_t bytes) {
  size_t rounded = (bytes + 4095) & ~size_t(4095);
  return std::calloc(1, rounded ? rounded : 4096);
}

f64 MegaBytes(i32 bytes) { return (f64)bytes / (1024.0 * 1024.0); }
}  // namespace

Primitive3D::Primitive3D()
    : texture(nullptr), vertexBuffer(nullptr), blendMode(0), polygonCount(0), maxPolygons(0), bytesQueued(0),
      verticesPerPolygon(3), systemVertices(nullptr), front{0, 0, 1}, up{0, 1, 0}, right{1, 0, 0},
      position{0, 0, 0} {
  world.SetIdentity();
  WriteLog("○ CreatePrimitive3D / ID [0x%08X] / ", ObjectLogId(this));
  g_primitive3DList.PushFront(this);
}

Primitive3D::~Primitive3D() {
  // CreatePrimitive3D counts the buffer as video memory only without software vertex processing,
  // so only then is it taken off. BufferBytes() must still give the size it gave at creation, or
  // the total drifts.
  if (IsSoftwareVertexProcessing()) {
    WriteLog("● ReleasePrimitive3D  / ID [0x%08X]\n", ObjectLogId(this));
  } else {
    AddVideoMemory(-(i32)BufferBytes());
    WriteLog("● ReleasePrimitive3D  / ID [0x%08X] / [VRAM %.3lfMB]\n", ObjectLogId(this),
             MegaBytes(GetVideoMemoryUsed()));
  }
  std::free(systemVertices);
  systemVertices = nullptr;
  if (texture) texture->Release();
  texture = nullptr;
  delete vertexBuffer;
  vertexBuffer = nullptr;
}

u32 InitializePrimitive3D() {
  WriteLog("\n============================================== Initialize Primitive\n");
  g_primitive3DList.Clear();
  return 1;
}

void DestroyPrimitive3D() {
  WriteLog("\n============================================== Destroy Primitive\n");
  g_primitive3DList.ReleaseAll();
}

void OnDeviceLostPrimitive3Ds() {
  for (EngineObject* o = g_primitive3DList.head; o; o = o->next) static_cast<Primitive3D*>(o)->OnDeviceLost();
}
void OnDeviceResetPrimitive3Ds() {
  for (EngineObject* o = g_primitive3DList.head; o; o = o->next) static_cast<Primitive3D*>(o)->OnDeviceReset();
}

Primitive3D* CreatePrimitive3D(u32 maxPolygons, u32 blendMode, u32) {
  Primitive3D* p = new Primitive3D();
  p->blendMode = blendMode;
  p->polygonCount = 0;
  p->maxPolygons = maxPolygons;
  p->verticesPerPolygon = 3;
  const u32 bytes = p->BufferBytes();
  // Without a device polygons can still be queued, but Draw returns early until OnDeviceReset
  // makes this buffer.
  if (GetDevice()) p->vertexBuffer = new std::vector<u8>(bytes);
  p->systemVertices = (Prim3DVertex*)PageAlloc(bytes);
  WriteLog("%s", GetBlendModeName(blendMode));
  const u32 kb = (u32)((bytes + sizeof(Primitive3D)) / 1024);
  if (IsSoftwareVertexProcessing()) {
    WriteLog("MaxPolygon %d / MaxVertex %u / %u KByteUse / Complete!\n", (i32)maxPolygons, maxPolygons * 3, kb);
  } else {
    AddVideoMemory((i32)bytes);
    WriteLog("MaxPolygon %d / MaxVertex %u / %u KByteUse / Complete! [VRAM %.3lfMB]\n", (i32)maxPolygons,
             maxPolygons * 3, kb, MegaBytes(GetVideoMemoryUsed()));
  }
  return p;
}

// Adds the pixel offset in the caller's own array, so passing the same array twice shifts it
// twice; the helpers below hand over fresh local copies. A full batch, a null pointer or a count
// outside 1 to 3 gives 0.
u32 Primitive3D::AddPolygon(Prim3DVertex* v, i32 n) {
  if (polygonCount >= maxPolygons) return 0;
  if (n < 1 || n > 3 || !v) return 0;
  const f32 offset = GetPixelOffset();
  for (i32 i = 0; i < n; ++i) v[i].x += offset, v[i].y += offset;
  // The copy holds three vertices a polygon; fewer given leave the rest of the slot as it was.
  if (bytesQueued + 24u * (u32)n > BufferBytes()) return 0;
  std::memcpy((u8*)systemVertices + bytesQueued, v, 24u * (u32)n);
  bytesQueued += 24u * (u32)n;
  polygonCount += 1;
  return 1;
}

// The queued polygons stay in systemVertices, so Draw can show them again once the reset has made
// a new buffer.
void Primitive3D::OnDeviceLost() {
  delete vertexBuffer;
  vertexBuffer = nullptr;
}

void Primitive3D::OnDeviceReset() {
  delete vertexBuffer;
  vertexBuffer = GetDevice() ? new std::vector<u8>(BufferBytes()) : nullptr;
}

void Primitive3D::Clear() {
  polygonCount = 0;
  bytesQueued = 0;
}

void Primitive3D::Draw() {
  if (polygonCount == 0 || !vertexBuffer) return;
  PlatformDevice* d = GetDevice();
  if (!d) return;
  // A device that reads no vertex bytes gets the same calls without the copy.
  if (d->ReadsVertices()) std::memcpy(vertexBuffer->data(), systemVertices, bytesQueued);
  d->SetTransform(DTS_WORLD, world.m);
  const DevPrimitive type = verticesPerPolygon == 1 ? DPT_POINTLIST
                            : verticesPerPolygon == 2 ? DPT_LINELIST
                                                      : DPT_TRIANGLELIST;
  // Inside the subtractive mode's 2-D bracket our format and texture go in force only around
  // our draw: the bracket's closing inversion needs the screen format and no texture.
  auto bindOwn = [&] {
    d->SetVertexFormat(PRIM3D_VERTEX_FORMAT);
    BindTexture(texture, 0);
  };
  auto draw = [&] {
    d->DrawPrimitiveUP(type, polygonCount, vertexBuffer->data(), 24);
    AddDrawnPolygons((i32)polygonCount);
  };
  // bindOwn touches texture stage 0 alone, hence one stage to put back.
  DrawBatchInBlendMode(blendMode, 1, bindOwn, draw);
}

void Primitive3D::SetTexture(Texture* t) {
  if (!t || !t->IsValid()) return;
  // AddRef comes before Release so that setting the texture already held cannot drop its last
  // reference. A null or invalid texture is ignored and the old one stays.
  t->AddRef();
  if (texture) texture->Release();
  texture = t;
}

namespace {
// Positions and colours as given; texture coordinates in image pixels when there is a texture,
// left out (zero) when there is none.
void ScaledCopy(const Prim3DVertex* src, Prim3DVertex* dst, int n, Texture* t) {
  for (int i = 0; i < n; ++i) {
    dst[i] = src[i];
    if (t) {
      dst[i].u = src[i].u * t->GetInvImageWidth();
      dst[i].v = src[i].v * t->GetInvImageHeight();
    } else {
      dst[i].u = dst[i].v = 0.0f;
    }
  }
}
}  // namespace

u32 Primitive3D::AddQuad(const Prim3DVertex* v) {
  static Prim3DVertex s[4];
  ScaledCopy(v, s, 4, texture);
  // Corners run round the outline, so 0-1-2 and 2-3-0 share a diagonal. Each triangle needs its
  // own copy: AddPolygon shifts what it is given, and corners 0 and 2 would otherwise move twice.
  Prim3DVertex a[3] = {s[0], s[1], s[2]};
  AddPolygon(a, 3);
  Prim3DVertex b[3] = {s[2], s[3], s[0]};
  AddPolygon(b, 3);
  return 1;
}

u32 Primitive3D::AddTriangle(const Prim3DVertex* v) {
  static Prim3DVertex s[3];
  ScaledCopy(v, s, 3, texture);
  Prim3DVertex a[3] = {s[0], s[1], s[2]};
  AddPolygon(a, 3);
  return 1;
}

u32 Primitive3D::AddTwoVertices(const Prim3DVertex* v) {
  Prim3DVertex a[2] = {v[0], v[1]};
  AddPolygon(a, 2);
  return 1;
}

u32 Primitive3D::AddOneVertex(const Prim3DVertex* v) {
  Prim3DVertex a[1] = {v[0]};
  AddPolygon(a, 1);
  return 1;
}

// Builds a band through the points, one quad per gap, and repeats it in 3 - mode orientations.
// Five points in mode 0 take 4 gaps * 2 triangles * 3 = 24 polygons of the batch. Texture
// coordinates are scaled here, so ScaledCopy is not used.
u32 Primitive3D::AddSprite(u32 mode, const void* points, const f32* widths, const i32* angles, const u32* colours,
                           const i32* rect, u32 count) {
  if (mode > 2 || count < 2 || !points || !widths || !angles || !colours || !rect) return 1;
  const f32 inset = GetTexelInset();
  const f32 iw = texture ? texture->GetInvImageWidth() : 0.0f, ih = texture ? texture->GetInvImageHeight() : 0.0f;
  const f32 u0 = ((f32)rect[0] + inset) * iw, u1 = ((f32)rect[2] - inset) * iw;
  const f32 vTop = (f32)rect[1] + inset, vBottom = (f32)rect[3] - inset;
  auto point = [&](u32 i) {
    const f32* p = (const f32*)((const u8*)points + (size_t)i * 24);
    return Vector3{p[0], p[1], p[2]};
  };
  // Orientation o puts the band's width along (x, y), (x, z) or (y, z).
  for (int o = (int)mode; o < 3; ++o) {
    for (u32 i = 0; i + 1 < count; ++i) {
      Prim3DVertex q[4];
      for (u32 k = 0; k < 2; ++k) {
        u32 at = i + k;
        Vector3 c = point(at);
        f32 dx = widths[at] * 0.5f, dy = 0.0f;
        // Turns the half width in units of 65536 a full turn: width 4 at angle 16384 gives about
        // (0, 2). The u16 cast wraps larger and negative angles.
        RotatePoint(&dx, &dy, (u16)angles[at]);
        Vector3 off = o == 0 ? Vector3{dx, dy, 0} : o == 1 ? Vector3{dx, 0, dy} : Vector3{0, dx, dy};
        // Spreads the image height over the whole band: point 2 of 5 gets 2/4, the middle. count
        // is at least 2, so the divisor is never 0.
        f32 v = (vTop + (vBottom - vTop) * (f32)at / (f32)(count - 1)) * ih;
        q[k * 2 + 0] = {c.x - off.x, c.y - off.y, c.z - off.z, colours[at], u0, v};
        q[k * 2 + 1] = {c.x + off.x, c.y + off.y, c.z + off.z, colours[at], u1, v};
      }
      Prim3DVertex a[3] = {q[0], q[1], q[2]};
      AddPolygon(a, 3);
      // The corners are in strip order, two at this point and two at the next, so 2-1-3 keeps the
      // winding of the first triangle.
      Prim3DVertex b[3] = {q[2], q[1], q[3]};
      AddPolygon(b, 3);
    }
  }
  return 1;
}

// Leaves world as it was until UpdateTransform runs.
void Primitive3D::ResetTransform() {
  front = {0, 0, 1};
  up = {0, 1, 0};
  right = {1, 0, 0};
  position = {0, 0, 0};
}

void Primitive3D::UpdateTransform() {
  // Repeated rotations let the axis lengths drift by rounding, and a length other than 1 would
  // scale the batch.
  NormalizeVector3(&right);
  NormalizeVector3(&up);
  NormalizeVector3(&front);
  world.SetIdentity();
  const Vector3* rows[3] = {&right, &up, &front};
  for (int r = 0; r < 3; ++r)
    world.m[r * 4 + 0] = rows[r]->x, world.m[r * 4 + 1] = rows[r]->y, world.m[r * 4 + 2] = rows[r]->z,
    world.m[r * 4 + 3] = 0.0f;
  world.m[12] = position.x, world.m[13] = position.y, world.m[14] = position.z, world.m[15] = 1.0f;
}

void Primitive3D::Yaw(i32 angle) { RotateY(angle); }
void Primitive3D::Pitch(i32 angle) { RotateX(angle); }
void Primitive3D::Roll(i32 angle) { RotateZ(angle); }
void Primitive3D::RotateX(i32 angle) { RotateAxes(angle, 0, &right, &up, &front); }
void Primitive3D::RotateY(i32 angle) { RotateAxes(angle, 1, &right, &up, &front); }
void Primitive3D::RotateZ(i32 angle) { RotateAxes(angle, 2, &right, &up, &front); }
void Primitive3D::Move(f32 dx, f32 dy, f32 dz) { position.x += dx, position.y += dy, position.z += dz; }
