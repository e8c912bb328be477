// The steps every missile behaviour is written in: motion, steering, trails, leaving the view
// and ending. Behaviours hold no reference into MissileList across a creator call: they take the
// record again by index (Msl) after each one.
#pragma once
#include <cmath>

#include "game/effect/effect.h"
#include "game/effect/smoke.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/play_hud.h"
#include "game/shot/missile.h"

// The library functions run in double and come back as float.
inline f32 MslCos(f32 a) { return (f32)std::cos((double)a); }
inline f32 MslSin(f32 a) { return (f32)std::sin((double)a); }
inline f32 MslAtan2(f32 y, f32 x) { return (f32)std::atan2((double)y, (double)x); }
inline f32 MslFabs(f32 v) { return (f32)std::fabs((double)v); }
inline f32 MslSqrt(f32 v) { return (f32)std::sqrt((double)v); }

constexpr f32 kHalfPi = 1.57079637f;

inline MissileRecord& Msl(i32 index) { return MissileList[(size_t)index]; }

inline void MslAdvance(MissileRecord& m) {
  m.position.x += MslCos(m.heading) * m.speed;
  m.position.y += MslSin(m.heading) * m.speed;
}
inline f32 MslBearing(const MissileRecord& m, f32 x, f32 y) {
  return MslAtan2(y - m.position.y, x - m.position.x);
}
inline void MslHomePoint(MissileRecord& m, f32 x, f32 y, f32 step) {
  AngleTurnToward(&m.heading, MslBearing(m, x, y), step);
}
inline void MslHomePlayer(MissileRecord& m, i32 targetPlayer, f32 step) {
  if (targetPlayer == -1) return;
  const Vector3& p = PlayerList[(size_t)targetPlayer].position;
  MslHomePoint(m, p.x, p.y, step);
}
inline void MslHomeEnemy(MissileRecord& m, i32 targetEnemy, f32 step) {
  if (targetEnemy == -1) return;
  const f32* p = EnemyTable[(size_t)targetEnemy].position;
  MslHomePoint(m, p[0], p[1], step);
}
inline f32 MslBearingPlayer(const MissileRecord& m, i32 player) {
  const Vector3& p = PlayerList[(size_t)player].position;
  return MslBearing(m, p.x, p.y);
}
inline f32 MslBearingEnemy(const MissileRecord& m, i32 enemy) {
  const f32* p = EnemyTable[(size_t)enemy].position;
  return MslBearing(m, p[0], p[1]);
}
inline void MslFace(MissileRecord& m) { m.facing = m.heading; }
inline void MslSpin(MissileRecord& m, f32 step) {
  m.facing += step;
  if (m.facing > kPi) m.facing -= kTwoPi;
}
inline bool MslInView(const MissileRecord& m, f32 margin) { return GameInView(&m.position.x, margin); }
inline bool MslInArena(const MissileRecord& m, f32 margin) { return GameInArena(&m.position.x, margin); }

// The exhaust puff behind the missile (smoke type 10 unless a type says otherwise).
inline void MslExhaust(i32 index, i32 smokeType = 10) {
  const MissileRecord m = Msl(index);
  SmokeCreate(&m.position, smokeType, m.facing, (i32)m.owner, 0);
}
// An effect at the missile with the given source.
inline i32 MslEffect(i32 index, i32 type, f32 angle, i32 source) {
  const Vector3 at = Msl(index).position;
  return EffectCreate(type, &at, angle, source, 0);
}
inline i32 MslErase(i32 index) {
  MissileList.erase(MissileList.begin() + index);
  return index - 1;
}
inline i32 MslExplode(i32 index) {
  MissileExplode(index);
  return MslErase(index);
}
// A point at distance r from p along angle a.
inline Vector3 MslOffset(const Vector3& p, f32 r, f32 a) {
  f32 v[2] = {r, 0.0f};
  VectorRotate(v, a);
  return Vector3{p.x + v[0], p.y + v[1], p.z};
}
inline bool MslEvery(u32 frames) { return gPlayState.frameIndex % frames == 0; }

// The slow-start homing of types 900 and 2010 up to its age step: brake while homing hard, then
// speed up homing gently, then fly straight.
void MissileSlowStartSteps(i32 index, i32 targetPlayer);
// The erasing steps return index - 1 at once; these hand the rest of the frame back.
inline i32 MslLeaveView(i32 index, f32 margin) {
  return MslInView(Msl(index), margin) ? index : MslErase(index);
}

// The orbit about the owner enemy: an ellipse four times as long as wide, tilted by the facing;
// the heading is the phase on it and the speed its radius.
inline void MslOrbitPlace(MissileRecord& m, i32 ownerEnemy) {
  f32 v[2] = {m.speed * MslCos(m.heading), 0.25f * m.speed * MslSin(m.heading)};
  VectorRotate(v, m.facing);
  const f32* o = EnemyTable[(size_t)ownerEnemy].position;
  m.position.x = o[0] + v[0];
  m.position.y = o[1] + v[1];
}
inline f32 MslOrbitExit(const MissileRecord& m) {
  return m.facing - MslAtan2(0.25f * MslSin(m.heading), 2.0f * MslCos(m.heading));
}
// Draws the missile into its anchor point by the factor f.
inline void MslPull(MissileRecord& m, f32 f) {
  const f32 keep = 1.0f - f * f;
  m.position.x = m.anchorPoint.x + (m.position.x - m.anchorPoint.x) * keep;
  m.position.y = m.anchorPoint.y + (m.position.y - m.anchorPoint.y) * keep;
}
// Grows the orbiter in; at full size it is armed.
inline void MslGrowIn(MissileRecord& m) {
  if (m.scale < 1.0f) {
    m.scale += 0.01f;
    if (m.scale >= 1.0f) {
      m.scale = 1.0f;
      m.collidable = 1;
      m.drawLayer = 0x40;
    }
  }
}
inline void MslWrapBoth(f32& a) {
  if (a > kPi)
    a -= kTwoPi;
  else if (a < -kPi)
    a += kTwoPi;
}
// The flame two effects leave and the one-frame damage area under them; the effects go to the
// 0x10 pass while low is set.
void MissileFlameAndFlash(i32 index, i32 firstEffect, bool low);
