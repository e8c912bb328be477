// The last boss's battle camera.
#include "game/stage/battle_camera.h"

#include <math.h>

#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"

BattleCamera gStage8Camera;
BattleCamera gStage18Camera;

void BattleCameraSet(BattleCamera* camera, i32 mode) {
  // Only the centre is kept: PairFraming blends the zoom from 1 or the swell, and BackToCentre
  // steps it from where it stands.
  camera->start[0] = gScreenView.centreX;
  camera->start[1] = gScreenView.centreY;
  camera->start[2] = gScreenView.centreZ;
  camera->mode = mode;
  camera->blend = 0.0f;
}

void StageScript8CameraSet(i32 mode) { BattleCameraSet(&gStage8Camera, mode); }
void StageScript18CameraSet(i32 mode) { BattleCameraSet(&gStage18Camera, mode); }

namespace {

void PairFraming(BattleCamera* c, i32 phaseFrame, i32 player) {
  const i32 b = EnemyFindById(BossUniqueId);
  if (b < 0) return;
  const Vector3 she = PlayerList[(size_t)player].position;
  const EnemyRecord& boss = EnemyTable[(size_t)b];
  const f32 dx = boss.position[0] - she.x;
  const f32 dy = boss.position[1] - she.y;
  const f32 d = sqrtf(dx * dx + dy * dy);
  // The zoom is 1 up to a distance of 280, 1.5 at 550, and stays at 1.75 from 685 on.
  f32 z = (d - 280.0f) / 540.0f + 1.0f;
  if (z < 1.0f) z = 1.0f;
  if (z > 1.75f) z = 1.75f;
  const f32 blend = c->blend;
  if (c->mode == 0 && phaseFrame < 400) {
    // Runs 1, 2, 1 at frames 0, 200 and 400, but weighs only 1 - blend: at frame 100 with blend
    // 0.5 and z 1 the zoom is 1.25.
    const f32 swell = 1.5f - 0.5f * cosf(2.0f * kPi * (f32)phaseFrame / 400.0f);
    gScreenView.zoom = blend * z + swell * (1.0f - blend);
  } else {
    gScreenView.zoom = blend * z + (1.0f - blend);
  }
  const f32 m[3] = {(she.x + boss.position[0]) * 0.5f, (she.y + boss.position[1]) * 0.5f,
                    (she.z + boss.position[2]) * 0.5f};
  f32 centre[3];
  if (blend < 1.0f) {
    // Growing by 0.005 takes 200 frames; the centre is mixed before the step, so the first frame
    // still shows the start.
    for (int i = 0; i < 3; ++i) centre[i] = blend * m[i] + (1.0f - blend) * c->start[i];
    c->blend += 0.005f;
    if (c->blend > 1.0f) c->blend = 1.0f;
  } else {
    c->blend = 1.0f;
    for (int i = 0; i < 3; ++i) centre[i] = m[i];
  }
  gScreenView.centreX = centre[0];
  gScreenView.centreY = centre[1];
  gScreenView.centreZ = centre[2];
  gPlayState.arenaHalfWidth = 720.0f;
  gPlayState.arenaHalfHeight = 720.0f;
}

void BackToCentre(BattleCamera* c) {
  // The steps of 0.01 are clamped at 1, so the zoom settles there instead of swinging around it.
  // From 1.75 this takes about 75 frames.
  f32& zoom = gScreenView.zoom;
  if (zoom > 1.0f) {
    zoom -= 0.01f;
    if (zoom < 1.0f) zoom = 1.0f;
  } else if (zoom < 1.0f) {
    zoom += 0.01f;
    if (zoom > 1.0f) zoom = 1.0f;
  }
  if (c->blend < 1.0f) {
    // The target is the origin, so only the fading start is left of the blend.
    gScreenView.centreX = (1.0f - c->blend) * c->start[0];
    gScreenView.centreY = (1.0f - c->blend) * c->start[1];
    gScreenView.centreZ = (1.0f - c->blend) * c->start[2];
    c->blend += 0.01f;
    if (c->blend > 1.0f) c->blend = 1.0f;
  } else {
    c->blend = 1.0f;
    gScreenView.centreX = 0.0f;
    gScreenView.centreY = 0.0f;
    gScreenView.centreZ = 0.0f;
  }
  // The arena follows the zoom, from half sizes of 480 by 360 at 1.5 to 320 by 240 at 1.
  gPlayState.arenaHalfWidth = zoom * 320.0f;
  gPlayState.arenaHalfHeight = zoom * 240.0f;
}

}  // namespace

void BattleCameraStep(BattleCamera* camera, i32 phaseFrame, i32 player) {
  switch (camera->mode) {
    case 0:
    case 1: PairFraming(camera, phaseFrame, player); return;
    case 10: BackToCentre(camera); return;
    default: return;
  }
}
