/*
 * Binds a second record and its own view constants to the shared burning-city functions, and adds
 * a sound by chance after the shared update. The state preset here also opens the scene drawing of
 * both city backgrounds.
 */
#include "game/background/background69.h"

#include <cmath>

#include "engine/random.h"
#include "engine/render_state.h"
#include "game/background/background68.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"

BurningCityState gBackground69;

namespace {
constexpr BurningCityView kView69 = {"Background69", -1.0f, 0.002f, 800.0f, false};
}  // namespace

void Background69SetStates() {
  BackgroundAlphaStates();
  BackgroundDepthStates(1, 1, 0);
  // Black at any factor; 1.0 so that the colour is never built from an unset value.
  Mode3DSetFog(0, 0, 0, 1.0f, 1000.0f, 2500.0f);
}

void Background69Init() { BurningCityInit(gBackground69, kView69); }
void Background69Exit() { BurningCityExit(gBackground69, kView69); }

void Background69Update() {
  BurningCityState& s = gBackground69;
  BurningCityUpdate(s, kView69);
  // The counter has already been stepped, so the first test falls at 200. At multiples of 300 the
  // threshold is 0 and the sound plays; at the other hundreds it is about 86.6, so a draw from 0
  // to 120 passes roughly 28 times in 100.
  if (s.frameCounter > 100 && s.frameCounter % 100 == 0) {
    const f32 r = GetRandomFloat(0.0f, 120.0f);
    const f32 threshold = 100.0f * std::sin(kPi * (f32)(s.frameCounter % 300) / 300.0f);
    if (!(r < threshold)) SoundEffectPlay(63);
  }
}

void Background69Draw(BackgroundPass pass) { BurningCityDraw(gBackground69, kView69, pass); }
void Background69SetCamera(f32 farZ) { BurningCitySetCamera(gBackground69, kView69, farZ); }
void Background69UpdateSmoke() { CitySmokeAge(gBackground69.smoke); }
void Background69UpdateFlames() { CityFlameAge(gBackground69.flames); }
