/*
 * Draws untextured screen-space shapes, copies and stretches pixel images, and clips polygons to a
 * rectangle. Shapes go between Begin2D, which sets the states and the blend, and End2D, which
 * finishes a subtractive blend; DrawBatchInBlendMode wraps the same bracket around another
 * module's batch. The image copies work on memory alone and need no device. The clipper passes a
 * polygon through four edges in turn and returns a list of triangles. The bracket mode, circle
 * vertices, ellipse spans and clip stages are static, so brackets must not nest and these calls
 * must not overlap across threads.
 */
#include "engine/primitive2d.h"

#include <cmath>
#include <cstring>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "engine/render_state.h"

namespace {

u32 g_bracketMode = 0;
// 64 segments at most, plus the point that closes the ring.
ScreenVertex g_circleVertices[65];
struct Span {
  i32 minX, maxX;
};
Span g_ellipseSpans[4096];
ClipVertex g_clipStages[4][8];

void Draw(DevPrimitive type, u32 count, const void* vertices, u32 stride) {
  if (PlatformDevice* d = GetDevice()) d->DrawPrimitiveUP(type, count, vertices, stride);
}

// A white quad over the whole screen; under BLEND_REVERSE it turns each pixel into its inverse.
void DrawInversionQuad() {
  u32 w = 0, h = 0;
  GetScreenSize(&w, &h);
  const ScreenVertex quad[4] = {{0.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFF},
                                {(f32)w, 0.0f, 0.0f, 1.0f, 0xFFFFFFFF},
                                {(f32)w, (f32)h, 0.0f, 1.0f, 0xFFFFFFFF},
                                {0.0f, (f32)h, 0.0f, 1.0f, 0xFFFFFFFF}};
  Draw(DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex));
  AddDrawnPolygons(2);
}

// A 0 means the size is unknown; BlitRect and StretchImage then skip the per-pixel copy and still
// return 1.
u32 FormatBytes(PlatformPixelFormat f) {
  switch (f) {
    case PlatformPixelFormat::A8R8G8B8:
    case PlatformPixelFormat::X8R8G8B8: return 4;
    case PlatformPixelFormat::R5G6B5:
    case PlatformPixelFormat::X1R5G5B5:
    case PlatformPixelFormat::A1R5G5B5:
    case PlatformPixelFormat::A4R4G4B4: return 2;
    default: return 0;
  }
}

// One edge of the clipper: keep what lies on the inner side of limit.
i32 ClipAgainst(const ClipVertex* in, i32 n, ClipVertex* out, bool useY, bool keepAbove, f32 limit) {
  // The flags are worked out first, for at most 8 vertices. Both comparisons are strict, so a
  // vertex exactly on the limit counts as inside.
  bool outside[8];
  for (i32 i = 0; i < n; ++i) {
    f32 c = useY ? in[i].y : in[i].x;
    outside[i] = keepAbove ? c < limit : c > limit;
  }
  i32 m = 0;
  for (i32 i = 0; i < n; ++i) {
    i32 j = (i + 1) % n;
    f32 ci = useY ? in[i].y : in[i].x, cj = useY ? in[j].y : in[j].x;
    // Coming in, only the crossing point is written, since vertex j follows on its own turn. The
    // two ends lie on different sides, so cj - ci is never 0: with limit 0, an edge from -10 to 30
    // is cut at t = 10 / 40 = 0.25.
    if (outside[i] && !outside[j]) {
      out[m++] = LerpClipVertex(in[i], in[j], (limit - ci) / (cj - ci));
    } else if (!outside[i]) {
      out[m++] = in[i];
      if (outside[j]) out[m++] = LerpClipVertex(in[i], in[j], (limit - ci) / (cj - ci));
    }
  }
  return m;
}

}  // namespace

// Left and top keep coordinates at or above the limit, right and bottom those at or below it. The
// output array must not be the input, which is still being read while vertices are written.
i32 ClipAgainstLeft(const ClipVertex* in, i32 n, ClipVertex* out, i32 l) { return ClipAgainst(in, n, out, false, true, (f32)l); }
i32 ClipAgainstRight(const ClipVertex* in, i32 n, ClipVertex* out, i32 l) { return ClipAgainst(in, n, out, false, false, (f32)l); }
i32 ClipAgainstTop(const ClipVertex* in, i32 n, ClipVertex* out, i32 l) { return ClipAgainst(in, n, out, true, true, (f32)l); }
i32 ClipAgainstBottom(const ClipVertex* in, i32 n, ClipVertex* out, i32 l) { return ClipAgainst(in, n, out, true, false, (f32)l); }

void Begin2D(u32 mode) {
  g_bracketMode = mode;
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ALPHATESTENABLE, 0);
  SetRenderState(DRS_LIGHTING, 0);
  SetRenderState(DRS_FOGENABLE, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetFillMode(3);
  // Screen vertices carry no texture coordinates, so a texture left bound from an earlier draw
  // would tint the shapes.
  for (u32 s = 0; s < 4; ++s) BindTexture(nullptr, s);
  if (PlatformDevice* d = GetDevice()) d->SetVertexFormat(SCREEN_VERTEX_FORMAT);
  if (mode != BLEND_SUB) {
    SetBlendMode(mode);
    return;
  }
  // Subtraction: invert the screen, let the caller add, and End2D inverts back.
  SetBlendMode(BLEND_REVERSE);
  DrawInversionQuad();
  SetBlendMode(BLEND_ADD);
}

// The second inversion completes the subtraction. A channel at 200 with 50 added goes 55, 105,
// 150; one at 30 goes 225, saturates at 255 and ends at 0. Call it once for each Begin2D, since
// the mode is not cleared and another call would invert the screen again.
void End2D() {
  if (g_bracketMode != BLEND_SUB) return;
  SetBlendMode(BLEND_REVERSE);
  DrawInversionQuad();
}

void DrawBatchInBlendMode(u32 blendMode, u32 textureStages, const std::function<void()>& bindOwn,
                          const std::function<void()>& draw) {
  if (blendMode != BLEND_SUB) {
    bindOwn();
    SetBlendMode(blendMode);
    draw();
    return;
  }
  // Begin2D comes first because it overwrites render states, vertex format and textures that
  // bindOwn then sets. The blend is set after bindOwn in both paths, so the batch's blend wins
  // over one bindOwn may have chosen.
  Begin2D(BLEND_SUB);
  bindOwn();
  SetBlendMode(BLEND_ADD);
  draw();
  // End2D draws its quad from plain screen vertices, so the batch's format and textures must go
  // first. textureStages has to cover each stage bindOwn bound.
  if (PlatformDevice* d = GetDevice()) d->SetVertexFormat(SCREEN_VERTEX_FORMAT);
  for (u32 s = 0; s < textureStages; ++s) BindTexture(nullptr, s);
  End2D();
}

void FillRect(const RECT* r, u32 colour) {
  // With pixel centres on whole coordinates, moving the edges by half a pixel makes the right and
  // bottom exclusive: 10 to 20 becomes 9.5 to 19.5 and covers pixels 10 to 19.
  const f32 l = (f32)r->left - 0.5f, t = (f32)r->top - 0.5f, rt = (f32)r->right - 0.5f, b = (f32)r->bottom - 0.5f;
  const ScreenVertex v[4] = {{l, t, 0.0f, 1.0f, colour}, {rt, t, 0.0f, 1.0f, colour},
                             {rt, b, 0.0f, 1.0f, colour}, {l, b, 0.0f, 1.0f, colour}};
  Draw(DPT_TRIANGLEFAN, 2, v, sizeof(ScreenVertex));
  AddDrawnPolygons(2);
}

// The colours run clockwise from the top-left corner, and the device blends between them across
// the two triangles.
void FillGradientRect(const RECT* r, const u32 c[4]) {
  const ScreenVertex v[4] = {{(f32)r->left, (f32)r->top, 0.0f, 1.0f, c[0]},
                             {(f32)r->right, (f32)r->top, 0.0f, 1.0f, c[1]},
                             {(f32)r->right, (f32)r->bottom, 0.0f, 1.0f, c[2]},
                             {(f32)r->left, (f32)r->bottom, 0.0f, 1.0f, c[3]}};
  Draw(DPT_TRIANGLEFAN, 2, v, sizeof(ScreenVertex));
  AddDrawnPolygons(2);
}

void DrawLine(f32 x0, f32 y0, f32 x1, f32 y1, u32 colour) {
  const ScreenVertex v[2] = {{x0, y0, 0.0f, 1.0f, colour}, {x1, y1, 0.0f, 1.0f, colour}};
  Draw(DPT_LINESTRIP, 1, v, sizeof(ScreenVertex));
  AddDrawnPolygons(1);
}

void DrawCircle(f32 cx, f32 cy, f32 radius, u32, i32 segments, u32 colour) {
  i32 n = segments > 64 ? 64 : segments;
  if (n < 1) return;
  // The loop includes n so that the strip closes. A full turn is 65536: four segments use 0,
  // 16384, 32768, 49152 and 65536, the last wrapping to 0 in the sine's cast.
  for (i32 i = 0; i <= n; ++i) {
    i32 a = (65536 * i) / n;
    g_circleVertices[i] = {cx + radius * GetCos((u32)a), cy + radius * GetSin((u16)a), 0.0f, 1.0f, colour};
  }
  Draw(DPT_LINESTRIP, (u32)n, g_circleVertices, sizeof(ScreenVertex));
  AddDrawnPolygons(n);
}

// Fills xWeight*x² + yWeight*y² = size² around the centre: size 100 with weights 1 and 4 reaches
// 100 pixels sideways and about 50 up and down. The outline is stepped with integers into one span
// per row, then each row is drawn as a line. Both weights must be positive, or the walk need not
// reach x = 0.
void FillEllipse(i32 cx, i32 cy, i32 size, i32 xWeight, i32 yWeight, u32 colour) {
  const i32 A = xWeight, B = yWeight;
  const i32 r = (i32)((f32)size / sqrtf((f32)A));
  const f32 S = (f32)size * sqrtf((f32)A);
  i32 d1 = (i32)((f32)(A + 2 * B) - 2.0f * S);
  i32 d2 = (i32)((f32)(2 * A + B) - 4.0f * S);
  u32 W = 0, H = 0;
  GetScreenSize(&W, &H);
  // The span table holds 4096 rows; a taller screen draws only those.
  const i32 rows = H > 4096 ? 4096 : (i32)H;
  // Rows start as inverted spans, W to 0, so the minimum and maximum tests below can only widen
  // them.
  for (i32 y = 0; y < rows; ++y) g_ellipseSpans[y] = {(i32)W, 0};
  i32 minRow = rows, maxRow = 0;
  if (r > 0) {
    i32 left = cx - r, right = cx + r, k = r * A, down = cy, up = cy;
    i32 s1 = 2 * B, s2 = 2 * A, t = 0, x = r;
    do {
      if (down >= 0 && down < rows) {
        if (down > maxRow) maxRow = down;
        if (left < g_ellipseSpans[down].minX) g_ellipseSpans[down].minX = left;
        if (right > g_ellipseSpans[down].maxX) g_ellipseSpans[down].maxX = right;
      }
      if (up >= 0 && up < rows) {
        if (up < minRow) minRow = up;
        if (left < g_ellipseSpans[up].minX) g_ellipseSpans[up].minX = left;
        if (right > g_ellipseSpans[up].maxX) g_ellipseSpans[up].maxX = right;
      }
      // The signs of d1 and d2 pick the next outline point. A negative d1 moves one row outwards
      // at the same width; otherwise the width shrinks, staying on the row when d2 is not negative
      // and also moving a row when it is. A row visited several times keeps its widest span.
      if (d1 < 0) {
        down += 1, up -= 1, s1 += 4 * B, d1 += s1, t += 4 * B, s2 += 4 * B, d2 += t;
      } else {
        x -= 1;
        if (d2 >= 0) {
          left += 1, right -= 1, k -= A, d1 -= 4 * k, d2 += 2 * A - 4 * k;
        } else {
          left += 1, right -= 1, k -= A, down += 1, up -= 1, s2 += 4 * B, t += 4 * B, s1 += 4 * B;
          d1 += s1 - 4 * k, d2 += s2 - 4 * k;
        }
      }
    } while (x > 0);
  }
  for (i32 y = minRow; y <= maxRow; ++y) {
    const ScreenVertex v[2] = {{(f32)g_ellipseSpans[y].minX, (f32)y, 0.0f, 1.0f, colour},
                               {(f32)g_ellipseSpans[y].maxX, (f32)y, 0.0f, 1.0f, colour}};
    Draw(DPT_LINELIST, 1, v, sizeof(ScreenVertex));
    AddDrawnPolygons(1);
  }
}

// Nothing is clipped here: the source rectangle and its place in the target must lie inside their
// images. memmove allows source and target to overlap within a row.
u32 BlitRect(const ImageView* dst, const POINT* at, const ImageView* src, const RECT* sr, PlatformPixelFormat format,
             ProgressCallback callback) {
  if (!dst || !src || !dst->bits || !src->bits) return 0;
  const u32 b = FormatBytes(format);
  if (b == 0) return 1;
  const i32 w = sr->right - sr->left, h = sr->bottom - sr->top;
  for (i32 i = 0; i < h; ++i) {
    const u8* s = (const u8*)src->bits + (size_t)(sr->top + i) * src->pitch + (size_t)sr->left * b;
    u8* d = (u8*)dst->bits + (size_t)(at->y + i) * dst->pitch + (size_t)at->x * b;
    if (w > 0) memmove(d, s, (size_t)w * b);
    // Reports progress after each 65536 rows.
    if (callback && ((i + 1) & 0xFFFF) == 0) callback(0);
  }
  return 1;
}

u32 StretchImage(const ImageView* dst, const ImageView* src, PlatformPixelFormat format, ProgressCallback callback) {
  if (!dst || !src || !dst->bits || !src->bits) return 0;
  // Equal pitch and size need no sampling, so whole rows go over with their padding, whatever the
  // format.
  if (dst->pitch == src->pitch && dst->width == src->width && dst->height == src->height) {
    memcpy(dst->bits, src->bits, (size_t)dst->height * dst->pitch);
    return 1;
  }
  const u32 b = FormatBytes(format);
  if (b == 0 || dst->width <= 0 || dst->height <= 0) return 1;
  // Steps are 16.16 fixed point, so source sides must stay below 32768. Stretching 100 to 200
  // gives a step of 32768, and target pixel 3 reads source pixel 98304 >> 16 = 1. Division rounds
  // the step down, which keeps the last sample inside the source.
  const i32 stepX = (src->width << 16) / dst->width, stepY = (src->height << 16) / dst->height;
  u32 pixels = 0;
  i32 sy = 0;
  for (i32 y = 0; y < dst->height; ++y, sy += stepY) {
    const u8* srow = (const u8*)src->bits + (size_t)(sy >> 16) * src->pitch;
    u8* drow = (u8*)dst->bits + (size_t)y * dst->pitch;
    i32 sx = 0;
    for (i32 x = 0; x < dst->width; ++x, sx += stepX) {
      memcpy(drow + (size_t)x * b, srow + (size_t)(sx >> 16) * b, b);
      if (callback && (++pixels & 0xFFFF) == 0) callback(0);
    }
  }
  return 1;
}

ClipVertex LerpClipVertex(const ClipVertex& a, const ClipVertex& b, f32 t) {
  ClipVertex r;
  r.x = a.x + (b.x - a.x) * t;
  r.y = a.y + (b.y - a.y) * t;
  r.z = a.z + (b.z - a.z) * t;
  r.rhw = a.rhw + (b.rhw - a.rhw) * t;
  r.colour = 0;
  // Channels are blended one by one so that none carries into its neighbour; fractions are cut
  // off, so 0 to 255 at t = 0.5 gives 127.
  for (int i = 0; i < 4; ++i) {
    f32 ca = (f32)((a.colour >> (8 * i)) & 0xFF), cb = (f32)((b.colour >> (8 * i)) & 0xFF);
    r.colour |= (u32)(u8)(i32)(ca + (cb - ca) * t) << (8 * i);
  }
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 2; ++c) r.uv[k][c] = a.uv[k][c] + (b.uv[k][c] - a.uv[k][c]) * t;
  return r;
}

// Returns the number of triangles, not vertices. Four corners can grow to eight, so the output
// needs room for 6 triangles, or 18 vertices.
i32 ClipPolygonToRect(const ClipVertex* polygon, ClipVertex* triangles, const RECT* clip, i32 count) {
  // Each stage buffer holds 8 vertices and each edge adds at most one, so at most 4 come in.
  if (count < 3 || count > 4) return 0;
  i32 n = ClipAgainstLeft(polygon, count, g_clipStages[0], clip->left);
  n = ClipAgainstRight(g_clipStages[0], n, g_clipStages[1], clip->right);
  n = ClipAgainstTop(g_clipStages[1], n, g_clipStages[2], clip->top);
  n = ClipAgainstBottom(g_clipStages[2], n, g_clipStages[3], clip->bottom);
  // Fewer than three vertices enclose no area; a polygon wholly outside arrives here with none.
  if (n < 3) return 0;
  // Fans out from vertex 0, which suits a convex outline: five vertices give (0,1,2), (0,2,3) and
  // (0,3,4).
  for (i32 k = 1; k <= n - 2; ++k) {
    *triangles++ = g_clipStages[3][0];
    *triangles++ = g_clipStages[3][k];
    *triangles++ = g_clipStages[3][k + 1];
  }
  return n - 2;
}
