// The ring fade of the stage-5 backgrounds (one instance in 50, one in 55): started by the
// stage-5 boss, it rises to 1, holds and falls back to 0; the owner draws a veil over its scene
// and spinning rings around the boss with it, and the enemies and the boss darken by it.
#pragma once
#include "engine/types.h"

class Model;
class Texture;

struct RingFade {
  u8 on;
  i32 frames;  // steps since the last start
  f32 alpha;   // may overshoot to 1.025 for one step on the rise; readers take it as it is
  f32 extensionScroll;
  f32 ringSpin;
  Model* veil;
  Model* ring;
  Model* ringB;
  Texture* veilPicture;
  Texture* ringPicture;
  Texture* ringBPicture;
};

// On, from its first step, whatever the fade was doing.
void RingFadeStart(RingFade& fade);
// The alpha while on, 0 while off.
f32 RingFadeAlpha(const RingFade& fade);
// One step of the rise, the hold or the fall; nothing while off.
void RingFadeStep(RingFade& fade);

// The owner's Init: the alpha to 0, a fade left running by the last play ended, the three models
// made. The owner's Exit gives them back.
void RingFadeInit(RingFade& fade);
void RingFadeRelease(RingFade& fade);

// The additive veil over the owner's back layer, on a camera at the origin.
void RingFadeDrawExtension(RingFade& fade);
// The four rings above and below the boss (unique ID 11); nothing without the boss.
void RingFadeDrawBossRings(RingFade& fade);
