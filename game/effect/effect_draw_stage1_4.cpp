// The effect pictures of stages 1 to 4: the stage-1 boss's fire, the stage-3 missiles' trails
// and bursts, and stage 4's bulbs and the wisp field spanned between three enemy parts.
#include <cmath>
#include <cstddef>

#include "game/effect/effect_draw.h"
#include "game/enemy/enemy_table.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shot/beam.h"
#include "game/shot/shot_draw.h"

namespace {

// The green and blue of the stage-1 boss fire's glow: a warm orange under the white core.
constexpr u32 kAlteFireGlowGreenBlue = 0x80;

// Half sizes in pixels are divided by this, so a zoom of 2 draws a sprite at half the size.
f32 Z() { return gScreenView.zoom; }

// A rotated layer of half size W x H (times scale, over zoom).
void Layer(const EffectRecord& e, Texture* t, RECT cell, f32 w, f32 h, u32 colour, u32 blend) {
  EffectSprite(t, EffectCentred(EffectScreenPoint(e), e.scale * w / Z(), e.scale * h / Z()), cell, e.spin, colour,
               blend);
}

// The width follows the scale, the height does not.
void WidthOnly(const EffectRecord& e, Texture* t, RECT cell, f32 w, f32 h, u32 colour, f32 spin) {
  // The spin is an argument of its own, so a type can turn its picture without changing the
  // record.
  EffectSprite(t, EffectCentred(EffectScreenPoint(e), e.scale * w / Z(), h / Z()), cell, spin, colour, kEffectAdd);
}

// A burst: a glow of half size w1 and a core of w2 that flickers with the age's parity.
void Burst(const EffectRecord& e, Texture* t, RECT glow, f32 w1, u32 c1, RECT core, f32 w2) {
  Layer(e, t, glow, w1, w1, c1, kEffectAdd);
  // The flicker touches the core alone: with w2 = 180, scale 1 and zoom 1 the half size is 180 on
  // odd ages and 153 on even ones.
  f32 c = e.scale * w2 / Z() * EffectFlicker(e.age);
  EffectSprite(t, EffectCentred(EffectScreenPoint(e), c, c), core, e.spin, EffectWhite(e.alpha, 255), kEffectAdd);
}

// The explosion sheet's two-frame blasts: a normal glow and an alternating core.
void Alternating(const EffectRecord& e, i32 row, f32 glow, f32 small, f32 large) {
  Texture* t = EffectTextures.explosion;
  // f changes every three frames and picks both the core's cell and its size: ages 0-2 give cell 0
  // and small, ages 3-5 cell 1 and large. The normal-blended glow goes first, because drawn later
  // it would cover the additive core.
  i32 f = (e.age / 3) % 2;
  Layer(e, t, EffectCell(256, row, 128, 128), glow, glow, EffectWhite(e.alpha, 200), kEffectNormal);
  f32 core = f == 1 ? large : small;
  Layer(e, t, EffectCell(f * 128, row, 128, 128), core, core, EffectWhite(e.alpha, 255), kEffectAdd);
}

// Draws only while the source enemy is found and exactly three enemies name it as their parent;
// with fewer or more, the field is left out for that frame.
void WispField(const EffectRecord& e) {
  i32 s = EnemyFindById(e.sourceId);
  if (s < 0) return;
  i32 parent = EnemyTable[(size_t)s].uniqueId;
  size_t children[3];
  i32 found = 0;
  // The scan runs on to a fourth match just to tell three from more; the found < 3 test keeps that
  // one out of the array.
  for (size_t i = 0; i < EnemyTable.size() && found < 4; ++i) {
    if (EnemyTable[i].parentId != parent) continue;
    if (found < 3) children[found] = i;
    ++found;
  }
  if (found != 3) return;
  // One sine wave per 100 frames, between 0.5 and 1. At full alpha the alpha byte peaks at 164 on
  // frame 25 and falls to about 82 on frame 75.
  f32 pulse = std::sin((f32)(gPlayState.frameIndex % 100) / 100.0f * 2.0f * kPi) * 0.25f + 0.75f;
  u32 colour = (((u32)(i32)(pulse * e.alpha * 164.0f) & 0xFFu) << 24) | 0x00FF80u;
  i32 points[3][2];
  for (i32 k = 0; k < 3; ++k) {
    const EnemyRecord& c = EnemyTable[children[k]];
    f32 p[2] = {c.position[0], c.position[1]};
    // The conversion overwrites p, so it works on a copy and the enemy's own position stays as it
    // was.
    WorldToScreen(p);
    points[k][0] = (i32)p[0];
    points[k][1] = (i32)p[1];
  }
  Texture* t = EffectSetFrame(62, 0);
  if (!t) return;
  RECT cell = EffectCell(0, 0, 256, 256);
  for (i32 k = 0; k < 3; ++k) {
    // The fourth corner repeats the first, which folds the quad into a triangle. Each pass starts
    // at another part (k = 1 gives 1, 2, 0, 1), so three additive layers cover the same triangle
    // with the texture turned.
    const i32 order[4] = {k, (k + 1) % 3, (k + 2) % 3, k};
    i32 corners[8];
    for (i32 n = 0; n < 4; ++n) {
      corners[2 * n] = points[order[n]][0];
      corners[2 * n + 1] = points[order[n]][1];
    }
    t->DrawQuad(corners, 0.0f, &cell, colour, kEffectAdd);
  }
}

}  // namespace

// Age 7 gives 7 % 3 + 3 x 1 = 4. The step follows age % 3 and does not restart with the group, so
// age 5 enters the second group at frame 5. The group number stops at 2, which keeps later ages at
// frames 6 to 8.
i32 EffectGroupedFrame(i32 age) { return age % 3 + 3 * (age / 5 < 2 ? age / 5 : 2); }

bool EffectDrawStage1To4(EffectRecord& e) {
  const EffectTextureSet& x = EffectTextures;
  const f32 a = e.alpha;
  switch (e.type) {
    case 1001: {
      // Green and blue fall from 128 at alpha 1 to 64 at 0.75 and 0 at 0.5, leaving pure red.
      // Below that the clamp is needed: a negative value cast to u32 would set bits in the other
      // colour bytes.
      i32 gb = 128 - (i32)((1.0f - a) * 256.0f);
      if (gb < 0) gb = 0;
      u32 glow = (EffectFade(a, 128) << 24) | 0xFF0000u | ((u32)gb << 8) | (u32)gb;
      Layer(e, x.explosion2, EffectCell(0, 0, 256, 256), 70, 70, glow, kEffectAdd);
      Layer(e, x.explosion2, EffectCell(256, 0, 256, 256), 100, 100, EffectWhite(a, 100), kEffectAdd);
      return true;
    }
    case 1900:
      // Both colours carry a fixed alpha of 0xFF, so this type does not fade with the record's
      // alpha.
      Layer(e, EffectSetFrame(18, 0), EffectCell(0, 0, 128, 128), 64, 64,
            0xFFFF0000u | (kAlteFireGlowGreenBlue << 8) | kAlteFireGlowGreenBlue, kEffectAdd);
      Layer(e, EffectSetFrame(18, 1), EffectCell(0, 0, 128, 128), 64, 64, 0xFFFFFFFFu, kEffectAdd);
      return true;
    case 1910: Alternating(e, 128, 200, 120, 160); return true;
    case 1920: {
      // Each cell lasts two frames, so the strip of four repeats every eight.
      i32 f = (e.age / 2) % 4;
      Layer(e, x.elect, EffectCell(f * 128, 0, 128, 128), 60, 60, EffectWhite(a, 255), kEffectAdd);
      return true;
    }
    case 1930:
    case 3500: Alternating(e, 0, 120, 80, 80); return true;
    case 3600:
      Layer(e, EffectSetFrame(42, EffectGroupedFrame(e.age)), EffectCell(0, 0, 128, 128), 64, 64, EffectWhite(a, 64),
            kEffectAdd);
      return true;
    case 3901:
      Layer(e, EffectSetFrame(54, 4), EffectCell(0, 0, 128, 128), 88, 88, EffectWhite(a, 64), kEffectAdd);
      return true;
    case 3910:
      WidthOnly(e, BeamTextures[BEAM_TEXTURE_ENEMY], EffectCell(240, 80, 120, 80), 32, 16, EffectWhite(a, 128), e.spin);
      return true;
    case 3911:
      WidthOnly(e, EffectSetFrame(56, 0), EffectCell(0, 0, 128, 128), 64, 64, EffectTint(a, 128, 0x2010FF), e.spin);
      return true;
    case 3915:
      Burst(e, x.explosion3, EffectCell(256, 256, 128, 128), 60, EffectTint(a, 128, 0x0080FF),
            EffectCell(384, 256, 128, 128), 100);
      return true;
    case 3920:
      WidthOnly(e, EffectSetFrame(55, 0), EffectCell(0, 0, 128, 128), 48, 48, EffectTint(a, 128, 0x1020FF),
                e.spin + 3.1415927f);
      return true;
    case 3930:
      Layer(e, EffectSetFrame(57, 2), EffectCell(0, 0, 64, 64), 64, 64, EffectWhite(a, 48), kEffectAdd);
      return true;
    case 3950:
      Layer(e, x.impact2, EffectCell(0, 384, 128, 128), 64, 64, EffectWhite(a, 255), kEffectAdd);
      Layer(e, x.impact2, EffectCell(128, 384, 128, 128), 64, 64, EffectWhite(a, 255), kEffectAdd);
      return true;
    case 3990: {
      // While the scale runs from 0 to 1 the slash lengthens and thins. Before the zoom, the half
      // sizes go from 40 by 40 to 190 by 0 for the first layer, and from 30 by 30 to 155 by 0 for
      // the second.
      EffectPoint p = EffectScreenPoint(e);
      f32 s = e.scale;
      EffectSprite(x.slash, EffectCentred(p, (s * 150.0f + 40.0f) / Z(), (1.0f - s) * 40.0f / Z()),
                   EffectCell(250, 300, 250, 60), e.spin, EffectGrey(a, 200), kEffectAdd);
      EffectSprite(x.slash, EffectCentred(p, (s * 125.0f + 30.0f) / Z(), (1.0f - s) * 30.0f / Z()),
                   EffectCell(0, 0, 250, 60), e.spin, EffectGrey(a, 255), kEffectAdd);
      return true;
    }
    case 4300: WispField(e); return true;
    case 4310:
      Burst(e, x.explosion3, EffectCell(0, 0, 128, 128), 150, EffectWhite(a, 128), EffectCell(128, 0, 128, 128), 180);
      return true;
    case 4500:
    case 4510: {
      f32 w = e.type == 4500 ? 128.0f : 64.0f;
      Layer(e, EffectSetFrame(70, 1), EffectCell(0, 0, 256, 256), w, w, EffectWhite(a, 128), kEffectAdd);
      Layer(e, EffectSetFrame(70, 0), EffectCell(0, 0, 256, 256), w, w, EffectWhite(a, 64), kEffectAdd);
      return true;
    }
    case 4900:
    case 4901: {
      EffectPoint p = EffectScreenPoint(e);
      // The bulb pulses every three frames, 0.85 on ages 0-2 and full size on 3-5, and both its
      // layers share the rectangle. The ball layers below neither pulse nor turn.
      f32 w = e.scale * 32.0f / Z() * ((e.age / 3) % 2 == 1 ? 1.0f : 0.85f);
      RECT bulb = EffectCentred(p, w, w);
      EffectSprite(EffectSetFrame(70, 1), bulb, EffectCell(0, 0, 256, 256), e.spin, EffectWhite(a, 128), kEffectAdd);
      EffectSprite(EffectSetFrame(70, 0), bulb, EffectCell(0, 0, 256, 256), e.spin, EffectWhite(a, 64), kEffectAdd);
      Texture* ball = BeamTextures[BEAM_TEXTURE_BALL];
      EffectUpright(ball, EffectCentred(p, e.scale * 30.0f / Z(), e.scale * 30.0f / Z()),
                    EffectCell(50, 200, 100, 100), EffectWhite(a, 128), kEffectAdd);
      EffectUpright(ball, EffectCentred(p, e.scale * 10.0f / Z(), e.scale * 10.0f / Z()), EffectCell(0, 200, 50, 50),
                    EffectWhite(a, 225), kEffectAdd);
      return true;
    }
    case 4910:
      Burst(e, x.explosion2, EffectCell(0, 256, 256, 256), 180, EffectGreenTint(a, 128),
            EffectCell(256, 256, 256, 256), 200);
      return true;
    // The result tells whether the type belongs here, not whether anything was drawn: 4300 returns
    // true even when its field is left out.
    default: return false;
  }
}
