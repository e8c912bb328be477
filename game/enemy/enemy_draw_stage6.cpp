// The enemies of stage 6 and the bits of its boss: the blitz and fish plugs, the turning
// anemones, the pillars with their glow set apart from the body, and the breathing bits.
#include "engine/random.h"
#include "engine/render_state.h"
#include "game/effect/model_blur.h"
#include "game/enemy/enemy.h"
#include "game/shell/geometry.h"

namespace {
// A body at the record with glows fa, fb (-1: none), turned by T and, where asked, MY.
struct PlainKind {
  i32 kind, set, base, glowA, glowB;
  u8 mirrored;
};
constexpr PlainKind kPlainKinds[] = {
    {101, 120, 0, 1, 2, 0},   {102, 120, 3, 4, 5, 0},   {103, 120, 6, 7, 8, 0},   {104, 120, 9, 10, 11, 0},
    {151, 121, 0, 1, 2, 1},   {152, 121, 3, 4, 5, 1},   {153, 121, 6, -1, -1, 1}, {154, 121, 7, 8, 9, 1},
    {201, 122, 0, 1, 2, 0},   {202, 122, 3, 4, 5, 0},   {203, 122, 6, 7, 8, 0},   {710, 125, 0, 1, 2, 0},
    {750, 124, 4, 5, 6, 0},   {760, 124, 7, 9, 10, 0},  {761, 124, 8, 9, 10, 0},
};

SpriteLayer Rotated(const EnemyRecord& r) {
  SpriteLayer layer = SpriteAt(r.position);
  SpriteRotate(&layer, r.angle);
  return layer;
}

// The four kinds are one anemone a quarter turn apart; it closes (frames 6 down to 3) in sub
// step 100 and leaves an after-image once closed, and opens again in sub step 300.
void DrawQuarterTurn(const EnemyRecord& r) {
  const i32 q = r.kind % 100 - 2;
  const i32 t = r.stepTimer;
  i32 g = 6;
  if (r.subStep == 100 || r.subStep == 300) {
    g = r.subStep == 100 ? 6 - t / 5 : t / 5 + 3;
    if (g > 6) g = 6;
    if (g < 3) g = 3;
  }
  const f32 sx = r.scaleX;
  SpriteLayer layer = SpriteAt(r.position);
  SpriteShade(&layer, 1.0f);
  SpriteScale(&layer, sx, sx, 1.0f);
  SpriteTurnBy(&layer, SPRITE_AXIS_Z, DegreeToAngle(q * 90) + (i32)RadianToAngle(r.angle));
  SpriteLayerDraw(129, g, layer);
  if (r.subStep == 100 && g == 3) {
    Model* plane = ModelSetFrame(129, 3);
    const f32 angle = (r.angle + (f32)q * kPi / 2.0f) - kPi;
    if (plane) ModelBlurAdd(100, 1, plane, 0, r.position[0], r.position[1], r.position[2], angle);
  }
}

// The pillar's body at the record and its glow 265 units behind it along the turning angle.
void DrawOffsetGlow(const EnemyRecord& r, f32 a) {
  SpriteLayer body = SpriteAt(r.position);
  SpriteRotate(&body, a);
  SpriteLayerDraw(123, 0, body);
  f32 p[2];
  OffsetPoint(p, r.position, -265.0f, 0.0f, a);
  SpriteLayer glow = SpriteAt(p);
  SpriteRotate(&glow, a);
  GlowPair(124, 0, 1, glow);
}

// The bit breathes with its own age; as sx falls it narrows while it grows to four times its
// height, under a halo three times its size that keeps the plain angle.
void DrawPulsingBit(const EnemyRecord& r) {
  const f32 u = SpritePulse(0.9f, 0.1f, r.age, 100);
  const f32 sx = r.scaleX;
  SetBlendMode(BLEND_ADD);
  SpriteLayer halo = Rotated(r);
  SpriteColour(&halo, PulseA(SpriteFrameIndex()), 1.0f, 1.0f, 1.0f);
  SpriteScale(&halo, 3.0f * u * sx, 3.0f * u * (4.0f - 3.0f * sx), 1.0f);
  SpriteLayerDraw(137, 6, halo);
  const i32 g = (r.subStep == 10 || r.subStep == 900) ? 0 : 3;
  SetBlendMode(BLEND_NORMAL);
  SpriteLayer body = SpriteAt(r.position);
  SpriteScale(&body, u * sx, u * (4.0f - 3.0f * sx), 1.0f);
  SpriteRotate(&body, r.angle + kPi);
  SpriteLayerDraw(137, g, body);
  GlowPair(137, g + 1, g + 2, body);
}
}  // namespace

void EnemyDrawStage6(i32 index) {
  SetBlendMode(BLEND_NORMAL);
  const EnemyRecord& r = EnemyTable[(size_t)index];
  for (const PlainKind& row : kPlainKinds) {
    if (row.kind == r.kind) {
      SpriteLayer layer = Rotated(r);
      if (row.mirrored) MirrorTurn(&layer, r.mirror);
      SpriteLayerDraw(row.set, row.base, layer);
      if (row.glowA >= 0) GlowPair(row.set, row.glowA, row.glowB, layer);
      return;
    }
  }
  switch (r.kind) {
    case 301: {
      SpriteLayer layer = Rotated(r);
      SpriteScale(&layer, r.scaleX, r.scaleX, 1.0f);
      SpriteLayerDraw(129, 0, layer);
      GlowPair(129, 1, 2, layer);
      break;
    }
    case 302:
    case 303:
    case 304:
    case 305: DrawQuarterTurn(r); break;
    case 700: {
      SpriteLayer layer = Rotated(r);
      SpriteLayerDraw(124, 2, layer);
      SetBlendMode(BLEND_ADD);
      SpriteColour(&layer, PulseA(SpriteFrameIndex()), 1.0f, 1.0f, 1.0f);
      SpriteLayerDraw(124, 3, layer);
      SetBlendMode(BLEND_NORMAL);
      break;
    }
    case 701: DrawOffsetGlow(r, r.angle); break;
    case 702: DrawOffsetGlow(r, r.angle + kPi); break;
    case 900: DrawPulsingBit(r); break;
    default: break;
  }
}
