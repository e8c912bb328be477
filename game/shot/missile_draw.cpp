// The missile draw: every missile of the pass's layer is one or more sprite planes laid in the
// arena plane, in list order, each with its own blend, colour, scale and turn. Rockets add their
// flames behind them. Nothing here changes a record; the globe keeps its four scroll offsets.
#include <cmath>

#include "engine/model.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "game/enemy/enemy_sprite.h"
#include "game/enemy/model_set.h"
#include "game/player/action_model_set.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/menu_name.h"
#include "game/shell/pause.h"
#include "game/shot/missile.h"

namespace {

constexpr f32 kTwoPi = 6.2831855f;

// The globe's texture scroll: u1 and u2 of type 8640, u3 and u4 of type 8641. Kept for the whole
// run, so a stage's globe starts where the last one left off.
f32 gGlobeOffset[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// The blend mode the record's last layer set, so the record can hand Normal to the next one.
u32 gBlend = BLEND_NORMAL;

// Blend changes in this file go through here, so that gBlend stays true. MissileDraw reads it
// after a record to decide whether Normal has to be set again.
void Blend(u32 mode) {
  SetBlendMode(mode);
  gBlend = mode;
}

// sin(2 pi (phase mod period) / period) on 32-bit floats.
f32 Wave(u32 phase, u32 period) {
  // The remainder is taken on integers before the conversion, so the sine keeps its precision
  // however large the frame counter grows. Phase 60 with period 50 gives 10 / 50, the sine of 72
  // degrees, about 0.95. The period must not be zero.
  f32 m = (f32)(phase % period);
  return sinf(kTwoPi * m / (f32)period);
}

// Pulse values shared by a whole pass. They come from the play frame and not from a missile's age,
// so missiles that use them pulse in step.
struct Look {
  u32 frame;  // F
  f32 p, g1, g2, p10;
};

Look LookNow() {
  Look k;
  k.frame = gPlayState.frameIndex;
  k.p = Wave(k.frame, 50);
  // With p between -1 and 1, g1 swings between 0.7 and 1.0 and g2 between 0.5 and 1.0, so neither
  // brightens a layer past full.
  k.g1 = 0.85f + 0.15f * k.p;
  k.g2 = 0.75f + 0.25f * k.p;
  k.p10 = Wave(k.frame, 10);
  return k;
}

// The frame accessors: null for a frame the set does not hold, so that layer draws nothing.
Model* FM(i32 n) {
  const ModelSet& s = MissileSpriteSets[MISSILE_SET_FRIEND];
  return n >= 0 && (size_t)n < s.planes.size() ? s.planes[(size_t)n] : nullptr;
}
// The frame number is checked against the set's size, but the set number is used as an index
// unchecked and must be a valid MISSILE_SET value.
Model* MissileSetFrame(u32 set, i32 n) {
  const ModelSet& s = MissileSpriteSets[set];
  return n >= 0 && (size_t)n < s.planes.size() ? s.planes[(size_t)n] : nullptr;
}
Model* EM(i32 n) { return MissileSetFrame(MISSILE_SET_ENEMY, n); }
Model* NP(i32 n) { return MissileSetFrame(MISSILE_SET_NAPALM, n); }
Model* AS(i32 action, i32 n) { return ActionModel(action, n); }
Model* S(i32 set, i32 n) { return ModelSetFrame(set, n); }

// A layer's settings on the record's point.
SpriteLayer At(const MissileRecord& m) { return SpriteAt(m.position.x, m.position.y); }

// Alpha comes before the colour, which defaults to white. The layer is built afresh from the
// record's point, so callers that assign a new Lit to the same variable drop the previous plane's
// scale and turn.
SpriteLayer Lit(const MissileRecord& m, f32 a, f32 r = 1.0f, f32 g = 1.0f, f32 b = 1.0f) {
  SpriteLayer l = At(m);
  SpriteColour(&l, a, r, g, b);
  return l;
}

// Changes the layer in place and returns the same reference, so scale and turn calls can be nested
// inside a Put. The caller's variable keeps the change afterwards.
SpriteLayer& Sized(SpriteLayer& l, f32 x, f32 y, f32 z) {
  SpriteScale(&l, x, y, z);
  return l;
}
SpriteLayer& Sized(SpriteLayer& l, f32 s) { return Sized(l, s, s, s); }

SpriteLayer& Turned(SpriteLayer& l, f32 radians) {
  SpriteRotate(&l, radians);
  return l;
}
// H and H+pi.
SpriteLayer& H(SpriteLayer& l, const MissileRecord& m) { return Turned(l, m.facing); }
SpriteLayer& HPi(SpriteLayer& l, const MissileRecord& m) { return Turned(l, m.facing + kPi); }

// The degrees are reduced while still unsigned, so a large serial or age cannot turn negative in
// the cast. For example, 680 degrees becomes 320.
SpriteLayer& TurnedDegrees(SpriteLayer& l, u32 degrees) {
  SpriteTurnBy(&l, SPRITE_AXIS_Z, DegreeToAngle((i32)(degrees % 360u)));
  return l;
}

// Draws in whatever blend mode is current. The record types that use it directly do so for their
// first plane and count on MissileDraw having left Normal set; after a PutA in the same record it
// would draw additively.
void Put(Model* model, const SpriteLayer& l) { SpriteLayerDrawModel(model, l); }
void PutN(Model* model, const SpriteLayer& l) {
  Blend(BLEND_NORMAL);
  Put(model, l);
}
void PutA(Model* model, const SpriteLayer& l) {
  Blend(BLEND_ADD);
  Put(model, l);
}

// E: L world units behind the missile.
void FlamePoint(const MissileRecord& m, f32 length, f32* e) {
  f32 v[2] = {length, 0.0f};
  VectorRotate(v, m.facing + kPi);
  e[0] = v[0] + m.position.x;
  e[1] = v[1] + m.position.y;
}

// The large flame (BF or BL) at E, with its own scale when the row gives one.
void LargeFlame(const MissileRecord& m, u32 set, const f32* e, bool scaled = false, f32 sx = 1.0f, f32 sy = 1.0f) {
  SpriteLayer l = SpriteAt(e[0], e[1]);
  if (scaled) SpriteScale(&l, sx, sy, 1.0f);
  PutA(MissileSetFrame(set, 1), HPi(l, m));
}

// The small flame (bf or bl) at E, squeezed on two frames of every four.
void SmallFlame(const MissileRecord& m, u32 set, const f32* e, f32 squeezedX = 1.0f, f32 fullX = 1.0f) {
  SpriteLayer l = SpriteAt(e[0], e[1]);
  // Ages 0 and 1 are squeezed to 0.3 in y, ages 2 and 3 are full, and then it repeats.
  if ((m.age / 2) % 2 == 0)
    SpriteScale(&l, squeezedX, 0.3f, 1.0f);
  else
    SpriteScale(&l, fullX, 1.0f, 1.0f);
  PutA(MissileSetFrame(set, 0), HPi(l, m));
}

// The rocket recipe: flames behind a Normal body. bodyScale 0 gives the body no scale step.
void Rocket(const MissileRecord& m, f32 length, Model* body, bool bodyHalfTurn, bool flames, f32 bodyScale = 0.0f) {
  f32 e[2];
  FlamePoint(m, length, e);
  if (flames) LargeFlame(m, MISSILE_SET_BACK_FIRE, e);
  SpriteLayer l = At(m);
  if (bodyScale != 0.0f) Sized(l, bodyScale);
  PutN(body, bodyHalfTurn ? HPi(l, m) : H(l, m));
  if (flames) SmallFlame(m, MISSILE_SET_BACK_FIRE, e);
}

// The three-phase size of the shells: growing over 5 frames, full until `until`, then shrinking.
f32 ShellSize(i32 age, i32 until) {
  if (age < 5) return 0.2f * (f32)age;
  if (age <= until) return 1.0f;
  return 1.0f - 0.1f * (f32)(age - until);
}

// The size s scales the planes but does not dim them; the two glows keep the pass's pulse at any
// size. The body goes first because it relies on the Normal blend set before the record.
void DrawTrap(const MissileRecord& m, const Look& k, f32 s) {
  SpriteLayer l = At(m);
  Put(AS(77, (i32)(k.frame / 5 % 3)), Sized(l, s, s, 0.0f));
  SpriteLayer g = Lit(m, k.g1);
  PutA(AS(77, 3), Sized(g, s, s, 0.0f));
  g = Lit(m, k.g2);
  PutA(AS(77, 4), Sized(g, s, s, 0.0f));
}

// Four additive planes in which s drives both brightness and size, so a shock that shrinks also
// fades. firstScale sizes just the first two planes.
void DrawShock(i32 action, const MissileRecord& m, const Look& k, f32 s, f32 firstScale) {
  SpriteLayer l = Lit(m, s * k.g1 * 0.5f);
  PutA(AS(action, 1), H(Sized(l, firstScale, firstScale, 0.0f), m));
  l = Lit(m, s * k.g2 * 0.5f);
  PutA(AS(action, 0), H(Sized(l, firstScale, firstScale, 0.0f), m));
  l = Lit(m, s * 0.25f);
  PutA(AS(action, 3), H(Sized(l, s, s, 0.0f), m));
  l = Lit(m, s);
  PutA(AS(action, 2), H(Sized(l, 0.75f * s, 0.75f * s, 0.0f), m));
}

void DrawArtillery(const MissileRecord& m, const Look& k, i32 until) {
  // The frames come in six pairs, the body on the even number and its glow on the next. Age 7
  // gives step 2, so frames 4 and 5 are drawn.
  i32 f = 2 * (m.age / 3 % 6);
  f32 s = ShellSize(m.age, until);
  // While the shell grows it is fully opaque and just widens; after `until` the body fades along
  // with its width. The glow narrows too, but keeps its pulse brightness.
  f32 a = m.age > until ? s : 1.0f;
  SpriteLayer l = Lit(m, a);
  Put(AS(110, f), HPi(Sized(l, s, 1.0f, 1.0f), m));
  l = Lit(m, k.g1);
  PutA(AS(110, f + 1), HPi(Sized(l, s, 1.0f, 1.0f), m));
}

// f6 and f3: the frame index offset per missile by its serial.
u32 SerialStep(const Look& k, const MissileRecord& m) { return (k.frame + 3u * m.serial) / 3u; }

// s2: four times the scale, at most 2, wobbling after `after`.
f32 BombSize(const MissileRecord& m, i32 after) {
  f32 s = 4.0f * m.scale;
  if (s > 2.0f) s = 2.0f;
  if (m.age > after) s = s + 0.2f * Wave((u32)m.age, 10);
  return s;
}

// Three frames of set 135 (or 163) in the bomb's colours, turned by the degree spin.
void DrawBomb(Model* body, Model* glowA, Model* glowB, const MissileRecord& m, const Look& k, f32 red, f32 green,
              f32 blue, f32 size, u32 degrees) {
  SpriteLayer l = Lit(m, 1.0f, red, green, blue);
  Put(body, TurnedDegrees(Sized(l, size), degrees));
  l = Lit(m, k.g1 * m.alpha);
  PutA(glowA, TurnedDegrees(Sized(l, size), degrees));
  l = Lit(m, k.g2 * m.alpha);
  PutA(glowB, TurnedDegrees(Sized(l, size), degrees));
}

// The lance heads of stage 8: one layer of set 173 or 174 by age.
void DrawLance(const MissileRecord& m, i32 set, bool add, f32 a, f32 r, f32 g, f32 b, f32 sx, f32 sy) {
  SpriteLayer l = Lit(m, a, r, g, b);
  HPi(Sized(l, sx, sy, 1.0f), m);
  Model* model = S(set, m.age / 2 % 3);
  if (add)
    PutA(model, l);
  else
    PutN(model, l);
}

// One layer of the globe, in its own order: colour reset, colour, the three turns, the scroll.
void GlobeLayer(i32 model, const MissileRecord& m, f32 s, f32 a, f32 r, f32 g, f32 b, bool turned, i32 angle,
                bool scrolled, f32 v) {
  Model* plane = S(190, model);
  if (!plane) return;
  plane->ResetTransform();
  ModelResetColor(plane);
  plane->SetPosition(m.position.x, m.position.y, 0.0f);
  plane->SetColor(a, r, g, b, -1);
  // The three turns do not commute, so Y, Z, X must keep this order for the globe to tumble the
  // same way.
  if (turned) {
    plane->RotateY(angle);
    plane->RotateZ(angle);
    plane->RotateX(angle);
  }
  // A texture offset stays on the model between draws. That does no harm here because model 0 is
  // given a new offset on each of its draws and the other three models are never scrolled.
  if (scrolled) plane->SetTextureOffsetV(v, -1);
  plane->SetScale(s, s, s);
  plane->UpdateTransform(0.0f);
  plane->Draw();
}

void DrawGlobe(const MissileRecord& m, const Look& k) {
  bool second = m.type == 8641;
  // Each type owns its own pair of offsets, so the two kinds of globe scroll independently.
  f32* u = &gGlobeOffset[second ? 2 : 0];
  Blend(BLEND_ADD);
  // A pause freezes the scroll while the globe is still drawn. The step is taken per globe drawn,
  // so the speed depends on how many globes of the type are in the pass.
  if (!gPause.active) {
    u[0] += 0.0125f;
    // Subtracting 1 instead of resetting to 0 keeps the overshoot, so the scroll speed stays even
    // across the wrap.
    if (u[0] > 1.0f) u[0] -= 1.0f;
    u[1] += 0.0135f;
    if (u[1] > 1.0f) u[1] -= 1.0f;
  }
  // Both angles advance ten degrees a frame, one turn in 36 frames. r runs through ten turns
  // before it starts over, while r2 starts over after each turn: at frame 40 they stand for 400
  // and 40 degrees.
  i32 r = 10 * DegreeToAngle((i32)(k.frame % 360u));
  i32 r2 = 10 * DegreeToAngle((i32)(k.frame % 36u));
  f32 s = m.scale * 0.1f;
  // The alphas stay within 0.45 to 0.75 and 0.5 to 0.9. Their periods of 20 and 35 frames line up
  // again only after 140, so the two shells do not pulse together.
  f32 a1 = 0.6f + 0.15f * Wave((u32)m.age, 20);
  f32 a2 = 0.7f + 0.2f * Wave((u32)m.age, 35);
  if (second) {
    GlobeLayer(0, m, s, a1, 0.5f, 0.0f, 1.0f, true, r, true, u[0]);
    // The same model is drawn again with its scroll reversed and slightly faster, so the two
    // textures slide across each other.
    GlobeLayer(0, m, s, a2, 0.25f, 0.0f, 0.75f, true, r, true, -u[1]);
  } else {
    GlobeLayer(0, m, s, a1, 0.0f, 0.5f, 1.0f, true, r, true, u[0]);
    GlobeLayer(0, m, s, a2, 0.0f, 0.25f, 1.0f, true, r, true, -u[1]);
  }
  GlobeLayer(1, m, s, 0.5f, 1.0f, 1.0f, 1.0f, true, r2, false, 0.0f);
  GlobeLayer(2, m, s, 1.0f, 1.0f, 1.0f, 1.0f, false, 0, false, 0.0f);
  if (second)
    GlobeLayer(3, m, s, 1.0f, 0.25f, 0.0f, 1.0f, false, 0, false, 0.0f);
  else
    GlobeLayer(3, m, s, 1.0f, 0.0f, 0.25f, 1.0f, false, 0, false, 0.0f);
}

// The player weapons' types (below 900; the tutorial's 900 is a stage type).
void DrawPlayerType(const MissileRecord& m, const Look& k) {
  switch (m.type) {
    case 20: case 21:
      Rocket(m, 45.0f, AS(72, m.age / 3 % 3), true, true);
      break;
    // The same frame is drawn twice, once normally and once added at half strength, which
    // brightens it without separate glow art.
    case 30: case 32: case 33: {
      SpriteLayer l = Lit(m, 1.0f);
      Put(AS(88, 0), HPi(l, m));
      l = Lit(m, 0.5f);
      PutA(AS(88, 0), HPi(l, m));
      break;
    }
    case 31: {
      // t falls from 0.5 at age 0 to 0 at age 10. Green is multiplied by it as well, so the flash
      // shifts from orange to red as it fades: age 4 gives alpha 0.3 and green 0.225.
      f32 t = (1.0f - (f32)m.age / 10.0f) * 0.5f;
      SpriteLayer l = Lit(m, t, 1.0f, 0.75f * t, 0.0f);
      PutA(AS(88, 0), HPi(l, m));
      break;
    }
    case 40:
      Rocket(m, 45.0f, AS(105, m.age / 3 % 3), true, m.age > 50);
      break;
    case 50: {
      // For this type the speed field is read as the trap's size and the strength of its extra
      // glow planes.
      f32 v = m.speed;
      DrawTrap(m, k, v);
      SpriteLayer l = Lit(m, k.g1 * v);
      PutA(AS(78, 1), H(l, m));
      l = Lit(m, k.g2 * v * 0.5f);
      PutA(AS(78, 0), H(l, m));
      break;
    }
    case 51: {
      // Before age 1000 the trap grows to full size over 20 frames. From 1000 on the record's
      // scale takes over, capped at 1 for the trap, and also sets the brightness of the two extra
      // planes.
      f32 s = m.age < 1000 ? (f32)m.age / 20.0f : m.scale;
      if (s >= 1.0f) s = 1.0f;
      DrawTrap(m, k, s);
      if (m.age >= 1000) {
        SpriteLayer l = Lit(m, k.g1 * m.scale);
        PutA(AS(78, 1), H(l, m));
        l = Lit(m, k.g2 * m.scale * 0.5f);
        PutA(AS(78, 0), H(l, m));
      }
      break;
    }
    case 60: case 61: case 62: case 63: case 64: case 65: {
      // The 9 frames are three groups of body, glow and pulsing glow. Frame 7 gives b = 6, so
      // planes 6, 7 and 8 are drawn.
      i32 b = 3 * (i32)(k.frame / 3 % 3);
      SpriteLayer l = Lit(m, 1.0f);
      Put(AS(82, b), HPi(l, m));
      // l already carries the half turn from the line before, so it is passed on as it is.
      PutA(AS(82, b + 1), l);
      SpriteLayer g = Lit(m, k.g2);
      PutA(AS(82, b + 2), HPi(g, m));
      break;
    }
    case 80: {
      f32 w = 1.0f + 0.05f * k.p10;
      // Full size with a 5 percent wobble up to age 120, then a linear shrink that reaches 0 at
      // 140. Age 130 gives half of w.
      f32 s = m.age <= 120 ? w : (f32)(140 - m.age) / 20.0f * w;
      DrawShock(101, m, k, s, s);
      break;
    }
    case 81: {
      f32 w = 1.5f + 0.05f * k.p10;
      f32 s = m.age < 20 ? (f32)m.age / 20.0f * w : m.age <= 120 ? w : (f32)(140 - m.age) / 20.0f * w;
      DrawShock(101, m, k, s, s);
      break;
    }
    case 90: DrawArtillery(m, k, 40); break;
    case 91: DrawArtillery(m, k, 90); break;
    case 100: {
      SpriteLayer l = Lit(m, 0.25f);
      PutA(AS(117, 3), H(Sized(l, 1.0f), m));
      l = Lit(m, 1.0f);
      PutA(AS(117, 2), H(Sized(l, 1.0f), m));
      break;
    }
    case 105: {
      f32 s = m.age < 10 ? 0.1f * (f32)m.age : m.age <= 550 ? 1.0f : 1.0f - 0.1f * (f32)(m.age - 550);
      SpriteLayer l = Lit(m, 1.0f);
      // As x grows from 0 to 1, z shrinks from 2 to 1, and the closing phase runs the same change
      // backwards.
      Put(AS(118, m.age / 2 % 3), HPi(Sized(l, s, 1.0f, 2.0f - s), m));
      break;
    }
    case 110: {
      SpriteLayer l = Lit(m, 1.0f);
      Put(AS(187, 2), H(Sized(l, 0.6f), m));
      break;
    }
    case 111: {
      SpriteLayer l = Lit(m, 1.0f);
      Put(AS(187, 0), H(Sized(l, 0.85f), m));
      l = Lit(m, k.g1);
      PutA(AS(187, 1), H(Sized(l, 0.85f), m));
      break;
    }
    case 120: case 121: case 125: case 126: {
      i32 f = (i32)(k.frame / 5 % 4);
      // Before age 1000 the size follows the speed. A speed of 100 gives the same two thirds that
      // is fixed from age 1000 on, so no jump shows if the speed is 100 at the change.
      f32 s = m.age < 1000 ? m.speed / 150.0f : 0.6666667f;
      f32 v = s * k.g1;
      SpriteLayer l = Lit(m, 1.0f);
      Put(AS(168, f), Sized(l, s));
      l = Lit(m, k.g1);
      PutA(AS(168, 4), Sized(l, s));
      l = Lit(m, k.g2);
      PutA(AS(168, 5), Sized(l, s));
      l = Lit(m, v);
      PutA(AS(169, 1), H(Sized(l, v), m));
      l = Lit(m, v * 0.5f);
      PutA(AS(169, 0), H(Sized(l, v), m));
      break;
    }
    case 130: {
      i32 f = m.age / 3 % 6;
      // Frames 0 to 5 are the body, and the matching glows lie 6 and 12 frames further on.
      SpriteLayer l = Lit(m, 1.0f);
      Put(AS(163, f), H(Sized(l, m.scale), m));
      l = Lit(m, k.g1);
      PutA(AS(163, f + 6), H(Sized(l, m.scale), m));
      l = Lit(m, k.g2);
      PutA(AS(163, f + 12), H(Sized(l, m.scale), m));
      break;
    }
    case 135: {
      i32 f = (i32)(SerialStep(k, m) % 6u);
      f32 s = BombSize(m, 100);
      // Neighbours in serial order start five degrees apart and turn three degrees per frame of
      // age. Serial 7 at age 50 stands at 185 degrees.
      u32 degrees = 5u * m.serial + 3u * (u32)m.age;
      DrawBomb(AS(163, f), AS(163, f + 6), AS(163, f + 12), m, k, m.workValue1, 1.0f, 1.0f, s, degrees);
      break;
    }
    case 140: {
      f32 w = 1.5f + 0.05f * k.p10;
      // The record's scale has no part in the first ten frames. It applies from age 10 on, through
      // the shrink that starts after 1100 and ends at 0 at age 1120.
      f32 s = m.age < 10 ? (f32)m.age / 10.0f * w
              : m.age <= 1100 ? w * m.scale
                              : (f32)(1120 - m.age) / 20.0f * m.scale * w;
      SpriteLayer l = Lit(m, s * k.g1 * 0.5f);
      PutA(AS(155, 1), H(Sized(l, 0.75f * s, 0.75f * s, 0.0f), m));
      l = Lit(m, s * k.g2 * 0.5f);
      PutA(AS(155, 0), H(Sized(l, 0.75f * s, 0.75f * s, 0.0f), m));
      l = Lit(m, s * 0.25f);
      PutA(AS(155, 3), H(Sized(l, s, s, 0.0f), m));
      l = Lit(m, s);
      PutA(AS(155, 2), H(Sized(l, 0.75f * s, 0.75f * s, 0.0f), m));
      break;
    }
    default: break;  // 70, the flame thrower, is never drawn
  }
}

// The tutorial's and stages 1 to 4's types.
void DrawStage0To4(const MissileRecord& m, const Look& k) {
  switch (m.type) {
    case 900: case 1300: case 1500: case 2010: case 2100: case 2500: case 3100:
      Rocket(m, 45.0f, EM(m.age / 3 % 3), true, true);
      break;
    case 1800: Rocket(m, 57.0f, FM(m.age / 3 % 3), true, true); break;
    case 1900: case 1910: case 1920: Rocket(m, 40.0f, S(13, m.age / 3 % 3), true, true); break;
    // These bodies are drawn without the half turn, and the flames show only while the missile
    // moves.
    case 3200: case 3510: Rocket(m, 45.0f, S(38, m.age / 3 % 3), false, m.speed > 0.0f); break;
    case 3500: {
      SpriteLayer l = Lit(m, 1.0f);
      PutN(NP(0), HPi(l, m));
      l = Lit(m, k.g1);
      PutA(NP(1), HPi(l, m));
      l = Lit(m, k.g2);
      PutA(NP(2), HPi(l, m));
      break;
    }
    case 3900: {
      SpriteLayer l = At(m);
      PutN(S(56, 0), H(l, m));
      break;
    }
    case 3905: case 3906: {
      SpriteLayer l = At(m);
      PutN(S(55, 0), H(l, m));
      if (m.age >= 3000) {
        // The glow grows in over ten frames from age 3000, so age 3005 gives g = 0.5. Its size
        // then breathes between 1.35 and 1.5 and its alpha between 0.2 and 1.0.
        f32 g = (f32)(m.age - 3000) / 10.0f;
        if (g > 1.0f) g = 1.0f;
        f32 q = 0.6f + 0.4f * k.p;
        f32 size = g * (0.95f + 0.05f * k.p) * 1.5f;
        SpriteLayer glow = Lit(m, q);
        H(Sized(glow, size), m);
        PutA(S(55, 1), glow);
        PutA(S(55, 2), glow);
      }
      break;
    }
    case 3910: case 3911: {
      SpriteLayer l = At(m);
      PutN(S(55, 0), H(l, m));
      l = Lit(m, k.g1);
      PutA(S(55, 1), H(l, m));
      l = Lit(m, k.g2);
      PutA(S(55, 2), H(l, m));
      break;
    }
    case 3920: case 3925: {
      SpriteLayer l = At(m);
      PutN(S(57, m.type == 3925 && m.age >= 10 ? 1 : 0), H(l, m));
      break;
    }
    case 4000: {
      SpriteLayer l = Lit(m, 1.0f);
      PutN(S(63, 0), H(l, m));
      l = Lit(m, k.g1 * m.alpha);
      PutA(S(63, 1), H(l, m));
      l = Lit(m, k.g2 * m.alpha);
      PutA(S(63, 2), H(l, m));
      break;
    }
    case 4400: case 4900: {
      i32 f = m.age / 5 % 8;
      // The glow goes down first, so the body drawn next in Normal covers it where opaque. The
      // body frame is then added over itself to brighten it. These planes ignore the facing.
      PutA(S(66, 8), Lit(m, k.g1));
      PutN(S(66, f), Lit(m, 1.0f));
      PutA(S(66, f), Lit(m, 1.0f));
      break;
    }
    case 4500: {
      f32 e[2];
      FlamePoint(m, 45.0f, e);
      bool flames = m.speed > 1.0f;
      if (flames) LargeFlame(m, MISSILE_SET_BACK_FIRE, e);
      SpriteLayer l = Lit(m, 1.0f);
      PutN(S(69, (i32)(k.frame / 3 % 3)), H(l, m));
      l = Lit(m, k.g1 * m.alpha);
      PutA(S(69, 3), H(l, m));
      l = Lit(m, k.g2 * m.alpha);
      PutA(S(69, 4), H(l, m));
      if (flames) SmallFlame(m, MISSILE_SET_BACK_FIRE, e);
      break;
    }
    default: break;  // 4950 is never drawn
  }
}

// Stages 5 to 8's types.
void DrawStage5To8(const MissileRecord& m, const Look& k, u32 layer) {
  switch (m.type) {
    case 5001: {
      Rocket(m, 57.0f, FM(m.age / 3 % 3), true, true);
      SpriteLayer l = Lit(m, k.g1);
      PutA(FM(3), HPi(l, m));
      l = Lit(m, k.g2);
      PutA(FM(4), HPi(l, m));
      break;
    }
    case 5100: case 5101: case 5102: case 6210:
      Rocket(m, 45.0f, EM(m.age / 3 % 3), true, true);
      break;
    case 5500: case 5510: {
      // The bodies are darkened to 85 percent when the record's layer is exactly 0x08; the glows
      // keep their colour.
      f32 d = m.drawLayer == 0x08 ? 0.85f : 1.0f;
      SpriteLayer l = Lit(m, 1.0f, d, d, d);
      PutN(S(89, 0), H(Sized(l, m.scale), m));
      l = Lit(m, 1.0f, d, d, d);
      // The second plane turns by the negative facing, so the two counter-rotate as the facing
      // changes.
      PutN(S(89, 1), Turned(Sized(l, m.scale), -m.facing));
      l = Lit(m, k.g1);
      PutA(S(89, 2), Sized(l, m.scale));
      l = Lit(m, k.g2);
      PutA(S(89, 3), Sized(l, m.scale));
      break;
    }
    case 5600: case 5601: case 5900:
      Rocket(m, 30.0f, EM(m.age / 3 % 3), true, true, 0.75f);
      break;
    case 5910: case 5915: {
      f32 e[2];
      FlamePoint(m, 30.0f, e);
      bool flames = m.age > 50;
      if (flames) LargeFlame(m, MISSILE_SET_BACK_FIRE_BL, e, true, 0.5f, 1.0f);
      SpriteLayer l = At(m);
      PutN(S(117, m.age / 3 % 3), HPi(Sized(l, 0.75f), m));
      // Both x scales are 0.5, so the flicker changes the flame's length in y alone and matches
      // the narrowed large flame.
      if (flames) SmallFlame(m, MISSILE_SET_BACK_FIRE_BL, e, 0.5f, 0.5f);
      break;
    }
    case 5920: case 5921: {
      SpriteLayer l = Lit(m, 1.0f);
      Put(S(116, 1), H(Sized(l, 1.0f), m));
      l = Lit(m, k.g1);
      PutA(S(116, 2), H(Sized(l, 1.0f), m));
      l = Lit(m, k.g2);
      PutA(S(116, 3), H(Sized(l, 1.0f), m));
      break;
    }
    case 5925: {
      SpriteLayer l = Lit(m, 1.0f);
      Put(S(116, 0), H(Sized(l, 0.7f, 0.6f, 0.7f), m));
      break;
    }
    case 6100: case 6900: {
      i32 f = (i32)(SerialStep(k, m) % 6u);
      // The glows die out before the body does: alpha 0.75 leaves them at half strength, and from
      // 0.5 down they are black while the body still shows.
      f32 g = m.alpha >= 0.5f ? (m.alpha - 0.5f) / 0.5f : 0.0f;
      u32 degrees = 5u * m.serial + 3u * k.frame;
      SpriteLayer l = Lit(m, m.alpha);
      Put(S(135, f), TurnedDegrees(Sized(l, m.scale), degrees));
      l = Lit(m, g * k.g1);
      PutA(S(135, f + 6), TurnedDegrees(Sized(l, m.scale), degrees));
      l = Lit(m, g * k.g2);
      PutA(S(135, f + 12), TurnedDegrees(Sized(l, m.scale), degrees));
      break;
    }
    case 6110: {
      f32 e[2];
      FlamePoint(m, 45.0f, e);
      i32 b = 3 * (i32)(SerialStep(k, m) % 3u);
      LargeFlame(m, MISSILE_SET_BACK_FIRE, e);
      SpriteLayer l = Lit(m, m.alpha);
      PutN(S(136, b), HPi(l, m));
      l = Lit(m, k.g1 * m.alpha);
      PutA(S(136, b + 1), HPi(l, m));
      l = Lit(m, k.g2 * m.alpha);
      PutA(S(136, b + 2), HPi(l, m));
      SmallFlame(m, MISSILE_SET_BACK_FIRE, e);
      break;
    }
    case 6200: {
      SpriteLayer l = At(m);
      Put(S(122, 9), H(l, m));
      l = Lit(m, k.g1);
      PutA(S(122, 10), H(l, m));
      l = Lit(m, k.g2);
      PutA(S(122, 11), H(l, m));
      break;
    }
    case 6700: {
      f32 e[2];
      FlamePoint(m, 70.0f, e);
      LargeFlame(m, MISSILE_SET_BACK_FIRE, e);
      SpriteLayer l = At(m);
      PutN(S(127, m.age / 4 % 3), H(l, m));
      l = Lit(m, k.g1);
      PutA(S(127, 3), H(l, m));
      l = Lit(m, k.g2);
      PutA(S(127, 4), H(l, m));
      SmallFlame(m, MISSILE_SET_BACK_FIRE, e);
      break;
    }
    case 6940: case 7200: case 6950: {
      i32 f = (i32)(SerialStep(k, m) % 6u);
      // Type 6950 uses a second block of 18 frames laid out like the first: six bodies, then two
      // runs of six glows.
      i32 base = m.type == 6950 ? 18 : 0;
      f32 s = BombSize(m, 150);
      u32 degrees = 5u * m.serial + 3u * (u32)m.age;
      f32 w = m.workValue1;
      if (m.type == 6950)
        DrawBomb(S(135, f + base), S(135, f + base + 6), S(135, f + base + 12), m, k, w, w, 1.0f, s, degrees);
      else
        DrawBomb(S(135, f), S(135, f + 6), S(135, f + 12), m, k, 1.0f, w, w, s, degrees);
      break;
    }
    case 7000: case 7050: {
      // Three animation pairs exist for each of three speed bands, with 6 or 12 added for the
      // faster ones. Type 7000 at age 120 and speed 3 gives 0 + 6, so planes 6 and 7 are drawn.
      // Type 7000 also stays in the slowest band until its age passes 100.
      i32 n = 2 * (m.age / 5 % 3);
      if (m.type == 7000) {
        if (m.age > 100 && m.speed >= 4.0f)
          n += 12;
        else if (m.age > 100 && m.speed >= 2.0f)
          n += 6;
      } else {
        if (m.speed >= 5.0f)
          n += 12;
        else if (m.speed >= 2.5f)
          n += 6;
      }
      SpriteLayer l = Lit(m, 1.0f);
      // This type turns by its heading, not by the facing used for most other bodies.
      PutN(S(161, n), Turned(Sized(l, m.scale), m.heading));
      l = Lit(m, k.g2);
      PutA(S(161, n + 1), Turned(Sized(l, m.scale), m.heading));
      break;
    }
    case 8100: case 8110: case 8101: case 8111: case 8102: case 8112: {
      i32 f = 0;
      // The plane depends on the pass: a record that lies in several layers shows plane 1 in the
      // 0x40 pass and plane 2 in the others.
      if (m.type == 8101 || m.type == 8111) f = layer == 0x40 ? 1 : 2;
      if (m.type == 8102 || m.type == 8112) f = 3;
      SpriteLayer l = Lit(m, 1.0f);
      PutN(S(172, f), HPi(l, m));
      break;
    }
    case 8120: case 8130: case 8140: case 8150:
      // The two scales add up to 2, so the lance starts long and thin and reaches its normal shape
      // at scale 1. A scale of 0.5 gives 1.5 by 0.5.
      DrawLance(m, 173, false, 1.0f, 1.0f, 1.0f, 1.0f, 2.0f - m.scale, m.scale);
      break;
    case 8121:
      DrawLance(m, 173, true, m.alpha * 0.5f, 0.0f, 0.5f, 1.0f, 2.0f - m.scale, m.scale);
      break;
    case 8125: case 8135: case 8145: case 8155:
      DrawLance(m, 174, false, m.scale, 1.0f, 1.0f, 1.0f, 2.0f - m.scale, m.scale);
      break;
    case 8126:
      DrawLance(m, 174, true, m.alpha * 0.5f, 1.0f, 0.0f, 0.25f, 2.0f - m.scale, m.scale);
      break;
    case 8141:
      DrawLance(m, 173, true, m.alpha * 0.5f, 0.0f, 0.5f, 1.0f, 3.0f - 2.0f * m.scale, m.workValue2 * m.scale);
      break;
    case 8146:
      DrawLance(m, 174, true, m.alpha * 0.5f, 1.0f, 0.0f, 0.25f, 3.0f - 2.0f * m.scale, m.workValue2 * m.scale);
      break;
    case 8160: DrawLance(m, 173, false, 1.0f, 1.0f, 1.0f, 1.0f, 1.25f, 1.25f); break;
    case 8165: DrawLance(m, 174, false, m.scale, 1.0f, 1.0f, 1.0f, 1.25f, 1.25f); break;
    case 8200: case 8201: {
      i32 set = m.type == 8200 ? 175 : 176;
      // These types read the target field as a frame counter. The unsigned cast keeps the frame
      // index between 0 and 2 whatever the field holds.
      u32 c = (u32)m.target;
      SpriteLayer l = At(m);
      PutA(S(set, (i32)(c / 3u % 3u)), HPi(Sized(l, 1.0f), m));
      break;
    }
    case 8210: case 8211: {
      i32 set = m.type == 8210 ? 175 : 176;
      u32 c = (u32)m.target;
      i32 f = (i32)(c / 3u % 3u);
      // The larger half-strength copy goes first, so it remains visible as a halo around the
      // Normal body.
      SpriteLayer l = Lit(m, 0.5f);
      PutA(S(set, f), HPi(Sized(l, 1.25f, 1.75f, 1.75f), m));
      l = Lit(m, 1.0f);
      PutN(S(set, f), HPi(Sized(l, 1.0f, 1.25f, 1.25f), m));
      break;
    }
    case 8600:
      Rocket(m, 45.0f, S(191, m.age / 3 % 3), true, m.age > 50, 1.0f);
      break;
    case 8610: case 8611: case 8615: case 8616: case 8620: case 8621: case 8630: {
      bool wide = m.type != 8630;
      u32 flameSet = wide ? MISSILE_SET_BACK_FIRE : MISSILE_SET_BACK_FIRE_BL;
      f32 e[2];
      FlamePoint(m, 45.0f, e);
      // The wide types light their flames after age 10, type 8630 after age 50.
      bool flames = m.age > (wide ? 10 : 50);
      if (flames) LargeFlame(m, flameSet, e, true, 1.0f, 0.5f);
      SpriteLayer l = Lit(m, 1.0f);
      PutN(S(191, m.age / 3 % 3), HPi(Sized(l, wide ? 1.5f : 1.0f), m));
      if (wide) {
        l = Lit(m, 0.5f);
        PutA(S(191, m.age / 3 % 3), HPi(Sized(l, 1.5f), m));
      }
      if (flames) SmallFlame(m, flameSet, e, 0.75f, 1.0f);
      break;
    }
    case 8640: case 8641: DrawGlobe(m, k); break;
    case 8700: case 8701: {
      f32 s = ShellSize(m.age, 40);
      f32 a = m.age > 40 ? s : 1.0f;
      SpriteLayer l = Lit(m, a);
      // The shell opens from a flat streak: x runs from 3 down to 1 while y rises from 0 to 1.
      // Halfway, at s = 0.5, it is 2 by 0.5.
      Put(S(193, 0), HPi(Sized(l, 3.0f - 2.0f * s, s, 1.0f), m));
      PutA(S(193, 0), l);
      break;
    }
    default: break;  // the types made only to be folded or to stay unseen
  }
}

}  // namespace

// The render states set here are not put back, so a later pass must set its own. With depth test
// and depth write off, missiles overlap purely in list order.
void MissileDraw(u32 layer) {
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_FOGENABLE, 0);
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  // Set without checking gBlend, because other drawing may have changed the real blend mode since
  // the last pass.
  Blend(BLEND_NORMAL);
  Look k = LookNow();
  for (i32 i = 0; i < (i32)MissileList.size(); ++i) {
    // Works on a copy, so nothing done while drawing can reach the list.
    const MissileRecord m = MissileList[(size_t)i];
    // drawLayer is a bit mask, so a record with several bits set is drawn in several passes.
    if ((m.drawLayer & layer) == 0) continue;
    if (m.type < 900)
      DrawPlayerType(m, k);
    else if (m.type < 5000)
      DrawStage0To4(m, k);
    else
      DrawStage5To8(m, k, layer);
    // Restores the mode that the next record's first Put relies on, and skips the call when the
    // record already ended in Normal.
    if (gBlend != BLEND_NORMAL) Blend(BLEND_NORMAL);
  }
}

// The offsets outlive a stage, so a test that compares globe drawing needs them put back to a
// known start.
void MissileGlobeResetForTest() {
  for (f32& u : gGlobeOffset) u = 0.0f;
}
