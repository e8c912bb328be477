/*
 * Scrolls two cloud planes, one behind and one in front, and now and then flares their light
 * together with a sound. The planes, layer states, camera and flash come from background 10, while
 * the offsets and light are kept in gBackground19. Update advances them once a frame, and Draw
 * uses them in two passes, the back plane in pass 1 and the front plane in any other.
 */
#include "game/background/background19.h"

#include <cmath>

#include "engine/model.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/background/background10.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"

Background19State gBackground19;

namespace {

constexpr const char* kLogName = "Background19";

void ReleaseAll(Background19State& s) {
  BackgroundRelease(s.cloudPicture);
  BackgroundRelease(s.cloudPlane);
  BackgroundRelease(s.frontPicture);
  BackgroundRelease(s.frontPlane);
}

}  // namespace

void Background19Init() {
  Background19State& s = gBackground19;
  BackgroundLogLine(kLogName, "Init start");
  ReleaseAll(s);
  s.frameCounter = 0;
  s.cloudScrollU = 0.0f;
  s.cloudScrollV = 0.0f;
  s.cloudBaseV = -0.25f;
  s.frontScrollU = 0.0f;
  s.lightRed = s.lightGreen = s.lightBlue = 1.0f;
  s.ambient = 0.6f;
  Background10CreatePlanes(s.cloudPicture, s.cloudPlane, s.frontPicture, s.frontPlane);
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background19Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(gBackground19);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background19Update() {
  Background19State& s = gBackground19;
  const i32 c = s.frameCounter;
  s.cloudScrollU += 0.00375f;
  if (s.cloudScrollU > 1.0f) s.cloudScrollU = 0.0f;
  if (s.cloudBaseV < 0.25f) s.cloudBaseV += 0.0001f;
  // The slow rise of cloudBaseV carries a bob of 0.05 either way over 400 frames: at c = 100 the
  // sine is 1 and V stands 0.05 above the base.
  s.cloudScrollV = 0.05f * std::sin(6.2831855f * (f32)(c % 400) / 400.0f) + s.cloudBaseV;
  s.frontScrollU += 0.0375f;
  if (s.frontScrollU > 1.0f) s.frontScrollU = 0.0f;
  if (c > 100 && c % 5 == 0) {
    const f32 r = GetRandomFloat(0.0f, 120.0f);
    // Only multiples of 100 can flash, although a number is drawn every fifth frame. At c = 200
    // the bar is 100 * sin(120 degrees), about 86.6 of 120, so some 28 percent pass; at c = 300
    // the bar is 0 and the flash is certain.
    if (r >= 100.0f * std::sin(3.1415927f * (f32)(c % 300) / 300.0f) && c % 100 == 0) {
      SoundEffectPlay(52);
      Background10Flash(s.lightGreen, s.lightBlue, s.ambient);
    }
  }
  Background10LightStep(s.lightGreen, s.lightBlue, s.ambient);
  s.frameCounter += 1;
}

void Background19Draw(BackgroundPass pass) {
  Background19State& s = gBackground19;
  if (!s.cloudPlane) return;
  if (pass == 1) {
    Background10SetLayerStates(1);
    Background10SetCamera();
    Mode3DSetLightScaled(s.lightRed, s.lightGreen, s.lightBlue, s.ambient, 0.85f, false);
    SetBlendMode(BLEND_NORMAL);
    Background10DrawBackPlane(s.cloudPlane, s.cloudScrollU, s.cloudScrollV);
    return;
  }
  Background10SetLayerStates(0);
  Mode3DSetLightScaled(s.lightRed, s.lightGreen, s.lightBlue, s.ambient, 0.95f, false);
  SetBlendMode(BLEND_NORMAL);
  Background10DrawFrontPlane(s.frontPlane, s.frontScrollU);
}
