// Stage 7: the boss's sweeping, homing, lance and pushing beams, the beams of its parts, and
// the curling beams of the effect emitters. The charge beams 7000 and 7001 run with 6000.
#include <cmath>
#include <vector>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/spark.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser_stage.h"

namespace {

// Fills one segment from its arguments; fields without a parameter keep the values that the empty
// braces give them.
LaserSegment Segment(const HitShape& shape, i32 dodge, i32 damage, f32 knockBack, f32 angle, const Vector3& pos) {
  LaserSegment s{};
  s.shape = shape;
  s.dodge = dodge;
  s.damage = damage;
  s.knockBack = knockBack;
  s.angle = angle;
  s.pos = pos;
  return s;
}

// Type 7110 swings and 7120 turns toward the manual player. LaserFollow is told not to copy the
// owner's heading, because the turn accumulates in the beam's own angle from call to call.
i32 SweepAndHome(i32 index) {
  i32 e = LaserOwnerIndex(index, LaserOwnerHittable);
  if (e < 0) return LaserStageErase(index);
  LaserFollow(index, e, false, 0.0f, 0.0f);
  i32 age = LaserAt(index).age;
  if (LaserAt(index).type == 7110) {
    if (age > 50) {
      // The swing repeats over 100 ages and fades out by age 300. At age 100 the cosine is -1 and
      // the fade 0.8, so the angle changes by -0.06.
      f32 wave = std::cos((f32)((age - 50) % 100) / 100.0f * kTwoPi);
      LaserAt(index).angle += wave * ((f32)(300 - age) / 250.0f) * 0.075f;
    }
  } else if (age > 100) {
    // Without a manual player the beam keeps its last heading.
    if (const PlayerRecord* p = PlayerGetManual()) {
      LaserRecord& l = LaserAt(index);
      f32 target = std::atan2(p->position.y - l.pos.y, p->position.x - l.pos.x);
      // The turning value grows with age, from 0.0002 at age 101 to 0.04 at age 300.
      AngleTurnToward(&l.angle, target, (f32)(age - 100) * 0.0002f);
    }
  }
  if (age < 250) {
    Vector3 pos = LaserAt(index).pos;
    FlashCreate(7110, &pos, LaserAt(index).angle, LaserAt(index).owner, -1, 2);
  }
  // From age 250 the segments remain but have no extent, and the flash above stops as well.
  HitShape shape = age < 250 ? HitShape{40.0f, 50.0f, 0.0f} : HitShape{0.0f, 0.0f, 0.0f};
  LaserAt(index).segments.clear();
  for (f32 d = 90.0f; d < 1500.0f; d += 30.0f) {
    Vector3 p = LaserPointAlong(LaserAt(index), d);
    // The row ends at the first point outside the arena, so the beam does not resume further out.
    if (!GameInArena(&p.x, 0.0f)) break;
    LaserAt(index).segments.push_back(Segment(shape, 3, 12, 5.5f, LaserAt(index).angle, p));
  }
  SoundEffectPlayTimed(8, 5);
  return LaserAgeEnd(index, 300);
}

// Builds a bent beam as a chain of short chords. The root stays where the record was created,
// since the owner is merely required to exist and is not followed.
i32 Curl(i32 index) {
  if (LaserOwnerIndex(index, LaserOwnerPresent) < 0) return LaserStageErase(index);
  LaserRecord& l = LaserAt(index);
  // The chain gains one segment per age up to 50. At full length the heading has turned by 50 *
  // 0.025 = 1.25 radians.
  i32 n = l.age < 50 ? l.age : 50;
  f32 turn = l.type == 7200 ? 0.025f : -0.025f;
  std::vector<Vector3> path;
  Vector3 p = l.pos;
  f32 h = l.angle;
  // The loop runs to n inclusive because n segments need n + 1 points. At age 0 there is one point
  // and no segment.
  for (i32 i = 0; i <= n; ++i) {
    p.x += 25.0f * std::cos(h);
    p.y += 25.0f * std::sin(h);
    path.push_back(p);
    h += turn;
  }
  HitShape shape = l.age < 100 ? HitShape{30.0f, 20.0f, 0.0f} : HitShape{0.0f, 0.0f, 0.0f};
  l.segments.clear();
  for (i32 i = 0; i < n; ++i) {
    const Vector3& a = path[(size_t)i];
    const Vector3& b = path[(size_t)i + 1];
    // A segment sits at the middle of its chord and takes the chord's angle, so neighbours join up
    // around the bend.
    Vector3 mid = {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, 0.0f};
    if (!GameInArena(&mid.x, 100.0f)) break;
    l.segments.push_back(Segment(shape, 3, 12, 5.5f, std::atan2(b.y - a.y, b.x - a.x), mid));
  }
  return LaserAgeEnd(index, 120);
}

// Segments appear at age 10 as a warning, the sound comes at 50, and the beam hurts at ages 61 to
// 69. The flash at the root runs slightly wider, from 60 to 70.
i32 Lance(i32 index) {
  if (LaserOwnerIndex(index, LaserOwnerHittable) < 0) return LaserStageErase(index);
  i32 age = LaserAt(index).age;
  if (age == 50) SoundEffectPlayTimed(17, 5);
  if (age >= 60 && age <= 70) {
    Vector3 pos = LaserAt(index).pos;
    FlashCreate(7100, &pos, LaserAt(index).angle, LaserAt(index).owner, -1, 2);
  }
  LaserAt(index).segments.clear();
  if (age >= 10) {
    bool strikes = age > 60 && age < 70;
    HitShape shape = strikes ? HitShape{30.0f, 15.0f, 0.0f} : HitShape{0.0f, 0.0f, 0.0f};
    for (f32 d = 30.0f; d < 900.0f; d += 30.0f) {
      Vector3 p = LaserPointAlong(LaserAt(index), d);
      // The point at 30 is exempt from the arena test, so the row holds at least one segment and
      // back() below has something to read.
      if (d >= 60.0f && !GameInArena(&p.x, 20.0f)) break;
      LaserAt(index).segments.push_back(Segment(shape, 0, 40, 5.5f, LaserAt(index).angle, p));
    }
    if (strikes) {
      Vector3 tip = LaserAt(index).segments.back().pos;
      FlashCreate(7100, &tip, LaserAt(index).angle, LaserAt(index).owner, -1, 2);
    }
  }
  return LaserAgeEnd(index, 80);
}

// Shows its row from age 50 and hurts at ages 61 to 79. The arena test covers the first point too,
// so the row may be empty.
i32 PartBeam(i32 index) {
  if (LaserOwnerIndex(index, LaserOwnerPresent) < 0) return LaserStageErase(index);
  i32 age = LaserAt(index).age;
  if (age == 50) SoundEffectPlay(17);
  LaserAt(index).segments.clear();
  if (age >= 50) {
    HitShape shape = age > 60 && age < 80 ? HitShape{30.0f, 50.0f, 0.0f} : HitShape{0.0f, 0.0f, 0.0f};
    for (f32 d = 50.0f; d < 1000.0f; d += 50.0f) {
      Vector3 p = LaserPointAlong(LaserAt(index), d);
      if (!GameInArena(&p.x, 100.0f)) break;
      LaserAt(index).segments.push_back(Segment(shape, 0, 40, 5.5f, LaserAt(index).angle, p));
    }
  }
  return LaserAgeEnd(index, 100);
}

// Sets how often PushingBeam throws a beam: at ages divisible by 3, at even ages, or on each call
// for difficulties 0, 1 and 2. Other difficulties throw none.
bool ThrowsThisFrame(i32 age) {
  switch (gPlayState.difficulty) {
    case 0: return age % 3 == 0;
    case 1: return age % 2 == 0;
    case 2: return true;
    default: return false;
  }
}

// Pushes the player, sprays sparks and throws beams back from its tip, while following its owner's
// position with its own heading. Type 7391 has the wider shape and spark range.
i32 PushingBeam(i32 index) {
  i32 e = LaserOwnerIndex(index, LaserOwnerHittable);
  if (e < 0) return LaserStageErase(index);
  LaserFollow(index, e, false, 0.0f, 0.0f);
  bool wide = LaserAt(index).type == 7391;
  i32 age = LaserAt(index).age;
  if (age % 5 == 0) {
    Vector3 pos = LaserAt(index).pos;
    EffectCreate(7800, &pos, LaserAt(index).angle, (i32)LaserAt(index).owner, 0);
  }
  if (age < 250) {
    if (PlayerRecord* p = PlayerGetManual()) {
      // The push grows with age and stops growing at 5: age 40 gives 2 units per call, age 100 and
      // later give 5. It does not depend on where the player stands.
      f32 s = std::fmin((f32)age / 20.0f, 5.0f);
      p->position.x += s * std::cos(LaserAt(index).angle);
      p->position.y += s * std::sin(LaserAt(index).angle);
    }
  }
  bool hurts = age > 9 && age < 250;
  HitShape shape = !hurts ? HitShape{0.0f, 0.0f, 0.0f}
                          : (wide ? HitShape{100.0f, 150.0f, 0.0f} : HitShape{100.0f, 100.0f, 0.0f});
  LaserAt(index).segments.clear();
  for (f32 d = 0.0f; d < 2500.0f; d += 125.0f) {
    Vector3 p = LaserPointAlong(LaserAt(index), d);
    // Sparks come before the arena test, so the first point outside can still spray before the
    // loop breaks.
    if (d > 250.0f && age % 3 == 0 && age > 10 && age < 200) {
      f32 a = GetRandomFloat(-kPi, kPi);
      f32 r;
      if (wide) r = GetRandomFloat(10.0f, 160.0f);
      else r = GetRandomFloat(10.0f, 120.0f);
      Vector3 at = {p.x + r * std::cos(a), p.y + r * std::sin(a), 0.0f};
      SparkCreate(&at, 201, 192, 128, 255, 10, 1, LaserAt(index).angle + kPi, (i32)LaserAt(index).owner);
    }
    if (!GameInArena(&p.x, 150.0f)) break;
    LaserAt(index).segments.push_back(Segment(shape, 2, 60, 4.0f, LaserAt(index).angle, p));
    if (hurts) SoundEffectPlayTimed(8, 5);
  }
  // The row can be empty when the first point is already outside, and back() needs an element.
  if (!LaserAt(index).segments.empty() && age < 200 && ThrowsThisFrame(age)) {
    Vector3 tip = LaserAt(index).segments.back().pos;
    f32 spread = GetRandomFloat(-kPi / 2.0f, kPi / 2.0f);
    // Thrown beams leave within a quarter turn to either side of the direction back along the
    // beam.
    f32 angle = LaserAt(index).angle - kPi + spread;
    BeamCreate(7200, &tip, angle, LaserAt(index).owner, 0, 2);
  }
  return LaserAgeEnd(index, 300);
}

// A warning line through age 50, then a hurting beam until it is erased past age 400. It takes its
// heading from the owner on each call.
i32 PartsBeam(i32 index) {
  i32 e = LaserOwnerIndex(index, LaserOwnerHittable);
  if (e < 0) return LaserStageErase(index);
  LaserFollow(index, e, true, 40.0f, 0.0f);
  i32 age = LaserAt(index).age;
  if (age == 50) SoundEffectPlayTimed(17, 5);
  HitShape shape = age > 50 ? HitShape{30.0f, 10.0f, 0.0f} : HitShape{0.0f, 0.0f, 0.0f};
  LaserBuildRow(index, {30.0f, 900.0f, 30.0f, shape, 0, 40, 5.5f, LaserRowStopArena, 50.0f});
  return LaserAgeEnd(index, 400);
}

}  // namespace

// Returns the index, or index - 1 when the handler erased the beam. 7000 and 7001 use the charge
// code of stage 6, whose table holds their rows.
i32 LaserUpdateStage7(i32 index) {
  switch (LaserAt(index).type) {
    case 7000:
    case 7001: return LaserChargeBeam(index);
    case 7110:
    case 7120: return SweepAndHome(index);
    case 7200:
    case 7201: return Curl(index);
    case 7300: return Lance(index);
    case 7350: return PartBeam(index);
    case 7390:
    case 7391: return PushingBeam(index);
    case 7400:
    case 7401: return PartsBeam(index);
    default: return index;
  }
}
