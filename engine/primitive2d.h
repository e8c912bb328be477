// Immediate screen-space drawing for the 2-D layer (the Begin2D/End2D bracket, fills, lines,
// circles, ellipses), the blits between locked images and the polygon clipper of the sprites.
#pragma once
#include <functional>

#include "engine/graphics.h"

struct ScreenVertex {
  f32 x, y, z, rhw;
  u32 colour;
};
static_assert(sizeof(ScreenVertex) == 20);
constexpr u32 SCREEN_VERTEX_FORMAT = DFVF_XYZRHW | DFVF_DIFFUSE;

struct ClipVertex {
  f32 x, y, z, rhw;
  u32 colour;
  f32 uv[4][2];
};
static_assert(sizeof(ClipVertex) == 52);
constexpr u32 CLIP_VERTEX_FORMAT = DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(4);

struct ImageView {
  void* bits;
  i32 pitch;
  i32 width, height;
};

void Begin2D(u32 mode);
void End2D();
// Draws a batch in its blend mode: bindOwn puts the batch's own states, format and textures in
// force, draw issues its draws. The subtractive mode adds inside the 2-D bracket, whose
// inversions use the screen format and no textures: those come back (on the first
// textureStages stages) before the bracket ends.
void DrawBatchInBlendMode(u32 blendMode, u32 textureStages, const std::function<void()>& bindOwn,
                          const std::function<void()>& draw);
void FillRect(const RECT* rect, u32 colour);
void FillGradientRect(const RECT* rect, const u32 colours[4]);
void DrawLine(f32 x0, f32 y0, f32 x1, f32 y1, u32 colour);
void DrawCircle(f32 cx, f32 cy, f32 radius, u32 reserved, i32 segments, u32 colour);
void FillEllipse(i32 cx, i32 cy, i32 size, i32 xWeight, i32 yWeight, u32 colour);
u32 BlitRect(const ImageView* destination, const POINT* at, const ImageView* source, const RECT* sourceRect,
             PlatformPixelFormat format, ProgressCallback callback);
u32 StretchImage(const ImageView* destination, const ImageView* source, PlatformPixelFormat format,
                 ProgressCallback callback);
i32 ClipPolygonToRect(const ClipVertex* polygon, ClipVertex* triangles, const RECT* clip, i32 count);
ClipVertex LerpClipVertex(const ClipVertex& a, const ClipVertex& b, f32 t);

