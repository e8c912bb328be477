// The effect pictures of stages 7 and 8: the stage-7 boss parts' blasts and flames, the shields
// of the boss and the heroine, and stage 8's auras, swords, slashes and bomb glows.
#include "game/effect/effect_draw.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"

namespace {

// Half sizes are divided by this, so a zoom of 2 draws a picture at half the size of a zoom of 1.
// It must not be zero.
f32 Z() { return gScreenView.zoom; }

// Width and height both follow the record's scale and the zoom: with scale 0.5, w 700 and zoom 2
// the half width is 175. The layer is additive, so layers drawn over each other brighten instead
// of covering.
void Layer(const EffectRecord& e, Texture* t, RECT cell, f32 w, f32 h, u32 colour) {
  EffectSprite(t, EffectCentred(EffectScreenPoint(e), e.scale * w / Z(), e.scale * h / Z()), cell, e.spin, colour,
               kEffectAdd);
}

// A glow of half size w1 (or a rectangle given in pixels) and a core of w2 that flickers.
void Burst(const EffectRecord& e, Texture* t, RECT glow, f32 w1, u32 c1, RECT core, f32 w2, u32 c2) {
  Layer(e, t, glow, w1, w1, c1);
  // Only the core gets the flicker factor, which is taken from the age; the glow behind it keeps a
  // steady size.
  f32 c = e.scale * w2 / Z() * EffectFlicker(e.age);
  EffectSprite(t, EffectCentred(EffectScreenPoint(e), c, c), core, e.spin, c2, kEffectAdd);
}

// The faded value goes into both the alpha and the green byte under a full red byte, so the colour
// slides from orange towards red as it fades. A value of 128 gives 0x80FF8000. The value must stay
// within 0 to 255, or the shifted bits spill into the red byte.
u32 AmberTint(f32 alpha, i32 k) {
  u32 v = EffectFade(alpha, k);
  return (v << 24) | 0xFF0000u | (v << 8);
}
// The same packing with blue held full: a value of 128 gives 0x800080FF, and the colour drifts
// from cyan towards pure blue as it fades.
u32 CyanTint(f32 alpha, i32 k) {
  u32 v = EffectFade(alpha, k);
  return (v << 24) | (v << 8) | 0xFFu;
}

void StageSevenFlame(EffectRecord& e, i32 set, f32 k, f32 c, f32 m, i32 factor) {
  // The constant c is added before the zoom division and does not follow the scale, so the flame
  // keeps a minimum size: with k 120 and c 60 it is 60 at scale 0 and 180 at scale 1. The value m
  // is passed on without the zoom division.
  f32 h = (e.scale * k + c) / Z();
  EffectDrawFlame(e, EffectSetFrame(set, EffectFlameFrame(e.age, 3)), h, h, m, EffectWhite(e.alpha, factor),
                  kEffectAdd);
}

// The sword blades of the first stage-8 boss: a fixed length and a growing width.
void Sword(const EffectRecord& e, i32 frame, f32 w, f32 h, u32 rgb) {
  // The tint strength drops in one step instead of fading evenly. EffectFadeRule takes 0.05 alpha
  // per update from these types, so a blade starting at 1.0 is bright for about five updates and
  // then faint.
  i32 k = e.alpha >= 0.75f ? 255 : 64;
  EffectSprite(EffectSetFrame(178, frame), EffectCentred(EffectScreenPoint(e), w / Z(), e.scale * h / Z()),
               EffectCell(0, 0, 256, 256), e.spin, EffectTint(e.alpha, k, rgb), kEffectAdd);
}

void BombGlow(const EffectRecord& e, f32 k1, u32 c1, f32 k2, u32 c2) {
  // The last digit of the type picks the cell: 8700, 8710 and 8720 use the left one, 8701, 8711
  // and 8721 the right one. Glow and core share it.
  RECT cell = e.type % 10 == 0 ? EffectCell(0, 0, 128, 128) : EffectCell(128, 0, 128, 128);
  Burst(e, EffectTextures.bomb3, cell, k1, c1, cell, k2, c2);
}

}  // namespace

// Returns true once the type has been drawn and false when the type has no case here. Motion and
// fading are done by the rule functions; this only turns the record's present age, alpha, scale
// and spin into sprites.
bool EffectDrawStage7To8(EffectRecord& e) {
  const EffectTextureSet& x = EffectTextures;
  const f32 a = e.alpha;
  const u32 white = EffectWhite(a, 255);
  switch (e.type) {
    case 7100:
      Burst(e, x.explosion2, EffectCell(0, 0, 256, 256), 700, EffectRedTint(a, 128), EffectCell(256, 0, 256, 256), 800,
            white);
      return true;
    case 7101:
      Burst(e, x.explosion3, EffectCell(256, 128, 128, 128), 700, EffectBlueTint(a, 128),
            EffectCell(384, 128, 128, 128), 800, white);
      return true;
    case 7102:
      Burst(e, x.explosion3, EffectCell(256, 0, 128, 128), 700, EffectRedTint(a, 128), EffectCell(384, 0, 128, 128),
            800, white);
      return true;
    case 7220: EffectDrawMirroredPair(e, x.diffuse2, x.diffuse, 256, 48, 64, 10, 128, 255); return true;
    case 7230: EffectDrawBombCloud(e, x.bomb, 192, 128, 144, 96, kEffectNormal); return true;
    case 7231: EffectDrawBombCloud(e, x.bomb2, 192, 128, 144, 96, kEffectNormal); return true;
    case 7300: StageSevenFlame(e, 138, 120, 60, 30, 128); return true;
    case 7305: StageSevenFlame(e, 139, 120, 60, 30, 128); return true;
    case 7310: StageSevenFlame(e, 138, 80, 40, 25, 200); return true;
    case 7315: StageSevenFlame(e, 139, 80, 40, 25, 200); return true;
    case 7400:
    case 7401: {
      // Each of the four cells is held for two ages, so the loop takes eight. Age 5 gives cell 2,
      // at x 256.
      i32 f = (e.age / 2) % 4;
      Layer(e, x.elect, EffectCell(f * 128, 384, 128, 128), 50, 50, white);
      return true;
    }
    case 7500: EffectDrawExplosionPair(e, 0); return true;
    case 7800: {
      // The streak thins with age while its length follows the scale alone: the width factor is 24
      // at age 0 and 20 at age 40.
      RECT dest = EffectCentred(EffectScreenPoint(e), (24.0f - (f32)e.age * 0.1f) * e.scale / Z(),
                                e.scale * 128.0f / Z());
      EffectSprite(x.impact, dest, EffectCell(0, 0, 256, 256), e.spin, EffectTint(a, 255, 0xFF40FF), kEffectAdd);
      EffectSprite(x.impact, dest, EffectCell(256, 0, 256, 256), e.spin, EffectTint(a, 255, 0xFF40FF), kEffectAdd);
      return true;
    }
    case 7900:
    case 7910: {
      f32 w = e.type == 7900 ? 600.0f : 200.0f;
      // The colour is constant white and the spin is not passed, so the shield changes its look
      // through the scale alone.
      EffectUpright(x.shield, EffectCentred(EffectScreenPoint(e), e.scale * w / Z(), e.scale * w / Z()),
                    EffectCell(0, 0, 200, 200), 0xFFFFFFFFu, kEffectAdd, 0.0f);
      return true;
    }
    case 7950: {
      // The halo closes in as the scale rises, from 1600 at scale 0 to 800 at scale 1 and nothing
      // at scale 2, while the core below grows with the same scale.
      f32 g = (1600.0f - 800.0f * e.scale) / Z();
      EffectSprite(x.explosion2, EffectCentred(EffectScreenPoint(e), g, g), EffectCell(0, 0, 256, 256), e.spin,
                   EffectRedTint(a, 128), kEffectAdd);
      f32 c = e.scale * 800.0f / Z() * EffectFlicker(e.age);
      EffectSprite(x.explosion2, EffectCentred(EffectScreenPoint(e), c, c), EffectCell(256, 0, 256, 256), e.spin, white,
                   kEffectAdd);
      return true;
    }
    case 8009: Layer(e, EffectSetFrame(177, 0), EffectCell(0, 0, 128, 128), 32, 32, EffectWhite(a, 200)); return true;
    case 8010:
      Layer(e, EffectSetFrame(172, 0), EffectCell(0, 0, 64, 64), 32, 32, EffectTint(a, 200, 0xFF00FF));
      return true;
    case 8101: Layer(e, EffectSetFrame(177, 0), EffectCell(0, 0, 128, 128), 48, 48, EffectWhite(a, 200)); return true;
    case 8501: Layer(e, EffectSetFrame(177, 0), EffectCell(0, 0, 128, 128), 64, 64, EffectWhite(a, 128)); return true;
    case 8521: Layer(e, EffectSetFrame(177, 1), EffectCell(0, 0, 128, 128), 64, 64, EffectWhite(a, 128)); return true;
    case 8502: Layer(e, x.destroy, EffectCell(0, 0, 256, 256), 128, 128, EffectGrey(a, 200)); return true;
    case 8510: Sword(e, 0, 240, 200, 0x8080FF); return true;
    case 8511: Sword(e, 1, 240, 200, 0xFF8080); return true;
    case 8512: Sword(e, 0, 200, 180, 0x8080FF); return true;
    case 8513: Sword(e, 1, 200, 180, 0xFF8080); return true;
    case 8600: {
      // The row comes from the play frame and not the record's age, so all records of this type
      // show the same row at once: 0, 32, 64 or 96.
      i32 row = (i32)(gPlayState.frameIndex % 4) * 32;
      // The streak lengthens as it thins: at scale 1 it is 300 by 80, at scale 0.5 it is 600 by
      // 40, before the zoom.
      EffectSprite(EffectSetFrame(194, 0),
                   EffectCentred(EffectScreenPoint(e), ((1.0f - e.scale) * 600.0f + 300.0f) / Z(),
                                 e.scale * 80.0f / Z()),
                   EffectCell(0, row, 500, 32), e.spin, white, kEffectAdd);
      return true;
    }
    case 8605:
    case 8606: {
      EffectPoint p = EffectScreenPoint(e);
      // A dim, wider backing goes under a bright, narrower core. Only the thickness follows the
      // scale, so the slash closes to a line when Timed shrinks it.
      EffectSprite(x.slash, EffectCentred(p, 140.0f / Z(), e.scale * 40.0f / Z()), EffectCell(250, 180, 250, 60),
                   e.spin, EffectGrey(a, 64), kEffectAdd);
      EffectSprite(x.slash, EffectCentred(p, 120.0f / Z(), e.scale * 20.0f / Z()), EffectCell(0, 180, 250, 60),
                   e.spin, EffectGrey(a, 255), kEffectAdd);
      return true;
    }
    case 8610:
      Layer(e, EffectSetFrame(196, EffectGroupedFrame(e.age)), EffectCell(0, 0, 128, 128), 128, 128,
            EffectWhite(a, 128));
      return true;
    case 8700: BombGlow(e, 160, CyanTint(a, 128), 120, white); return true;
    case 8701: BombGlow(e, 160, AmberTint(a, 128), 120, white); return true;
    case 8710: BombGlow(e, 640, CyanTint(a, 128), 480, white); return true;
    case 8711: BombGlow(e, 640, AmberTint(a, 128), 480, white); return true;
    case 8720: BombGlow(e, 800, CyanTint(a, 128), 600, white); return true;
    // This one departs from the other amber glows, with half the glow strength and a tinted core
    // in place of white.
    case 8721: BombGlow(e, 800, AmberTint(a, 64), 600, EffectTint(a, 255, 0xFFC0FF)); return true;
    default: return false;
  }
}
