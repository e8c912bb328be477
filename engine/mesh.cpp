// Materials, meshes and skinned meshes: a mesh's arrays and buffers, its box, the program's
// constants it sets and its draws, and the device-loss walkers. The vertices a draw hands the
// device come from engine/mesh_draw_cache.cpp.
#include "engine/model_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/culling.h"
#include "engine/graphics.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "engine/vertex_program.h"
#include "platform/xmesh.h"

namespace {

constexpr f32 kPi = 3.141592654f;

// A register past the table is dropped, so callers that compute register numbers cannot write
// beyond g_constants.
void SetConst(u32 reg, f32 x, f32 y, f32 z, f32 w) {
  if (reg >= kConstantCount) return;
  g_constants[reg][0] = x, g_constants[reg][1] = y, g_constants[reg][2] = z, g_constants[reg][3] = w;
}
// A transposed matrix into four (or three) registers: register k holds column k.
void SetConstTransposed(u32 reg, const Matrix& m, u32 rows) {
  // With row vectors, component k of p x M is the dot product of p with column k, so each register
  // yields one output component. Three registers leave out the w column.
  for (u32 k = 0; k < rows; ++k) SetConst(reg + k, m.m[k], m.m[4 + k], m.m[8 + k], m.m[12 + k]);
}

// Whole 4,096-byte pages, zero-filled unless the caller writes the bytes asked for itself. The
// rest of an uncleared page is left as it comes: every reader of a mesh's arrays stays within
// its counts, so only the built models' meshes, written in full, ask for uncleared pages and
// skip the writes of a mostly unused page.
void* PageAlloc(size_t bytes, bool cleared) {
  // Rounds up to a page: 5000 + 4095 = 9095, masked to 8192, while 4096 stays 4096. Zero bytes
  // stay zero here and get one page below.
  size_t rounded = (bytes + 4095) & ~size_t(4095);
  if (rounded == 0) rounded = 4096;
  return cleared ? std::calloc(1, rounded) : std::malloc(rounded);
}

void CopyVec(f32* dst, const f32* src) { std::memcpy(dst, src, 12); }

}  // namespace

// The second position and normal start as copies of the first, so a mesh without a morph target
// has the same shape at both ends and its bounding box, taken over both positions, is not widened.
void FillMeshVertices(MeshVertex* dst, const Vector3* positions, const Vector3* normals, const f32* uvPairs,
                      i32 count) {
  for (i32 i = 0; i < count; ++i) {
    MeshVertex& m = dst[i];
    CopyVec(m.position, &positions[i].x);
    CopyVec(m.normal, &normals[i].x);
    CopyVec(m.position2, m.position);
    CopyVec(m.normal2, m.normal);
    m.diffuse = 0xFFFFFFFFu;
    m.u = uvPairs[2 * i];
    m.v = uvPairs[2 * i + 1];
  }
}

// ---- Material ------------------------------------------------------------------------------------

Material::Material() : textures{nullptr, nullptr}, startIndex(0), primitiveCount(0) {
  for (u32& v : values) v = 0xFFFFFFFFu;
  props.diffuse = {1, 1, 1, 1};
  props.ambient = {1, 1, 1, 1};
  props.specular = {0, 0, 0, 0};
  props.emissive = {0, 0, 0, 0};
  props.power = 0.0f;
}
// The material holds one reference on each texture it was given and returns it here.
Material::~Material() {
  for (Texture*& t : textures) {
    if (t) t->Release();
    t = nullptr;
  }
}
void Material::SetRange(u32 s, u32 p) { startIndex = s, primitiveCount = p; }
void Material::SetMaterial(const MaterialProps* m) { props = *m; }
MaterialProps* Material::GetMaterialPointer() { return &props; }
void Material::GetMaterial(MaterialProps* out) { *out = props; }
void Material::SetTexture(Texture* texture, u32 stage) {
  if (stage > 1) return;
  // The new reference is taken before the old one is dropped. Setting the texture already in the
  // slot would otherwise destroy it if the material held its last reference. Null just empties the
  // slot.
  if (texture) texture->AddRef();
  if (textures[stage]) textures[stage]->Release();
  textures[stage] = texture;
}
Texture* Material::GetTexture(u32 stage) { return stage < 2 ? textures[stage] : nullptr; }
u32 Material::GetStartIndex() { return startIndex; }
u32 Material::GetPrimitiveCount() { return primitiveCount; }

// ---- Mesh ----------------------------------------------------------------------------------------

Mesh::Mesh()
    : frame(nullptr), boxMin{}, boxMax{}, vertexBuffer(nullptr), indexBuffer(nullptr),
      vertices(nullptr), indices(nullptr), visible(1), frustumCull(1), vertexFormat(kVertexFormatUnset),
      vertexStride(0), vertexCount(0), indexCount(0), morphWeight(0), stealthScale(0), extrude(0),
      textureOffsetU(0), textureOffsetV(0), vertexShader(nullptr), systemVertexBytes(0), systemIndexBytes(0),
      boxTransformMin{}, boxTransformMax{}, corners{}, planes{} {
  boxTransform.SetIdentity();
  std::memset(name, 0, sizeof name);
  options = {VERTEX_KIND_TRANSFORM, LIGHTING_DIRECTIONAL, TEXTURE_MODE_BASE, FOG_MODE_NONE, 0};
  std::memset(lightA, 0, sizeof lightA);
  std::memset(lightB, 0, sizeof lightB);
  world.SetIdentity();
}

// OnDeviceLost leaves the shader alone, so it is released separately. The arrays come from
// PageAlloc, that is calloc or malloc, and must go back through free, not delete.
Mesh::~Mesh() {
  if (vertexShader) vertexShader->Release();
  vertexShader = nullptr;
  OnDeviceLost();
  std::free(vertices);
  std::free(indices);
  vertices = nullptr;
  indices = nullptr;
  materials.ReleaseAll();
}

// Drops what can be rebuilt, the draw cache and the two buffers, and keeps the system arrays that
// CreateBuffers fills them from. The pointers are cleared, so a second call finds nothing to
// delete.
void Mesh::OnDeviceLost() {
  drawCache.reset();
  delete vertexBuffer;
  delete indexBuffer;
  vertexBuffer = nullptr;
  indexBuffer = nullptr;
}

void Mesh::OnDeviceReset() { CreateBuffers(nullptr); }

// Counts the used vertices and indices, not the page rounding of the arrays.
u32 Mesh::GetMemoryUse() { return vertexCount * vertexStride + indexCount * 2 + (u32)sizeof(Mesh); }

// Does not set vertexCount or indexCount; callers keep them in step. The byte sizes kept here are
// the sizes asked for, before page rounding, and CreateBuffers limits its copying by them. The old
// contents are lost.
void Mesh::AllocateSystemArrays(u32 vCount, u32 iCount, bool cleared) {
  std::free(vertices);
  std::free(indices);
  systemVertexBytes = vCount * (u32)sizeof(MeshVertex);
  systemIndexBytes = iCount * 2;
  vertices = (MeshVertex*)PageAlloc(systemVertexBytes, cleared);
  indices = (u16*)PageAlloc(systemIndexBytes, cleared);
}

// Gives each material its index range, then removes the materials no triangle uses. That order
// matters: the ranges find their material by its position in the list, which a removal would
// shift.
u32 Mesh::LoadFromD3DXMesh(const XMeshData* source, XMeshData* out, u32 flags) {
  vertexFormat = 0;
  if (!source) {
    WriteLog("ERROR Failed GetOriginalMesh\n");
    return 0;
  }
  *out = *source;
  // The reader already sorted the triangles by material; its ranges are the attribute table.
  for (const XAttributeRange& r : out->ranges) {
    // Faces become indices, three each: a range starting at face 10 starts at index 30. The count
    // stays in triangles.
    if (Material* m = static_cast<Material*>(materials.GetAt(r.attribId))) m->SetRange(r.faceStart * 3, r.faceCount);
  }
  for (EngineObject* o = materials.head; o;) {
    // The link is read before Release, which may destroy the object holding it.
    EngineObject* following = o->next;
    if (static_cast<Material*>(o)->primitiveCount == 0) o->Release();
    o = following;
  }
  // With flag 0x10 the normals in the source are kept; otherwise they are computed anew on the
  // copy.
  if (!(flags & 0x10)) XMeshComputeNormals(out);
  return 1;
}

// A plain mesh has no bones to look up; SkinnedMesh does the work in its own version.
void Mesh::BindBones(ObjectList*) {}

namespace {
// A value below the minimum (above the maximum) takes its place and one equal to it, a zero of
// either sign too, leaves it, as the library's fmin (fmax) gives them here; only NaNs, rare, ask
// the library.
[[gnu::always_inline]] inline void BoxLower(f32& m, f32 v) {
  if (v < m) m = v;
  else if (!(v >= m)) m = std::fmin(m, v);
}
[[gnu::always_inline]] inline void BoxRaise(f32& m, f32 v) {
  if (v > m) m = v;
  else if (!(v <= m)) m = std::fmax(m, v);
}
}  // namespace

// The box spans both positions of each vertex, so it holds both ends of a morph. An empty mesh
// gets a box of zero size at the origin.
void Mesh::ComputeBoundingBox() {
  if (!vertices || vertexCount == 0) {
    boxMin = boxMax = {0, 0, 0};
    return;
  }
  boxMin = {vertices[0].position[0], vertices[0].position[1], vertices[0].position[2]};
  boxMax = boxMin;
  // Without NaNs, BoxLower and BoxRaise are plain selections, made here without a branch; a NaN
  // anywhere sends the whole box through them again one value at a time.
  Vector3 lo = boxMin, hi = boxMax;
  bool nan = false;
#ifdef __SSE2__
  // The same selections three lanes at a time: minps(v, m) is v < m ? v : m and maxps(v, n) is
  // v > n ? v : n, lane by lane in the same order. The fourth lane (the next field) is dropped.
  __m128 vlo = _mm_setr_ps(lo.x, lo.y, lo.z, 0.0f), vhi = _mm_setr_ps(hi.x, hi.y, hi.z, 0.0f);
  __m128 unordered = _mm_setzero_ps();
  for (u32 i = 0; i < vertexCount; ++i) {
    const MeshVertex& vx = vertices[i];
    const __m128 p = _mm_loadu_ps(vx.position), q = _mm_loadu_ps(vx.position2);
    // The new value is the first operand because the instruction returns the second, here the
    // running bound, on a tie or when either is NaN.
    vlo = _mm_min_ps(p, vlo), vhi = _mm_max_ps(p, vhi);
    vlo = _mm_min_ps(q, vlo), vhi = _mm_max_ps(q, vhi);
    unordered = _mm_or_ps(unordered, _mm_or_ps(_mm_cmpunord_ps(p, p), _mm_cmpunord_ps(q, q)));
  }
  // Mask 7 keeps the three coordinate lanes. The fourth lane holds the field after the position,
  // and a NaN pattern there must not send the box through the slow pass.
  nan = (_mm_movemask_ps(unordered) & 7) != 0;
  alignas(16) f32 l[4], h[4];
  _mm_store_ps(l, vlo), _mm_store_ps(h, vhi);
  lo = {l[0], l[1], l[2]}, hi = {h[0], h[1], h[2]};
#else
  auto take = [&](f32& m, f32& n, f32 v) {
    m = v < m ? v : m;
    n = v > n ? v : n;
    // A value differs from itself only when it is NaN.
    nan |= v != v;
  };
  for (u32 i = 0; i < vertexCount; ++i) {
    const MeshVertex& vx = vertices[i];
    take(lo.x, hi.x, vx.position[0]), take(lo.y, hi.y, vx.position[1]), take(lo.z, hi.z, vx.position[2]);
    take(lo.x, hi.x, vx.position2[0]), take(lo.y, hi.y, vx.position2[1]), take(lo.z, hi.z, vx.position2[2]);
  }
#endif
  if (nan) {
    // Starts again from the first vertex, which boxMin and boxMax still hold, as the fast pass
    // worked on lo and hi alone.
    lo = boxMin, hi = boxMax;
    for (u32 i = 0; i < vertexCount; ++i) {
      const MeshVertex& vx = vertices[i];
      BoxLower(lo.x, vx.position[0]), BoxRaise(hi.x, vx.position[0]);
      BoxLower(lo.y, vx.position[1]), BoxRaise(hi.y, vx.position[1]);
      BoxLower(lo.z, vx.position[2]), BoxRaise(hi.z, vx.position[2]);
      BoxLower(lo.x, vx.position2[0]), BoxRaise(hi.x, vx.position2[0]);
      BoxLower(lo.y, vx.position2[1]), BoxRaise(hi.y, vx.position2[1]);
      BoxLower(lo.z, vx.position2[2]), BoxRaise(hi.z, vx.position2[2]);
    }
  }
  boxMin = lo, boxMax = hi;
}

// Each triangle adds its unit normal to its three vertices, weighted by the corner's angle as a
// share of pi, and the sums are normalised at the end. A right-angled triangle with equal legs
// gives 0.5 at the right angle and 0.25 at each other corner, so how a flat area is cut into
// triangles does not tilt its normals.
void Mesh::ComputeNormals() {
  // The height-field grid calls this while its index array holds 32-bit indices.
  const u32* idx = reinterpret_cast<const u32*>(indices);
  if (!vertices || !idx) return;
  for (u32 i = 0; i < vertexCount; ++i) std::memset(vertices[i].normal, 0, 12);
  auto sub = [](const f32* a, const f32* b, Vector3* o) { *o = {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
  // The number of 32-bit indices that fit in the array: 600 bytes hold 150. The loop stops at this
  // or at indexCount, whichever is smaller.
  u32 available = systemIndexBytes / 4;
  for (u32 t = 0; t + 2 < indexCount && t + 2 < available; t += 3) {
    u32 i[3] = {idx[t], idx[t + 1], idx[t + 2]};
    // A triangle naming a vertex outside the array is skipped whole, before anything is read
    // through its indices.
    if (i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount) continue;
    Vector3 e1, e2, n;
    // The edges are crossed in the order p2 - p0, p1 - p0, and the weighted result is subtracted
    // below, so the two reversals cancel out.
    sub(vertices[i[2]].position, vertices[i[0]].position, &e1);
    sub(vertices[i[1]].position, vertices[i[0]].position, &e2);
    CrossVector3(&n, &e1, &e2);
    f32 len = std::sqrt(DotVector3(&n, &n));
    if (len > 0) n = {n.x / len, n.y / len, n.z / len};
    for (int c = 0; c < 3; ++c) {
      Vector3 a, b;
      sub(vertices[i[(c + 1) % 3]].position, vertices[i[c]].position, &a);
      sub(vertices[i[(c + 2) % 3]].position, vertices[i[c]].position, &b);
      f32 la = std::sqrt(DotVector3(&a, &a)), lb = std::sqrt(DotVector3(&b, &b));
      // An edge of zero length has no angle. A cosine of 1 makes the angle, and so the weight,
      // zero, and avoids dividing by zero.
      f32 d = (la > 0 && lb > 0) ? DotVector3(&a, &b) / (la * lb) : 1.0f;
      // Rounding can push the quotient slightly past 1 or -1, where acos would return NaN and
      // spoil the vertex's sum.
      d = std::fmax(-1.0f, std::fmin(1.0f, d));
      f32 w = std::acos(d) / kPi;
      f32* vn = vertices[i[c]].normal;
      vn[0] -= n.x * w, vn[1] -= n.y * w, vn[2] -= n.z * w;
    }
  }
  for (u32 k = 0; k < vertexCount; ++k) {
    f32* vn = vertices[k].normal;
    f32 len = std::sqrt(vn[0] * vn[0] + vn[1] * vn[1] + vn[2] * vn[2]);
    // A vertex that no usable triangle touched keeps a zero normal.
    if (len > 0) vn[0] /= len, vn[1] /= len, vn[2] /= len;
  }
}

// Only records the matrix and the present box; corners and planes are built when first asked for.
// Being a snapshot, it does not follow a later ComputeBoundingBox until this is called again.
void Mesh::TransformBox(const Matrix* m) {
  boxTransform = *m;
  boxTransformMin = boxMin;
  boxTransformMax = boxMax;
  boxBuilt = BOX_NONE;
}

const Vector3* Mesh::Corners() {
  if (boxBuilt == BOX_NONE) {
    BuildBoxCorners(&boxTransformMin, &boxTransformMax, corners, &boxTransform);
    boxBuilt = BOX_CORNERS;
  }
  return corners;
}

// Corners runs first, so boxBuilt is at least BOX_CORNERS here and moves on to BOX_ALL. The state
// goes back to BOX_NONE through TransformBox.
const Plane* Mesh::Planes() {
  const Vector3* c = Corners();
  if (boxBuilt != BOX_ALL) {
    BuildBoxPlanes(c, planes);
    boxBuilt = BOX_ALL;
  }
  return planes;
}

// The corner test comes first and often spares the planes, which are needed only when it answers
// BOX_UNDECIDED.
u32 Mesh::IsBoxInView() {
  u32 byCorners;
  if (boxBuilt == BOX_NONE) {
    // A box with a corner in view needs no corner after it; all eight are kept once built.
    u32 built = 0;
    byCorners = IsBoxVisibleByCornersAsBuilt(&boxTransformMin, &boxTransformMax, &boxTransform, corners, &built);
    // A test that ended early has filled just some of the corners. They must not be marked as
    // built, since Planes and DrawBounds read all eight.
    if (built == 8) boxBuilt = BOX_CORNERS;
  } else {
    byCorners = IsBoxVisibleByCorners(Corners());
  }
  // The two arguments may be evaluated in either order, as Planes builds the corners itself if
  // they are missing.
  return byCorners != BOX_UNDECIDED ? byCorners : IsBoxVisible(Corners(), Planes());
}

void Mesh::SetCommonConstants(const DrawMatrices*) {
  f32 start = GetFogStart(), end = GetFogEnd();
  SetConst(0, 0.5f, -0.5f, 1.0f, 765.01f);
  // The last two values turn a distance d into a fog factor, d x z + w = (end - d) / (end -
  // start). With start 100 and end 300 they are -0.005 and 1.5, which gives 1 at distance 100 and
  // 0 at 300. Start and end must differ.
  SetConst(1, textureOffsetU, textureOffsetV, -1.0f / (end - start), end / (end - start));
  Vector3 eye;
  GetCameraEye(&eye);
  SetConst(2, eye.x, eye.y, eye.z, LightTable.ambient);
}

void Mesh::SetTransformConstants(const DrawMatrices* m) {
  SetConst(12, stealthScale, extrude, morphWeight, 0.0f);
  SetConstTransposed(20, m->WVP, 4);
}

namespace {
// Takes the light's direction through the inverse world matrix, so that it can be compared with
// the vertices' untransformed normals.
Vector3 LightInModelSpace(u32 i, const Matrix& winv) {
  Vector3 d = LightTable.lights[i].direction, out;
  TransformNormalVector3(&out, &d, &winv);
  return out;
}
}  // namespace

// Directional lighting fills registers 3 to 6 with directions and 7 to 10 with colours. Hemisphere
// lighting uses light 0's direction, the world's up axis and the first two colours. Other modes
// leave these registers as they were.
void Mesh::SetLightConstants(const DrawMatrices* m) {
  if (options.lightingMode == LIGHTING_DIRECTIONAL) {
    for (u32 i = 0; i < 4; ++i) {
      Vector3 d = LightInModelSpace(i, m->Winv);
      // Negated so that the vector points towards the light, and its dot product with a normal
      // facing the light is positive.
      SetConst(3 + i, -d.x, -d.y, -d.z, 0.0f);
      const ColorValue& c = LightTable.lights[i].diffuse;
      // Writes three components; the fourth keeps its earlier value.
      g_constants[7 + i][0] = c.r, g_constants[7 + i][1] = c.g, g_constants[7 + i][2] = c.b;
    }
  } else if (options.lightingMode == LIGHTING_HEMISPHERE) {
    Vector3 d = LightInModelSpace(0, m->Winv), upv = {0, 1, 0}, u;
    TransformNormalVector3(&u, &upv, &m->Winv);
    SetConst(3, -d.x, -d.y, -d.z, 0.0f);
    SetConst(4, u.x, u.y, u.z, 0.0f);
    for (u32 i = 0; i < 2; ++i) {
      const ColorValue& c = LightTable.lights[i].diffuse;
      g_constants[7 + i][0] = c.r, g_constants[7 + i][1] = c.g, g_constants[7 + i][2] = c.b;
    }
  }
}

// Must run after SetLightConstants: the toon modes overwrite the first three components of
// register 3 with light 0's direction, here not negated. Registers 16 to 19 take whichever matrix
// the mode needs.
void Mesh::SetTextureConstants(const DrawMatrices* m) {
  auto toon = [&] {
    Vector3 d = LightInModelSpace(0, m->Winv);
    g_constants[3][0] = d.x, g_constants[3][1] = d.y, g_constants[3][2] = d.z;
  };
  switch (options.textureMode) {
    case TEXTURE_MODE_TOON0:
    case TEXTURE_MODE_TOON1: toon(); break;
    case TEXTURE_MODE_STEALTH0:
    case TEXTURE_MODE_STEALTH1: SetConstTransposed(16, m->WV, 4); break;
    case TEXTURE_MODE_REFLECT0:
    case TEXTURE_MODE_REFLECT1: SetConstTransposed(16, m->W, 4); break;
    case TEXTURE_MODE_SHADOW0:
    case TEXTURE_MODE_SHADOW1: {
      Matrix vp, t;
      // Without a shadow camera this stays the identity, and the registers receive the world
      // matrix alone.
      vp.SetIdentity();
      if (Camera* cam = ModelModule().shadowCamera) cam->GetViewProjection(&vp);
      MatrixMultiply(&t, &m->W, &vp);
      SetConstTransposed(16, t, 4);
      break;
    }
    case TEXTURE_MODE_TOON_REFLECT:
    case TEXTURE_MODE_REFLECT_TOON:
      toon();
      SetConstTransposed(16, m->W, 4);
      break;
    default: break;
  }
}

namespace {
// The fog half of a draw's set-up that reaches the device itself.
void SetFogRenderState(u32 fogMode) {
  switch (fogMode) {
    case FOG_MODE_NONE: SetRenderState(DRS_FOGENABLE, 0); break;
    case FOG_MODE_VIEW_DEPTH:
    case FOG_MODE_ORIGIN_DISTANCE: SetRenderState(DRS_FOGENABLE, 1); break;
    default: break;
  }
}
}  // namespace

// Both modes start from the mesh's own world matrix, not from m->W, which may include the mirror.
// Three registers, 13 to 15, suffice since the w column is not needed.
void Mesh::SetFogConstants(const DrawMatrices* m) {
  SetFogRenderState(options.fogMode);
  switch (options.fogMode) {
    case FOG_MODE_VIEW_DEPTH: {
      Matrix wv;
      MatrixMultiply(&wv, &world, &m->V);
      SetConstTransposed(13, wv, 3);
      break;
    }
    case FOG_MODE_ORIGIN_DISTANCE: SetConstTransposed(13, world, 3); break;
    default: break;
  }
}

void Mesh::SetLightA(u32 record, u32 value, const f32* vec4) {
  if (record >= 96) return;
  lightA[record].value = value;
  // A null vector changes the value alone and keeps the record's earlier four floats.
  if (vec4) std::memcpy(lightA[record].v, vec4, 16);
}
void Mesh::SetLightB(u32 record, u32 value, const f32* vec4) {
  if (record >= 8) return;
  lightB[record].value = value;
  if (vec4) std::memcpy(lightB[record].v, vec4, 16);
}

Matrix* Mesh::UpdateWorldMatrix(Matrix* out, const Matrix* frameCombined, const Matrix* modelWorld) {
  // The frame's matrix is applied first, then the model's. The result is kept in world, which the
  // draws read, and also handed back.
  MatrixMultiply(&world, frameCombined, modelWorld);
  *out = world;
  return out;
}

// An index outside the list, negative or too large, means all materials. With three materials, 1
// changes the second one alone, while -1 or 5 changes all three.
void Mesh::SetMaterialValue(u32 index, u32 value, i32 materialIndex) {
  if (index >= 256 + 512) return;
  u32 count = materials.GetCount(), k = 0;
  for (EngineObject* o = materials.head; o; o = o->next, ++k)
    if (materialIndex < 0 || (u32)materialIndex >= count || (u32)materialIndex == k)
      static_cast<Material*>(o)->values[index] = value;
}

void Mesh::Slot14() {}
void Mesh::Slot15() {}
void Mesh::Slot16() {}
void Mesh::Slot17() {}
void Mesh::Slot18() {}

// Rebuilds the shader, the box, the stride and both buffers from the system arrays and the
// options. Call it after changing any of these; BakeLighting and CopyMorphTarget end with it for
// that reason.
void Mesh::CreateBuffers(ProgressCallback cb) {
  // The buffers are rebuilt in the storage of the old ones: a mesh built again (its lighting
  // baked, a morph target copied in) keeps its pages instead of giving them back and faulting
  // fresh ones in.
  std::unique_ptr<std::vector<u8>> keptVertices(vertexBuffer);
  std::unique_ptr<std::vector<u16>> keptIndices(indexBuffer);
  // The two keepers own the old buffers now. The members are cleared so that OnDeviceLost does not
  // delete the same storage, and on the early return without a device the keepers free it.
  vertexBuffer = nullptr;
  indexBuffer = nullptr;
  OnDeviceLost();
  if (vertexShader) vertexShader->Release();
  // Made anew because the options that shape its text, such as the vertex kind, may have changed
  // since the last build.
  vertexShader = CreateVertexShader();
  vertexShader->BuildShaderText(&options);
  if (cb) cb(0);
  if (vertexFormat < 4) vertexStride = kMeshStrides[vertexFormat];
  ComputeBoundingBox();
  if (!GetDevice()) {
    WriteLog("ERROR : インデックスバッファの生成に失敗\n");
    return;
  }
  // Filled from the system copy rather than zeroed first and overwritten; indices past the copy
  // are zero and so never the largest.
  indexBuffer = keptIndices ? keptIndices.release() : new std::vector<u16>();
  // indexCount may exceed what the array holds, so the copy stops at the smaller; resize below
  // fills the rest with zeros.
  const u32 copiedIndices = std::min(indexCount, systemIndexBytes / 2);
  indexBuffer->assign(indices, indices + copiedIndices);
  indexBuffer->resize(indexCount);
  u16 largest = 0;
  for (u32 i = 0; i < copiedIndices; ++i) largest = std::max(largest, indices[i]);
  indexMax = largest;
  if (cb) cb(0);
  vertexBuffer = keptVertices ? keptVertices.release() : new std::vector<u8>();
  vertexBuffer->resize((size_t)vertexCount * vertexStride);
  const u32 availableVertices = systemVertexBytes / (u32)sizeof(MeshVertex);
  // Each vertex takes 24 bytes for position and normal, 24 more with a second pair, 16 more with
  // bones, and 12 for colour and texture coordinates: 36, 60, 52 and 76 bytes for formats 0 to 3.
  // The stride must equal these sums, as the buffer is sized by it while p advances by the bytes
  // written.
  const bool second = vertexFormat == 1 || vertexFormat == 3, skinned = vertexFormat == 2 || vertexFormat == 3;
  u8* p = vertexBuffer->data();
  for (u32 i = 0; i < vertexCount && i < availableVertices; ++i) {
    const MeshVertex& v = vertices[i];
    std::memcpy(p, v.position, 12);
    std::memcpy(p + 12, v.normal, 12);
    p += 24;
    if (second) {
      std::memcpy(p, v.position2, 12);
      std::memcpy(p + 12, v.normal2, 12);
      p += 24;
    }
    if (skinned) {
      // The third weight rides in the bone-index word: what the first two leave.
      f32 third = 1.0f - (v.blendWeight0 + v.blendWeight1);
      std::memcpy(p, &v.blendWeight0, 4);
      std::memcpy(p + 4, &v.blendWeight1, 4);
      std::memcpy(p + 8, &third, 4);
      std::memcpy(p + 12, v.boneIndices, 4);
      p += 16;
    }
    std::memcpy(p, &v.diffuse, 4);
    std::memcpy(p + 4, &v.u, 4);
    std::memcpy(p + 8, &v.v, 4);
    p += 12;
    // Reports progress once every 1,024 vertices, beginning with the first.
    if (cb && (i & 1023) == 0) cb(0);
  }
  // Vertices past the system copy stay zero, as in a new buffer.
  u8* end = vertexBuffer->data() + vertexBuffer->size();
  if (p < end) std::fill(p, end, u8(0));
  if (cb) cb(0);
}

// vertexCount, indexCount and vertexFormat must be set before the call, as they size the arrays
// and choose the fields copied. Copying also stops at the end of the source's own arrays.
void Mesh::AllocateVertices(const XMeshData* source, ProgressCallback cb) {
  AllocateSystemArrays(vertexCount, indexCount);
  for (u32 i = 0; i < indexCount && i < source->indices.size(); ++i) indices[i] = source->indices[i];
  for (u32 i = 0; i < vertexCount && i < source->vertices.size(); ++i) {
    const XMeshVertex& s = source->vertices[i];
    MeshVertex& d = vertices[i];
    CopyVec(d.position, s.position);
    CopyVec(d.normal, s.normal);
    CopyVec(d.position2, s.position);
    CopyVec(d.normal2, s.normal);
    if (vertexFormat == 2 || vertexFormat == 3) {
      d.blendWeight0 = s.weights[0];
      d.blendWeight1 = s.weights[1];
      // Bone numbers are narrowed to a byte each, four to a vertex, and travel as one 32-bit word
      // in the buffer.
      for (int k = 0; k < 4; ++k) d.boneIndices[k] = (u8)s.bones[k];
    }
    d.diffuse = s.diffuse;
    d.u = s.u;
    d.v = s.v;
  }
  CreateBuffers(cb);
}

// Returns null on success and a message on failure, in which case the mesh is unchanged. Vertices
// are paired by position in the arrays, so both meshes must list them in the same order. A later
// target replaces the earlier one.
const char* Mesh::CopyMorphTarget(Mesh* target, ProgressCallback cb) {
  if (!target || target->vertexCount != vertexCount || !target->vertices) return "頂点数が一致しません";
  for (u32 i = 0; i < vertexCount; ++i) {
    CopyVec(vertices[i].position2, target->vertices[i].position);
    CopyVec(vertices[i].normal2, target->vertices[i].normal);
  }
  // A plain mesh becomes a morph mesh and a skinned one a morphing skinned one; formats 1 and 3
  // already have room for the target. The vertex kind changes with the format because the rebuilt
  // shader must read the layout the buffer is written in.
  if (vertexFormat == 0) vertexFormat = 1, options.vertexKind = VERTEX_KIND_MORPH;
  else if (vertexFormat == 2) vertexFormat = 3, options.vertexKind = VERTEX_KIND_MORPH_SKIN;
  if (vertexFormat < 4) vertexStride = kMeshStrides[vertexFormat];
  CreateBuffers(cb);
  return nullptr;
}

void Mesh::SetMorphWeight(f32 v) { morphWeight = v; }
void Mesh::SetStealthScale(f32 v) { stealthScale = v; }
void Mesh::SetExtrude(f32 v) { extrude = v; }
void Mesh::SetTextureOffsetU(f32 v) { textureOffsetU = v; }
void Mesh::SetTextureOffsetV(f32 v) { textureOffsetV = v; }

// Writes the light on each vertex into its colour. The lights are brought into model space once,
// instead of turning each normal into world space, and each light's weight is the ambient level
// plus the cosine term.
void Mesh::BakeLighting(const Matrix* modelWorld, ProgressCallback cb) {
  Matrix w, r;
  Matrix combined;
  combined.SetIdentity();
  if (frame) combined = frame->combinedMatrix;
  MatrixMultiply(&w, &combined, modelWorld);
  // Only the rotation and scale matter for directions, so the translation row is cleared before
  // inverting.
  w.Set(4, 1, 0), w.Set(4, 2, 0), w.Set(4, 3, 0), w.Set(4, 4, 1);
  // MatrixInverse leaves its output untouched for a singular matrix, so w itself then serves in
  // place of the inverse.
  r = w;
  MatrixInverse(&r, nullptr, &w);
  Vector3 dirs[4];
  for (u32 i = 0; i < 4; ++i) {
    dirs[i] = LightTable.lights[i].direction;
    TransformVector3(&dirs[i], &r);
  }
  const f32 a = LightTable.ambient;
  ColorValue colours[4];
  for (u32 i = 0; i < 4; ++i) colours[i] = LightTable.lights[i].diffuse;
  for (u32 k = 0; k < vertexCount && vertices; ++k) {
    Vector3 n = {vertices[k].normal[0], vertices[k].normal[1], vertices[k].normal[2]};
    f32 rr = 0, gg = 0, bb = 0;
    for (u32 i = 0; i < 4; ++i) {
      f32 d = -(n.x * dirs[i].x + n.y * dirs[i].y + n.z * dirs[i].z);
      // A light behind the surface still gives its ambient share but takes nothing away.
      if (d < 0) d = 0;
      // With ambient 0.2, a cosine term of 0.5 and a red of 0.6, the light adds 0.7 x 0.6 = 0.42.
      // If the other lights are black, red is stored as 107, the whole part of 107.1.
      f32 wgt = a + d;
      rr += wgt * colours[i].r, gg += wgt * colours[i].g, bb += wgt * colours[i].b;
    }
    // Four lights can add up to more than 1. Without the limit, the mask to eight bits would wrap
    // a bright colour round to a dark one.
    rr = AtMostOne(rr), gg = AtMostOne(gg), bb = AtMostOne(bb);
    vertices[k].diffuse = 0xFF000000u | ((u32)(i32)(rr * 255.0f) & 0xFF) << 16 | ((u32)(i32)(gg * 255.0f) & 0xFF) << 8 |
                          ((u32)(i32)(bb * 255.0f) & 0xFF);
  }
  CreateBuffers(cb);
}

namespace {
void BuildWorldMatrix(const Matrix& meshWorld, Matrix* w) {
  *w = meshWorld;
  // The mirror follows the world matrix, so the finished placement is what gets reflected.
  if (ModelModule().mirrorFlag && ModelModule().mirror) MatrixMultiply(w, &meshWorld, ModelModule().mirror);
}

void BuildDrawMatrices(const Matrix& meshWorld, DrawMatrices* m) {
  BuildWorldMatrix(meshWorld, &m->W);
  GetCameraView(&m->V);
  GetCameraViewProjection(&m->VP);
  MatrixMultiply(&m->WV, &m->W, &m->V);
  MatrixMultiply(&m->WVP, &m->W, &m->VP);
  // Set beforehand because a singular world matrix leaves the output as it was; the lights then
  // keep their world directions.
  m->Winv.SetIdentity();
  MatrixInverse(&m->Winv, nullptr, &m->W);
}

void ApplyProgram(const VertexShader* shader, u32 key) {
  // When the key is current, the program and its valid flag from the earlier draw are kept and the
  // lookup is skipped.
  if (IsShaderMarkCurrent(key)) return;
  g_programValid = shader && GetShaderProgram(const_cast<VertexShader*>(shader)->GetHandle(), &g_currentProgram);
}

// Depth lighting draws without textures, and both stages are cleared so that none from an earlier
// draw stays bound.
void BindMaterialTextures(Material* mat, u32 lightingMode) {
  if (lightingMode == LIGHTING_DEPTH) {
    BindTexture(nullptr, 0);
    BindTexture(nullptr, 1);
  } else {
    BindTexture(mat->textures[0], 0);
    BindTexture(mat->textures[1], 1);
  }
}

void SetMaterialColour(const Material* mat) {
  const ColorValue& c = mat->props.diffuse;
  SetConst(11, c.r, c.g, c.b, c.a);
}

// The program's constants have one reader, the program, which runs only for a device that reads
// the vertices; the device itself is handed the world matrix and the fog state alone.
bool DrawRunsProgram() {
  PlatformDevice* d = GetDevice();
  // Without a device the constants are still worked out, as if the program ran.
  return !d || d->ReadsVertices();
}
}  // namespace

// A draw's opening, shared by plain and skinned meshes: the program's constants when the device
// reads the vertices (else only the world and the fog switch), the program, the world transform.
// True when the program runs.
bool Mesh::BeginDraw() {
  DrawMatrices m;
  const bool program = DrawRunsProgram();
  if (program) {
    BuildDrawMatrices(world, &m);
    SetCommonConstants(&m);
    SetTransformConstants(&m);
    SetLightConstants(&m);
    SetTextureConstants(&m);
    SetFogConstants(&m);
  } else {
    // On this path W is the one matrix filled in. Nothing below may read the others, which hold no
    // values here.
    BuildWorldMatrix(world, &m.W);
    SetFogRenderState(options.fogMode);
  }
  ApplyProgram(vertexShader, options.key);
  if (PlatformDevice* d = GetDevice()) d->SetTransform(DTS_WORLD, m.W.m);
  SetRenderState(DRS_SOFTWAREVERTEXPROCESSING, IsSoftwareVertexProcessing());
  return program;
}

void Mesh::Draw() {
  if (!visible) return;
  // Relies on TransformBox having been called with the mesh's current placement; the test reads
  // that stored box, not the world matrix.
  if (frustumCull && !IsBoxInView()) return;
  const bool program = BeginDraw();
  for (EngineObject* o = materials.head; o; o = o->next) {
    Material* mat = static_cast<Material*>(o);
    if (program) SetMaterialColour(mat);
    BindMaterialTextures(mat, options.lightingMode);
    // Polygons are counted only when DrawRange reports that it drew.
    if (DrawRange(mat->startIndex, mat->primitiveCount)) AddDrawnPolygons((i32)mat->primitiveCount);
  }
}

void Mesh::DrawBounds(u32 colour) {
  struct LineVertex {
    f32 x, y, z;
    u32 colour;
  } lines[24];
  // The corners of each pair differ in a single bit of their number, by 1, 2 or 4, which gives the
  // box's twelve edges, four along each axis.
  static const u8 kPairs[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                   {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (int e = 0; e < 12; ++e)
    for (int k = 0; k < 2; ++k) {
      const Vector3& c = Corners()[kPairs[e][k]];
      lines[2 * e + k] = {c.x, c.y, c.z, colour};
    }
  for (u32 s = 0; s < 4; ++s) BindTexture(nullptr, s);
  PlatformDevice* d = GetDevice();
  if (!d) return;
  // The corners are already in world space.
  Matrix identity;
  identity.SetIdentity();
  // The identity stays on the device afterwards; BeginDraw sets the world transform again for each
  // mesh it opens.
  d->SetTransform(DTS_WORLD, identity.m);
  d->SetVertexFormat(DFVF_XYZ | DFVF_DIFFUSE);
  d->DrawPrimitiveUP(DPT_LINELIST, 12, lines, 16);
}

// ---- SkinnedMesh ---------------------------------------------------------------------------------

SkinnedMesh::SkinnedMesh()
    : maxInfluences(0), boneCount(0), combinationCount(0), boneNames(nullptr), boneMatrices(nullptr),
      boneOffsets(nullptr), combinations(nullptr) {}

// boneMatrices is an array of pointers into the frames, so the array is freed and the matrices are
// not.
SkinnedMesh::~SkinnedMesh() {
  delete boneNames;
  delete[] boneMatrices;
  delete[] boneOffsets;
  delete combinations;
}

u32 SkinnedMesh::LoadFromD3DXMesh(const XMeshData* source, XMeshData* out, u32 flags) {
  vertexFormat = 2;
  if (!source) {
    WriteLog("ERROR Failed GetOriginalMesh\n");
    return 0;
  }
  // As many bones per triangle as the program blends: three.
  const u32 device = 3;
  // At least one and at most three: a source reporting 0 gives 1, and one reporting 4 gives 3.
  maxInfluences = std::min<u32>(std::max<u32>(source->maxFaceInfluences, 1u), device);
  std::string error;
  // A working copy, so that computing normals does not alter the caller's mesh.
  XMeshData work = *source;
  if (!(flags & 0x10)) XMeshComputeNormals(&work);
  delete combinations;
  combinations = new std::vector<XBoneCombination>();
  if (!XMeshBuildBlended(work, maxInfluences, out, combinations, &error)) {
    WriteLog("ERROR Failed ConvertToBlendedMesh\n");
    return 0;
  }
  combinationCount = (u32)combinations->size();
  // A material may be split over several bone combinations. Its range keeps the first start and
  // adds up the faces: pieces of 10 and 6 faces give 16. Draw does not use these ranges but goes
  // through the combinations.
  for (const XBoneCombination& c : *combinations)
    if (Material* m = static_cast<Material*>(materials.GetAt(c.attribId)))
      m->SetRange(m->primitiveCount ? m->startIndex : c.faceStart * 3, m->primitiveCount + c.faceCount);
  return 1;
}

// Returns a pointer to the matrix of the first frame with that name, or null when no frame matches
// or there is no list.
const Matrix* SkinnedMesh::FindBone(const char* n, ObjectList* frames) {
  for (EngineObject* o = frames ? frames->head : nullptr; o; o = o->next) {
    Frame* f = static_cast<Frame*>(o);
    if (f->IsNamed(n)) return f->GetMatrix();
  }
  return nullptr;
}

// Stores pointers, not copies, so Draw reads what the frames' matrices hold at that moment. The
// frames must live as long as the binding, or the bones must be bound again.
void SkinnedMesh::BindBones(ObjectList* frames) {
  WriteLog("-> Find Bone...\n");
  for (u32 k = 0; k < boneCount && boneNames && k < boneNames->size(); ++k) {
    boneMatrices[k] = FindBone((*boneNames)[k].c_str(), frames);
    WriteLog("    [%s] [0x%08X]\n", (*boneNames)[k].c_str(), ObjectLogId(boneMatrices[k]));
  }
}

Matrix* SkinnedMesh::UpdateWorldMatrix(Matrix* out, const Matrix*, const Matrix* modelWorld) {
  world = *modelWorld;  // the bones carry the frames
  *out = world;
  return out;
}

void SkinnedMesh::DrawBounds(u32 colour) { Mesh::DrawBounds(colour); }

// Draws one bone combination at a time, since each has its own small set of bones loaded into the
// same registers.
void SkinnedMesh::Draw() {
  if (!visible) return;
  if (frustumCull && !IsBoxInView()) return;
  const bool program = BeginDraw();
  if (!combinations) return;
  for (const XBoneCombination& c : *combinations) {
    Material* mat = static_cast<Material*>(materials.GetAt(c.attribId));
    // Slot k uses registers 26 + 3k to 28 + 3k, so slot 2 fills 32 to 34. The bound checks the
    // last of the three, so a matrix is never half written.
    for (u32 slot = 0; program && slot < c.boneIds.size() && 26 + 3 * slot + 2 < kConstantCount; ++slot) {
      i32 id = c.boneIds[slot];
      // A slot without a valid bone is passed over, and its registers keep what they held.
      if (id < 0 || (u32)id >= boneCount) continue;
      Matrix bone;
      if (boneMatrices[id])
        MatrixMultiply(&bone, &boneOffsets[id], boneMatrices[id]);
      else
        bone = boneOffsets[id];
      SetConstTransposed(26 + 3 * slot, bone, 3);
    }
    if (mat) {
      if (program) SetMaterialColour(mat);
      BindMaterialTextures(mat, options.lightingMode);
    }
    if (DrawRange(c.faceStart * 3, c.faceCount)) AddDrawnPolygons((i32)c.faceCount);
  }
}

// ---- device loss ---------------------------------------------------------------------------------

void OnDeviceLostModels() {
  for (EngineObject* o = g_modelList.head; o; o = o->next)
    for (EngineObject* m = static_cast<Model*>(o)->meshes.head; m; m = m->next) static_cast<Mesh*>(m)->OnDeviceLost();
}

// The counterpart of OnDeviceLostModels: each mesh refills its buffers from its system arrays, so
// those arrays must survive the loss.
void OnDeviceResetModels() {
  for (EngineObject* o = g_modelList.head; o; o = o->next)
    for (EngineObject* m = static_cast<Model*>(o)->meshes.head; m; m = m->next)
      static_cast<Mesh*>(m)->OnDeviceReset();
}
