/*
 * Animates and draws a sky with wind spheres and rising debris, built almost wholly from
 * Background 70's helpers working on this module's own gBackground79. Init fills the sky by
 * running the emit and rise steps a thousand times, and Update then goes on at the same pace, one
 * bar every fifth frame. Draw's pass 1 sets light and camera, clears the screen and paints sky,
 * back wind and debris; the other pass adds only the front wind.
 */
#include "game/background/background79.h"

#include "engine/model.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"

Background79State gBackground79;

namespace {
constexpr const char* kLogName = "Background79";
}  // namespace

void Background79Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background79State& s = gBackground79;
  s.frameCount = 0;
  s.orbitAngle = 0.0f;
  SetVector3(&s.cameraPosition, 0.0f, 500.0f, 0.0f);
  SetVector3(&s.lookOffset, 0.0f, 10.0f, 0.0f);
  for (f32& o : s.scrollOffsets) o = 0.0f;
  BackgroundCityLightsInit(s.stageLight, s.restoreLight);

  Background70SkyModelsCreate(s.windModel, s.windTexture, s.skyModel, s.skyTexture, 100, s.debrisModel, s.debrisTexture);

  // Swapping with an empty temporary also frees the old storage. It must come before the warm-up
  // loop, or bars left from an earlier run would mix with the new ones.
  std::vector<Background70Debris>().swap(s.debris);
  BackgroundResetView(2);
  // The sky opens already full of bars: a thousand steps with the camera still at 500.
  for (i32 i = 0; i < 1000; ++i) {
    // A thousand steps emit 200 bars: the one from step 0 has been moved 1000 times, the one from
    // step 995 only 5 times.
    if (i % 5 == 0) Background79EmitDebris();
    Background79UpdateDebris();
  }
  BackgroundLogLine(kLogName, "Init orver");
}

void Background79Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  Background79State& s = gBackground79;
  Background70SkyModelsRelease(s.windModel, s.windTexture, s.skyModel, s.skyTexture, s.debrisModel, s.debrisTexture);
  std::vector<Background70Debris>().swap(s.debris);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background79EmitDebris() { Background70MakeDebris(gBackground79.debris, gBackground79.cameraPosition.y - 100.0f); }

void Background79UpdateDebris() { Background70RiseDebris(gBackground79.debris, gBackground79.cameraPosition.y); }

void Background79SetCamera(f32 farDistance) {
  Background70AimCamera(gBackground79.cameraPosition, gBackground79.lookOffset, farDistance);
}

void Background79Update() {
  Background79State& s = gBackground79;
  Background70AdvanceScrolls(s.scrollOffsets);
  Background70LookRise(s.lookOffset);
  Background70OrbitCamera(s.orbitAngle, s.cameraPosition, s.lookOffset);
  if (s.frameCount % 5 == 0) Background79EmitDebris();
  s.orbitAngle += 0.001f;
  if (s.orbitAngle > kPi) s.orbitAngle -= kTwoPi;
  Background79UpdateDebris();
  s.frameCount += 1;
}

void Background79Draw(BackgroundPass pass) {
  Background79State& s = gBackground79;
  if (pass == 1) {
    Background70SetStates();
    Mode3DSetLightScaled(s.stageLight[0], s.stageLight[1], s.stageLight[2], s.stageLight[3], BackgroundSlowFactor(),
                         false);
    Background79SetCamera(4000.0f);
    Mode3DClear(0, 0, 0, BackgroundSlowFactor());
    ClearZBuffer(1.0f);
    // With the depth test off the call order decides what covers what: sky, then wind, then
    // debris.
    SetRenderState(DRS_ZENABLE, 0);
    SetRenderState(DRS_ZWRITEENABLE, 0);
    SetRenderState(DRS_CULLMODE, DCULL_NONE);
    Background70DrawSky(s.skyModel, s.cameraPosition);
    Background70DrawBackWind(s.windModel, s.stageLight, s.cameraPosition, s.scrollOffsets);
    Background70DrawDebris(s.debrisModel, s.debris, s.cameraPosition);
    Background70LeavePass(s.restoreLight);
    return;
  }
  Background70DrawFrontWind(s.windModel, s.stageLight, s.cameraPosition, s.scrollOffsets);
  Background70LeavePass(s.restoreLight);
}
