/*
 * Shows nothing but streaming snow: a wide and a narrow tube share one texture offset that Update
 * moves. Pass 1 sets the camera, clears and draws the wide tube; any other pass draws the narrow
 * one and then switches fog off, so pass 1 must come first. Building and releasing the tubes is
 * left to the Background20 functions. Background28SetStates also serves background 18, so a change
 * to it reaches there.
 */
#include "game/background/background28.h"

#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/background/background20.h"
#include "game/shell/mode3d.h"

Background28State gBackground28;

namespace {

constexpr const char* kLogName = "Background28";

void ReleaseAll(Background28State& s) {
  Background20ReleaseSnowTubes(s.snow, s.backSnowTube, s.snow2, s.frontSnowTube);
}

void SetLight(const Background28State& s) {
  Mode3DSetLight(s.lightColour[0], s.lightColour[1], s.lightColour[2], s.lightPower, false);
}

// The tube stands at the origin, around the camera, its long axis turned onto z.
void LayAlongZ(Model* tube, f32 snowScroll) {
  tube->RotateX(DegreeToAngle(90));
  tube->SetTextureOffsetV(-snowScroll, -1);
}

}  // namespace

void Background28Init() {
  Background28State& s = gBackground28;
  BackgroundLogLine(kLogName, "Init start");
  ReleaseAll(s);
  s.snowScroll = 0.1f;
  Background20StartLight(s.lightColour, s.lightPower);
  Background20CreateSnowTubes(s.snow, s.backSnowTube, s.snow2, s.frontSnowTube);
  SetFog(0.0f, 2000.0f, 0xFF5A646E);
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background28Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(gBackground28);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background28Update() {
  Background28State& s = gBackground28;
  // One full turn takes about 200 frames at this fixed rate.
  s.snowScroll += 0.005f;
  if (s.snowScroll > 1.0f) s.snowScroll -= 1.0f;
}

void Background28SetStates() { Background20SetCanyonStates(0, DCULL_NONE, 90, 100, 110, 1.0f); }

void Background28SetCamera() {
  const Vector3 eye = {0.0f, 0.0f, -500.0f};
  const Vector3 target = {0.0f, 0.0f, 0.0f};
  BackgroundSetCameraView(((gScreenView.zoom - 1.0f) + 1.0f) * 30.0f, 3000.0f, &eye, &target);
}

void Background28Draw(BackgroundPass pass) {
  Background28State& s = gBackground28;
  // The back tube stands for both, since the two are made and released together.
  if (!s.backSnowTube) return;
  Background28SetStates();
  if (pass == 1) {
    Background28SetCamera();
    SetLight(s);
    // 0xFF5A646E is 90, 100, 110, the fog colour given in Background28SetStates, so faraway snow
    // melts into the cleared colour.
    ClearTarget(0xFF5A646E);
    ClearZBuffer(1.0f);
    SetBlendMode(BLEND_NORMAL);
    s.backSnowTube->ResetTransform();
    LayAlongZ(s.backSnowTube, s.snowScroll);
    s.backSnowTube->UpdateTransform(0);
    s.backSnowTube->Draw();
    return;
  }
  // Through the camera the back layer has just set.
  SetLight(s);
  SetBlendMode(BLEND_NORMAL);
  s.frontSnowTube->ResetTransform();
  // Fixed at half strength, where background 20 works the alpha out from its look.
  s.frontSnowTube->SetColor(0.5f, 1.0f, 1.0f, 1.0f, -1);
  LayAlongZ(s.frontSnowTube, s.snowScroll);
  s.frontSnowTube->SetTextureOffsetU(0.5f, -1);
  s.frontSnowTube->UpdateTransform(0);
  s.frontSnowTube->Draw();
  Background20EndPass();
}
