// Stage 1's enemies. Written so far: the ball drones (flight routines 110, 111, 115 and 116) and
// their gun (routine 190). Routines not handled here keep their record as it is.
#include <cmath>

#include "engine/random.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/enemy_ai/enemy_ai_frame.h"
#include "game/shell/game_scene.h"

namespace {

constexpr f32 kPi = 3.14159265f;

// The vertical velocity falls from +2 to -2 and kicks back up.
void BallBounce(EnemyRecord& e) {
  e.speed -= 0.025f;
  if (e.speed < -2.0f) e.speed += 4.0f;
}

// Routines 110 and 111: brake along the heading until the speed passes `until`, then hover.
i32 BallHover(i32 i, f32 until) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.step == 0) {
    e.speed -= 0.05f;
    EnemyAiSpeedStep(i);
    if (e.speed < until) {
      e.stepTimer = 0;
      e.step = 1;
      e.heading = e.angle;
    }
    return i;
  }
  BallBounce(e);
  e.position[0] += 1.25f * std::sin(2.0f * kPi * (f32)(e.stepTimer % 200) / 200.0f);
  e.position[1] += e.speed;
  return i;
}

// Routines 115 and 116: cross toward -x at a random pace, sinking or rising by `drift`.
i32 BallCross(i32 i, f32 drift) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.step == 0) {
    e.stepTimer = 0;
    e.step = 1;
    f32 pace = GetRandomFloat(3.0f, 6.0f);
    e.heading = pace;
    return i;
  }
  BallBounce(e);
  e.position[0] -= e.heading;
  e.position[1] += e.speed + drift;
  if (e.position[0] < -400.0f) return EnemyAiSelfErase(i);
  return i;
}

bool BallGunFires(i32 stepTimer) {
  i32 t = stepTimer % 160;
  switch (gPlayState.difficulty) {
    case 0: return t == 108;
    case 1: return t == 100 || t == 110 || t == 120;
    default: return t >= 100 && t <= 120 && t % 5 == 0;
  }
}

i32 BallGun(i32 i) {
  const EnemyRecord& e = EnemyTable[(size_t)i];
  if (!BallGunFires(e.stepTimer)) return i;
  Vector3 muzzle = EnemyAiMuzzle(i, 0.0f, -20.0f);
  EnemyAiBeamWithFlash(i, 1010, muzzle, e.angle - kPi / 2.0f, 105, 30, 0);
  return i;
}

}  // namespace

i32 EnemyAiStage1(i32 enemy) {
  i32 player = EnemyAiFindPlayer();
  (void)player;
  switch (EnemyTable[(size_t)enemy].routine) {
    case 110: return BallHover(enemy, 0.0f);
    case 111: return BallHover(enemy, -5.0f);
    case 115: return BallCross(enemy, -2.0f);
    case 116: return BallCross(enemy, 2.0f);
    case 190: return BallGun(enemy);
    default: return enemy;
  }
}
