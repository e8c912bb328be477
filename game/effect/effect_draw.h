// What the effect draw's families share: the record's screen point, centred rectangles, cells,
// the colour words and the one rotated-sprite call, and the frames borrowed from the sprite sets
// and the heroine's action sets. A frame or texture that is not there draws nothing.
#pragma once
#include "engine/texture.h"
#include "engine/types.h"
#include "game/effect/effect.h"

constexpr u32 kEffectNormal = 1;
constexpr u32 kEffectAdd = 2;

struct EffectPoint {
  f32 x, y;
};

// The record's position on the screen (camera and zoom applied).
EffectPoint EffectScreenPoint(const EffectRecord& e);
// (x - hw, y - hh, x + hw, y + hh), each truncated toward zero.
RECT EffectCentred(EffectPoint p, f32 hw, f32 hh);
// The cell whose left, top corner is (x, y), w by h pixels, as a rectangle with both ends in.
inline RECT EffectCell(i32 x, i32 y, i32 w, i32 h) { return RECT{x, y, x + w - 1, y + h - 1}; }

// Colour words of the record's alpha times a factor k (the product truncated).
u32 EffectFade(f32 alpha, i32 k);  // trunc(alpha x k), kept to one byte
inline u32 EffectWhite(f32 alpha, i32 k) { return (EffectFade(alpha, k) << 24) | 0xFFFFFFu; }
inline u32 EffectGrey(f32 alpha, i32 k) { return EffectFade(alpha, k) * 0x01010101u; }
// A fixed colour rrggbb under a fading alpha.
inline u32 EffectTint(f32 alpha, i32 k, u32 rgb) { return (EffectFade(alpha, k) << 24) | (rgb & 0xFFFFFFu); }
inline u32 EffectRedTint(f32 alpha, i32 k) {
  u32 v = EffectFade(alpha, k);
  return (v << 24) | 0xFF0000u | (v << 8) | v;
}
inline u32 EffectBlueTint(f32 alpha, i32 k) {
  u32 v = EffectFade(alpha, k);
  return (v << 24) | (v << 16) | (v << 8) | 0xFFu;
}
inline u32 EffectGreenTint(f32 alpha, i32 k) {
  u32 v = EffectFade(alpha, k);
  return (v << 24) | (v << 16) | 0xFF00u | v;
}

// A rotated sprite (angle in radians) and an upright one; nothing for a null texture.
void EffectSprite(Texture* t, const RECT& dest, const RECT& source, f32 spin, u32 colour, u32 blend,
                  f32 depth = 1.0f);
void EffectUpright(Texture* t, const RECT& dest, const RECT& source, u32 colour, u32 blend, f32 depth = 1.0f);

// Frame `frame` of sprite set `set`, or null when the stage's loaders did not fill it.
Texture* EffectSetFrame(i32 set, i32 frame);
// Texture `index` of the heroine's action, or null when the loadout did not load it.
Texture* EffectActionFrame(i32 action, i32 index);

// The young flame's frame: 0 to 5 stepping every d frames, then 4 and 5 in turn.
i32 EffectFlameFrame(i32 age, i32 d);
// Frames 0-2 for ages 0-4, 3-5 for 5-9, then 6-8.
i32 EffectGroupedFrame(i32 age);
// 1 on odd ages, 0.85 on even ones: the flicker of the blasts' cores.
f32 EffectFlicker(i32 age);

// The line of 38 sprites that grows out along spin one piece a frame.
void EffectDrawBeamChain(const EffectRecord& e);
// A flame sprite of half size hw by hh: narrower than m pixels it is drawn m wide and turned
// along its heading, which it keeps as its spin from then on.
void EffectDrawFlame(EffectRecord& e, Texture* t, f32 hw, f32 hh, f32 m, u32 colour, u32 blend);

// Shared by the stage families: the beams' bomb clouds (glow sizes times 3 x scale - 2), the
// explosion sheet's glow and alternating core on one row, and a pair of layers whose second is
// drawn upside down on odd ages.
void EffectDrawBombCloud(const EffectRecord& e, Texture* t, f32 glowW, f32 glowH, f32 coreW, f32 coreH,
                         u32 glowBlend);
void EffectDrawExplosionPair(const EffectRecord& e, i32 row);
void EffectDrawMirroredPair(const EffectRecord& e, Texture* t1, Texture* t2, f32 w, f32 h, i32 k1, i32 switchAge,
                            i32 k2Even, i32 k2Odd);

// The pictures of each family of types; false for a type the family does not draw.
bool EffectDrawShared(EffectRecord& e);
bool EffectDrawStage1To4(EffectRecord& e);
bool EffectDrawStage5To6(EffectRecord& e);
bool EffectDrawStage7To8(EffectRecord& e);

// The stage-1 cones' phases: they only grow, across stages and plays.
extern f32 ConeStagePhase;
extern f32 ConeHardPhase;
