// The beam handler of stage 4 and its boss battle.
#include <cmath>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam_step.h"
#include "game/shot/missile.h"

namespace {

// The boss orb's ring by difficulty: k from..to at facing + k * pi / divisor.
struct OrbRing {
  i32 from, to;
  f32 divisor;
};
const OrbRing kOrbRings[4] = {{-3, 2, 3.0f}, {-4, 3, 4.0f}, {-5, 4, 5.0f}, {-4, 3, 4.0f}};

// The ring of curving shots, 4920 for even k and 4921 for odd, around the orb's facing.
void OrbRingFire(i32 i, const OrbRing& ring) {
  for (i32 k = ring.from; k <= ring.to; ++k) {
    const BeamRecord& b = BeamAt(i);
    Vector3 at = b.position;
    f32 angle = b.facing + (f32)k * kPi / ring.divisor;
    BeamCreate(k % 2 == 0 ? 4920 : 4921, &at, angle, b.owner, 0, b.side);
  }
}

void OrbFaceManualPlayer(i32 i) {
  PlayerRecord* p = PlayerGetManual();
  if (!p) return;
  BeamRecord& b = BeamAt(i);
  b.facing = atan2f(p->position.y - b.position.y, p->position.x - b.position.x);
}

// 4901 and 4909: drift on a decaying curve while growing, then burst.
i32 ChargeOrb(i32 i) {
  BeamRecord& b = BeamAt(i);
  b.alpha += 0.005f;
  b.scale += 0.01f;
  b.speed *= 0.95f;
  b.facing *= 0.95f;  // the facing is the turn rate until the burst
  b.heading += b.facing;
  BeamMove(i);
  b.age += 1;
  if (b.age < 100) return i;
  u32 difficulty = gPlayState.difficulty;
  if (b.type == 4901) {
    b.type = 4905;
    OrbFaceManualPlayer(i);
    OrbRingFire(i, kOrbRings[difficulty < 4 ? difficulty : 3]);
    if (difficulty == 3) {
      for (i32 j = -2; j <= 1; ++j) {
        const BeamRecord& c = BeamAt(i);
        Vector3 at = c.position;
        f32 angle = c.facing + (f32)j * kPi / 2.0f;
        ObjectHandle owner = c.owner;
        i32 n = BeamCreate(4100, &at, angle, owner, 0, 2);
        if (n >= 0) BeamAt(n).speed = 4.0f;
        i32 m = MissileCreate(at, 4000, angle, owner, 2);
        if (m >= 0) MissileList[(size_t)m].speed = 4.0f;
      }
    }
  } else {
    // The 4909's ring centres on its decayed turn rate, not on the player: kept as it plays.
    OrbRingFire(i, kOrbRings[1]);
    BeamAt(i).type = 4905;
    OrbFaceManualPlayer(i);
  }
  SoundEffectPlayTimed(31, 5);
  return i;
}

// 4920 (+) and 4921 (-): curve less as they age and slow, trailing on even frames.
i32 RingShot(i32 i, f32 sense) {
  BeamRecord& b = BeamAt(i);
  if (b.speed > 5.0f) b.speed *= 0.985f;
  f32 c = (f32)(150 - b.age) / 150.0f * b.speed * 0.0075f;
  if (c <= 0.0f) c = 0.0f;
  b.heading += sense * c;
  BeamMove(i);
  if (b.age % 2 == 0) BeamTrail(i, 4911);
  BeamRecord& d = BeamAt(i);
  d.age += 1;
  if (d.age > 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
  return i;
}

// 4400: drifts and brakes, spins in place, then is fired at the player.
i32 SpinningShot(i32 i) {
  BeamRecord& b = BeamAt(i);
  u32 difficulty = gPlayState.difficulty;
  if (b.age < 50) {
    BeamMove(i);
    b.speed *= 0.975f;
  } else if (b.age < 100) {
    b.facing += 0.35f;
    if (b.facing > kPi) b.facing -= kTwoPi;
    b.heading = b.facing;
    if (b.age == 99) {
      b.speed = difficulty == 0 ? 8.0f : difficulty == 1 ? 10.0f : 12.0f;
      i32 p = BeamTargetPlayer(i);
      if (p >= 0) {
        b.heading = BeamAimAt(i, p);
        b.facing = b.heading;
      }
    }
  } else {
    f32 cruise = difficulty == 0 ? 4.5f : difficulty == 1 ? 5.0f : 7.5f;
    if (b.speed > cruise) b.speed -= 0.025f;
    BeamMove(i);
    if (BeamOut(i, 100.0f)) return BeamRemove(i);
  }
  b.age += 1;
  BeamTrail(i, 4401);
  return i;
}

}  // namespace

i32 BeamUpdateStage4(i32 i) {
  BeamRecord& b = BeamAt(i);
  switch (b.type) {
    case 4100:
      if (b.speed > 1.0f) b.speed -= 0.075f;
      BeamMove(i);
      b.age += 1;
      if (b.age > 50 && BeamOut(i, 50.0f)) return BeamRemove(i);
      return i;
    case 4350:
      // Age 3000: its firer is gone and it withers in place.
      if (b.age >= 3000) {
        b.scale -= 0.025f;
        if (b.scale <= 0.0f) return BeamRemove(i);
        return i;
      }
      if (b.speed > 4.0f) b.speed *= 0.985f;
      BeamMove(i);
      b.age += 1;
      if (b.age > 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
      if (EnemyFindById((i32)b.owner) == -1) {
        b.age = 3000;
        b.scale = 1.0f;
        b.collidable = 0;
        i32 e = BeamEffect(i, 140, 0.0f);
        if (e >= 0) EffectList[(size_t)e].rate = 0.5f;
      }
      return i;
    case 4400: return SpinningShot(i);
    case 4401: return BeamFade(i, 0.075f);
    case 4500:
      if (b.speed > 1.0f) b.speed *= 0.975f;
      b.facing += 0.045f;
      BeamMove(i);
      if (BeamOut(i, 100.0f)) return BeamRemove(i);
      return i;
    case 4901: case 4909: return ChargeOrb(i);
    case 4905:
      b.scale -= 0.15f;
      b.age += 1;
      if (b.scale <= 0.0f) return BeamRemove(i);
      return i;
    case 4911: return BeamFade(i, 0.05f);
    case 4920: return RingShot(i, 1.0f);
    case 4921: return RingShot(i, -1.0f);
    default: return i;
  }
}
