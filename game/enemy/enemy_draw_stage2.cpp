// The enemies of stage 2 and its boss battle: insects, moths, the rocks and their fragments.
#include <cmath>

#include "engine/render_state.h"
#include "game/enemy/enemy.h"
#include "game/shell/geometry.h"

namespace {
// A body with its colour kept, rotated and turned over by the mirror byte, under its glow pair
// on the next two frames.
struct PlainKind {
  i32 kind, set, base;
};
constexpr PlainKind kPlainKinds[] = {
    {102, 20, 6}, {103, 20, 3}, {202, 22, 3}, {203, 22, 6}, {301, 21, 0}, {501, 24, 0}, {502, 24, 6}, {503, 24, 3},
};

SpriteLayer Turned(const EnemyRecord& r, const f32* point) {
  SpriteLayer layer = SpriteAt(point);
  SpriteRotate(&layer, r.angle);
  MirrorTurn(&layer, r.mirror);
  return layer;
}

// A body and its glows with the glows at another point.
void DrawOffsetGlows(const EnemyRecord& r, i32 set, i32 base, f32 dx) {
  SpriteLayerDraw(set, base, Turned(r, r.position));
  f32 p[2];
  OffsetPoint(p, r.position, dx, 0.0f, r.angle);
  GlowPair(set, base + 1, base + 2, Turned(r, p));
}

// A swarm bug comes out from near the world's origin as its scale grows, brightening.
void DrawApproach(const EnemyRecord& r, i32 frame) {
  const f32 s = r.scaleX;
  const f32 pull = 0.9f * s + 0.1f;
  SpriteLayer layer = SpriteAt(r.position[0] * pull, r.position[1] * pull);
  SpriteShade(&layer, (s + 1.0f) * 0.5f);
  SpriteScale(&layer, s, s, s);
  SpriteRotate(&layer, r.angle);
  SpriteLayerDraw(23, frame, layer);
  GlowPair(23, frame + 1, frame + 2, layer);
}

// Frame base + 3 * (t / 8) in the record's first step, at most base + 6; base otherwise.
i32 OpeningFrame(const EnemyRecord& r, i32 base) {
  if (r.step != 1) return base;
  const i32 t = r.stepTimer < 0 ? 0 : r.stepTimer;
  i32 frame = (t / 8) * 3 + base;
  if (frame > base + 6) frame = base + 6;
  return frame;
}

// A rock: the frame, and an added copy pulsing with the rock's age, both faded by `fade`.
void DrawRock(const EnemyRecord& r, i32 set, i32 frame, f32 fade, bool half) {
  SpriteLayer layer = SpriteAt(r.position);
  SpriteColour(&layer, fade, 1.0f, 1.0f, 1.0f);
  if (half) SpriteScale(&layer, 0.5f, 0.5f, 0.5f);
  SpriteRotate(&layer, r.angle);
  SpriteLayerDraw(set, frame, layer);
  SetBlendMode(BLEND_ADD);
  SpriteColour(&layer, SpritePulse(0.5f, 0.45f, r.age, 50) * fade, 1.0f, 1.0f, 1.0f);
  SpriteLayerDraw(set, frame, layer);
  SetBlendMode(BLEND_NORMAL);
}
}  // namespace

void EnemyDrawStage2(i32 index) {
  SetBlendMode(BLEND_NORMAL);
  const EnemyRecord& r = EnemyTable[(size_t)index];
  for (const PlainKind& row : kPlainKinds) {
    if (row.kind == r.kind) {
      const SpriteLayer layer = Turned(r, r.position);
      SpriteLayerDraw(row.set, row.base, layer);
      GlowPair(row.set, row.base + 1, row.base + 2, layer);
      return;
    }
  }
  switch (r.kind) {
    case 101: {
      // Turned over, the glow sits behind, except exactly at a half turn.
      const f32 d = (r.mirror && std::fabs(r.angle) < kPi) ? -10.0f : 10.0f;
      DrawOffsetGlows(r, 20, 0, d);
      break;
    }
    case 201: DrawOffsetGlows(r, 22, 0, -10.0f); break;
    case 251: DrawApproach(r, 0); break;
    case 252: DrawApproach(r, OpeningFrame(r, 12)); break;
    case 253: DrawApproach(r, OpeningFrame(r, 3)); break;
    case 302: {
      const SpriteLayer layer = Turned(r, r.position);
      SpriteLayerDraw(21, 3, layer);
      if (r.routine != 99) GlowPair(21, 4, 5, layer);
      break;
    }
    case 505: {
      SpriteLayer layer = Turned(r, r.position);
      const bool wreck = r.routine == 99;
      SpriteShade(&layer, wreck ? 0.25f : 1.0f);
      SpriteLayerDraw(24, 9, layer);
      if (!wreck) GlowPair(24, 10, 11, layer);
      break;
    }
    case 900: DrawRock(r, 25, r.step, 1.0f, false); break;
    case 910: DrawRock(r, 26, 0, 1.0f, false); break;
    case 920: {
      const f32 fade = r.age <= 50 ? 1.0f : 1.0f - (f32)(r.age - 50) / 50.0f;
      DrawRock(r, 25, r.step, fade, true);
      break;
    }
    default: break;
  }
}
