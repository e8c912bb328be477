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
constexpr const char* kPack = "mdl\\bgMdl.dat";
constexpr u32 kFogByDepth = 0x20000000;
constexpr u32 kNoFog = 0x10000000;
constexpr u32 kMaterialDiffuse = 0x400;
}  // namespace

void Background79Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background79State& s = gBackground79;
  s.frameCount = 0;
  s.orbitAngle = 0.0f;
  SetVector3(&s.cameraPosition, 0.0f, 500.0f, 0.0f);
  SetVector3(&s.lookOffset, 0.0f, 10.0f, 0.0f);
  for (f32& o : s.scrollOffsets) o = 0.0f;
  const f32 stage[4] = {0.75f, 0.25f, 0.25f, 0.5f};
  const f32 restore[4] = {1.0f, 0.85f, 0.8f, 0.75f};
  for (int k = 0; k < 4; ++k) {
    s.stageLight[k] = stage[k];
    s.restoreLight[k] = restore[k];
  }

  s.windTexture = CreateTextureFromPack(kPack, "06_wind", 1, nullptr);
  s.windModel = CreateSphereModel(300.0f, 3000.0f, 300.0f, 50, 50, nullptr);
  s.windModel->SetTexture(0, s.windTexture, -1, -1);
  s.windModel->SetFogMode(kFogByDepth, -1);
  s.windModel->BakeLighting(-1);
  s.skyTexture = CreateTextureFromPack(kPack, "07_sky", 1, nullptr);
  s.skyModel = CreateSphereModel(3000.0f, 3000.0f, 3000.0f, 100, 100, nullptr);
  s.skyModel->SetFogMode(kNoFog, -1);
  s.skyModel->SetTexture(0, s.skyTexture, -1, -1);
  s.skyModel->SetLightingMode(kMaterialDiffuse, -1);
  s.skyModel->BakeLighting(-1);
  s.debrisTexture = CreateTextureFromPack(kPack, "03_rock", 1, nullptr);
  s.debrisModel = CreateCubeModel(100.0f, 8.0f, 8.0f, nullptr);
  s.debrisModel->SetTexture(0, s.debrisTexture, -1, -1);

  std::vector<Background70Debris>().swap(s.debris);
  BackgroundResetView(2);
  // The sky opens already full of bars: a thousand steps with the camera still at 500.
  for (i32 i = 0; i < 1000; ++i) {
    if (i % 5 == 0) Background79EmitDebris();
    Background79UpdateDebris();
  }
  BackgroundLogLine(kLogName, "Init orver");
}

void Background79Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  Background79State& s = gBackground79;
  BackgroundRelease(s.windModel);
  BackgroundRelease(s.windTexture);
  BackgroundRelease(s.skyModel);
  BackgroundRelease(s.skyTexture);
  BackgroundRelease(s.debrisModel);
  BackgroundRelease(s.debrisTexture);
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
  if (s.lookOffset.y >= 10.0f)
    s.lookOffset.y = 10.0f;
  else
    s.lookOffset.y += 0.025f;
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
