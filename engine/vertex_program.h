// The mesh vertex program, private to engine/vertex_program.cpp, engine/mesh.cpp and
// engine/mesh_draw_cache.cpp: its constant registers, the program run on each vertex and the
// keys of what a draw's vertices were computed from. The program and the keys are defined here,
// inline, so that the draw cache's draw and vertex loops, which run them, keep them inlined.
#pragma once
#include <cmath>
#include <cstring>

#include "engine/types.h"
#include "engine/vertex_shader.h"
#include "platform/device.h"

// The constant registers and the program the device would run (engine/vertex_program.cpp). The
// registers are declared with the alignment the compiler gives the array where it is defined:
// the vertex loops' vector code is built on it.
constexpr u32 kConstantCount = 256;
alignas(32) extern f32 g_constants[kConstantCount][4];
extern MeshShaderOptions g_currentProgram;
extern bool g_programValid;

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

inline bool Morphs(u32 kind) { return kind == VERTEX_KIND_MORPH || kind == VERTEX_KIND_MORPH_SKIN; }
inline bool Skins(u32 kind) { return kind == VERTEX_KIND_SKIN || kind == VERTEX_KIND_MORPH_SKIN; }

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

inline Vec4 M4x3(const Vec4& a, u32 reg) {
  const f32* c = g_constants[reg < kConstantCount - 3 ? reg : 0];
  return {Dp4(a, c), Dp4(a, c + 4), Dp4(a, c + 8), 1.0f};
}
inline Vec4 M3x3(const Vec4& a, u32 reg) {
  const f32* c = g_constants[reg < kConstantCount - 3 ? reg : 0];
  return {Dp3(a, c), Dp3(a, c + 4), Dp3(a, c + 8), 0.0f};
}

inline void Skin(const ShaderInput& in, const Vec4& pos, const Vec4& nrm, Vec4* r0, Vec4* r2) {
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

inline bool Fogs(u32 fogMode) { return fogMode == FOG_MODE_VIEW_DEPTH || fogMode == FOG_MODE_ORIGIN_DISTANCE; }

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

inline void PutTextureKey(KeyWriter* k, u32 mode) {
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
inline void ColourKey(u32 lightingMode, KeyWriter* k) {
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
inline bool ProgramKey(const MeshShaderOptions& prog, KeyWriter* k) {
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
inline u32 OffsetStages(const MeshShaderOptions& prog) {
  int s0, s1;
  StageEffects(prog.textureMode, &s0, &s1);
  return (s0 == 0 ? 1u : 0u) | (prog.textureMode != TEXTURE_MODE_BASE && s1 == 0 ? 2u : 0u);
}
// The offset those stages read (a scrolling texture's, which changes frame after frame).
inline void OffsetKey(const MeshShaderOptions& prog, KeyWriter* k) {
  if (OffsetStages(prog)) k->Put(1, kX | kY);
}

// The key of the fog factor alone.
inline void FogKey(u32 fogMode, KeyWriter* k) {
  if (!Fogs(fogMode)) return;
  if (fogMode == FOG_MODE_ORIGIN_DISTANCE) k->Put(13, kXYZW), k->Put(14, kXYZW);
  k->Put(15, kXYZW);
  k->Put(1, kZ | kW);
}
