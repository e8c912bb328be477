/*
 * Flies an eye round a circle over a desert and draws sky, terrain, tornado and wind from it.
 * Update first steps the phase's values, then turns the orbit, derives the eye height from the new
 * camera height and the heroine's y, and moves the scrolls; Draw only reads that state, in a back
 * and a front pass. The rig functions take the state as a parameter, so other backgrounds can run
 * them on their own. Init leaves the eye position to the first Update.
 */
#include "game/background/background30.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "game/effect/smoke.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"

Background30State gBackground30;

namespace {

constexpr const char* kLogName = "Background30";
constexpr const char* kPack = "mdl\\bgMdl.dat";
constexpr u32 kFogByDepth = 0x20000000;
constexpr u32 kNoFog = 0x10000000;

// The camera sinks toward 60 in phases 3 and 4 and stops at the first height not above it.
void Sink(f32& height, f32 step) {
  if (height > 60.0f) height -= step;
}

// Steps are per frame, and a phase without a case holds its values. Phase 1 brakes from Init's
// 1.25 to about 0.25 in some 200 frames; phase 4 takes that to 0.5 in about 250. Limits are tested
// before the step, so a value can end up to one step past its limit.
void PhaseSteps(Background30State& s, u32 phase) {
  switch (phase) {
    case 1:
      if (s.speedFactor > 0.25f) s.speedFactor -= 0.005f;
      break;
    case 3: Sink(s.cameraHeight, 0.1f); break;
    case 4:
      if (s.speedFactor < 0.5f) s.speedFactor += 0.001f;
      Sink(s.cameraHeight, 0.5f);
      break;
    case 6:
    case 7:
      if (s.speedFactor > 0.35f) s.speedFactor -= 0.001f;
      // Below 200 both height lines apply, 0.75 a frame in all; from there only the second does,
      // 0.25 a frame up to 1000.
      if (s.cameraHeight < 200.0f) s.cameraHeight += 0.5f;
      if (s.cameraHeight < 1000.0f) s.cameraHeight += 0.25f;
      if (s.lookRise > -500.0f) s.lookRise -= 0.5f;
      // From 0 to full opacity takes about 800 frames. Nothing tests the alpha before the step, so
      // the clamp is what stops it.
      s.tornadoAlpha += 0.00125f;
      if (s.tornadoAlpha > 1.0f) s.tornadoAlpha = 1.0f;
      break;
    default: break;
  }
}

void DrawTerrain(Model* terrain, f32 orbitAngle) {
  terrain->ResetTransform();
  terrain->SetPosition(0.0f, -30.0f, 0.0f);
  terrain->RotateY((i32)RadianToAngle(orbitAngle));
  terrain->UpdateTransform(0);
  terrain->Draw();
}

// A tube around the eye, laid on its side and turned against the orbit.
void DrawTube(Model* tube, const Vector3& eye, f32 orbitAngle, f32 scrollV) {
  tube->SetPosition(eye.x, eye.y, eye.z);
  tube->RotateY((i32)RadianToAngle(-orbitAngle));
  tube->RotateX(DegreeToAngle(90));
  tube->SetTextureOffsetV(scrollV, -1);
  tube->UpdateTransform(0);
  tube->Draw();
}

}  // namespace

// ---- The shared rig -----------------------------------------------------------------------------

void Background30ReleaseAll(Background30State& s) {
  BackgroundRelease(s.sandHeightMap);
  BackgroundRelease(s.sand);
  BackgroundRelease(s.sandPicture);
  BackgroundRelease(s.rockHeightMap);
  BackgroundRelease(s.rock);
  BackgroundRelease(s.rockPicture);
  BackgroundRelease(s.wind);
  BackgroundRelease(s.windPicture);
  BackgroundRelease(s.sky);
  BackgroundRelease(s.skyPicture);
  BackgroundRelease(s.tornado);
  BackgroundRelease(s.tornadoPicture);
}

// Speed factor, camera height, look rise, eye position and the tornado's values are left alone;
// each Init sets its own speed factor and camera height after this call.
void Background30ResetOrbit(Background30State& s) {
  s.frameCounter = 0;
  s.orbitSpeed = 5.0f;
  s.orbitRadius = 1900.0f;
  s.orbitAngle = 0.0f;
  s.skyAngle = 0.0f;
  s.windScroll = 0.0f;
  s.lightColour[0] = 1.0f;
  s.lightColour[1] = 0.9f;
  s.lightColour[2] = 0.75f;
  s.lightPower = 0.75f;
}

// The picture goes into the caller's holder, which Background30ReleaseAll releases later; the
// model is returned so that a creation call can be wrapped directly.
Model* Background30Dress(Model* model, Texture*& picture, const char* name, u32 fogMode) {
  picture = CreateTextureFromPack(kPack, name, 1, nullptr);
  model->SetTexture(0, picture, -1, -1);
  model->SetFogMode(fogMode, -1);
  model->BakeLighting(-1);
  return model;
}

void Background30OrbitTurn(Background30State& s) {
  // At factor 1.25 this is 5 / 3800 * 1.25, about 0.00165 radians a frame or some 3820 frames a
  // round. Steps this small need only one subtraction to wrap. The factor must stay positive, as
  // nothing wraps at -pi.
  const f32 step = s.orbitSpeed / (2.0f * s.orbitRadius) * s.speedFactor;
  s.orbitAngle += step;
  if (s.orbitAngle > kPi) s.orbitAngle -= kTwoPi;
  s.skyAngle += 1.75f * step;
  if (s.skyAngle > kPi) s.skyAngle -= kTwoPi;
  s.eyePosition.x = (f32)(std::cos((f64)s.orbitAngle) * s.orbitRadius);
  s.eyePosition.z = (f32)(std::sin((f64)s.orbitAngle) * s.orbitRadius);
}

void Background30OrbitScroll(Background30State& s) {
  // 5 / 300 * 1.25 is about 0.021 a frame, so at Init's speed the offset goes round once in 48
  // frames.
  s.windScroll += s.orbitSpeed / 300.0f * s.speedFactor;
  if (s.windScroll > 1.0f) s.windScroll -= 1.0f;
}

// At a half height of 240 the heroine's part is 0 and the eye stays at cameraHeight. At 360 the
// factor is 0.5, so y -100 gives 0.5 * -20 and puts the eye 10 lower.
f32 Background30EyeHeight(f32 cameraHeight, f32 playerY) {
  return (gPlayState.arenaHalfHeight / 240.0f - 1.0f) * (playerY / 5.0f) + cameraHeight;
}

void Background30SetLight(const Background30State& s, f32 factor) {
  Mode3DSetLightScaled(s.lightColour[0], s.lightColour[1], s.lightColour[2], s.lightPower, factor, false);
}

void Background30DrawSky(const Background30State& s) {
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  s.sky->ResetTransform();
  s.sky->SetPosition(s.eyePosition.x, s.eyePosition.y, s.eyePosition.z);
  s.sky->RotateY((i32)RadianToAngle(-s.skyAngle));
  s.sky->UpdateTransform(0);
  s.sky->Draw();
}

void Background30DrawTornado(const Background30State& s) {
  s.tornado->ResetTransform();
  s.tornado->SetColor(s.tornadoAlpha, 1.0f, 1.0f, 1.0f, -1);
  DrawTube(s.tornado, s.eyePosition, s.orbitAngle, s.tornadoScroll);
}

void Background30DrawFront(const Background30State& s, f32 lightFactor, void (*setCamera)()) {
  // Neither the destination blend nor culling is set: both stay as the frame's draws left them.
  BackgroundFrontStates();
  Background30SetLight(s, lightFactor);
  // Passed in as a function because each background's camera reads its own global state.
  setCamera();
  s.wind->ResetTransform();
  DrawTube(s.wind, s.eyePosition, s.orbitAngle, -s.windScroll);
  Background30EndPass();
}

void Background30CreateWindAndSky(Background30State& s) {
  s.wind = Background30Dress(CreateSphereModel(300.0f, 2000.0f, 300.0f, 50, 50, nullptr), s.windPicture, "03_wind",
                             kFogByDepth);
  s.sky = Background30Dress(CreateSphereModel(1500.0f, 1500.0f, 1500.0f, 100, 100, nullptr), s.skyPicture, "03_sky",
                            kNoFog);
}

void Background30CreateTornado(Background30State& s) {
  s.tornado = Background30Dress(CreateSphereModel(300.0f, 2000.0f, 300.0f, 50, 50, nullptr), s.tornadoPicture,
                                "03_tornade", kNoFog);
}

void Background30TornadoScroll(Background30State& s) {
  s.tornadoScroll += s.orbitSpeed / 600.0f * s.speedFactor;
  if (s.tornadoScroll > 1.0f) s.tornadoScroll -= 1.0f;
}

void Background30SetDesertStates(f32 fogFactor) {
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  SetRenderState(DRS_SRCBLEND, DBLEND_SRCALPHA);
  SetBlendMode(BLEND_NORMAL);
  BackgroundDepthStates(1, 1, DCULL_CCW);
  Mode3DSetFog(119, 108, 77, fogFactor, 0.0f, 1500.0f);
}

void Background30SetRisingCamera(const Background30State& s) {
  // With Init's values the target is 5 below the eye. At height 1000 and rise -500 it is 500 above
  // it, so the view tilts upward even though the eye has climbed.
  const Vector3 target = {0.0f, s.eyePosition.y + s.cameraHeight + s.lookRise, 0.0f};
  BackgroundSetCameraView(30.0f, 3000.0f, &s.eyePosition, &target);
}

void Background30EndPass() {
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
}

// ---- The module ---------------------------------------------------------------------------------

void Background30Init() {
  Background30State& s = gBackground30;
  BackgroundLogLine(kLogName, "Init start");
  Background30ReleaseAll(s);
  Background30ResetOrbit(s);
  s.tornadoScroll = 0.0f;
  s.speedFactor = 1.25f;
  s.tornadoAlpha = 0.0f;
  s.cameraHeight = 0.0f;
  s.lookRise = -5.0f;
  s.sandHeightMap = CreateSurfaceFromPack(kPack, "03_hightsand", 4, nullptr);
  s.sand = CreateHightFieldModel(s.sandHeightMap, 16, 4000.0f, 4000.0f, 250.0f, 20, nullptr);
  s.sand->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  Background30Dress(s.sand, s.sandPicture, "03_sand", kFogByDepth);
  s.rockHeightMap = CreateSurfaceFromPack(kPack, "03_hightrock", 4, nullptr);
  s.rock = CreateHightFieldModel(s.rockHeightMap, 8, 4000.0f, 4000.0f, 350.0f, 20, nullptr);
  s.rock->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  Background30Dress(s.rock, s.rockPicture, "03_rock", kFogByDepth);
  Background30CreateWindAndSky(s);
  Background30CreateTornado(s);
  BackgroundResetView(1);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background30Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  Background30ReleaseAll(gBackground30);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background30Update() {
  Background30State& s = gBackground30;
  PlayState& ps = gPlayState;
  const i32 player = PlayerFindById(ManualPlayerId);
  // Without the heroine the scene stands still for the frame: no phase steps, orbit, scrolls or
  // counter.
  if (player < 0) {
    WriteLog("▲マニュアルプレイヤーをロストしました。\n");
    return;
  }
  const u32 phase = ps.phase;
  PhaseSteps(s, phase);
  if (s.tornadoAlpha > 0.5f && s.frameCounter % 200 == 0 && phase != 16) SoundEffectPlay(57);  // "tornade.wav"
  // Uses the height just stepped: 200 would give 240, 130 gives 300 and 60 gives 360. It comes
  // before the eye height, which reads the new arena size in the same frame.
  if ((phase == 3 || phase == 4 || phase == 6) && s.cameraHeight < 200.0f)
    ps.arenaHalfHeight = (200.0f - s.cameraHeight) / 140.0f * 120.0f + 240.0f;
  Background30OrbitTurn(s);
  const f32 playerX = PlayerList[player].position.x;
  const f32 playerY = PlayerList[player].position.y;
  s.eyePosition.y = Background30EyeHeight(s.cameraHeight, playerY);
  Background30OrbitScroll(s);
  Background30TornadoScroll(s);
  if (s.eyePosition.y + playerY < -100.0f && ps.frameIndex % 3 == 0) {
    Vector3 at = {playerX, 0.0f, 0.0f};
    at.y = GetRandomFloat(-10.0f, 10.0f) - 300.0f;
    // Both records by index: the smoke pool may move as it grows.
    const i32 puff = SmokeCreate(&at, 301, 0.0f, (i32)PlayerList[player].id, 0);
    if (puff >= 0) {
      // A sum of -150 leaves the scale alone, -105 takes 0.5 off and -195 adds 0.5, so the lower
      // she flies the larger the puff.
      SmokeList[puff].scale -= (s.eyePosition.y + playerY + 150.0f) / 90.0f;
      if (PlayerList[player].action == 14) SmokeList[puff].scale += 1.0f;
    }
  }
  s.frameCounter += 1;
}

void Background30SetBackStates() { Background30SetDesertStates(BackgroundSlowFactor()); }

void Background30SetCamera() {
  Background30SetRisingCamera(gBackground30);
}

void Background30Draw(BackgroundPass pass) {
  Background30State& s = gBackground30;
  if (!s.sky) return;
  const f32 slow = BackgroundSlowFactor();
  if (pass != 1) {
    Background30DrawFront(s, slow, Background30SetCamera);
    return;
  }
  Background30SetBackStates();
  Background30SetLight(s, slow);
  Background30SetCamera();
  Background30DrawSky(s);
  // Drawing the sky turned culling off; the terrains need it back on.
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  DrawTerrain(s.sand, s.orbitAngle);
  DrawTerrain(s.rock, s.orbitAngle);
  // With the depth test off the tornado covers the terrain at any distance, so it has to be drawn
  // after it.
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  if (s.tornadoAlpha > 0.0f) Background30DrawTornado(s);
  Background30EndPass();
}
