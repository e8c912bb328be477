// The effect pictures of stages 5 and 6: the bouquets and absorbed beams of stage 5, stage 6's
// bursts, beam clouds and boss flames, and the beam chain shared with stage 7.
#include <utility>

#include "game/effect/effect_draw.h"
#include "game/shell/mode3d.h"
#include "game/shot/beam.h"

namespace {

f32 Z() { return gScreenView.zoom; }

void Layer(const EffectRecord& e, Texture* t, RECT cell, f32 w, f32 h, u32 colour, u32 blend) {
  EffectSprite(t, EffectCentred(EffectScreenPoint(e), e.scale * w / Z(), e.scale * h / Z()), cell, e.spin, colour,
               blend);
}

// c1 colours the glow alone; the core is white at the record's full alpha whatever tint a type
// passes.
void Burst(const EffectRecord& e, Texture* t, RECT glow, f32 w1, u32 c1, RECT core, f32 w2) {
  Layer(e, t, glow, w1, w1, c1, kEffectAdd);
  f32 c = e.scale * w2 / Z() * EffectFlicker(e.age);
  EffectSprite(t, EffectCentred(EffectScreenPoint(e), c, c), core, e.spin, EffectWhite(e.alpha, 255), kEffectAdd);
}

// The row is the only choice a caller has. The glow is 150, and the core is 100 on ages 0-2 and
// 120 on ages 3-5, then round again.
void Alternating(const EffectRecord& e, i32 row) {
  Texture* t = EffectTextures.explosion;
  i32 f = (e.age / 3) % 2;
  Layer(e, t, EffectCell(256, row, 128, 128), 150, 150, EffectWhite(e.alpha, 200), kEffectNormal);
  f32 core = f == 1 ? 120.0f : 100.0f;
  Layer(e, t, EffectCell(f * 128, row, 128, 128), core, core, EffectWhite(e.alpha, 255), kEffectAdd);
}

// A blade of light whose second layer turns upside down every other frame.
void MirroredPair(const EffectRecord& e, Texture* t1, Texture* t2, f32 w, f32 h, i32 k1, i32 switchAge, i32 k2Even,
                  i32 k2Odd) {
  RECT dest = EffectCentred(EffectScreenPoint(e), e.scale * w / Z(), e.scale * h / Z());
  EffectSprite(t1, dest, EffectCell(0, 0, 128, 128), e.spin, EffectWhite(e.alpha, k1), kEffectAdd);
  // The age moves only the second layer on to its next cell; the first keeps the cell at the left
  // corner.
  RECT core = e.age < switchAge ? EffectCell(128, 0, 128, 128) : EffectCell(256, 0, 128, 128);
  bool odd = e.age % 2 == 1;
  // Swapping the edges turns the picture upside down. It must come after the first layer is drawn,
  // since both use dest and an earlier swap would flip both.
  if (odd) std::swap(dest.top, dest.bottom);
  EffectSprite(t2, dest, core, e.spin, EffectWhite(e.alpha, odd ? k2Odd : k2Even), kEffectAdd);
}

// The flames of the stage-6 boss: K and the narrowest half width M per type.
void BossFlame(EffectRecord& e, i32 set, f32 k, f32 m, u32 colour, u32 blend) {
  // The one value h serves as both half sizes. It follows scale and zoom, while m is passed on
  // unscaled as a floor in screen pixels. With three frames a step, the flame reaches frame 5 at
  // age 15.
  f32 h = e.scale * k / Z();
  EffectDrawFlame(e, EffectSetFrame(set, EffectFlameFrame(e.age, 3)), h, h, m, colour, blend);
}

}  // namespace

// The clouds of the stage-6 and stage-7 beams: a normal glow stepping through the sheet's
// 128-pixel cells every six frames and a 64-pixel core; negative sizes go as computed.
void EffectDrawBombCloud(const EffectRecord& e, Texture* t, f32 glowW, f32 glowH, f32 coreW, f32 coreH,
                         u32 glowBlend) {
  // Age 30 gives f = 5, so column 1 and row 1: the glow's cell starts at (128, 192) and the core's
  // at (320, 0). The glow rows begin at y = 64 because the core's strip takes the top 64 pixels. f
  // is not capped, so the cells move on for as long as the record ages.
  i32 f = e.age / 6, c = f % 4, r = f / 4;
  EffectPoint p = EffectScreenPoint(e);
  // The glow's factor meets the scale at 1 but changes three times as fast: scale 1.5 gives 2.5,
  // two thirds gives 0, and anything smaller turns negative.
  f32 g = 3.0f * e.scale - 2.0f;
  EffectSprite(t, EffectCentred(p, g * glowW / Z(), g * glowH / Z()),
               RECT{c * 128, 64 + r * 128, c * 128 + 127, 192 + r * 128}, e.spin, EffectWhite(e.alpha, 100), glowBlend);
  EffectSprite(t, EffectCentred(p, e.scale * coreW / Z(), e.scale * coreH / Z()), EffectCell(f * 64, 0, 64, 64), e.spin,
               EffectWhite(e.alpha, 255), kEffectAdd);
}

// Alternating sits in the unnamed namespace and cannot be called from other source files; this
// function lends it to them.
void EffectDrawExplosionPair(const EffectRecord& e, i32 row) { Alternating(e, row); }

// The record is not const because the flame types can store a new spin in it, so drawing them
// twice in a frame is not sure to leave it unchanged.
bool EffectDrawStage5To6(EffectRecord& e) {
  const EffectTextureSet& x = EffectTextures;
  const f32 a = e.alpha;
  switch (e.type) {
    case 6970:
    case 7000:
    case 7001:
    case 7005:
    case 7006: EffectDrawBeamChain(e); return true;
    case 5000:
      // The grey word fades colour and alpha together: alpha 0.5 gives 0x7F7F7F7F.
      Layer(e, x.destroy, EffectCell(0, 256, 256, 256), 120, 120, EffectGrey(a, 255), kEffectAdd);
      return true;
    case 5310:
      Burst(e, x.explosion3, EffectCell(0, 128, 128, 128), 150, EffectWhite(a, 128), EffectCell(128, 128, 128, 128),
            180);
      return true;
    case 5500:
      Layer(e, EffectSetFrame(89, 0), EffectCell(0, 0, 256, 256), 88, 88, EffectTint(a, 32, 0xFF40E1), kEffectAdd);
      return true;
    case 5510:
      // The first layer leaves out the scale and stays at 120 over the zoom, while the second
      // grows and shrinks with the record.
      EffectSprite(EffectSetFrame(88, 0), EffectCentred(EffectScreenPoint(e), 120.0f / Z(), 120.0f / Z()),
                   EffectCell(0, 0, 256, 256), e.spin, EffectWhite(a, 255), kEffectAdd);
      Layer(e, EffectSetFrame(88, 1), EffectCell(0, 0, 256, 256), 120, 120, EffectWhite(a, 255), kEffectAdd);
      return true;
    case 5900: {
      Texture* ball = BeamTextures[BEAM_TEXTURE_BALL];
      Layer(e, ball, EffectCell(150, 100, 100, 100), 60, 60, EffectWhite(a, 98), kEffectAdd);
      Layer(e, ball, EffectCell(0, 150, 50, 50), 15, 15, EffectWhite(a, 200), kEffectAdd);
      return true;
    }
    case 5910:
      Layer(e, x.explosion2, EffectCell(0, 256, 256, 256), 120, 120, EffectWhite(a, 128), kEffectAdd);
      Layer(e, x.explosion2, EffectCell(256, 256, 256, 256), 120, 120, EffectWhite(a, 200), kEffectAdd);
      return true;
    case 5920:
      Layer(e, x.impact3, EffectCell(256, 256, 128, 128), 60, 120, EffectWhite(a, 255), kEffectAdd);
      Layer(e, x.impact3, EffectCell(384, 256, 128, 128), 60, 120, EffectWhite(a, 255), kEffectAdd);
      return true;
    case 5930:
      // Red and green fall with the alpha but blue stays at 255, so the glow turns bluer as it
      // fades: alpha 0.5 gives 0x404040FF.
      Burst(e, x.explosion2, EffectCell(0, 256, 256, 256), 180, EffectBlueTint(a, 128),
            EffectCell(256, 256, 256, 256), 200);
      return true;
    case 5940: {
      // The half width loses 0.1 a frame before scaling: 18 at age 0, 12 at age 60 and 0 at age
      // 180. The height follows the scale alone, so the streak thins without getting shorter by
      // age.
      RECT dest = EffectCentred(EffectScreenPoint(e), (18.0f - (f32)e.age * 0.1f) * e.scale / Z(),
                                e.scale * 96.0f / Z());
      EffectSprite(x.impact, dest, EffectCell(0, 256, 256, 256), e.spin, EffectTint(a, 255, 0xFF80FF), kEffectAdd);
      EffectSprite(x.impact, dest, EffectCell(256, 256, 256, 256), e.spin, EffectTint(a, 255, 0xFF80FF), kEffectAdd);
      return true;
    }
    case 6300:
      Layer(e, EffectSetFrame(129, 3), EffectCell(0, 0, 128, 128), 88, 88, EffectTint(a, 128, 0x40C8FF), kEffectAdd);
      return true;
    case 6800:
      // At scale 1 and zoom 1 this stretches a 128-pixel cell over 1440 pixels.
      Layer(e, EffectSetFrame(126, 0), EffectCell(0, 0, 128, 128), 720, 720, EffectWhite(a, 48), kEffectAdd);
      return true;
    // Both of the second layer's factors are 48, so odd and even ages differ only in the flip; its
    // cell changes at age 4.
    case 6890: MirroredPair(e, x.diffuse2, x.diffuse2, 128, 64, 24, 4, 48, 48); return true;
    case 6900: EffectDrawBombCloud(e, x.bomb, 64, 64, 48, 48, kEffectNormal); return true;
    case 6905: EffectDrawBombCloud(e, x.bomb2, 64, 64, 48, 48, kEffectAdd); return true;
    // In the flame types from here to 6946, the red-tinted ones blend normally and the white ones
    // are smaller and additive. Types five apart differ only in the sprite set, 138 or 139.
    case 6920: BossFlame(e, 138, 80, 30, EffectRedTint(a, 128), kEffectNormal); return true;
    case 6925: BossFlame(e, 139, 80, 30, EffectRedTint(a, 128), kEffectNormal); return true;
    case 6921: BossFlame(e, 138, 60, 25, EffectWhite(a, 200), kEffectAdd); return true;
    case 6926: BossFlame(e, 139, 60, 25, EffectWhite(a, 200), kEffectAdd); return true;
    case 6940: BossFlame(e, 138, 140, 60, EffectRedTint(a, 128), kEffectNormal); return true;
    case 6945: BossFlame(e, 139, 140, 60, EffectRedTint(a, 128), kEffectNormal); return true;
    case 6941: BossFlame(e, 138, 100, 50, EffectWhite(a, 200), kEffectAdd); return true;
    case 6946: BossFlame(e, 139, 100, 50, EffectWhite(a, 200), kEffectAdd); return true;
    case 6930: Alternating(e, 0); return true;
    case 6935: Alternating(e, 384); return true;
    case 6960:
      Layer(e, EffectSetFrame(140, 0), EffectCell(0, 0, 256, 256), 64, 64, EffectWhite(a, 200), kEffectAdd);
      return true;
    case 6961:
      Layer(e, EffectSetFrame(141, 0), EffectCell(0, 0, 256, 256), 64, 64, EffectWhite(a, 200), kEffectAdd);
      return true;
    default: return false;
  }
}

void EffectDrawMirroredPair(const EffectRecord& e, Texture* t1, Texture* t2, f32 w, f32 h, i32 k1, i32 switchAge,
                            i32 k2Even, i32 k2Odd) {
  // The factors for even and odd ages stand side by side with the same type, so swapping them by
  // mistake would still compile.
  MirroredPair(e, t1, t2, w, h, k1, switchAge, k2Even, k2Odd);
}
