// The pieces of the stage-7 boss: shells, tanks, burners, wheels, tentacles, shields, bits and
// the extension with its depth-tested sphere. Their tints swing between red and blue on one
// 500-frame wave.
#include <cmath>

#include "engine/random.h"
#include "engine/render_state.h"
#include "game/enemy/enemy.h"
#include "game/shell/geometry.h"

namespace {
constexpr f32 kHalfPi = 1.57079637f;

// The red and the blue of the 500-frame wave, half a period apart, between 0 and 2 * amplitude.
f32 RedWave(f32 amplitude) { return (SpritePulse(0.0f, 1.0f, SpriteFrameIndex() + 250, 500) + 1.0f) * amplitude; }
f32 BlueWave(f32 amplitude) { return (SpritePulse(0.0f, 1.0f, SpriteFrameIndex(), 500) + 1.0f) * amplitude; }

// The body's colour: kept, (1; sx, sx, sx), halved, or (1; sx, sx/2, sx/2).
enum Colour : u8 { COLOUR_KEEP, COLOUR_SX, COLOUR_HALF, COLOUR_RED };
// The frame: fixed, (age / 3) mod 3, or by scale y.
enum FrameRule : u8 { FRAME_FIXED, FRAME_AGE3, FRAME_SCALE_Y };

// A body and one glow (frame + glowOffset, alpha G1) with the scale (scale * sx) and T; the glow
// is white or on the red-blue wave.
struct PlainKind {
  i32 kind, set, base, glowOffset;
  u8 colour, frameRule;
  f32 scale;
  u8 waveGlow;
};
constexpr PlainKind kPlainKinds[] = {
    {1020, 143, 0, 1, COLOUR_SX, FRAME_FIXED, 1.0f, 0},     {1030, 146, 0, 1, COLOUR_HALF, FRAME_FIXED, 1.0f, 0},
    {1041, 148, 0, -1, COLOUR_SX, FRAME_FIXED, 1.0f, 0},    {1045, 148, 0, -1, COLOUR_SX, FRAME_FIXED, 1.0f, 0},
    {1050, 144, 0, 5, COLOUR_SX, FRAME_SCALE_Y, 1.0f, 0},   {1055, 145, 0, 5, COLOUR_SX, FRAME_SCALE_Y, 1.0f, 0},
    {1070, 150, 0, 3, COLOUR_SX, FRAME_AGE3, 2.0f, 0},      {1075, 151, 0, 3, COLOUR_SX, FRAME_AGE3, 2.0f, 0},
    {2000, 151, 0, 3, COLOUR_KEEP, FRAME_AGE3, 1.0f, 0},    {2010, 149, 0, 3, COLOUR_KEEP, FRAME_AGE3, 1.0f, 1},
    {2100, 146, 2, 1, COLOUR_SX, FRAME_FIXED, 1.0f, 0},     {2110, 146, 2, 1, COLOUR_RED, FRAME_FIXED, 1.0f, 0},
    {3000, 162, 2, 1, COLOUR_SX, FRAME_FIXED, 1.0f, 0},     {3005, 162, 0, 1, COLOUR_SX, FRAME_FIXED, 1.0f, 0},
};

i32 PlainFrame(const PlainKind& row, const EnemyRecord& r) {
  switch (row.frameRule) {
    case FRAME_AGE3: return (r.age / 3) % 3;
    case FRAME_SCALE_Y: {
      // The wheel turns with scale y in steps of 0.2; a negative scale shows the first frame
      // rather than one before the set.
      i32 n = (i32)(r.scaleY / 0.2f);
      if (n > 4) n = 4;
      if (n < 0) n = 0;
      return n;
    }
    default: return row.base;
  }
}

void DrawPlain(const PlainKind& row, const EnemyRecord& r) {
  const f32 sx = r.scaleX;
  const f32 s = row.scale * sx;
  SpriteLayer layer = SpriteAt(r.position);
  switch (row.colour) {
    case COLOUR_SX: SpriteShade(&layer, sx); break;
    case COLOUR_HALF: SpriteShade(&layer, sx / 2.0f); break;
    case COLOUR_RED: SpriteColour(&layer, 1.0f, sx, sx / 2.0f, sx / 2.0f); break;
    default: break;
  }
  SpriteScale(&layer, s, s, s);
  SpriteRotate(&layer, r.angle);
  const i32 frame = PlainFrame(row, r);
  SpriteLayerDraw(row.set, frame, layer);
  if (row.glowOffset < 0) return;
  SetBlendMode(BLEND_ADD);
  const f32 g1 = PulseA(SpriteFrameIndex());
  if (row.waveGlow) {
    SpriteColour(&layer, g1, RedWave(0.25f), 0.0f, BlueWave(0.25f));
  } else {
    SpriteColour(&layer, g1, 1.0f, 1.0f, 1.0f);
  }
  SpriteLayerDraw(row.set, frame + row.glowOffset, layer);
  // The shell's core glows through it on the wave.
  if (row.kind == 1020) {
    SpriteColour(&layer, g1, RedWave(0.25f), 0.0f, BlueWave(0.25f));
    SpriteLayerDraw(142, 1, layer);
  }
  SetBlendMode(BLEND_NORMAL);
}

// The bit breathes with its own age; as sy falls it narrows while it grows to four times its
// height, under a halo four times its size that keeps the plain angle.
void DrawBit(const EnemyRecord& r, i32 set) {
  const f32 w = SpritePulse(0.9f, 0.1f, r.age, 100) * r.scaleX;
  const f32 sy = r.scaleY;
  SetBlendMode(BLEND_ADD);
  SpriteLayer halo = SpriteAt(r.position);
  SpriteColour(&halo, PulseA(SpriteFrameIndex()), 1.0f, 1.0f, 1.0f);
  SpriteScale(&halo, 4.0f * w * sy, 4.0f * w * (4.0f - 3.0f * sy), 1.0f);
  SpriteRotate(&halo, r.angle);
  SpriteLayerDraw(set, 6, halo);
  const i32 g = (r.subStep == 100 || r.subStep == 200 || r.subStep == 900) ? 0 : 3;
  SetBlendMode(BLEND_NORMAL);
  SpriteLayer body = SpriteAt(r.position);
  SpriteScale(&body, w * sy, w * (4.0f - 3.0f * sy), 1.0f);
  SpriteRotate(&body, r.angle + kPi);
  SpriteLayerDraw(set, g, body);
  GlowPair(set, g + 1, g + 2, body);
}

// A part at (x, y) with the scale (S) and T.
SpriteLayer Placed(f32 x, f32 y, f32 angle, f32 s) {
  SpriteLayer layer = SpriteAt(x, y);
  SpriteScale(&layer, s, s, s);
  SpriteRotate(&layer, angle);
  return layer;
}

// The same d units ahead of the record along its angle.
SpriteLayer Ahead(const EnemyRecord& r, f32 d, f32 s) {
  return Placed(r.position[0] + d * std::cos(r.angle), r.position[1] + d * std::sin(r.angle), r.angle, s);
}

// The sphere is tested against the depth buffer, cleared for it alone, so that only its own
// front faces hide its back; everything after it is drawn flat again.
void DrawExtension(const EnemyRecord& r) {
  const f32 s = r.scaleX;
  const i32 f = SpriteFrameIndex();
  SpriteDepthBegin();
  const f32 r1 = RedWave(0.5f);
  const f32 b1 = BlueWave(0.5f);
  const f32 g1 = PulseA(f);
  SpriteLayer sphere = SpriteAt(r.position);
  SpriteColour(&sphere, 1.0f, r1 * s, 0.0f, b1 * s);
  SpriteScale(&sphere, 1.75f * s, 1.75f * s, 1.75f * s);
  SpriteTurnBy(&sphere, SPRITE_AXIS_X, -DegreeToAngle(45));
  SpriteRotate(&sphere, r.angle + kHalfPi - 0.15f);
  SpriteScrollV(&sphere, (f32)(f % 1000) / 1000.0f);
  SpriteLayerDraw(152, 0, sphere);
  SpriteDepthEnd();

  SetBlendMode(BLEND_ADD);
  SpriteLayer light = Placed(r.position[0], r.position[1], r.angle, s);
  SpriteColour(&light, 1.0f, r1, 0.0f, b1);
  SpriteLayerDraw(152, 1, light);

  SetBlendMode(BLEND_NORMAL);
  SpriteLayer core = Ahead(r, 380.0f, s);
  SpriteColour(&core, 1.0f, r1 * s, 0.0f, b1 * s);
  SpriteLayerDraw(154, 0, core);
  const SpriteLayer shell = Ahead(r, 320.0f, s);
  SpriteLayerDraw(155, 0, shell);

  SetBlendMode(BLEND_ADD);
  SpriteLayer shellGlow = shell;
  SpriteColour(&shellGlow, g1, 1.0f, 1.0f, 1.0f);
  SpriteLayerDraw(155, 1, shellGlow);
  SpriteLayer coreGlow = Ahead(r, 405.0f, s);
  SpriteColour(&coreGlow, g1, r1, 0.0f, b1);
  SpriteLayerDraw(154, 1, coreGlow);

  i32 b = (r.age / 5) % 4;
  if (b == 3) b = 2;
  SetBlendMode(BLEND_NORMAL);
  SpriteLayer tip = Ahead(r, 440.0f, s);
  SpriteLayerDraw(157, 2 * b, tip);
  SetBlendMode(BLEND_ADD);
  SpriteColour(&tip, g1, r1, 0.0f, b1);
  SpriteLayerDraw(157, 2 * b + 1, tip);
  SetBlendMode(BLEND_NORMAL);
}
}  // namespace

void EnemyDrawStage7(i32 index) {
  SetBlendMode(BLEND_NORMAL);
  const EnemyRecord& r = EnemyTable[(size_t)index];
  for (const PlainKind& row : kPlainKinds) {
    if (row.kind == r.kind) {
      DrawPlain(row, r);
      return;
    }
  }
  switch (r.kind) {
    case 2300: DrawBit(r, 158); break;
    case 2350: DrawBit(r, 159); break;
    case 5200: DrawExtension(r); break;
    default: break;
  }
}
