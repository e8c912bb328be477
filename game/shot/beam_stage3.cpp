// The beam handler of stage 3 and its boss battle.
#include <cmath>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shot/beam_step.h"

namespace {


// Removal test shared by most shots: past an age, outside the widened view.
i32 RemoveOut(i32 i, bool old, f32 margin) {
  // The view is tested only once old is true, so a young shot may be outside it.
  if (old && BeamOut(i, margin)) return BeamRemove(i);
  return i;
}

// The aimed shot: brakes, takes aim from its firer's place at age 30, then speeds up.
i32 AimedShot(i32 i) {
  BeamRecord& b = BeamAt(i);
  // Thirty updates from age 0 leave about 21 percent of the starting speed.
  if (b.age < 30) b.speed *= 0.95f;
  if (b.age == 30) {
    i32 e = EnemyFindById((i32)b.owner);
    i32 p = PlayerFindById(b.target);
    if (e >= 0 && p >= 0) {
      const EnemyRecord& enemy = EnemyTable[(size_t)e];
      const PlayerRecord& player = PlayerList[(size_t)p];
      // The angle runs from the enemy to the player, not from the shot, so shots of one firer that
      // aim together fly nearly parallel, each up to 0.15 radians off. If either lookup fails, the
      // shot keeps its old heading.
      f32 aim = atan2f(player.position.y - enemy.position[1], player.position.x - enemy.position[0]);
      f32 r = GetRandomFloat(-0.15f, 0.15f);
      b.heading = aim + r;
    }
  }
  // Age 30 itself neither brakes nor speeds up. The gain has no upper limit; leaving the view ends
  // the shot.
  if (b.age > 30) b.speed += 0.1f;
  BeamMove(i);
  b.age += 1;
  return RemoveOut(i, b.age >= 100, 50.0f);
}

// The mines: drift while braking, burst at 80, shrink, gone at 100.
i32 Mine(i32 i) {
  BeamRecord& b = BeamAt(i);
  if (b.age < 80) {
    BeamMove(i);
    b.speed *= 0.965f;
  }
  b.age += 1;
  // Age passes 80 once, so the burst effect is made once. The update that gets here from 79 has
  // still moved the mine.
  if (b.age == 80) {
    const BeamRecord& c = BeamAt(i);
    Vector3 at = c.position;
    i32 e = EffectCreate(146, &at, 0.0f, (i32)c.owner, 0);
    if (e >= 0) EffectList[(size_t)e].rate = 0.5f;
  }
  BeamRecord& c = BeamAt(i);
  // A mine of scale 1 is down to about 0 at age 99, just before the removal at 100.
  if (c.age >= 80) c.scale -= 0.05f;
  if (c.age >= 100) return BeamRemove(i);
  return RemoveOut(i, true, 50.0f);
}

}  // namespace

i32 BeamUpdateStage3(i32 i) {
  BeamRecord& b = BeamAt(i);
  switch (b.type) {
    case 3010: {
      BeamMove(i);
      BeamTrail(i, 3011);
      BeamRecord& c = BeamAt(i);
      c.age += 1;
      return RemoveOut(i, c.age > 10, 100.0f);
    }
    case 3011: case 3201: return BeamFade(i, 0.1f);
    case 3100:
      if (b.speed > 1.0f) b.speed *= 0.975f;
      BeamMove(i);
      b.age += 1;
      return RemoveOut(i, b.age > 10, 50.0f);
    case 3200: {
      BeamMove(i);
      // Brakes to 0.5 or just below, then from age 50 gains 0.5 per update up to 10. The move came
      // first, so a new speed counts from the next update.
      if (b.age < 50) {
        if (b.speed > 0.5f) b.speed -= 0.5f;
      } else if (b.speed < 10.0f) {
        b.speed += 0.5f;
      }
      BeamTrail(i, 3201);
      BeamRecord& c = BeamAt(i);
      c.age += 1;
      return RemoveOut(i, c.age > 10, 100.0f);
    }
    case 3300:
      BeamMove(i);
      b.age += 1;
      if (b.age > 30 && b.speed < 7.5f) b.speed += 0.05f;
      return RemoveOut(i, b.age >= 30, 50.0f);
    case 3500: return AimedShot(i);
    case 3930: case 3931: return Mine(i);
    case 3920:
      // The slow phase lasts until age 200, but the view test already applies from 50, so a shot
      // can be removed before it speeds up again. From 1.5 the climb to 7.5 takes about 40
      // updates.
      if (b.age < 200) {
        if (b.speed > 1.5f) b.speed -= 0.1f;
      } else if (b.speed < 7.5f) {
        b.speed += 0.15f;
      }
      BeamMove(i);
      b.age += 1;
      return RemoveOut(i, b.age >= 50, 50.0f);
    case 3925:
      if (b.age < 50) {
        // The factor leaves about half a percent of the speed after 50 updates, so the later climb
        // starts almost from rest and takes about 300 updates to reach 7.5.
        if (b.speed > 0.0f) b.speed *= 0.9f;
      } else if (b.speed < 7.5f) {
        b.speed += 0.025f;
      }
      BeamMove(i);
      b.age += 1;
      return RemoveOut(i, b.age >= 50, 50.0f);
    case 3950: {
      BeamMove(i);
      if (b.speed > 4.5f) b.speed -= 0.125f;
      BeamTrail(i, 3951);
      BeamAt(i).age += 1;
      return RemoveOut(i, true, 50.0f);
    }
    case 3951: return BeamFade(i, 0.075f);
    default: return i;
  }
}
