/*
 * Shows rain falling out of turning clouds, in two passes that leave room for other drawing
 * between them. Init creates the tubes and the cloud with background 40's code, Update moves one
 * rain scroll and one cloud turn, and Draw reads both. Pass 1 clears the screen and draws the
 * clouds and the back tube; any other pass adds the front tube alone, setting states, light and
 * camera again for itself.
 */
#include "game/background/background48.h"

#include "engine/camera.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/background/background40.h"
#include "game/background/background80.h"
#include "game/shell/mode3d.h"

Background48State gBackground48;

namespace {

constexpr const char* kLogName = "Background48";

void ReleaseAll(Background48State& s) {
  BackgroundRelease(s.rainPicture);
  BackgroundRelease(s.frontRain);
  BackgroundRelease(s.backRain);
  BackgroundRelease(s.cloudPicture);
  BackgroundRelease(s.cloud);
}

void Light(const Background48State& s) {
  Mode3DSetLight(s.lightColour[0], s.lightColour[1], s.lightColour[2], s.lightPower, false);
}

void DrawTube(Model* tube, f32 offsetV) {
  tube->ResetTransform();
  tube->SetPosition(0.0f, 0.0f, 0.0f);
  tube->SetTextureOffsetV(offsetV, -1);
  tube->UpdateTransform(0);
  tube->Draw();
}

}  // namespace

void Background48SetFrontStates() {
  BackgroundAlphaStates();
  BackgroundDepthStates(0, 1, DCULL_NONE);
  Mode3DSetFog(0, 0, 0, 1.0f, 0.0f, 2000.0f);
}

// Almost straight up, near 0 like background 40's.
void Background48SetCamera() {
  Camera* camera = gScreenView.camera;
  if (!camera) return;
  const Vector3 eye = {0.0f, 0.0f, 0.0f};
  // The 0.1 of z tilts the sight off the vertical, where a look-at with a vertical up vector has
  // no side direction.
  const Vector3 target = {0.0f, 1.0f, 0.1f};
  camera->SetPerspective(30.0f, 0.0f, 3000.0f, 1.333f);
  camera->ResetView();
  camera->LookAt(&eye, &target, nullptr);
  camera->UpdateView();
  camera->Apply();
}

void Background48Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background48State& s = gBackground48;
  // Frees what an earlier Init left before the pointers are overwritten; at the first call they
  // are zero, the record being a global.
  ReleaseAll(s);
  s.frameCounter = 0;
  s.rainScroll = 0.5f;
  s.cloudTurn = 0.0f;
  s.lightColour[0] = 1.0f;
  s.lightColour[1] = 0.8f;
  s.lightColour[2] = 0.6f;
  s.lightPower = 0.65f;
  Background40CreateRainAndClouds(s.rainPicture, s.frontRain, s.backRain, s.cloudPicture, s.cloud);
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background48Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(gBackground48);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background48Update() {
  Background48State& s = gBackground48;
  Background40ScrollRainAndClouds(s.rainScroll, s.cloudTurn);
  s.frameCounter += 1;
}

void Background48Draw(BackgroundPass pass) {
  Background48State& s = gBackground48;
  if (!s.cloud) return;
  if (pass == 1) {
    Background80SetStates();
    Light(s);
    Background48SetCamera();
    ClearTarget(0xFF000000);
    ClearZBuffer(1.0f);
    // Highest layer first, from 1200 up at k = 6, so nearer clouds are drawn over farther ones.
    for (i32 k = 6; k >= -4; --k) Background40DrawCloudLayer(s.cloud, k, s.cloudTurn);
    // Half a repeat apart from the front tube: at rainScroll 0.5 the offsets are 0 here and -0.5
    // there.
    DrawTube(s.backRain, 0.5f - s.rainScroll);
  } else {
    Background48SetFrontStates();
    Light(s);
    Background48SetCamera();
    DrawTube(s.frontRain, -s.rainScroll);
  }
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
}
