// Stage 5: the radial aiming lines and shots thrown out in four, six or eight directions, two
// aiming-line and shot pairs, and the pulling beam.
#include <cmath>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/spark.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shot/laser_stage.h"

namespace {

// The unit digit of the type counts steps from the back of the owner; taken anew every frame.
i32 Radial(i32 index, i32 base, f32 step, const HitShape& shape, i32 damage, f32 knockBack, i32 lastAge) {
  i32 e = LaserOwnerIndex(index, LaserOwnerPresent);
  if (e < 0) return LaserStageErase(index);
  const EnemyRecord& owner = EnemyTable[(size_t)e];
  LaserRecord& l = LaserAt(index);
  // The type picks the direction: 5003 with base 5000 gives k = 3, which is three steps of pi/4 on
  // from the owner's back.
  i32 k = l.type - base;
  l.pos = {owner.position[0], owner.position[1], owner.position[2]};
  l.angle = (f32)k * step + owner.angle - kPi;
  // The start is moved 50 out along the beam's own direction, so the angle must be set before
  // this.
  l.pos.x += 50.0f * std::cos(l.angle);
  l.pos.y += 50.0f * std::sin(l.angle);
  LaserBuildRow(index, {0.0f, 600.0f, 20.0f, shape, 0, damage, knockBack, LaserRowAll, 0.0f});
  return LaserAgeEnd(index, lastAge);
}

// Aiming lines and shots share this path and differ only in the numbers passed in. The laser takes
// the owner's place and heading every frame, so it swings with the owner, and it goes as soon as
// the owner is no longer hittable.
i32 Pair(i32 index, f32 offset, f32 start, f32 end, const HitShape& shape, i32 damage, f32 knockBack,
         i32 lastAge) {
  i32 e = LaserOwnerIndex(index, LaserOwnerHittable);
  if (e < 0) return LaserStageErase(index);
  LaserFollow(index, e, true, offset, 0.0f);
  // Only the shot 5901 has this effect, once, at age 1.
  if (LaserAt(index).type == 5901 && LaserAt(index).age == 1) {
    Vector3 pos = LaserAt(index).pos;
    EffectCreate(105, &pos, LaserAt(index).angle, (i32)LaserAt(index).owner, 0);
  }
  LaserBuildRow(index, {start, end, 20.0f, shape, 0, damage, knockBack, LaserRowAll, 0.0f});
  return LaserAgeEnd(index, lastAge);
}

// The owner is only checked, not followed, so the beam stays where it was created. Below age 150
// it drags the manual player toward its origin; after that the chain remains without a shape until
// the age passes 200.
i32 PullingBeam(i32 index) {
  if (LaserOwnerIndex(index, LaserOwnerHittable) < 0) return LaserStageErase(index);
  i32 age = LaserAt(index).age;
  if (age < 150) {
    if (age % 5 == 0) {
      Vector3 pos = LaserAt(index).pos;
      EffectCreate(5940, &pos, LaserAt(index).angle, (i32)LaserAt(index).owner, 0);
    }
    if (PlayerRecord* p = PlayerGetManual()) {
      const LaserRecord& l = LaserAt(index);
      // The pull grows with age, 2 units a frame at age 30, and is capped at 7.5 from age 113 on.
      f32 s = std::fmin((f32)age / 15.0f, 7.5f);
      f32 a = std::atan2(p->position.y - l.pos.y, p->position.x - l.pos.x);
      // a points from the origin to the player, so subtracting moves the player inward.
      p->position.x -= s * std::cos(a);
      p->position.y -= s * std::sin(a);
    }
  }
  // The hurting window is ages 10 to 149. Outside it only the shape turns to zeros; damage and
  // knock back stay set on the segments.
  bool hurts = age > 9 && age < 150;
  LaserAt(index).segments.clear();
  for (f32 d = 0.0f; d < 2500.0f; d += 125.0f) {
    Vector3 p = LaserPointAlong(LaserAt(index), d);
    // Sparks start at the fourth point, d = 375, scattered 10 to 120 around it. This comes before
    // the arena test, so the point that ends the row may still throw one.
    if (d > 250.0f && age % 3 == 0 && age > 10 && age < 100) {
      f32 a = GetRandomFloat(-kPi, kPi);
      f32 r = GetRandomFloat(10.0f, 120.0f);
      Vector3 at = {p.x + r * std::cos(a), p.y + r * std::sin(a), 0.0f};
      SparkCreate(&at, 201, 192, 128, 255, 10, 1, LaserAt(index).angle + kPi, (i32)LaserAt(index).owner);
    }
    // The first point beyond the arena's margin ends the row, even if later ones would pass.
    if (!GameInArena(&p.x, 150.0f)) break;
    LaserSegment s{};
    s.shape = hurts ? HitShape{100.0f, 80.0f, 0.0f} : HitShape{0.0f, 0.0f, 0.0f};
    s.dodge = 2;
    s.damage = 60;
    s.knockBack = 4.0f;
    s.angle = LaserAt(index).angle;
    s.pos = p;
    LaserAt(index).segments.push_back(s);
    if (hurts) SoundEffectPlayTimed(8, 5);
  }
  return LaserAgeEnd(index, 200);
}

// Used with damage 0 for the aiming lines, while kShot goes with the shots of damage 12.
constexpr HitShape kNone = {0.0f, 0.0f, 0.0f};
constexpr HitShape kShot = {20.0f, 5.0f, 0.0f};

}  // namespace

i32 LaserUpdateStage5(i32 index) {
  i32 type = LaserAt(index).type;
  // Eight types a quarter of pi apart, or six a third of pi apart below, make a full circle. The
  // lines last until age 100 and the shots until 20.
  if (type >= 5000 && type <= 5007) return Radial(index, 5000, kPi / 4.0f, kNone, 0, 0.0f, 100);
  if (type >= 5010 && type <= 5017) return Radial(index, 5010, kPi / 4.0f, kShot, 12, 5.5f, 20);
  if (type >= 5020 && type <= 5025) return Radial(index, 5020, kPi / 3.0f, kNone, 0, 0.0f, 100);
  if (type >= 5030 && type <= 5035) return Radial(index, 5030, kPi / 3.0f, kShot, 12, 5.5f, 20);
  switch (type) {
    case 5600: return Pair(index, 50.0f, 0.0f, 800.0f, kNone, 0, 0.0f, 100);
    case 5610: return Pair(index, 50.0f, 0.0f, 600.0f, kShot, 12, 5.5f, 20);
    case 5900: return Pair(index, 50.0f, 0.0f, 800.0f, kNone, 0, 0.0f, 20);
    case 5901: return Pair(index, 20.0f, 20.0f, 800.0f, kShot, 12, 5.5f, 20);
    case 5990: return PullingBeam(index);
    default: return index;
  }
}
