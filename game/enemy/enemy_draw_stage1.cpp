// The enemies of stage 1 and its boss battle.
#include "engine/render_state.h"
#include "game/enemy/enemy.h"

namespace {
// A sprite with its colour kept, unscaled, rotated by the record's angle, and a glow pair on
// two frames of the same set (glowA -1: none).
struct PlainKind {
  i32 kind, set, base;
  u8 mirrors;
  // glowB is read only when glowA is 0 or more.
  i32 glowA, glowB;
};
// A kind listed here is finished by DrawPlain and never reaches the switch in EnemyDrawStage1, so
// a kind belongs in one place or the other.
constexpr PlainKind kPlainKinds[] = {
    {100, 1, 0, 1, 1, 2},  {101, 1, 3, 1, -1, -1}, {102, 1, 4, 1, 5, 6},  {202, 2, 3, 0, 4, 5},
    {301, 3, 0, 0, 1, 2},  {302, 3, 3, 0, -1, -1}, {303, 3, 4, 0, -1, -1}, {510, 6, 0, 0, 1, 2},
    {900, 17, 0, 0, 1, 2}, {910, 17, 3, 0, 4, 5},
};

void DrawPlain(const EnemyRecord& r, const PlainKind& row) {
  SpriteLayer layer = SpriteAt(r.position);
  SpriteRotate(&layer, r.angle);
  if (row.mirrors) MirrorTurn(&layer, r.mirror);
  SpriteLayerDraw(row.set, row.base, layer);
  if (row.glowA >= 0) GlowPair(row.set, row.glowA, row.glowB, layer);
}

// The heavy walker's body: its frame opens over its first step, and two glowing vents.
void DrawWalker(const EnemyRecord& r) {
  // Step 99 halves the body's colour only; the vents below are coloured separately and keep
  // pulsing.
  const f32 c = r.step == 99 ? 0.5f : 1.0f;
  i32 frame = 2;
  if (r.step == 0) {
    frame = 0;
  } else if (r.step == 1) {
    // Timer 0 to 4 shows frame 0, 5 to 9 frame 1, and 10 onwards frame 2, the frame that later
    // steps keep.
    frame = r.stepTimer / 5;
    if (frame > 2) frame = 2;
  }
  SpriteLayer layer = SpriteAt(r.position);
  SpriteShade(&layer, c);
  SpriteRotate(&layer, r.angle);
  SpriteLayerDraw(4, frame, layer);
  const i32 f = SpriteFrameIndex();
  SetBlendMode(BLEND_ADD);
  struct Vent {
    i32 frame;
    f32 dx, dy;
    bool first;
  };
  // Offsets are relative to an unrotated body and are turned with it by OffsetPoint. Each of the
  // two places gets two frames, one on each pulse.
  static const Vent kVents[4] = {{3, -150.0f, -83.0f, true}, {5, -150.0f, -83.0f, false},
                                 {4, 194.0f, 24.0f, true},   {6, 194.0f, 24.0f, false}};
  for (const Vent& v : kVents) {
    f32 p[2];
    OffsetPoint(p, r.position, v.dx, v.dy, r.angle);
    SpriteLayer glow = SpriteAt(p);
    SpriteColour(&glow, v.first ? PulseA(f) : PulseB(f), 1.0f, 1.0f, 1.0f);
    SpriteRotate(&glow, r.angle);
    SpriteLayerDraw(4, v.frame, glow);
  }
  SetBlendMode(BLEND_NORMAL);
}
}  // namespace

void EnemyDrawStage1(i32 index) {
  SetBlendMode(BLEND_NORMAL);
  const EnemyRecord& r = EnemyTable[(size_t)index];
  for (const PlainKind& row : kPlainKinds) {
    if (row.kind == r.kind) {
      DrawPlain(r, row);
      return;
    }
  }
  const f32 s = r.scaleX;
  switch (r.kind) {
    case 201: {
      // The body ignores the angle; only the glow's position follows it, 10 units out.
      SpriteLayerDraw(2, 0, SpriteAt(r.position));
      f32 p[2];
      OffsetPoint(p, r.position, 10.0f, 0.0f, r.angle);
      GlowPair(2, 1, 2, SpriteAt(p));
      break;
    }
    case 501: DrawWalker(r); break;
    case 505: {
      SpriteLayer layer = SpriteAt(r.position);
      SpriteShade(&layer, r.step == 99 ? 0.5f : 1.0f);
      SpriteRotate(&layer, r.angle);
      SpriteLayerDraw(4, 7, layer);
      break;
    }
    case 550: {
      SpriteLayer layer = SpriteAt(r.position);
      // Only the colour follows the scale here, not the size: s = 0 gives half brightness, 0.5
      // gives 0.75 and 1 gives full.
      SpriteShade(&layer, (s + 1.0f) * 0.5f);
      SpriteRotate(&layer, r.angle);
      SpriteLayerDraw(5, 0, layer);
      GlowPair(5, 1, 2, layer);
      break;
    }
    case 950: {
      // Three poses of four frame indices each, with the matching glow three frames further on:
      // index 20 gives pose 2 and glow frame 5.
      const i32 frame = (SpriteFrameIndex() / 4) % 3;
      SpriteLayer layer = SpriteAt(r.position);
      SpriteShade(&layer, s);
      // A narrow, tall streak settles into normal shape: s = 0.5 gives 0.5 by 2.5, and s = 1 gives
      // 1 by 1.
      SpriteScale(&layer, s, 4.0f - 3.0f * s, 1.0f);
      SpriteRotate(&layer, r.angle);
      SpriteLayerDraw(19, frame, layer);
      SetBlendMode(BLEND_ADD);
      // Replaces the shade set above, so the glow is not dimmed by s, though it keeps the
      // stretched shape.
      SpriteColour(&layer, PulseA(SpriteFrameIndex()), 1.0f, 1.0f, 1.0f);
      SpriteLayerDraw(19, frame + 3, layer);
      SetBlendMode(BLEND_NORMAL);
      break;
    }
    default: break;
  }
}
