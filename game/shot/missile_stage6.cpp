// The missile handler of stage 6 and its boss battle.
#include "engine/random.h"
#include "game/effect/particle.h"
#include "game/shot/flash.h"
#include "game/shot/missile.h"
#include "game/shot/missile_step.h"

// Moves the missiles of the stage and decides when each one ends: some circle their owner first,
// others home, brake, pull or finish in a burst of beams. The update function picks a stepper by
// type, and several steppers keep their phase in the age, which jumps ahead when a phase is done.
// Fields can change their role with the phase, as the speed of a fire ball climbs to 120 beside
// its owner and is set anew for the flight. Where effects or beams are created, the steppers work
// from a copy of the record and look the live one up again afterwards.
void MissileFlameAndFlash(i32 index, i32 firstEffect, bool low) {
  const MissileRecord c = Msl(index);
  for (i32 k = 0; k < 2; ++k) {
    i32 e = EffectCreate(firstEffect + k, &c.position, c.facing, (i32)c.owner, 0);
    if (low && e != -1) EffectList[(size_t)e].layer = 0x10;
  }
  FlashCreate(6930, &c.position, c.facing, c.owner, -1, 2);
}

namespace {

// Glows while the target player dashes.
void DashGlow(MissileRecord& m, i32 tp) {
  // The glow rises from 0 to 1 in 80 calls and fades in 100. The limits below keep alpha in that
  // range, whatever the caller added before.
  if (tp != -1 && PlayerList[(size_t)tp].action == 14)
    m.alpha += 0.0125f;
  else
    m.alpha -= 0.01f;
  if (m.alpha < 0.0f) m.alpha = 0.0f;
  if (m.alpha > 1.0f) m.alpha = 1.0f;
}

void RandomBeam(i32 i, TypeId type) {
  f32 a = GetRandomFloat(-kPi, kPi);
  const MissileRecord c = Msl(i);
  BeamCreate(type, &c.position, a, (ObjectHandle)c.serial, 0, 2);
}

i32 Orbiter6100(i32 i, i32 tp, i32 oe) {
  MissileRecord& m = Msl(i);
  if (m.age < 1000) {
    if (oe != -1) MslOrbitPlace(m, oe);
    MslGrowIn(m);
    // Even ages from 10 to 48 give 20 beams.
    if (m.age >= 10 && m.age < 50 && m.age % 2 == 0) {
      const MissileRecord c = m;
      BeamCreate(6900, &c.position, MslOrbitExit(c), (ObjectHandle)c.serial, 0, 2);
    }
    MissileRecord& n = Msl(i);
    n.heading += n.workValue2;
    if (n.heading > kPi) n.heading -= kTwoPi;
    if (n.speed < 120.0f) n.speed += 2.5f;
    if (n.age > 250 && oe != -1) {
      const f32* o = EnemyTable[(size_t)oe].position;
      n.speed = 5.0f;
      n.age = 1000;
      const f32 out = MslAtan2(n.position.y - o[1], n.position.x - o[0]);
      n.heading = n.workValue2 > 0.0f ? out + kHalfPi : out - kHalfPi;
    }
  } else if (m.age < 2000) {
    // The age was set to 1000 and raised in the same call, so this runs once, on the first call of
    // the phase. A hundredth of the distance becomes the speed: an anchor 300 away gives 3 a call
    // and takes about 100 calls.
    if (m.age == 1001) {
      m.heading = MslBearing(m, m.anchorPoint.x, m.anchorPoint.y);
      m.speed = PointDistance(&m.anchorPoint.x, &m.position.x) / 100.0f;
    }
    MslAdvance(m);
    if (m.age > 1100) m.age = 2000;
  } else {
    // The missile stands still from here on; the effect comes at 2100 and the explosion just after
    // 2150.
    if (m.age == 2100) MslEffect(i, 941, 0.0f, (i32)m.owner);
    if (Msl(i).age > 2150) return MslExplode(i);
  }
  MissileRecord& n = Msl(i);
  n.age++;
  DashGlow(n, tp);
  return i;
}

i32 Turner6110(i32 i) {
  MissileRecord& m = Msl(i);
  if (m.age < 40) {
    if (m.speed > 1.0f) m.speed -= 0.05f;
  } else {
    // From age 40 the missile can collide and is exploded when it leaves the view; before that
    // neither holds through this code.
    m.collidable = 1;
    if (m.speed < 8.0f) m.speed += 0.1f;
    if (!MslInView(m, 10.0f)) return MslExplode(i);
  }
  // workValue1 is the heading to end up on, so the path bends toward a fixed direction and not
  // toward a player.
  AngleTurnToward(&m.heading, m.workValue1, 0.05f);
  MslFace(m);
  MslAdvance(m);
  m.age++;
  return i;
}

i32 Long6200(i32 i, i32 tp) {
  MissileRecord& m = Msl(i);
  if (m.age < 100) {
    // Homing fades to nothing over 100 ages: 0.025 at age 0 and 0.01 at age 60.
    MslHomePlayer(m, tp, (f32)(100 - m.age) * 0.00025f);
    MslFace(m);
    if (m.age == 50) m.collidable = 1;
  } else if (!MslInView(m, 100.0f)) {
    return MslErase(i);
  }
  if (m.speed < 10.0f) m.speed += 0.025f;
  MslAdvance(m);
  const MissileRecord c = m;
  // Smoke starts 80 behind the centre along the facing: with a facing of 0 that is x - 80 at the
  // same y.
  f32 v[2] = {-80.0f, 0.0f};
  VectorRotate(v, c.facing);
  const Vector3 tail = {c.position.x + v[0], c.position.y + v[1], c.position.z};
  SmokeCreate(&tail, 10, c.facing, (i32)c.owner, 0);
  Msl(i).age++;
  return i;
}

i32 Brake6210(i32 i, i32 tp) {
  MissileRecord& m = Msl(i);
  if (m.age < 1000) {
    if (m.speed > 0.0f) {
      m.speed -= 0.2f;
    } else {
      MslHomePlayer(m, tp, 0.075f);
      MslFace(m);
    }
    if (m.speed < 3.0f) m.drawLayer = 0x40;
    MslAdvance(m);
    // Braking and aiming end at age 101 by a jump to 1000, even if the turn is not complete.
    if (m.age > 100) m.age = 1000;
  } else {
    // The fourth difficulty has no acceleration of its own: the missile keeps its speed.
    switch (gPlayState.difficulty) {
      case 0:
        if (m.speed < 8.0f) m.speed += 0.1f;
        break;
      case 1:
        if (m.speed < 10.0f) m.speed += 0.15f;
        break;
      case 2:
        if (m.speed < 14.0f) m.speed += 0.2f;
        break;
      default: break;
    }
    MslAdvance(m);
    MslExhaust(i);
  }
  if (!MslInView(Msl(i), 20.0f)) return MslErase(i);
  Msl(i).age++;
  return i;
}

i32 Pushed6700(i32 i) {
  MissileRecord& m = Msl(i);
  const i32 o = EnemyFindById((i32)m.owner);
  // The owner is looked up on each call. If it is gone before age 50, the missile is released
  // early from its last position.
  if (o != -1 && m.age < 50) {
    const EnemyRecord& e = EnemyTable[(size_t)o];
    m.speed += 0.1f;
    // workValue1 adds up the speed into a distance from the owner, beyond a fixed 50. Starting
    // from zero, three calls give 0.1 + 0.2 + 0.3 = 0.6, so the missile slides out ever faster
    // along the owner's angle.
    m.workValue1 += m.speed;
    m.heading = e.angle;
    m.facing = e.angle;
    m.position.x = e.position[0] + (m.workValue1 + 50.0f) * MslCos(e.angle);
    m.position.y = e.position[1] + (m.workValue1 + 50.0f) * MslSin(e.angle);
  } else {
    m.drawLayer = 0x40;
    m.side = 3;
    m.speed = 5.0f;
    MslAdvance(m);
  }
  if (m.age > 100 && !MslInView(m, 50.0f)) return MslErase(i);
  m.age++;
  return i;
}

i32 Drawn6900(i32 i, i32 tp) {
  MissileRecord& m = Msl(i);
  if (m.age < 10) {
    MslAdvance(m);
  } else if (m.age < 1000) {
    m.collidable = 1;
    // The pull grows evenly from 0 at age 10 to 1 at age 310; age 160 gives 0.5.
    m.workValue2 = (f32)(m.age - 10) / 300.0f;
    MslAdvance(m);
    MslPull(m, m.workValue2);
    if (m.age >= 310) {
      m.workValue2 = 1.0f;
      m.age = 1000;
      // At full strength the second hit area takes over as the main one, and the missile explodes
      // once the age reaches 1050.
      m.mainArea = m.secondArea;
      MslEffect(i, 941, 0.0f, (i32)m.owner);
    }
  } else if (m.age < 2000) {
    if (m.age >= 1050) return MslExplode(i);
  } else {
    m.alpha += 0.025f;
    if (m.age >= 2050) return MslExplode(i);
  }
  MissileRecord& n = Msl(i);
  n.age++;
  DashGlow(n, tp);
  n.scale += 0.05f;
  if (n.scale > 1.0f) n.scale = 1.0f;
  return i;
}

i32 FireBall6920(i32 i, i32 oe) {
  MissileRecord& m = Msl(i);
  const bool blue = m.type == 6925;
  if (m.age < 1000) {
    if (oe != -1) MslOrbitPlace(m, oe);
    MslGrowIn(m);
    m.heading += m.workValue2;
    MslWrapBoth(m.heading);
    if (m.speed < 120.0f) m.speed += 2.5f;
    if (m.age >= 10 && m.age % 10 == 0) {
      const MissileRecord c = m;
      ParticleCreate(0, 1, (i32)c.owner, blue ? 202 : 201, &c.position, c.heading + kPi);
    }
    MissileRecord& n = Msl(i);
    if (n.age == 300) {
      // The old angle is kept because the next line overwrites it and the release speed depends on
      // it: a quarter turn gives 6, while an angle of 0 gives no speed and leaves the missile to
      // accelerate from rest.
      const f32 old = n.heading;
      n.heading = MslOrbitExit(n);
      n.speed = MslFabs(6.0f * MslSin(old));
      MslFace(n);
      n.age = 1000;
    }
  } else {
    if (m.speed < 10.0f) m.speed += 0.1f;
    MslAdvance(m);
    if (!MslInView(m, 50.0f)) return MslExplode(i);
  }
  const i32 age = Msl(i).age;
  // Ages 30, 33 and so on up to 48 fire seven beams in random directions.
  if (age >= 30 && age <= 50 && age % 3 == 0) RandomBeam(i, 6900);
  // The flame goes to the low layer only while the missile circles its owner.
  MissileFlameAndFlash(i, blue ? 6925 : 6920, Msl(i).age < 1000);
  Msl(i).age++;
  return i;
}

i32 Spiral6930(i32 i, i32 oe) {
  if (oe == -1) return MslExplode(i);
  MissileRecord& m = Msl(i);
  const bool blue = m.type == 6935;
  m.scale += m.speed;
  // scale is the distance from the owner here. Dividing by it slows the turning as the spiral
  // widens, so the arc covered per call stays the same: twice the distance, half the angle. It is
  // raised first, so with a positive speed a start at 0 does not divide by zero.
  m.heading += m.workValue1 / (m.scale * kPi);
  MslWrapBoth(m.heading);
  const f32* o = EnemyTable[(size_t)oe].position;
  m.position.x = o[0] + m.scale * MslCos(m.heading);
  m.position.y = o[1] + m.scale * MslSin(m.heading);
  m.facing = m.workValue1 > 0.0f ? m.heading - kHalfPi : m.heading + kHalfPi;
  {
    const MissileRecord c = m;
    EffectCreate(blue ? 6925 : 6920, &c.position, c.facing, (i32)c.owner, 0);
    EffectCreate(blue ? 6926 : 6921, &c.position, c.facing, (i32)c.owner, 0);
    if (c.age >= 10 && c.age < 100 && c.age % 10 == 0)
      ParticleCreate(0, 1, (i32)c.owner, blue ? 202 : 201, &c.position, c.heading + kPi);
    FlashCreate(6930, &c.position, c.facing, c.owner, -1, 2);
    if (c.age >= 30 && c.age <= 50 && c.age % 3 == 0) RandomBeam(i, 6900);
  }
  MissileRecord& n = Msl(i);
  if (n.age > 100 && !MslInView(n, 20.0f)) return MslErase(i);
  n.age++;
  return i;
}

i32 Cross6940(i32 i) {
  MissileRecord& m = Msl(i);
  // One value serves as size and pull strength. It follows a quarter sine wave: about 0.71 at age
  // 150 and 0.97 at age 250, when the missile bursts.
  m.scale = MslSin((f32)m.age / 300.0f * kPi / 2.0f);
  MslAdvance(m);
  MslPull(m, m.scale);
  if (m.age >= 150) m.workValue1 -= 0.01f;
  if (m.age < 250) {
    m.age++;
    return i;
  }
  const MissileRecord c = m;
  const bool diagonal = c.type == 6950;
  for (i32 k = -2; k <= 1; ++k) {
    // Four beams a quarter turn apart form a cross; type 6950 shifts it by an eighth of a turn.
    const f32 a = diagonal ? (f32)k * kHalfPi + kQuarterPi : (f32)k * kHalfPi;
    i32 b = BeamCreate(diagonal ? 6950 : 6940, &c.position, a, c.owner, 0, 2);
    if (b != -1) BeamList[(size_t)b].speed = 25.0f;
  }
  // Type 6950 adds ten random beams on every difficulty, 6940 only on difficulty 3. They must be
  // fired before the explosion, since RandomBeam still reads the record at this index.
  if (diagonal || gPlayState.difficulty == 3)
    for (i32 k = 0; k < 10; ++k) RandomBeam(i, diagonal ? 6960 : 6965);
  return MslExplode(i);
}

}  // namespace

i32 MissileUpdateStage6(i32 i, i32 targetPlayer, i32, i32, i32 ownerEnemy) {
  switch (Msl(i).type) {
    case 6100: return Orbiter6100(i, targetPlayer, ownerEnemy);
    case 6110: return Turner6110(i);
    case 6200: return Long6200(i, targetPlayer);
    case 6210: return Brake6210(i, targetPlayer);
    case 6700: return Pushed6700(i);
    case 6900: return Drawn6900(i, targetPlayer);
    case 6920: case 6925: return FireBall6920(i, ownerEnemy);
    case 6930: case 6935: return Spiral6930(i, ownerEnemy);
    case 6940: case 6950: return Cross6940(i);
    default: return i;
  }
}
