// The ring fade of the stage-5 backgrounds (one instance in 50, one in 55): started by the
// stage-5 boss, its alpha darkens the enemies and the boss. Its step and its pictures come with
// those modules; until then a started fade keeps alpha 0.
#pragma once
#include "engine/types.h"

class Model;

struct RingFade {
  u8 on;
  i32 frames;
  f32 alpha;
  f32 extensionScroll;
  f32 ringSpin;
  Model* veil;
  Model* ring;
  Model* ringB;
};

// On, from its first frame, whatever the fade was doing.
void RingFadeStart(RingFade& fade);
// The alpha while on, 0 while off.
f32 RingFadeAlpha(const RingFade& fade);
