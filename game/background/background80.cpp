/*
 * Draws a sky of turning cloud layers and falling snow seen from the origin, with a white opening
 * that fades away. The upper functions take the caller's arrays and pointers, so other backgrounds
 * can run the same sky on their own state; the lower ones apply them to gBackground80. Update
 * moves clouds, snow, white-out and slow dimming. Draw's pass 1 paints the sky, and the other pass
 * lays the white and dark flakes over it. Both passes aim the camera from whiteOut, so flakes
 * drawn twice land on the same spots.
 */
#include "game/background/background80.h"

#include "engine/camera.h"
#include "engine/model.h"
#include "engine/perticle.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/background/background48.h"
#include "game/shell/fade.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"

Background80State gBackground80;

namespace {
constexpr const char* kLogName = "Background80";
constexpr const char* kPack = "mdl\\bgMdl.dat";
constexpr u32 kFogByDepth = 0x20000000;
constexpr u32 kNoFog = 0x10000000;
constexpr RECT kFlakeTexels = {0, 0, 63, 63};

// y is left to the caller, since a new flake needs a random height but a fallen one must restart
// at the top.
void ReseedFlake(Vector3& p, Vector3& v) {
  p.x = GetRandomFloat(-750.0f, 750.0f);
  p.z = GetRandomFloat(-750.0f, 750.0f);
  v.y = GetRandomFloat(-5.0f, 5.0f);
  v.x = GetRandomFloat(-0.25f, 0.25f);
  v.z = GetRandomFloat(-0.25f, 0.25f);
}
}  // namespace

// ---- The shared sky --------------------------------------------------------------------------

f32 Background80CloudSpeed(i32 k) {
  // Even layers turn faster than their odd neighbours: layer 0 moves 0.00025 and layer 10 0.000775
  // a frame, but layer 1 only about 0.00006 and layer 9 0.00035.
  if (k % 2 == 0) return (0.000105f * (f32)k + 0.0005f) / 2.0f;
  return (0.000145f * (f32)k + 0.0001f) / 4.0f;
}

void Background80TurnClouds(f32 cloudAngles[Background80CloudLayers]) {
  for (i32 k = 0; k < Background80CloudLayers; ++k) {
    cloudAngles[k] -= Background80CloudSpeed(k);
    if (cloudAngles[k] < -kPi) cloudAngles[k] += kTwoPi;
  }
}

void Background80SeedSnow(Vector3 positions[Background80FlakeCount], Vector3 velocities[Background80FlakeCount]) {
  for (i32 i = 0; i < Background80FlakeCount; ++i) {
    positions[i].y = GetRandomFloat(0.0f, 2500.0f);
    ReseedFlake(positions[i], velocities[i]);
  }
}

void Background80FallSnow(Vector3 positions[Background80FlakeCount], Vector3 velocities[Background80FlakeCount],
                          f32 speed) {
  for (i32 i = 0; i < Background80FlakeCount; ++i) {
    Vector3& p = positions[i];
    const Vector3& v = velocities[i];
    // A speed of 1.0 gives exactly the unscaled sums.
    p.y += (v.y - 10.0f) * speed;
    // With drift z in -0.25 to 0.25 the fixed 0.5 keeps this sum positive, so at a positive speed
    // the snow moves toward +z.
    p.z += (v.z + 0.5f) * speed;
    p.x += v.x;
    // At speed 1 a flake falls 5 to 15 a frame, so the way from the top to here takes roughly 170
    // to 500 frames.
    if (p.y < -10.0f) {
      p.y = 2500.0f;
      ReseedFlake(p, velocities[i]);
    }
  }
}

void Background80StepSlowDim(f32& slowDim) {
  // The whole way between 1.0 and 0.45 takes about 22 frames; the clamps keep the last step from
  // passing either end.
  if (gSlow.active) {
    slowDim -= 0.025f;
    if (slowDim < 0.45f) slowDim = 0.45f;
  } else {
    slowDim += 0.025f;
    if (slowDim > 1.0f) slowDim = 1.0f;
  }
}

void Background80ReleaseSky(Texture*& cloudTexture, Model*& cloudModel, Texture*& skyTexture, Model*& skyModel,
                            Texture*& snowTexture, Perticle*& snowBatch) {
  BackgroundRelease(cloudModel);
  BackgroundRelease(cloudTexture);
  BackgroundRelease(skyModel);
  BackgroundRelease(skyTexture);
  BackgroundRelease(snowBatch);
  BackgroundRelease(snowTexture);
}

void Background80DrawCloudySky(Model* sky, f32 skyAlpha, Model* cloud, const f32 cloudAngles[Background80CloudLayers],
                               f32 slowDim, bool shadeLayers, Perticle* snow, const Vector3 flakes[Background80FlakeCount]) {
  BackgroundDrawAt(sky, skyAlpha, 0.0f, 0.0f, 0.0f);
  SetBlendMode(BLEND_ADD);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  // i runs from 6 down to -4 while the angles are indexed 0 to 10, hence i + 4. The top layer sits
  // at y 1200, z -300 and the bottom one at y -800, z 200.
  for (i32 i = 6; i >= -4; --i) {
    // Shaded, the higher layers darker: 0.5 at the top, 1.0 at the bottom.
    const f32 b = shadeLayers ? 1.0f - (f32)(i + 4) / 20.0f : 1.0f;
    cloud->ResetTransform();
    cloud->SetColor(slowDim, b, b, b, -1);
    cloud->SetPosition(0.0f, 200.0f * (f32)i, -50.0f * (f32)i);
    cloud->RotateY((i32)RadianToAngle(cloudAngles[i + 4]) + DegreeToAngle(36 * i));
    cloud->UpdateTransform(0);
    cloud->Draw();
  }
  Background80DrawFlakes(snow, flakes, 0xFFFFFFFF, true);
  SetBlendMode(BLEND_NORMAL);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
}

void Background80CreateSky(Texture*& cloudTexture, Model*& cloudModel, Texture*& skyTexture, Model*& skyModel,
                           Texture*& snowTexture, Perticle*& snowBatch) {
  cloudTexture = CreateTextureFromPack(kPack, "08_cloud", 1, nullptr);
  cloudModel = CreateFloorModel(1000.0f, 1000.0f, 20, 20, 1.0f, nullptr);
  cloudModel->SetTexture(0, cloudTexture, -1, -1);
  cloudModel->SetFogMode(kFogByDepth, -1);
  cloudModel->BakeLighting(-1);
  skyTexture = CreateTextureFromPack(kPack, "08_sky", 1, nullptr);
  skyModel = CreateSphereModel(1800.0f, 1800.0f, 1800.0f, 100, 100, nullptr);
  skyModel->SetFogMode(kNoFog, -1);
  skyModel->SetTexture(0, skyTexture, -1, -1);
  skyModel->BakeLighting(-1);
  snowTexture = CreateTextureFromPack(kPack, "08_snow", 1, nullptr);
  // Background80DrawFlakes adds this many particles after each Clear, so batch and arrays must
  // keep the same size.
  snowBatch = CreatePerticle(Background80FlakeCount, BLEND_NORMAL);
  snowBatch->SetTexture(snowTexture);
}

void Background80AimCamera(f32 targetY, f32 targetZ) {
  Camera* camera = gScreenView.camera;
  if (!camera) return;
  Vector3 eye, target;
  SetVector3(&eye, 0.0f, 0.0f, 0.0f);
  SetVector3(&target, 0.0f, targetY, targetZ);
  camera->SetPerspective(30.0f, 0.0f, 3000.0f, 1.333f);
  camera->ResetView();
  camera->LookAt(&eye, &target, nullptr);
  camera->UpdateView();
  camera->Apply();
}

void Background80FillScreen(u32 colour) {
  const RECT screen = {0, 0, 640, 480};
  Begin2D(BLEND_NORMAL);
  FillRect(&screen, colour);
  End2D();
}

void Background80DrawFlakes(Perticle* batch, const Vector3 positions[Background80FlakeCount], u32 colour, bool draw) {
  // Both passes of a frame use one batch; without this Clear the second would add its flakes to
  // those of the first.
  batch->Clear();
  if (!draw) return;
  for (i32 i = 0; i < Background80FlakeCount; ++i)
    batch->AddParticle(positions[i].x, positions[i].y, positions[i].z, 10.0f, 10.0f, &kFlakeTexels, colour);
  batch->Draw();
}

// ---- The module ------------------------------------------------------------------------------

void Background80SetStates() {
  BackgroundAlphaStates();
  SetBlendMode(BLEND_NORMAL);
  BackgroundDepthStates(0, 1, DCULL_NONE);
  Mode3DSetFog(0, 0, 0, 1.0f, 0.0f, 2000.0f);
}

void Background80ResetSnow() { Background80SeedSnow(gBackground80.flakePositions, gBackground80.flakeVelocities); }

void Background80Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background80State& s = gBackground80;
  for (f32& a : s.cloudAngles) a = 0.0f;
  s.frameCount = 0;
  s.whiteOut = 1.0f;
  s.slowDim = 1.0f;
  // All flakes wait at one point with no drift, so they would fall as a single dot until
  // Background80ResetSnow scatters them or they drop below -10, after 252 updates.
  for (i32 i = 0; i < Background80FlakeCount; ++i) {
    SetVector3(&s.flakePositions[i], 0.0f, 2500.0f, 0.0f);
    SetVector3(&s.flakeVelocities[i], 0.0f, 0.0f, 0.0f);
  }
  Background80CreateSky(s.cloudTexture, s.cloudModel, s.skyTexture, s.skyModel, s.snowTexture, s.snowBatch);
  const f32 light[4] = {0.85f, 0.85f, 0.85f, 0.8f};
  for (int k = 0; k < 4; ++k) s.sceneLight[k] = light[k];
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background80Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  Background80State& s = gBackground80;
  Background80ReleaseSky(s.cloudTexture, s.cloudModel, s.skyTexture, s.skyModel, s.snowTexture, s.snowBatch);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background80Update() {
  Background80State& s = gBackground80;
  Background80TurnClouds(s.cloudAngles);
  Background80FallSnow(s.flakePositions, s.flakeVelocities, 1.0f);
  // The white holds for 11 updates, frames 0 to 10, then takes about 200 steps of 0.005 to clear.
  if (s.frameCount > 10 && s.whiteOut > 0.0f) {
    s.whiteOut -= 0.005f;
    if (s.whiteOut < 0.0f) s.whiteOut = 0.0f;
  }
  Background80StepSlowDim(s.slowDim);
  s.frameCount += 1;
}

// As the white fades, target z goes from 0.005 to 0.125, tilting the view from about 0.3 to 7
// degrees off vertical. z never reaches 0, so the view is never exactly vertical.
void Background80SetCamera() { Background80AimCamera(1.0f, 0.125f - 0.12f * gBackground80.whiteOut); }

void Background80Draw(BackgroundPass pass) {
  Background80State& s = gBackground80;
  if (pass == 1) {
    Background80SetStates();
    Mode3DSetLight(s.sceneLight[0], s.sceneLight[1], s.sceneLight[2], s.sceneLight[3], false);
    Background80SetCamera();
    // Sky and clouds are blended at slowDim over this black, which is what darkens them in slow
    // motion.
    ClearTarget(0xFF000000);
    ClearZBuffer(1.0f);
    SetRenderState(DRS_CULLMODE, DCULL_NONE);
    Background80DrawCloudySky(s.skyModel, s.slowDim, s.cloudModel, s.cloudAngles, s.slowDim, false, s.snowBatch,
                              s.flakePositions);
    return;
  }
  // A whiteOut of 0.5 gives 127 and the colour 0x7FFFFFFF.
  const i32 white = (i32)(s.whiteOut * 255.0f);
  if (white > 0) Background80FillScreen(((u32)white << 24) | 0xFFFFFFu);
  Background48SetFrontStates();
  Mode3DSetLight(s.sceneLight[0], s.sceneLight[1], s.sceneLight[2], s.sceneLight[3], false);
  Background80SetCamera();
  // Black flakes, at most half opaque, go over the white, which hides the white flakes of pass 1;
  // both fade together.
  const i32 dark = (i32)(s.whiteOut * 128.0f);
  Background80DrawFlakes(s.snowBatch, s.flakePositions, (u32)dark << 24, dark > 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
}
