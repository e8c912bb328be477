/*
 * Circles the eye at a fixed height and draws sky and wind from it, using background 30's rig on a
 * separate state. Init builds the two models, Update turns the orbit and scrolls the wind, and
 * Draw passes a constant 1 for light and fog where the stage backgrounds pass the slow factor.
 */
#include "game/background/background39.h"

#include "engine/model.h"
#include "engine/render_state.h"
#include "game/shell/mode3d.h"

Background39State gBackground39;

namespace {
constexpr const char* kLogName = "BackGround39";
}  // namespace

void Background39Init() {
  Background39State& s = gBackground39;
  BackgroundLogLine(kLogName, "Init start");
  Background30ReleaseAll(s);
  Background30ResetOrbit(s);
  s.speedFactor = 0.25f;
  s.cameraHeight = 500.0f;
  Background30CreateWindAndSky(s);
  BackgroundResetView(1);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background39Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  Background30ReleaseAll(gBackground39);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background39Update() {
  Background39State& s = gBackground39;
  Background30OrbitTurn(s);
  s.eyePosition.y = s.cameraHeight;
  Background30OrbitScroll(s);
  s.frameCounter += 1;
}

void Background39SetBackStates() {
  Background30SetDesertStates(1.0f);
}

void Background39SetCamera() {
  const Background39State& s = gBackground39;
  // 500 - 5 + 500 puts the target at 995, which is 495 above the eye. Init does not set lookRise,
  // so the -5 stands here.
  const Vector3 target = {0.0f, s.eyePosition.y - 5.0f + s.cameraHeight, 0.0f};
  BackgroundSetCameraView(30.0f, 3000.0f, &s.eyePosition, &target);
}

void Background39Draw(BackgroundPass pass) {
  Background39State& s = gBackground39;
  if (!s.sky) return;
  if (pass != 1) {
    Background30DrawFront(s, 1.0f, Background39SetCamera);
    return;
  }
  Background39SetBackStates();
  Background30SetLight(s, 1.0f);
  Background39SetCamera();
  Background30DrawSky(s);
  Background30EndPass();
}
