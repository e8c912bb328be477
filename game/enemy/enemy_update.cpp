/*
 * Takes each EnemyRecord through its frame, walking EnemyTable by index because behaviours can
 * append or erase records while the loop is under way. A dying record only ages and goes to
 * EnemyPostUpdate; the others get the barrier step, the boss hook or RunBehaviour, then the
 * placement of their parts, then the timers. EnemyPostUpdate comes last, so its modulo tests see
 * the age already raised. Records are looked up again by index after calls that may move the
 * table.
 */
#include "game/enemy/enemy_update.h"

#include "engine/app_frame.h"
#include "engine/matrix.h"
#include "engine/random.h"
#include "game/background/background40.h"
#include "game/effect/effect.h"
#include "game/effect/smoke.h"
#include "game/effect/spark.h"
#include "game/enemy/barrier_ring.h"
#include "game/enemy/enemy_motion.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"

namespace {

// Fire scatter (half-width of the square, world units) and frames between burn ticks.
struct BurnSetting {
  f32 range;
  i32 period;
};

// Size class 4 ticks on every frame and scatters its fire up to 150 away on x and y; a class
// outside 2 to 4 gets the smallest range.
BurnSetting BurnOf(i32 sizeClass) {
  switch (sizeClass) {
    case 2: return {35.0f, 3};
    case 3: return {80.0f, 2};
    case 4: return {150.0f, 1};
    default: return {20.0f, 3};
  }
}

Vector3 PositionOf(const EnemyRecord& e) { return {e.position[0], e.position[1], e.position[2]}; }

// One wreck puff at a random offset within +-range of the record, x drawn first.
void WreckPuff(i32 index, f32 range) {
  const f32 dx = GetRandomFloat(-range, range);
  const f32 dy = GetRandomFloat(-range, range);
  const EnemyRecord& e = EnemyTable[(size_t)index];
  const Vector3 p = {e.position[0] + dx, e.position[1] + dy, e.position[2]};
  SmokeCreate(&p, 20, 0.0f, e.uniqueId, 0);
}

// Without a hook the index comes back unchanged, which the loop reads as the record still
// standing.
i32 RunBehaviour(i32 i) {
  const EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.routine < 100) return EnemyCommonAi(i);
  return gPlayState.hooks.enemyAi ? gPlayState.hooks.enemyAi(i) : i;
}

i32 RunBoss(i32 i) { return gPlayState.hooks.bossAi ? gPlayState.hooks.bossAi(i) : i; }

}  // namespace

void EnemyUpdate() {
  i32 i = 0;
  while (i < (i32)EnemyTable.size()) {
    if (EnemyTable[(size_t)i].status & StatusDying) {
      EnemyTable[(size_t)i].age += 1;
      EnemyPostUpdate(i);
      i += 1;
      continue;
    }
    if (EnemyTable[(size_t)i].barrierCounter != 0) BarrierRingUpdate(i);
    i32 r;
    if (EnemyTable[(size_t)i].uniqueId == BossUniqueId) {
      r = RunBoss(i);
      // A behaviour that erased record 5 returns 4, so the loop looks at index 5 again, where the
      // next record now stands.
      if (r != i) {
        i = r + 1;
        continue;
      }
      EnemyRecord& boss = EnemyTable[(size_t)i];
      // An extra update runs the boss a second time in this frame. The timers go up first, so the
      // second run sees the next tick, and the reference is not used after it.
      if (boss.extraUpdates > 0) {
        boss.extraUpdates -= 1;
        boss.age += 1;
        boss.stepTimer += 1;
        r = RunBoss(i);
      }
    } else {
      r = RunBehaviour(i);
    }
    if (r != i) {
      i = r + 1;
      continue;
    }
    // Done after the behaviour, so the parts follow where their root stands in this frame.
    if (EnemyTable[(size_t)i].parentId == -1) {
      const i32 id = EnemyTable[(size_t)i].uniqueId;
      for (i32 j = 0; j < (i32)EnemyTable.size(); ++j)
        if (EnemyTable[(size_t)j].parentId == id) EnemyPartPlace(j, i, EnemyTable[(size_t)i].mirror);
    }
    EnemyTable[(size_t)i].age += 1;
    EnemyTable[(size_t)i].stepTimer += 1;
    EnemyPostUpdate(i);
    i += 1;
  }
}

i32 EnemyCommonAi(i32 index) {
  if (PlayerFindById(ManualPlayerId) < 0) WriteLog("▲マニュアルプレイヤーをロストしました。\n");
  const EnemyRecord& e = EnemyTable[(size_t)index];
  if (e.routine != 99) return index;
  // The puffs come at stepTimer 15, 20, 25 and so on; step 0 gives two of them, at ranges 50 and
  // 80.
  if (e.stepTimer <= 10 || e.stepTimer % 5 != 0) return index;
  const i32 step = e.step;
  if (step == 0) WreckPuff(index, 50.0f);
  WreckPuff(index, step == 1 ? 20.0f : 80.0f);
  return index;
}

void EnemyPostUpdate(i32 index) {
  {
    EnemyRecord& e = EnemyTable[(size_t)index];
    // Masked bits go before anything below reads them, so an immune record neither burns nor dies
    // here.
    e.status &= ~(e.immuneMask & (StatusBurning | StatusDying));
  }
  if (EnemyTable[(size_t)index].status & StatusBurning) {
    const BurnSetting burn = BurnOf(EnemyTable[(size_t)index].sizeClass);
    const f32 dx = GetRandomFloat(-burn.range, burn.range);
    const f32 dy = GetRandomFloat(-burn.range, burn.range);
    const EnemyRecord& e = EnemyTable[(size_t)index];
    const Vector3 p = {e.position[0] + dx, e.position[1] + dy, e.position[2]};
    const i32 id = e.uniqueId;
    EffectCreate(400, &p, kPi / 2.0f, id, 0);
    if (EnemyTable[(size_t)index].age % 2 == 0) SparkCreate(&p, 110, 255, 64, 0, 3, 1, kPi / 2.0f, id);
    EnemyRecord& b = EnemyTable[(size_t)index];
    if (b.age % burn.period == 0) {
      // One percent of maxHp, but at least 1: 500 gives 5, while 50 gives 0 and so 1.
      i32 d = b.maxHp / 100;
      if (d <= 0)
        d = 1;
      else if (d > 10)
        d = 5;
      b.hp -= d;
      if (b.hp <= 0) {
        b.status &= ~StatusBurning;  // burning never destroys a record
        b.hp = 1;
      }
    }
    // Under the stage-4 sea a fire lasts at most this one frame.
    if (gPlayState.stage == 4 && gBackground40.underwater == 1) b.status &= ~StatusBurning;
  }
  if (EnemyTable[(size_t)index].status & StatusDying) {
    const EnemyRecord& e = EnemyTable[(size_t)index];
    if (e.deathTimer % 3 == 0 && e.parentId == -1) {
      const f32 a = GetRandomFloat(-kPi, kPi);
      // The burst lands 20 to 60 away from the root, in direction a.
      const f32 d = GetRandomFloat(0.0f, 40.0f) + 20.0f;
      f32 v[2] = {d, 0.0f};
      VectorRotate(v, a);
      const EnemyRecord& r = EnemyTable[(size_t)index];
      const Vector3 p = {r.position[0] + v[0], r.position[1] + v[1], r.position[2]};
      EffectCreate(510, &p, a - kThreeQuarterPi, r.uniqueId, 0);
    }
    EnemyRecord& r = EnemyTable[(size_t)index];
    // Counting from 0, the sequence ends at its 201st post-update. The mask then keeps StatusDying
    // from taking hold again, and the record stays in the table.
    if (r.deathTimer >= 200) {
      r.status = 0;
      r.immuneMask |= StatusDying;
    }
    r.deathTimer += 1;
  }
  if ((EnemyTable[(size_t)index].status & StatusTrailA) && EnemyTable[(size_t)index].age % 4 == 0) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    const EnemyRecord& e = EnemyTable[(size_t)index];
    const Vector3 p = PositionOf(e);
    EffectCreate(6960, &p, a, e.uniqueId, 0);
  }
  if ((EnemyTable[(size_t)index].status & StatusTrailB) && EnemyTable[(size_t)index].age % 4 == 0) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    const EnemyRecord& e = EnemyTable[(size_t)index];
    const Vector3 p = PositionOf(e);
    EffectCreate(6961, &p, a, e.uniqueId, 0);
  }
}
