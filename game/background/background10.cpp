/*
 * Draws a scrolling cloud sky as two textured planes, one behind the play and one over it. Init
 * builds the planes, each update moves the scroll offsets and light values in gBackground10
 * according to the play phase, and the draw only reads them. A flash sets the light in one step
 * and the updates lead it back. The functions at the end take their values as arguments instead of
 * using the global, so that background 19 can run them on its own state.
 */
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

}  // namespace

void Background10Init() {
  Background10State& s = gBackground10;
  BackgroundLogLine(kLogName, "Init start");
  // Releasing first lets Init run again without losing the planes of an earlier run; on the first
  // run the global's holders are null and are skipped.
  ReleaseAll(s);
  s.frameCounter = 0;
  s.cloudSpeed = 1.0f;
  s.frontLight = 1.0f;
  Background10CreatePlanes(s.backPicture, s.backPlane, s.frontPicture, s.frontPlane);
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

// The phase sets where the cloud speed heads. From 1.0 the talk brings it to about 0.5 in some 50
// updates. The battle slows it only down to 0.75, so a speed already at 0.5 stays there. Any other
// phase raises it again, from 0.5 to 1.0 in about 100 updates.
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
  // The base climbs from -0.25 to 0.25 in about 5000 updates and then stays.
  if (s.swayBase < 0.25f) s.swayBase += 0.0001f;
  // The remainder over 400 is a fraction of the sway period: divided as a float, or the sway
  // would stand still.
  const f32 cycle = (f32)(s.frameCounter % 400) / 400.0f;
  // A sine of 0.05 around the slowly climbing base, one period in 400 updates: at frame 100 the
  // cycle is 0.25 and the sine 1, which gives swayBase + 0.05.
  s.backScrollV = std::sin(cycle * 6.2831855f) * 0.05f + s.swayBase;
  // Ten times the back plane's step, so at full speed the near clouds pass one texture width in
  // about 20 updates and the far ones in about 200.
  s.frontScrollU += s.cloudSpeed * 0.05f;
  if (s.frontScrollU > 1.0f) s.frontScrollU = 0.0f;
  Background10LightStep(s.lightGreen, s.lightBlue, s.ambient);
  s.frameCounter += 1;
}

void Background10SetCamera() {
  // Looks down from z = 100 towards the view centre, which Init puts at the origin.
  const Vector3 eye = {0.0f, 0.0f, 100.0f};
  const Vector3 target = {gScreenView.centreX, gScreenView.centreY, gScreenView.centreZ};
  BackgroundSetCameraView(30.0f, 2000.0f, &eye, &target);
}

void Background10Draw(BackgroundPass pass) {
  Background10State& s = gBackground10;
  // Init creates both planes together, so this one test covers the time before Init and after
  // Exit.
  if (!s.backPlane) return;
  const f32 slow = BackgroundSlowFactor();
  if (pass == 1) {
    Background10SetLayerStates(1);
    Background10SetCamera();
    Mode3DSetLightScaled(s.lightRed, s.lightGreen, s.lightBlue, s.ambient, slow, false);
    SetBlendMode(BLEND_NORMAL);
    Background10DrawBackPlane(s.backPlane, s.backScrollU, s.backScrollV);
    return;
  }
  // Through whatever camera is current (in play the 2-D view's), over everything before it.
  Background10SetLayerStates(0);
  // Only this layer is scaled by frontLight, so in battle the near clouds darken towards 0.85
  // while the back plane keeps its light.
  Mode3DSetLightScaled(s.lightRed, s.lightGreen, s.lightBlue, s.ambient, s.frontLight * slow, false);
  SetBlendMode(BLEND_NORMAL);
  Background10DrawFrontPlane(s.frontPlane, s.frontScrollU);
}

void Background10SetSkyColor() {
  Background10State& s = gBackground10;
  Background10Flash(s.lightGreen, s.lightBlue, s.ambient);
}

// ---- What background 19 shares ------------------------------------------------------------------

void Background10CreatePlanes(Texture*& backPicture, Model*& backPlane, Texture*& frontPicture, Model*& frontPlane) {
  // The holders are overwritten unreleased, so the caller has to empty them first.
  backPicture = CreateTextureFromPack("mdl\\bgMdl.dat", "01_cloud", 0, nullptr);
  backPlane = CreatePlaneModel(500.0f, 200.0f, 50, 50, 1.0f, nullptr);
  backPlane->SetTexture(0, backPicture, -1, -1);
  frontPicture = CreateTextureFromPack("mdl\\bgMdl.dat", "01_cloudF", 1, nullptr);
  frontPlane = CreatePlaneModel(960.0f, 720.0f, 50, 50, 1.0f, nullptr);
  frontPlane->SetTexture(0, frontPicture, -1, -1);
}

void Background10SetLayerStates(u32 depth) {
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  SetRenderState(DRS_SRCBLEND, DBLEND_SRCALPHA);
  SetRenderState(DRS_ZENABLE, depth);
  SetRenderState(DRS_ZWRITEENABLE, depth);
  SetRenderState(DRS_FOGENABLE, 0);
  EnableLight(0, 1);
}

void Background10Flash(f32& green, f32& blue, f32& ambient) {
  green = 0.8f;
  blue = 0.6f;
  ambient = 1.0f;
}

// Each value stops exactly at its resting level. After a flash blue and ambient need about 80
// updates and green about 100; red is not touched by a flash.
void Background10LightStep(f32& green, f32& blue, f32& ambient) {
  if (green < 1.0f) {
    green += 0.002f;
    if (green > 1.0f) green = 1.0f;
  }
  if (blue < 1.0f) {
    blue += 0.005f;
    if (blue > 1.0f) blue = 1.0f;
  }
  if (ambient > 0.6f) {
    ambient -= 0.005f;
    if (ambient < 0.6f) ambient = 0.6f;
  }
}

void Background10DrawBackPlane(Model* plane, f32 scrollU, f32 scrollV) {
  plane->ResetTransform();
  plane->SetTextureOffsetU(-scrollU, -1);
  plane->SetTextureOffsetV(-scrollV, -1);
  plane->SetPosition(0.0f, 0.0f, 0.0f);
  plane->UpdateTransform(0);
  plane->Draw();
}

void Background10DrawFrontPlane(Model* plane, f32 scrollU) {
  plane->ResetTransform();
  plane->SetTextureOffsetU(-scrollU, -1);
  // The eye stands at z = 100, so a larger z is nearer to it: 90 units away instead of 100.
  plane->SetPosition(0.0f, 0.0f, 10.0f);
  plane->UpdateTransform(0);
  plane->Draw();
}
