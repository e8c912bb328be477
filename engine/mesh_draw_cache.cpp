// The meshes' draw cache: the vertices of a mesh's recent draws with what they were computed
// from, the program run over a draw's vertices, and the draw of an index range through them.
#include <algorithm>
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/model_parts.h"
#include "engine/render_state.h"
#include "engine/vertex_program.h"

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
