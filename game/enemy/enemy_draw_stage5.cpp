// The enemies of stage 5 and its boss battle: the bulb creatures and the separately kept parts
// of the boss, darkened while the stage's ring fades in.
#include <cmath>

#include "engine/random.h"
#include "engine/render_state.h"
#include "game/background/background50.h"
#include "game/background/background55.h"
#include "game/effect/model_blur.h"
#include "game/enemy/enemy.h"
#include "game/enemy/model_set.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"

namespace {
// The body's colour: kept, (1; sx, sx, sx), the boss parts' (sy; D, D, D), or (1; sy, sy, sy).
enum Colour : u8 { COLOUR_KEEP, COLOUR_SX, COLOUR_DARK, COLOUR_SY };
// The scale: none, (sx), and the stretched shapes of the reflector, the fannels and the bombs.
enum Scale : u8 { SCALE_NONE, SCALE_SX, SCALE_REFLECTOR, SCALE_FANNEL, SCALE_BOMB };
// The frame: fixed, or by age (five frames a pose, four poses with the last shown as the third;
// or four frames a pose, three poses).
enum FrameRule : u8 { FRAME_FIXED, FRAME_AGE5, FRAME_AGE4 };
// The turns, in the order T or T+pi, X180, U, U', MY or MX.
enum Orient : u8 {
  ORIENT_T = 1,
  ORIENT_T_PI = 2,
  ORIENT_X180 = 4,
  ORIENT_U = 8,
  ORIENT_U_PRIME = 16,
  ORIENT_MY = 32,
  ORIENT_MX = 64,
};

struct PlainKind {
  i32 kind, set, base;
  i32 glowA, glowB;  // -1: none; with FRAME_AGE4 and glowA -2 the single glow is the pose + 3
  u8 colour, scale, orient, frameRule;
  u8 gated;  // nothing while the step is 0
};

constexpr u8 kTMy = ORIENT_T | ORIENT_MY;
constexpr u8 kTXMy = ORIENT_T | ORIENT_X180 | ORIENT_MY;
constexpr u8 kPiU = ORIENT_T_PI | ORIENT_U;
constexpr u8 kPiUPrime = ORIENT_T_PI | ORIENT_U_PRIME;
constexpr u8 kTMx = ORIENT_T | ORIENT_MX;

constexpr PlainKind kPlainKinds[] = {
    {100, 80, 0, 1, 2, COLOUR_KEEP, SCALE_NONE, kTMy, FRAME_FIXED, 0},
    {101, 80, 3, -1, -1, COLOUR_KEEP, SCALE_NONE, kTMy, FRAME_FIXED, 0},
    {102, 80, 4, 5, 6, COLOUR_KEEP, SCALE_NONE, kTMy, FRAME_FIXED, 0},
    {103, 80, 7, -1, -1, COLOUR_KEEP, SCALE_NONE, kTMy, FRAME_FIXED, 0},
    {152, 82, 0, -1, -1, COLOUR_SX, SCALE_SX, ORIENT_T, FRAME_FIXED, 0},
    {153, 82, 1, -1, -1, COLOUR_SX, SCALE_SX, ORIENT_T, FRAME_FIXED, 0},
    {300, 83, 0, 1, 2, COLOUR_KEEP, SCALE_NONE, kTMy, FRAME_FIXED, 0},
    {301, 83, 3, 4, 5, COLOUR_KEEP, SCALE_NONE, kTMy, FRAME_FIXED, 0},
    {302, 83, 3, 4, 5, COLOUR_KEEP, SCALE_NONE, kTXMy, FRAME_FIXED, 0},
    {401, 84, 0, 1, 2, COLOUR_KEEP, SCALE_NONE, ORIENT_T | ORIENT_X180, FRAME_FIXED, 0},
    {500, 86, 0, -1, -1, COLOUR_SX, SCALE_SX, ORIENT_T, FRAME_FIXED, 0},
    {501, 86, 1, 2, 3, COLOUR_SX, SCALE_SX, ORIENT_T, FRAME_FIXED, 0},
    {601, 90, 0, 1, 2, COLOUR_KEEP, SCALE_NONE, kTXMy, FRAME_FIXED, 0},
    {602, 91, 0, -1, -1, COLOUR_KEEP, SCALE_NONE, kTXMy, FRAME_FIXED, 0},
    {603, 92, 3, -1, -1, COLOUR_KEEP, SCALE_NONE, kTXMy, FRAME_FIXED, 0},
    {1005, 103, 0, 3, 4, COLOUR_DARK, SCALE_NONE, kPiU, FRAME_AGE5, 1},
    {2000, 98, 0, -1, -1, COLOUR_DARK, SCALE_NONE, kTMx, FRAME_FIXED, 1},
    {2005, 99, 0, -1, -1, COLOUR_DARK, SCALE_NONE, kTMx, FRAME_FIXED, 1},
    {2010, 101, 0, -1, -1, COLOUR_DARK, SCALE_SX, ORIENT_T_PI, FRAME_FIXED, 1},
    {2015, 102, 0, -1, -1, COLOUR_DARK, SCALE_SX, ORIENT_T_PI, FRAME_FIXED, 1},
    {2030, 107, 0, -1, -1, COLOUR_DARK, SCALE_NONE, kPiU, FRAME_FIXED, 1},
    {2035, 108, 0, -1, -1, COLOUR_DARK, SCALE_NONE, kPiU, FRAME_FIXED, 1},
    {2040, 110, 0, -2, -1, COLOUR_DARK, SCALE_NONE, kPiU, FRAME_AGE4, 1},
    {2050, 105, 0, 1, 2, COLOUR_DARK, SCALE_NONE, kPiU, FRAME_FIXED, 1},
    {2051, 106, 0, 1, 2, COLOUR_DARK, SCALE_NONE, kPiU, FRAME_FIXED, 1},
    {2055, 105, 0, 1, 2, COLOUR_DARK, SCALE_NONE, kPiUPrime, FRAME_FIXED, 1},
    {2056, 106, 0, 1, 2, COLOUR_DARK, SCALE_NONE, kPiUPrime, FRAME_FIXED, 1},
    {2060, 109, 0, 1, 2, COLOUR_DARK, SCALE_NONE, kPiU, FRAME_FIXED, 1},
    {2065, 109, 0, 1, 2, COLOUR_DARK, SCALE_NONE, kPiUPrime, FRAME_FIXED, 1},
    {2070, 112, 0, 1, 2, COLOUR_DARK, SCALE_SX, kTMx, FRAME_FIXED, 1},
    {2090, 104, 0, 1, 2, COLOUR_DARK, SCALE_SX, kTMx, FRAME_FIXED, 1},
    {3100, 114, 0, 1, 2, COLOUR_SY, SCALE_REFLECTOR, kTMx, FRAME_FIXED, 0},
    {3200, 113, 0, 3, 4, COLOUR_SY, SCALE_FANNEL, ORIENT_T, FRAME_AGE4, 0},
    {3210, 113, 0, 3, 4, COLOUR_SY, SCALE_FANNEL, ORIENT_T, FRAME_AGE4, 0},
    {3220, 113, 0, 3, 4, COLOUR_SY, SCALE_FANNEL, ORIENT_T, FRAME_AGE4, 0},
    {3300, 115, 0, -1, -1, COLOUR_SY, SCALE_BOMB, ORIENT_T, FRAME_FIXED, 0},
    {3500, 115, 0, -1, -1, COLOUR_SY, SCALE_BOMB, ORIENT_T, FRAME_FIXED, 0},
};

// D: the boss parts darken while the ring of the stage's background fades in.
f32 DarkTint() {
  const f32 ring = gPlayState.mode == 2 ? Background55GetRingAlpha() : Background50GetRingAlpha();
  return 1.0f - ring;
}

void Orientate(SpriteLayer* layer, const EnemyRecord& r, u8 orient) {
  if (orient & ORIENT_T) SpriteRotate(layer, r.angle);
  if (orient & ORIENT_T_PI) SpriteRotate(layer, r.angle + kPi);
  if (orient & ORIENT_X180) SpriteTurnX180(layer);
  if (orient & ORIENT_U) SpriteTurnU(layer, r.angle);
  if (orient & ORIENT_U_PRIME) SpriteTurnUPrime(layer, r.angle);
  if (orient & ORIENT_MY) MirrorTurn(layer, r.mirror);
  if (orient & ORIENT_MX) MirrorTurnX(layer, r.mirror);
}

void DrawPlain(const PlainKind& row, const EnemyRecord& r) {
  if (row.gated && r.step == 0) return;
  const f32 sx = r.scaleX, sy = r.scaleY;
  f32 shade = 1.0f;
  SpriteLayer layer = SpriteAt(r.position);
  switch (row.colour) {
    case COLOUR_SX: SpriteShade(&layer, sx); break;
    case COLOUR_DARK:
      shade = DarkTint();
      SpriteColour(&layer, sy, shade, shade, shade);
      break;
    case COLOUR_SY:
      shade = sy;
      SpriteShade(&layer, sy);
      break;
    default: break;
  }
  switch (row.scale) {
    case SCALE_SX: SpriteScale(&layer, sx, sx, sx); break;
    case SCALE_REFLECTOR: SpriteScale(&layer, sx, 2.0f - sx, sx); break;
    case SCALE_FANNEL: SpriteScale(&layer, 3.0f - 2.0f * sx, sx, sx); break;
    case SCALE_BOMB: SpriteScale(&layer, 2.0f - sx, sx, sx); break;
    default: break;
  }
  Orientate(&layer, r, row.orient);
  i32 frame = row.base;
  if (row.frameRule == FRAME_AGE5) {
    frame = (r.age / 5) % 4;
    if (frame == 3) frame = 2;
  }
  if (row.frameRule == FRAME_AGE4) frame = (r.age / 4) % 3;
  SpriteLayerDraw(row.set, frame, layer);
  if (row.glowA == -2) {
    SetBlendMode(BLEND_ADD);
    SpriteColour(&layer, PulseA(SpriteFrameIndex()), shade, shade, shade);
    SpriteLayerDraw(row.set, frame + 3, layer);
    SetBlendMode(BLEND_NORMAL);
  } else if (row.glowA >= 0) {
    GlowPair(row.set, row.glowA, row.glowB, layer, shade);
  }
}

// The group of frames follows the parent: 4-7 while it is in sub step 200.
void DrawTrollFlame(const EnemyRecord& r) {
  const i32 p = EnemyFindById(r.parentId);
  const i32 b = (p >= 0 && EnemyTable[(size_t)p].subStep == 200) ? 4 : 0;
  const f32 sx = r.scaleX;
  const i32 f = SpriteFrameIndex();
  SpriteLayer layer = SpriteAt(r.position);
  SpriteScale(&layer, sx, sx, sx);
  SpriteRotate(&layer, r.angle);
  SetBlendMode(BLEND_ADD);
  SpriteLayer halo = layer;
  SpriteColour(&halo, PulseA(f), 1.0f, 1.0f, 1.0f);
  SpriteLayerDraw(81, b + 3, halo);
  SetBlendMode(BLEND_NORMAL);
  SpriteShade(&layer, sx);
  SpriteLayerDraw(81, b, layer);
  GlowPair(81, b + 1, b + 2, layer);
}

// The hump widens out of a tall streak as it appears and narrows back into one as it goes.
void DrawHump(const EnemyRecord& r) {
  f32 a = 1.0f;
  if (r.subStep != 300 && r.subStep != 200) {
    const f32 t = (f32)r.stepTimer / 50.0f;
    a = r.subStep == 100 ? t : 1.0f - t;
  }
  const i32 f = (SpriteFrameIndex() / 4) % 4;
  SpriteLayer layer = SpriteAt(r.position);
  SpriteColour(&layer, a, 1.0f, 1.0f, 1.0f);
  SpriteScale(&layer, a, 4.0f - 3.0f * a, 1.0f);
  SpriteLayerDraw(93, f, layer);
  SetBlendMode(BLEND_ADD);
  SpriteColour(&layer, 1.0f - a, 1.0f, 1.0f, 1.0f);
  SpriteLayerDraw(93, f, layer);
  if (r.subStep == 200) GlowPair(93, 4, 5, SpriteAt(r.position));
  SetBlendMode(BLEND_NORMAL);
}

// A record that cannot be hit is drawn dark and without glow.
void DrawHittable(const EnemyRecord& r, i32 set) {
  SpriteLayer layer = SpriteAt(r.position);
  SpriteRotate(&layer, r.angle);
  SpriteTurnX180(&layer);
  if (set == 92) MirrorTurn(&layer, r.mirror);
  if (set == 85 && r.hittable == 1) {
    SetBlendMode(BLEND_ADD);
    SpriteLayer halo = layer;
    SpriteColour(&halo, PulseA(SpriteFrameIndex()), 1.0f, 1.0f, 1.0f);
    SpriteLayerDraw(85, 3, halo);
    SetBlendMode(BLEND_NORMAL);
  }
  SpriteShade(&layer, r.hittable != 0 ? 1.0f : 0.35f);
  SpriteLayerDraw(set, 0, layer);
  if (r.hittable == 1) GlowPair(set, 1, 2, layer);
}

// The bouquet's flower opens and closes with its parent's phases.
void DrawBouquetFlower(const EnemyRecord& r) {
  i32 g = 0;
  const i32 p = EnemyFindById(r.parentId);
  if (p >= 0) {
    const EnemyRecord& parent = EnemyTable[(size_t)p];
    const i32 t = parent.stepTimer;
    if (parent.subStep == 100) g = 6;
    if (parent.subStep == 200) g = t < 10 ? 6 : t < 20 ? 3 : 0;
    if (parent.subStep == 300) g = t < 10 ? 0 : t < 20 ? 3 : 6;
  }
  const f32 sx = r.scaleX;
  const f32 k = r.routine == 99 ? 0.25f * sx : sx;
  SpriteLayer layer = SpriteAt(r.position);
  SpriteShade(&layer, k);
  SpriteScale(&layer, sx, sx, sx);
  SpriteRotate(&layer, r.angle);
  SpriteTurnBy(&layer, SPRITE_AXIS_Y, DegreeToAngle(180));
  SpriteLayerDraw(87, g, layer);
  if (r.routine != 99) GlowPair(87, g + 1, g + 2, layer);
  SetBlendMode(BLEND_NORMAL);
  if (sx == 1.0f) {
    Model* plane = ModelSetFrame(87, g);
    if (plane) ModelBlurAdd(100, 1, plane, 0, r.position[0], r.position[1], r.position[2], r.angle);
  }
}

void DrawBouquetBud(const EnemyRecord& r) {
  const f32 sx = r.scaleX;
  SpriteLayer layer = SpriteAt(r.position);
  SpriteScale(&layer, sx, sx, sx);
  SpriteRotate(&layer, r.angle);
  SetBlendMode(BLEND_ADD);
  SpriteColour(&layer, PulseB(SpriteFrameIndex()) * r.scaleY, 1.0f, 1.0f, 1.0f);
  SpriteLayerDraw(88, 0, layer);
  SetBlendMode(BLEND_NORMAL);
}

// Eleven links along half an ellipse from the hand (t = 0) to the parent (t = +-pi), bowed to
// the side of the mirror byte by how far the hand's angle stands across the line between them.
// The hand is the first record of its kind, so two arms of one kind would share one hand; the
// boss has one of each.
void DrawChain(const EnemyRecord& r, i32 handKind) {
  const f32 dark = DarkTint();
  const i32 a = EnemyFindById(r.parentId);
  const i32 b = EnemyFindByKind(handKind);
  if (a < 0 || b < 0) return;
  const f32 ax = EnemyTable[(size_t)a].position[0], ay = EnemyTable[(size_t)a].position[1];
  const f32* bp = EnemyTable[(size_t)b].position;
  const f32 bAngle = EnemyTable[(size_t)b].angle;
  const f32 mx = (ax + bp[0]) / 2.0f, my = (ay + bp[1]) / 2.0f;
  const f32 d = PointDistance(bp, EnemyTable[(size_t)a].position);
  const f32 theta = std::atan2(bp[1] - ay, bp[0] - ax);
  const f32 k = std::fabs(AngleDiff(theta, bAngle)) / (kPi / 2.0f);
  for (i32 n = 0; n <= 10; ++n) {
    const f32 t = r.mirror == 1 ? (f32)n * kPi / 10.0f : -((f32)n * kPi / 10.0f);
    f32 v[2] = {std::cos(t) * d * 0.5f, std::sin(t) * k * d * 0.5f};
    VectorRotate(v, theta);
    SpriteLayer link = SpriteAt(mx + v[0], my + v[1]);
    SpriteColour(&link, r.scaleY, dark, dark, dark);
    SpriteScale(&link, 0.75f, 0.75f, 0.75f);
    SpriteRotate(&link, r.angle);
    MirrorTurnX(&link, r.mirror);
    SpriteLayerDraw(111, 0, link);
  }
}
}  // namespace

void EnemyDrawStage5(i32 index) {
  SetBlendMode(BLEND_NORMAL);
  const EnemyRecord& r = EnemyTable[(size_t)index];
  for (const PlainKind& row : kPlainKinds) {
    if (row.kind == r.kind) {
      DrawPlain(row, r);
      return;
    }
  }
  switch (r.kind) {
    case 151: DrawTrollFlame(r); break;
    case 200: DrawHump(r); break;
    case 402: DrawHittable(r, 85); break;
    case 604: DrawHittable(r, 92); break;
    case 502: DrawBouquetFlower(r); break;
    case 503: DrawBouquetBud(r); break;
    case 1001:
      if (gPlayState.hooks.bossDraw) gPlayState.hooks.bossDraw(index);
      break;
    case 2020: DrawChain(r, 2010); break;
    case 2025: DrawChain(r, 2015); break;
    default: break;
  }
}
