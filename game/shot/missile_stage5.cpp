// The missile handler of stage 5 and its boss battle.
#include "engine/random.h"
#include "game/effect/particle.h"
#include "game/shell/sound_effect.h"
#include "game/shot/missile.h"
#include "game/shot/missile_step.h"

namespace {

i32 Script5001(i32 i) {
  MissileRecord& m = Msl(i);
  if (m.speed < 10.0f) m.speed += 0.035f;
  MslAdvance(m);
  if (m.age % 2 == 0) MslExhaust(i, 100);
  if (Msl(i).age > 100 && !MslInView(Msl(i), 50.0f)) return MslErase(i);
  // The age rises after the exhaust test, so exhaust comes on even ages, every second call.
  Msl(i).age++;
  return i;
}

i32 Curve5100(i32 i, i32 tp) {
  MissileRecord& m = Msl(i);
  MslAdvance(m);
  if (m.age > 50 && m.age % 3 == 0) MslExhaust(i, 100);
  MissileRecord& n = Msl(i);
  // For the first 50 ages 5100 and 5101 bend opposite ways, 0.0225 a call, or 1.125 radians over
  // the whole stretch. Type 5102 flies straight but brakes harder: 0.3 a call above speed 2, then
  // 0.2 down to about 0.5.
  if (n.age < 50) {
    if (n.speed > 2.0f) n.speed -= 0.1f;
    if (n.type == 5100) n.heading -= 0.0225f;
    if (n.type == 5101) n.heading += 0.0225f;
    if (n.type == 5102 && n.speed > 0.5f) n.speed -= 0.2f;
  } else if (n.age < 500) {
    if (n.speed < 2.0f) n.speed += 0.1f;
    n.drawLayer = 0x40;
    MslHomePlayer(n, tp, n.type == 5102 ? 0.03f : 0.02f);
    // Homing lasts until age 499. After that the missile flies straight on, and leaving the view
    // is the one thing here that removes it.
    if (!MslInView(n, 50.0f)) return MslErase(i);
  } else if (!MslInView(n, 50.0f)) {
    return MslErase(i);
  }
  MslFace(n);
  n.age++;
  return i;
}

i32 Shell5500(i32 i, i32 tp) {
  MissileRecord& m = Msl(i);
  MslSpin(m, 0.1f);
  MslAdvance(m);
  // Layer 0x08 marks the outward flight and the age measures it. Changing the layer ends it for
  // good, so the age can restart at zero for the second part.
  if (m.drawLayer == 0x08) {
    m.scale = 0.75f;
    if (m.speed < (m.type == 5500 ? 7.5f : 5.0f)) m.speed += 0.1f;
    if (m.age < 100) {
      m.age++;
      return i;
    }
    m.drawLayer = 0x40;
    if (m.type == 5500) {
      f32 scatter = GetRandomFloat(-0.25f, 0.25f);
      MissileRecord& n = Msl(i);
      // Type 5500 turns back on its path with a scatter of up to a quarter radian; 5510 aims at
      // the player, or keeps its heading when there is none.
      n.heading = n.heading + scatter + kPi;
    } else if (tp != -1) {
      m.heading = MslBearingPlayer(m, tp);
    }
    MissileRecord& n = Msl(i);
    n.speed = 0.0f;
    n.age = 0;
    n.damage = 50;
    n.age++;
    return i;
  }
  // The fourth difficulty has no acceleration here: the shell stays where it turned.
  switch (gPlayState.difficulty) {
    case 0:
      // Acceleration waits for the shell to grow: from 0.75 at 0.0125 a call, full scale takes
      // about 20 calls, and passing it also sets collidable.
      if (m.collidable == 1 && m.speed < 3.0f) m.speed += 0.01f;
      break;
    case 1:
      if (m.collidable == 1 && m.speed < 5.0f) m.speed += 0.015f;
      break;
    case 2:
      if (m.scale >= 1.0f && m.speed < 7.0f) m.speed += 0.02f;
      break;
    default: break;
  }
  m.scale += 0.0125f;
  if (m.scale > 1.0f) {
    m.scale = 1.0f;
    m.collidable = 1;
  }
  if (m.age > 200 && !MslInView(m, 100.0f)) return MslErase(i);
  if (m.age % 2 == 0) {
    // The scale is read before the effect is created, so the code does not lean on the old
    // reference afterwards. A result of -1 means there is no effect to scale.
    const f32 scale = m.scale;
    i32 e = MslEffect(i, 5500, m.facing, (i32)m.owner);
    if (e != -1) EffectList[(size_t)e].scale = scale;
  }
  Msl(i).age++;
  return i;
}

i32 Spiral5600(i32 i) {
  MissileRecord& m = Msl(i);
  MslAdvance(m);
  if (m.age < 100) {
    if (m.speed > 1.0f) m.speed -= 0.25f;
    MslFace(m);
    m.age++;
    return i;
  }
  m.drawLayer = 0x40;
  const f32 sense = m.type == 5600 ? 1.0f : -1.0f;
  const u32 d = gPlayState.difficulty;
  // The fourth difficulty neither speeds up nor turns.
  if (d == 0) {
    if (m.speed < 5.0f) m.speed += 0.25f;
    // The turn is tied to speed and its sign to the type: at speed 4 it is 0.005 a call here and
    // 0.01 on the next two difficulties.
    m.heading += sense * (m.speed * 0.00125f);
  } else if (d == 1 || d == 2) {
    if (m.speed < 10.0f) m.speed += 0.5f;
    m.heading += sense * (m.speed * 0.0025f);
  }
  if (!MslInView(m, 100.0f)) return MslErase(i);
  MslFace(m);
  m.age++;
  return i;
}

i32 Rocket5910(i32 i) {
  MissileRecord& m = Msl(i);
  if (m.age < 1000) {
    m.position.y += m.speed;
    // The sideways step starts at 6, is 0 at age 25 and nears -6 at age 50. Its sign follows the
    // side of the screen centre, so the missile swings outward and then back in.
    const f32 c = MslCos((f32)m.age / 50.0f * kPi) * 6.0f;
    if (m.position.x > 0.0f)
      m.position.x += c;
    else
      m.position.x -= c;
    if (m.age == 25) m.drawLayer = 0x40;
    if (m.age < 50) {
      m.age++;
      return i;
    }
    m.speed = 0.0f;
    i32 r = GetRandomInt(0, 50);
    MissileRecord& n = Msl(i);
    // workValue1 becomes the burn time in calls: a draw of 20 leaves 60. It keeps counting down
    // below zero to time the coasting as well.
    n.workValue1 = (f32)(80 - r);
    n.age = 1000;
    n.age++;
    return i;
  }
  if (m.age % 2 == 0) {
    const MissileRecord c = m;
    EffectCreate(102, &c.position, c.facing, (i32)c.owner, 0);
    if (c.speed > 1.0f) ParticleCreate(0, 1, (i32)c.owner, 1031, &c.position, c.facing + kPi);
  }
  MissileRecord& n = Msl(i);
  n.workValue1 -= 1.0f;
  if (n.workValue1 > 0.0f && n.speed < 10.0f) n.speed += 0.1f;
  if (n.workValue1 <= 0.0f) n.speed *= 0.975f;
  MslAdvance(n);
  // Leaving the view explodes the missile only while it burns. Once coasting, it slows by 2.5
  // percent a call and explodes below -50, wherever it is.
  if (n.workValue1 > 0.0f && !MslInView(n, 10.0f)) return MslExplode(i);
  if (n.workValue1 < -50.0f) return MslExplode(i);
  n.age++;
  return i;
}

i32 Rocket5915(i32 i, i32 tp) {
  MissileRecord& m = Msl(i);
  if (m.age < 500) {
    if (tp != -1) AngleTurnToward(&m.facing, MslBearingPlayer(m, tp), m.speed * 0.0125f);
    // Thrust of size workValue1 along the facing is added to the present velocity, so the missile
    // drifts and does not fly where it points. Both parts must be computed before heading and
    // speed are overwritten; the result is capped at 3.
    const f32 vx = m.speed * MslCos(m.heading) + m.workValue1 * MslCos(m.facing);
    const f32 vy = m.speed * MslSin(m.heading) + m.workValue1 * MslSin(m.facing);
    m.heading = MslAtan2(vy, vx);
    m.speed = MslSqrt(vx * vx + vy * vy);
    if (MslFabs(m.speed) > 3.0f) m.speed = 3.0f;
  } else {
    m.speed *= 0.985f;
    if (m.age > 600) return MslExplode(i);
  }
  {
    const MissileRecord c = Msl(i);
    if (c.age % 2 == 0) ParticleCreate(0, 1, (i32)c.owner, 1031, &c.position, c.facing + kPi);
    if (c.age % 3 == 0) EffectCreate(102, &c.position, c.facing, (i32)c.owner, 0);
  }
  MissileRecord& n = Msl(i);
  MslAdvance(n);
  if (n.age == 50) n.drawLayer = 0x40;
  n.age++;
  return i;
}

void DropMine(i32 i) {
  // A copy is used, so MissileCreate is handed no reference into the live record. Mines fall on
  // even ages and only near the view.
  const MissileRecord c = Msl(i);
  if (c.age % 2 == 0 && MslInView(c, 20.0f)) MissileCreate(c.position, 5925, c.heading, c.owner, 2);
}

i32 Circler5920(i32 i, i32 tp) {
  MissileRecord& m = Msl(i);
  if (tp != -1) {
    // The aim point circles the player at distance 70, once every 30 ages. The serial spreads
    // missiles over five places: serial 7 at age 15 gives 2/5 + 15/30, or 0.9 of a turn.
    const f32 a = kTwoPi * ((f32)(m.serial % 5) / 5.0f + (f32)(m.age % 30) / 30.0f);
    const Vector3& p = PlayerList[(size_t)tp].position;
    MslHomePoint(m, p.x + 70.0f * MslCos(a), p.y + 70.0f * MslSin(a), 0.025f);
    MslFace(m);
  }
  MslAdvance(m);
  DropMine(i);
  MslExhaust(i);
  if (Msl(i).age > 100 && !MslInView(Msl(i), 50.0f)) return MslErase(i);
  Msl(i).age++;
  return i;
}

i32 Bouncer5921(i32 i) {
  MslAdvance(Msl(i));
  DropMine(i);
  MslExhaust(i);
  MissileRecord& m = Msl(i);
  if (m.age < 2000) {
    bool reflected = true;
    if (!GameInViewX(&m.position.x, 0.0f))
      m.heading = kPi - m.heading;
    else if (!GameInViewY(&m.position.x, 0.0f))
      m.heading = -m.heading;
    else
      reflected = false;
    if (reflected) {
      AngleWrap(&m.heading);
      MslFace(m);
      // The thousands of the age count the bounces: 250 goes to 1000, and 1040 to 2000, where
      // bouncing ends. A missile that starts below 1000 thus gets two, and is then erased once out
      // of view.
      m.age = m.age - m.age % 1000 + 1000;
      SoundEffectPlayTimed(45, 4);
      Msl(i).age++;
      return i;
    }
  }
  if (!MslInView(m, 50.0f)) return MslErase(i);
  m.age++;
  return i;
}

}  // namespace

i32 MissileUpdateStage5(i32 i, i32 targetPlayer, i32, i32, i32) {
  MissileRecord& m = Msl(i);
  switch (m.type) {
    case 5001: return Script5001(i);
    case 5100: case 5101: case 5102: return Curve5100(i, targetPlayer);
    case 5500: case 5510: return Shell5500(i, targetPlayer);
    case 5600: case 5601: return Spiral5600(i);
    case 5900:
      if (m.age < 30) {
        // Homing fades with age: 0.075 at age 0, 0.025 at age 20, and none from 30 on.
        MslHomePlayer(m, targetPlayer, (f32)(30 - m.age) * 0.0025f);
        MslFace(m);
      }
      if (m.age == 10) m.drawLayer = 0x40;
      if (m.speed > 2.0f) m.speed *= 0.975f;
      MslAdvance(m);
      if (!MslInView(m, 30.0f)) return MslErase(i);
      m.age++;
      return i;
    case 5910: return Rocket5910(i);
    case 5915: return Rocket5915(i, targetPlayer);
    case 5920: return Circler5920(i, targetPlayer);
    case 5921: return Bouncer5921(i);
    case 5925:
      // The mines left by DropMine never move; they only count their age and explode past 150.
      if (m.age > 150) return MslExplode(i);
      m.age++;
      return i;
    default: return i;
  }
}
