// The figures of stage 8 and its boss battles: the two bosses' doubles walking, flicking,
// rolling and dashing, the mrn boss's missiles with their engine flames, and its planets, whose
// textures scroll on from one stage to the next.
#include <cmath>

#include "engine/random.h"
#include "engine/render_state.h"
#include "game/enemy/enemy.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/menu_name.h"
#include "game/shell/pause.h"
#include "game/shot/missile.h"

namespace {
constexpr f32 kHalfPi = 1.57079637f;
constexpr i32 kPlanetKinds = 8;

// u1 and u2 of each planet kind: kept for the whole run, so that a planet's texture starts where
// the last planet of its kind left it.
f32 gPlanetScroll[kPlanetKinds][2] = {};

// The walk: frames 0, 1, 2, 2, five frames of age each.
i32 WalkFrame(const EnemyRecord& r) {
  const i32 w = (r.age / 5) % 4;
  return w == 3 ? 2 : w;
}

// Facing the way it moves: angle and heading both within a quarter turn of +x, or both not (a
// value of exactly pi/2 counts as not).
bool SameSide(f32 angle, f32 heading) {
  const bool a = std::fabs(angle) < kHalfPi;
  const bool h = std::fabs(heading) < kHalfPi;
  return a == h;
}

// M1Y: only a mirror flag of exactly 1 turns the figure over.
void MirrorOneTurn(SpriteLayer* layer, u8 mirror) {
  if (mirror == 1) SpriteTurnBy(layer, SPRITE_AXIS_Y, DegreeToAngle(180));
}

// UY: facing +x turns the figure about its vertical axis.
void TurnUY(SpriteLayer* layer, f32 angle) {
  if (std::fabs(angle) < kHalfPi) SpriteTurnBy(layer, SPRITE_AXIS_Y, (i32)RadianToAngle(kPi));
}

i32 AtMost(i32 value, i32 most) { return value > most ? most : value; }

// One part under Normal, with no colour and no scale, picked by the sub step.
void DrawFigure(const EnemyRecord& r) {
  const bool hime = r.kind == 100;
  const i32 w = WalkFrame(r);
  SpriteLayer layer = SpriteAt(r.position);
  i32 set = -1, frame = 0;
  switch (r.subStep) {
    case 10:
    case 20: {
      const bool same = SameSide(r.angle, r.heading);
      set = hime ? (same ? 164 : 165) : (same ? 182 : 183);
      frame = w;
      TurnUY(&layer, r.angle);
      break;
    }
    case 100:
      set = hime ? 163 : 180;
      frame = w;
      MirrorOneTurn(&layer, r.mirror);
      break;
    case 200:
      set = hime ? 169 : 183;
      frame = hime ? AtMost(r.stepTimer / 4, 6) : w;
      MirrorOneTurn(&layer, r.mirror);
      break;
    case 300:
      set = hime ? 164 : 182;
      frame = w;
      MirrorOneTurn(&layer, r.mirror);
      break;
    case 310:
      set = hime ? 171 : 189;
      frame = hime ? 0 : AtMost(r.stepTimer / 5, 3);
      MirrorOneTurn(&layer, r.mirror);
      if (hime) SpriteRotate(&layer, r.angle);
      break;
    case 400:
      if (!hime) return;
      set = 165;
      frame = w;
      MirrorOneTurn(&layer, r.mirror);
      break;
    case 500: {
      if (hime) return;
      // The dash is white whatever its plane was tinted last.
      set = 184;
      frame = (r.age / 4) % 6;
      ModelResetColor(ModelSetFrame(set, frame));
      SpriteRotate(&layer, r.angle + kPi);
      break;
    }
    default: return;
  }
  SpriteLayerDraw(set, frame, layer);
}

Model* BackFireFrame(i32 frame) {
  const ModelSet& fire = MissileSpriteSets[MISSILE_SET_BACK_FIRE_BL];
  return (size_t)frame < fire.planes.size() ? fire.planes[(size_t)frame] : nullptr;
}

// The missile in flight: a large glow and a flickering small flame 60 units behind it.
void DrawMissile(const EnemyRecord& r) {
  const f32 sx = r.scaleX;
  const i32 frame = (r.age / 4) % 3;
  if (r.subStep == 100) {
    SpriteLayer layer = SpriteAt(r.position);
    SpriteShade(&layer, sx);
    SpriteScale(&layer, 2.0f - sx, sx, 1.0f);
    SpriteRotate(&layer, r.angle);
    SpriteLayerDraw(192, frame, layer);
    return;
  }
  if (r.subStep != 200) return;
  const f32 back = r.angle + kPi;
  f32 p[2];
  OffsetPoint(p, r.position, 60.0f, 0.0f, back);
  SetBlendMode(BLEND_ADD);
  SpriteLayer glow = SpriteAt(p);
  SpriteRotate(&glow, back);
  SpriteScale(&glow, 1.25f, 0.75f, 1.0f);
  SpriteLayerDrawModel(BackFireFrame(1), glow);
  SetBlendMode(BLEND_NORMAL);
  SpriteLayer body = SpriteAt(r.position);
  SpriteShade(&body, 1.0f);
  SpriteScale(&body, sx, sx, 1.0f);
  SpriteRotate(&body, r.angle);
  SpriteLayerDraw(192, frame, body);
  SetBlendMode(BLEND_ADD);
  SpriteLayer flame = SpriteAt(p);
  SpriteRotate(&flame, back);
  if ((r.age / 2) % 2 == 0) SpriteScale(&flame, 1.0f, 0.5f, 1.0f);
  SpriteLayerDrawModel(BackFireFrame(0), flame);
  SetBlendMode(BLEND_NORMAL);
}

// A tumbling turn about one axis: the record's age or the frame index F, modulo 360 or 720
// degrees, either way round.
enum Tumble : i8 { E360 = 1, E720 = 2, F360 = 3, F720 = 4 };

struct PlanetKind {
  f32 factor;
  f32 step1, step2;
  i8 turns[3];       // about Y, Z and X, on layer 1; minus: the other way round
  i8 innerTurns[3];  // the same on layers 2 and 3
  f32 c1[3], c2[3], c3[3];
};
constexpr PlanetKind kPlanets[kPlanetKinds] = {
    {0.8f, 0.0125f, 0.0135f, {F360, F360, F360}, {F360, F360, F360}, {0.0f, 0.5f, 1.0f}, {0.0f, 0.25f, 1.0f},
     {0.0f, 0.25f, 1.0f}},
    {1.25f, 0.00125f, 0.00135f, {F720, F720, F720}, {E720, E720, E720}, {1.0f, 0.5f, 0.0f}, {1.0f, 0.25f, 0.0f},
     {1.0f, 0.25f, 0.0f}},
    {0.5f, 0.0125f, 0.0135f, {E360, -E360, E360}, {E360, -E360, E360}, {1.0f, 0.25f, 0.0f}, {1.0f, 0.0f, 0.25f},
     {1.0f, 0.0f, 0.0f}},
    {0.3f, 0.0225f, 0.0175f, {-E360, E360, E360}, {-E360, E360, E360}, {0.5f, 0.75f, 1.0f}, {0.25f, 0.95f, 1.0f},
     {0.0f, 0.75f, 1.0f}},
    {1.0f, 0.0065f, 0.0055f, {E720, -E720, E360}, {E720, -E720, E360}, {0.5f, 1.0f, 0.0f}, {0.25f, 0.1f, 0.0f},
     {0.5f, 1.0f, 0.0f}},
    {0.75f, 0.0115f, 0.0075f, {E360, E360, -E360}, {E360, E360, -E360}, {0.75f, 0.5f, 0.25f}, {1.0f, 0.85f, 0.75f},
     {0.95f, 0.9f, 0.5f}},
    {0.6f, 0.0225f, 0.0175f, {-E360, -E360, -E360}, {-E360, -E360, -E360}, {0.5f, 0.0f, 0.75f}, {0.25f, 0.0f, 0.5f},
     {0.45f, 0.0f, 0.75f}},
    {0.75f, 0.0115f, 0.0075f, {E360, -E360, -E360}, {E360, -E360, -E360}, {0.25f, 0.25f, 0.5f}, {0.5f, 0.5f, 0.85f},
     {0.0f, 0.0f, 0.75f}},
};

i32 TumbleAngle(i8 code, i32 age) {
  const i32 how = code < 0 ? -code : code;
  const i32 f = SpriteFrameIndex();
  i32 e = 0;
  switch (how) {
    case E360: e = DegreeToAngle(age % 360); break;
    case E720: e = DegreeToAngle(age % 720); break;
    case F360: e = DegreeToAngle(f % 360); break;
    default: e = DegreeToAngle(f % 720); break;
  }
  return code < 0 ? -e : e;
}

void Scroll(f32* u, f32 step) {
  *u += step;
  if (*u > 1.0f) *u -= 1.0f;
}

// One planet layer: from white to its colour, the turns Y, Z, X when given, the texture step
// when given, and the scale.
void DrawPlanetLayer(i32 frame, const EnemyRecord& r, f32 s, f32 alpha, const f32* c, const i8* turns,
                     const f32* offsetV) {
  Model* model = ModelSetFrame(190, frame);
  if (!model) return;
  ModelResetColor(model);
  SpriteLayer layer = SpriteAt(r.position);
  SpriteColour(&layer, alpha, c[0], c[1], c[2]);
  if (turns) {
    SpriteTurnBy(&layer, SPRITE_AXIS_Y, TumbleAngle(turns[0], r.age));
    SpriteTurnBy(&layer, SPRITE_AXIS_Z, TumbleAngle(turns[1], r.age));
    SpriteTurnBy(&layer, SPRITE_AXIS_X, TumbleAngle(turns[2], r.age));
  }
  if (offsetV) SpriteScrollV(&layer, *offsetV);
  SpriteScale(&layer, s, s, s);
  SpriteLayerDrawModel(model, layer);
}

// A snow sphere twice over with two tints scrolling apart, a sphere inside, and flat rings that
// do not turn.
void DrawPlanet(const EnemyRecord& r) {
  const i32 k = r.kind - 2300;
  const PlanetKind& p = kPlanets[k];
  SetBlendMode(BLEND_ADD);
  const f32 s = r.scaleX * p.factor;
  f32* u = gPlanetScroll[k];
  if (!gPause.active) {
    Scroll(&u[0], p.step1);
    Scroll(&u[1], p.step2);
  }
  const i32 f = SpriteFrameIndex();
  const f32 a1 = SpritePulse(0.6f, 0.15f, f, 200);
  const f32 a2 = SpritePulse(0.7f, 0.2f, f, 350);
  const f32 white[3] = {1.0f, 1.0f, 1.0f};
  const f32 down = -u[1];
  DrawPlanetLayer(0, r, s, a1, p.c1, p.turns, &u[0]);
  DrawPlanetLayer(0, r, s, a2, p.c2, p.innerTurns, &down);
  DrawPlanetLayer(1, r, s, 1.0f, white, p.innerTurns, nullptr);
  DrawPlanetLayer(2, r, s, 1.0f, white, nullptr, nullptr);
  DrawPlanetLayer(3, r, s, 1.0f, p.c3, nullptr, nullptr);
  if (r.kind == 2300) DrawPlanetLayer(4, r, s, 1.0f, white, nullptr, nullptr);
  SetBlendMode(BLEND_NORMAL);
}
}  // namespace

void EnemyPlanetScrollReset() {
  for (f32* u : gPlanetScroll) u[0] = u[1] = 0.0f;
}

void EnemyDrawStage8(i32 index) {
  SetBlendMode(BLEND_NORMAL);
  const EnemyRecord& r = EnemyTable[(size_t)index];
  switch (r.kind) {
    case 100:
    case 200: DrawFigure(r); break;
    case 2200: DrawMissile(r); break;
    default:
      if (r.kind >= 2300 && r.kind <= 2307) DrawPlanet(r);
      break;
  }
}
