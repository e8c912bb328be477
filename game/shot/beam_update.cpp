// The beam update and the behaviours of the player's weapon kinds and the shared kinds.
#include <cmath>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/spark.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam_step.h"
#include "game/shot/missile.h"

// Each behaviour answers the index to continue from, i for a kept beam and i - 1 for a removed
// one, and the loop's ++i relies on that. The pool's size is read on every turn, so beams appended
// during the pass are updated in it too.
void BeamUpdate() {
  for (i32 i = 0; i < (i32)BeamList.size(); ++i) {
    BeamRecord& b = BeamAt(i);
    // Saved before any movement, and for waiting beams as well, so it holds where the beam stood
    // when this update began.
    b.previousPosition = b.position;
    // A negative age is a start delay. A beam at -3 sits out three updates, and its behaviour
    // first runs with age 0.
    if (b.age < 0) {
      b.age += 1;
      continue;
    }
    if (b.type < 500) {
      i = BeamUpdateCommon(i);
    } else if (StageBeamHandler handler = gPlayState.hooks.beamHandler) {
      i = handler(i);
    }
    // Without a stage handler (no stage installs one) a stage kind stays as it is.
  }
}

namespace {

constexpr i32 kRifleChargeAction = 56;

// 10, 15, 33, 42, 50 and 20: a straight shot laying its trail.
i32 StraightShot(i32 i, TypeId trail) {
  BeamMove(i);
  BeamTrail(i, trail);
  // The reference is taken only after BeamTrail, which may move the pool.
  BeamRecord& b = BeamAt(i);
  b.age += 1;
  if (b.type == 20) {
    // Type 20 ends by leaving the view, but not before age 10, so it may start outside. The other
    // kinds end by age alone, wherever they are.
    if (b.age >= 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
  } else if (b.age >= 200) {
    return BeamRemove(i);
  }
  return i;
}

// 30 and 37; ages of 1000 and up are never removed here.
i32 HeavyShot(i32 i, TypeId trail) {
  BeamMove(i);
  BeamTrail(i, trail);
  i32 age = BeamAt(i).age;
  if (age % 3 == 0) BeamEffect(i, 602, BeamAt(i).heading + kPi);
  BeamRecord& b = BeamAt(i);
  b.age += 1;
  if (b.age >= 200 && b.age <= 999) return BeamRemove(i);
  return i;
}


// The blast of a broken 30.
i32 Blast32(i32 i) {
  BeamAt(i).speed *= 0.85f;
  BeamMove(i);
  i32 age = BeamAt(i).age;
  i32 t = BeamTrail(i, 31);
  // Each new piece starts fainter as the blast ages: 0.5 lower at age 20 and 0.75 lower at age 30.
  // A failed creation answers a negative index and must not be written through.
  if (t >= 0) BeamAt(t).alpha -= (f32)age / 40.0f;
  f32 heading = BeamAt(i).heading;
  if (age % 3 == 0) BeamEffect(i, 602, heading + kPi);
  BeamParticles(i, 1003, 1, heading);
  BeamSparks(i, 10, 64, 255, 200, 15, 2, heading);
  for (i32 k = -3; k <= 2; ++k) {
    f32 r = GetRandomFloat(-0.25f, 0.25f);
    // The six effects fan out around the backward direction, from -1.05 to +0.7 radians in steps
    // of 0.35, each shifted by up to 0.25 either way.
    BeamEffect(i, 82, heading + kPi + 0.35f * (f32)k + r);
  }
  // The flashes fall on ages 0, 5, 10, 15 and 20, so the last ten frames of the blast make none.
  if (age % 5 == 0 && age <= 20) BeamFlash(i, 30, heading, 1);
  BeamRecord& b = BeamAt(i);
  b.age += 1;
  if (b.age > 30) return BeamRemove(i);
  return i;
}

// The blast of a broken charge shot.
i32 Blast36(i32 i) {
  BeamAt(i).speed *= 0.9f;
  BeamMove(i);
  BeamRecord& b = BeamAt(i);
  i32 age = b.age;
  // The integer division groups ages in pairs: 0 and 1 swell the blast up to 1.2, 2 and 3 shrink
  // it down to 0.8, and so on.
  if ((age / 2) % 2 == 0) {
    f32 r = GetRandomFloat(0.0f, 0.2f);
    b.scale = 1.0f + r;
  } else {
    f32 r = GetRandomFloat(0.0f, 0.2f);
    b.scale = 1.0f - r;
  }
  // The last frames shrink the blast on top of the flicker: the factor is 0.5 at age 45 and 0.1 at
  // age 49, after which it is removed.
  if (age > 40) b.scale *= 1.0f - (f32)(age - 40) / 10.0f;
  if (age % 5 == 0 && age <= 30) BeamFlash(i, 31, b.heading, 1);
  BeamRecord& c = BeamAt(i);
  c.age += 1;
  if (c.age >= 50) return BeamRemove(i);
  return i;
}

// RIFLE-C's charge shot: grows in front of its player, then flies shedding sparks.
i32 ChargeShot(i32 i) {
  // The scale doubles as the phase: below 1 the shot is still growing, and at 1 it flies.
  if (BeamAt(i).scale >= 1.0f) {
    BeamMove(i);
    for (int n = 0; n < 2; ++n) {
      f32 a = GetRandomFloat(-kPi, kPi);
      f32 r = GetRandomFloat(10.0f, 160.0f);
      const BeamRecord& b = BeamAt(i);
      Vector3 at = {b.position.x + cosf(a) * r, b.position.y + sinf(a) * r, b.position.z};
      SparkCreate(&at, 201, 64, 255, 200, 15, 1, b.heading + kPi, (i32)b.owner);
    }
  } else {
    BeamRecord& b = BeamAt(i);
    b.scale += 0.025f;
    i32 p = PlayerFindById(b.owner);
    // While the player keeps up the charge action, the shot is held 150 * scale ahead along the
    // aim, so it moves outward as it grows. If the player leaves that action or is gone, the shot
    // keeps its last place and heading but still grows and launches.
    if (p >= 0 && PlayerList[(size_t)p].action == kRifleChargeAction) {
      const PlayerRecord& player = PlayerList[(size_t)p];
      b.position.x = player.position.x + b.scale * 150.0f * cosf(player.aimAngle);
      b.position.y = player.position.y + b.scale * 150.0f * sinf(player.aimAngle);
      b.heading = player.aimAngle;
    }
    if (b.scale >= 1.0f) {
      // The hit radius, the collidable flag and the speed are set together on the frame growth
      // ends. The scale is pinned to exactly 1, so the next update takes the flying branch.
      b.hitArea.shape.radius = 100.0f;
      b.collidable = 1;
      b.speed = 15.0f;
      b.scale = 1.0f;
      SoundEffectPlay(17);
    }
  }
  f32 facing = GetRandomFloat(-kPi, kPi);
  BeamRecord& b = BeamAt(i);
  b.facing = facing;
  // The age also counts the growing frames, so the limit of 200 covers both phases.
  b.age += 1;
  if (b.age >= 200) return BeamRemove(i);
  return i;
}

// RIFLE-S: 40 (delay 10) and 45 (delay 15). The 45's pieces from ages 11 to 14 are lowered by
// a negative amount and so start above alpha 1.0; that is how the shot has always looked.
i32 SlowingShot(i32 i, TypeId trail, i32 fadeFrom, i32 slowFrom) {
  BeamMove(i);
  i32 age = BeamAt(i).age;
  i32 t = BeamTrail(i, trail);
  // The piece is dimmed by 0.05 for each frame past fadeFrom: with fadeFrom 10, age 14 lowers it
  // by 0.2.
  if (t >= 0 && age > 10) BeamAt(t).alpha -= (f32)(age - fadeFrom) * 0.05f;
  BeamRecord& b = BeamAt(i);
  b.age += 1;
  // The damage climbs by 2 an update until it reaches 60 or passes it by one: 59 becomes 61 and
  // stays there.
  if (b.damage < 60) b.damage += 2;
  if (b.age >= slowFrom) {
    b.speed *= 0.9f;
    // The hit shape is emptied once, on the first slowing frame. The shot then coasts on and is
    // removed when its age reaches slowFrom + 10.
    if (b.age == slowFrom) b.hitArea.shape = HitShape{0.0f, 0.0f, 0.0f};
  }
  if (b.age >= slowFrom + 10) return BeamRemove(i);
  return i;
}

// RIFLE-H's orbs 60, 63 and 66: grow for 15 frames, fire their shot at 16, then shrink away.
i32 ChargeOrb(i32 i) {
  BeamRecord& b = BeamAt(i);
  if (b.age < 15) {
    b.scale += 0.15f;
    if (b.scale > 1.0f) b.scale = 1.0f;
    b.age += 1;
    return i;
  }
  // Age 15 matches neither branch and only shrinks the orb, so the shot leaves one update later,
  // when a full-grown orb is at scale 0.9.
  if (b.age == 16) {
    // Type, position and heading are copied before BeamCreate, since b may dangle afterwards. The
    // shot is the next type up: 60 fires 61, 63 fires 64 and 66 fires 67.
    TypeId kind = b.type;
    Vector3 at = b.position;
    f32 heading = b.heading;
    BeamCreate(kind + 1, &at, heading, b.owner, 0, 1);
    BeamEffect(i, 106, heading);
    if (kind == 66) BeamEffect(i, 126, heading);
    BeamSparks(i, 100, 255, 32, 64, 10, 6, heading + kPi);
    SoundEffectPlay(18);
  }
  BeamRecord& c = BeamAt(i);
  c.scale -= 0.1f;
  if (c.scale <= 0.0f) return BeamRemove(i);
  c.age += 1;
  return i;
}

// 61, 64 and 67.
i32 OrbShot(i32 i) {
  BeamMove(i);
  // The trail is again one type up, 62, 65 or 68, which BeamUpdateCommon fades out.
  BeamTrail(i, BeamAt(i).type + 1);
  BeamRecord& b = BeamAt(i);
  b.age += 1;
  if (!GameInArena(&b.position.x, 100.0f)) return BeamRemove(i);
  return i;
}

// SHOCK: drops missiles 81 around its path, wider as it goes.
i32 ShockCarrier(i32 i) {
  BeamMove(i);
  i32 age = BeamAt(i).age;
  if (age % 5 == 0) {
    // Each axis is drawn on its own within the spread: up to 25 either way at age 10, 50 at age
    // 20, and nothing at age 0.
    f32 spread = 2.5f * (f32)age;
    f32 dx = GetRandomFloat(-spread, spread);
    f32 dy = GetRandomFloat(-spread, spread);
    const BeamRecord& b = BeamAt(i);
    Vector3 at = {b.position.x + dx, b.position.y + dy, b.position.z};
    i32 m = MissileCreate(at, 81, 0.0f, b.owner, 1);
    // The missile is stopped through its index after creation, so it begins at rest where it was
    // dropped.
    if (m >= 0) MissileList[(size_t)m].speed = 0.0f;
    SoundEffectPlayTimed(36, 5);
  }
  BeamRecord& b = BeamAt(i);
  if (b.age > 10 && !GameInView(&b.position.x, 100.0f)) return BeamRemove(i);
  b.age += 1;
  return i;
}

// LANCE: flashes along its path.
i32 LanceCarrier(i32 i) {
  BeamRecord& b = BeamAt(i);
  if (b.speed > 12.0f) b.speed -= 0.25f;
  BeamMove(i);
  i32 age = b.age;
  if (age % 3 == 0) BeamFlash(i, 119, BeamAt(i).facing, 1);
  BeamEffect(i, 680, BeamAt(i).heading);
  if (age % 3 == 0) BeamEffect(i, 125, BeamAt(i).heading);
  // The beam is looked up again, as the flash and effects were created in between.
  BeamRecord& c = BeamAt(i);
  c.age += 1;
  if (!GameInArena(&c.position.x, 100.0f)) return BeamRemove(i);
  return i;
}

// FUSE: lays mines on even frames and bounces once off the arena's rim or the view's edges.
i32 FuseCarrier(i32 i) {
  BeamMove(i);
  i32 age = BeamAt(i).age;
  if (age > 2 && gPlayState.frameIndex % 2 == 0) {
    const BeamRecord& b = BeamAt(i);
    Vector3 at = b.position;
    // Ages 3 and 4 cover one even and one odd frame, so the first mine is a 111 whichever parity
    // the beam started on, unless a bounce has already added 1000 to the age.
    MissileCreate(at, (age == 3 || age == 4) ? 111 : 110, b.heading, b.owner, 1);
    BeamEffect(i, 112, BeamAt(i).heading);
  }
  BeamRecord& b = BeamAt(i);
  if (b.age < 1000) {
    bool bounced = true;
    if (!GameInArenaCircle(&b.position.x, 0.0f)) {
      f32 a = atan2f(b.position.y, b.position.x);
      // Mirrors the heading at the rim, giving 2a + pi - heading. At a = 0 a heading of 0.5
      // becomes about 2.64: x reverses and y is kept.
      b.heading = (a - b.heading) + (a + kPi);
      AngleWrap(&b.heading);
      f32 radius = gPlayState.arenaRadius;
      // The beam is put back exactly on the rim at the same angle, so the bounce starts from the
      // boundary and not from beyond it.
      b.position.x = cosf(a) * radius;
      b.position.y = sinf(a) * radius;
    } else if (!GameInViewX(&b.position.x, 0.0f)) {
      // At a side edge pi - heading reverses x; at the top or bottom the negated heading reverses
      // y.
      b.heading = kPi - b.heading;
      AngleWrap(&b.heading);
    } else if (!GameInViewY(&b.position.x, 0.0f)) {
      b.heading = -b.heading;
      AngleWrap(&b.heading);
    } else {
      bounced = false;
    }
    if (bounced) {
      b.facing = b.heading;
      // Adding 1000 marks the bounce as spent: this block is skipped from then on, and only a beam
      // past 1000 can be removed for leaving the arena.
      b.age += 1000;
      SoundEffectPlayTimed(45, 4);
    }
  }
  b.age += 1;
  if (b.age > 1000 && !GameInArena(&b.position.x, 100.0f)) return BeamRemove(i);
  return i;
}

// The carrier an exploding player missile sends out.
i32 BurstCarrier(i32 i) {
  BeamMove(i);
  if (BeamAt(i).age % 2 == 0) {
    BeamEffect(i, 700, BeamAt(i).heading);
    BeamEffect(i, 142, BeamAt(i).heading);
  }
  BeamRecord& b = BeamAt(i);
  b.age += 1;
  // The last run is at age 10, so a carrier starting at 0 sheds its effects on the six even ages
  // from 0 to 10.
  if (b.age > 10) return BeamRemove(i);
  return i;
}

}  // namespace

i32 BeamUpdateCommon(i32 i) {
  switch (BeamAt(i).type) {
    case 10: return StraightShot(i, 11);
    case 15: return StraightShot(i, 16);
    case 33: return StraightShot(i, 34);
    case 42: return StraightShot(i, 43);
    case 50: return StraightShot(i, 51);
    case 20: return StraightShot(i, 21);
    case 30: return HeavyShot(i, 31);
    case 37: return HeavyShot(i, 38);
    case 11: case 34: case 43: case 62: case 65: case 68: return BeamFade(i, 0.075f);
    case 16: case 21: return BeamFade(i, 0.1f);
    case 31: case 38: return BeamFade(i, 0.05f);
    case 41: case 51: return BeamFade(i, 0.2f);
    case 46: return BeamFade(i, 0.15f);
    case 32: return Blast32(i);
    case 36: return Blast36(i);
    case 35: return ChargeShot(i);
    case 40: return SlowingShot(i, 41, 10, 20);
    case 45: return SlowingShot(i, 46, 15, 25);
    case 60: case 63: case 66: return ChargeOrb(i);
    case 61: case 64: case 67: return OrbShot(i);
    case 80: return ShockCarrier(i);
    case 90: return LanceCarrier(i);
    case 110: return FuseCarrier(i);
    case 120: return BurstCarrier(i);
    default: return i;  // kinds without a behaviour stay as they are
  }
}
