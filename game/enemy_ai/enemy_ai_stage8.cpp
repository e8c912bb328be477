// Stage 8's records and those of battles 17 and 18: the two figures of the scenes (100, 200),
// the last boss's homing missiles (2200) and its orbiting bodies (2300). Nothing runs while the
// heroine is missing; routines not handled here keep their record as it is.
#include <cmath>

#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/enemy_ai/enemy_ai_frame.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/geometry.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shell/voice.h"
#include "game/shot/flash.h"

namespace {

EnemyRecord& E(i32 i) { return EnemyTable[(size_t)i]; }

Vector3 At(i32 i) { return Vector3{E(i).position[0], E(i).position[1], E(i).position[2]}; }

// The point at distance r from the record along angle a.
Vector3 Ahead(i32 i, f32 a, f32 r) {
  return Vector3{E(i).position[0] + r * std::cos(a), E(i).position[1] + r * std::sin(a), E(i).position[2]};
}

f32 DirectionTo(i32 i, f32 x, f32 y) { return std::atan2(y - E(i).position[1], x - E(i).position[0]); }

// One of the four slash arcs 10 to 13 along the record's heading.
void SlashArc(i32 i) {
  const i32 r = GetRandomInt(0, 200);
  const Vector3 p = At(i);
  EffectCreate(10 + r % 4, &p, E(i).heading, E(i).uniqueId, 0);
}

// ---- The two figures ----------------------------------------------------------------------------

// States 10 and 20: the walk; it ends after 10 frames per state number, on the call that reads
// that count, so a walk of state 20 makes 201 steps.
void Walk(i32 i) {
  EnemyAiSpeedStep(i);
  E(i).angle = E(i).heading;
  if (E(i).stepTimer >= 10 * E(i).subStep) {
    E(i).subStep = 100;
    E(i).stepTimer = 0;
  }
}

// The first boss's figure struck away: the blast, its rings and debris.
void FigureBurst(i32 i) {
  const Vector3 p = At(i);
  const i32 self = E(i).uniqueId;
  const i32 glow = EffectCreate(921, &p, 0.0f, -1, 0);
  if (glow >= 0) EffectList[(size_t)glow].rate = 0.01f;
  EffectCreate(901, &p, E(i).angle, self, 0);
  for (i32 k = 0; k < 16; ++k) {
    const f32 theta = (f32)k * kTwoPi / 16.0f;
    const f32 a = theta + GetRandomFloat(-0.2f, 0.2f);
    EffectCreate(902, &p, a, self, 0);
    const f32 b = theta + GetRandomFloat(-0.2f, 0.2f);
    EffectCreate(903, &p, b, self, 0);
  }
  for (i32 k = 0; k < 20; ++k) ParticleCreate(0, 5, self, 1003, &p, (f32)k * kTwoPi / 20.0f);
}

i32 FirstFigure(i32 i) {
  EnemyRecord& e = E(i);
  switch (e.subStep) {
    case 10:
    case 20: Walk(i); break;
    case 300:
      EnemyAiSpeedStep(i);
      if (e.position[0] > 150.0f) {
        e.speed = 15.0f;
        e.heading = kPi;
        e.subStep = 310;
        e.stepTimer = 0;
        SoundEffectPlay(11);
        FigureBurst(i);
      }
      break;
    case 310:
      e.angle -= 0.25f;
      if (e.angle < -kPi) e.angle += kTwoPi;
      if (e.speed > 5.0f) e.speed *= 0.8f;
      EnemyAiSpeedStep(i);
      break;
    case 400:
      e.position[0] -= 1.5f;
      e.position[1] += 0.75f * e.speed;
      e.speed += 0.075f;
      break;
    default: break;  // 100 stands; 200 and 900 are poses of the draw
  }
  return i;
}

void Recoil(i32 i) {
  EnemyRecord& e = E(i);
  if (e.stepTimer < 200) {
    e.position[0] += e.speed;
    e.speed *= 0.9f;
    if (e.stepTimer == 199) e.speed = 0.0f;
  } else if (e.stepTimer > 500) {
    e.position[0] -= 2.0f;
    e.position[1] += e.speed;
    e.speed += 0.1f;
  }
}

// The approach ends when the first figure of kind 100 stands within 10 in x, whatever the y.
void Approach(i32 i) {
  EnemyAiSpeedStep(i);
  const i32 other = EnemyFindByKind(100);
  if (other < 0 || std::fabs(E(i).position[0] - E(other).position[0]) >= 10.0f) return;
  E(i).subStep = 310;
  E(i).stepTimer = 0;
  E(other).subStep = 900;
  E(other).stepTimer = 0;
  VoiceEventSet(86);
}

// The slash dash out of the fallen last boss: out to the right, up out of sight, then right again.
void SlashDash(i32 i) {
  EnemyRecord& e = E(i);
  const i32 t = e.stepTimer;
  if (t == 1) {
    e.speed = 16.0f;
    SoundEffectPlay(7);
  }
  if (e.speed > 11.0f) e.speed -= 0.8f;
  f32 tx = 500.0f, ty = 0.0f;
  if (t >= 5000) {
    tx = 1000.0f;
  } else if (t > 100) {
    tx = 0.0f;
    ty = 5000.0f;
  }
  const f32 d = DirectionTo(i, tx, ty);
  if (t == 1 || t == 5000)
    e.heading = d;
  else
    AngleTurnToward(&e.heading, d, 0.08f);
  e.angle = e.heading;
  if (t % 5 == 0) SlashArc(i);
  EnemyAiSpeedStep(i);
  E(i).aux = E(i).speed;
}

i32 SecondFigure(i32 i) {
  switch (E(i).subStep) {
    case 10:
    case 20: Walk(i); break;
    case 200: Recoil(i); break;
    case 300: Approach(i); break;
    case 500: SlashDash(i); break;
    default: break;  // 100 stands; 310 is the catching pose
  }
  return i;
}

// ---- Homing missiles ----------------------------------------------------------------------------

void MissileWaiting(i32 i) {
  EnemyRecord& e = E(i);
  e.scaleX += 0.05f;
  if (e.scaleX >= 1.0f) e.scaleX = 1.0f;
  if (e.stepTimer >= 1000) {
    e.subStep = 200;
    e.hittable = 1;
    const f32 spread = GetRandomFloat(-0.5f, 0.5f);
    e.heading = e.angle + spread;
    e.angle = e.heading;
    e.stepTimer = 0;
    e.speed = 0.0f;
  }
  if (e.stepTimer % 5 == 0) SlashArc(i);
}

// Whether the missile's box touches a player who can be struck.
bool MissileTouchesPlayer(i32 i) {
  if (E(i).hittable != 1) return false;
  for (const PlayerRecord& p : PlayerList) {
    if (p.hittable != 1) continue;
    const f32 at[3] = {p.position.x, p.position.y, p.position.z};
    if (ShapeHitTest(E(i).position, at, &E(i).hitShape.shape, &p.hitArea.shape, E(i).angle, p.aimAngle)) return true;
  }
  return false;
}

// The burst against the wall of the round arena, facing its centre; the record erases itself.
i32 WallBurst(i32 i) {
  const i32 self = E(i).uniqueId;
  const f32 d = std::atan2(-E(i).position[1], -E(i).position[0]);
  const Vector3 p = At(i);
  const Vector3 glow = Ahead(i, d, 120.0f);
  EffectCreate(8721, &glow, d, self, 0);
  const i32 pick = GetRandomInt(0, 200);
  EffectCreate(8910 + pick % 4, &p, d, self, 0);
  const Vector3 base = Ahead(i, d, 30.0f);
  for (i32 k = -8; k <= 8; ++k) {
    const f32 phi = (f32)k * kPi / 12.0f;
    f32 v[2] = {-60.0f * std::cos(phi), 260.0f * std::sin(phi)};
    VectorRotate(v, d);
    const Vector3 at{base.x + v[0], base.y + v[1], base.z};
    const i32 late = GetRandomInt(-2, 2) - 8;
    EffectCreate(50, &at, 0.0f, self, late);
  }
  for (i32 k = 0; k < 8; ++k) {
    const f32 dx = GetRandomFloat(-60.0f, 60.0f);
    const f32 dy = GetRandomFloat(-60.0f, 60.0f);
    const Vector3 at{p.x + dx, p.y + dy, p.z};
    SmokeCreate(&at, 20, 0.0f, self, 0);
  }
  for (i32 k = 0; k < 6; ++k) ParticleCreate(0, 4, self, 1012, &p, (f32)k * kTwoPi / 6.0f);
  SoundEffectPlayTimed(33, 5);
  SlowSet(200);
  BlurSet(60, 164, 1, 0.85f);
  return EnemyAiSelfErase(i);
}

i32 MissileFlight(i32 i) {
  EnemyRecord& e = E(i);
  const i32 t = e.stepTimer;
  if (t == 1 || t == 6 || t == 11 || t == 16) SoundEffectPlayTimed(54, 5);
  if (t < 100) {
    if (e.speed < 16.0f) e.speed += 0.25f;
    if (const PlayerRecord* she = PlayerGetManual()) {
      AngleTurnToward(&e.heading, std::atan2(she->position.y - e.position[1], she->position.x - e.position[0]), 0.03f);
      e.angle = e.heading;
    }
  } else {
    e.angle = e.heading;
  }
  if (e.speed > 2.0f) {
    const Vector3 tail = Ahead(i, e.angle, -50.0f);
    SmokeCreate(&tail, 10, e.angle, e.uniqueId, 0);
  }
  EnemyAiSpeedStep(i);
  if (MissileTouchesPlayer(i)) return EnemyAiDefeatAndErase(i);
  if (t > 80 && !GameInArenaCircle(E(i).position, 0.0f)) return WallBurst(i);
  return i;
}

i32 HomingMissile(i32 i) {
  switch (E(i).subStep) {
    case 100: MissileWaiting(i); return i;
    case 200: return MissileFlight(i);
    default: return i;
  }
}

// ---- Orbiting bodies ----------------------------------------------------------------------------

// The size factor by kind mod 10; the damage radius is 120 times it.
constexpr f32 kBodySize[8] = {0.8f, 1.25f, 0.5f, 0.3f, 1.0f, 0.75f, 0.6f, 0.75f};

// The body's flash of this frame with the given radius. A kind past the size table makes none.
void BodyFlash(i32 i, f32 scale) {
  const i32 slot = E(i).kind % 10;
  if (slot < 0 || slot >= 8) return;
  const Vector3 p = At(i);
  const i32 f = FlashCreate(8800 + slot, &p, 0.0f, (u32)E(i).uniqueId, -1, 2);
  if (f >= 0) FlashList[(size_t)f].shape.radius = scale * kBodySize[slot] * 120.0f;
}

void BodyShown(i32 i) {
  EnemyRecord& e = E(i);
  f32 full = 1.0f;
  if (e.kind == 2300) full = e.subStep == 100 ? 1.0f : e.subStep == 200 ? 1.25f : 1.5f;
  if (e.scaleX < full) {
    e.scaleX += 0.01f;
    return;
  }
  // The central body's flash grows with its state; an orbiting one keeps its own size.
  BodyFlash(i, e.kind == 2300 ? full : 1.0f);
  E(i).scaleX = full;
}

i32 OrbitingBody(i32 i) {
  EnemyRecord& e = E(i);
  const f32 r = e.speed * e.scaleX;
  f32 p[2] = {r * std::cos(e.heading), r * e.scaleY * std::sin(e.heading)};
  VectorRotate(p, e.angle);
  e.position[0] = p[0];
  e.position[1] = p[1];
  switch (e.subStep) {
    case 100:
    case 200:
    case 300: BodyShown(i); break;
    case 900:
      e.scaleX -= 0.01f;
      if (e.kind == 2300) e.scaleX -= 0.005f;
      if (e.scaleX < 0.0f) e.scaleX = 0.0f;
      break;
    default: break;
  }
  E(i).heading += E(i).aux;
  if (E(i).heading > kPi) E(i).heading -= kTwoPi;
  return i;
}

}  // namespace

i32 EnemyAiStage8(i32 enemy) {
  if (EnemyAiFindPlayer() < 0) return enemy;
  switch (E(enemy).routine) {
    case 100: return FirstFigure(enemy);
    case 200: return SecondFigure(enemy);
    case 2200: return HomingMissile(enemy);
    case 2300: return OrbitingBody(enemy);
    default: return enemy;
  }
}
