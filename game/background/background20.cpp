/*
 * Runs a flight through a snowy canyon: two copies of one height-field tile slide toward the
 * camera, with snow tubes, silhouettes and wind gusts around it. Update takes the phase and its
 * frame count from gPlayState, eases speed, eye, look and zoom toward that phase's values, then
 * steps gust, terrain and snow in that order. Draw turns the state in gBackground20 into a back
 * pass and a front pass. The functions in the middle work on what the caller passes in, which is
 * how other snow backgrounds reuse them.
 */
#include "game/background/background20.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"

Background20State gBackground20;

namespace {

constexpr const char* kLogName = "Background20";
constexpr const char* kPack = "mdl\\bgMdl.dat";
constexpr u32 kFogByDepth = 0x20000000;

Texture* Picture(const char* name) { return CreateTextureFromPack(kPack, name, 1, nullptr); }

void ReleaseAll(Background20State& s) {
  BackgroundRelease(s.terrain);
  BackgroundRelease(s.heightMap);
  BackgroundRelease(s.skin);
  Background20ReleaseSnowTubes(s.snow, s.backSnowTube, s.snow2, s.frontSnowTube);
  for (int i = 0; i < 3; ++i) {
    BackgroundRelease(s.enemyPictures[i]);
    BackgroundRelease(s.enemyPlanes[i]);
  }
}

// sin(2 pi (f mod n) / n), 2 pi taken as a float.
f32 Sway(u32 f, u32 n) { return std::sin(6.2831855f * (f32)(f % n) / (f32)n); }

// Down toward the target while above it, then up while below it (the second test reads the
// value the first left).
void Toward(f32& v, f32 down, f32 up, f32 target) {
  // Close to the target the two steps can cancel out: with target 0 and steps of 1, a value of
  // 0.25 drops to -0.75 and comes back to 0.25. The value therefore settles within one step of the
  // target and need not reach it exactly.
  if (v > target) v -= down;
  if (v < target) v += up;
}

void StartGust(Background20State& s, i32 frames) {
  s.gustActive = 1;
  s.gustTimer = frames;
}

// The fly-in of phases 2 and 4: eye on toward the canyon floor, the look levelling out and
// turning toward the flight's heading.
void FlyIn(Background20State& s) {
  // Each test stops its own value, so a phase entered with part of the way done carries on from
  // there without a jump.
  if (s.scrollSpeed < 12.0f) s.scrollSpeed += 0.05f;
  if (s.cameraPosition.x > 300.0f) s.cameraPosition.x -= 1.0f;
  if (s.cameraPosition.y > 500.0f) s.cameraPosition.y -= 0.5f;
  Toward(s.lookOffset.y, 0.5f, 0.5f, 1.0f);
  if (s.lookOffset.z < 300.0f) s.lookOffset.z += 0.5f;
}

void PhaseChanges(Background20State& s, u32 p, u32 f) {
  switch (p) {
    case 2:
      FlyIn(s);
      if (f == 1000) StartGust(s, 1000);
      break;
    case 3:
      if (s.scrollSpeed < 12.0f) s.scrollSpeed += 0.05f;
      if (s.cameraPosition.x > 300.0f) s.cameraPosition.x -= 1.0f;
      // The height aimed at swings between 700 and 1100, with its top at f = 250. It moves by up
      // to about 1.26 a frame against a step of 1, so the eye can trail it a little.
      Toward(s.cameraPosition.y, 1.0f, 1.0f, 900.0f + 200.0f * Sway(f, 1000));
      Toward(s.lookOffset.y, 0.5f, 0.5f, 50.0f * Sway(f, 2000));
      if (s.lookOffset.z > -100.0f) s.lookOffset.z -= 0.5f;
      if (f % 1500 == 100) StartGust(s, 600);
      break;
    case 4:
      FlyIn(s);
      if (f == 100 || f == 3200) StartGust(s, 1000);
      break;
    case 5:
      if (s.scrollSpeed < 20.0f) s.scrollSpeed += 0.01f;
      if (s.snowSpeedFactor < 2.5f) s.snowSpeedFactor += 0.01f;
      Toward(s.cameraPosition.x, 1.0f, 1.0f, 0.0f);
      if (s.cameraPosition.y > 500.0f) s.cameraPosition.y -= 0.5f;
      // Unlike Toward, this stops at exactly 0, so the look ends straight down the canyon with no
      // small offset left.
      if (s.lookOffset.x > 0.0f) {
        s.lookOffset.x -= 1.0f;
        if (s.lookOffset.x < 0.0f) s.lookOffset.x = 0.0f;
      } else if (s.lookOffset.x < 0.0f) {
        s.lookOffset.x += 1.0f;
        if (s.lookOffset.x > 0.0f) s.lookOffset.x = 0.0f;
      }
      Toward(s.lookOffset.y, 1.0f, 1.0f, 1.0f);
      if (s.lookOffset.z < 300.0f) s.lookOffset.z += 1.0f;
      // From zoom 1 this takes about 250 frames and opens the view from 30 to 37.5 degrees.
      if (gScreenView.zoom < 1.25f) gScreenView.zoom += 0.001f;
      if (f == 1000) StartGust(s, 1000);
      break;
    case 11:
      if (gScreenView.zoom > 1.0f) gScreenView.zoom -= 0.001f;
      break;
    case 16:
      // Set outright, not eased: it is 0 at f = 0, which joins on to the 0 that phase 5 and the
      // boss view aim for, and it reaches 300 at f = 1250.
      s.lookOffset.x = 300.0f * Sway(f, 5000);
      if (gScreenView.zoom > 1.0f) gScreenView.zoom -= 0.001f;
      break;
    default: break;
  }
}

void SetLight(const Background20State& s) {
  Mode3DSetLightScaled(s.lightColour[0], s.lightColour[1], s.lightColour[2], s.lightPower, BackgroundSlowFactor(),
                       false);
}

}  // namespace

// ---- What the other snow backgrounds share ------------------------------------------------------

void Background20SetCanyonStates(u32 depth, u32 cullMode, i32 red, i32 green, i32 blue, f32 fogFactor) {
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  SetRenderState(DRS_SRCBLEND, DBLEND_SRCALPHA);
  SetRenderState(DRS_ZENABLE, depth);
  SetRenderState(DRS_ZWRITEENABLE, depth);
  SetRenderState(DRS_FOGENABLE, 1);
  if (cullMode != 0) SetRenderState(DRS_CULLMODE, cullMode);
  EnableLight(0, 1);
  Mode3DSetFog(red, green, blue, fogFactor, 0.0f, 2000.0f);
}

void Background20DrawTerrainTile(Model* terrain, f32 z, f32 grey) {
  terrain->ResetTransform();
  terrain->SetPosition(0.0f, 0.0f, z);
  terrain->SetColor(1.0f, grey, grey, grey, -1);
  terrain->UpdateTransform(0);
  terrain->Draw();
}

void Background20PlaceEnemies(BackgroundEnemy enemies[10], f32 speeds[10]) {
  for (int i = 0; i < 10; ++i) {
    enemies[i].x = (f32)(i - 160);
    enemies[i].y = 500.0f + GetRandomFloat(-200.0f, 200.0f);
    enemies[i].z = -800.0f + GetRandomFloat(-200.0f, 200.0f);
    // Gives 6.5 to 9 units a frame, more than the opening scroll speed of 5 and less than the
    // later 12.
    speeds[i] = GetRandomFloat(3.0f, 8.0f) * 0.5f + 5.0f;
  }
}

void Background20CreateSnowTubes(Texture*& snow, Model*& backTube, Texture*& snow2, Model*& frontTube) {
  snow = Picture("02_snow");
  // The second size is the long axis y, which the draw functions turn onto z with a quarter turn
  // about x.
  backTube = CreateSphereModel(300.0f, 2000.0f, 300.0f, 50, 50, nullptr);
  backTube->SetTexture(0, snow, -1, -1);
  backTube->SetFogMode(kFogByDepth, -1);
  backTube->BakeLighting(-1);
  snow2 = Picture("02_snow2");
  frontTube = CreateSphereModel(100.0f, 2000.0f, 100.0f, 50, 50, nullptr);
  frontTube->SetTexture(0, snow2, -1, -1);
  frontTube->SetFogMode(kFogByDepth, -1);
  frontTube->BakeLighting(-1);
}

void Background20ReleaseSnowTubes(Texture*& snow, Model*& backTube, Texture*& snow2, Model*& frontTube) {
  BackgroundRelease(snow);
  BackgroundRelease(backTube);
  BackgroundRelease(snow2);
  BackgroundRelease(frontTube);
}

void Background20CreateEnemyPlanes(Texture* pictures[3], Model* planes[3]) {
  static const char* const kNames[3] = {"02_enemy0", "02_enemy1", "02_enemy2"};
  for (int i = 0; i < 3; ++i) pictures[i] = Picture(kNames[i]);
  for (int i = 0; i < 3; ++i) {
    planes[i] = CreatePlaneModel(96.0f, 96.0f, 2, 2, 1.0f, nullptr);
    planes[i]->SetTexture(0, pictures[i], -1, -1);
  }
  planes[0]->SetFogMode(kFogByDepth, -1);
  planes[0]->BakeLighting(-1);
}

void Background20SetCanyonCamera(const Vector3& eye, const Vector3& lookOffset) {
  const Vector3 target = {eye.x + lookOffset.x, eye.y + lookOffset.y, eye.z + lookOffset.z};
  BackgroundSetCameraView(((gScreenView.zoom - 1.0f) + 1.0f) * 30.0f, 3000.0f, &eye, &target);
}

void Background20DrawEnemies(Model* planes[3], const BackgroundEnemy enemies[10]) {
  // Silhouette 0 answers for all ten, because Update moves the whole set together when it puts
  // them at z = 4000.
  if (!(enemies[0].z < 3000.0f)) return;
  for (int i = 0; i < 10; ++i) {
    for (int k = 0; k < 3; ++k) {
      Model* m = planes[k];
      m->ResetTransform();
      m->SetPosition(enemies[i].x, enemies[i].y, enemies[i].z);
      m->RotateY(DegreeToAngle(90));
      m->RotateX(DegreeToAngle(180));
      m->RotateZ(DegreeToAngle(180));
      m->UpdateTransform(0);
      m->Draw();
      // Planes 1 and 2 are added on top of plane 0. The mode goes back to normal afterwards so
      // that the next silhouette's plane 0 is blended plainly.
      if (k == 0) SetBlendMode(BLEND_ADD);
    }
    SetBlendMode(BLEND_NORMAL);
  }
}

void Background20CreateTerrain(Surface*& heightMap, Model*& terrain, Texture*& skin) {
  heightMap = CreateSurfaceFromPack(kPack, "02_hightrock1", 4, nullptr);
  terrain = CreateHightFieldModel(heightMap, 16, 3000.0f, 3000.0f, 1000.0f, 10, nullptr);
  terrain->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  skin = Picture("02_skin");
  terrain->SetTexture(0, skin, -1, -1);
  terrain->SetFogMode(kFogByDepth, -1);
  terrain->BakeLighting(-1);
}

void Background20StartLight(f32 colour[3], f32& power) {
  colour[0] = 0.85f;
  colour[1] = 0.85f;
  colour[2] = 1.0f;
  power = 0.8f;
}

void Background20ScrollTerrain(f32& scrollPosition, f32 scrollSpeed) {
  scrollPosition += scrollSpeed;
  // Subtracting one tile length swaps the tiles unseen: at 3805 the far tile stands at 4500 - 3805
  // = 695, and after the wrap to 805 the near one stands at 1500 - 805 = 695. The wrap length has
  // to match the tile depth and the gap between the two draws.
  if (scrollPosition > 3800.0f) scrollPosition -= 3000.0f;
}

void Background20ScrollSnow(f32& snowScroll, f32 snowSpeedFactor, f32 scrollSpeed, f32 windStrength) {
  snowScroll += snowSpeedFactor * scrollSpeed * 0.0001f + windStrength;
  if (snowScroll > 1.0f) snowScroll -= 1.0f;
}

void Background20DrawBackSnowLayer(Model* tube, const Vector3& eye, f32 snowScroll) {
  // With the depth test off the tube blends over the terrain and silhouettes drawn before it, so
  // it has to come after them.
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetBlendMode(BLEND_NORMAL);
  Background20DrawBackSnow(tube, eye, snowScroll);
}

void Background20EndPass() {
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
}

void Background20DrawBackSnow(Model* tube, const Vector3& eye, f32 snowScroll) {
  tube->ResetTransform();
  tube->SetPosition(eye.x, eye.y, eye.z);
  tube->RotateX(DegreeToAngle(90));
  tube->SetTextureOffsetV(-snowScroll, -1);
  tube->UpdateTransform(0);
  tube->Draw();
}

void Background20DrawFrontSnow(Model* tube, const Vector3& eye, f32 alpha, f32 snowScroll) {
  tube->ResetTransform();
  tube->SetPosition(eye.x, eye.y, eye.z);
  tube->SetColor(alpha, 1.0f, 1.0f, 1.0f, -1);
  tube->RotateX(DegreeToAngle(90));
  tube->SetTextureOffsetV(-snowScroll, -1);
  tube->SetTextureOffsetU(0.5f, -1);
  tube->UpdateTransform(0);
  tube->Draw();
}

// A look of (-300, 1) gives almost 1 and (0, 300) gives practically 0, so the front snow fades out
// as the look turns down the canyon.
f32 Background20FrontSnowAlpha(f32 lookX, f32 lookZ) { return std::fabs(std::cos(std::atan2(lookZ, lookX))); }

bool Background20GustStep(u8& gustActive, i32& gustTimer, f32& windStrength, bool windSound) {
  if (!gustActive) {
    if (windStrength > 0.0f) windStrength -= 0.0001f;
    return false;
  }
  if (windStrength < 0.01f) windStrength += 0.00005f;
  // Tested before the countdown, so a gust of 1000 sounds at 1000, 800, 600 and 400.
  if (windSound && gustTimer >= 400 && gustTimer % 200 == 0) SoundEffectPlay(53);
  // The frame that finds the timer at 0 clears the flag yet still returns true, so a length of N
  // gives N + 1 gust frames.
  if (gustTimer <= 0)
    gustActive = 0;
  else
    gustTimer -= 1;
  return true;
}

// ---- The module ---------------------------------------------------------------------------------

void Background20SetBossView() {
  Background20State& s = gBackground20;
  s.scrollSpeed = 20.0f;
  s.snowSpeedFactor = 2.5f;
  s.cameraPosition.x = 0.0f;
  s.cameraPosition.y = 500.0f;
  s.lookOffset = {0.0f, 1.0f, 300.0f};
  gScreenView.zoom = 1.0f;
}

void Background20Init() {
  Background20State& s = gBackground20;
  BackgroundLogLine(kLogName, "Init start");
  ReleaseAll(s);
  Background20StartOpeningView(s);
  // Set here because the shared opening view leaves it out; it puts the tiles at z = 3700 and 700.
  s.scrollPosition = 800.0f;
  Background20CreateTerrain(s.heightMap, s.terrain, s.skin);
  Background20CreateSnowTubes(s.snow, s.backSnowTube, s.snow2, s.frontSnowTube);
  Background20CreateEnemyPlanes(s.enemyPictures, s.enemyPlanes);
  SetFog(0.0f, 2000.0f, 0xFF5A646E);
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background20Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(gBackground20);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background20Update() {
  Background20State& s = gBackground20;
  const u32 p = gPlayState.phase;
  const u32 f = gPlayState.phaseFrames;
  const i32 player = PlayerFindById(ManualPlayerId);
  if (player < 0) WriteLog("▲マニュアルプレイヤーをロストしました。\n");
  if (p == 1) {
    if (s.scrollSpeed < 12.0f) s.scrollSpeed += 0.05f;
    if (s.cameraPosition.x > 300.0f) s.cameraPosition.x -= 1.5f;
    if (s.cameraPosition.y > 500.0f) s.cameraPosition.y -= 0.5f;
    if (s.lookOffset.y > -50.0f)
      for (BackgroundEnemy& e : s.enemies) e.z = 4000.0f;
  }
  // The scroll speed is taken off, so a silhouette of speed 8 gains 3 a frame at the start and
  // loses 4 once the scroll reaches 12. From z = 3000 on it stands still.
  for (int i = 0; i < 10; ++i)
    if (s.enemies[i].z < 3000.0f) s.enemies[i].z += s.enemySpeed[i] - s.scrollSpeed;
  PhaseChanges(s, p, f);
  // The gust step has to stay first in the condition: it must run every frame to age the gust,
  // even in phases without a push or with no player. The index test comes before PlayerList is
  // read. Full wind of 0.01 moves the player 1.5 units a frame.
  if (Background20GustStep(s.gustActive, s.gustTimer, s.windStrength, true) && p != 5 && p != 11 && p != 16 &&
      player >= 0 && PlayerList[player].action != 12)
    PlayerList[player].position.x += s.windStrength * 150.0f;
  Background20ScrollTerrain(s.scrollPosition, s.scrollSpeed);
  Background20ScrollSnow(s.snowScroll, s.snowSpeedFactor, s.scrollSpeed, s.windStrength);
}

void Background20SetBackStates() { Background20SetCanyonStates(1, DCULL_CCW, 90, 100, 110, BackgroundSlowFactor()); }

void Background20SetFrontStates() {
  Background20SetCanyonStates(0, DCULL_NONE, 90, 100, 110, BackgroundSlowFactor());
}

void Background20SetCamera() { Background20SetCanyonCamera(gBackground20.cameraPosition, gBackground20.lookOffset); }

void Background20Draw(BackgroundPass pass) {
  Background20State& s = gBackground20;
  if (!s.terrain) return;
  const f32 slow = BackgroundSlowFactor();
  if (pass == 1) {
    Background20SetBackStates();
    Background20SetCamera();
    SetLight(s);
    // The clear colour and the fog share 90, 100, 110 and the slow factor, so distant terrain
    // fades into the background without an edge.
    Mode3DClear(90, 100, 110, slow);
    ClearZBuffer(1.0f);
    Background20DrawTerrainTile(s.terrain, 4500.0f - s.scrollPosition, 1.0f);
    Background20DrawTerrainTile(s.terrain, 1500.0f - s.scrollPosition, 1.0f);
    SetRenderState(DRS_CULLMODE, DCULL_NONE);
    Background20DrawEnemies(s.enemyPlanes, s.enemies);
    Background20DrawBackSnowLayer(s.backSnowTube, s.cameraPosition, s.snowScroll);
    return;
  }
  Background20SetFrontStates();
  Background20SetCamera();
  SetLight(s);
  SetBlendMode(BLEND_NORMAL);
  const f32 alpha = Background20FrontSnowAlpha(s.lookOffset.x, s.lookOffset.z);
  Background20DrawFrontSnow(s.frontSnowTube, s.cameraPosition, alpha, s.snowScroll);
  Background20EndPass();
}
