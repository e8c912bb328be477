// The behaviour of the player weapons' missiles (types below 500), the orbiting pods and
// sprites included.
#include "game/shot/missile.h"

#include "engine/random.h"
#include "game/shell/sound_effect.h"
#include "game/shell/target.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile_step.h"

// Advances one player missile by one frame: MissileUpdateCommon picks a weapon family's function
// by type, and that function steers, moves, ages and removes the missile. The age field is both
// clock and phase marker, with values such as 1000 or 2000 set to jump into a later phase. Helpers
// that create missiles append to a std::vector, which can move its records, so the functions copy
// a record before such a call and fetch a new reference with Msl after it. The returned value is
// the missile's own index, or whatever MslErase or MslExplode gives back, and the record is not
// touched again after those two.
i32 MissileEmissionCounter80 = 0;
i32 MissileEmissionCounter81 = 0;

namespace {

// Works on a copy because the position is handed over by reference while the list it lives in may
// grow. The type 31 missiles left here are aged out by Bullet at age 10.
void TrailMarker(i32 index) {
  const MissileRecord m = Msl(index);
  MissileCreate(m.position, 31, m.facing, m.owner, m.side);
}

// A negative radius or damage keeps the value FlashCreate gave, while 0 does overwrite it. The -1
// result has to be caught before it is used as an index into FlashList.
void PlayerFlash(i32 index, i32 type, f32 radius, i32 damage) {
  const MissileRecord m = Msl(index);
  i32 f = FlashCreate(type, &m.position, m.heading, m.owner, -1, 1);
  if (f == -1) return;
  if (radius >= 0.0f) FlashList[(size_t)f].shape.radius = radius;
  if (damage >= 0) FlashList[(size_t)f].damage = damage;
}

// The trap's sparkle: a random point on a ring around the missile.
void TrapSparkle(i32 index) {
  f32 a = GetRandomFloat(-kPi, kPi);
  f32 r = GetRandomFloat(0.0f, 40.0f);
  // The ring runs from 60 to 100, so its outer edge equals the radius of 100 that Trap gives its
  // flashes.
  r += 60.0f;
  const MissileRecord m = Msl(index);
  const Vector3 p = MslOffset(m.position, r, a);
  EffectCreate(510, &p, a - kThreeQuarterPi, (i32)m.owner, 0);
}

i32 Bazooka(i32 i, i32 te) {
  MissileRecord& m = Msl(i);
  if (m.type == 20) {
    if (m.speed < 10.0f) m.speed += 0.5f;
    MslAdvance(m);
    MslExhaust(i);
    MissileRecord& n = Msl(i);
    n.age++;
    // The equality makes this a single drop: a hit from age 15 on does 70 less damage.
    if (n.age == 15) n.damage -= 70;
    if (n.age > 100) return MslErase(i);
    return i;
  }
  // The branch is chosen by the speed before this frame's increase. Going from -0.2 to 0.2 still
  // takes the lower branch, where MslFace is called once at the change of sign; homing starts on
  // the next frame.
  f32 s = m.speed;
  m.speed += 0.4f;
  if (s >= 0.0f) {
    if (te != -1) {
      MslHomeEnemy(m, te, m.speed / 800.0f);
      MslFace(m);
    }
    AngleWrap(&m.heading);
    MslAdvance(m);
  } else {
    if (m.speed >= 0.0f) MslFace(m);
    AngleWrap(&m.heading);
    // While the speed is negative the missile slides backwards along its facing, and the heading
    // is kept for the forward flight that follows.
    m.position.x += MslCos(m.facing) * m.speed;
    m.position.y += MslSin(m.facing) * m.speed;
  }
  MslExhaust(i);
  {
    const MissileRecord c = Msl(i);
    if (c.speed > 12.0f) {
      // The smoke goes halfway between the last two positions, since above speed 12 these lie far
      // apart.
      const Vector3 mid = {(c.position.x + c.previousPosition.x) * 0.5f,
                           (c.position.y + c.previousPosition.y) * 0.5f, 0.0f};
      SmokeCreate(&mid, 10, c.facing, (i32)c.owner, 0);
    }
  }
  MissileRecord& n = Msl(i);
  n.age++;
  // Both conditions are needed: up to age 100 the missile may leave the view and still come back.
  if (n.age > 100 && !MslInView(n, 50.0f)) return MslErase(i);
  return i;
}

i32 Bullet(i32 i, i32 te) {
  MissileRecord& m = Msl(i);
  switch (m.type) {
    case 30: {
      MslAdvance(m);
      TrailMarker(i);
      MissileRecord& n = Msl(i);
      n.age++;
      if (n.age > 10 && !MslInView(n, 50.0f)) return MslErase(i);
      return i;
    }
    case 31:
      m.age++;
      if (m.age >= 10) return MslErase(i);
      return i;
    case 32: {
      // Homing is limited to ages 15 to 19, with a large step of 0.5, so the shot flies straight,
      // bends sharply towards the enemy and flies straight again.
      if (m.age > 14 && m.age < 20) {
        MslHomeEnemy(m, te, 0.5f);
        MslFace(m);
      }
      MslAdvance(m);
      TrailMarker(i);
      MissileRecord& n = Msl(i);
      n.age++;
      if (n.age > 20 && !MslInView(n, 50.0f)) return MslErase(i);
      return i;
    }
    default: break;  // 33
  }
  MslAdvance(m);
  MslEffect(i, 630, Msl(i).facing, (i32)Msl(i).owner);
  TrailMarker(i);
  if (Msl(i).age % 2 == 0) MslEffect(i, 631, Msl(i).facing, (i32)Msl(i).owner);
  MissileRecord& n = Msl(i);
  n.age++;
  // The thousands of the age count the bounces. A first bounce at age 37 sets 1000, a second at
  // 1240 sets 2000, and from then on the missile flies out of view and is erased. As the age also
  // counts frames, a stretch of 1000 frames without a bounce uses one up.
  if (n.age < 2000) {
    bool bounced = true;
    if (!GameInArenaCircle(&n.position.x, 0.0f)) {
      f32 a = MslAtan2(n.position.y, n.position.x);
      // This is 2a + pi - heading, the mirror image at the circle's tangent. With a = 0, a heading
      // of 0 becomes pi, straight back, and 0.5 becomes about 2.64. The position is then put on
      // the circle itself, so that the missile does not stay outside and bounce again at once.
      n.heading = (a - n.heading) + (a + kPi);
      AngleWrap(&n.heading);
      n.position.x = MslCos(a) * gPlayState.arenaRadius;
      n.position.y = MslSin(a) * gPlayState.arenaRadius;
    } else if (!GameInViewX(&n.position.x, 0.0f)) {
      // A side edge reverses the horizontal part of the motion and keeps the vertical one; the
      // next branch does the opposite. The else-if chain allows one bounce per frame.
      n.heading = kPi - n.heading;
      AngleWrap(&n.heading);
    } else if (!GameInViewY(&n.position.x, 0.0f)) {
      n.heading = -n.heading;
      AngleWrap(&n.heading);
    } else {
      bounced = false;
    }
    if (bounced) {
      MslFace(n);
      n.age = n.age - n.age % 1000 + 1000;
      SoundEffectPlayTimed(28, 4);
      return i;
    }
  }
  if (!MslInView(Msl(i), 50.0f)) return MslErase(i);
  return i;
}

i32 Launcher(i32 i, i32 te) {
  MissileRecord& m = Msl(i);
  if (m.age < 50) {
    if (m.speed > 0.0f) m.speed -= 0.5f;
    if (te != -1) {
      // While the missile slows down, the turning step grows with age, reaching 0.1 at age 40.
      MslHomeEnemy(m, te, (f32)m.age * 0.0025f);
      MslFace(m);
    }
  } else {
    // The second phase starts at a step of 0.05 and loses 0.0005 per frame: 0.025 at age 100,
    // nothing from age 150. After that the missile flies straight, so it can leave the view and be
    // erased.
    f32 step = 0.05f - (f32)(m.age - 50) * 0.0005f;
    if (step < 0.0f) step = 0.0f;
    if (te != -1) {
      MslHomeEnemy(m, te, step);
      MslFace(m);
    }
    if (m.speed < 16.0f) m.speed += 0.4f;
  }
  m.age++;
  if (m.age > 50 && m.speed > 1.0f) MslExhaust(i);
  MissileRecord& n = Msl(i);
  MslAdvance(n);
  if (n.age >= 100 && !MslInView(n, 50.0f)) return MslErase(i);
  return i;
}

i32 Trap(i32 i) {
  MissileRecord& m = Msl(i);
  if (m.type == 50) {
    if (m.age < 500) {
      // The placed trap is not moved, so speed serves as its strength: it rises to about 1, where
      // the trap becomes collidable, and from age 500 falls by 0.025 a frame, about 40 frames to
      // zero, where the trap is erased.
      if (m.speed < 1.0f) m.speed += 0.05f;
    } else {
      m.speed -= 0.025f;
      m.collidable = 0;
    }
    if (m.speed >= 1.0f) m.collidable = 1;
    if (MslEvery(4)) PlayerFlash(i, 60, 100.0f, -1);
    i32 age = Msl(i).age;
    // From age 300 the sparkle appears on one frame in three, which shows that the trap is running
    // out.
    if (age < 300 || (age < 500 && age % 3 == 0)) TrapSparkle(i);
    f32 facing = GetRandomFloat(-kPi, kPi);
    MissileRecord& n = Msl(i);
    n.facing = facing;
    n.age++;
    if (n.age >= 500 && n.speed <= 0.0f) return MslErase(i);
    return i;
  }
  // 51, thrown: it lands, then works as a placed trap.
  if (m.age < 1000) {
    MslAdvance(m);
    m.speed -= 0.5f;
    m.age++;
    if (m.speed <= 0.0f) {
      m.scale = 1.0f;
      // Age 1000 marks the landed phase, however long the throw took. A throw at speed 12 loses
      // 0.5 a frame and lands after 24 frames.
      m.age = 1000;
      m.collidable = 1;
    }
    return i;
  }
  if (m.age >= 1400) {
    m.scale -= 0.025f;
    m.collidable = 0;
  }
  // The first shrinking step at age 1400 takes the scale below 1, so the flashes and sparkles stop
  // as soon as the fade begins.
  if (m.scale >= 1.0f) {
    if (MslEvery(4)) PlayerFlash(i, 60, 100.0f, -1);
    i32 age = Msl(i).age;
    if (age < 1300 || (age < 1400 && age % 3 == 0)) TrapSparkle(i);
  }
  f32 facing = GetRandomFloat(-kPi, kPi);
  MissileRecord& n = Msl(i);
  n.facing = facing;
  n.age++;
  if (n.age >= 1400 && n.scale <= 0.0f) return MslErase(i);
  return i;
}

i32 Flame(i32 i, i32 te) {
  MissileRecord& m = Msl(i);
  // The turning step follows the speed: 0.025 at speed 20, about 0.006 once it has slowed to 5.
  // Age does not end this missile; leaving the view does.
  MslHomeEnemy(m, te, m.speed / 800.0f);
  if (m.speed > 5.0f) m.speed -= 0.5f;
  MslAdvance(m);
  MslEffect(i, 555, Msl(i).heading, (i32)Msl(i).owner);
  MslEffect(i, 556, Msl(i).heading, (i32)Msl(i).owner);
  MissileRecord& n = Msl(i);
  n.age++;
  if (!MslInView(n, 100.0f)) return MslErase(i);
  return i;
}

i32 Shock(i32 i, i32 te) {
  MissileRecord& m = Msl(i);
  const bool second = m.type == 81;
  MslHomeEnemy(m, te, 0.01f);
  f32 facing = GetRandomFloat(-kPi, kPi);
  MissileRecord& n = Msl(i);
  n.facing = facing;
  if (n.speed > 1.0f) n.speed -= 0.5f;
  MslAdvance(n);
  const i32 age = n.age;
  if ((age < 80 && age % 2 == 0) || (age < 120 && age % 5 == 0)) {
    // The counter is shared by all missiles of the type, so the two spark kinds alternate across
    // them and not per missile. Wrapping from 100 to 1 goes from even to odd and keeps the
    // alternation unbroken.
    i32& counter = second ? MissileEmissionCounter81 : MissileEmissionCounter80;
    counter++;
    if (counter > 100) counter -= 100;
    f32 a = GetRandomFloat(-kPi, kPi);
    f32 r = second ? GetRandomFloat(0.0f, 30.0f) : GetRandomFloat(0.0f, 20.0f);
    r += second ? 50.0f : 30.0f;
    const MissileRecord c = Msl(i);
    const Vector3 p = MslOffset(c.position, r, a);
    if (counter % 2 == 0)
      EffectCreate(511, &p, a - kPi / 6.0f, (i32)c.owner, 0);
    else
      EffectCreate(521, &p, a + kPi / 6.0f, (i32)c.owner, 0);
  }
  // Flashes and sparks both end before age 120, and the missile then stays without emitting until
  // it is erased at 140.
  if (age < 120 && age % 4 == 0) PlayerFlash(i, second ? 81 : 80, -1.0f, -1);
  MissileRecord& e = Msl(i);
  if (e.age == 140) return MslErase(i);
  e.age++;
  return i;
}

// Neither type moves. Type 90 fires three beams, each turned by up to 0.45 radians from the
// facing, from a point 10 units along the heading; the other fires one laser at age 20 and stays
// until age 100.
i32 Artillery(i32 i) {
  MissileRecord& m = Msl(i);
  if (m.type == 90) {
    if (m.age == 10 || m.age == 15 || m.age == 20) {
      const MissileRecord c = m;
      const Vector3 p = {c.position.x + 10.0f * MslCos(c.heading), c.position.y + 10.0f * MslSin(c.heading),
                         c.position.z};
      f32 spread = GetRandomFloat(-0.45f, 0.45f);
      BeamCreate(50, &p, c.facing + spread, c.owner, 0, 1);
      EffectCreate(100, &p, c.facing, (i32)c.owner, 0);
      SoundEffectPlay(31);
    }
    MissileRecord& n = Msl(i);
    if (n.age == 50) return MslErase(i);
    n.age++;
    return i;
  }
  if (m.age == 20) {
    const MissileRecord c = m;
    LaserCreate(50, &c.position, c.facing, c.owner, c.side);
    SoundEffectPlay(17);
  }
  MissileRecord& n = Msl(i);
  if (n.age == 100) return MslErase(i);
  n.age++;
  return i;
}

i32 Machinegun(i32 i, i32 ownerPlayer) {
  MissileRecord& m = Msl(i);
  if (m.type == 100) {
    MslAdvance(m);
    MslSpin(m, 0.25f);
    m.age++;
    if (m.age > 10 && !MslInView(m, 50.0f)) return MslErase(i);
    return i;
  }
  // 105: the turret circling its owner; speed is the radius.
  if (m.age < 10 && m.speed > 40.0f) m.speed -= 5.0f;
  if (m.age >= 10 && m.age <= 550) {
    // workValue1 is the angle turned per frame, so its sign gives the direction of the circling.
    // Shots leave outwards along the heading at every age divisible by 4, from 12 to 548.
    m.heading += m.workValue1;
    if (m.age % 4 == 0) {
      const MissileRecord c = m;
      const Vector3 p = {c.position.x + 10.0f * MslCos(c.heading), c.position.y + 10.0f * MslSin(c.heading),
                         c.position.z};
      MissileCreate(p, 100, c.heading, c.owner, 1);
      EffectCreate(661, &p, c.heading, (i32)c.owner, 0);
    }
  }
  // The MissileCreate above may have moved the list, so m must not be used from here on.
  MissileRecord& n = Msl(i);
  // In the last frames the radius grows by 5 each time, and the turret swings outwards before it
  // is erased at 560.
  if (n.age >= 551) n.speed += 5.0f;
  if (ownerPlayer != -1) {
    const Vector3& o = PlayerList[(size_t)ownerPlayer].position;
    n.position.x = o.x + n.speed * MslCos(n.heading);
    n.position.y = o.y + n.speed * MslSin(n.heading);
    MslFace(n);
  }
  if (n.age >= 560) return MslErase(i);
  n.age++;
  return i;
}

i32 Bomber(i32 i) {
  MissileRecord& m = Msl(i);
  if (m.type == 130) {
    if (m.scale < 1.0f) {
      m.scale += 0.1f;
      m.position.y -= 5.0f;
    }
    if (m.scale >= 1.0f) {
      m.scale = 1.0f;
      m.collidable = 1;
    }
    if (m.age >= 200) return MslExplode(i);
    m.age++;
    return i;
  }
  // 135: converges on its point.
  m.scale = MslSin((f32)m.age / 300.0f * kPi / 2.0f);
  MslAdvance(m);
  const f32 keep = 1.0f - m.scale * m.scale;
  m.position.x = m.anchorPoint.x + (m.position.x - m.anchorPoint.x) * keep;
  m.position.y = m.anchorPoint.y + (m.position.y - m.anchorPoint.y) * keep;
  if (m.age >= 100) m.workValue1 -= 0.01f;
  if (m.age >= 200) {
    m.collidable = 1;
    m.scale = 1.0f;
    // These values are written before MslExplode because the explosion works on the record as it
    // finds it.
    m.age = 1000;
    return MslExplode(i);
  }
  m.age++;
  return i;
}

i32 Pulse(i32 i) {
  f32 facing = GetRandomFloat(-kPi, kPi);
  MissileRecord& m = Msl(i);
  m.facing = facing;
  if (m.age < 1000) {
    MslAdvance(m);
    // The speed shrinks by 5 percent a frame: from 10 it takes 59 frames to fall to 0.5, where the
    // age jumps to the standing phase.
    m.speed *= 0.95f;
    if (m.speed <= 0.5f) {
      m.age = 1000;
      MslEffect(i, 132, 0.0f, (i32)m.owner);
    }
    Msl(i).age++;
    return i;
  }
  if (m.scale < 2.0f) m.scale += 0.2f;
  if (m.age == 1005) {
    // A pair of lasers, 74 and 75, goes out to each side at right angles to the flight direction.
    // The equality on the age makes it one salvo.
    const MissileRecord c = m;
    LaserCreate(74, &c.position, c.heading + kHalfPi, c.owner, 1);
    LaserCreate(75, &c.position, c.heading + kHalfPi, c.owner, 1);
    LaserCreate(74, &c.position, c.heading - kHalfPi, c.owner, 1);
    LaserCreate(75, &c.position, c.heading - kHalfPi, c.owner, 1);
    SoundEffectPlay(17);
  }
  if (Msl(i).age < 1100 && Msl(i).age % 4 == 0) PlayerFlash(i, 150, 70.0f, 12);
  if (Msl(i).age == 1100) MslEffect(i, 132, 0.0f, (i32)Msl(i).owner);
  MissileRecord& n = Msl(i);
  if (n.age >= 1120) return MslErase(i);
  n.age++;
  return i;
}

// ---- Pods ----------------------------------------------------------------------------------

// The pod's place on the shared circle: slot k of five, one turn in 250 frames.
f32 PodPhase(const MissileRecord& m) {
  const i32 slot = m.hitPoints % 1000;
  return (f32)(gPlayState.frameIndex % 250) / 250.0f * kTwoPi + (f32)slot * kTwoPi / 5.0f;
}

// The pod chases its moving place on the circle instead of being set on it: it brakes while the
// place lies a quarter turn or more off its heading, and otherwise speeds up to about 10.
void PodSteer(MissileRecord& m, f32 cx, f32 cy, f32 radius) {
  const f32 t = PodPhase(m);
  const f32 gx = cx + radius * MslCos(t), gy = cy + radius * MslSin(t);
  f32 d = AngleTurnTowardDiff(&m.heading, MslBearing(m, gx, gy), 0.045f);
  if (MslFabs(d) >= kHalfPi)
    m.speed -= 0.65f;
  else if (m.speed < 10.0f)
    m.speed += 0.45f;
}

// After the age step: the attack pause every hundred frames, and leaving after 500.
void PodPhaseChange(MissileRecord& m, TypeId pause) {
  // This hits ages 150, 250, 350 and 450. The pause types keep counting the same age and hand back
  // at 70 past the hundred, so their steps at 51, 55 and 70 depend on entry at 50.
  if (m.age > 100 && m.age % 100 == 50) m.type = pause;
  if (m.age > 500) {
    m.type = 64;
    MslFace(m);
  }
}

i32 Pod(i32 i, i32 te, i32 op) {
  MissileRecord& m = Msl(i);
  switch (m.type) {
    case 60:
      if (op != -1) {
        const PlayerRecord& o = PlayerList[(size_t)op];
        PodSteer(m, o.position.x, o.position.y, 70.0f);
        if (m.age > 12) m.facing = o.aimAngle;
      }
      MslAdvance(m);
      m.age++;
      PodPhaseChange(m, 61);
      return i;
    case 61:
    case 65: {
      if (m.age % 100 < 52 && te != -1) m.facing = MslBearingEnemy(m, te);
      if (m.age % 100 == 51 && op != -1) {
        const PlayerRecord& o = PlayerList[(size_t)op];
        if (o.lockOn == 1 && !o.lockedTargets.empty())
          m.target = (ObjectHandle)TargetGetEnemyId((i32)o.lockedTargets[0]);
      }
      if (Msl(i).age % 100 == 55) {
        const MissileRecord c = Msl(i);
        BeamCreate(20, &c.position, c.facing, c.owner, 0, c.side);
        EffectCreate(101, &c.position, c.facing, (i32)c.owner, 0);
        SoundEffectPlay(30);
      }
      MissileRecord& n = Msl(i);
      n.age++;
      // Each pause returns to its own circling type: 61 to 60 around the owner, 65 to 63 around
      // the enemy.
      if (n.age % 100 == 70) n.type = n.type == 61 ? 60 : 63;
      return i;
    }
    case 62: {
      // Aiming stops after age 14 and the laser fires at 20, so the direction is fixed for the
      // frames in between.
      if (te != -1 && op != -1 && m.age < 15)
        m.facing = PlayerList[(size_t)op].lockOn == 1 ? MslBearingEnemy(m, te) : PlayerList[(size_t)op].aimAngle;
      if (op != -1 && m.age == 20) {
        const MissileRecord c = m;
        LaserCreate(PlayerList[(size_t)op].lockOn == 1 ? 20 : 21, &c.position, c.facing, c.owner, c.side);
        SoundEffectPlay(17);
      }
      MissileRecord& n = Msl(i);
      n.age++;
      if (n.age == 50) {
        n.type = 60;
        // The weapon writes the slot, 0 to 4; the modulo keeps a stray value on the circle.
        n.age = (n.hitPoints % 1000) * 15 + 200;
      }
      return i;
    }
    case 63:
      if (te == -1) {
        m.type = 60;
      } else {
        const f32* t = EnemyTable[(size_t)te].position;
        PodSteer(m, t[0], t[1], 100.0f);
        m.facing = MslBearingEnemy(m, te);
      }
      MslAdvance(m);
      m.age++;
      PodPhaseChange(m, 65);
      return i;
    default:  // 64, leaving
      if (m.speed < 15.0f) m.speed += 0.2f;
      MslAdvance(m);
      m.age++;
      if (!MslInView(m, 50.0f)) return MslErase(i);
      return i;
  }
}

// ---- Sprites -------------------------------------------------------------------------------

i32 Sprite(i32 i, i32 te, i32 op) {
  if (op == -1) return MslExplode(i);
  MissileRecord& m = Msl(i);
  const bool hyper = m.type == 125 || m.type == 126;
  const bool first = m.type == 120 || m.type == 125;  // of the pair: the one that tilts forward
  // Age 1000 marks a released sprite, which homes on its enemy for up to 400 frames. Before that,
  // heading is the angle on an ellipse around the owner, facing the ellipse's tilt and speed its
  // size.
  if (m.age >= 1000) {
    if (m.speed > 2.5f) m.speed -= 0.05f;
    if (te != -1) {
      MslHomeEnemy(m, te, hyper ? m.speed / 150.0f : m.speed / 100.0f);
      MslFace(m);
    }
    AngleWrap(&m.heading);
    MslAdvance(m);
    if (MslEvery(5)) PlayerFlash(i, 140, -1.0f, -1);
    MissileRecord& n = Msl(i);
    if (n.age >= 1400) return MslExplode(i);
    n.age++;
    return i;
  }
  m.heading += 0.075f;
  if (m.heading > kPi) m.heading -= kTwoPi;
  // Release waits until the next step of 0.075 would pass pi/2 or -pi/2, the ends of the short
  // axis. A heading of 1.52 qualifies, as 1.595 is beyond 1.571. With no target the sprite keeps
  // circling until it explodes at age 300.
  if ((!hyper || m.age > 50) && m.target != (ObjectHandle)-1 &&
      ((m.heading < kHalfPi && m.heading + 0.075f >= kHalfPi) ||
       (m.heading < -kHalfPi && m.heading + 0.075f >= -kHalfPi))) {
    m.heading = first ? -m.facing : m.facing;
    m.speed = hyper ? 15.0f : 10.0f;
    m.age = 1000;
    const Vector3 at = m.position;
    EffectCreate(115, &at, 0.0f, 100, 0);
    Msl(i).mainArea.shape.radius = 20.0f;
    return i;
  }
  // The two halves of the orbit, split along the long axis, go to different draw passes.
  m.drawLayer = m.heading > 0.0f ? 0x40 : 0x08;
  m.facing += first ? 0.02f : -0.02f;
  AngleWrap(&m.facing);
  if (m.speed < 100.0f) m.speed += hyper ? 10.0f : 5.0f;
  if (m.speed >= 100.0f) m.collidable = 1;
  // At speed 100 the half axes are 100 and 30, or 150 and 60 for types 125 and 126.
  f32 v[2] = {MslCos(m.heading) * m.speed * (hyper ? 1.5f : 1.0f), MslSin(m.heading) * m.speed * (hyper ? 0.6f : 0.3f)};
  VectorRotate(v, m.facing);
  const Vector3& o = PlayerList[(size_t)op].position;
  m.position.x = o.x + v[0];
  m.position.y = o.y + v[1];
  if (m.age >= 20 && MslEvery(5)) PlayerFlash(i, 140, -1.0f, -1);
  MissileRecord& n = Msl(i);
  if (n.age >= 300) return MslExplode(i);
  n.age++;
  return i;
}

}  // namespace

// The enemy index comes before the missile index here, unlike in the stage handlers; all are i32,
// so the compiler accepts swapped arguments. A type without a case is returned unaged and unmoved.
i32 MissileUpdateCommon(i32 targetEnemy, i32 index, i32 ownerPlayer) {
  switch (Msl(index).type) {
    case 20: case 21: return Bazooka(index, targetEnemy);
    case 30: case 31: case 32: case 33: return Bullet(index, targetEnemy);
    case 40: return Launcher(index, targetEnemy);
    case 50: case 51: return Trap(index);
    case 60: case 61: case 62: case 63: case 64: case 65: return Pod(index, targetEnemy, ownerPlayer);
    case 70: return Flame(index, targetEnemy);
    case 80: case 81: return Shock(index, targetEnemy);
    case 90: case 91: return Artillery(index);
    case 100: case 105: return Machinegun(index, ownerPlayer);
    case 110: case 111: {
      MissileRecord& m = Msl(index);
      if (m.age >= 200) return MslExplode(index);
      m.age++;
      return index;
    }
    case 120: case 121: case 125: case 126: return Sprite(index, targetEnemy, ownerPlayer);
    case 130: case 135: return Bomber(index);
    case 140: return Pulse(index);
    default: return index;  // no behaviour: left as it is
  }
}
