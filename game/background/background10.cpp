#include "game/background/background10.h"

#include <cmath>

#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"

Background10State gBackground10;

namespace {

constexpr const char* kLogName = "Background10";

void ReleaseAll(Background10State& s) {
  BackgroundRelease(s.backPicture);
  BackgroundRelease(s.backPlane);
  BackgroundRelease(s.frontPicture);
  BackgroundRelease(s.frontPlane);
}

void SetLayerStates(u32 depth) {
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  SetRenderState(DRS_SRCBLEND, DBLEND_SRCALPHA);
  SetRenderState(DRS_ZENABLE, depth);
  SetRenderState(DRS_ZWRITEENABLE, depth);
  SetRenderState(DRS_FOGENABLE, 0);
  EnableLight(0, 1);
}

}  // namespace

void Background10Init() {
  Background10State& s = gBackground10;
  BackgroundLogLine(kLogName, "Init start");
  ReleaseAll(s);
  s.frameCounter = 0;
  s.cloudSpeed = 1.0f;
  s.frontLight = 1.0f;
  s.backPicture = CreateTextureFromPack("mdl\\bgMdl.dat", "01_cloud", 0, nullptr);
  s.backPlane = CreatePlaneModel(500.0f, 200.0f, 50, 50, 1.0f, nullptr);
  s.backPlane->SetTexture(0, s.backPicture, -1, -1);
  s.frontPicture = CreateTextureFromPack("mdl\\bgMdl.dat", "01_cloudF", 1, nullptr);
  s.frontPlane = CreatePlaneModel(960.0f, 720.0f, 50, 50, 1.0f, nullptr);
  s.frontPlane->SetTexture(0, s.frontPicture, -1, -1);
  s.backScrollU = 0.0f;
  s.backScrollV = 0.0f;
  s.swayBase = -0.25f;
  s.frontScrollU = 0.0f;
  s.lightRed = s.lightGreen = s.lightBlue = 1.0f;
  s.ambient = 0.6f;
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background10Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(gBackground10);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background10Update() {
  Background10State& s = gBackground10;
  switch (gPlayState.phase) {
    case 10:  // the stage's first talk
      if (s.cloudSpeed > 0.5f) s.cloudSpeed -= 0.01f;
      break;
    case 15:  // the battle of stage 10
      if (s.cloudSpeed > 0.75f) s.cloudSpeed -= 0.005f;
      if (s.frontLight > 0.85f) s.frontLight -= 0.005f;
      break;
    default:
      if (s.cloudSpeed < 1.0f) s.cloudSpeed += 0.005f;
      if (s.frontLight < 1.0f) s.frontLight += 0.01f;
      break;
  }
  s.backScrollU += s.cloudSpeed * 0.005f;
  if (s.backScrollU > 1.0f) s.backScrollU = 0.0f;
  if (s.swayBase < 0.25f) s.swayBase += 0.0001f;
  // The remainder over 400 is a fraction of the sway period: divided as a float, or the sway
  // would stand still.
  const f32 cycle = (f32)(s.frameCounter % 400) / 400.0f;
  s.backScrollV = std::sin(cycle * 6.2831855f) * 0.05f + s.swayBase;
  s.frontScrollU += s.cloudSpeed * 0.05f;
  if (s.frontScrollU > 1.0f) s.frontScrollU = 0.0f;
  if (s.lightGreen < 1.0f) {
    s.lightGreen += 0.002f;
    if (s.lightGreen > 1.0f) s.lightGreen = 1.0f;
  }
  if (s.lightBlue < 1.0f) {
    s.lightBlue += 0.005f;
    if (s.lightBlue > 1.0f) s.lightBlue = 1.0f;
  }
  if (s.ambient > 0.6f) {
    s.ambient -= 0.005f;
    if (s.ambient < 0.6f) s.ambient = 0.6f;
  }
  s.frameCounter += 1;
}

void Background10SetCamera() {
  const Vector3 eye = {0.0f, 0.0f, 100.0f};
  const Vector3 target = {gScreenView.centreX, gScreenView.centreY, gScreenView.centreZ};
  BackgroundSetCameraView(30.0f, 2000.0f, &eye, &target);
}

void Background10Draw(BackgroundPass pass) {
  Background10State& s = gBackground10;
  if (!s.backPlane) return;
  const f32 slow = BackgroundSlowFactor();
  if (pass == 1) {
    SetLayerStates(1);
    Background10SetCamera();
    Mode3DSetLightScaled(s.lightRed, s.lightGreen, s.lightBlue, s.ambient, slow, false);
    SetBlendMode(BLEND_NORMAL);
    s.backPlane->ResetTransform();
    s.backPlane->SetTextureOffsetU(-s.backScrollU, -1);
    s.backPlane->SetTextureOffsetV(-s.backScrollV, -1);
    s.backPlane->SetPosition(0.0f, 0.0f, 0.0f);
    s.backPlane->UpdateTransform(0);
    s.backPlane->Draw();
    return;
  }
  // Through whatever camera is current (in play the 2-D view's), over everything before it.
  SetLayerStates(0);
  Mode3DSetLightScaled(s.lightRed, s.lightGreen, s.lightBlue, s.ambient, s.frontLight * slow, false);
  SetBlendMode(BLEND_NORMAL);
  s.frontPlane->ResetTransform();
  s.frontPlane->SetTextureOffsetU(-s.frontScrollU, -1);
  s.frontPlane->SetPosition(0.0f, 0.0f, 10.0f);
  s.frontPlane->UpdateTransform(0);
  s.frontPlane->Draw();
}

void Background10SetSkyColor() {
  gBackground10.lightGreen = 0.8f;
  gBackground10.lightBlue = 0.6f;
  gBackground10.ambient = 1.0f;
}
