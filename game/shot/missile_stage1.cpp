// The missile handler of stage 1 and its boss battle.
#include "engine/random.h"
#include "game/shot/missile.h"
#include "game/shot/missile_step.h"

namespace {

// Shared end of the boss missiles' steps: exhaust appears only above speed 5, and the age counter
// advances here, so a path that returns through Tail must not raise the age itself.
i32 Tail(i32 i) {
  if (Msl(i).speed > 5.0f) MslExhaust(i);
  Msl(i).age++;
  return i;
}

i32 Enemy1300(i32 i) {
  MissileRecord& m = Msl(i);
  m.age++;
  if (m.age < 1000) {
    if (m.speed > 1.0f) m.speed -= 0.2f;
    if (m.speed < 2.0f) m.drawLayer = 0x40;
    MslAdvance(m);
    // The age went up before the phase test, so the next call sees 1001 and starts speeding up;
    // the view check begins at 1051, on the 51st such call.
    if (m.speed <= 1.0f) m.age = 1000;
    return i;
  }
  if (m.speed < 14.0f) m.speed += 0.1f;
  MslAdvance(m);
  MslExhaust(i);
  if (Msl(i).age > 1050) return MslLeaveView(i, 50.0f);
  return i;
}

i32 Enemy1500(i32 i, i32 targetPlayer) {
  MissileRecord& m = Msl(i);
  m.age++;
  if (m.age < 1000) {
    if (m.speed > 0.0f) {
      m.speed -= 0.2f;
    } else {
      MslHomePlayer(m, targetPlayer, 0.075f);
      MslFace(m);
    }
    if (m.speed < 3.0f) m.drawLayer = 0x40;
    MslAdvance(m);
    // Braking and aiming end by age alone: at 101 the counter jumps to 1000, whatever speed or
    // direction the missile has by then.
    if (m.age > 100) m.age = 1000;
    return i;
  }
  if (m.speed < 14.0f) m.speed += 0.2f;
  MslAdvance(m);
  MslExhaust(i);
  if (Msl(i).age > 1050) return MslLeaveView(i, 50.0f);
  return i;
}

i32 Script1800(i32 i, i32 targetEnemy) {
  MissileRecord& m = Msl(i);
  m.speed += 0.2f;
  if (targetEnemy != -1) {
    // The turn grows with speed: at speed 6 it is 6 / 600 = 0.01.
    AngleTurnToward(&m.heading, MslBearingEnemy(m, targetEnemy), m.speed / 600.0f);
    MslFace(m);
  }
  AngleWrap(&m.heading);
  MslAdvance(m);
  MslExhaust(i);
  Msl(i).age++;
  if (Msl(i).age > 50) return MslLeaveView(i, 50.0f);
  return i;
}

i32 Boss1900(i32 i, i32 targetPlayer) {
  MissileRecord& m = Msl(i);
  if (m.age < 1000) {
    if (m.speed > 0.0f) m.speed -= 0.25f;
    MslAdvance(m);
    if (m.age >= 1) m.collidable = 1;
    if (m.age > 900) {
      m.age = 1000;
      m.speed = 0.0f;
    }
    return Tail(i);
  }
  if (m.speed < 10.0f) m.speed += 0.1f;
  // With no lock markers the homing is weaker: at speed 9 the turn is 9 / 180 = 0.05, against 0.09
  // while markers exist.
  const f32 divisor = gPlayState.LockMarkerList.empty() ? 180.0f : 100.0f;
  if (m.age < 1050) {
    MslHomePlayer(m, targetPlayer, m.speed / divisor);
    MslFace(m);
  }
  AngleWrap(&m.heading);
  MslAdvance(m);
  // Difficulty 3 has no age condition: once this phase is reached, leaving the view sets off
  // effect 1930 and an explosion. Elsewhere the missile is erased without either, and only past
  // age 1075 and with a margin of 50.
  if (gPlayState.difficulty == 3) {
    if (!MslInView(m, 0.0f)) {
      MslEffect(i, 1930, 0.0f, (i32)m.serial);
      return MslExplode(i);
    }
  } else if (m.age > 1075 && !MslInView(m, 50.0f)) {
    return MslErase(i);
  }
  return Tail(i);
}

// 1910 leaves through the top and falls back from a random place; 1920 is its mirror.
i32 Boss1910(i32 i) {
  MissileRecord& m = Msl(i);
  const bool top = m.type == 1910;
  if (m.age < 1000) {
    if (m.speed > 0.0f) m.speed -= 0.2f;
    MslAdvance(m);
    if (m.age > 900) {
      m.age = 1000;
      m.speed = 0.0f;
    }
    if (m.speed < 2.0f) m.collidable = 1;
    return Tail(i);
  }
  if (m.age < 2000) {
    if (m.speed < 20.0f) m.speed += 0.25f;
    MslHomePoint(m, 0.0f, top ? 600.0f : -600.0f, m.speed / 50.0f);
    MslFace(m);
    AngleWrap(&m.heading);
    MslAdvance(m);
    if (top ? m.position.y > 600.0f : m.position.y < -600.0f) {
      m.age = 2000;
      // The return flight keeps y and draws a new x; the heading is straight down for 1910 and
      // straight up for 1920, give or take 0.2 radians.
      f32 x = GetRandomFloat(-300.0f, 300.0f);
      f32 turn = GetRandomFloat(-0.2f, 0.2f);
      MissileRecord& n = Msl(i);
      n.position.x = x;
      n.heading = top ? turn - kHalfPi : turn + kHalfPi;
      MslFace(n);
      n.speed = 5.0f;
    }
    return Tail(i);
  }
  f32 accel = 0.05f;
  // Only 1910 gains from difficulty here; 1920 speeds up by 0.05 on each of them.
  if (top && gPlayState.difficulty == 2) accel = 0.1f;
  if (top && gPlayState.difficulty == 1) accel = 0.075f;
  m.speed += accel;
  MslAdvance(m);
  if (top ? m.position.y < -400.0f : m.position.y > 400.0f) return MslErase(i);
  return Tail(i);
}

}  // namespace

i32 MissileUpdateStage1(i32 i, i32 targetPlayer, i32 targetEnemy, i32, i32) {
  switch (Msl(i).type) {
    case 1300: return Enemy1300(i);
    case 1500: return Enemy1500(i, targetPlayer);
    case 1800: return Script1800(i, targetEnemy);
    case 1900: return Boss1900(i, targetPlayer);
    case 1910: case 1920: return Boss1910(i);
    default: return i;
  }
}
