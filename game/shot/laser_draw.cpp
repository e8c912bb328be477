// The laser draw: each laser is a few screen-space sprites laid along its beam or on its
// segments, sized by its age and mostly blended additively. The draw changes no record.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/random.h"
#include "engine/texture.h"
#include "game/effect/effect.h"
#include "game/enemy/model_set.h"
#include "game/player/action_model_set.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"
#include "game/shot/shot_draw.h"

namespace {

// Default blend of Rotated and the fixed one of Upright; only the first layer of WaveBeamPicture
// asks for kNormal instead.
constexpr u32 kAdd = 2;

// The alpha has to stay within 0 to 255, because higher bits are shifted out: 0x80 gives
// 0x80FFFFFF, but 0x100 would give a fully transparent white.
u32 White(u32 alpha) { return (alpha << 24) | 0xFFFFFFu; }

struct ScreenPoint {
  f32 x, y;
};

// The point d world units from the origin along the laser's angle. WorldToScreen overwrites the
// pair in place, so the result is in pixels.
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

// a and b are half sizes: centre (100, 50) with a = 40 and b = 2 gives the rectangle 60, 48 to
// 140, 52. The casts drop the fraction, so edges lie on whole pixels.
RECT Centred(ScreenPoint c, f32 a, f32 b) {
  return RECT{(i32)(c.x - a), (i32)(c.y - b), (i32)(c.x + a), (i32)(c.y + b)};
}

// along is the half length in the beam's direction and across the half width, both in pixels; the
// rectangle is built unturned and DrawRotate gets the angle. A null texture leaves out just this
// sprite, which lets callers pass on frames that are not loaded.
void Rotated(Texture* t, ScreenPoint c, f32 along, f32 across, RECT cell, f32 angle, u32 colour, u32 blend = kAdd) {
  if (!t) return;
  RECT dest = Centred(c, along, across);
  t->DrawRotate(&dest, 1.0f, &cell, (i32)RadianToAngle(angle), colour, blend);
}

void Upright(Texture* t, ScreenPoint c, f32 along, f32 across, RECT cell, u32 colour) {
  if (!t) return;
  RECT dest = Centred(c, along, across);
  t->Draw(&dest, 1.0f, &cell, colour, kAdd);
}

// Integer division holds each value for n frames: with n = 3, ages 0 to 2 give x, 3 to 5 give y,
// and 6 starts over.
f32 Flicker(i32 age, i32 n, f32 x, f32 y) { return (age / n) % 2 == 0 ? x : y; }

// Full size up to after, then a linear fall that reaches 0 at end: Ramp(90, 80, 100, 20) is 0.5.
// The fall joins the 1 smoothly when end - after equals span. Nothing is clamped, so the value
// turns negative past end.
f32 Ramp(i32 age, i32 after, i32 end, f32 span) { return age <= after ? 1.0f : (f32)(end - age) / span; }

// The long beams: a strip from the origin to twice the middle of the chain, in three layers.
struct LengthStripRow {
  Texture* texture;
  RECT glow;
  // Top of three 40-pixel-high frames stacked in the texture; LengthStrip cycles through them for
  // the core layer.
  i32 row;
  // Half widths in world units. Each glow layer flickers between its A and B value, while the core
  // keeps one width.
  f32 wideA, wideB, narrowA, narrowB, core;
  // These two hold alphas, not colours: LengthStrip passes them through White.
  u32 wideColour, narrowColour;
  i32 fadeAfter, fadeEnd;
  f32 fadeSpan;
};

// The chain counts 10 units a segment, and that length serves both as the distance to the centre
// and as the half length. 30 segments put the centre at 300 and the far end at 600, with the near
// end on the origin.
void LengthStrip(const LaserRecord& l, const LengthStripRow& r) {
  f32 zoom = gScreenView.zoom;
  f32 length = 10.0f * (f32)l.segments.size();
  ScreenPoint c = BeamPoint(l, length);
  f32 along = length / zoom;
  f32 ramp = Ramp(l.age, r.fadeAfter, r.fadeEnd, r.fadeSpan);
  i32 f = (l.age / 2) % 3;
  // The crop widens with the beam so that the pattern keeps its scale instead of stretching:
  // length 300 starts at x = 512 - 125 = 387, length 600 at 262. From 124 segments on, the left
  // edge would fall below 0.
  RECT moving{512 - (i32)(length / 600.0f * 250.0f), r.row + 40 * f, 511, r.row + 40 * f + 39};
  Rotated(r.texture, c, along, Flicker(l.age, 2, r.wideA, r.wideB) * ramp / zoom, r.glow, l.angle, White(r.wideColour));
  Rotated(r.texture, c, along, Flicker(l.age, 2, r.narrowA, r.narrowB) * ramp / zoom, r.glow, l.angle,
          White(r.narrowColour));
  Rotated(r.texture, c, along, r.core * ramp / zoom, moving, l.angle, White(0xFF));
}

// Types 10 and 60 share these sizes and the fade from age 80 to 100; they differ only in where
// their cells lie in the texture.
void PlayerLengthStrip(const LaserRecord& l, RECT glow, i32 row) {
  LengthStrip(l, {LaserPlayerTexture, glow, row, 90.0f, 80.0f, 70.0f, 50.0f, 40.0f, 0x80, 0x80, 80, 100, 20.0f});
}

// The flash beams: an upright origin glow, then a glow and a core on every segment (pixels).
void SegmentFlash(const LaserRecord& l) {
  f32 h, g, c;
  if (l.age < 20) {
    h = Flicker(l.age, 3, 44.0f, 40.0f);
    g = Flicker(l.age, 3, 40.0f, 30.0f);
    c = 15.0f;
  } else {
    // Shrinks everything but the lengths to nothing over ten frames: 1 at age 20, 0.5 at 25, 0 at
    // 30. The flicker stops here.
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

// Half width of the held beams: a wide start, a steady middle and a linear close. Type 40 starts
// at 80, passes 55 at age 5, holds 30 from age 10 to 70 and reaches 0 at 80. The max stops the
// opening slope from falling below the steady width.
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
  // inner and outer are half sizes of the orb's two pairs of sprites; base and core are half
  // widths of the strip's glow and core. All are world units.
  f32 inner, outer, base, core;
};

// The cast to size_t turns a negative frame into a huge one, so a single comparison rejects both
// ends. The null it then returns makes Rotated skip the layer.
Texture* OrbFrame(i32 frame) {
  const std::vector<Texture*>& frames = ActionModelSet[155].textures;
  return (size_t)frame < frames.size() ? frames[(size_t)frame] : nullptr;
}

void OrbBeam(const LaserRecord& l, const OrbRow& row) {
  f32 zoom = gScreenView.zoom;
  i32 t = row.fadeStart, e = row.fadeStart + 20;
  // The pulse follows the play state's frame counter and not the laser's age, so orbs on screen
  // together beat in step.
  u32 frame = gPlayState.frameIndex;
  f32 s = 1.0f + 0.05f * std::sin(2.0f * kPi * (f32)(frame % 10) / 10.0f);
  // The 5 percent pulse is multiplied by the fade, so the whole orb shrinks to nothing in the 20
  // frames after fadeStart.
  s *= Ramp(l.age, t, e, 20.0f);
  f32 wave = std::sin(2.0f * kPi * (f32)(frame % 50) / 50.0f);
  // The first layer's alpha swings between about 89 and 128, the second's between 64 and 128, so
  // both stay within the byte that is shifted into the colour below.
  u32 a1 = (u32)(i32)((0.85f + 0.15f * wave) * 128.0f);
  u32 a2 = (u32)(i32)((0.75f + 0.25f * wave) * 128.0f);
  ScreenPoint c = Project(l.pos);
  f32 inner = row.inner * s / zoom, outer = row.outer * s / zoom;
  Rotated(OrbFrame(1), c, inner, inner, RECT{0, 0, 255, 255}, l.angle, (a1 << 24) | 0x8080FFu);
  Rotated(OrbFrame(0), c, inner, inner, RECT{0, 0, 255, 255}, l.angle, (a2 << 24) | 0x8080FFu);
  Rotated(OrbFrame(3), c, outer, outer, RECT{0, 0, 127, 127}, l.angle, White(0x80));
  Rotated(OrbFrame(2), c, outer, outer, RECT{0, 0, 127, 127}, l.angle, White(0xFF));
  // Type 73 is the orb alone, without the strip that the other orb types go on to draw.
  if (l.type == 73) return;
  // Opens at three times base and settles at age 10: with a base of 30 that is 90 at age 0, 60 at
  // age 5 and 30 from then on until the fade.
  f32 across = l.age < t ? std::max(row.base, row.base + 2.0f * row.base * (f32)(10 - l.age) / 10.0f)
                         : row.base * (f32)(e - l.age) / 20.0f;
  FixedStrip(l, 540.0f, across, RECT{0, 120, 511, 219}, 0xFF4040FFu);
  i32 f = (l.age / 2) % 3;
  // The core closes by alpha while its width stays the same, unlike the glow, which narrows. Ten
  // frames into the fade the alpha is 100.
  u32 b = l.age <= t ? 200u : (u32)(i32)((f32)(e - l.age) / 20.0f * 200.0f);
  FixedStrip(l, 500.0f, row.core, RECT{256, 40 * f, 511, 40 * f + 39}, White(b));
}

void DrawPlayerLaser(const LaserRecord& l) {
  switch (l.type) {
    case 10: PlayerLengthStrip(l, RECT{0, 0, 255, 79}, 0); break;
    case 60: PlayerLengthStrip(l, RECT{0, 320, 255, 399}, 320); break;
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

// ---- Stage lasers ----

constexpr u32 kNormal = 1;

RECT Cell64(i32 l, i32 t) { return RECT{l, t, l + 63, t + 63}; }

// Frame f of a beam row: four 64 x 64 frames from x = 0, read right to left.
RECT BeamRowCell(const LaserRecord& l, size_t k, i32 row) {
  // Adding k gives neighbouring segments successive frames, so the pattern runs along the beam. At
  // age 6, segment 2 has f = (3 + 2) % 4 = 1 and reads the cell at x = 128.
  i32 f = (l.age / 2 + (i32)k) % 4;
  return Cell64((3 - f) * 64, row);
}

f32 AngleOf(const LaserRecord& l, const LaserSegment& s, bool bySegment) { return bySegment ? s.angle : l.angle; }

// One sprite per segment, a x 2 across; a dashed line leaves out the segment whose k % 4 is the
// age % 3, so the gaps wander along the beam.
void SegmentLine(const LaserRecord& l, RECT cell, f32 a, bool dashed, size_t first) {
  f32 zoom = gScreenView.zoom;
  for (size_t k = first; k < l.segments.size(); ++k) {
    // Since age % 3 stops at 2, segments with k % 4 equal to 3 are drawn on every frame and keep
    // the dashed line from vanishing.
    if (dashed && (l.age % 3) == (i32)(k % 4)) continue;
    Rotated(LaserCommonTexture, Project(l.segments[k].pos), a / zoom, 2.0f / zoom, cell, l.angle, White(0xFF));
  }
}

struct PairLayer {
  f32 along, across;  // across is multiplied by the factor
  u32 alpha;
  RECT cell;
};

// Lays two sprites on every segment. The factor m scales the widths alone, so a closing beam gets
// thinner while its sprites still overlap lengthwise as before.
void GlowAndCore(const LaserRecord& l, const PairLayer& glow, const PairLayer& core, f32 m, bool bySegment) {
  f32 zoom = gScreenView.zoom;
  for (size_t k = 0; k < l.segments.size(); ++k) {
    const LaserSegment& s = l.segments[k];
    ScreenPoint p = Project(s.pos);
    f32 angle = AngleOf(l, s, bySegment);
    Rotated(LaserCommonTexture, p, glow.along / zoom, glow.across * m / zoom, glow.cell, angle, White(glow.alpha));
    Rotated(LaserCommonTexture, p, core.along / zoom, core.across * m / zoom, core.cell, angle, White(core.alpha));
  }
}

// A square upright sprite on the laser's origin, sized in screen pixels.
void OriginSprite(const LaserRecord& l, RECT cell, f32 half) {
  Upright(LaserCommonTexture, Project(l.pos), half, half, cell, White(0xFF));
}

// Glow and Core fix the columns of the common texture, x = 320 and x = 384, so t alone picks the
// matching pair of cells.
PairLayer Glow(i32 t, f32 along, f32 across, u32 alpha) { return {along, across, alpha, Cell64(320, t)}; }
PairLayer Core(i32 t, f32 along, f32 across, u32 alpha) { return {along, across, alpha, Cell64(384, t)}; }

void PairsOfRow(const LaserRecord& l, i32 t, f32 glowAlong, f32 glowAcross, u32 glowAlpha, f32 coreAlong,
                f32 coreAcross, u32 coreAlpha, f32 m, bool bySegment = false) {
  GlowAndCore(l, Glow(t, glowAlong, glowAcross, glowAlpha), Core(t, coreAlong, coreAcross, coreAlpha), m, bySegment);
}

void PartsBeamPicture(const LaserRecord& l, i32 t, RECT coreCell) {
  f32 zoom = gScreenView.zoom;
  // Up to and including age 50 only a thin glow shows, 10 pixels to each side at every zoom. From
  // 51 on the origin sprite, the wide glow and the core appear together.
  bool open = l.age > 50;
  if (open) OriginSprite(l, RECT{448, t, 512, t + 63}, Flicker(l.age, 3, 44.0f, 40.0f));
  RECT glowCell{320, t, 384, t + 63};
  f32 across = open ? 50.0f / zoom : 10.0f;
  for (size_t k = 0; k < l.segments.size(); ++k) {
    ScreenPoint p = Project(l.segments[k].pos);
    Rotated(LaserCommonTexture, p, 60.0f / zoom, across, glowCell, l.angle, White(0x40));
    if (open) Rotated(LaserCommonTexture, p, 60.0f / zoom, 20.0f / zoom, coreCell, l.angle, White(0xFF));
  }
}

// The glow runs through its frames every 2 frames, offset by the segment index.
void AnimatedPair(const LaserRecord& l, i32 frames, i32 row, f32 glowAlong, f32 glowAcross, u32 glowAlpha,
                  f32 coreAlong, f32 coreAcross, u32 coreAlpha, f32 g) {
  f32 zoom = gScreenView.zoom;
  // The core sits at x = 256, just after four glow frames. With five frames, as types 2000 and
  // 2001 ask for, that same cell is also the glow's frame 0.
  RECT coreCell = Cell64(256, row);
  for (size_t k = 0; k < l.segments.size(); ++k) {
    i32 f = (l.age / 2 + (i32)k) % frames;
    RECT glowCell = Cell64((frames - 1 - f) * 64, row);
    ScreenPoint p = Project(l.segments[k].pos);
    Rotated(LaserCommonTexture, p, glowAlong / zoom, glowAcross * g / zoom, glowCell, l.angle, White(glowAlpha));
    Rotated(LaserCommonTexture, p, coreAlong / zoom, coreAcross * g / zoom, coreCell, l.angle, White(coreAlpha));
  }
}

// Opens over the first five frames and closes over fifty: with a fade from 200 to 250 it is 0.6 at
// age 3, 1 from age 5 and 0.5 at age 225. fadeEnd must be fadeAfter + 50 for the fall to start at
// 1.
f32 Growth(const LaserRecord& l, i32 fadeAfter, i32 fadeEnd) {
  f32 g = l.age < 5 ? (f32)l.age / 5.0f : 1.0f;
  return g * Ramp(l.age, fadeAfter, fadeEnd, 50.0f);
}

// Width and alpha come from each segment's drawScale and drawAlpha, which the draw only reads. A
// drawAlpha of 0.5 gives alphas 46 and 32. The first layer is blended normally and the second is
// added on top of it.
void WaveBeamPicture(const LaserRecord& l) {
  f32 zoom = gScreenView.zoom;
  for (size_t k = 0; k < l.segments.size(); ++k) {
    const LaserSegment& s = l.segments[k];
    Texture* t = ModelSetFrameTexture(58, (l.age / 2 + (i32)k) % 4);
    ScreenPoint p = Project(s.pos);
    RECT cell{0, 0, 127, 127};
    Rotated(t, p, 80.0f / zoom, 300.0f * s.drawScale / zoom, cell, l.angle, White((u32)(i32)(s.drawAlpha * 92.0f)),
            kNormal);
    Rotated(t, p, 120.0f / zoom, 200.0f * s.drawScale / zoom, cell, l.angle, White((u32)(i32)(s.drawAlpha * 64.0f)));
  }
}

void RingPicture(const LaserRecord& l) {
  f32 zoom = gScreenView.zoom;
  Texture* t = BeamTextures[BEAM_TEXTURE_BALL];
  for (const LaserSegment& s : l.segments) {
    ScreenPoint p = Project(s.pos);
    // Half sizes of the ring and of its bright middle; both follow the segment's drawScale, so
    // they keep their proportion as it grows.
    f32 outer = 36.0f * s.drawScale / zoom, inner = 10.0f * s.drawScale / zoom;
    Rotated(t, p, outer, outer, RECT{150, 0, 249, 99}, s.angle, White(0x40));
    Rotated(t, p, inner, inner, RECT{0, 50, 49, 99}, s.angle, White(0xFF));
  }
}

void HimePicture(const LaserRecord& l, f32 wideAcross, f32 thinAcross, u32 wideAlpha, u32 thinAlpha) {
  f32 zoom = gScreenView.zoom;
  Texture* t = ModelSetFrameTexture(179, 0);
  for (size_t k = 0; k < l.segments.size(); ++k) {
    ScreenPoint p = Project(l.segments[k].pos);
    // The wide layer changes frame on every update of the age and reads its row right to left; the
    // thin one changes every second frame and reads left to right from the row below.
    i32 f1 = (l.age + (i32)k) % 4;
    i32 f2 = (l.age / 2 + (i32)k) % 4;
    Rotated(t, p, 140.0f / zoom, wideAcross / zoom, Cell64((3 - f1) * 64, 0), l.angle, White(wideAlpha));
    Rotated(t, p, 80.0f / zoom, thinAcross / zoom, Cell64(f2 * 64, 64), l.angle, White(thinAlpha));
  }
}

// Two upright squares of explosion3 on a point: the outer glow, then the inner.
void Flare(ScreenPoint c, i32 row, f32 h1, u32 c1, f32 h2, u32 c2) {
  // The half sizes are world units and are divided by the zoom here, so callers must not divide
  // them beforehand, unlike those of OriginSprite.
  f32 zoom = gScreenView.zoom;
  Texture* t = EffectTextures.explosion3;
  Upright(t, c, h1 / zoom, h1 / zoom, RECT{256, row, 383, row + 127}, c1);
  Upright(t, c, h2 / zoom, h2 / zoom, RECT{384, row, 511, row + 127}, c2);
}

// Given the age, this makes the inner flare flicker on every frame; given age / 2, every second
// frame.
f32 EvenShrink(i32 value) { return value % 2 == 0 ? 0.85f : 1.0f; }

f32 CoreAlong() { return gPlayState.frameIndex % 2 == 0 ? 340.0f : 400.0f; }

void GiantBeam(const LaserRecord& l, f32 B, u32 c1, u32 c2, i32 end) {
  f32 zoom = gScreenView.zoom;
  // These beams count their age from 1000: g is 0 at 1000, 0.6 at 1003 and 1 at 1005, and falls to
  // 0 over the last 50 frames before end. A smaller age would make the width negative.
  f32 g = l.age < 1005 ? (f32)(l.age - 1000) / 5.0f : Ramp(l.age, end - 50, end, 50.0f);
  for (size_t k = 0; k < l.segments.size(); ++k) {
    ScreenPoint p = Project(l.segments[k].pos);
    RECT cell = BeamRowCell(l, k, 256);
    Rotated(LaserCommonTexture, p, 500.0f / zoom, B * g / zoom, cell, l.angle, c1);
    Rotated(LaserCommonTexture, p, CoreAlong() / zoom, B * g / zoom, cell, l.angle, c2);
  }
}

void Cannon(const LaserRecord& l, i32 row, u32 c2, i32 end, i32 t1, i32 t2, f32 widen) {
  f32 zoom = gScreenView.zoom;
  f32 q = Ramp(l.age, end - 50, end, 50.0f);
  Flare(Project(l.pos), row, 400.0f * q, White(0x80), 300.0f * q * EvenShrink(l.age), c2);
  // The beam opens in ten frames, 0.5 at age 5, and afterwards closes at the same rate as the
  // flare's q. widen is applied to the beam only, so type 7391 is half as wide again as 7390 with
  // the same flare.
  f32 w = l.age < 10 ? (f32)l.age / 10.0f : (l.age > end - 50 ? 1.0f - (f32)(l.age - (end - 50)) / 50.0f : 1.0f);
  w *= widen;
  // The first two segments are left to the flare, which covers the origin.
  for (size_t k = 2; k < l.segments.size(); ++k) {
    ScreenPoint p = Project(l.segments[k].pos);
    Rotated(LaserCommonTexture, p, 450.0f / zoom, 400.0f * w / zoom, BeamRowCell(l, k, t1), l.angle, White(0x18));
    Rotated(LaserCommonTexture, p, CoreAlong() / zoom, 400.0f * w / zoom, BeamRowCell(l, k, t2), l.angle,
            White(0x40));
  }
}

void SweepPicture(const LaserRecord& l) {
  f32 zoom = gScreenView.zoom;
  f32 q = Ramp(l.age, 250, 300, 50.0f);
  Flare(Project(l.pos), 0, 400.0f * q, White(0x80), 300.0f * q * EvenShrink(l.age), 0xFFFF0000u);
  // The beam starts at double width and settles by age 10, 1.5 at age 5; q then closes it from age
  // 250 to 300 together with both end sprites.
  f32 p = (l.age < 10 ? (f32)(10 - l.age) / 10.0f + 1.0f : 1.0f) * q;
  Texture* t = ModelSetFrameTexture(160, 2);
  for (size_t k = 1; k < l.segments.size(); ++k) {
    ScreenPoint c = Project(l.segments[k].pos);
    Rotated(t, c, 160.0f / zoom, 160.0f * p / zoom, RECT{0, 0, 127, 127}, l.angle, White(0x20));
    Rotated(t, c, 120.0f / zoom, 30.0f * p / zoom, RECT{0, 0, 127, 127}, l.angle, White(0xE1));
  }
  // back() needs at least one segment. The origin flare above has been drawn by then, so an empty
  // chain still shows it.
  if (l.segments.empty()) return;
  // The extra 20 are pixels added after the zoom, so the flicker, three frames on and three off,
  // is equally strong at every zoom.
  f32 half = ((l.age / 3) % 2 == 0 ? 300.0f / zoom + 20.0f : 300.0f / zoom) * q;
  Upright(LaserCommonTexture, Project(l.segments.back().pos), half, half, RECT{448, 256, 512, 319}, 0xFFFF0000u);
}

void LancePicture(const LaserRecord& l) {
  f32 zoom = gScreenView.zoom;
  f32 fade = Ramp(l.age, 70, 80, 10.0f);
  f32 u = (l.age < 30 ? (f32)l.age / 30.0f : 1.0f) * fade;
  Flare(Project(l.pos), 0, 100.0f * u, White(0x80), 100.0f * u * EvenShrink(l.age), 0xFFFF0000u);
  // Until age 50 the lance is a thin aiming line of fixed half widths. The full beam then opens
  // from zero, with half widths 60 and 30 at age 55, and from 60 on it follows the fade.
  f32 glowAcross = 10.0f, coreAcross = 5.0f;
  if (l.age >= 50) {
    f32 v = l.age < 60 ? (f32)(l.age - 50) / 10.0f : fade;
    glowAcross = 120.0f * v;
    coreAcross = 60.0f * v;
  }
  for (const LaserSegment& s : l.segments) {
    ScreenPoint p = Project(s.pos);
    Rotated(LaserCommonTexture, p, 60.0f / zoom, glowAcross / zoom, RECT{320, 256, 383, 319}, s.angle, White(0x40));
    Rotated(LaserCommonTexture, p, 80.0f / zoom, coreAcross / zoom, RECT{384, 256, 447, 319}, s.angle, 0xFFFF0000u);
  }
  // A single segment gets no flare at the far end. This flare follows fade and not u, so it has
  // its full size from the first frame.
  if (l.segments.size() >= 2)
    Flare(Project(l.segments.back().pos), 0, 300.0f * fade, White(0x80), 300.0f * fade * EvenShrink(l.age),
          White(0xE1));
}

void PartBeamPicture(const LaserRecord& l) {
  f32 zoom = gScreenView.zoom;
  f32 u = (l.age < 50 ? (f32)l.age / 50.0f : 1.0f) * Ramp(l.age, 80, 100, 20.0f);
  // The flare grows over the first 50 frames and closes from 80 to 100. Passing age / 2 slows the
  // flicker to every second frame.
  Flare(Project(l.pos), 0, 200.0f * u, White(0x40), 160.0f * u * EvenShrink(l.age / 2), 0xFFFF0000u);
  f32 v = (l.age < 60 ? (f32)(l.age - 50) / 10.0f : 1.0f) * Ramp(l.age, 80, 100, 10.0f);
  for (const LaserSegment& s : l.segments) {
    ScreenPoint p = Project(s.pos);
    Rotated(LaserCommonTexture, p, 100.0f / zoom, 240.0f * v / zoom, RECT{320, 256, 383, 319}, s.angle, White(0x20));
    Rotated(LaserCommonTexture, p, 120.0f / zoom, 200.0f * v / zoom, RECT{384, 256, 447, 319}, s.angle,
            0xC0FF0000u);
  }
}

// The guest boss's strips: six 256 x 80 frames and a core cell, laid from the origin to 1600.
RECT StripFrame(i32 f) { return RECT{(f % 2) * 256, (f / 2) * 80, (f % 2) * 256 + 255, (f / 2) * 80 + 79}; }

void GuestStrip(const LaserRecord& l, RECT cell, f32 across, u32 colour) {
  f32 zoom = gScreenView.zoom;
  // The half length of 900 around a centre at 800 makes the sprite overshoot both ends by 100
  // units, from -100 to 1700.
  Rotated(ModelSetFrameTexture(195, 0), BeamPoint(l, 800.0f), 900.0f / zoom, across / zoom, cell, l.angle, colour);
}

void GuestStrips(const LaserRecord& l) {
  const RECT core{0, 240, 255, 319};
  switch (l.type) {
    case 8600: {
      // Widens in proportion to the age, half at 50 and full at 100, and has no fade of its own.
      // The second strip runs two frames ahead of the first, so the two never show the same
      // picture.
      f32 F = (f32)l.age / 100.0f;
      GuestStrip(l, StripFrame(l.age % 6), Flicker(l.age, 2, 275.0f, 300.0f) * F, White(0x40));
      GuestStrip(l, StripFrame((l.age + 2) % 6), Flicker(l.age, 2, 225.0f, 250.0f) * F, White(0x40));
      break;
    }
    case 8601: {
      f32 F = Ramp(l.age, 80, 100, 20.0f);
      // Each strip takes its frame from its own digit of drawVariant, so those digits have to be 0
      // to 5. The 0 set by LaserCreate is valid too.
      GuestStrip(l, StripFrame(NumberDigitAt(l.drawVariant, 1)), Flicker(l.age, 2, 300.0f, 320.0f) * F, White(0xC0));
      GuestStrip(l, StripFrame(NumberDigitAt(l.drawVariant, 2)), Flicker(l.age, 2, 225.0f, 250.0f) * F, White(0xC0));
      GuestStrip(l, core, 240.0f * F, White(0xFF));
      break;
    }
    // DrawStageLaser sends only 8600 to 8602 here, so this is 8602: three strips and a core that
    // close from age 250 to 300.
    default: {
      f32 F = Ramp(l.age, 250, 300, 50.0f);
      GuestStrip(l, StripFrame(NumberDigitAt(l.drawVariant, 1)), Flicker(l.age, 2, 450.0f, 500.0f) * F, White(0x80));
      GuestStrip(l, StripFrame(NumberDigitAt(l.drawVariant, 2)), Flicker(l.age, 2, 325.0f, 350.0f) * F, White(0x80));
      GuestStrip(l, StripFrame(NumberDigitAt(l.drawVariant, 3)), Flicker(l.age, 2, 250.0f, 275.0f) * F, White(0x80));
      GuestStrip(l, core, 280.0f * F, White(0xFF));
      break;
    }
  }
}

bool Within(i32 type, i32 first, i32 last) { return type >= first && type <= last; }

// The families that span ranges of types are settled first and return; the rest go through the
// switch. A new type needs an entry in one of the two to be visible.
void DrawStageLaser(const LaserRecord& l) {
  const i32 type = l.type;
  // For beams that live 20 frames and narrow from the start: 1 at age 0, 0.75 at age 5, 0 at age
  // 20.
  const f32 shrink = (f32)(20 - l.age) / 20.0f;
  if (Within(type, 5000, 5007) || Within(type, 5020, 5025) || type == 5600 || type == 5900) {
    SegmentLine(l, Cell64(256, 192), 40.0f, false, 0);
    return;
  }
  if (Within(type, 5010, 5017) || Within(type, 5030, 5035) || type == 5610) {
    PairsOfRow(l, 192, 40.0f, 100.0f, 0x40, 40.0f, 40.0f, 0xFF, shrink);
    return;
  }
  switch (type) {
    case 2000: AnimatedPair(l, 5, 0, 40.0f, 60.0f, 0x40, 20.0f, 20.0f, 0xFF, 1.0f); break;
    case 2001: AnimatedPair(l, 5, 0, 40.0f, 10.0f, 0x10, 20.0f, 2.0f, 0x10, 1.0f); break;
    case 3000:
    case 3010: AnimatedPair(l, 4, 128, 80.0f, 120.0f, 0x40, 40.0f, 80.0f, 0xFF, Growth(l, 200, 250)); break;
    case 3020: AnimatedPair(l, 4, 128, 80.0f, 120.0f, 0x40, 40.0f, 80.0f, 0xFF, Growth(l, 100, 150)); break;
    case 3900: WaveBeamPicture(l); break;
    case 4500: SegmentLine(l, Cell64(256, 448), 40.0f, false, 0); break;
    case 4501:
      OriginSprite(l, RECT{448, 448, 512, 511}, Flicker(l.age, 3, 136.0f, 120.0f));
      PairsOfRow(l, 448, 60.0f, 160.0f, 0x40, 60.0f, 80.0f, 0xFF, shrink);
      break;
    case 4900:
    case 4901: RingPicture(l); break;
    case 5901:
      OriginSprite(l, RECT{448, 192, 512, 255}, Flicker(l.age, 3, 44.0f, 40.0f));
      PairsOfRow(l, 192, 40.0f, 100.0f, 0x40, 40.0f, 40.0f, 0xFF, shrink);
      break;
    case 5990: Cannon(l, 128, 0xFF0000FFu, 200, 320, 384, 1.0f); break;
    case 6000: GiantBeam(l, 260.0f, White(0x10), White(0x80), 1250); break;
    case 6990: GiantBeam(l, 400.0f, White(0x18), White(0x30), 1150); break;
    case 7000: GiantBeam(l, 400.0f, White(0x18), White(0x30), 1250); break;
    case 7001: GiantBeam(l, 200.0f, White(0x18), White(0x30), 1250); break;
    case 6100: SegmentLine(l, Cell64(256, 64), 20.0f, true, 0); break;
    case 6110: PairsOfRow(l, 64, 60.0f, 160.0f, 0x40, 60.0f, 60.0f, 0xFF, Ramp(l.age, 30, 50, 20.0f)); break;
    case 6900:
    case 6910: SegmentLine(l, Cell64(256, 256), 30.0f, true, 1); break;
    case 6901: PairsOfRow(l, 256, 80.0f, 50.0f, 0x20, 100.0f, 20.0f, 0x80, Ramp(l.age, 170, 200, 20.0f)); break;
    case 6911: PairsOfRow(l, 256, 80.0f, 50.0f, 0x20, 100.0f, 20.0f, 0x80, Ramp(l.age, 570, 600, 20.0f)); break;
    case 7110:
    case 7120: SweepPicture(l); break;
    case 7200:
    // The only pairs turned by each segment's own angle, so their sprites follow a chain that does
    // not lie straight along the laser's angle.
    case 7201: PairsOfRow(l, 128, 60.0f, 80.0f, 0x40, 60.0f, 30.0f, 0xFF, Ramp(l.age, 100, 120, 20.0f), true); break;
    case 7300: LancePicture(l); break;
    case 7350: PartBeamPicture(l); break;
    case 7390: Cannon(l, 0, 0xFFFF0000u, 300, 256, 448, 1.0f); break;
    case 7391: Cannon(l, 0, 0xFFFF0000u, 300, 256, 448, 1.5f); break;
    case 7400: PartsBeamPicture(l, 384, RECT{384, 384, 447, 448}); break;
    case 7401: PartsBeamPicture(l, 256, Cell64(384, 256)); break;
    case 8000: {
      // Multiplying before dividing keeps the integer steps: age 25 gives alpha 16 and age 50
      // gives 32, while age / 50 would stay 0 for the first 50 frames.
      u32 a = (u32)(l.age * 32 / 50);
      HimePicture(l, 40.0f, 5.0f, a, a);
      break;
    }
    case 8001: {
      f32 r = Ramp(l.age, 10, 20, 10.0f);
      HimePicture(l, 120.0f * r, 80.0f * r, 0x30, 0x80);
      break;
    }
    case 8010: case 8015: case 8030: case 8035: SegmentLine(l, Cell64(256, 320), 40.0f, true, 0); break;
    case 8011: case 8016: case 8031: case 8036: SegmentLine(l, Cell64(256, 256), 40.0f, true, 0); break;
    case 8020: case 8025: case 8040: case 8045:
    case 8021: case 8026: case 8041: case 8046: {
      // The last digit picks the texture row: 0 or 5 gives 320 and 1 or 6 gives 256, so 8025 reads
      // row 320 and 8046 row 256. The dashed lines of 8010 and 8011 use the same two rows.
      i32 t = (type % 10 == 0 || type % 10 == 5) ? 320 : 256;
      f32 zoom = gScreenView.zoom;
      for (const LaserSegment& s : l.segments) {
        ScreenPoint p = Project(s.pos);
        Rotated(LaserCommonTexture, p, 160.0f / zoom, 80.0f * s.drawScale / zoom, Cell64(320, t), l.angle, White(0x40));
        Rotated(LaserCommonTexture, p, 160.0f / zoom, 30.0f * s.drawScale / zoom, Cell64(384, t), l.angle, White(0xFF));
      }
      break;
    }
    case 8600:
    case 8601:
    case 8602: GuestStrips(l); break;
    case 8700:
      LengthStrip(l, {ModelSetFrameTexture(195, 1), RECT{0, 0, 255, 79}, 0, 48.0f, 42.0f, 30.0f, 28.0f, 16.0f, 0x40,
                      0x60, 20, 30, 10.0f});
      break;
    case 8710:
      // Uses the cells and the fade of player type 10 at larger widths, with a core half width of
      // 80 instead of 40.
      LengthStrip(l, {LaserPlayerTexture, RECT{0, 0, 255, 79}, 0, 160.0f, 140.0f, 120.0f, 110.0f, 80.0f, 0x80, 0x80,
                      80, 100, 20.0f});
      break;
    default: break;  // types without a picture
  }
}

}  // namespace

// Splits at 1000 just as LaserUpdate does, so a laser's number settles both its behaviour and its
// picture. Lasers are drawn in list order, later ones over earlier ones.
void LaserDraw() {
  for (size_t i = 0; i < LaserList.size(); ++i) {
    const LaserRecord& l = LaserList[i];
    if (l.type < 1000) DrawPlayerLaser(l);
    else DrawStageLaser(l);
  }
}
