// The beam handler of stage 6 and its boss battle.
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/shell/game_scene.h"
#include "game/shot/beam_step.h"

namespace {


// 6940 and 6950: a trail of effects, each turned to the shot's heading.
i32 EffectTrailShot(i32 i, i32 effectKind) {
  BeamMove(i);
  f32 angle = GetRandomFloat(-kPi, kPi);
  i32 e = BeamEffect(i, effectKind, angle);
  BeamRecord& b = BeamAt(i);
  // The random angle goes into the creation call alone; the effect's angle field is then
  // overwritten with the heading. A negative index means there is no effect to write to.
  if (e >= 0) EffectList[(size_t)e].angle = b.heading;
  if (b.age > 10 && BeamOut(i, 100.0f)) return BeamRemove(i);
  b.age += 1;
  return i;
}

// 6970 and 6971: every other frame an effect whose rotation is jittered.
i32 JitterTrailShot(i32 i, i32 effectKind) {
  BeamMove(i);
  if (BeamAt(i).age % 2 == 0) {
    i32 e = BeamEffect(i, effectKind, BeamAt(i).facing);
    // Drawn outside the test below, so the number of random draws doesn't depend on whether an
    // effect was made.
    f32 r = GetRandomFloat(-0.25f, 0.25f);
    if (e >= 0) EffectList[(size_t)e].spin += r;
  }
  if (BeamOut(i, 100.0f)) return BeamRemove(i);
  BeamAt(i).age += 1;
  return i;
}

// 6200: harmless and still while it fades in, then aimed with a spread by difficulty.
i32 ChargingShot(i32 i) {
  BeamRecord& b = BeamAt(i);
  if (b.alpha < 1.0f) {
    b.alpha += 0.1f;
    // Matched to the alpha step: from alpha 0 and scale 9, ten updates bring both to 1. The block
    // below then sets them exactly, so rounding can't leave a remainder.
    b.scale -= 0.8f;
    if (b.alpha >= 1.0f) {
      b.alpha = 1.0f;
      b.scale = 1.0f;
      // Collision is switched on in the same update that completes the fade and picks the heading;
      // the first move comes one update later, because this branch returns early.
      b.collidable = 1;
      i32 p = BeamTargetPlayer(i);
      if (p >= 0) {
        b.heading = BeamAimAt(i, p);
        // Difficulty 1 spreads by up to 0.1 radians and 2 by up to 0.25. Any other value keeps the
        // exact aim.
        if (gPlayState.difficulty == 1) {
          f32 r = GetRandomFloat(-0.1f, 0.1f);
          b.heading += r;
        } else if (gPlayState.difficulty == 2) {
          f32 r = GetRandomFloat(-0.25f, 0.25f);
          b.heading += r;
        }
      }
    }
    b.age += 1;
    return i;
  }
  if (b.speed < 4.0f) b.speed += 0.025f;
  BeamMove(i);
  if (BeamOut(i, 30.0f)) return BeamRemove(i);
  b.age += 1;
  return i;
}

}  // namespace

i32 BeamUpdateStage6(i32 i) {
  BeamRecord& b = BeamAt(i);
  switch (b.type) {
    case 6100: {
      if (b.speed > 5.0f) b.speed -= 0.5f;
      // The turn limit is 0.05 at age 0, 0.03 at 10 and gone at 25, after which the shot flies
      // straight.
      f32 s = 0.05f - 0.002f * (f32)b.age;
      if (s < 0.0f) s = 0.0f;
      if (s > 0.0f) BeamTurn(i, s);
      BeamMove(i);
      BeamTrail(i, 6101);
      BeamRecord& c = BeamAt(i);
      if (c.age > 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
      c.age += 1;
      return i;
    }
    case 6101: return BeamFade(i, 0.1f);
    case 6200: return ChargingShot(i);
    case 6700:
      if (b.scale > 1.0f) b.scale -= 0.1f;
      if (b.speed > 4.0f) b.speed *= 0.95f;
      BeamSpin(i, 0.125f);
      BeamMove(i);
      if (b.age > 50 && BeamOut(i, 100.0f)) return BeamRemove(i);
      b.age += 1;
      return i;
    case 6900:
      BeamMove(i);
      // Curving and speeding up end together at 7.5. A shot at speed 5 needs about 100 updates and
      // turns about half a radian in that time.
      if (b.age > 50 && b.speed < 7.5f) {
        b.heading += 0.005f;
        b.speed += 0.025f;
      }
      if (b.age > 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
      b.age += 1;
      return i;
    case 6940: return EffectTrailShot(i, 6900);
    case 6950: return EffectTrailShot(i, 6905);
    case 6960: case 6965:
      BeamMove(i);
      if (b.speed > 1.0f) b.speed *= 0.925f;
      if (b.scale > 1.0f) {
        b.scale -= 0.5f;
      } else {
        b.scale = 1.0f;
      }
      b.age += 1;
      // Age has already been raised here, unlike in the cases above, so the view test starts one
      // update sooner.
      if (b.age > 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
      return i;
    case 6970: return JitterTrailShot(i, 7231);
    case 6971: return JitterTrailShot(i, 7230);
    default: return i;
  }
}
