// The missile handler of the last stage and the battles with its two bosses.
#include "engine/random.h"
#include "game/effect/particle.h"
#include "game/shell/sound_effect.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"
#include "game/shot/missile_step.h"

namespace {

// A trail mark at the point, carrying its parent's scale; its index or -1.
i32 TrailMark(i32 i, TypeId type, const Vector3 at) {
  // Copied, not referenced: MissileCreate may append to the list and move the parent's record.
  const MissileRecord c = Msl(i);
  i32 p = MissileCreate(at, type, c.heading, c.owner, c.side);
  if (p != -1) MissileList[(size_t)p].scale = c.scale;
  return p;
}

void StreamFlash(i32 i, i32 type) {
  const MissileRecord c = Msl(i);
  FlashCreate(type, &c.position, c.heading, c.owner, -1, 2);
}

// Lays a standing mark at its place on each frame before it moves on. Type 8110 adds one half a
// step ahead, so at speed 20 its marks lie 10 units apart instead of 20.
i32 Stream8100(i32 i) {
  const MissileRecord c = Msl(i);
  const i32 p = TrailMark(i, 8101, c.position);
  if (p != -1) {
    if (c.type == 8100 && c.age % 2 == 0) MissileList[(size_t)p].drawLayer = 0x20;
    if (c.type == 8110) MissileList[(size_t)p].drawLayer = 0x20;
    if (c.age == 0) MissileList[(size_t)p].type = 8102;
  }
  if (c.type == 8110) {
    const Vector3 half = {c.position.x + 0.5f * c.speed * MslCos(c.heading),
                          c.position.y + 0.5f * c.speed * MslSin(c.heading), c.position.z};
    TrailMark(i, 8101, half);
  }
  MslAdvance(Msl(i));
  if (c.type == 8110 || c.age % 2 == 0) MslEffect(i, 8010, Msl(i).heading, (i32)c.owner);
  StreamFlash(i, 8000);
  MissileRecord& n = Msl(i);
  n.age++;
  // The first frames are exempt, so a missile created beyond the margin is not erased before it
  // has had time to fly in.
  if (n.age > 2 && !MslInView(n, 50.0f)) return MslErase(i);
  return i;
}

// The mark stands still. It gives off a flash on each of its first 30 frames, then only waits, and
// goes in a puff of particles when age reaches 61.
i32 StreamMark8101(i32 i) {
  MissileRecord& m = Msl(i);
  m.age++;
  if (m.age <= 30) StreamFlash(i, 8001);
  if (Msl(i).age > 60) {
    const MissileRecord c = Msl(i);
    ParticleCreate(0, 2, (i32)c.owner, 1024, &c.position, c.heading);
    return MslErase(i);
  }
  return i;
}

// The grow-in of the darts: armed with their box at full size.
bool GrowIn(MissileRecord& m, f32 halfLength) {
  if (m.scale < 1.0f) m.scale += 0.1f;
  // Tested again after the step, so the frame that reaches full size also arms the dart.
  if (m.scale < 1.0f) return false;
  m.collidable = 1;
  m.mainArea.shape.halfWidth = 20.0f;
  m.mainArea.shape.halfLength = halfLength;
  m.scale = 1.0f;
  return true;
}

// Ends a missile that has left the view, without a blast, but not before minAge has passed. An
// erased missile gives back index - 1, so callers return the result as it is.
i32 EndOrAge(i32 i, i32 minAge, f32 margin) {
  MissileRecord& m = Msl(i);
  if (m.age > minAge && !MslInView(m, margin)) return MslErase(i);
  m.age++;
  return i;
}

i32 Dart8120(i32 i) {
  MissileRecord& m = Msl(i);
  if (GrowIn(m, 10.0f) && m.speed < 14.0f) m.speed += 0.25f;
  // Type + 1 is the fading mark of the same colour line: 8120 drops 8121 and 8125 drops 8126, both
  // run by Fade8121.
  if (m.age % 3 == 0) TrailMark(i, m.type + 1, m.position);
  MslAdvance(Msl(i));
  return EndOrAge(i, 5, 50.0f);
}

// The mark never moves. Losing 0.1 alpha a frame, one that starts at 1 lasts about ten frames.
i32 Fade8121(i32 i, bool stretch) {
  MissileRecord& m = Msl(i);
  m.alpha -= 0.1f;
  if (stretch) m.workValue2 += 0.25f;
  if (m.alpha <= 0.0f) return MslErase(i);
  return i;
}

// For 120 frames it swings round slowly, gaining speed to about 3, and this routine does not arm
// it. Then it gets its hit box, stops turning and speeds up along the last heading to about 14.
i32 Curve8130(i32 i) {
  MissileRecord& m = Msl(i);
  if (m.age < 120) {
    m.scale += 0.075f;
    if (m.scale > 1.0f) m.scale = 1.0f;
    if (m.speed < 3.0f) m.speed += 0.05f;
    // The turn per frame grows with the scale: a workValue2 of 0.03 turns by 0.015 at half size
    // and by the full 0.03 from scale 1 on.
    m.heading += m.scale * m.workValue2;
    MslFace(m);
  } else {
    m.collidable = 1;
    m.mainArea.shape.halfWidth = 20.0f;
    m.mainArea.shape.halfLength = 8.0f;
    if (m.speed < 14.0f) m.speed += 0.35f;
  }
  if (m.age == 120) SoundEffectPlay(29);
  // Type - 9 leads to the marks that Dart8120 uses as well: 8130 gives 8121 and 8135 gives 8126.
  if (Msl(i).age % 2 == 0) TrailMark(i, Msl(i).type - 9, Msl(i).position);
  MslAdvance(Msl(i));
  return EndOrAge(i, 10, 50.0f);
}

i32 Dart8140(i32 i) {
  MissileRecord& m = Msl(i);
  if (GrowIn(m, 10.0f)) {
    m.mainArea.shape.radius = 0.0f;
    // The gain per frame comes from the record, so whoever creates the dart sets how sharply it
    // leaves.
    if (m.speed < 16.0f) m.speed += m.workValue1;
  }
  TrailMark(i, m.type + 1, m.position);
  MslAdvance(Msl(i));
  return EndOrAge(i, 5, 100.0f);
}

i32 Weave8150(i32 i) {
  MissileRecord& m = Msl(i);
  if (GrowIn(m, 10.0f)) {
    m.mainArea.shape.radius = 0.0f;
    if (m.speed < 16.0f) m.speed += 0.5f;
  }
  TrailMark(i, m.type - 9, m.position);
  MissileRecord& n = Msl(i);
  MslAdvance(n);
  // A sideways step, added on top of the forward motion. The cosine sums to zero over its 20
  // frames, so the missile swings about a straight course and does not drift off it; 8150 and 8155
  // swing in mirror image.
  const f32 w = 4.0f * MslCos(kTwoPi * (f32)(n.age % 20) / 20.0f);
  f32 v[2] = {0.0f, n.type == 8150 ? w : -w};
  VectorRotate(v, n.heading);
  n.position.x += v[0];
  n.position.y += v[1];
  return EndOrAge(i, 10, 100.0f);
}

// Difficulty sets both the gain and the top speed. The limit is tested before the gain is added,
// so the speed can end just above it: on difficulty 1, 19.5 becomes 20.25 and stays there.
i32 Box8160(i32 i) {
  MissileRecord& m = Msl(i);
  switch (gPlayState.difficulty) {
    case 0:
      if (m.speed < 16.0f) m.speed += 0.5f;
      break;
    case 1:
      if (m.speed < 20.0f) m.speed += 0.75f;
      break;
    default:
      if (m.speed < 22.5f) m.speed += 1.0f;
      break;
  }
  if (m.age % 2 == 0) {
    TrailMark(i, m.type - 19, m.position);
    const MissileRecord c = Msl(i);
    ParticleCreate(0, 1, (i32)c.owner, c.type == 8160 ? 1021 : 1027, &c.position, c.heading + kPi);
  }
  MslAdvance(Msl(i));
  return EndOrAge(i, 10, 100.0f);
}

i32 Shot8200(i32 i) {
  MissileRecord& m = Msl(i);
  // Braking stops at the first speed not above 4.5: a shot at 12 settles on 4.5, one at 4.75 on
  // 4.25.
  if (m.age > 5 && m.speed > 4.5f) m.speed -= 0.5f;
  if (m.age == 5) m.collidable = 1;
  MslAdvance(m);
  if (!MslInView(m, 40.0f)) return MslErase(i);
  m.age++;
  m.target += 1;  // the sprite's animation clock
  return i;
}

// The second boss's missiles end only at the rim of the round arena.
i32 WallHit(i32 i) {
  const MissileRecord c = Msl(i);
  const bool early = c.type == 8610 || c.type == 8615;
  // Young missiles are let through whatever their place: up to age 40 for 8610 and 8615, up to 60
  // for the others.
  if (c.age <= (early ? 40 : 60) || GameInArenaCircle(&c.position.x, -40.0f)) return i;
  // The angle points from the missile to the origin, so subtracting 20 units along it puts the
  // effects farther out: a hit at (400, 0) shows them at (420, 0).
  const f32 a = MslAtan2(-c.position.y, -c.position.x);
  const Vector3 p = {c.position.x - 20.0f * MslCos(a), c.position.y - 20.0f * MslSin(a), c.position.z};
  EffectCreate(8701, &p, a, (i32)c.owner, 0);
  EffectCreate(126, &p, a, (i32)c.owner, 0);
  FlashCreate(8701, &c.position, 0.0f, c.owner, -1, 2);
  SoundEffectPlayTimed(15, 10);
  return MslErase(i);
}

// The launch drift of the volleys: along the heading by the decaying drift, along the facing by
// the speed.
void LaunchDrift(MissileRecord& m) {
  // After the 50 launch frames about 8 percent of the first drift is left, so the change to
  // powered flight shows no jerk.
  m.workValue2 *= 0.95f;
  m.position.x += m.workValue2 * MslCos(m.heading) + m.speed * MslCos(m.facing);
  m.position.y += m.workValue2 * MslSin(m.heading) + m.speed * MslSin(m.facing);
}

// Drifts for 50 frames with heading and facing apart, then takes its facing, scattered by a random
// angle, as the new heading and starts to home. Type 8610 scatters twice as widely as 8611 and
// gains speed twice as fast.
i32 Volley8610(i32 i, i32 tp) {
  MissileRecord& m = Msl(i);
  const bool wide = m.type == 8610;
  if (m.age < 50) {
    LaunchDrift(m);
    if (m.age == 49) {
      f32 r = wide ? GetRandomFloat(-0.5f, 0.5f) : GetRandomFloat(-0.25f, 0.25f);
      MissileRecord& n = Msl(i);
      n.heading = n.facing + r;
      MslFace(n);
      n.drawLayer = 0x40;
    }
  } else {
    if (m.speed < 15.0f) m.speed += wide ? 0.25f : 0.125f;
    // The turn step follows the speed: 0.03 at speed 4, nearly 0.075 just below 10, 0.0375 at 10,
    // then less and less until homing ends at 15.
    const f32 k = m.speed < 10.0f ? m.speed : 15.0f - m.speed;
    const f32 step = k * 0.0075f;
    if (step > 0.0f && tp != -1) {
      AngleTurnToward(&m.heading, MslBearingPlayer(m, tp), step);
      MslFace(m);
    }
    MslExhaust(i);
    MslAdvance(Msl(i));
  }
  Msl(i).age++;
  return WallHit(i);
}

// Homes on one fixed player, and its turning can only weaken. The last turn is kept in alpha: its
// sign fixes the side and its size caps the next turn, so a player who gets past the missile is
// not chased round.
i32 Committed8615(i32 i) {
  MissileRecord& m = Msl(i);
  const i32 p = PlayerFindById(m.target);
  // Nobody to follow: the missile goes without a blast.
  if (p == -1) return MslErase(i);
  const bool fast = m.type == 8615;
  const f32 limit = fast ? 0.05f : 0.025f;
  const f32 d = AngleDiff(m.heading, MslBearingPlayer(m, p));
  const f32 last = m.alpha;
  f32 s = 0.0f;
  // With limit 0.05, a difference of 0.3 turns by 0.1 and one of 0.04 by 0.04; if the difference
  // then widens to 0.2, the turn stays 0.04. Once the bearing is overshot, 0.001 keeps the old
  // side. Only a turn of exactly 0 frees the choice again.
  if (last > 0.0f || (last == 0.0f && d > 0.0f)) {
    s = d < 0.0f ? 0.001f : d > limit ? 0.1f : d;
    if (last != 0.0f && s > last) s = last;
  } else if (last < 0.0f || (last == 0.0f && d < 0.0f)) {
    s = d > 0.0f ? -0.001f : d < -limit ? -0.1f : d;
    if (last != 0.0f && s < last) s = last;
  }
  m.heading += s;
  AngleWrap(&m.heading);
  MslFace(m);
  m.alpha = s;
  if (fast) {
    if (m.speed < 16.0f) m.speed += 0.025f;
  } else if (m.speed < 12.0f) {
    m.speed += 0.015f;
  }
  if (m.speed > 2.0f) MslExhaust(i);
  MissileRecord& n = Msl(i);
  MslAdvance(n);
  n.age++;
  return WallHit(i);
}

i32 Zigzag8620(i32 i) {
  MissileRecord& m = Msl(i);
  if (m.age < 50) {
    LaunchDrift(m);
    if (m.age == 49) {
      m.heading = m.facing;
      m.drawLayer = 0x40;
    }
  } else {
    if (m.age % 10 == 0) {
      f32 r = GetRandomFloat(0.0f, 1.0f);
      MissileRecord& n = Msl(i);
      // The side changes every 10 frames: 8620 turns by +r at age 50 and by -r at age 60, while
      // 8621 does the reverse.
      const bool even = (n.age / 10) % 2 == 0;
      if (even == (n.type == 8620))
        n.heading -= r;
      else
        n.heading += r;
    }
    MslFace(Msl(i));
  }
  if (Msl(i).speed > 2.0f) MslExhaust(i);
  MissileRecord& n = Msl(i);
  if (n.speed < 12.0f) n.speed += 0.5f;
  MslAdvance(n);
  n.age++;
  return WallHit(i);
}

i32 Bit8640(i32 i) {
  const i32 boss = EnemyFindById(11);
  // Without the boss there is no ring to fly to: the bit goes without a blast.
  if (boss == -1) return MslErase(i);
  MissileRecord& m = Msl(i);
  // The damage field serves as the ring clock: 500 counts make one turn, and values from 5000 run
  // the other way. So 125 stands for a quarter turn and 5125 for minus a quarter; the count rises
  // by one a frame until the burst.
  f32 phi = (f32)(m.damage % 500) / 500.0f * kTwoPi;
  if (m.damage >= 5000) phi = -phi;
  const f32* b = EnemyTable[(size_t)boss].position;
  AngleTurnToward(&m.heading, MslBearing(m, b[0] + 100.0f * MslCos(phi), b[1] + 100.0f * MslSin(phi)), 0.08f);
  MslFace(m);
  if (m.age <= 50)
    m.speed = 5.0f;
  else
    m.speed *= 0.85f;
  MslAdvance(m);
  m.scale += 0.1f;
  if (m.scale > 1.0f) m.scale = 1.0f;
  if (m.age < 100) {
    m.age++;
    m.damage += 1;
    return i;
  }
  f32 a = GetRandomFloat(-kPi, kPi);
  const MissileRecord c = Msl(i);
  const u32 difficulty = gPlayState.difficulty;
  if (c.type == 8640) {
    BeamCreate(difficulty == 0 ? 8643 : 8641, &c.position, a, c.owner, 0, c.side);
    EffectCreate(142, &c.position, 0.0f, (i32)c.owner, 0);
    ParticleCreate(0, 4, (i32)c.owner, 1021, &c.position, a);
  } else {
    const i32 n = difficulty == 0 ? 3 : difficulty == 3 ? 5 : 4;
    // Fires 2n beams spaced pi / n apart, a full circle. With n = 4 that is eight beams, k from -4
    // to 3; k = 4 would repeat the direction of k = -4.
    for (i32 k = -n; k <= n - 1; ++k) BeamCreate(8650, &c.position, c.heading + (f32)k * kPi / (f32)n, c.owner, 0, 2);
    EffectCreate(140, &c.position, 0.0f, (i32)c.owner, 0);
    ParticleCreate(0, 4, (i32)c.owner, 1024, &c.position, a);
  }
  SoundEffectPlayTimed(31, 5);
  return MslErase(i);
}

// A standing emitter that does not move itself. Type 8700 fires three beams, each within 0.45 of
// its facing; 8701 fires one laser along its heading. Both go without a blast at age 50.
i32 Shell8700(i32 i) {
  const MissileRecord c = Msl(i);
  const Vector3 p = {c.position.x + 10.0f * MslCos(c.heading), c.position.y + 10.0f * MslSin(c.heading),
                     c.position.z};
  if (c.type == 8700 && (c.age == 10 || c.age == 15 || c.age == 20)) {
    f32 spread = GetRandomFloat(-0.45f, 0.45f);
    BeamCreate(8610, &p, c.facing + spread, c.owner, 0, 2);
    EffectCreate(100, &p, c.facing, (i32)c.owner, 0);
    SoundEffectPlay(31);
  } else if (c.type == 8701 && c.age == 5) {
    LaserCreate(8700, &p, c.heading, c.owner, 2);
    EffectCreate(100, &p, c.facing, (i32)c.owner, 0);
    SoundEffectPlay(17);
  }
  MissileRecord& m = Msl(i);
  if (m.age == 50) return MslErase(i);
  m.age++;
  return i;
}

}  // namespace

i32 MissileUpdateStage8(i32 i, i32 targetPlayer, i32, i32, i32) {
  switch (Msl(i).type) {
    case 8100: case 8110: return Stream8100(i);
    case 8101: case 8102: return StreamMark8101(i);
    case 8200: case 8201: return Shot8200(i);
    case 8120: case 8125: return Dart8120(i);
    case 8121: case 8126: return Fade8121(i, false);
    case 8130: case 8135: return Curve8130(i);
    case 8140: case 8145: return Dart8140(i);
    case 8141: case 8146: return Fade8121(i, true);
    case 8150: case 8155: return Weave8150(i);
    case 8160: case 8165: return Box8160(i);
    case 8610: case 8611: return Volley8610(i, targetPlayer);
    case 8615: case 8616: return Committed8615(i);
    case 8620: case 8621: return Zigzag8620(i);
    case 8640: case 8641: return Bit8640(i);
    case 8700: case 8701: return Shell8700(i);
    // An unlisted type is left as it is: it neither moves nor ages here.
    default: return i;
  }
}
