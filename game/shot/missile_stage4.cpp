// The missile handler of stage 4 and its boss battle.
#include "game/shot/missile.h"
#include "game/shot/missile_step.h"

namespace {

i32 Side4500(i32 i, i32 tp, i32 oe) {
  // The owner is needed in every phase, so losing it explodes the missile even after it has flown
  // off.
  if (oe == -1) return MslExplode(i);
  MissileRecord& m = Msl(i);
  const f32 ownerAngle = EnemyTable[(size_t)oe].angle;
  // Until age 2000 the heading is no direction: its sign alone picks the side of the owner. The
  // launch replaces it with the real angle.
  const f32 b = m.heading > 0.0f ? ownerAngle + kHalfPi : ownerAngle - kHalfPi;
  if (m.age < 2000) {
    const f32* o = EnemyTable[(size_t)oe].position;
    // Whole-number halving slides the missile out one unit every two calls: age 59 gives 29. At 60
    // the age jumps to 1000 and the distance holds at 30 for 100 calls.
    f32 v[2] = {m.age < 1000 ? (f32)(m.age / 2) : 30.0f, 0.0f};
    VectorRotate(v, b);
    m.position.x = o[0] + v[0];
    m.position.y = o[1] + v[1];
    m.facing = b;
    m.age++;
    if (m.age < 1000) {
      if (m.age >= 60) m.age = 1000;
    } else if (m.age >= 1100) {
      m.age = 2000;
      m.heading = m.facing;
      m.speed = 6.0f;
      m.collidable = 1;
      m.drawLayer = 0x40;
    }
    return i;
  }
  if (m.age < 3000) {
    MslHomePlayer(m, tp, 0.025f);
    MslFace(m);
    if (m.speed > 0.0f) m.speed -= 0.075f;
    MslAdvance(m);
    m.age++;
    // The speed is put back to exactly zero, and the missile waits in place until its age passes
    // 3500.
    if (m.speed <= 0.0f) {
      m.speed = 0.0f;
      m.age = 3000;
      MslEffect(i, 4510, 0.0f, (i32)m.serial);
    }
    if (!MslInView(Msl(i), 10.0f)) return MslExplode(i);
    return i;
  }
  if (m.age < 4000) {
    m.age++;
    if (m.age > 3500) return MslExplode(i);
  }
  return i;
}

i32 Curl4950(i32 i) {
  MissileRecord& m = Msl(i);
  if (m.speed > 5.0f) m.speed *= 0.95f;
  m.heading += m.workValue2;
  MslAdvance(m);
  if (m.age >= 8 && m.age % 8 == 0) {
    // The added turn runs through a full circle every 400 ages, so age 100 gives a quarter turn.
    // The sign of workValue2 picks the effect type and direction; at zero no effect appears.
    const f32 turn = (f32)(m.age % 400) / 400.0f * kTwoPi;
    if (m.workValue2 > 0.0f)
      MslEffect(i, 4901, m.facing + turn, (i32)m.owner);
    else if (m.workValue2 < 0.0f)
      MslEffect(i, 4900, m.facing - turn, (i32)m.owner);
  }
  if (!MslInView(Msl(i), 50.0f)) return MslErase(i);
  Msl(i).age++;
  return i;
}

}  // namespace

i32 MissileUpdateStage4(i32 i, i32 targetPlayer, i32, i32, i32 ownerEnemy) {
  MissileRecord& m = Msl(i);
  switch (m.type) {
    case 4000:
      if (m.speed > 1.0f) m.speed -= 0.075f;
      MslAdvance(m);
      m.age++;
      if (m.age > 50) return MslLeaveView(i, 50.0f);
      return i;
    case 4400:
      if (m.age < 30) {
        m.speed *= 0.975f;
      } else if (m.age < 90) {
        m.speed *= 1.0125f;
        m.drawLayer = 0x40;
      } else {
        m.speed *= 0.95f;
        if (m.age == 200) return MslExplode(i);
      }
      // workValue2 holds the final heading. The turn is tied to speed, so it fades as the missile
      // slows: at speed 2 it is 0.03.
      AngleTurnToward(&m.heading, m.workValue2, m.speed * 0.015f);
      MslSpin(m, 0.1f);
      MslAdvance(m);
      m.age++;
      return i;
    case 4500: return Side4500(i, targetPlayer, ownerEnemy);
    case 4900:
      if (m.age > 500) return MslExplode(i);
      m.age++;
      return i;
    case 4950: return Curl4950(i);
    default: return i;
  }
}
