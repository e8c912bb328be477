/*
 * Draws a sky from two textured spheres that slide sideways at different speeds, seen from inside
 * with an upward look. Init loads the pictures and builds the spheres into gBackground18, Update
 * moves two texture offsets and Draw reads them, so Draw returns at once until Init has run. The
 * render states come from background 28 and switch the depth test off, so drawing order alone
 * decides which sphere covers which.
 */
#include "game/background/background18.h"

#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/background/background28.h"
#include "game/shell/mode3d.h"

Background18State gBackground18;

namespace {

constexpr const char* kLogName = "Background18";

void ReleaseAll(Background18State& s) {
  BackgroundRelease(s.skyPicture1);
  BackgroundRelease(s.skySphere1);
  BackgroundRelease(s.skyPicture2);
  BackgroundRelease(s.skySphere2);
}

}  // namespace

void Background18Init() {
  Background18State& s = gBackground18;
  BackgroundLogLine(kLogName, "Init start");
  ReleaseAll(s);
  s.skyScrollU1 = 0.25f;
  s.skyScrollU2 = 0.5f;
  s.skyPicture1 = CreateTextureFromPack("mdl\\bgMdl.dat", "15_sky", 1, nullptr);
  s.skySphere1 = CreateSphereModel(200.0f, 200.0f, 200.0f, 20, 20, nullptr);
  s.skySphere1->SetTexture(0, s.skyPicture1, -1, -1);
  s.skyPicture2 = CreateTextureFromPack("mdl\\bgMdl.dat", "15_sky2", 1, nullptr);
  s.skySphere2 = CreateSphereModel(195.0f, 195.0f, 195.0f, 20, 20, nullptr);
  s.skySphere2->SetTexture(0, s.skyPicture2, -1, -1);
  SetFog(0.0f, 2000.0f, 0xFF5A646E);
  s.lightColour[0] = s.lightColour[1] = s.lightColour[2] = 0.55f;
  s.lightPower = 0.55f;
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background18Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(gBackground18);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background18Update() {
  Background18State& s = gBackground18;
  s.skyScrollU1 += 0.00015f;
  // Subtracting 1 keeps the remainder, so the drift does not jump at the wrap. A full turn takes
  // about 6667 frames here and about 1818 for the inner sphere.
  if (s.skyScrollU1 > 1.0f) s.skyScrollU1 -= 1.0f;
  s.skyScrollU2 += 0.00055f;
  if (s.skyScrollU2 > 1.0f) s.skyScrollU2 -= 1.0f;
}

void Background18SetCamera() {
  const Vector3 eye = {0.0f, 150.0f, 0.0f};
  const Vector3 target = {0.1f, 250.0f, 100.0f};
  // A zoom of 1.5 gives 60 + 30 * 0.5 = 75.
  BackgroundSetCameraView(60.0f + 30.0f * (gScreenView.zoom - 1.0f), 3000.0f, &eye, &target);
}

void Background18Draw(BackgroundPass pass) {
  Background18State& s = gBackground18;
  if (pass != 1 || !s.skySphere1) return;
  Background28SetStates();
  Background18SetCamera();
  Mode3DSetLight(s.lightColour[0], s.lightColour[1], s.lightColour[2], s.lightPower, false);
  ClearTarget(0xFF5A646E);
  ClearZBuffer(1.0f);
  SetBlendMode(BLEND_NORMAL);
  // With no depth test the larger sphere has to go first, or it would paint over the smaller one.
  BackgroundSkyDraw(s.skySphere1, s.skyScrollU1, 0.25f);
  BackgroundSkyDraw(s.skySphere2, s.skyScrollU2, 0.3f);
}
