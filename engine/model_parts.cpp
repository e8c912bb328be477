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
#include "platform/xmesh.h"

namespace {

constexpr f32 kPi = 3.141592654f;
constexpr u32 kConstantCount = 256;
f32 g_constants[kConstantCount][4];
// The program the device would run: set by a mesh draw unless the shader mark says it is set.
MeshShaderOptions g_currentProgram = {0, 0, 0, 0, 0};
bool g_programValid = false;

void SetConst(u32 reg, f32 x, f32 y, f32 z, f32 w) {
  if (reg >= kConstantCount) return;
  g_constants[reg][0] = x, g_constants[reg][1] = y, g_constants[reg][2] = z, g_constants[reg][3] = w;
}
// A transposed matrix into four (or three) registers: register k holds column k.
void SetConstTransposed(u32 reg, const Matrix& m, u32 rows) {
  for (u32 k = 0; k < rows; ++k) SetConst(reg + k, m.m[k], m.m[4 + k], m.m[8 + k], m.m[12 + k]);
}

// Whole 4,096-byte pages, zero-filled unless the caller writes the bytes asked for itself. The
// rest of an uncleared page is left as it comes: every reader of a mesh's arrays stays within
// its counts, so only the built models' meshes, written in full, ask for uncleared pages and
// skip the writes of a mostly unused page.
void* PageAlloc(size_t bytes, bool cleared) {
  size_t rounded = (bytes + 4095) & ~size_t(4095);
  if (rounded == 0) rounded = 4096;
  return cleared ? std::calloc(1, rounded) : std::malloc(rounded);
}

[[gnu::always_inline]] inline u32 PackColour(f32 r, f32 g, f32 b, f32 a) {
  auto byte = [](f32 v) -> u32 {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return (u32)(v * 255.0f + 0.5f);
  };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

struct Vec4 {
  f32 x, y, z, w;
};
// The vertex loop's helpers are always inlined: called, they pass their vectors through memory.
[[gnu::always_inline]] inline f32 Dp3(const Vec4& a, const f32* c) { return a.x * c[0] + a.y * c[1] + a.z * c[2]; }
[[gnu::always_inline]] inline f32 Dp4(const Vec4& a, const f32* c) {
  return a.x * c[0] + a.y * c[1] + a.z * c[2] + a.w * c[3];
}

// The pre-lit vertex the device draws: position in model space (the device applies W, V, P),
// the program's colour and both texture-coordinate outputs.
struct PrelitVertex {
  f32 x, y, z;
  u32 colour;
  f32 u0, v0, u1, v1;
};
static_assert(sizeof(PrelitVertex) == 32);
constexpr u32 kPrelitFormat = DFVF_XYZ | DFVF_DIFFUSE | DFVF_TEX(2);
// The same with the program's fog factor, for the programs that fog.
struct PrelitFogVertex {
  f32 x, y, z;
  u32 colour;
  f32 fog;
  f32 u0, v0, u1, v1;
};
static_assert(sizeof(PrelitFogVertex) == 36);
constexpr u32 kPrelitFogFormat = kPrelitFormat | DFVF_FOG;

// One vertex as the declaration presents it to the program.
struct ShaderInput {
  Vec4 v0, v1, v2, v3, v4;
  u8 bones[4];
  u32 diffuse;
  f32 u, v;
};

[[gnu::always_inline]] inline f32 LoadF32(const u8* p) {
  f32 v;
  std::memcpy(&v, p, 4);
  return v;
}
// Three floats and the w the declaration gives them, each read as a float of its own: a vector
// built through a 12-byte copy and then read whole stalls on the store it waits for.
[[gnu::always_inline]] inline Vec4 Load3(const u8* p, f32 w) { return {LoadF32(p), LoadF32(p + 4), LoadF32(p + 8), w}; }

bool Morphs(u32 kind) { return kind == VERTEX_KIND_MORPH || kind == VERTEX_KIND_MORPH_SKIN; }
bool Skins(u32 kind) { return kind == VERTEX_KIND_SKIN || kind == VERTEX_KIND_MORPH_SKIN; }

// The vertex as the program of the given kind reads it: the second position and normal only for
// the morphing kinds, the weights and bone indices only for the skinning ones.
[[gnu::always_inline]] inline ShaderInput ReadInput(const u8* p, u32 format, u32 kind) {
  ShaderInput in;
  in.v0 = Load3(p, 1.0f);
  in.v1 = Load3(p + 12, 0.0f);
  p += 24;
  const bool second = format == 1 || format == 3;
  if (!Morphs(kind))
    in.v2 = in.v3 = {0, 0, 0, 0};
  else if (second)
    in.v2 = Load3(p, 1.0f), in.v3 = Load3(p + 12, 0.0f);
  else
    in.v2 = in.v0, in.v3 = in.v1;
  if (second) p += 24;
  if (format == 2 || format == 3) {
    if (Skins(kind)) {
      in.v4 = Load3(p, 0.0f);
      std::memcpy(in.bones, p + 12, 4);
    } else {
      in.v4 = {0, 0, 0, 0};
      std::memset(in.bones, 0, 4);
    }
    p += 16;
  } else {
    in.v4 = {0, 0, 0, 0};
    std::memset(in.bones, 0, 4);
  }
  std::memcpy(&in.diffuse, p, 4);
  in.u = LoadF32(p + 4);
  in.v = LoadF32(p + 8);
  return in;
}

Vec4 M4x3(const Vec4& a, u32 reg) {
  const f32* c = g_constants[reg < kConstantCount - 3 ? reg : 0];
  return {Dp4(a, c), Dp4(a, c + 4), Dp4(a, c + 8), 1.0f};
}
Vec4 M3x3(const Vec4& a, u32 reg) {
  const f32* c = g_constants[reg < kConstantCount - 3 ? reg : 0];
  return {Dp3(a, c), Dp3(a, c + 4), Dp3(a, c + 8), 0.0f};
}

void Skin(const ShaderInput& in, const Vec4& pos, const Vec4& nrm, Vec4* r0, Vec4* r2) {
  // Index channels in the order z, y, x of the colour: bytes 0, 1, 2 in memory.
  const f32 w[3] = {in.v4.x, in.v4.y, in.v4.z};
  Vec4 p = {0, 0, 0, 1}, n = {0, 0, 0, 1};
  for (int j = 0; j < 3; ++j) {
    u32 reg = 26 + (u32)((f32)in.bones[j] / 255.0f * 765.01f);
    Vec4 a = M4x3(pos, reg), b = M3x3(nrm, reg);
    p.x += a.x * w[j], p.y += a.y * w[j], p.z += a.z * w[j];
    n.x += b.x * w[j], n.y += b.y * w[j], n.z += b.z * w[j];
  }
  p.w = n.w = 1.0f;
  *r0 = p;
  *r2 = n;
}

[[gnu::always_inline]] inline void TextureCoords(u32 mode, int stage, const Vec4& r0, const Vec4& r1, const Vec4& r2,
                                                 const ShaderInput& in, f32* u, f32* v) {
  const f32* c0 = g_constants[0];
  switch (mode) {
    case 0:  // base
      *u = in.u + g_constants[1][0];
      *v = in.v + g_constants[1][1];
      return;
    case 1: {  // toon
      f32 t = (Dp3(r2, g_constants[3]) + 1.0f) * 0.5f;
      *u = *v = t;
      return;
    }
    case 2: {  // reflection
      Vec4 p = {Dp4(r0, g_constants[16]), Dp4(r0, g_constants[17]), Dp4(r0, g_constants[18]), 1};
      Vec4 n = {Dp3(r2, g_constants[16]), Dp3(r2, g_constants[17]), Dp3(r2, g_constants[18]), 0};
      Vec4 e = {g_constants[2][0] - p.x, g_constants[2][1] - p.y, g_constants[2][2] - p.z, 0};
      f32 len = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
      if (len > 0) e.x /= len, e.y /= len, e.z /= len;
      f32 d = 2.0f * (n.x * e.x + n.y * e.y + n.z * e.z);
      f32 rx = d * n.x - e.x, ry = d * n.y - e.y;
      *u = rx * c0[0] + 0.5f;
      *v = ry * c0[1] + 0.5f;
      return;
    }
    case 3: {  // stealth
      f32 sx = r1.x / r1.w * c0[0] + 0.5f, sy = r1.y / r1.w * c0[1] + 0.5f;
      f32 ox = Dp3(r2, g_constants[16]), oy = Dp3(r2, g_constants[17]);
      *u = sx + ox * g_constants[12][0];
      *v = sy + oy * g_constants[12][0];
      return;
    }
    case 4: {  // shadow map
      f32 qx = Dp4(r0, g_constants[16]), qy = Dp4(r0, g_constants[17]), qw = Dp4(r0, g_constants[19]);
      *u = qx / qw * c0[0] + 0.5f;
      *v = qy / qw * c0[1] + 0.5f;
      return;
    }
  }
  (void)stage;
}

// The effect of each texture mode in stages 0 and 1 (0 base, 1 toon, 2 reflection, 3 stealth,
// 4 shadow map).
[[gnu::always_inline]] inline void StageEffects(u32 mode, int* s0, int* s1) {
  *s0 = 0, *s1 = 0;
  switch (mode) {
    case TEXTURE_MODE_TOON0: *s0 = 1; break;
    case TEXTURE_MODE_TOON1: *s1 = 1; break;
    case TEXTURE_MODE_REFLECT0: *s0 = 2; break;
    case TEXTURE_MODE_REFLECT1: *s1 = 2; break;
    case TEXTURE_MODE_STEALTH0: *s0 = 3; break;
    case TEXTURE_MODE_STEALTH1: *s1 = 3; break;
    case TEXTURE_MODE_SHADOW0: *s0 = 4; break;
    case TEXTURE_MODE_SHADOW1: *s1 = 4; break;
    case TEXTURE_MODE_TOON_REFLECT: *s0 = 1, *s1 = 2; break;
    case TEXTURE_MODE_REFLECT_TOON: *s0 = 2, *s1 = 1; break;
    default: break;
  }
}

// std::fmin(v, 1) as one compare, with the same result for every v (a NaN gives 1).
[[gnu::always_inline]] inline f32 AtMostOne(f32 v) { return v < 1.0f ? v : 1.0f; }

// The fog factor of a vertex at r0 (after the extrusion), from the rows that the fog constants
// hold: the mesh's own world (times the view for depth fog), never the mirror's reflection.
[[gnu::always_inline]] inline f32 FogFactor(u32 fogMode, const Vec4& r0) {
  const f32* c1 = g_constants[1];
  const f32 z = Dp4(r0, g_constants[15]);
  if (fogMode == FOG_MODE_VIEW_DEPTH) return z * c1[2] + c1[3];
  const f32 x = Dp4(r0, g_constants[13]), y = Dp4(r0, g_constants[14]);
  return std::sqrt(x * x + y * y + z * z) * c1[2] + c1[3];
}

bool Fogs(u32 fogMode) { return fogMode == FOG_MODE_VIEW_DEPTH || fogMode == FOG_MODE_ORIGIN_DISTANCE; }

// The normal the program lights by, for the kinds that do not skin.
[[gnu::always_inline]] inline Vec4 UnskinnedNormal(u32 kind, const ShaderInput& in) {
  if (kind != VERTEX_KIND_MORPH) return in.v1;
  const f32 t = g_constants[12][2];
  return {in.v1.x + (in.v3.x - in.v1.x) * t, in.v1.y + (in.v3.y - in.v1.y) * t, in.v1.z + (in.v3.z - in.v1.z) * t, 0};
}

// The vertex colour of each lighting mode, from the normal r2 and the clip-space position r1.
[[gnu::always_inline]] inline u32 LitColour(u32 lightingMode, const Vec4& r1, const Vec4& r2, u32 diffuse) {
  const f32* c11 = g_constants[11];
  const f32 ambient = g_constants[2][3];
  switch (lightingMode) {
    case LIGHTING_WHITE: return 0xFFFFFFFFu;
    case LIGHTING_VERTEX_COLOR: return diffuse;
    case LIGHTING_MATERIAL: return PackColour(c11[0], c11[1], c11[2], c11[3]);
    case LIGHTING_DIRECTIONAL: {
      // The ambient level is added to every light's term, and the terms are not cut at zero.
      f32 r = 0, g = 0, b = 0;
      for (u32 i = 0; i < 4; ++i) {
        f32 d = Dp3(r2, g_constants[3 + i]) + ambient;
        r += d * g_constants[7 + i][0], g += d * g_constants[7 + i][1], b += d * g_constants[7 + i][2];
      }
      return PackColour(AtMostOne(r * c11[0]), AtMostOne(g * c11[1]), AtMostOne(b * c11[2]),
                        AtMostOne(1.0f * c11[3]));
    }
    case LIGHTING_HEMISPHERE: {
      f32 a = Dp3(r2, g_constants[3]) + ambient;
      f32 h = Dp3(r2, g_constants[4]) * 0.5f + 0.5f;
      f32 col[3];
      for (int k = 0; k < 3; ++k) {
        f32 bk = g_constants[8][k] + (g_constants[7][k] - g_constants[8][k]) * h;
        col[k] = AtMostOne(a * g_constants[7][k] * bk);
      }
      return PackColour(col[0] * c11[0], col[1] * c11[1], col[2] * c11[2], 1.0f * c11[3]);
    }
    case LIGHTING_DEPTH: {
      f32 grey = r1.z / r1.w;
      return PackColour(grey, grey, grey, 1.0f);
    }
    default: return 0;
  }
}

// The mesh program on one vertex; its fog factor too when the program fogs.
[[gnu::always_inline]] inline PrelitVertex RunProgram(const MeshShaderOptions& prog, const ShaderInput& in, f32* fog) {
  const f32* c12 = g_constants[12];
  Vec4 r0, r2;
  switch (prog.vertexKind) {
    case VERTEX_KIND_MORPH: {
      f32 t = c12[2];
      r0 = {in.v0.x + (in.v2.x - in.v0.x) * t, in.v0.y + (in.v2.y - in.v0.y) * t, in.v0.z + (in.v2.z - in.v0.z) * t, 1};
      r2 = UnskinnedNormal(prog.vertexKind, in);
      break;
    }
    case VERTEX_KIND_SKIN: Skin(in, in.v0, in.v1, &r0, &r2); break;
    case VERTEX_KIND_MORPH_SKIN: {
      f32 t = c12[2];
      Vec4 r6 = {in.v0.x + (in.v2.x - in.v0.x) * t, in.v0.y + (in.v2.y - in.v0.y) * t,
                 in.v0.z + (in.v2.z - in.v0.z) * t, 1};
      Vec4 r7 = {in.v1.x + (in.v3.x - in.v1.x) * t, in.v1.y + (in.v3.y - in.v1.y) * t,
                 in.v1.z + (in.v3.z - in.v1.z) * t, 0};
      Skin(in, r6, r7, &r0, &r2);
      break;
    }
    default:
      r0 = in.v0;
      r2 = UnskinnedNormal(prog.vertexKind, in);
      break;
  }
  // Extrusion along the normal.
  r0.x += r2.x * c12[1], r0.y += r2.y * c12[1], r0.z += r2.z * c12[1];
  r0.w = 1.0f;
  int s0, s1;
  StageEffects(prog.textureMode, &s0, &s1);
  // The clip-space position, which only depth lighting and the stealth stages read.
  Vec4 r1 = {};
  if (prog.lightingMode == LIGHTING_DEPTH || s0 == 3 || (s1 == 3 && prog.textureMode != TEXTURE_MODE_BASE))
    r1 = {Dp4(r0, g_constants[20]), Dp4(r0, g_constants[21]), Dp4(r0, g_constants[22]), Dp4(r0, g_constants[23])};
  if (Fogs(prog.fogMode)) *fog = FogFactor(prog.fogMode, r0);

  PrelitVertex out = {};
  out.x = r0.x, out.y = r0.y, out.z = r0.z;
  out.colour = LitColour(prog.lightingMode, r1, r2, in.diffuse);
  TextureCoords(s0, 0, r0, r1, r2, in, &out.u0, &out.v0);
  if (prog.textureMode == TEXTURE_MODE_BASE)
    out.u1 = out.v1 = 0.0f;
  else
    TextureCoords(s1, 1, r0, r1, r2, in, &out.u1, &out.v1);
  return out;
}

void CopyVec(f32* dst, const f32* src) { std::memcpy(dst, src, 12); }

// ---- what a draw's vertices were computed from ---------------------------------------------------

// The bits of the constants a program reads, gathered in an order that the program alone decides:
// two draws with the same program and the same keys get the same vertices from the same buffers.
// Components are compared as bits, never as floats. The colour, the offset coordinates and the
// fog factor have keys of their own, so that a draw whose lights, scrolling or camera alone
// moved computes those outputs again and nothing else.
constexpr u32 kX = 1, kY = 2, kZ = 4, kW = 8, kXYZ = 7, kXYZW = 15;
constexpr u32 kMaxKeyWords = 128;
struct KeyWriter {
  u32* words;
  u32 length = 0;
  void Put(u32 reg, u32 components) {
    for (u32 c = 0; c < 4; ++c)
      if (components & (1u << c)) std::memcpy(&words[length++], &g_constants[reg][c], 4);
  }
};

void PutTextureKey(KeyWriter* k, u32 mode) {
  switch (mode) {
    case 0: break;  // the offset's own key
    case 1: k->Put(3, kXYZ); break;
    case 2:
      for (u32 r = 16; r <= 18; ++r) k->Put(r, kXYZW);
      k->Put(2, kXYZ);
      k->Put(0, kX | kY);
      break;
    case 3:  // and the clip-space position's rows
      k->Put(0, kX | kY);
      k->Put(16, kXYZ);
      k->Put(17, kXYZ);
      k->Put(12, kX);
      break;
    case 4:
      for (u32 r : {16u, 17u, 19u}) k->Put(r, kXYZW);
      k->Put(0, kX | kY);
      break;
  }
}

// What the colour of the modes that light by the normal alone reads of the constants (the other
// modes' colours read none, or the clip-space position, which the program key holds).
void ColourKey(u32 lightingMode, KeyWriter* k) {
  switch (lightingMode) {
    case LIGHTING_MATERIAL: k->Put(11, kXYZW); break;
    case LIGHTING_DIRECTIONAL:
      k->Put(2, kW);
      for (u32 r = 3; r <= 10; ++r) k->Put(r, kXYZ);
      k->Put(11, kXYZW);
      break;
    case LIGHTING_HEMISPHERE:
      k->Put(2, kW);
      for (u32 r : {3u, 4u, 7u, 8u}) k->Put(r, kXYZ);
      k->Put(11, kXYZW);
      break;
    default: break;
  }
}

// The key of everything but the colour (of the modes that light by the normal), the offset
// coordinates and the fog factor; false for a program whose inputs are not all in the key (the
// skinning kinds read the bone palette).
bool ProgramKey(const MeshShaderOptions& prog, KeyWriter* k) {
  if (Skins(prog.vertexKind)) return false;
  k->Put(12, Morphs(prog.vertexKind) ? kY | kZ : kY);
  int s0, s1;
  StageEffects(prog.textureMode, &s0, &s1);
  if (prog.lightingMode == LIGHTING_DEPTH || s0 == 3 || (s1 == 3 && prog.textureMode != TEXTURE_MODE_BASE))
    for (u32 r = 20; r <= 23; ++r) k->Put(r, kXYZW);
  PutTextureKey(k, (u32)s0);
  if (prog.textureMode != TEXTURE_MODE_BASE) PutTextureKey(k, (u32)s1);
  return true;
}

// The stages whose coordinates are the vertex's own plus the offset: bit 0 for stage 0, bit 1
// for stage 1.
u32 OffsetStages(const MeshShaderOptions& prog) {
  int s0, s1;
  StageEffects(prog.textureMode, &s0, &s1);
  return (s0 == 0 ? 1u : 0u) | (prog.textureMode != TEXTURE_MODE_BASE && s1 == 0 ? 2u : 0u);
}
// The offset those stages read (a scrolling texture's, which changes frame after frame).
void OffsetKey(const MeshShaderOptions& prog, KeyWriter* k) {
  if (OffsetStages(prog)) k->Put(1, kX | kY);
}

// The key of the fog factor alone.
void FogKey(u32 fogMode, KeyWriter* k) {
  if (!Fogs(fogMode)) return;
  if (fogMode == FOG_MODE_ORIGIN_DISTANCE) k->Put(13, kXYZW), k->Put(14, kXYZW);
  k->Put(15, kXYZW);
  k->Put(1, kZ | kW);
}

}  // namespace

const f32* GetVertexShaderConstant(u32 reg) { return g_constants[reg < kConstantCount ? reg : 0]; }
void SetVertexShaderConstant(u32 reg, const f32* v, u32 count) {
  for (u32 k = 0; k < count && reg + k < kConstantCount; ++k) std::memcpy(g_constants[reg + k], v + 4 * k, 16);
}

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

// ---- Frame ---------------------------------------------------------------------------------------

Frame::Frame() : parent(nullptr), keySet(nullptr) {
  std::memset(name, 0, sizeof name);
  fileMatrix.SetIdentity();
  combinedMatrix.SetIdentity();
  localMatrix.SetIdentity();
}
Frame::~Frame() {}
const char* Frame::GetName() { return name; }
Matrix* Frame::GetMatrix() { return &combinedMatrix; }
void Frame::SetName(const char* n) {
  std::memset(name, 0, sizeof name);
  if (n) std::strncpy(name, n, sizeof name - 1);
}
u32 Frame::IsNamed(const char* n) { return n && std::strcmp(name, n) == 0 ? 1 : 0; }
void Frame::SetKeySet(AnimationKeySet* k) { keySet = k; }

// ---- AnimationKeySet -----------------------------------------------------------------------------

AnimationKeySet::AnimationKeySet()
    : rotationKeyCount(0), scaleKeyCount(0), positionKeyCount(0), matrixKeyCount(0), rotationKeys(nullptr),
      scaleKeys(nullptr), positionKeys(nullptr), matrixKeys(nullptr) {
  std::memset(name, 0, sizeof name);
}
AnimationKeySet::~AnimationKeySet() {
  delete[] rotationKeys;
  delete[] scaleKeys;
  delete[] positionKeys;
  delete[] matrixKeys;
}

namespace {
// Halving search over keys sorted by time (count at least 2): a key with key.time <= time <=
// next.time. Callers only search strictly inside the first and last key times.
template <typename K>
K* FindKey(K* keys, i32 count, i32 time) {
  while (count >= 2) {
    i32 mid = count / 2;
    if (keys[mid].time > time) {
      count = mid;
    } else if (mid + 1 >= count || keys[mid + 1].time >= time) {
      return &keys[mid];
    } else {
      keys += mid + 1;
      count -= mid + 1;
    }
  }
  return keys;
}

template <typename K>
i32 KeyIndex(K* keys, u32 count, f32 time, f32* fraction) {
  // -1: before or at the first key; -2: at or after the last; else the key before time.
  i32 T = (i32)time;
  if (T <= keys[0].time) return -1;
  if (T >= keys[count - 1].time) return -2;
  return -3;
}
}  // namespace

MatrixKey* AnimationKeySet::FindMatrixKey(MatrixKey* keys, i32 count, i32 time) { return FindKey(keys, count, time); }
VectorKey* AnimationKeySet::FindPositionKey(VectorKey* keys, i32 count, i32 time) { return FindKey(keys, count, time); }
RotationKey* AnimationKeySet::FindRotationKey(RotationKey* keys, i32 count, i32 time) {
  return FindKey(keys, count, time);
}
VectorKey* AnimationKeySet::FindScaleKey(VectorKey* keys, i32 count, i32 time) { return FindKey(keys, count, time); }

namespace {
Vector3 InterpolateVector(AnimationKeySet* set, VectorKey* keys, u32 count, f32 t, bool position) {
  i32 T = (i32)t;
  if (T <= keys[0].time) return keys[0].value;
  if (T >= keys[count - 1].time) return keys[count - 1].value;
  VectorKey* k = position ? set->FindPositionKey(keys, (i32)count, T) : set->FindScaleKey(keys, (i32)count, T);
  VectorKey* next = k + 1;
  f32 f = (t - (f32)k->time) / (f32)(next->time - k->time);
  return {k->value.x + (next->value.x - k->value.x) * f, k->value.y + (next->value.y - k->value.y) * f,
          k->value.z + (next->value.z - k->value.z) * f};
}
}  // namespace

Matrix* AnimationKeySet::EvaluateScaleKeys(f32 time) {
  static Matrix result;
  result.SetIdentity();
  if (scaleKeyCount == 0) return &result;
  Vector3 v = InterpolateVector(this, scaleKeys, scaleKeyCount, time, false);
  result.SetScaling(v.x, v.y, v.z);
  return &result;
}

Matrix* AnimationKeySet::EvaluatePositionKeys(f32 time) {
  static Matrix result;
  result.SetIdentity();
  if (positionKeyCount == 0) return &result;
  Vector3 v = InterpolateVector(this, positionKeys, positionKeyCount, time, true);
  result.SetTranslation(v.x, v.y, v.z);
  return &result;
}

Matrix* AnimationKeySet::EvaluateRotationKeys(f32 time) {
  static Matrix result;
  result.SetIdentity();
  if (rotationKeyCount == 0) return &result;
  auto conj = [](const RotationKey& k) { return Quaternion{-k.x, -k.y, -k.z, k.w}; };
  Quaternion q;
  i32 T = (i32)time;
  if (T <= rotationKeys[0].time) {
    q = conj(rotationKeys[0]);
  } else if (T >= rotationKeys[rotationKeyCount - 1].time) {
    q = conj(rotationKeys[rotationKeyCount - 1]);
  } else {
    RotationKey* k = FindRotationKey(rotationKeys, (i32)rotationKeyCount, T);
    RotationKey* next = k + 1;
    f32 f = (time - (f32)k->time) / (f32)(next->time - k->time);
    Quaternion a = conj(*k), b = conj(*next);
    QuaternionSlerp(&q, &a, &b, f);
  }
  MatrixRotationQuaternion(&result, &q);
  return &result;
}

Matrix* AnimationKeySet::EvaluateMatrixKeys(f32 time) {
  static Matrix result;
  result.SetIdentity();
  if (matrixKeyCount == 0) return &result;
  i32 T = (i32)time;
  if (T <= matrixKeys[0].time) {
    result = matrixKeys[0].matrix;
  } else if (T >= matrixKeys[matrixKeyCount - 1].time) {
    result = matrixKeys[matrixKeyCount - 1].matrix;
  } else {
    result = FindMatrixKey(matrixKeys, (i32)matrixKeyCount, T)->matrix;
  }
  return &result;
}

// ---- CullVolume ----------------------------------------------------------------------------------

CullVolume::CullVolume() : children{}, boxMin{}, boxMax{}, corners{}, planes{}, cellIndex(-1), leafMesh(nullptr) {}
CullVolume::~CullVolume() {}

void CullVolume::DrawVisible(u32* visibleCount, u32* visibleGrid) {
  if (!IsBoxVisible(corners, planes)) return;
  if (children[0]) {
    for (CullVolume* c : children)
      if (c) c->DrawVisible(visibleCount, visibleGrid);
    return;
  }
  if (leafMesh) leafMesh->Draw();
  if (visibleGrid && cellIndex >= 0) visibleGrid[cellIndex] = 1;
  if (visibleCount) *visibleCount += 1;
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

void Mesh::OnDeviceLost() {
  drawCache.reset();
  delete vertexBuffer;
  delete indexBuffer;
  vertexBuffer = nullptr;
  indexBuffer = nullptr;
}

void Mesh::OnDeviceReset() { CreateBuffers(nullptr); }

u32 Mesh::GetMemoryUse() { return vertexCount * vertexStride + indexCount * 2 + (u32)sizeof(Mesh); }

void Mesh::AllocateSystemArrays(u32 vCount, u32 iCount, bool cleared) {
  std::free(vertices);
  std::free(indices);
  systemVertexBytes = vCount * (u32)sizeof(MeshVertex);
  systemIndexBytes = iCount * 2;
  vertices = (MeshVertex*)PageAlloc(systemVertexBytes, cleared);
  indices = (u16*)PageAlloc(systemIndexBytes, cleared);
}

u32 Mesh::LoadFromD3DXMesh(const XMeshData* source, XMeshData* out, u32 flags) {
  vertexFormat = 0;
  if (!source) {
    WriteLog("ERROR Failed GetOriginalMesh\n");
    return 0;
  }
  *out = *source;
  // The reader already sorted the triangles by material; its ranges are the attribute table.
  for (const XAttributeRange& r : out->ranges) {
    if (Material* m = static_cast<Material*>(materials.GetAt(r.attribId))) m->SetRange(r.faceStart * 3, r.faceCount);
  }
  for (EngineObject* o = materials.head; o;) {
    EngineObject* following = o->next;
    if (static_cast<Material*>(o)->primitiveCount == 0) o->Release();
    o = following;
  }
  if (!(flags & 0x10)) XMeshComputeNormals(out);
  return 1;
}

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
    vlo = _mm_min_ps(p, vlo), vhi = _mm_max_ps(p, vhi);
    vlo = _mm_min_ps(q, vlo), vhi = _mm_max_ps(q, vhi);
    unordered = _mm_or_ps(unordered, _mm_or_ps(_mm_cmpunord_ps(p, p), _mm_cmpunord_ps(q, q)));
  }
  nan = (_mm_movemask_ps(unordered) & 7) != 0;
  alignas(16) f32 l[4], h[4];
  _mm_store_ps(l, vlo), _mm_store_ps(h, vhi);
  lo = {l[0], l[1], l[2]}, hi = {h[0], h[1], h[2]};
#else
  auto take = [&](f32& m, f32& n, f32 v) {
    m = v < m ? v : m;
    n = v > n ? v : n;
    nan |= v != v;
  };
  for (u32 i = 0; i < vertexCount; ++i) {
    const MeshVertex& vx = vertices[i];
    take(lo.x, hi.x, vx.position[0]), take(lo.y, hi.y, vx.position[1]), take(lo.z, hi.z, vx.position[2]);
    take(lo.x, hi.x, vx.position2[0]), take(lo.y, hi.y, vx.position2[1]), take(lo.z, hi.z, vx.position2[2]);
  }
#endif
  if (nan) {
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

void Mesh::ComputeNormals() {
  // The height-field grid calls this while its index array holds 32-bit indices.
  const u32* idx = reinterpret_cast<const u32*>(indices);
  if (!vertices || !idx) return;
  for (u32 i = 0; i < vertexCount; ++i) std::memset(vertices[i].normal, 0, 12);
  auto sub = [](const f32* a, const f32* b, Vector3* o) { *o = {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
  u32 available = systemIndexBytes / 4;
  for (u32 t = 0; t + 2 < indexCount && t + 2 < available; t += 3) {
    u32 i[3] = {idx[t], idx[t + 1], idx[t + 2]};
    if (i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount) continue;
    Vector3 e1, e2, n;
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
      f32 d = (la > 0 && lb > 0) ? DotVector3(&a, &b) / (la * lb) : 1.0f;
      d = std::fmax(-1.0f, std::fmin(1.0f, d));
      f32 w = std::acos(d) / kPi;
      f32* vn = vertices[i[c]].normal;
      vn[0] -= n.x * w, vn[1] -= n.y * w, vn[2] -= n.z * w;
    }
  }
  for (u32 k = 0; k < vertexCount; ++k) {
    f32* vn = vertices[k].normal;
    f32 len = std::sqrt(vn[0] * vn[0] + vn[1] * vn[1] + vn[2] * vn[2]);
    if (len > 0) vn[0] /= len, vn[1] /= len, vn[2] /= len;
  }
}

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

const Plane* Mesh::Planes() {
  const Vector3* c = Corners();
  if (boxBuilt != BOX_ALL) {
    BuildBoxPlanes(c, planes);
    boxBuilt = BOX_ALL;
  }
  return planes;
}

u32 Mesh::IsBoxInView() {
  u32 byCorners;
  if (boxBuilt == BOX_NONE) {
    // A box with a corner in view needs no corner after it; all eight are kept once built.
    u32 built = 0;
    byCorners = IsBoxVisibleByCornersAsBuilt(&boxTransformMin, &boxTransformMax, &boxTransform, corners, &built);
    if (built == 8) boxBuilt = BOX_CORNERS;
  } else {
    byCorners = IsBoxVisibleByCorners(Corners());
  }
  return byCorners != BOX_UNDECIDED ? byCorners : IsBoxVisible(Corners(), Planes());
}

void Mesh::SetCommonConstants(const DrawMatrices*) {
  f32 start = GetFogStart(), end = GetFogEnd();
  SetConst(0, 0.5f, -0.5f, 1.0f, 765.01f);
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
Vector3 LightInModelSpace(u32 i, const Matrix& winv) {
  Vector3 d = LightTable.lights[i].direction, out;
  TransformNormalVector3(&out, &d, &winv);
  return out;
}
}  // namespace

void Mesh::SetLightConstants(const DrawMatrices* m) {
  if (options.lightingMode == LIGHTING_DIRECTIONAL) {
    for (u32 i = 0; i < 4; ++i) {
      Vector3 d = LightInModelSpace(i, m->Winv);
      SetConst(3 + i, -d.x, -d.y, -d.z, 0.0f);
      const ColorValue& c = LightTable.lights[i].diffuse;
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
  if (vec4) std::memcpy(lightA[record].v, vec4, 16);
}
void Mesh::SetLightB(u32 record, u32 value, const f32* vec4) {
  if (record >= 8) return;
  lightB[record].value = value;
  if (vec4) std::memcpy(lightB[record].v, vec4, 16);
}

Matrix* Mesh::UpdateWorldMatrix(Matrix* out, const Matrix* frameCombined, const Matrix* modelWorld) {
  MatrixMultiply(&world, frameCombined, modelWorld);
  *out = world;
  return out;
}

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

void Mesh::CreateBuffers(ProgressCallback cb) {
  // The buffers are rebuilt in the storage of the old ones: a mesh built again (its lighting
  // baked, a morph target copied in) keeps its pages instead of giving them back and faulting
  // fresh ones in.
  std::unique_ptr<std::vector<u8>> keptVertices(vertexBuffer);
  std::unique_ptr<std::vector<u16>> keptIndices(indexBuffer);
  vertexBuffer = nullptr;
  indexBuffer = nullptr;
  OnDeviceLost();
  if (vertexShader) vertexShader->Release();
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
    if (cb && (i & 1023) == 0) cb(0);
  }
  // Vertices past the system copy stay zero, as in a new buffer.
  u8* end = vertexBuffer->data() + vertexBuffer->size();
  if (p < end) std::fill(p, end, u8(0));
  if (cb) cb(0);
}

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
      for (int k = 0; k < 4; ++k) d.boneIndices[k] = (u8)s.bones[k];
    }
    d.diffuse = s.diffuse;
    d.u = s.u;
    d.v = s.v;
  }
  CreateBuffers(cb);
}

const char* Mesh::CopyMorphTarget(Mesh* target, ProgressCallback cb) {
  if (!target || target->vertexCount != vertexCount || !target->vertices) return "頂点数が一致しません";
  for (u32 i = 0; i < vertexCount; ++i) {
    CopyVec(vertices[i].position2, target->vertices[i].position);
    CopyVec(vertices[i].normal2, target->vertices[i].normal);
  }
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

void Mesh::BakeLighting(const Matrix* modelWorld, ProgressCallback cb) {
  Matrix w, r;
  Matrix combined;
  combined.SetIdentity();
  if (frame) combined = frame->combinedMatrix;
  MatrixMultiply(&w, &combined, modelWorld);
  w.Set(4, 1, 0), w.Set(4, 2, 0), w.Set(4, 3, 0), w.Set(4, 4, 1);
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
      if (d < 0) d = 0;
      f32 wgt = a + d;
      rr += wgt * colours[i].r, gg += wgt * colours[i].g, bb += wgt * colours[i].b;
    }
    rr = AtMostOne(rr), gg = AtMostOne(gg), bb = AtMostOne(bb);
    vertices[k].diffuse = 0xFF000000u | ((u32)(i32)(rr * 255.0f) & 0xFF) << 16 | ((u32)(i32)(gg * 255.0f) & 0xFF) << 8 |
                          ((u32)(i32)(bb * 255.0f) & 0xFF);
  }
  CreateBuffers(cb);
}

namespace {
// What a mesh draw keeps between calls, so a frame's draws allocate nothing once it has grown to
// the largest buffer drawn: the vertices handed to the device by a draw that keeps none of its
// own, and the program's output for each vertex of the buffer, valid where its stamp is the
// current draw's.
struct DrawScratch {
  std::vector<u8> out;
  std::vector<PrelitVertex> cache;
  std::vector<f32> fogCache;
  std::vector<u32> stamp;
  u32 draw = 0;
};
DrawScratch g_drawScratch;

// Starts a draw over a buffer of vbCount vertices: no vertex carries a result yet.
void BeginScratch(u32 vbCount) {
  DrawScratch& s = g_drawScratch;
  if (s.stamp.size() < vbCount) {
    s.stamp.resize(vbCount, 0);
    s.cache.resize(vbCount);
    s.fogCache.resize(vbCount);
  }
  if (++s.draw == 0) {  // the stamps wrapped: clear them once
    std::fill(s.stamp.begin(), s.stamp.end(), 0u);
    s.draw = 1;
  }
}
}  // namespace

// A mesh keeps the vertices of its recent draws: a static mesh drawn again with the same program
// and the same constants (most of them, frame after frame) hands the device the same bytes again
// without running the program. The buffers are written only by CreateBuffers, which drops them.
namespace {
// A key as a cache entry keeps it.
struct StoredKey {
  u32 length = 0;
  u32 words[kMaxKeyWords];
  bool Same(const KeyWriter& k) const { return length == k.length && std::memcmp(words, k.words, length * 4) == 0; }
  void Keep(const KeyWriter& k) {
    length = k.length;
    std::memcpy(words, k.words, length * 4);
  }
};
}  // namespace

struct Mesh::DrawCache {
  struct Entry {
    u32 startIndex = 0, primitiveCount = 0;  // 0 primitives: the entry holds nothing
    MeshShaderOptions program = {};
    u32 vertexFormat = 0;
    StoredKey key, colourKey, offsetKey, fogKey;
    u32 lastUse = 0;
    // As the device was handed them: written whole by the draw that makes the entry, so a new
    // entry's bytes are not cleared first.
    std::vector<u8, UnsetAllocator<u8>> vertices;
    // The vertices' own texture coordinates in index order, gathered when the offset first moves:
    // a scrolling texture then reads them in order, not through the indices. Empty until then.
    std::vector<f32, UnsetAllocator<f32>> coordinates;
  };
  // Two for each range (a mesh drawn straight and in a mirror each frame), up to a number; a draw
  // that finds none of its own takes the place of its range's least recently used, or of the
  // mesh's when the range has no place left to take.
  static constexpr u32 kPerRange = 2;
  static constexpr size_t kMaxEntries = 16;
  std::vector<Entry> entries;
  u32 clock = 0;
};
void Mesh::DrawCacheDeleter::operator()(DrawCache* c) const { delete c; }

namespace {
bool SameProgram(const MeshShaderOptions& a, const MeshShaderOptions& b) {
  return a.vertexKind == b.vertexKind && a.lightingMode == b.lightingMode && a.textureMode == b.textureMode &&
         a.fogMode == b.fogMode;
}

// Runs the program over the indexed vertices into out (count of them, fogging or not); false,
// with nothing valid in out, when an index names no vertex.
template <typename V>
bool ComputeVertices(const u8* vb, u32 stride, u32 vbCount, u32 format, const u16* idx, size_t count, V* out) {
  DrawScratch& s = g_drawScratch;
  BeginScratch(vbCount);
  for (size_t k = 0; k < count; ++k) {
    u32 i = idx[k];
    if (i >= vbCount) return false;
    if (s.stamp[i] != s.draw) {
      const ShaderInput in = ReadInput(vb + (size_t)i * stride, format, g_currentProgram.vertexKind);
      s.cache[i] = RunProgram(g_currentProgram, in, &s.fogCache[i]);
      s.stamp[i] = s.draw;
    }
    const PrelitVertex& v = s.cache[i];
    if constexpr (sizeof(V) == sizeof(PrelitFogVertex))
      out[k] = {v.x, v.y, v.z, v.colour, s.fogCache[i], v.u0, v.v0, v.u1, v.v1};
    else
      out[k] = v;
  }
  return true;
}

// Where a vertex of the format holds its texture coordinates, as ReadInput reads them.
u32 CoordinatesAt(u32 format) {
  return 24 + (format == 1 || format == 3 ? 24 : 0) + (format == 2 || format == 3 ? 16 : 0) + 4;
}

// The colours (for a program that lights by the normal) and the offset coordinates again over
// vertices whose other outputs stand, as the program computes them: the colours once a vertex,
// the coordinates (a sum each) at every index, from the vertices' own coordinates in index order
// (none: the offset stands).
template <typename V>
void RedoVertices(const u8* vb, u32 stride, u32 vbCount, u32 format, const u16* idx, size_t count, bool colour,
                  const f32* coordinates, V* out) {
  if (colour) {
    DrawScratch& s = g_drawScratch;
    BeginScratch(vbCount);
    const u32 kind = g_currentProgram.vertexKind, lighting = g_currentProgram.lightingMode;
    const Vec4 none = {};
    for (size_t k = 0; k < count; ++k) {
      u32 i = idx[k];
      if (s.stamp[i] != s.draw) {
        const ShaderInput in = ReadInput(vb + (size_t)i * stride, format, kind);
        s.cache[i].colour = LitColour(lighting, none, UnskinnedNormal(kind, in), in.diffuse);
        s.stamp[i] = s.draw;
      }
      out[k].colour = s.cache[i].colour;
    }
  }
  const u32 stages = coordinates ? OffsetStages(g_currentProgram) : 0;
  if (!stages) return;
  const f32 du = g_constants[1][0], dv = g_constants[1][1];
  for (size_t k = 0; k < count; ++k) {
    const f32 u = coordinates[2 * k] + du, v = coordinates[2 * k + 1] + dv;
    if (stages & 1) out[k].u0 = u, out[k].v0 = v;
    if (stages & 2) out[k].u1 = u, out[k].v1 = v;
  }
}

// The vertices' own texture coordinates in the order the indices name them, two floats an index.
void GatherCoordinates(const u8* vb, u32 stride, u32 format, const u16* idx, size_t count, f32* out) {
  const u8* coordinates = vb + CoordinatesAt(format);
  for (size_t k = 0; k < count; ++k) {
    const u8* p = coordinates + (size_t)idx[k] * stride;
    out[2 * k] = LoadF32(p);
    out[2 * k + 1] = LoadF32(p + 4);
  }
}

// The fog factors again over vertices whose positions stand: the program's position is the
// vertex's own, with w 1.
void RefogVertices(u32 fogMode, PrelitFogVertex* v, size_t count) {
  size_t k = 0;
#ifdef __SSE2__
  // Four vertices at a time, each lane with the scalar code's operations in its order.
  const f32 *c1 = g_constants[1], *c13 = g_constants[13], *c14 = g_constants[14], *c15 = g_constants[15];
  const __m128 one = _mm_set1_ps(1.0f), scale = _mm_set1_ps(c1[2]), offset = _mm_set1_ps(c1[3]);
  auto dp4 = [&](__m128 x, __m128 y, __m128 z, const f32* c) {
    __m128 r = _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(c[0])), _mm_mul_ps(y, _mm_set1_ps(c[1])));
    r = _mm_add_ps(r, _mm_mul_ps(z, _mm_set1_ps(c[2])));
    return _mm_add_ps(r, _mm_mul_ps(one, _mm_set1_ps(c[3])));
  };
  const bool depth = fogMode == FOG_MODE_VIEW_DEPTH;
  for (; k + 4 <= count; k += 4) {
    PrelitFogVertex* q = v + k;
    const __m128 x = _mm_setr_ps(q[0].x, q[1].x, q[2].x, q[3].x);
    const __m128 y = _mm_setr_ps(q[0].y, q[1].y, q[2].y, q[3].y);
    const __m128 z = _mm_setr_ps(q[0].z, q[1].z, q[2].z, q[3].z);
    const __m128 dz = dp4(x, y, z, c15);
    __m128 f;
    if (depth) {
      f = _mm_add_ps(_mm_mul_ps(dz, scale), offset);
    } else {
      const __m128 dx = dp4(x, y, z, c13), dy = dp4(x, y, z, c14);
      const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
      f = _mm_add_ps(_mm_mul_ps(_mm_sqrt_ps(sum), scale), offset);
    }
    alignas(16) f32 out[4];
    _mm_store_ps(out, f);
    q[0].fog = out[0], q[1].fog = out[1], q[2].fog = out[2], q[3].fog = out[3];
  }
#endif
  for (; k < count; ++k) v[k].fog = FogFactor(fogMode, {v[k].x, v[k].y, v[k].z, 1.0f});
}
}  // namespace

u32 Mesh::DrawRange(u32 startIndex, u32 primitiveCount) {
  PlatformDevice* d = GetDevice();
  if (!d || !vertexBuffer || !indexBuffer || !g_programValid || vertexStride == 0) return 0;
  const u32 stride = vertexStride;
  const u32 vbCount = (u32)(vertexBuffer->size() / stride);
  const size_t count = (size_t)primitiveCount * 3;
  if (count == 0) return 0;
  // A range past the indices, or an index past the vertices, draws nothing.
  if ((size_t)startIndex + count > indexBuffer->size()) return 0;
  const u16* idx = indexBuffer->data() + startIndex;
  // A device that reads no vertex bytes gets the same calls without them: the program's only
  // reader is the device.
  const bool reads = d->ReadsVertices();
  if (!reads && indexMax >= vbCount)  // only a buffer with an index past its vertices needs the look
    for (size_t k = 0; k < count; ++k)
      if (idx[k] >= vbCount) return 0;
  // A program that fogs hands each vertex its own factor, as it computes it per mode.
  const bool fog = Fogs(g_currentProgram.fogMode);
  const u32 vertexBytes = fog ? sizeof(PrelitFogVertex) : sizeof(PrelitVertex);
  const void* vertices = nullptr;
  if (reads) {
    const u8* vb = vertexBuffer->data();
    u32 key[kMaxKeyWords], colourKey[kMaxKeyWords], offsetKey[kMaxKeyWords], fogKey[kMaxKeyWords];
    KeyWriter programKey{key}, colourKeyWriter{colourKey}, offsetKeyWriter{offsetKey}, fogKeyWriter{fogKey};
    if (ProgramKey(g_currentProgram, &programKey)) {
      ColourKey(g_currentProgram.lightingMode, &colourKeyWriter);
      OffsetKey(g_currentProgram, &offsetKeyWriter);
      FogKey(g_currentProgram.fogMode, &fogKeyWriter);
      if (!drawCache) drawCache.reset(new DrawCache);
      DrawCache& c = *drawCache;
      ++c.clock;
      DrawCache::Entry* hit = nullptr;
      DrawCache::Entry* oldest = nullptr;  // of the range's own, or of all when it has none
      u32 ofRange = 0;
      for (DrawCache::Entry& e : c.entries) {
        const bool range = e.primitiveCount == primitiveCount && e.startIndex == startIndex;
        if (range && e.vertexFormat == vertexFormat && SameProgram(e.program, g_currentProgram) &&
            e.key.Same(programKey)) {
          hit = &e;
          break;
        }
        if (range && ofRange++ == 0) oldest = nullptr;
        if ((range || ofRange == 0) && (!oldest || e.lastUse < oldest->lastUse)) oldest = &e;
      }
      if (!hit) {
        if (ofRange < DrawCache::kPerRange && c.entries.size() < DrawCache::kMaxEntries) {
          c.entries.emplace_back();
          hit = &c.entries.back();
        } else {
          hit = oldest;
        }
        hit->primitiveCount = 0;
        hit->coordinates.clear();
        hit->vertices.resize(count * vertexBytes);
        const bool ok = fog ? ComputeVertices(vb, stride, vbCount, vertexFormat, idx, count,
                                              (PrelitFogVertex*)hit->vertices.data())
                            : ComputeVertices(vb, stride, vbCount, vertexFormat, idx, count,
                                              (PrelitVertex*)hit->vertices.data());
        if (!ok) return 0;  // before any call reaches the device
        hit->startIndex = startIndex, hit->primitiveCount = primitiveCount;
        hit->program = g_currentProgram;
        hit->vertexFormat = vertexFormat;
        hit->key.Keep(programKey);
        hit->colourKey.Keep(colourKeyWriter);
        hit->offsetKey.Keep(offsetKeyWriter);
        hit->fogKey.Keep(fogKeyWriter);
      } else {
        // The same vertices but for what only the lights, the offset or the camera decide.
        const bool colour = !hit->colourKey.Same(colourKeyWriter), offset = !hit->offsetKey.Same(offsetKeyWriter);
        if (colour || offset) {
          // The offset's key is empty for a program whose stages read no offset, so a moved
          // offset is always one that some stage reads.
          const f32* coordinates = nullptr;
          if (offset) {
            if (hit->coordinates.empty()) {
              hit->coordinates.resize(count * 2);
              GatherCoordinates(vb, stride, vertexFormat, idx, count, hit->coordinates.data());
            }
            coordinates = hit->coordinates.data();
          }
          if (fog)
            RedoVertices(vb, stride, vbCount, vertexFormat, idx, count, colour, coordinates,
                         (PrelitFogVertex*)hit->vertices.data());
          else
            RedoVertices(vb, stride, vbCount, vertexFormat, idx, count, colour, coordinates,
                         (PrelitVertex*)hit->vertices.data());
          hit->colourKey.Keep(colourKeyWriter);
          hit->offsetKey.Keep(offsetKeyWriter);
        }
        if (!hit->fogKey.Same(fogKeyWriter)) {
          RefogVertices(g_currentProgram.fogMode, (PrelitFogVertex*)hit->vertices.data(), count);
          hit->fogKey.Keep(fogKeyWriter);
        }
      }
      hit->lastUse = c.clock;
      vertices = hit->vertices.data();
    } else {
      DrawScratch& s = g_drawScratch;
      if (s.out.size() < count * vertexBytes) s.out.resize(count * vertexBytes);
      const bool ok =
          fog ? ComputeVertices(vb, stride, vbCount, vertexFormat, idx, count, (PrelitFogVertex*)s.out.data())
              : ComputeVertices(vb, stride, vbCount, vertexFormat, idx, count, (PrelitVertex*)s.out.data());
      if (!ok) return 0;  // before any call reaches the device
      vertices = s.out.data();
    }
  }
  d->SetVertexFormat(fog ? kPrelitFogFormat : kPrelitFormat);
  DevResult r = d->DrawPrimitiveUP(DPT_TRIANGLELIST, primitiveCount, vertices, vertexBytes);
  return r == DEV_OK ? 1 : 0;
}

namespace {
void BuildWorldMatrix(const Matrix& meshWorld, Matrix* w) {
  *w = meshWorld;
  if (ModelModule().mirrorFlag && ModelModule().mirror) MatrixMultiply(w, &meshWorld, ModelModule().mirror);
}

void BuildDrawMatrices(const Matrix& meshWorld, DrawMatrices* m) {
  BuildWorldMatrix(meshWorld, &m->W);
  GetCameraView(&m->V);
  GetCameraViewProjection(&m->VP);
  MatrixMultiply(&m->WV, &m->W, &m->V);
  MatrixMultiply(&m->WVP, &m->W, &m->VP);
  m->Winv.SetIdentity();
  MatrixInverse(&m->Winv, nullptr, &m->W);
}

void ApplyProgram(const VertexShader* shader, u32 key) {
  if (IsShaderMarkCurrent(key)) return;
  g_programValid = shader && GetShaderProgram(const_cast<VertexShader*>(shader)->GetHandle(), &g_currentProgram);
}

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
  if (frustumCull && !IsBoxInView()) return;
  const bool program = BeginDraw();
  for (EngineObject* o = materials.head; o; o = o->next) {
    Material* mat = static_cast<Material*>(o);
    if (program) SetMaterialColour(mat);
    BindMaterialTextures(mat, options.lightingMode);
    if (DrawRange(mat->startIndex, mat->primitiveCount)) AddDrawnPolygons((i32)mat->primitiveCount);
  }
}

void Mesh::DrawBounds(u32 colour) {
  struct LineVertex {
    f32 x, y, z;
    u32 colour;
  } lines[24];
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
  d->SetTransform(DTS_WORLD, identity.m);
  d->SetVertexFormat(DFVF_XYZ | DFVF_DIFFUSE);
  d->DrawPrimitiveUP(DPT_LINELIST, 12, lines, 16);
}

// ---- SkinnedMesh ---------------------------------------------------------------------------------

SkinnedMesh::SkinnedMesh()
    : maxInfluences(0), boneCount(0), combinationCount(0), boneNames(nullptr), boneMatrices(nullptr),
      boneOffsets(nullptr), combinations(nullptr) {}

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
  maxInfluences = std::min<u32>(std::max<u32>(source->maxFaceInfluences, 1u), device);
  std::string error;
  XMeshData work = *source;
  if (!(flags & 0x10)) XMeshComputeNormals(&work);
  delete combinations;
  combinations = new std::vector<XBoneCombination>();
  if (!XMeshBuildBlended(work, maxInfluences, out, combinations, &error)) {
    WriteLog("ERROR Failed ConvertToBlendedMesh\n");
    return 0;
  }
  combinationCount = (u32)combinations->size();
  for (const XBoneCombination& c : *combinations)
    if (Material* m = static_cast<Material*>(materials.GetAt(c.attribId)))
      m->SetRange(m->primitiveCount ? m->startIndex : c.faceStart * 3, m->primitiveCount + c.faceCount);
  return 1;
}

const Matrix* SkinnedMesh::FindBone(const char* n, ObjectList* frames) {
  for (EngineObject* o = frames ? frames->head : nullptr; o; o = o->next) {
    Frame* f = static_cast<Frame*>(o);
    if (f->IsNamed(n)) return f->GetMatrix();
  }
  return nullptr;
}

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

void SkinnedMesh::Draw() {
  if (!visible) return;
  if (frustumCull && !IsBoxInView()) return;
  const bool program = BeginDraw();
  if (!combinations) return;
  for (const XBoneCombination& c : *combinations) {
    Material* mat = static_cast<Material*>(materials.GetAt(c.attribId));
    for (u32 slot = 0; program && slot < c.boneIds.size() && 26 + 3 * slot + 2 < kConstantCount; ++slot) {
      i32 id = c.boneIds[slot];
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

void OnDeviceResetModels() {
  for (EngineObject* o = g_modelList.head; o; o = o->next)
    for (EngineObject* m = static_cast<Model*>(o)->meshes.head; m; m = m->next)
      static_cast<Mesh*>(m)->OnDeviceReset();
}
