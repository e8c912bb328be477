// Stage 5's boss attachments. The boss writes their orders (step, subStep with stepTimer 0); each
// routine here carries one order out and, where it has an end, closes it itself.
#include "game/enemy_ai/enemy_ai_stage5_boss.h"

#include <cmath>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai_frame.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/area_query.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

EnemyRecord& E(i32 i) { return EnemyTable[(size_t)i]; }

Vector3 At(i32 i) { return Vector3{E(i).position[0], E(i).position[1], E(i).position[2]}; }

ObjectHandle Owner(i32 i) { return (ObjectHandle)E(i).uniqueId; }

// Shown parts grow to full size over about 100 frames; hidden ones vanish at once.
void FadeIn(i32 i) {
  if (E(i).step == 0) {
    E(i).scaleY = 0.0f;
    return;
  }
  E(i).scaleY += 0.01f;
  if (E(i).scaleY > 1.0f) E(i).scaleY = 1.0f;
}

// ---- Hands --------------------------------------------------------------------------------------

// Moves the hand's place on its shoulder and turns it by one step of the current move.
void HandStep(i32 i) {
  E(i).pivotOffset[0] += std::cos(E(i).heading) * E(i).speed;
  E(i).pivotOffset[1] += std::sin(E(i).heading) * E(i).speed;
  E(i).angle += E(i).aux;
}

// Aims the move at P over the given number of frames.
void HandHeadFor(i32 i, const f32 (&p)[2], f32 frames) {
  E(i).speed = PointDistance(E(i).pivotOffset, p) / frames;
  E(i).heading = std::atan2(p[1] - E(i).pivotOffset[1], p[0] - E(i).pivotOffset[0]);
  E(i).motion = 1;
}

// The next wander: a point 80 to 100 out below the shoulder and an attitude that follows it. A hand
// never swings through the side behind the boss, so the turn may take the long way round.
void HandPick(i32 i) {
  const i32 frames = GetRandomInt(0, 100) + 150;
  const f32 d = GetRandomFloat(80.0f, 100.0f);
  const f32 a = GetRandomFloat(-kPi / 4.0f, kPi / 2.0f) - kPi / 2.0f;
  f32 p[2] = {d, 0.0f};
  VectorRotate(p, a);
  const f32 f = (f32)frames;
  HandHeadFor(i, p, f);
  E(i).stepTimer = 300 - frames;
  f32 theta = std::atan2(p[1], p[0]) * 1.5f + 1.25f;
  if (E(i).mirror == 1) theta = kPi - theta;
  AngleWrap(&theta);
  AngleWrap(&E(i).angle);
  const f32 angle = E(i).angle;
  const f32 turn = AngleDiff(angle, theta);
  E(i).aux = turn / f;
  const bool across = theta * angle < 0.0f;
  const f32 span = std::fabs(angle) + std::fabs(theta);
  const bool longWay = E(i).mirror == 0 ? across && span > kPi : E(i).mirror == 1 && across && span < kPi;
  if (longWay) E(i).aux = (turn > 0.0f ? turn - kTwoPi : turn + kTwoPi) / f;
}

void HandWander(i32 i) {
  if (E(i).stepTimer == 1) HandPick(i);
  const i32 t = E(i).stepTimer;
  if (t >= 1 && t <= 300) HandStep(i);
  if (t == 500) E(i).stepTimer = 0;
}

// The rest pose and the two poses of the fourth difficulty: a point on the shoulder and an
// attitude for each facing.
void HandPose(i32 i) {
  f32 r[2] = {150.0f, 0.0f};
  f32 rho = 0.0f;
  switch (E(i).subStep) {
    case 200: rho = E(i).mirror == 0 ? 0.0f : kPi; break;
    case 210:
      VectorRotate(r, 0.5f);
      rho = E(i).mirror == 0 ? 0.5f : 2.6415927f;
      break;
    default:
      VectorRotate(r, -0.5f);
      rho = E(i).mirror == 0 ? -0.5f : -2.6415927f;
      break;
  }
  const i32 t = E(i).stepTimer;
  if (t == 1) {
    HandHeadFor(i, r, 50.0f);
    E(i).aux = AngleDiff(E(i).angle, rho) / 50.0f;
  }
  if (t >= 1 && t <= 50) HandStep(i);
  if (E(i).subStep == 200 && t == 400) {
    E(i).subStep = 100;
    E(i).stepTimer = 0;
    AngleWrap(&E(i).angle);
  }
}

i32 Hand(i32 i) {
  FadeIn(i);
  switch (E(i).subStep) {
    case 100: HandWander(i); break;
    case 200:
    case 210:
    case 220: HandPose(i); break;
    default: break;
  }
  return i;
}

// ---- Cowls --------------------------------------------------------------------------------------

i32 Cowl(i32 i) {
  const i32 t = E(i).stepTimer;
  if (E(i).step == 0) {
    E(i).scaleY = 0.0f;
    E(i).hittable = 0;
  } else if (t <= 300) {
    E(i).scaleY += 0.025f;
    if (E(i).scaleY > 1.0f) {
      E(i).hittable = 1;
      E(i).scaleY = 1.0f;
    }
  } else {
    E(i).hittable = 0;
    E(i).scaleY -= 0.025f;
    if (E(i).scaleY <= 0.0f) E(i).step = 0;
  }
  const bool first = (E(i).kind == 2060) == (E(i).mirror == 0);
  E(i).motion = first ? 68 : 69;
  return i;
}

// ---- Cannon -------------------------------------------------------------------------------------

void CannonMissile(i32 i, TypeId type, f32 angle) {
  MissileCreate(At(i), type, angle, Owner(i), 2);
  SoundEffectPlay(16);
}

// The two sweeps of a volley: the first from a - 3.0 onward by m1 a pair, the second from a + 3.0
// back by m2.
void CannonPair(i32 i, i32 k, f32 m1, f32 m2) {
  const f32 a = E(i).angle;
  CannonMissile(i, 5900, a - 3.0f + (f32)k * m1);
  CannonMissile(i, 5900, a + 3.0f - (f32)k * m2);
}

// The pair due at t, if any, of pairs 0 to last fired every s frames from t = 100.
void CannonPairAt(i32 i, i32 t, i32 last, i32 s, f32 m1, f32 m2) {
  if (t < 100 || (t - 100) % s != 0) return;
  const i32 k = (t - 100) / s;
  if (k <= last) CannonPair(i, k, m1, m2);
}

struct CannonSingle {
  i32 t;
  f32 offset;
};

const CannonSingle kSinglesNormal[] = {{100, 0.9f}, {120, -0.9f}, {140, 1.8f}, {160, -1.8f}};
const CannonSingle kSinglesHard[] = {{100, 0.8f}, {110, -0.8f}, {120, 1.6f}, {130, -1.6f}, {140, 2.4f}, {150, -2.4f}};

template <size_t N>
void CannonSingles(i32 i, i32 t, const CannonSingle (&singles)[N]) {
  for (const CannonSingle& s : singles)
    if (s.t == t) CannonMissile(i, 5920, E(i).angle + s.offset);
}

void CannonVolley100(i32 i, i32 t) {
  switch (gPlayState.difficulty) {
    case 0: CannonPairAt(i, t, 5, 10, 0.5f, 0.5f); break;
    case 1:
      CannonSingles(i, t, kSinglesNormal);
      CannonPairAt(i, t, 7, 8, 0.4f, 0.5f);
      break;
    case 2:
      CannonSingles(i, t, kSinglesHard);
      CannonPairAt(i, t, 9, 6, 0.3f, 0.5f);
      break;
    default: break;
  }
}

// Every missile of the crossing sweeps strays by its own draw, the first missile's drawn first.
void CannonVolley110(i32 i, i32 t) {
  if (t < 100 || (t - 100) % 6 != 0 || (t - 100) / 6 > 14) return;
  const f32 k = (f32)((t - 100) / 6);
  const f32 first = GetRandomFloat(-0.5f, 0.5f);
  CannonMissile(i, 5900, E(i).angle - 3.0f + k * 0.5f + first);
  const f32 second = GetRandomFloat(-0.5f, 0.5f);
  CannonMissile(i, 5900, E(i).angle + 3.0f - k * 0.5f + second);
}

void CannonVolley120(i32 i, i32 t) {
  f32 spread = 0.0f;
  switch (t) {
    case 80: spread = 0.8f; break;
    case 100: spread = 0.4f; break;
    case 120: spread = -0.4f; break;
    case 140: spread = -0.8f; break;
    default: return;
  }
  const f32 a = E(i).angle;
  CannonMissile(i, 5921, a - kPi / 2.0f + spread);
  CannonMissile(i, 5921, a + kPi / 2.0f - spread);
}

// The bomb sits 150 ahead of the cannon. A failed create leaves nothing to place.
void CannonBomb(i32 i) {
  const i32 b = EnemyAiSpawnChild(4000);
  if (b >= 0) {
    const f32 a = E(i).angle;
    E(b).position[0] = E(i).position[0] + 150.0f * std::cos(a);
    E(b).position[1] = E(i).position[1] + 150.0f * std::sin(a);
    E(b).position[2] = E(i).position[2];
    E(b).speed = 0.0f;
    E(b).scaleX = 1.0f;
    E(b).angle = a;
    E(b).heading = E(i).heading;
    E(b).routine = 4000;
    E(b).subStep = 0;
  }
  SoundEffectPlay(50);
}

void CannonLaser(i32 i) {
  const f32 a = E(i).angle;
  const Vector3 p{E(i).position[0] + 100.0f * std::cos(a), E(i).position[1] + 100.0f * std::sin(a), E(i).position[2]};
  LaserCreate(5990, &p, a, (u32)E(i).uniqueId, 2);
  SoundEffectPlay(17);
}

void CannonDone(i32 i, i32 t, i32 last) {
  if (t < last) return;
  E(i).subStep = 0;
  E(i).stepTimer = 0;
}

i32 Cannon(i32 i) {
  if (E(i).step == 0) {
    E(i).scaleY = 0.0f;
    E(i).hittable = 0;
  } else {
    E(i).scaleY += 0.01f;
    if (E(i).scaleY > 1.0f) {
      E(i).scaleY = 1.0f;
      E(i).hittable = 1;
    }
  }
  const i32 t = E(i).stepTimer;
  switch (E(i).subStep) {
    case 100:
      CannonVolley100(i, t);
      CannonDone(i, t, 200);
      break;
    case 110:
      CannonVolley110(i, t);
      CannonDone(i, t, 200);
      break;
    case 120:
      CannonVolley120(i, t);
      CannonDone(i, t, 150);
      break;
    case 200:
      if (t == 150) CannonBomb(i);
      CannonDone(i, t, 350);
      break;
    case 210:
      if (t == 50) CannonBomb(i);
      if (t == 100) CannonLaser(i);
      CannonDone(i, t, 250);
      break;
    default: break;
  }
  return i;
}

// ---- Singularity bomb ---------------------------------------------------------------------------

// A bullet somewhere around the bomb, flying in a random direction. The beam draws a value of its
// own when it is made, so its speed is drawn after it.
void BombInflow(i32 i) {
  const f32 d = GetRandomFloat(150.0f, 500.0f);
  const f32 e = GetRandomFloat(-kPi, kPi);
  const f32 angle = GetRandomFloat(-kPi, kPi);
  f32 v[2] = {d, 0.0f};
  VectorRotate(v, e);
  const Vector3 p{E(i).position[0] + v[0], E(i).position[1] + v[1], E(i).position[2]};
  const i32 b = BeamCreate(5910, &p, angle, Owner(i), 0, 2);
  const f32 speed = GetRandomFloat(10.0f, 30.0f);
  if (b >= 0) BeamList[(size_t)b].speed = speed;
}

void BombBurst(i32 i) {
  EffectEraseType(5910);
  BeamEraseType(5910);
  const Vector3 p = At(i);
  const i32 glow = EffectCreate(925, &p, 0.0f, -1, 0);
  if (glow >= 0) EffectList[(size_t)glow].rate = 0.005f;
  EffectCreate(901, &p, E(i).angle, E(i).uniqueId, 0);
  SoundEffectPlay(37);
}

// The heroine is drawn toward the bomb a little harder every frame, and the damaging core grows
// with her pull.
void BombPull(i32 i, i32 t, i32 she) {
  if (she >= 0) {
    PlayerRecord& p = PlayerList[(size_t)she];
    const f32 g = std::atan2(p.position.y - E(i).position[1], p.position.x - E(i).position[0]);
    const f32 k = (f32)t * 0.025f;
    p.position.x -= std::cos(g) * k;
    p.position.y -= std::sin(g) * k;
  }
  const Vector3 at = At(i);
  const i32 f = FlashCreate(5920, &at, E(i).heading, (u32)E(i).uniqueId, -1, 2);
  if (f >= 0) FlashList[(size_t)f].shape.radius = (f32)t * 0.75f;
}

i32 Bomb(i32 i, i32 she) {
  const i32 t = E(i).stepTimer;
  const f32 spin = GetRandomFloat(-kPi, kPi);
  E(i).angle += spin;
  if (t < 180 && t % 2 == 0) {
    const f32 r = GetRandomFloat(0.0f, 100.0f);
    const f32 a = GetRandomFloat(-kPi, kPi);
    const Vector3 p = At(i);
    EffectCreate(r < 50.0f ? 20 : 21, &p, a, E(i).uniqueId, 0);
  }
  if (t >= 10 && t <= 150 && t % 2 == 0) BombInflow(i);
  if (t >= 10 && t <= 200 && t % 10 == 0) {
    const Vector3 p = At(i);
    const i32 core = EffectCreate(5910, &p, 0.0f, E(i).uniqueId, 0);
    if (core >= 0) EffectList[(size_t)core].scale = 0.75f + (f32)(t - 10) * 0.025f;
  }
  i32 period = 0;
  switch (gPlayState.difficulty) {
    case 0: break;
    case 1: period = 4; break;
    default: period = 2; break;
  }
  if (period > 0 && EnemyAiWindow(t, 40, 180, period)) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    const Vector3 p = At(i);
    BeamCreate(5950, &p, a, Owner(i), 0, 2);
    SoundEffectPlayTimed(30, 4);
  }
  if (t == 210) BombBurst(i);
  if (t <= 210) BombPull(i, t, she);
  if (t > 300) return EnemyAiSelfErase(i);
  return i;
}

// ---- Funnels, reflectors and bomb containers ----------------------------------------------------

// Grows in over about 20 frames, then becomes active and hittable.
void GrowIn(i32 i) {
  E(i).scaleY += 0.05f;
  E(i).scaleX += 0.05f;
  if (E(i).scaleY <= 1.0f) return;
  E(i).scaleX = E(i).scaleY = 1.0f;
  E(i).subStep = 200;
  E(i).hittable = 1;
  E(i).stepTimer = 0;
}

i32 ShrinkAway(i32 i) {
  E(i).scaleY -= 0.05f;
  E(i).scaleX -= 0.05f;
  if (E(i).scaleY <= 0.0f) return EnemyAiSelfErase(i);
  return i;
}

void FunnelFly(i32 i, i32 t) {
  EnemyAiSpeedStep(i);
  f32 w = std::cos((f32)t / 50.0f * kPi) * 10.0f;
  const f32 h = E(i).heading;
  if ((h < 0.0f && E(i).mirror == 0) || (h > 0.0f && E(i).mirror == 1)) w = -w;
  f32 v[2] = {0.0f, w};
  VectorRotate(v, h);
  E(i).position[0] += v[0];
  E(i).position[1] += v[1];
  E(i).angle += E(i).aux * 0.06283186f;
  if (t < 50) return;
  E(i).subStep = 300;
  E(i).stepTimer = 0;
  E(i).speed = 3.0f;
}

// Another flight at the fourth difficulty: a funnel of kind 3220 goes to the top or bottom edge by
// its ID and faces across the arena; the others go anywhere and face the heroine (or the middle of
// the arena while she is missing).
void FunnelFlyAgain(i32 i, i32 she) {
  f32 r[2] = {0.0f, 0.0f};
  f32 a = 0.0f;
  if (E(i).kind == 3220) {
    r[0] = GetRandomFloat(-300.0f, 300.0f);
    const bool even = E(i).uniqueId % 2 == 0;
    r[1] = even ? -220.0f : 220.0f;
    const f32 s = GetRandomFloat(-0.15f, 0.15f) + (even ? kPi / 2.0f : -kPi / 2.0f);
    a = s + kPi;
  } else {
    r[0] = GetRandomFloat(-300.0f, 300.0f);
    r[1] = GetRandomFloat(-220.0f, 220.0f);
    const f32 px = she >= 0 ? PlayerList[(size_t)she].position.x : 0.0f;
    const f32 py = she >= 0 ? PlayerList[(size_t)she].position.y : 0.0f;
    a = std::atan2(py - r[1], px - r[0]) + kPi;
  }
  AngleWrap(&a);
  E(i).subStep = 200;
  E(i).stepTimer = 0;
  E(i).hittable = 1;
  E(i).heading = std::atan2(r[1] - E(i).position[1], r[0] - E(i).position[0]);
  E(i).angle = a;
  E(i).speed = PointDistance(E(i).position, r) / 50.0f;
  E(i).aux = a > 0.0f ? 1.0f : -1.0f;
  SoundEffectPlayTimed(48, 10);
}

void FunnelFire(i32 i, i32 t, i32 she) {
  if (E(i).routine == 3210 && she >= 0 && gPlayState.difficulty >= 1) {
    const f32 turn = gPlayState.difficulty == 1 ? 0.001f : 0.0025f;
    AngleTurnToward(&E(i).angle, EnemyAiAimAt(i, she), turn);
    AngleWrap(&E(i).angle);
  }
  if (t == 1) {
    const Vector3 p = At(i);
    LaserCreate(5900, &p, E(i).angle, (u32)E(i).uniqueId, 2);
  }
  if (t == 20) {
    const Vector3 p = At(i);
    LaserCreate(5901, &p, E(i).angle, (u32)E(i).uniqueId, 2);
    SoundEffectPlay(17);
    E(i).step += 1;
  }
  E(i).position[0] -= std::cos(E(i).angle) * E(i).speed;
  E(i).position[1] -= std::sin(E(i).angle) * E(i).speed;
  E(i).speed *= 0.95f;
  if (t < 100) return;
  E(i).subStep = 900;
  E(i).stepTimer = 0;
  E(i).hittable = 0;
  if (gPlayState.difficulty == 3 && E(i).step < 2) FunnelFlyAgain(i, she);
}

i32 Funnel(i32 i, i32 she) {
  const i32 t = E(i).stepTimer;
  switch (E(i).subStep) {
    case 100: GrowIn(i); break;
    case 200: FunnelFly(i, t); break;
    case 300: FunnelFire(i, t, she); break;
    case 900: return ShrinkAway(i);
    default: break;
  }
  return i;
}

// Swallows the heroine's bullets that touch its ring for about eight seconds while it bobs.
i32 Reflector(i32 i) {
  const i32 t = E(i).stepTimer;
  switch (E(i).subStep) {
    case 100: GrowIn(i); break;
    case 200: {
      E(i).position[1] += std::cos((f32)(t % 200) / 200.0f * kTwoPi);
      const Vector3 p = At(i);
      const HitArea ring = {HitShape{0.0f, 0.0f, 40.0f}, E(i).angle};
      BeamAbsorbInShape(&p, &ring, 1, 100);
      if (t > 500) {
        E(i).subStep = 900;
        E(i).hittable = 0;
        E(i).stepTimer = 0;
      }
      break;
    }
    case 900: return ShrinkAway(i);
    default: break;
  }
  return i;
}

// Drops one missile and leaves; it can still be shot while it shrinks.
i32 Container(i32 i) {
  const i32 t = E(i).stepTimer;
  switch (E(i).subStep) {
    case 100: GrowIn(i); break;
    case 200:
      if (t == 10) {
        MissileCreate(At(i), 5920, E(i).angle, Owner(i), 2);
        SoundEffectPlay(16);
      }
      if (t >= 300) {
        E(i).subStep = 900;
        E(i).stepTimer = 0;
      }
      break;
    case 900: return ShrinkAway(i);
    default: break;
  }
  return i;
}

}  // namespace

i32 EnemyAiStage5Boss(i32 enemy, i32 she) {
  switch (E(enemy).routine) {
    case 1500:
    case 2000:
    case 2005:
    case 2020:
    case 2030:
    case 2040:
    case 2050:
    case 2090: FadeIn(enemy); return enemy;
    case 2010:
    case 2015: return Hand(enemy);
    case 2060: return Cowl(enemy);
    case 2070: return Cannon(enemy);
    case 3100: return Reflector(enemy);
    case 3200:
    case 3210: return Funnel(enemy, she);
    case 3300: return Container(enemy);
    case 4000: return Bomb(enemy, she);
    default: return enemy;
  }
}
