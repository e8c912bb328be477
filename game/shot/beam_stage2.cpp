// The beam handler of stage 2 and its boss battle.
#include <cmath>

#include "engine/random.h"
#include "game/enemy/enemy_table.h"
#include "game/shell/game_scene.h"
#include "game/shot/beam_step.h"

namespace {


// 2100, 2200 and 2500: start large, shrink over ten frames, then flicker; some brake.
i32 ShrinkingShot(i32 i, f32 brakeAbove, f32 brake, f32 startScale, f32 shrink) {
  BeamRecord& b = BeamAt(i);
  if (brake > 0.0f && b.speed > brakeAbove) b.speed -= brake;
  BeamMove(i);
  if (b.age < 10) {
    b.scale = startScale - shrink * (f32)b.age;
  } else {
    BeamFlicker(i);
  }
  b.age += 1;
  if (b.age > 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
  return i;
}

// The boss's carriers hand over to a new enemy at age 40.
i32 Carrier(i32 i) {
  BeamMove(i);
  BeamAt(i).age += 1;
  if (!BeamOut(i, 50.0f)) {
    i32 t = BeamTrail(i, 2902);
    if (t >= 0) BeamAt(t).alpha = 1.0f - 0.02f * (f32)BeamAt(i).age;
  }
  if (BeamAt(i).age != 40) return i;
  TypeId kind = BeamAt(i).type;
  if (kind != 2903) {
    i32 event = kind == 2901 ? 900 : 910;
    i32 (*create)(i32) = gPlayState.hooks.create;
    i32 e = create ? create(event) : -1;
    // An event the stage does not know makes no enemy; the carrier still ends.
    if (e >= 0) {
      const BeamRecord& b = BeamAt(i);
      f32 heading = b.heading;
      EnemyTable[(size_t)e].position[0] = b.position.x;
      EnemyTable[(size_t)e].position[1] = b.position.y;
      EnemyTable[(size_t)e].position[2] = b.position.z;
      switch (kind) {
        case 2901: {
          EnemyTable[(size_t)e].routine = 900;
          f32 speed = GetRandomFloat(6.0f, 10.0f);
          EnemyTable[(size_t)e].speed = speed;
          EnemyTable[(size_t)e].heading = heading - kPi;
          break;
        }
        case 2904: {
          EnemyTable[(size_t)e].routine = 910;
          f32 speed = GetRandomFloat(8.0f, 12.0f);
          EnemyTable[(size_t)e].speed = speed;
          EnemyTable[(size_t)e].heading = heading - kPi;
          break;
        }
        case 2905: {
          EnemyTable[(size_t)e].position[1] = -400.0f;
          EnemyTable[(size_t)e].routine = 910;
          f32 speed = GetRandomFloat(6.0f, 10.0f);
          EnemyTable[(size_t)e].speed = speed;
          EnemyTable[(size_t)e].heading = kPi / 2.0f;
          break;
        }
        default: {  // 2906
          EnemyTable[(size_t)e].position[1] = -400.0f;
          EnemyTable[(size_t)e].routine = 910;
          f32 speed = GetRandomFloat(6.0f, 10.0f);
          EnemyTable[(size_t)e].speed = speed;
          f32 r = GetRandomFloat(-0.1f, 0.1f);
          EnemyTable[(size_t)e].heading = kPi / 2.0f + r;
          break;
        }
      }
    }
  }
  return BeamRemove(i);
}

// 2902, 2912 and 2916: fade and age.
i32 AgingTrail(i32 i, f32 step) {
  BeamRecord& b = BeamAt(i);
  b.alpha -= step;
  b.age += 1;
  if (b.alpha <= 0.0f) return BeamRemove(i);
  return i;
}

// 2911 and 2915 turn one way, 2913 and 2917 the other: brake while curving, circle, then
// speed away. The phases are steps of one frame in turn, so a shot whose age a phase has just
// moved on runs the next phase in the same frame.
i32 SpiralShot(i32 i, f32 sense, bool homesLater, TypeId trail) {
  BeamRecord& b = BeamAt(i);
  if (b.age < 1000) {
    b.heading += sense * (0.05f - 0.05f * (b.speed - 4.0f) / 10.0f);
    if (b.speed > 4.0f) {
      b.speed -= 0.5f;
    } else {
      b.age = 1000;
    }
  }
  if (b.age >= 1000 && b.age < 2000) {
    b.heading += sense * 0.05f;
    b.facing = b.heading;
    if (b.age > 1200) b.age = 2000;
  }
  if (b.age >= 2000) {
    b.speed += 0.1f;
    if (homesLater) {
      b.type = 2935;
      b.age = 100;
      b.speed = 10.0f;
      return i;
    }
    // 2911 and 2913 come back as homing shots at difficulty 2 alone, not at 3: that is how the
    // boss has always played.
    if (gPlayState.difficulty == 2) {
      b.type = 2931;
      b.age = 500;
      b.speed = 10.0f;
      return i;
    }
  }
  BeamMove(i);
  BeamTrail(i, trail);
  BeamRecord& c = BeamAt(i);
  c.age += 1;
  if (!homesLater && c.age > 2100 && BeamOut(i, 10.0f)) return BeamRemove(i);
  return i;
}

// 2921 and 2925 (turn + afterwards) and 2922 and 2926 (turn -, flickering): brake, one random
// turn when slow, then drift.
i32 Drifter(i32 i, bool flickers, f32 turnOffset) {
  BeamRecord& b = BeamAt(i);
  if (b.speed > 2.0f) {
    b.speed *= 0.925f;
    if (b.speed <= 2.0f) {
      f32 r = GetRandomFloat(-kPi / 2.0f, kPi / 2.0f);
      b.heading += r + turnOffset;
    }
    if (flickers && b.scale > 1.0f) b.scale -= 0.05f;
  } else if (!flickers) {
    b.heading += 0.005f;
    if (b.heading > kPi) b.heading -= kTwoPi;
  } else {
    b.heading -= 0.005f;
    if (b.heading < -kPi) b.heading += kTwoPi;
    BeamFlicker(i);
  }
  BeamMove(i);
  if (!flickers && b.scale > 1.0f) b.scale -= 0.05f;
  if (BeamOut(i, 10.0f)) return BeamRemove(i);
  b.age += 1;
  return i;
}

// 2931 and 2935: hard turn while braking, then a loose swaying chase, then straight. As with
// the spiral shots, the frame that ends the braking already runs the chase.
i32 HomingShot(i32 i, TypeId trail) {
  BeamRecord& b = BeamAt(i);
  i32 p = BeamTargetPlayer(i);
  if (b.age < 1000) {
    if (p >= 0) {
      AngleTurnToward(&b.heading, BeamAimAt(i, p), b.speed / 75.0f);
      b.facing = b.heading;
    }
    if (b.speed > 2.0f) {
      b.speed -= 0.25f;
    } else {
      b.age = 1000;
    }
  }
  if (b.age >= 1000 && b.age < 2000) {
    if (b.speed < 8.0f) b.speed += 0.25f;
    if (p >= 0) {
      AngleTurnToward(&b.heading, BeamAimAt(i, p), b.speed / 500.0f);
      b.heading += 0.1f * sinf(kTwoPi * (f32)(b.age % 20) / 20.0f);
      b.facing = b.heading;
    }
  }
  BeamMove(i);
  BeamTrail(i, trail);
  BeamRecord& c = BeamAt(i);
  c.age += 1;
  if (c.age > 1000 && BeamOut(i, 10.0f)) return BeamRemove(i);
  return i;
}

}  // namespace

i32 BeamUpdateStage2(i32 i) {
  BeamRecord& b = BeamAt(i);
  switch (b.type) {
    case 2010: {
      BeamMove(i);
      BeamTrail(i, 2011);
      BeamRecord& c = BeamAt(i);
      c.age += 1;
      if (c.age > 10 && BeamOut(i, 100.0f)) return BeamRemove(i);
      return i;
    }
    case 2011: return BeamFade(i, 0.1f);
    case 2100: return ShrinkingShot(i, 0.0f, 0.0f, 2.0f, 0.1f);
    case 2200: return ShrinkingShot(i, 2.0f, 0.05f, 3.0f, 0.2f);
    case 2500: return ShrinkingShot(i, 1.0f, 0.1f, 4.0f, 0.3f);
    case 2901: case 2903: case 2904: case 2905: case 2906: return Carrier(i);
    case 2902: return AgingTrail(i, 0.01f);
    case 2911: return SpiralShot(i, 1.0f, false, 2912);
    case 2913: return SpiralShot(i, -1.0f, false, 2912);
    case 2915: return SpiralShot(i, 1.0f, true, 2916);
    case 2917: return SpiralShot(i, -1.0f, true, 2916);
    case 2912: return AgingTrail(i, 0.025f);
    case 2916: return AgingTrail(i, 0.035f);
    case 2921: return Drifter(i, false, 0.0f);
    case 2925: return Drifter(i, false, kPi);
    case 2922: return Drifter(i, true, 0.0f);
    case 2926: return Drifter(i, true, kPi);
    case 2931: return HomingShot(i, 2912);
    case 2935: return HomingShot(i, 2916);
    case 2950:
      if (b.age > 1000) b.alpha -= 0.01f;
      b.age += 1;
      if (b.alpha <= 0.0f) return BeamRemove(i);
      return i;
    default: return i;
  }
}
