// The beam handler of stage 7 and its boss battle.
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/shot/beam_step.h"

namespace {

// 7000 (moving) and 7001, 7002 (only pulled): fade in while spiralling into the firer.
i32 PulledOrb(i32 i, bool moves) {
  BeamRecord& b = BeamAt(i);
  if (b.alpha < 1.0f) {
    // From 0 the orb is fully visible after about 40 updates, while its scale takes about 200 to
    // run from 1 to 0.
    b.alpha += 0.025f;
    if (b.alpha > 1.0f) b.alpha = 1.0f;
  }
  if (moves) BeamMove(i);
  b.scale -= 0.005f;
  i32 e = EnemyFindById((i32)b.owner);
  // Without the firer there is no position to pull toward, so the orb ends at once.
  if (e == -1) return BeamRemove(i);
  BeamPull(i, EnemyTable[(size_t)e].position, b.scale);
  if (b.scale <= 0.0f) return BeamRemove(i);
  return i;
}

}  // namespace

i32 BeamUpdateStage7(i32 i) {
  BeamRecord& b = BeamAt(i);
  switch (b.type) {
    case 7000: return PulledOrb(i, true);
    case 7001: case 7002: return PulledOrb(i, false);
    case 7400: case 7401: {
      b.scale += 0.01f;
      i32 e = EnemyFindById((i32)b.owner);
      if (e >= 0) {
        const f32* p = EnemyTable[(size_t)e].position;
        // Pinned to the firer on each update while that enemy exists. If it goes, the shot stays
        // at its last place and still grows until scale 1 removes it.
        b.position = Vector3{p[0], p[1], p[2]};
      }
      if (b.scale >= 1.0f) return BeamRemove(i);
      b.age += 1;
      return i;
    }
    case 7210:
      // Shrinks in place from its creation size, harmless until it reaches 1.
      if (b.scale > 1.0f) {
        b.scale -= 0.2f;
        if (b.scale <= 1.0f) {
          b.scale = 1.0f;
          // The creation speed is dropped here, so the shot starts from rest and needs about 50
          // updates to reach 5. From scale 3 the shrinking takes about ten.
          b.speed = 0.0f;
          b.collidable = 1;
        }
      } else {
        if (b.speed < 5.0f) b.speed += 0.1f;
        BeamMove(i);
      }
      if (b.age > 100 && BeamOut(i, 50.0f)) return BeamRemove(i);
      b.age += 1;
      return i;
    case 7220:
      BeamMove(i);
      if (b.age % 2 == 0) {
        i32 e = BeamEffect(i, 7230, b.facing);
        f32 r = GetRandomFloat(-0.25f, 0.25f);
        if (e >= 0) EffectList[(size_t)e].spin += r;
      }
      if (BeamOut(i, 100.0f)) return BeamRemove(i);
      BeamAt(i).age += 1;
      return i;
    case 7250: case 7251:
      if (b.scale > 1.0f) {
        b.scale -= 0.3f;
      } else {
        b.scale = 1.0f;
      }
      // Taken after the shrink step, so a shot created at scale 4 first shows at 3.7 with alpha
      // 0.1.
      b.alpha = 1.0f - (b.scale - 1.0f) / 3.0f;
      if (b.speed < 5.0f) b.speed += 0.1f;
      BeamMove(i);
      if (b.age > 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
      b.age += 1;
      return i;
    case 7500: {
      // Below age 100 a shot that has braked to 5 falls to the other branch and gains 0.25, so it
      // hovers around 5. From 100 on it climbs to 10.
      if (b.age < 100 && b.speed > 5.0f) {
        b.speed -= 0.25f;
      } else if (b.speed < 10.0f) {
        b.speed += 0.25f;
      }
      // Homing fades to nothing by age 50, well before the final speed-up.
      f32 s = 0.05f - 0.001f * (f32)b.age;
      if (s < 0.0f) s = 0.0f;
      if (s > 0.0f) BeamTurn(i, s);
      BeamMove(i);
      BeamTrail(i, 7501);
      BeamRecord& c = BeamAt(i);
      if (c.age > 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
      c.age += 1;
      return i;
    }
    case 7501: return BeamFade(i, 0.1f);
    case 7200:
      if (b.age < 30) b.speed *= 0.95f;
      BeamMove(i);
      if (b.age > 100 && BeamOut(i, 50.0f)) return BeamRemove(i);
      b.age += 1;
      return i;
    default: return i;
  }
}
