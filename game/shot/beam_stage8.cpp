// The beam handler of stage 8 and its boss battles.
#include <cmath>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam_step.h"
#include "game/shot/flash.h"

namespace {


// 8100 (rests until 50) and 8110 (until 60, drifting by its factor): stop dead, one random turn,
// then dart off; their trail carries their speed for its drawing.
i32 DartingShot(i32 i, i32 restUntil, f32 brake, bool drifts) {
  BeamRecord& b = BeamAt(i);
  if (b.age < restUntil) {
    if (b.speed > 0.0f) b.speed -= brake;
  } else if (b.age == restUntil) {
    f32 r = GetRandomFloat(-0.2f, 0.2f);
    b.heading += r;
    b.facing = b.heading;
  } else if (b.speed < 12.0f) {
    b.speed += 0.5f;
  }
  BeamMove(i);
  if (drifts) {
    b.heading += b.factor;
    b.facing = b.heading;
  }
  b.age += 1;
  if (drifts || (b.speed > 3.0f && b.age % 2 == 0)) {
    f32 speed = b.speed;
    i32 t = BeamTrail(i, 8101);
    if (t >= 0) BeamAt(t).speed = speed;
  }
  if (BeamOut(i, 50.0f)) return BeamRemove(i);
  return i;
}

// The comet: brakes, sheds effects, bursts on its first frame outside the view.
i32 Comet(i32 i) {
  BeamRecord& b = BeamAt(i);
  if (b.speed > 4.0f) b.speed *= 0.95f;
  BeamMove(i);
  if (b.age % 4 == 0) {
    f32 angle = GetRandomFloat(-kPi, kPi);
    BeamEffect(i, 8009, angle);
  }
  if (BeamOut(i, 0.0f)) {
    const BeamRecord& c = BeamAt(i);
    Vector3 at = c.position;
    i32 serial = (i32)c.serial;
    f32 angle = GetRandomFloat(-kPi, kPi);
    EffectCreate(8002, &at, angle, serial, 0);
    EffectCreate(8502, &at, 0.0f, serial, 0);
    SoundEffectPlay(45);
    return BeamRemove(i);
  }
  BeamAt(i).age += 1;
  return i;
}

// The snakes: a turn that keeps its sense and can only relax, up to a top speed, exploding
// against the arena's rim.
struct SnakeKind {
  f32 threshold;
  f32 topSpeed;
  i32 rimAfter;
};

i32 Snake(i32 i, const SnakeKind& kind) {
  i32 p = BeamTargetPlayer(i);
  BeamRecord& b = BeamAt(i);
  // Without a player to chase the snake holds its heading and its last step.
  if (p >= 0) {
    f32 d = AngleDiff(b.heading, BeamAimAt(i, p));
    f32 m = b.alpha;
    if (m > 0.0f || (m == 0.0f && d > 0.0f)) {
      if (d < 0.0f) {
        d = 0.001f;
      } else if (d > kind.threshold) {
        d = 0.1f;
      }
      if (m != 0.0f && d > m) d = m;
    } else if (m < 0.0f || (m == 0.0f && d < 0.0f)) {
      if (d > 0.0f) {
        d = -0.001f;
      } else if (d < -kind.threshold) {
        d = -0.1f;
      }
      if (m != 0.0f && d < m) d = m;
    } else {
      d = 0.0f;
    }
    if (b.age < 200) b.heading += d;
    AngleWrap(&b.heading);
    b.facing = b.heading;
    b.alpha = d;
  }
  b.speed += 0.25f;
  if (b.speed > kind.topSpeed) b.speed = kind.topSpeed;
  BeamMove(i);
  BeamTrail(i, 8642);
  BeamRecord& c = BeamAt(i);
  c.age += 1;
  if (c.age > kind.rimAfter && !GameInArenaCircle(&c.position.x, -40.0f)) {
    f32 a = atan2f(-c.position.y, -c.position.x);
    Vector3 q = {c.position.x - 20.0f * cosf(a), c.position.y - 20.0f * sinf(a), c.position.z};
    i32 owner = (i32)c.owner;
    EffectCreate(8700, &q, a, owner, 0);
    EffectCreate(125, &q, a, owner, 0);
    BeamFlash(i, 8700, 0.0f, 2);
    SoundEffectPlayTimed(12, 10);
    return BeamRemove(i);
  }
  return i;
}

const SnakeKind kSnake8641 = {0.075f, 16.0f, 30};
const SnakeKind kSnake8643 = {0.05f, 14.0f, 60};

}  // namespace

i32 BeamUpdateStage8(i32 i) {
  BeamRecord& b = BeamAt(i);
  switch (b.type) {
    case 8100: return DartingShot(i, 50, 0.75f, false);
    case 8110: return DartingShot(i, 60, 0.5f, true);
    case 8101:
      b.age += 1;
      return BeamFade(i, 0.2f);
    case 8210:
      if (b.scale > 1.0f) {
        b.scale -= 0.5f;
      } else {
        b.scale = 1.0f;
      }
      if (b.age > 20 && b.speed > 2.0f) b.speed -= 0.05f;
      BeamMove(i);
      if (b.age >= 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
      b.age += 1;
      return i;
    case 8600: case 8610: {
      BeamMove(i);
      BeamTrail(i, b.type + 1);
      BeamRecord& c = BeamAt(i);
      c.age += 1;
      if (c.age >= 10 && BeamOut(i, 100.0f)) return BeamRemove(i);
      return i;
    }
    case 8601: {
      i32 next = BeamFade(i, 0.075f);
      if (next != i) return next;
      b.age += 1;
      return i;
    }
    case 8611: return BeamFade(i, 0.2f);
    case 8650:
      if (b.speed > 2.0f) b.speed *= 0.9f;
      BeamMove(i);
      if (BeamOut(i, 50.0f)) return BeamRemove(i);
      b.age += 1;
      return i;
    case 8700: {
      if (b.alpha < 1.0f) {
        b.alpha += 0.025f;
        if (b.alpha > 1.0f) b.alpha = 1.0f;
      }
      BeamMove(i);
      b.scale -= 0.005f;
      // A firer that is gone leaves the orb where its own motion took it.
      i32 e = EnemyFindById((i32)b.owner);
      if (e >= 0) BeamPull(i, EnemyTable[(size_t)e].position, b.scale);
      if (b.scale <= 0.0f) return BeamRemove(i);
      return i;
    }
    case 8300: return Comet(i);
    case 8641: return Snake(i, kSnake8641);
    case 8643: return Snake(i, kSnake8643);
    case 8642:
      if (b.age > 10) b.alpha -= 0.1f;
      b.age += 1;
      if (b.alpha <= 0.0f) return BeamRemove(i);
      return i;
    default: return i;
  }
}
