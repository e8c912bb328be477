/*
 * Keeps an orbiting view of sky, tornado and wind going by running background 30's rig on a state
 * of its own. Init fixes speed, height and tilt; Update then changes only the orbit, the eye, the
 * scrolls and the counter, and Draw renders either the back pass or the front wind tube from them.
 */
#include "game/background/background35.h"

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/render_state.h"
#include "game/player/player_list.h"
#include "game/shell/mode3d.h"

Background35State gBackground35;

namespace {
constexpr const char* kLogName = "Background35";
}  // namespace

void Background35Init() {
  Background35State& s = gBackground35;
  BackgroundLogLine(kLogName, "Init start");
  Background30ReleaseAll(s);
  Background30ResetOrbit(s);
  // These four values are the limits that phases 6 and 7 of background 30 move toward, so this
  // view matches the end of that climb.
  s.speedFactor = 0.35f;
  s.tornadoAlpha = 1.0f;
  s.cameraHeight = 1000.0f;
  s.lookRise = -500.0f;
  Background30CreateWindAndSky(s);
  Background30CreateTornado(s);
  BackgroundResetView(1);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background35Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  Background30ReleaseAll(gBackground35);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background35Update() {
  Background35State& s = gBackground35;
  const i32 player = PlayerFindById(ManualPlayerId);
  if (player < 0) {
    WriteLog("▲マニュアルプレイヤーをロストしました。\n");
    return;
  }
  Background30OrbitTurn(s);
  s.eyePosition.y = Background30EyeHeight(s.cameraHeight, PlayerList[player].position.y);
  Background30OrbitScroll(s);
  Background30TornadoScroll(s);
  s.frameCounter += 1;
}

void Background35SetCamera() {
  Background30SetRisingCamera(gBackground35);
}

void Background35Draw(BackgroundPass pass) {
  Background35State& s = gBackground35;
  if (!s.sky) return;
  const f32 slow = BackgroundSlowFactor();
  if (pass != 1) {
    Background30DrawFront(s, slow, Background35SetCamera);
    return;
  }
  // Can be shared because it reads only the slow factor and nothing of gBackground30.
  Background30SetBackStates();
  Background30SetLight(s, slow);
  Background35SetCamera();
  Background30DrawSky(s);
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  Background30DrawTornado(s);
  Background30EndPass();
}
