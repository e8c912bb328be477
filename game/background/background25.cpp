/*
 * Keeps the canyon of background 20 in a battle view and steers it by a phase number written from
 * outside. Update blends three weights according to the phase, turns them into the sideways look,
 * and uses two of them to choose which way a gust pushes the player. Terrain, snow, gust and
 * camera work is done by the Background20 functions on the numbers in gBackground25, so a change
 * to those functions shows here too. Init must run before Draw, which returns while there is no
 * terrain.
 */
#include "game/background/background25.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "game/background/background20.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"

Background25State gBackground25;

namespace {

constexpr const char* kLogName = "Background25";

void ReleaseAll(Background25State& s) {
  BackgroundRelease(s.terrain);
  BackgroundRelease(s.heightMap);
  BackgroundRelease(s.skin);
  Background20ReleaseSnowTubes(s.snow, s.backSnowTube, s.snow2, s.frontSnowTube);
}

// A full change takes about 200 frames. The last step may land slightly past 1, and the next call
// then sets exactly 1.
void Rise(f32& w) {
  if (w < 1.0f)
    w += 0.005f;
  else
    w = 1.0f;
}

void Fall(f32& w) {
  // Ending at exactly 0 matters: Update compares weight200 with weight300, and both have to come
  // out equal for a settled phase 100 to have no push.
  if (w > 0.0f)
    w -= 0.005f;
  else
    w = 0.0f;
}

void SetLight(const Background25State& s) {
  Mode3DSetLightScaled(s.lightColour[0], s.lightColour[1], s.lightColour[2], s.lightPower, BackgroundSlowFactor(),
                       false);
}

}  // namespace

void Background25Init() {
  Background25State& s = gBackground25;
  BackgroundLogLine(kLogName, "Init start");
  gScreenView.zoom = 1.0f;
  ReleaseAll(s);
  s.BackgroundPhase = 100;
  s.scrollSpeed = 20.0f;
  s.snowSpeedFactor = 2.5f;
  s.scrollPosition = 800.0f;
  s.snowScroll = 0.0f;
  s.gustActive = 0;
  s.gustTimer = 0;
  s.windStrength = 0.0f;
  s.cameraPosition = {0.0f, 500.0f, 0.0f};
  s.lookOffset = {0.0f, 1.0f, 300.0f};
  // Matches BackgroundPhase 100, so the view starts settled with no turn to play out.
  s.weight100 = 1.0f;
  s.weight200 = 0.0f;
  s.weight300 = 0.0f;
  Background20StartLight(s.lightColour, s.lightPower);
  Background20CreateTerrain(s.heightMap, s.terrain, s.skin);
  Background20CreateSnowTubes(s.snow, s.backSnowTube, s.snow2, s.frontSnowTube);
  SetFog(0.0f, 2000.0f, 0xFF5A646E);
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background25Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(gBackground25);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background25Update() {
  Background25State& s = gBackground25;
  const u32 f = gPlayState.phaseFrames;
  const i32 player = PlayerFindById(ManualPlayerId);
  if (player < 0) WriteLog("▲マニュアルプレイヤーをロストしました。\n");
  const i32 phase = s.BackgroundPhase;
  // For any other phase value the weights hold and no new gust begins, while one already running
  // is still stepped below.
  if (phase == 100 || phase == 200 || phase == 300) {
    if (phase == 100) Rise(s.weight100); else Fall(s.weight100);
    if (phase == 200) Rise(s.weight200); else Fall(s.weight200);
    if (phase == 300) Rise(s.weight300); else Fall(s.weight300);
    if (f % 1000 == 100) {
      s.gustTimer = phase == 200 ? 300 : 400;
      s.gustActive = 1;
      SoundEffectPlay(53);
    }
  }
  const f32 sway = std::sin(6.2831855f * (f32)(s.frameCounter % 2000) / 2000.0f);
  // Settled in phase 200, x is -400. A change to phase 300 moves both weights by 0.005 a frame, so
  // x slides 4 a frame and reaches 400 after about 200 frames.
  s.lookOffset.x = 100.0f * s.weight100 * sway - 400.0f * s.weight200 + 400.0f * s.weight300;
  if (Background20GustStep(s.gustActive, s.gustTimer, s.windStrength, false) && player >= 0 &&
      PlayerList[player].action != 12) {
    // The push goes against the side the look has turned to: a look toward -x pushes toward +x.
    if (s.weight200 > s.weight300)
      PlayerList[player].position.x += s.windStrength * 150.0f;
    else if (s.weight200 < s.weight300)
      PlayerList[player].position.x -= s.windStrength * 150.0f;
  }
  Background20ScrollTerrain(s.scrollPosition, s.scrollSpeed);
  Background20ScrollSnow(s.snowScroll, s.snowSpeedFactor, s.scrollSpeed, s.windStrength);
  s.frameCounter += 1;
}

void Background25SetBackStates() { Background20SetCanyonStates(1, DCULL_CCW, 54, 70, 72, BackgroundSlowFactor()); }

void Background25SetFrontStates() {
  Background20SetCanyonStates(0, DCULL_NONE, 54, 70, 72, BackgroundSlowFactor());
}

void Background25SetCamera() { Background20SetCanyonCamera(gBackground25.cameraPosition, gBackground25.lookOffset); }

void Background25Draw(BackgroundPass pass) {
  Background25State& s = gBackground25;
  if (!s.terrain) return;
  if (pass == 1) {
    Background25SetBackStates();
    Background25SetCamera();
    SetLight(s);
    Mode3DClear(54, 70, 72, BackgroundSlowFactor());
    ClearZBuffer(1.0f);
    Background20DrawTerrainTile(s.terrain, 4500.0f - s.scrollPosition, 0.5f);
    Background20DrawTerrainTile(s.terrain, 1500.0f - s.scrollPosition, 0.5f);
    SetRenderState(DRS_CULLMODE, DCULL_NONE);
    Background20DrawBackSnowLayer(s.backSnowTube, s.cameraPosition, s.snowScroll);
    return;
  }
  Background25SetFrontStates();
  Background25SetCamera();
  SetLight(s);
  SetBlendMode(BLEND_NORMAL);
  // The look's z stays at the 300 that Init set, so x = 400 gives an alpha of 400 / 500 = 0.8.
  const f32 alpha = Background20FrontSnowAlpha(s.lookOffset.x, 300.0f);
  Background20DrawFrontSnow(s.frontSnowTube, s.cameraPosition, alpha, s.snowScroll);
  Background20EndPass();
}
