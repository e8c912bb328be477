// The laser draw: each laser is a few screen-space sprites laid along its beam or on its
// segments, sized by its age and mostly blended additively. The draw changes no record.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/random.h"
#include "engine/texture.h"
#include "game/player/action_model_set.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shot/laser.h"
#include "game/shot/shot_draw.h"

namespace {

constexpr u32 kAdd = 2;

u32 White(u32 alpha) { return (alpha << 24) | 0xFFFFFFu; }

struct ScreenPoint {
  f32 x, y;
};

ScreenPoint BeamPoint(const LaserRecord& l, f32 d) {
  f32 p[2] = {l.pos.x + d * std::cos(l.angle), l.pos.y + d * std::sin(l.angle)};
  WorldToScreen(p);
  return {p[0], p[1]};
}

ScreenPoint Project(const Vector3& w) {
  f32 p[2] = {w.x, w.y};
  WorldToScreen(p);
  return {p[0], p[1]};
}

RECT Centred(ScreenPoint c, f32 a, f32 b) {
  return RECT{(i32)(c.x - a), (i32)(c.y - b), (i32)(c.x + a), (i32)(c.y + b)};
}

void Rotated(Texture* t, ScreenPoint c, f32 along, f32 across, RECT cell, f32 angle, u32 colour) {
  if (!t) return;
  RECT dest = Centred(c, along, across);
  t->DrawRotate(&dest, 1.0f, &cell, (i32)RadianToAngle(angle), colour, kAdd);
}

void Upright(Texture* t, ScreenPoint c, f32 along, f32 across, RECT cell, u32 colour) {
  if (!t) return;
  RECT dest = Centred(c, along, across);
  t->Draw(&dest, 1.0f, &cell, colour, kAdd);
}

f32 Flicker(i32 age, i32 n, f32 x, f32 y) { return (age / n) % 2 == 0 ? x : y; }

f32 Ramp(i32 age, i32 after, i32 end, f32 span) { return age <= after ? 1.0f : (f32)(end - age) / span; }

// The long beams: a strip from the origin to twice the middle of the chain, in three layers.
void LengthStrip(const LaserRecord& l, RECT glow, i32 row) {
  f32 zoom = gScreenView.zoom;
  f32 length = 10.0f * (f32)l.segments.size();
  ScreenPoint c = BeamPoint(l, length);
  f32 along = length / zoom;
  f32 ramp = Ramp(l.age, 80, 100, 20.0f);
  i32 f = (l.age / 2) % 3;
  RECT moving{512 - (i32)(length / 600.0f * 250.0f), row + 40 * f, 511, row + 40 * f + 39};
  Texture* t = LaserPlayerTexture;
  Rotated(t, c, along, Flicker(l.age, 2, 90.0f, 80.0f) * ramp / zoom, glow, l.angle, White(0x80));
  Rotated(t, c, along, Flicker(l.age, 2, 70.0f, 50.0f) * ramp / zoom, glow, l.angle, White(0x80));
  Rotated(t, c, along, 40.0f * ramp / zoom, moving, l.angle, White(0xFF));
}

// The flash beams: an upright origin glow, then a glow and a core on every segment (pixels).
void SegmentFlash(const LaserRecord& l) {
  f32 h, g, c;
  if (l.age < 20) {
    h = Flicker(l.age, 3, 44.0f, 40.0f);
    g = Flicker(l.age, 3, 40.0f, 30.0f);
    c = 15.0f;
  } else {
    f32 k = (f32)(30 - l.age) / 10.0f;
    h = 40.0f * k;
    g = 30.0f * k;
    c = 15.0f * k;
  }
  Texture* t = LaserCommonTexture;
  Upright(t, Project(l.pos), h, h, RECT{448, 64, 512, 127}, White(0xFF));
  for (size_t s = 0; s < l.segments.size(); ++s) {
    ScreenPoint p = Project(l.segments[s].pos);
    Rotated(t, p, 40.0f, g, RECT{320, 64, 383, 127}, l.angle, White(0x20));
    Rotated(t, p, 50.0f, c, RECT{384, 64, 447, 127}, l.angle, White(0xFF));
  }
}

// A strip from the origin to the beam point at 1000, whatever the chain's length.
void FixedStrip(const LaserRecord& l, f32 along, f32 across, RECT cell, u32 colour) {
  f32 zoom = gScreenView.zoom;
  Rotated(LaserPlayerTexture, BeamPoint(l, 500.0f), along / zoom, across / zoom, cell, l.angle, colour);
}

f32 HeldAcross(const LaserRecord& l) {
  f32 fromTen = (f32)(10 - l.age) / 10.0f;
  switch (l.type) {
    case 40:
    case 41:
      return l.age < 70 ? std::max(30.0f, 30.0f + 50.0f * fromTen) : 30.0f * (f32)(80 - l.age) / 10.0f;
    case 45:
      return l.age < 50 ? std::max(60.0f, 60.0f + 100.0f * fromTen) : 60.0f * (f32)(70 - l.age) / 20.0f;
    default:
      return l.age < 50 ? std::max(40.0f, 40.0f * (fromTen + 1.0f)) : 40.0f * (f32)(70 - l.age) / 20.0f;
  }
}

struct OrbRow {
  i32 fadeStart;
  f32 inner, outer, base, core;
};

Texture* OrbFrame(i32 frame) {
  const std::vector<Texture*>& frames = ActionModelSet[155].textures;
  return (size_t)frame < frames.size() ? frames[(size_t)frame] : nullptr;
}

void OrbBeam(const LaserRecord& l, const OrbRow& row) {
  f32 zoom = gScreenView.zoom;
  i32 t = row.fadeStart, e = row.fadeStart + 20;
  u32 frame = gPlayState.frameIndex;
  f32 s = 1.0f + 0.05f * std::sin(2.0f * kPi * (f32)(frame % 10) / 10.0f);
  s *= Ramp(l.age, t, e, 20.0f);
  f32 wave = std::sin(2.0f * kPi * (f32)(frame % 50) / 50.0f);
  u32 a1 = (u32)(i32)((0.85f + 0.15f * wave) * 128.0f);
  u32 a2 = (u32)(i32)((0.75f + 0.25f * wave) * 128.0f);
  ScreenPoint c = Project(l.pos);
  f32 inner = row.inner * s / zoom, outer = row.outer * s / zoom;
  Rotated(OrbFrame(1), c, inner, inner, RECT{0, 0, 255, 255}, l.angle, (a1 << 24) | 0x8080FFu);
  Rotated(OrbFrame(0), c, inner, inner, RECT{0, 0, 255, 255}, l.angle, (a2 << 24) | 0x8080FFu);
  Rotated(OrbFrame(3), c, outer, outer, RECT{0, 0, 127, 127}, l.angle, White(0x80));
  Rotated(OrbFrame(2), c, outer, outer, RECT{0, 0, 127, 127}, l.angle, White(0xFF));
  if (l.type == 73) return;
  f32 across = l.age < t ? std::max(row.base, row.base + 2.0f * row.base * (f32)(10 - l.age) / 10.0f)
                         : row.base * (f32)(e - l.age) / 20.0f;
  FixedStrip(l, 540.0f, across, RECT{0, 120, 511, 219}, 0xFF4040FFu);
  i32 f = (l.age / 2) % 3;
  u32 b = l.age <= t ? 200u : (u32)(i32)((f32)(e - l.age) / 20.0f * 200.0f);
  FixedStrip(l, 500.0f, row.core, RECT{256, 40 * f, 511, 40 * f + 39}, White(b));
}

void DrawPlayerLaser(const LaserRecord& l) {
  switch (l.type) {
    case 10: LengthStrip(l, RECT{0, 0, 255, 79}, 0); break;
    case 60: LengthStrip(l, RECT{0, 320, 255, 399}, 320); break;
    case 20:
    case 21:
    case 30: SegmentFlash(l); break;
    case 40:
    case 41:
    case 45: FixedStrip(l, 500.0f, HeldAcross(l), RECT{0, 120, 511, 219}, White(0xFF)); break;
    case 50: FixedStrip(l, 500.0f, HeldAcross(l), RECT{0, 220, 511, 319}, White(0xFF)); break;
    case 70:
    case 73: OrbBeam(l, OrbRow{40, 50.0f, 80.0f, 30.0f, 10.0f}); break;
    case 71: OrbBeam(l, OrbRow{60, 70.0f, 110.0f, 40.0f, 15.0f}); break;
    case 72:
    case 74:
    case 75: OrbBeam(l, OrbRow{80, 100.0f, 140.0f, 60.0f, 20.0f}); break;
    default: break;
  }
}

}  // namespace

void LaserDraw() {
  for (size_t i = 0; i < LaserList.size(); ++i) {
    const LaserRecord& l = LaserList[i];
    if (l.type < 1000) DrawPlayerLaser(l);
    // The stage types' pictures are drawn by their own rows, still to come.
  }
}
