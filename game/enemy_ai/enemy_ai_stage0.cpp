// The tutorial's drones: the body (routine 100) glides in, hovers with a bob and fires missile
// pairs, and the script switches its hit radius or sends it off; the gun (routine 110) fires bursts.
#include <cmath>

#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/enemy_ai/enemy_ai_frame.h"
#include "game/shell/game_scene.h"
#include "game/shell/sound_effect.h"
#include "game/shot/missile.h"

namespace {

constexpr f32 kPi = 3.14159265f;

// The body, its mount and the mount's gun get one hit radius.
void SetDroneRadius(i32 body, f32 radius) {
  i32 bodyId = EnemyTable[(size_t)body].uniqueId;
  EnemyTable[(size_t)body].hitShape.shape.radius = radius;
  i32 mount = EnemyAiFindChild(bodyId, 101);
  if (mount < 0) return;
  EnemyTable[(size_t)mount].hitShape.shape.radius = radius;
  i32 gun = EnemyAiFindChild(EnemyTable[(size_t)mount].uniqueId, 102);
  if (gun >= 0) EnemyTable[(size_t)gun].hitShape.shape.radius = radius;
}

i32 DroneBody(i32 i) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  switch (e.step) {
    case 0:
      EnemyAiSpeedStep(i);
      if (e.stepTimer >= 100) {
        e.step = 1;
        e.stepTimer = -1;
      }
      return i;
    case 99:
      EnemyAiSpeedStep(i);
      if (e.stepTimer >= 100) return EnemyAiSelfErase(i);
      return i;
    case 20:
      SetDroneRadius(i, 0.0f);
      return i;
    case 21:
      SetDroneRadius(i, 30.0f);
      return i;
    default:
      break;
  }
  e.position[1] += 0.5f * std::sin(2.0f * kPi * (f32)(e.stepTimer % 200) / 200.0f);
  if (e.stepTimer > 100 && e.stepTimer % 300 == 0 && !EnemyAiTalkActive() && !EnemyAiPhaseIs(23) &&
      !EnemyAiPhaseIs(25)) {
    Vector3 at{e.position[0], e.position[1], e.position[2]};
    f32 heading = e.heading;
    ObjectHandle owner = (ObjectHandle)e.uniqueId;
    MissileCreate(at, 900, heading + 2.0f, owner, 2);
    MissileCreate(at, 900, heading - 2.0f, owner, 2);
    SoundEffectPlay(16);
  }
  return i;
}

i32 DroneGun(i32 i) {
  const EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.step != 0 || EnemyAiTalkActive() || EnemyAiPhaseIs(25)) return i;
  if (!EnemyAiCycleWindow(e.stepTimer, 160, 100, 120, 3)) return i;
  Vector3 muzzle = EnemyAiMuzzle(i, 0.0f, -20.0f);
  EnemyAiBeamWithFlash(i, 900, muzzle, e.angle - kPi / 2.0f, 103, 30, 4);
  return i;
}

}  // namespace

i32 EnemyAiStage0(i32 enemy) {
  switch (EnemyTable[(size_t)enemy].routine) {
    case 100: return DroneBody(enemy);
    case 110: return DroneGun(enemy);
    default: return enemy;
  }
}
