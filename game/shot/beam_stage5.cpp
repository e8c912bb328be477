// The beam handler of stage 5 and its boss battle.
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/shell/game_scene.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam_step.h"
#include "game/shot/flash.h"

namespace {


// 5500 (+) and 5501 (-): speed up to a cruise set by the difficulty, curving with speed.
i32 CurvingShot(i32 i, f32 sense) {
  static const f32 kStep[3] = {0.0125f, 0.015f, 0.02f};
  static const f32 kCruise[3] = {5.0f, 7.5f, 10.0f};
  // Difficulties of 2 and above share the last entry, which keeps the index inside both tables.
  u32 d = gPlayState.difficulty < 2 ? gPlayState.difficulty : 2;
  BeamRecord& b = BeamAt(i);
  if (b.scale > 1.0f) b.scale -= 0.1f;
  if (b.speed < kCruise[d]) b.speed += kStep[d];
  // The turn grows with the speed: 0.005 radians per update at speed 5, 0.01 at 10.
  b.heading += sense * (b.speed * 0.001f);
  BeamMove(i);
  b.age += 1;
  if (b.age > 300 && BeamOut(i, 30.0f)) return BeamRemove(i);
  return i;
}

// The boss's bouncing shot: off the view's sides and top and bottom until its age reaches 3000,
// each bounce counting 500.
void BounceMark(i32 i) {
  BeamRecord& b = BeamAt(i);
  // A reflected heading can leave the usual range, as -3 turns into about 6.14, so it is wrapped
  // before facing and the effect take it over.
  AngleWrap(&b.heading);
  b.facing = b.heading;
  Vector3 at = b.position;
  EffectCreate(112, &at, b.facing, (i32)b.serial, 0);
  SoundEffectPlayTimed(10, 5);
  // Normal ageing counts too, so a shot gets at most six bounces from age 0, and one that flies
  // long between them gets fewer.
  BeamAt(i).age += 500;
}

i32 BouncingShot(i32 i) {
  BeamMove(i);
  if (BeamAt(i).age > 2) BeamTrail(i, 5931);
  if (BeamAt(i).age < 3000 && !GameInViewX(&BeamAt(i).position.x, 10.0f)) {
    // Pi minus the heading reverses the horizontal part of the motion and keeps the vertical; the
    // negation further down does the opposite.
    BeamAt(i).heading = kPi - BeamAt(i).heading;
    BounceMark(i);
  }
  // Age is read afresh here. In a corner both bounces can happen in one update, but a shot at 2600
  // goes to 3100 with the first and skips the second.
  if (BeamAt(i).age < 3000 && !GameInViewY(&BeamAt(i).position.x, 10.0f)) {
    BeamAt(i).heading = -BeamAt(i).heading;
    BounceMark(i);
  }
  if (BeamOut(i, 50.0f)) return BeamRemove(i);
  BeamAt(i).age += 1;
  return i;
}

}  // namespace

i32 BeamUpdateStage5(i32 i) {
  BeamRecord& b = BeamAt(i);
  switch (b.type) {
    case 5100: {
      BeamMove(i);
      if (b.speed > 4.0f) b.speed -= 0.2f;
      b.age += 1;
      BeamTrail(i, 5101);
      if (BeamAt(i).age > 100 && BeamOut(i, 50.0f)) return BeamRemove(i);
      return i;
    }
    case 5101: return BeamFade(i, 0.075f);
    case 5200:
      // Age 3000: its firer is gone and it withers in place.
      if (b.age >= 3000) {
        b.scale -= 0.025f;
        if (b.scale <= 0.0f) return BeamRemove(i);
        return i;
      }
      if (b.speed > 2.0f) b.speed *= 0.975f;
      BeamMove(i);
      b.age += 1;
      if (b.age > 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
      // Marks the shot once: the next update finds age 3000 and returns early above, so it no
      // longer moves and shrinks from 1 to nothing in about 40 updates.
      if (EnemyFindById((i32)b.owner) == -1) {
        b.age = 3000;
        b.scale = 1.0f;
        b.collidable = 0;
        i32 e = BeamEffect(i, 142, 0.0f);
        if (e >= 0) EffectList[(size_t)e].rate = 0.5f;
      }
      return i;
    case 5300: {
      BeamMove(i);
      b.age += 1;
      // Age 1000 marks the end of braking. The jump happens on the update that finds the speed at
      // 2 or less, and the speed-up starts on the following one.
      if (b.age < 1000) {
        if (b.speed > 2.0f) {
          b.speed -= 0.5f;
        } else {
          b.age = 1000;
        }
      } else if (b.speed < 10.0f) {
        b.speed += 0.25f;
      }
      // The slower the shot, the harder it can turn: 0.04 at speed 2, 0.025 at 5 and none at 10.
      // Above 10 the result would be negative, hence the clamp.
      f32 s = 0.05f - 0.05f * b.speed / 10.0f;
      if (s < 0.0f) s = 0.0f;
      BeamTurn(i, s);
      BeamTrail(i, 5301);
      if (BeamAt(i).age > 1000 && BeamOut(i, 100.0f)) return BeamRemove(i);
      return i;
    }
    case 5301: return BeamFade(i, 0.05f);
    case 5500: return CurvingShot(i, 1.0f);
    case 5501: return CurvingShot(i, -1.0f);
    case 5510:
      if (b.age < 1000) {
        b.alpha += 0.1f;
        if (b.alpha > 1.0f) b.alpha = 1.0f;
        b.scale -= 0.4f;
        if (b.scale < 1.0f) b.scale = 1.0f;
        b.speed *= 0.95f;
        BeamMove(i);
        // The shot has almost stopped by now. It aims once, and the jump to 1000 keeps this branch
        // from running again; with no target it leaves on its old heading.
        if (b.age > 100) {
          b.age = 1000;
          i32 p = BeamTargetPlayer(i);
          if (p >= 0) b.heading = BeamAimAt(i, p);
        }
      } else {
        b.speed += 0.025f;
        BeamMove(i);
        if (BeamOut(i, 30.0f)) return BeamRemove(i);
      }
      BeamSpin(i, 0.045f);
      b.age += 1;
      return i;
    case 5600:
      if (b.speed > 2.0f) b.speed *= 0.975f;
      BeamSpin(i, 0.045f);
      BeamMove(i);
      b.age += 1;
      if (BeamOut(i, 30.0f)) return BeamRemove(i);
      return i;
    case 5910: {
      if (b.alpha < 1.0f) {
        b.alpha += 0.025f;
        if (b.alpha > 1.0f) b.alpha = 1.0f;
      }
      BeamMove(i);
      b.scale -= 0.005f;
      i32 e = EnemyFindById((i32)b.owner);
      if (e == -1) return BeamRemove(i);
      // Scale serves both as size and as the pull's argument, and it is lowered first. From 1 the
      // shot lasts about 200 updates, or less if its firer goes.
      BeamPull(i, EnemyTable[(size_t)e].position, b.scale);
      if (b.scale <= 0.0f) return BeamRemove(i);
      return i;
    }
    case 5950:
      BeamMove(i);
      if (b.speed > 2.0f) b.speed -= 0.2f;
      if (BeamOut(i, 50.0f)) return BeamRemove(i);
      return i;
    case 5920:
      BeamMove(i);
      if (b.speed > 5.0f) b.speed -= 0.1f;
      BeamTrail(i, 5921);
      if (BeamAt(i).age > 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
      BeamAt(i).age += 1;
      return i;
    case 5921: case 5941: return BeamFade(i, 0.1f);
    case 5930: return BouncingShot(i);
    case 5931:
      // Harmful while young: a one-frame damage area at the trail's place each update.
      if (b.age > 50) {
        b.alpha -= 0.1f;
      } else {
        BeamFlash(i, 5900, b.facing, 2);
      }
      if (BeamAt(i).alpha <= 0.0f) return BeamRemove(i);
      BeamAt(i).age += 1;
      return i;
    case 5940:
      BeamMove(i);
      if (b.speed > 3.0f) b.speed -= 0.1f;
      // Only even ages leave a trail, so age must advance by one per update for the even spacing.
      if (b.age % 2 == 0) BeamTrail(i, 5941);
      if (BeamAt(i).age > 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
      BeamAt(i).age += 1;
      return i;
    default: return i;
  }
}
