// Stage 6: the charge beams (6000 and its sisters 6990, 7000, 7001), an aiming line and its
// shot, and the wall beam that leaves burning points where it crosses the arena's walls.
#include <cmath>

#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy_table.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/sound_effect.h"
#include "game/shot/flash.h"
#include "game/shot/laser_stage.h"

namespace {

// One row per charge beam type. LaserChargeBeam gives its segments the firing shape inside the
// hurting window and zero extents outside it; lastAge goes to LaserAgeEnd, which erases the beam
// once the raised age exceeds it.
struct ChargeRow {
  i32 type;
  HitShape firing;
  i32 lastHurt;  // hurts while 1004 < age < lastHurt
  i32 lastAge;
};

constexpr ChargeRow kChargeRows[] = {
    {6000, {100.0f, 150.0f, 0.0f}, 1200, 1250},
    {6990, {100.0f, 150.0f, 0.0f}, 1100, 1150},
    {7000, {100.0f, 150.0f, 0.0f}, 1200, 1250},
    {7001, {100.0f, 60.0f, 0.0f}, 1200, 1250},
};

// Draws a row of effect 941 across the coming beam. LaserChargeBeam calls it at ages divisible by
// 3, so age % 6 alternates between 0 and 3 and successive rows use staggered offsets.
void ChargeMarkers(i32 index) {
  static constexpr f32 kWide[] = {-180.0f, -90.0f, 0.0f, 90.0f, 180.0f};
  static constexpr f32 kWideOdd[] = {-135.0f, -45.0f, 45.0f, 135.0f};
  static constexpr f32 kNarrow[] = {-45.0f, 45.0f};
  static constexpr f32 kNarrowOdd[] = {-90.0f, 0.0f, 90.0f};
  const LaserRecord& l = LaserAt(index);
  bool even = l.age % 6 == 0;
  const f32* set;
  size_t count;
  if (l.type == 7001) {
    set = even ? kNarrow : kNarrowOdd;
    count = even ? 2 : 3;
  } else {
    set = even ? kWide : kWideOdd;
    count = even ? 5 : 4;
  }
  // The rows walk outward along the beam: age 3 gives 54 units, age 78, the last one used, gives
  // 26 * 54 = 1404.
  f32 along = (f32)(l.age / 3) * 54.0f;
  for (size_t i = 0; i < count; ++i) {
    const LaserRecord& r = LaserAt(index);
    Vector3 p = LaserPointAlong(r, along);
    // Adding a quarter turn to the beam's angle gives its sideways direction; negative offsets
    // fall on the other side.
    p.x += set[i] * std::cos(r.angle + kPi / 2.0f);
    p.y += set[i] * std::sin(r.angle + kPi / 2.0f);
    EffectCreate(941, &p, r.angle, (i32)r.owner, 0);
  }
}

}  // namespace

// Runs two phases on one age counter. Below 1000 the beam shows markers and has no segments built
// here; from 1000 the whole row is rebuilt on each call.
i32 LaserChargeBeam(i32 index) {
  const ChargeRow* row = nullptr;
  for (const ChargeRow& r : kChargeRows)
    if (r.type == LaserAt(index).type) row = &r;
  if (!row) return index;
  if (LaserAt(index).age < 1000) {
    if (LaserAt(index).age % 3 == 0 && LaserAt(index).age < 80) ChargeMarkers(index);
    // An age of 101 jumps to 999 and the increment below makes it 1000, so the firing branch
    // starts on the next call. Blur or slowdown and the sound are therefore started once.
    if (LaserAt(index).age > 100) {
      LaserAt(index).age = 999;
      if (row->type == 6000) BlurSet(250, 128, 2, 0.0f);
      else SlowSet(250);
      SoundEffectPlay(17);
    }
    LaserAt(index).age += 1;
    return index;
  }
  i32 age = LaserAt(index).age;
  // For type 6000 the beam hurts at ages 1005 to 1199. Ages 1000 to 1004 and those from 1200 on
  // keep the row but with zero extents.
  bool hurts = age > 1004 && age < row->lastHurt;
  LaserAt(index).segments.clear();
  for (f32 d = 0.0f; d < 2500.0f; d += 125.0f) {
    LaserSegment s{};
    s.shape = hurts ? row->firing : HitShape{0.0f, 0.0f, 0.0f};
    s.dodge = 2;
    s.damage = 60;
    s.knockBack = 4.0f;
    s.angle = LaserAt(index).angle;
    s.pos = LaserPointAlong(LaserAt(index), d);
    LaserAt(index).segments.push_back(s);
    if (hurts) SoundEffectPlayTimed(8, 5);
  }
  return LaserAgeEnd(index, row->lastAge);
}

namespace {

// Type 6100 is a harmless line that lasts to age 100; 6110 uses the same placement with a real
// shape and 12 damage, and ends after age 50. Either is erased when the owner is missing or not
// hittable.
i32 AimAndShot(i32 index) {
  i32 e = LaserOwnerIndex(index, LaserOwnerHittable);
  if (e < 0) return LaserStageErase(index);
  // Must precede LaserBuildRow, which lays the segments out from the position and angle set here.
  LaserFollow(index, e, true, 150.0f, 0.0f);
  if (LaserAt(index).type == 6100) {
    LaserBuildRow(index, {0.0f, 800.0f, 20.0f, {0.0f, 0.0f, 0.0f}, 0, 0, 0.0f, LaserRowAll, 0.0f});
    return LaserAgeEnd(index, 100);
  }
  LaserBuildRow(index, {0.0f, 800.0f, 20.0f, {20.0f, 8.0f, 0.0f}, 0, 12, 5.5f, LaserRowAll, 0.0f});
  if (LaserAt(index).age % 5 == 0) {
    Vector3 pos = LaserAt(index).pos;
    EffectCreate(123, &pos, LaserAt(index).angle, (i32)LaserAt(index).owner, 0);
  }
  return LaserAgeEnd(index, 50);
}

// One arena wall from a to b. facing is the direction from the wall into the arena, as with the
// wall at y = H, which faces -kPi / 2.
struct Wall {
  f32 a[2], b[2];
  bool horizontal;  // the jitter runs along x and the step outward along y
  f32 facing;
  f32 outward;      // signed step away from the arena
};

// The lines L0-L1 and A-B have no common point when they are parallel; a beam lying on a wall's
// line would otherwise send an infinite or undefined point into the effects.
bool LinesMeet(const f32* l0, const f32* l1, const f32* a, const f32* b) {
  f64 a1 = (f64)l1[1] - l0[1], b1 = (f64)l0[0] - l1[0];
  f64 a2 = (f64)b[1] - a[1], b2 = (f64)a[0] - b[0];
  // This is the cross product of the two directions. A beam along (1000, 0) and a wall along (2W,
  // 0) give 0, and no crossing point is computed.
  return a1 * b2 - a2 * b1 != 0.0;
}

void WallStrikes(i32 index) {
  f32 W = gPlayState.arenaHalfWidth, H = gPlayState.arenaHalfHeight;
  const Wall walls[] = {
      {{-W, H}, {W, H}, true, -kPi / 2.0f, 10.0f},
      {{-W, -H}, {W, -H}, true, kPi / 2.0f, -10.0f},
      {{W, -H}, {W, H}, false, kPi, 10.0f},
      {{-W, -H}, {-W, H}, false, 0.0f, -10.0f},
  };
  for (const Wall& w : walls) {
    const LaserRecord& l = LaserAt(index);
    f32 l0[2] = {l.pos.x, l.pos.y};
    Vector3 end = LaserPointAlong(l, 1000.0f);
    f32 l1[2] = {end.x, end.y};
    if (LineSideProduct(l1, l0, w.b, w.a) > 0.0f || LineSideProduct(w.a, w.b, l0, l1) > 0.0f) continue;
    if (!LinesMeet(l0, l1, w.a, w.b)) continue;
    f32 p2[2];
    LineIntersection(p2, l0, l1, w.a, w.b);
    Vector3 p = {p2[0], p2[1], 0.0f};
    // The scatter is up to 10 units along the wall and up to 5 across it. The draws are separate
    // statements, which fixes their order.
    if (w.horizontal) {
      f32 dx = GetRandomFloat(-10.0f, 10.0f);
      p.x += dx;
      f32 dy = GetRandomFloat(-5.0f, 5.0f);
      p.y += dy;
    } else {
      f32 dy = GetRandomFloat(-10.0f, 10.0f);
      p.y += dy;
      f32 dx = GetRandomFloat(-5.0f, 5.0f);
      p.x += dx;
    }
    u32 owner = LaserAt(index).owner;
    EffectCreate(6890, &p, w.facing, (i32)owner, 0);
    FlashCreate(6910, &p, w.facing, owner, -1, 2);
    // The particles start 10 units beyond the wall, so this step has to come after the effect and
    // the flash have been placed at the crossing.
    if (w.horizontal) p.y += w.outward;
    else p.x += w.outward;
    if (LaserAt(index).age % 3 == 0) ParticleCreate(0, 1, (i32)owner, 1032, &p, w.facing);
  }
}

// Types 6900 and 6910 are harmless lines lasting to age 50; 6901 and 6911 hurt and mark the walls.
// An owner in subStep 900 ends the beam as surely as a lost one.
i32 WallBeam(i32 index) {
  i32 e = LaserOwnerIndex(index, LaserOwnerHittable);
  if (e < 0 || EnemyTable[(size_t)e].subStep == 900) return LaserStageErase(index);
  i32 type = LaserAt(index).type;
  if (type == 6900 || type == 6910) {
    LaserFollow(index, e, true, 30.0f, 0.0f);
    LaserBuildRow(index, {0.0f, 900.0f, 30.0f, {0.0f, 0.0f, 0.0f}, 0, 0, 0.0f, LaserRowStopView, 50.0f});
    return LaserAgeEnd(index, 50);
  }
  LaserFollow(index, e, true, 40.0f, 0.0f);
  WallStrikes(index);
  LaserBuildRow(index, {30.0f, 900.0f, 30.0f, {30.0f, 8.0f, 0.0f}, 0, 12, 5.5f, LaserRowStopView, 50.0f});
  SoundEffectPlayTimed(8, 5);
  LaserAt(index).age += 1;
  // The test below uses >=, unlike LaserAgeEnd, so 6901 is erased in the call that raises its age
  // to 200 and 6911 in the one that reaches 600.
  i32 lastAge = type == 6901 ? 200 : 600;
  return LaserAt(index).age >= lastAge ? LaserStageErase(index) : index;
}

}  // namespace

i32 LaserUpdateStage6(i32 index) {
  switch (LaserAt(index).type) {
    case 6000:
    case 6990: return LaserChargeBeam(index);
    case 6100:
    case 6110: return AimAndShot(index);
    case 6900:
    case 6901:
    case 6910:
    case 6911: return WallBeam(index);
    default: return index;
  }
}
