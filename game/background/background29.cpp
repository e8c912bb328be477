/*
 * Runs a looping snow scene on one global state, with background 20's helpers supplying the
 * models, states, camera and drawing. Init releases and rebuilds the models; Update drifts the ten
 * silhouettes, times the gusts and scrolls the snow; Draw turns the result into two passes. Pass 1
 * has to come first, since the front layer sets no camera of its own.
 */
#include "game/background/background29.h"

#include "engine/model.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/shell/mode3d.h"

Background29State gBackground29;

namespace {

constexpr const char* kLogName = "Background29";

void ReleaseAll(Background29State& s) {
  Background20ReleaseSnowTubes(s.snow, s.backSnowTube, s.snow2, s.frontSnowTube);
  for (int i = 0; i < 3; ++i) {
    BackgroundRelease(s.enemyPictures[i]);
    BackgroundRelease(s.enemyPlanes[i]);
  }
}

void SetLight(const Background29State& s) {
  Mode3DSetLight(s.lightColour[0], s.lightColour[1], s.lightColour[2], s.lightPower, false);
}

}  // namespace

void Background29Init() {
  Background29State& s = gBackground29;
  BackgroundLogLine(kLogName, "Init start");
  ReleaseAll(s);
  Background20StartOpeningView(s);
  Background20CreateSnowTubes(s.snow, s.backSnowTube, s.snow2, s.frontSnowTube);
  Background20CreateEnemyPlanes(s.enemyPictures, s.enemyPlanes);
  SetFog(0.0f, 2000.0f, 0xFF5A646E);
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background29Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(gBackground29);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background29Update() {
  Background29State& s = gBackground29;
  for (int i = 0; i < 10; ++i) {
    // The drift along z is a silhouette's own speed less the scroll speed. Past 1000 it goes back
    // by the full 2000, so 1003 becomes -997 and the overshoot is kept.
    s.enemies[i].z += s.enemySpeed[i] - s.scrollSpeed;
    if (s.enemies[i].z > 1000.0f) s.enemies[i].z -= 2000.0f;
  }
  Background20GustStep(s.gustActive, s.gustTimer, s.windStrength, true);
  // Gusts start at counter values 200, 1200, 2200 and so on. The gust step has already run this
  // frame, so the 500 is first stepped in the next Update.
  if (s.frameCounter > 0 && s.frameCounter % 1000 == 200) {
    s.gustActive = 1;
    s.gustTimer = 500;
  }
  s.frameCounter += 1;
  Background20ScrollSnow(s.snowScroll, s.snowSpeedFactor, s.scrollSpeed, s.windStrength);
}

void Background29SetBackStates() { Background20SetCanyonStates(1, DCULL_CCW, 90, 100, 110, 1.0f); }

void Background29SetFrontStates() { Background20SetCanyonStates(0, 0, 90, 100, 110, 1.0f); }

void Background29SetCamera() { Background20SetCanyonCamera(gBackground29.cameraPosition, gBackground29.lookOffset); }

void Background29Draw(BackgroundPass pass) {
  Background29State& s = gBackground29;
  if (!s.backSnowTube) return;
  if (pass == 1) {
    Background29SetBackStates();
    Background29SetCamera();
    SetLight(s);
    // The clear colour is the fog colour: 5A, 64, 6E are 90, 100, 110, so whatever the fog
    // swallows merges into the background.
    ClearTarget(0xFF5A646E);
    ClearZBuffer(1.0f);
    SetRenderState(DRS_CULLMODE, DCULL_NONE);
    SetBlendMode(BLEND_NORMAL);
    Background20DrawEnemies(s.enemyPlanes, s.enemies);
    Background20DrawBackSnowLayer(s.backSnowTube, s.cameraPosition, s.snowScroll);
    return;
  }
  // Through the camera, culling and blend mode the back layer has just left.
  Background29SetFrontStates();
  SetLight(s);
  const f32 alpha = Background20FrontSnowAlpha(s.lookOffset.x, s.lookOffset.z);
  Background20DrawFrontSnow(s.frontSnowTube, s.cameraPosition, alpha, s.snowScroll);
  Background20EndPass();
}
