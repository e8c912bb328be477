// The missile handler of stage 7 and its boss battle.
#include "engine/random.h"
#include "game/effect/particle.h"
#include "game/shot/missile.h"
#include "game/shot/missile_step.h"

namespace {

// Brakes for 100 frames, then picks a random point and flies there. The jump of age from 100 to
// 1000 marks the second phase, so one counter serves both, and the blast comes once age passes
// 1100.
i32 Goal7000(i32 i) {
  MissileRecord& m = Msl(i);
  if (m.age < 1000) {
    m.speed *= 0.95f;
    if (m.age >= 100) {
      m.age = 1000;
      m.drawLayer = 0x10;
      f32 x = GetRandomFloat(-300.0f, 300.0f);
      f32 y = GetRandomFloat(-220.0f, 220.0f);
      MissileRecord& n = Msl(i);
      n.heading = MslBearing(n, x, y);
      const f32 goal[2] = {x, y};
      // One hundredth of the distance per frame: a goal 250 units away gives a speed of 2.5.
      n.speed = PointDistance(goal, &n.position.x) / 100.0f;
    }
  } else {
    m.scale += 0.0075f;
    if (m.age > 1100) return MslExplode(i);
  }
  MissileRecord& n = Msl(i);
  MslAdvance(n);
  if (n.age > 100) MslExhaust(i, 11);
  Msl(i).age++;
  return i;
}

i32 Return7050(i32 i) {
  MissileRecord& m = Msl(i);
  if (m.age < 1000) {
    m.speed += 0.1f;
    MslAdvance(m);
    if (m.age > 200) {
      m.age = 1000;
      m.drawLayer = 0x40;
      m.scale = 1.0f;
      m.collidable = 1;
      // Comes back from a circle of radius 1000 about the origin, on the side its heading pointed
      // to; 100 frames at speed 5 then bring it 500 units inward.
      m.position.x = 1000.0f * MslCos(m.heading);
      m.position.y = 1000.0f * MslSin(m.heading);
      m.heading += kPi;
      MslFace(m);
      m.speed = 5.0f;
    }
  } else {
    MslAdvance(m);
    if (m.age > 1100) m.speed *= 0.95f;
    if (m.age > 1150) return MslExplode(i);
  }
  m.age++;
  return i;
}

i32 Orbiter7100(i32 i, i32 oe) {
  MissileRecord& m = Msl(i);
  const bool blue = m.type == 7105;
  if (m.age < 1000) {
    // MslOrbitPlace indexes EnemyTable with oe, so a lost owner must end the orbiter first.
    if (oe == -1) return MslExplode(i);
    MslOrbitPlace(m, oe);
    MslGrowIn(m);
    m.heading += m.workValue2;
    MslWrapBoth(m.heading);
    if (m.speed < 80.0f) m.speed += 2.0f;
    if (m.age >= 10 && m.age % 10 == 0) {
      const MissileRecord c = m;
      ParticleCreate(0, 1, (i32)c.owner, blue ? 202 : 201, &c.position, c.heading + kPi);
    }
    if (Msl(i).age == 300) return MslExplode(i);
  }
  MissileFlameAndFlash(i, blue ? 6925 : 6920, Msl(i).age < 30);
  Msl(i).age++;
  return i;
}

i32 Drawn7200(i32 i) {
  MissileRecord& m = Msl(i);
  // A quarter sine over 300 frames: at age 150 the scale is about 0.71, and MslPull then keeps
  // half the distance to the anchor.
  m.scale = MslSin((f32)m.age / 300.0f * kPi / 2.0f);
  MslAdvance(m);
  MslPull(m, m.scale);
  if (m.age >= 150) {
    m.collidable = 1;
    m.workValue1 -= 0.01f;
  }
  if (m.age >= 250) return MslExplode(i);
  m.age++;
  return i;
}

}  // namespace

i32 MissileUpdateStage7(i32 i, i32, i32, i32, i32 ownerEnemy) {
  switch (Msl(i).type) {
    case 7000: return Goal7000(i);
    case 7050: return Return7050(i);
    case 7100: case 7105: return Orbiter7100(i, ownerEnemy);
    case 7200: return Drawn7200(i);
    default: return i;
  }
}
