// Stage 8: the first boss's aiming lines and shots (some turning while they aim), the second
// boss's charge sparks, broad beam, great pulling beam and arena-crossing beam, and the short
// flash beam of the enemies.
#include <cmath>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/effect/spark.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shot/laser_stage.h"

namespace {

// Zero extents: the row is built, but its segments have no hit shape.
constexpr HitShape kNone = {0.0f, 0.0f, 0.0f};

// The owner is neither checked nor followed, so the line stays as created. Once its age passes 50
// it is replaced by an 8001 at the same place and angle.
i32 AimLine(i32 index) {
  LaserBuildRow(index, {0.0f, 800.0f, 40.0f, kNone, 2, 0, 0.0f, LaserRowAll, 0.0f});
  LaserAt(index).age += 1;
  if (LaserAt(index).age > 50) return LaserHandOver(index, 8001, 19);
  return index;
}

// Hurts below age 10, then stays without a hit shape until it is erased past age 20.
i32 Shot(i32 index) {
  HitShape shape = LaserAt(index).age < 10 ? HitShape{20.0f, 15.0f, 0.0f} : kNone;
  LaserBuildRow(index, {0.0f, 800.0f, 40.0f, shape, 2, 12, 5.5f, LaserRowAll, 0.0f});
  return LaserAgeEnd(index, 20);
}

void EveryTenthEffect(i32 index) {
  if (LaserAt(index).age % 10 != 0) return;
  Vector3 pos = LaserAt(index).pos;
  EffectCreate(120, &pos, LaserAt(index).angle, (i32)LaserAt(index).owner, 0);
}

// The listed types add to the angle; the other four types sent to TurningLine subtract from it.
bool TurnsLeft(i32 type) { return type == 8010 || type == 8015 || type == 8030 || type == 8035; }

// Turns an aiming line about its root and then hands over to the matching shot.
i32 TurningLine(i32 index) {
  if (LaserOwnerIndex(index, LaserOwnerHittable) < 0) return LaserStageErase(index);
  LaserRecord& l = LaserAt(index);
  // The turn is 0.025 per call up to age 50 and then falls evenly: 0.0125 at age 125 and zero at
  // age 200, so the line is at rest when the shot replaces it.
  f32 r = l.age > 50 ? (1.0f - (f32)(l.age - 50) / 150.0f) * 0.025f : 0.025f;
  if (TurnsLeft(l.type)) l.angle += r;
  else l.angle -= r;
  EveryTenthEffect(index);
  LaserBuildRow(index, {0.0f, 800.0f, 40.0f, kNone, LaserAt(index).dodge, 0, 0.0f, LaserRowAll, 0.0f});
  LaserAt(index).age += 1;
  // The shot's number is the line's plus 10, as 8010 becomes 8020 and 8036 becomes 8046. The cases
  // in LaserUpdateStage8 rely on that spacing.
  if (LaserAt(index).age > 200) return LaserHandOver(index, LaserAt(index).type + 10, 19);
  return index;
}

i32 TurnedShot(i32 index) {
  if (LaserOwnerIndex(index, LaserOwnerHittable) < 0) return LaserStageErase(index);
  EveryTenthEffect(index);
  LaserBuildRow(index, {0.0f, 800.0f, 80.0f, {80.0f, 10.0f, 0.0f}, LaserAt(index).dodge, 2, 4.0f, LaserRowAll, 0.0f});
  LaserRecord& l = LaserAt(index);
  // Drawn at full scale to age 10, then thinner: 0.5 at age 20 and 0 at age 30. The hit shape
  // keeps its size throughout.
  f32 scale = l.age <= 10 ? 1.0f : (f32)(30 - l.age) / 20.0f;
  // Has to follow LaserBuildRow, which discards the old segments and their scale.
  for (LaserSegment& s : l.segments) s.drawScale = scale;
  return LaserAgeEnd(index, 30);
}

// Emits one spark per call and builds no segments, so this record serves as a timed emitter tied
// to its owner.
i32 ChargeSparks(i32 index) {
  i32 e = LaserOwnerIndex(index, LaserOwnerHittable);
  if (e < 0) return LaserStageErase(index);
  LaserFollow(index, e, true, 30.0f, 0.0f);
  f32 along = GetRandomFloat(100.0f, 1000.0f);
  f32 across = GetRandomFloat(-80.0f, 80.0f);
  // The point is drawn in the beam's own axes, 100 to 1000 ahead and up to 80 to either side, then
  // rotated into the arena. The sparks head back toward the root.
  f32 offset[2] = {along, across};
  const LaserRecord& l = LaserAt(index);
  VectorRotate(offset, l.angle);
  Vector3 p = {l.pos.x + offset[0], l.pos.y + offset[1], l.pos.z};
  static constexpr i32 kColours[4][3] = {{128, 192, 255}, {192, 255, 128}, {255, 192, 128}, {128, 255, 192}};
  const i32* c = kColours[l.age % 4];
  SparkCreate(&p, 201, c[0], c[1], c[2], 10, 1, l.angle + kPi, (i32)l.owner);
  return LaserAgeEnd(index, 100);
}

void BroadEffects(i32 index) {
  if (LaserAt(index).age % 5 != 0) return;
  Vector3 pos = LaserAt(index).pos;
  f32 angle = LaserAt(index).angle;
  i32 owner = (i32)LaserAt(index).owner;
  i32 spark = GetRandomInt(0, 200);
  // The remainder picks one of four neighbouring effects, 10 to 13 here and 8910 to 8913 below.
  EffectCreate(10 + spark % 4, &pos, angle, owner, 0);
  i32 glow = GetRandomInt(0, 200);
  EffectCreate(8910 + glow % 4, &pos, angle, owner, 0);
}

void StoreDrawVariant(i32 index) {
  i32 a = GetRandomInt(0, 100);
  i32 b = GetRandomInt(0, 100);
  i32 c = GetRandomInt(0, 100);
  // Packs three choices from 0 to 5 as decimal digits: draws of 47, 12 and 9 give 5, 0 and 3,
  // stored as 503.
  LaserAt(index).drawVariant = 100 * (a % 6) + 10 * (b % 6) + c % 6;
}

// The 20 segments of the broad and the pulling beams: a root circle, then widening boxes.
void BroadRow(i32 index, f32 rootRadius, f32 base, f32 rise, f32 top, f32 above, bool flat, f32 knockBack) {
  LaserAt(index).segments.clear();
  for (i32 n = 0; n < 20; ++n) {
    LaserSegment s{};
    if (n == 0) {
      s.shape = {0.0f, 0.0f, rootRadius};
    } else {
      f32 h = base + rise * (f32)n;
      // Past top the size jumps to above. With BroadBeam's values n = 8 gives 100 and n = 9 would
      // give 107.5, so it becomes 120; PullingBeam passes 140 for both and simply levels off.
      s.shape = {100.0f, h <= top ? h : above, 0.0f};
      // This collapses the boxes alone; the root circle is set in the other branch and keeps its
      // radius.
      if (flat) s.shape.halfWidth = s.shape.halfLength = 0.0f;
    }
    s.dodge = 2;
    s.damage = 50;
    s.knockBack = knockBack;
    s.angle = LaserAt(index).angle;
    s.pos = LaserPointAlong(LaserAt(index), 100.0f * (f32)n);
    LaserAt(index).segments.push_back(s);
    SoundEffectPlayTimed(8, 5);
  }
}

// The boxes are flat from age 81 on, while the beam itself is erased when its age passes 100.
i32 BroadBeam(i32 index) {
  i32 e = LaserOwnerIndex(index, LaserOwnerHittable);
  if (e < 0) return LaserStageErase(index);
  LaserFollow(index, e, true, 30.0f, 0.0f);
  BroadEffects(index);
  BroadRow(index, 50.0f, 40.0f, 7.5f, 100.0f, 120.0f, LaserAt(index).age > 80, 5.0f);
  LaserAt(index).age += 1;
  StoreDrawVariant(index);
  return LaserAt(index).age > 100 ? LaserStageErase(index) : index;
}

void SideParticle(i32 index, const Vector3& at, bool left) {
  f32 spread = GetRandomFloat(0.0f, 0.25f);
  i32 kind = GetRandomInt(0, 100);
  // The particle leaves 30 degrees off the beam, plus up to 0.25 radians more, mirrored for the
  // two sides.
  f32 angle = left ? LaserAt(index).angle + kPi / 6.0f + spread : LaserAt(index).angle - kPi / 6.0f - spread;
  ParticleCreate(0, 1, (i32)LaserAt(index).owner, 1021 + kind % 5, &at, angle);
}

i32 PullingBeam(i32 index) {
  i32 e = LaserOwnerIndex(index, LaserOwnerHittable);
  if (e < 0) return LaserStageErase(index);
  LaserFollow(index, e, true, 30.0f, 0.0f);
  i32 age = LaserAt(index).age;
  if (age <= 200) {
    for (i32 k = 1; k <= 19; ++k) {
      // Spreads the emission over five calls: age 0 serves k = 5, 10 and 15, age 1 serves 4, 9, 14
      // and 19.
      if ((age + k) % 5 != 0) continue;
      Vector3 p = LaserPointAlong(LaserAt(index), 100.0f * (f32)k);
      SideParticle(index, p, true);
      SideParticle(index, p, false);
    }
  }
  BroadEffects(index);
  if (age < 250) {
    if (PlayerRecord* p = PlayerGetManual()) {
      Vector3 f = LaserPointAlong(LaserAt(index), 1000.0f);
      // The angle runs from a point 1000 units down the beam to the player, so subtracting the
      // step draws the player toward that point by 5.5 per call.
      f32 a = std::atan2(p->position.y - f.y, p->position.x - f.x);
      p->position.x -= 5.5f * std::cos(a);
      p->position.y -= 5.5f * std::sin(a);
    }
    BroadRow(index, 75.0f, 60.0f, 10.0f, 140.0f, 140.0f, false, 10.0f);
  } else {
    // From age 250 the beam has no segments, but the record lives on to age 300 and its effects
    // continue.
    LaserAt(index).segments.clear();
  }
  LaserAt(index).age += 1;
  StoreDrawVariant(index);
  return LaserAt(index).age > 300 ? LaserStageErase(index) : index;
}

// A row of circles of radius 20 that hurt through age 20 and linger without extent to age 30. The
// owner is not looked up.
i32 FlashBeam(i32 index) {
  HitShape shape = LaserAt(index).age <= 20 ? HitShape{0.0f, 0.0f, 20.0f} : kNone;
  LaserBuildRow(index, {0.0f, 1200.0f, 20.0f, shape, 0, 50, 5.5f, LaserRowAll, 0.0f});
  return LaserAgeEnd(index, 30);
}

i32 CrossingBeam(i32 index) {
  // The owner is looked up for the sparks at the root alone; the beam goes on without it.
  i32 o = EnemyFindById((i32)LaserAt(index).owner);
  i32 age = LaserAt(index).age;
  if (age < 100 && o >= 0 && EnemyTable[(size_t)o].routine == 190) {
    Vector3 p = LaserPointAlong(LaserAt(index), 30.0f);
    f32 angle = LaserAt(index).angle;
    i32 owner = (i32)LaserAt(index).owner;
    if (age % 4 == 0) EffectCreate(620, &p, angle, owner, 0);
    if (age % 2 == 0) SparkCreate(&p, 10, 0, 128, 255, 10, 1, angle + kPi, owner);
  }
  LaserAt(index).segments.clear();
  for (f32 d = 0.0f; d < 1200.0f; d += 20.0f) {
    Vector3 p = LaserPointAlong(LaserAt(index), d);
    // Points up to 200 units out are kept without a test, so the row holds at least those. The
    // first later point outside the circle ends the beam and receives the impact effects.
    if (d > 200.0f && !GameInArenaCircle(&p.x, -20.0f)) {
      if (age % 5 == 0) {
        // Points from the impact back to the origin.
        f32 a = std::atan2(-p.y, -p.x);
        i32 owner = (i32)LaserAt(index).owner;
        EffectCreate(8710, &p, a, owner, 0);
        i32 glow = GetRandomInt(0, 200);
        EffectCreate(8910 + glow % 4, &p, a, owner, 0);
        // Age 5 passes the surrounding test, so the sound plays once in the beam's life.
        if (age == 5) SoundEffectPlay(33);
      }
      break;
    }
    LaserSegment s{};
    s.shape = {0.0f, 0.0f, 30.0f};
    s.damage = 100;
    s.knockBack = 7.5f;
    s.angle = LaserAt(index).angle;
    s.pos = p;
    LaserAt(index).segments.push_back(s);
  }
  return LaserAgeEnd(index, 100);
}

}  // namespace

// Returns the index, or index - 1 when the beam was erased or handed over.
i32 LaserUpdateStage8(i32 index) {
  switch (LaserAt(index).type) {
    case 8000: return AimLine(index);
    case 8001: return Shot(index);
    case 8010: case 8011: case 8015: case 8016:
    case 8030: case 8031: case 8035: case 8036: return TurningLine(index);
    case 8020: case 8021: case 8025: case 8026:
    case 8040: case 8041: case 8045: case 8046: return TurnedShot(index);
    case 8600: return ChargeSparks(index);
    case 8601: return BroadBeam(index);
    case 8602: return PullingBeam(index);
    case 8700: return FlashBeam(index);
    case 8710: return CrossingBeam(index);
    default: return index;
  }
}
