// The missile handler of stage 3 and its boss battle.
#include "engine/random.h"
#include "game/shell/sound_effect.h"
#include "game/shot/missile.h"
#include "game/shot/missile_step.h"

namespace {

// Speed grows by 5 percent a call, so it needs a positive start value: a missile created at 0
// would stay there. The speed itself is the homing strength, and homing ends at age 100.
i32 Homer3100(i32 i, i32 tp) {
  MissileRecord& m = Msl(i);
  if (m.speed < 10.0f) m.speed *= 1.05f;
  if (m.age < 100) {
    MslHomePlayer(m, tp, m.speed);
    MslFace(m);
  }
  MslAdvance(m);
  if (m.speed > 2.0f) MslExhaust(i);
  MissileRecord& n = Msl(i);
  if (n.age == 5) n.drawLayer = 0x40;
  if (n.age > 50 && !MslInArena(n, 50.0f)) return MslErase(i);
  n.age++;
  return i;
}

i32 Sinker3200(i32 i, i32 tp) {
  MissileRecord& m = Msl(i);
  if (m.age < 100) {
    // workValue2 is the sinking speed. From 0 it reaches 5.1 at age 50, then loses 0.15 a call for
    // about 34 calls; at or below zero the other branch adds 0.1 again, so it hovers near zero
    // until launch.
    if (m.age > 50 && m.workValue2 > 0.0f)
      m.workValue2 -= 0.15f;
    else
      m.workValue2 += 0.1f;
    m.position.y -= m.workValue2;
    MslSpin(m, 0.25f);
    // The aim is taken once, on the last waiting call. Without a target player the missile keeps
    // its old heading and draw layer but is still launched.
    if (m.age == 99 && tp != -1) {
      m.heading = MslBearingPlayer(m, tp);
      MslFace(m);
      m.drawLayer = 0x40;
    }
    m.age++;
    return i;
  }
  if (m.speed < 5.0f) m.speed += 0.1f;
  MslAdvance(m);
  if (m.speed > 2.0f) MslExhaust(i);
  if (!MslInView(Msl(i), 50.0f)) return MslErase(i);
  Msl(i).age++;
  return i;
}

i32 Bomb3500(i32 i) {
  MissileRecord& m = Msl(i);
  // workValue1 is the vertical speed, pulled down by 0.125 a call, while speed is purely
  // horizontal. The age is not counted here; it only records whether the bounce has been used.
  m.workValue1 -= 0.125f;
  m.position.x += m.speed;
  m.position.y += m.workValue1;
  MslSpin(m, 0.125f);
  if (m.age < 1000) {
    // The hit areas change on the first falling call. Leaving layer 0x08 is what keeps this from
    // running again.
    if (m.workValue1 < 0.0f && m.drawLayer == 0x08) {
      m.mainArea.shape.radius = 20.0f;
      m.secondArea.shape = HitShape{30.0f, 5.0f, 20.0f};
      m.drawLayer = 0x40;
    }
    // The first landing bounces with three quarters of the speed, so -8 becomes 6; the second
    // explodes. Testing for a falling speed keeps a missile that is still rising below -300 from
    // counting as landed again.
    if (m.position.y < -300.0f && m.workValue1 < 0.0f) {
      m.age = 1000;
      m.workValue1 *= -0.75f;
    }
  } else if (m.position.y < -300.0f && m.workValue1 < 0.0f) {
    return MslExplode(i);
  }
  return i;
}

i32 Striker3510(i32 i, i32 tp) {
  MissileRecord& m = Msl(i);
  if (m.age < 30) {
  } else if (m.age == 30) {
    m.speed = 0.0f;
    // The curve flown so far ends here, because workValue1 is added to the heading on each call
    // further down.
    m.workValue1 = 0.0f;
    m.drawLayer = 0x40;
    i32 p = PlayerFindById(m.target);
    // The signed distance is kept so that a later change of sign shows the crossing: 100 now and
    // -2 later give -200, which is below zero. The missile then stops and turns straight up or
    // down.
    if (p != -1) m.workValue2 = PlayerList[(size_t)p].position.x - m.position.x;
  } else if (m.age < 1000) {
    if (m.speed < 5.0f) m.speed += 0.1f;
    // Without a target player there is nothing to cross: the missile flies on.
    if (tp != -1 && (PlayerList[(size_t)tp].position.x - m.position.x) * m.workValue2 < 0.0f) {
      i32 p = PlayerFindById(m.target);
      if (p != -1) m.heading = PlayerList[(size_t)p].position.y > m.position.y ? kHalfPi : -kHalfPi;
      MslFace(m);
      m.speed = 0.0f;
      m.age = 1000;
    }
  } else if (m.speed < 10.0f) {
    m.speed += 0.2f;
  }
  if (m.speed > 2.0f) MslExhaust(i);
  MissileRecord& n = Msl(i);
  n.heading += n.workValue1;
  MslFace(n);
  MslAdvance(n);
  n.age++;
  if (n.age > 30 && !MslInArena(n, 50.0f)) return MslErase(i);
  return i;
}

i32 Boss3900(i32 i, i32 tp) {
  MissileRecord& m = Msl(i);
  if (m.age < 1000) {
    if (m.speed > 3.0f) m.speed -= 0.25f;
    MslAdvance(m);
    MslEffect(i, 3911, m.facing, (i32)m.serial);
    MissileRecord& n = Msl(i);
    if (!MslInView(n, 0.0f)) {
      // The first flight ends out of view. The missile is aimed back at the player from there, and
      // its age jumps to 1000 for the return.
      n.age = 1000;
      if (tp != -1) n.heading = MslBearingPlayer(n, tp);
      MslFace(n);
      MslEffect(i, 112, n.facing, (i32)n.serial);
      SoundEffectPlayTimed(10, 5);
    }
    Msl(i).age++;
    return i;
  }
  if (m.age < 2000) {
    if (m.speed < 10.0f) m.speed += 0.25f;
    MslAdvance(m);
    MslEffect(i, 3911, m.facing, (i32)m.serial);
    MissileRecord& n = Msl(i);
    // The return starts outside the view, so the exit test waits until age 1100; otherwise it
    // would end the flight at once.
    if (n.age > 1100 && !MslInView(n, 0.0f)) {
      n.age = 3000;
      SoundEffectPlay(13);
    }
    Msl(i).age++;
    return i;
  }
  // The missile now stands still. The age was set to 3000 and raised to 3001 in the same call, so
  // the explosion comes on the 100th call after that.
  if (m.age == 3100) return MslExplode(i);
  m.age++;
  return i;
}

// Re-aiming wipes the trail so far and marks the turn.
void ReAim(i32 i) {
  MissileRecord& m = Msl(i);
  MslFace(m);
  const i32 source = (i32)m.serial;
  // Erasing moves the next effect into the same index, so the index goes up only when an entry is
  // kept. The match on serial leaves the trails of other missiles alone.
  for (size_t e = 0; e < EffectList.size();) {
    if (EffectList[e].type == 3920 && EffectList[e].sourceId == source)
      EffectList.erase(EffectList.begin() + (std::ptrdiff_t)e);
    else
      ++e;
  }
  MslEffect(i, 112, m.facing, source);
  SoundEffectPlayTimed(10, 5);
}

// Slows by 5 percent and leaves a trail piece. A dash that starts at 7.5 drops below the 0.5 limit
// after 53 of these steps.
void Brake3905(i32 i) {
  MissileRecord& m = Msl(i);
  m.speed *= 0.95f;
  MslAdvance(m);
  MslEffect(i, 3920, m.facing, (i32)m.serial);
}

i32 Dash3905(i32 i, i32 tp, i32 oe) {
  if (Msl(i).age < 1000) {
    Brake3905(i);
    MissileRecord& m = Msl(i);
    if (m.speed < 0.5f) {
      m.age = 1000;
      m.speed = 7.5f;
      if (tp != -1) {
        f32 b = MslBearingPlayer(m, tp);
        // The first aim is off by up to half a radian either way; the later aim has no scatter.
        f32 scatter = GetRandomFloat(-0.5f, 0.5f);
        Msl(i).heading = b + scatter;
      }
      ReAim(i);
    }
  }
  if (Msl(i).age < 2000) {
    Brake3905(i);
    MissileRecord& m = Msl(i);
    if (m.speed < 0.5f) {
      m.age = 2000;
      m.speed = 4.5f;
      // Type 3905 aims from its own position. The other type takes the direction from owner to
      // player, so it flies parallel to that line instead of straight at the player; if either is
      // absent it keeps its heading.
      if (m.type == 3905) {
        if (tp != -1) m.heading = MslBearingPlayer(m, tp);
      } else if (tp != -1 && oe != -1) {
        const Vector3& p = PlayerList[(size_t)tp].position;
        const f32* o = EnemyTable[(size_t)oe].position;
        m.heading = MslAtan2(p.y - o[1], p.x - o[0]);
      }
      ReAim(i);
    }
    Msl(i).age++;
    return i;
  }
  MissileRecord& m = Msl(i);
  if (m.age < 3000) {
    if (m.speed < 14.0f) m.speed += 0.25f;
    MslAdvance(m);
    MslEffect(i, 3920, m.facing, (i32)m.serial);
    MissileRecord& n = Msl(i);
    if (!MslInView(n, 0.0f)) {
      n.age = 3000;
      SoundEffectPlay(13);
    }
    Msl(i).age++;
    return i;
  }
  if (m.age == 3100) return MslExplode(i);
  m.age++;
  return i;
}

i32 Bouncer3910(i32 i) {
  MissileRecord& m = Msl(i);
  const u32 difficulty = gPlayState.difficulty;
  if (m.age < 50) {
    if (m.speed > 0.0f) m.speed *= 0.9f;
  } else if (m.speed < 7.5f) {
    m.speed += 0.025f;
  }
  MslAdvance(m);
  MslEffect(i, 3920, m.facing, (i32)m.serial);
  MissileRecord& n = Msl(i);
  // Bounces are allowed before age 200 and not at difficulty 0. A side edge mirrors the heading as
  // pi minus heading, so 0.5 becomes about 2.64; the upper and lower edges flip its sign.
  if (n.speed > 0.0f && n.age < 200 && difficulty >= 1) {
    bool reflected = true;
    if (!GameInViewX(&n.position.x, 0.0f))
      n.heading = kPi - n.heading;
    else if (!GameInViewY(&n.position.x, 0.0f))
      n.heading = -n.heading;
    else
      reflected = false;
    if (reflected) {
      AngleWrap(&n.heading);
      MslFace(n);
      if (n.type == 3910) {
        const MissileRecord c = n;
        // 32 beams, a sixteenth of pi apart, make a full circle that starts from the mirrored
        // facing.
        for (i32 k = -16; k <= 15; ++k) {
          BeamCreate(3920, &c.position, c.facing + (f32)k * kPi / 16.0f, (ObjectHandle)c.serial, 0, 2);
          SoundEffectPlay(30);
        }
        // The new type marks the ring as spent: later bounces still reflect but fire no beams.
        Msl(i).type = 3911;
      }
    }
  }
  MissileRecord& e = Msl(i);
  // While bounces are allowed the view test is skipped, or a missile at the edge could be exploded
  // before it turns back.
  if (difficulty > 0 && e.age < 200) {
    e.age++;
    return i;
  }
  if (!MslInView(e, 50.0f)) return MslExplode(i);
  e.age++;
  return i;
}

i32 Reverser3920(i32 i, i32 tp) {
  MissileRecord& m = Msl(i);
  // The speed has no lower limit, so the missile slows, stops and flies backwards. Homing ends at
  // speed 2, and the exit test counts only on the way back.
  m.speed -= 0.125f;
  if (m.speed > 2.0f) MslHomePlayer(m, tp, 0.015f);
  MslAdvance(m);
  MslSpin(m, 0.25f);
  const MissileRecord c = m;
  for (i32 k = -2; k <= 1; ++k) {
    const f32 a = (f32)k * kHalfPi + c.facing;
    const Vector3 p = MslOffset(c.position, 30.0f, a);
    EffectCreate(3910, &p, a, (i32)c.serial, 0);
  }
  if (c.speed < 0.0f && !MslInView(c, 100.0f)) return MslExplode(i);
  return i;
}

i32 Weaver3925(i32 i, i32 tp) {
  MissileRecord& m = Msl(i);
  if (m.age < 75) {
    if (tp != -1) {
      const f32 t = MslBearingPlayer(m, tp);
      AngleTurnToward(&m.heading, t, 0.015f);
      // Faster missiles turn harder: at speed 3 the step is 3 * 0.005 + 0.015 = 0.03. A remaining
      // angle of a quarter turn or more brakes the missile, a smaller one speeds it up.
      const f32 s = m.speed > 0.0f ? m.speed * 0.005f + 0.015f : 0.015f;
      const f32 d = AngleTurnTowardDiff(&m.heading, t, s);
      if (MslFabs(d) >= kHalfPi)
        m.speed -= 0.125f;
      else if (m.speed < 10.0f)
        m.speed += 0.15f;
    }
  } else {
    if (m.speed < 10.0f) m.speed += 0.3f;
    if (!MslInView(m, 100.0f)) return MslExplode(i);
  }
  MslAdvance(m);
  MslEffect(i, 3930, m.facing, (i32)m.serial);
  MissileRecord& n = Msl(i);
  MslSpin(n, 0.25f);
  n.age++;
  return i;
}

}  // namespace

i32 MissileUpdateStage3(i32 i, i32 targetPlayer, i32, i32, i32 ownerEnemy) {
  switch (Msl(i).type) {
    case 3100: return Homer3100(i, targetPlayer);
    case 3200: return Sinker3200(i, targetPlayer);
    case 3500: return Bomb3500(i);
    case 3510: return Striker3510(i, targetPlayer);
    case 3900: return Boss3900(i, targetPlayer);
    // Paired types must reach the same function: Dash3905 tells 3905 from 3906 itself, and
    // Bouncer3910 turns 3910 into 3911 while it is in flight.
    case 3905: case 3906: return Dash3905(i, targetPlayer, ownerEnemy);
    case 3910: case 3911: return Bouncer3910(i);
    case 3920: return Reverser3920(i, targetPlayer);
    case 3925: return Weaver3925(i, targetPlayer);
    default: return i;
  }
}
