/*
 * Shows a sea under clouds and rain, and the same sea from below once the camera sinks through it.
 * Update lets the stage phase move the camera, look direction and light, advances the scrolls, and
 * then compares the camera height with the water level. Crossing it flips the underwater flag,
 * plays a sound and rewrites the movement values in gPlayState. Draw picks its models and light by
 * that flag. The rain and cloud helpers take their values as parameters so that another background
 * can use them.
 */
#include "game/background/background40.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/effect/smoke.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"

Background40State gBackground40;

namespace {

constexpr const char* kLogName = "Background40";
constexpr const char* kPack = "mdl\\bgMdl.dat";
constexpr u32 kFogByDepth = 0x20000000;
constexpr i32 kRainSound = 58;   // "rain1(fade).wav"
constexpr i32 kDiveSound = 60;   // "A5_02056(潜水).wav"
constexpr i32 kUnderwaterLoop = 61;  // "underwater2_loop.wav"

Model* Dress(Model* model, Texture* picture) {
  model->SetTexture(0, picture, -1, -1);
  return BackgroundDress(model, kFogByDepth);
}

void ReleaseAll(Background40State& s) {
  BackgroundRelease(s.rainPicture);
  BackgroundRelease(s.frontRain);
  BackgroundRelease(s.backRain);
  BackgroundRelease(s.cloudPicture);
  BackgroundRelease(s.cloud);
  BackgroundRelease(s.seaPicture);
  BackgroundRelease(s.sea);
  BackgroundRelease(s.surfacePicture);
  BackgroundRelease(s.surface);
  BackgroundRelease(s.horizonPicture);
  BackgroundRelease(s.horizon);
}

// Per frame, the power needs about 800 steps from 0.85 to 0.65, while the first and third colour
// components are done in about 40. The second component stays as it is.
void LightDrift(Background40State& s) {
  if (s.lightPower > 0.65f) s.lightPower -= 0.00025f;
  if (s.lightColour[0] < 1.0f) s.lightColour[0] += 0.0025f;
  if (s.lightColour[2] > 0.6f) s.lightColour[2] -= 0.0025f;
}

// The phase sets the direction and the frame the pace: in phase 3 an eye starting at 0 needs about
// 334 frames at 0.15 to sink to the water level of -50. A phase without a case holds the view
// where it is.
void PhaseSteps(Background40State& s, u32 phase) {
  Vector3& eye = s.cameraPosition;
  f32& look = s.lookOffset.y;
  switch (phase) {
    case 2:
      if (look > -1.0f) look -= 0.002f;
      break;
    case 3:
    case 4:
      if (eye.y > -150.0f) eye.y -= phase == 3 ? 0.15f : 0.2f;
      if (look < -0.05f) look += 0.00125f;
      break;
    case 5:
      if (eye.y < 0.0f) eye.y += 0.1f;
      if (look > -0.25f) look -= 0.0025f;
      if (s.lightPower > 0.65f) s.lightPower -= 0.00025f;
      break;
    case 9:
      // This phase clamps, so the eye ends exactly on 0 and the look on 2; the phases that only
      // test before stepping can overshoot by a step.
      if (eye.y < 0.0f) {
        eye.y += 0.1f;
        if (eye.y > 0.0f) eye.y = 0.0f;
      }
      if (look < 2.0f) {
        look += 0.005f;
        if (look > 2.0f) look = 2.0f;
      }
      LightDrift(s);
      break;
    case 12:
      if (look < 1.0f) look += 0.005f;
      break;
    case 15:
      if (eye.y < 0.0f) eye.y += 0.1f;
      if (look > -0.25f) look -= 0.0025f;
      LightDrift(s);
      break;
    case 16:
    case 17: {
      // A swing over 2000 frames that sets the look outright instead of stepping it. The upper
      // half is doubled and the lower halved: the look is 2 at count 0, 0 at 500, -0.5 at 1000 and
      // 0 again at 1500.
      const f32 c = std::cos(2.0f * kPi * (f32)(s.frameCounter % 2000) / 2000.0f);
      look = c >= 0.0f ? 2.0f * c : c * 0.5f;
      break;
    }
    default: break;
  }
}

// Writes straight into the shared play state. It is called only on a crossing of the water level,
// not every frame, so the values stand until something else writes them.
void SetTuning(f32 move, f32 dashStart, f32 dash, f32 decay, f32 cooling) {
  gPlayState.moveSpeed = move;
  gPlayState.dashStartSpeed = dashStart;
  gPlayState.dashSpeed = dash;
  gPlayState.friction = decay;
  gPlayState.heatCooling = cooling;
}

void Resurface(Background40State& s) {
  s.underwater = 0;
  SoundEffectPlay(kDiveSound);
  // Removes the bubbles, which are made as type 400, so that none hang in the air. An erase moves
  // the next record into place i, so i advances only when nothing was erased; otherwise a
  // neighbour would be skipped.
  for (size_t i = 0; i < SmokeList.size();) {
    if (SmokeList[i].type >= 400 && SmokeList[i].type <= 410)
      SmokeList.erase(SmokeList.begin() + (std::ptrdiff_t)i);
    else
      ++i;
  }
  // No slot for the loop (sound effects off, the file missing): there is nothing to stop.
  const i32 slot = gSoundEffect.gates[kUnderwaterLoop].slot;
  if (slot >= 0) SoundEffectStopSlot(slot, -1);
  SetTuning(4.0f, 16.0f, 11.0f, 0.8f, 0.01f);
}

// Runs each frame under water. Just after the dive in phase 3, between heights -50 and -75, it
// makes five bubbles in a wide spread; action 14 gives three, anything else one.
void Bubbles(const Background40State& s, i32 player, u32 phase) {
  i32 count = 1;
  f32 spread = 15.0f;
  if (phase == 3 && s.cameraPosition.y > -75.0f) {
    count = 5;
    spread = 30.0f;
  } else if (PlayerList[player].action == 14) {
    count = 3;
    spread = 20.0f;
  }
  for (i32 n = 0; n < count; ++n) {
    // The heroine by index each time: the smoke pool's growth moves nothing of hers, but her
    // fields are read fresh all the same.
    Vector3 at = {0.0f, 0.0f, 0.0f};
    at.x = PlayerList[player].position.x;
    at.x += GetRandomFloat(-spread, spread);
    at.y = PlayerList[player].position.y;
    at.y += GetRandomFloat(-spread, spread);
    const i32 age = GetRandomInt(0, 100);
    // A negative index means no record to adjust. The addition below is 1.0 at height -50 and 0 at
    // -150; phase 5 leaves the rate as created.
    const i32 puff = SmokeCreate(&at, 400, 0.0f, (i32)PlayerList[player].id, age);
    // Deeper bubbles rise slower.
    if (puff >= 0 && phase != 5) SmokeList[puff].rate += (s.cameraPosition.y + 150.0f) * 0.01f;
  }
}

void Place(Model* model) {
  model->UpdateTransform(0);
  model->Draw();
}

void EndPass() {
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
}

// The front pass gives false and so keeps the blend mode already in force. The depth test is off
// for both passes, which makes the order of drawing decide what covers what.
void SetStates(bool normalBlend) {
  BackgroundAlphaStates();
  BackgroundDepthStates(0, 1, DCULL_NONE);
  if (normalBlend) SetBlendMode(BLEND_NORMAL);
  Mode3DSetFog(0, 0, 0, BackgroundSlowFactor(), 0.0f, 2000.0f);
}

void AboveWaterLight(const Background40State& s) {
  Mode3DSetLightScaled(s.lightColour[0], s.lightColour[1], s.lightColour[2], s.lightPower, BackgroundSlowFactor(), false);
}

void UnderwaterLight(const Background40State& s) {
  Mode3DSetLightScaled(s.underwaterLightColour[0], s.underwaterLightColour[1], s.underwaterLightColour[2],
                       s.underwaterLightPower, BackgroundSlowFactor(), false);
}

void DrawRainTube(Model* tube, f32 alpha, f32 offsetV) {
  tube->ResetTransform();
  tube->SetColor(alpha, 1.0f, 1.0f, 1.0f, -1);
  tube->SetPosition(0.0f, 0.0f, 0.0f);
  tube->SetTextureOffsetV(offsetV, -1);
  Place(tube);
}

void DrawBack(Background40State& s) {
  if (!s.underwater) {
    AboveWaterLight(s);
    // From the highest layer down to the lowest, because without a depth test the nearer layer has
    // to be drawn later.
    for (i32 k = 10; k >= 1; --k) Background40DrawCloudLayer(s.cloud, k, s.cloudTurn);
    s.sea->ResetTransform();
    // The sea lies at -50, the same height at which Update switches to under water, so the eye
    // changes scene just as it reaches the plane.
    s.sea->SetPosition(0.0f, -50.0f, 1000.0f);
    s.sea->SetTextureOffsetV(s.seaScroll, -1);
    s.sea->SetTextureOffsetU(s.seaScroll, -1);
    Place(s.sea);
    // The horizon is added onto the clouds and sea already drawn; normal blending returns before
    // the rain.
    SetBlendMode(BLEND_ADD);
    s.horizon->ResetTransform();
    s.horizon->SetPosition(0.0f, 100.0f, 1000.0f);
    Place(s.horizon);
    SetBlendMode(BLEND_NORMAL);
    // Half a picture apart from the front tube: at scroll 0.7 this one is at -0.2 and the front
    // one at -0.7, so the two do not line up.
    if (s.rainOn) DrawRainTube(s.backRain, s.rainAlpha, 0.5f - s.rainScroll);
    return;
  }
  UnderwaterLight(s);
  // Replaces the 2000 fog range set for the pass with 500, so things fade to black much sooner
  // under water.
  Mode3DSetFog(0, 0, 0, BackgroundSlowFactor(), 0.0f, 500.0f);
  s.surface->ResetTransform();
  s.surface->SetPosition(0.0f, -50.0f, 1000.0f);
  s.surface->SetTextureOffsetV(s.surfaceScroll, -1);
  s.surface->SetTextureOffsetU(s.surfaceScroll, -1);
  Place(s.surface);
}

}  // namespace

// ---- Shared with background 48 ------------------------------------------------------------------

void Background40ScrollRainAndClouds(f32& rainScroll, f32& cloudTurn) {
  // The scroll runs between 0.5 and 1: past 1 it drops back by a half, 1.01 to 0.51, which makes a
  // cycle of about 25 frames.
  rainScroll += 0.02f;
  if (rainScroll > 1.0f) rainScroll -= 0.5f;
  cloudTurn -= 0.0005f;
  // Half a turn: the layers look the same every 36 degrees.
  if (cloudTurn < -kPi) cloudTurn += kPi;
}

void Background40CreateRainAndClouds(Texture*& rainPicture, Model*& frontRain, Model*& backRain, Texture*& cloudPicture,
                                     Model*& cloud) {
  // One picture serves both tubes, so it has a single holder to release. The tubes differ in size,
  // 300 against 600, with the front one inside the back one.
  rainPicture = CreateTextureFromPack(kPack, "04_rain", 1, nullptr);
  frontRain = Dress(CreateSphereModel(300.0f, 3000.0f, 300.0f, 50, 50, nullptr), rainPicture);
  backRain = Dress(CreateSphereModel(600.0f, 3000.0f, 600.0f, 50, 50, nullptr), rainPicture);
  cloudPicture = CreateTextureFromPack(kPack, "04_cloud", 1, nullptr);
  cloud = Dress(CreateFloorModel(1000.0f, 1000.0f, 20, 20, 1.0f, nullptr), cloudPicture);
}

void Background40DrawCloudLayer(Model* cloud, i32 k, f32 cloudTurn) {
  cloud->ResetTransform();
  // Each layer is 200 higher, 50 further back and 36 degrees further round than the one below:
  // layer 1 is at height 200, layer 10 at 2000 after a full turn.
  cloud->SetPosition(0.0f, 200.0f * (f32)k, -50.0f * (f32)k);
  cloud->RotateY((i32)((u32)DegreeToAngle(36 * k) + RadianToAngle(cloudTurn)));
  Place(cloud);
}

// ---- The module ---------------------------------------------------------------------------------

void Background40StartRainLayer() {
  gBackground40.rainOn = 1;
  // The cycle keeps counting without rain, so it is restarted here; the rain sound then first
  // plays when it reaches 100.
  gBackground40.rainCycle = 0;
}

void Background40SetBackStates() { SetStates(true); }
void Background40SetFrontStates() { SetStates(false); }

// Near 0: with the depth test off the near plane only clips what lies behind the eye.
void Background40SetCamera() {
  Camera* camera = gScreenView.camera;
  if (!camera) return;
  const Background40State& s = gBackground40;
  // The offset is a direction from the eye: with z at 0.5, a y of 2 looks up at about 76 degrees
  // and a y of -1 down at about 63.
  const Vector3 target = {s.cameraPosition.x + s.lookOffset.x, s.cameraPosition.y + s.lookOffset.y,
                          s.cameraPosition.z + s.lookOffset.z};
  camera->SetPerspective(gScreenView.zoom * 50.0f, 0.0f, 3000.0f, 1.333f);
  camera->ResetView();
  camera->LookAt(&s.cameraPosition, &target, nullptr);
  camera->UpdateView();
  camera->Apply();
}

void Background40Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background40State& s = gBackground40;
  ReleaseAll(s);
  s.frameCounter = 0;
  s.rainOn = 0;
  s.rainAlpha = 0.0f;
  s.rainCycle = 0;
  s.underwater = 0;
  s.diveCycle = 0;
  s.rainScroll = 0.5f;
  s.cloudTurn = 0.0f;
  s.seaScroll = 0.0f;
  s.surfaceScroll = 0.0f;
  s.cameraPosition = {0.0f, 0.0f, 0.0f};
  s.lookOffset = {0.01f, 0.75f, 0.5f};
  s.lightColour[0] = 0.9f;
  s.lightColour[1] = 0.8f;
  s.lightColour[2] = 0.7f;
  s.lightPower = 0.85f;
  s.underwaterLightColour[0] = 0.8f;
  s.underwaterLightColour[1] = 0.75f;
  s.underwaterLightColour[2] = 0.95f;
  s.underwaterLightPower = 0.65f;
  Background40CreateRainAndClouds(s.rainPicture, s.frontRain, s.backRain, s.cloudPicture, s.cloud);
  s.seaPicture = CreateTextureFromPack(kPack, "04_sea", 1, nullptr);
  s.sea = Dress(CreateFloorModel(3000.0f, 2000.0f, 50, 50, 12.0f, nullptr), s.seaPicture);
  s.surfacePicture = CreateTextureFromPack(kPack, "04_surface", 1, nullptr);
  s.surface = Dress(CreateFloorModel(3000.0f, 2000.0f, 50, 50, 12.0f, nullptr), s.surfacePicture);
  s.horizonPicture = CreateTextureFromPack(kPack, "04_horizon", 1, nullptr);
  s.horizon = Dress(CreatePlaneModel(3000.0f, 1500.0f, 5, 5, 1.0f, nullptr), s.horizonPicture);
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background40Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(gBackground40);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background40Update() {
  Background40State& s = gBackground40;
  const i32 player = PlayerFindById(ManualPlayerId);
  if (player < 0) {
    WriteLog("▲マニュアルプレイヤーをロストしました。\n");
    return;
  }
  const u32 phase = gPlayState.phase;
  // Has to come before the water test below, which reads the height this call has just moved.
  PhaseSteps(s, phase);
  Background40ScrollRainAndClouds(s.rainScroll, s.cloudTurn);
  s.seaScroll += 0.025f;
  if (s.seaScroll > 1.0f) s.seaScroll -= 1.0f;
  s.surfaceScroll += 0.01f;
  if (s.surfaceScroll > 1.0f) s.surfaceScroll -= 1.0f;
  if (s.rainOn) {
    if (s.rainAlpha < 1.0f) {
      // About 1334 frames from clear to full rain.
      s.rainAlpha += 0.00075f;
      if (s.rainAlpha > 1.0f) s.rainAlpha = 1.0f;
    }
    if (s.rainCycle == 100) SoundEffectPlay(kRainSound);
  }
  bool wet = s.underwater == 1;
  // Exactly -50 counts as under water here and only a height above it surfaces, so an eye resting
  // on the level does not flip back and forth.
  if (!s.underwater && s.cameraPosition.y <= -50.0f) {
    s.underwater = 1;
    SoundEffectPlay(kDiveSound);
    // Starting at 50 delays the loop sound, played at 100, until 50 frames after the splash; from
    // then on it repeats every 150.
    s.diveCycle = 50;
    // Against the values Resurface sets, the dash start drops from 16 to 13.6 and the dash from 11
    // to 7.15, while moveSpeed stays at 4.
    SetTuning(4.0f, 13.6f, 7.15f, 1.0f, 0.015f);
    wet = true;
  } else if (s.underwater && s.cameraPosition.y > -50.0f) {
    Resurface(s);
    wet = false;
  }
  // True on the frame of the dive and false on the frame of surfacing, so no bubble is made after
  // Resurface has cleared them.
  if (wet) {
    if (s.diveCycle == 100) SoundEffectPlay(kUnderwaterLoop);
    Bubbles(s, player, phase);
  }
  s.frameCounter += 1;
  s.rainCycle = (s.rainCycle + 1) % 350;
  s.diveCycle = (s.diveCycle + 1) % 150;
}

void Background40Draw(BackgroundPass pass) {
  Background40State& s = gBackground40;
  if (!s.cloud) return;
  if (pass == 1) {
    Background40SetBackStates();
    Background40SetCamera();
    ClearTarget(0xFF000000);
    ClearZBuffer(1.0f);
    DrawBack(s);
  } else {
    Background40SetFrontStates();
    if (!s.underwater) {
      AboveWaterLight(s);
      Background40SetCamera();
      if (s.rainOn) DrawRainTube(s.frontRain, s.rainAlpha, -s.rainScroll);
    } else {
      // Under water this pass draws no model; it only sets the light.
      UnderwaterLight(s);
    }
  }
  // Turns fog and culling off so that neither carries over into later draws.
  EndPass();
}
