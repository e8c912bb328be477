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
  s.wind = Background30Dress(CreateSphereModel(300.0f, 2000.0f, 300.0f, 50, 50, nullptr), s.windPicture, "03_wind",
                             0x20000000);
  s.sky = Background30Dress(CreateSphereModel(1500.0f, 1500.0f, 1500.0f, 100, 100, nullptr), s.skyPicture, "03_sky",
                            0x10000000);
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
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  SetRenderState(DRS_SRCBLEND, DBLEND_SRCALPHA);
  SetBlendMode(BLEND_NORMAL);
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_FOGENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  EnableLight(0, 1);
  Mode3DSetFog(119, 108, 77, 1.0f, 0.0f, 1500.0f);
}

void Background39SetCamera() {
  const Background39State& s = gBackground39;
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
