// The enemies of stage 4 and its boss battle: the bulb creatures, the wisps, the kraken and its
// arms, and the blocks.
#include "engine/random.h"
#include "engine/render_state.h"
#include "game/enemy/enemy.h"
#include "game/shell/geometry.h"

namespace {
// A body with its colour kept, rotated and turned over by the mirror byte, with a glow pair
// (glowA -1: none).
struct PlainKind {
  i32 kind, set, base, glowA, glowB;
};
constexpr PlainKind kPlainKinds[] = {
    {100, 60, 0, 2, 3}, {101, 60, 4, -1, -1}, {102, 60, 5, 6, 7}, {410, 64, 3, -1, -1}, {411, 64, 4, -1, -1},
};

SpriteLayer Rotated(const EnemyRecord& r) {
  SpriteLayer layer = SpriteAt(r.position);
  SpriteRotate(&layer, r.angle);
  return layer;
}

// A body in the colour (1; c, c, c), with its glows only while `glows` holds.
void DrawDimmed(i32 set, i32 base, const SpriteLayer& at, f32 c, bool glows) {
  SpriteLayer layer = at;
  SpriteShade(&layer, c);
  SpriteLayerDraw(set, base, layer);
  if (glows) GlowPair(set, base + 1, base + 2, layer);
}

// The wisp's frame: four poses of five frames of age each.
i32 WispPose(const EnemyRecord& r) { return (r.age / 5) % 4; }

void DrawWisp(const EnemyRecord& r) {
  f32 u = 1.0f;
  if (r.subStep == 100) u = r.speed;
  if (r.routine == 360) u = 1.0f;
  SpriteLayer layer = SpriteAt(r.position);
  SpriteColour(&layer, u, u, u, u);
  SpriteScale(&layer, u, 2.0f - u, 1.0f);
  SpriteLayerDraw(61, WispPose(r), layer);
  SetBlendMode(BLEND_ADD);
  bool glows = false;
  if (r.subStep == 100) glows = r.speed == 1.0f || r.routine == 360;
  // From a step timer of 250 on the glows blink every 10 frames.
  if (r.subStep == 200) glows = r.stepTimer < 250 || (r.stepTimer / 10) % 2 == 0;
  if (glows) {
    const i32 f = SpriteFrameIndex();
    SpriteLayer glow = SpriteAt(r.position);
    SpriteColour(&glow, PulseA(f), 1.0f, 1.0f, 1.0f);
    SpriteLayerDraw(61, 4, glow);
    SpriteColour(&glow, PulseB(f), 1.0f, 1.0f, 1.0f);
    SpriteLayerDraw(61, 5, glow);
  }
  SetBlendMode(BLEND_NORMAL);
}

// The small wisp keeps the colour the last wisp of the same pose left on the model.
void DrawSmallWisp(const EnemyRecord& r) {
  const f32 s = r.scaleX;
  SpriteLayer layer = SpriteAt(r.position);
  SpriteScale(&layer, 0.75f * s, 0.75f * (2.0f - s), 1.0f);
  SpriteLayerDraw(61, WispPose(r), layer);
  GlowPair(61, 4, 5, layer);
}

void DrawBlock(const EnemyRecord& r, i32 frame) {
  const f32 s2 = r.scaleY;
  SpriteLayer layer = Rotated(r);
  SpriteColour(&layer, s2, 1.0f, 1.0f, 1.0f);
  SpriteLayerDraw(75, frame, layer);
  SetBlendMode(BLEND_ADD);
  // Each record's pulse runs 10 frames per unique ID out of step with the others.
  const u32 phase = (u32)SpriteFrameIndex() + 10u * (u32)r.uniqueId;
  SpriteColour(&layer, SpritePulseUnsigned(0.75f, 0.25f, phase, 50) * s2, 1.0f, 1.0f, 1.0f);
  SpriteLayerDraw(75, frame, layer);
  SetBlendMode(BLEND_NORMAL);
}

void DrawKrakenHead(const EnemyRecord& r) {
  const f32 s = r.scaleX;
  const i32 k = (r.age / 5) % 8;
  SpriteLayer layer = SpriteAt(r.position);
  SpriteScale(&layer, s, s, s);
  SetBlendMode(BLEND_ADD);
  SpriteLayer halo = layer;
  SpriteColour(&halo, PulseA(SpriteFrameIndex()), 1.0f, 1.0f, 1.0f);
  SpriteLayerDraw(66, 8, halo);
  SetBlendMode(BLEND_NORMAL);
  SpriteShade(&layer, 1.0f);
  SpriteLayerDraw(66, k, layer);
  SetBlendMode(BLEND_ADD);
  SpriteLayerDraw(66, k, layer);
  SetBlendMode(BLEND_NORMAL);
}
}  // namespace

void EnemyDrawStage4(i32 index) {
  SetBlendMode(BLEND_NORMAL);
  const EnemyRecord& r = EnemyTable[(size_t)index];
  for (const PlainKind& row : kPlainKinds) {
    if (row.kind == r.kind) {
      SpriteLayer layer = Rotated(r);
      MirrorTurn(&layer, r.mirror);
      SpriteLayerDraw(row.set, row.base, layer);
      if (row.glowA >= 0) GlowPair(row.set, row.glowA, row.glowB, layer);
      return;
    }
  }
  const f32 s = r.scaleX;
  switch (r.kind) {
    case 310: DrawWisp(r); break;
    case 400: DrawDimmed(64, 0, Rotated(r), r.hittable == 0 ? 0.35f : 1.0f, r.hittable == 1); break;
    case 401:
    case 402: {
      // An arm goes dark and loses its glow with its body.
      const i32 p = EnemyFindById(r.parentId);
      const u8 parentHittable = p < 0 ? 1 : EnemyTable[(size_t)p].hittable;
      SpriteLayer layer = Rotated(r);
      MirrorTurn(&layer, r.mirror);
      DrawDimmed(65, r.kind == 401 ? 0 : 3, layer, (p >= 0 && parentHittable == 0) ? 0.35f : 1.0f,
                 p >= 0 && parentHittable == 1);
      break;
    }
    case 501:
    case 502: {
      f32 point[2] = {r.position[0], r.position[1]};
      if (r.routine == 550) OffsetPoint(point, r.position, 20.0f, 0.0f, r.kind == 501 ? r.angle : r.angle + kPi);
      SpriteLayer layer = SpriteAt(point);
      SpriteShade(&layer, s);
      SpriteScale(&layer, s, s, s);
      SpriteRotate(&layer, r.angle);
      if (r.kind == 502) SpriteTurnBy(&layer, SPRITE_AXIS_Y, DegreeToAngle(180));
      SpriteLayerDraw(67, 0, layer);
      GlowPair(67, 1, 2, layer, s);
      break;
    }
    case 503: {
      SpriteLayer layer = Rotated(r);
      SpriteShade(&layer, s);
      SpriteScale(&layer, s, s, s);
      SpriteLayerDraw(68, 18, layer);
      break;
    }
    case 504: {
      const i32 f = (i32)((((u32)r.uniqueId + (u32)r.age) >> 2) % 6u);
      SpriteLayer layer = Rotated(r);
      SpriteShade(&layer, r.hittable == 0 ? s * 0.5f : s);
      SpriteScale(&layer, s, s, s);
      SpriteLayerDraw(68, f, layer);
      if (r.hittable == 1) GlowPair(68, f + 6, f + 12, layer, s);
      break;
    }
    case 2010: DrawBlock(r, 0); break;
    case 2020: DrawBlock(r, 1); break;
    case 3000: DrawKrakenHead(r); break;
    case 3100: DrawSmallWisp(r); break;
    default: break;
  }
}
