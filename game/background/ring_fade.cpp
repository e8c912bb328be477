#include "game/background/ring_fade.h"

void RingFadeStart(RingFade& fade) {
  fade.on = 1;
  fade.frames = 0;
  fade.alpha = 0.0f;
}

f32 RingFadeAlpha(const RingFade& fade) { return fade.on ? fade.alpha : 0.0f; }
