// The behaviours of the player's lasers (types below 1000): each frame the chain is laid out
// again from the origin along the direction, its damage and presence set by the age.
#include <cmath>
#include <cstddef>

#include "game/effect/effect.h"
#include "game/effect/spark.h"
#include "game/player/player_list.h"
#include "game/shell/geometry.h"
#include "engine/random.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"

namespace {

// The sparkle alternation counters of types 70, 71, 72, 73 and of 74 and 75 together. They run
// on across lasers and stages; only tests reset them.
i32 gSparkleCounters[5] = {0, 0, 0, 0, 0};

// The reference lasts only until LaserList is moved, so code that has called a creator or an erase
// looks the record up again by index.
LaserRecord& At(i32 index) { return LaserList[(size_t)index]; }

// z is set to 0 whatever the laser's own z is.
Vector3 PointAt(const LaserRecord& l, f32 d) {
  return {l.pos.x + d * std::cos(l.angle), l.pos.y + d * std::sin(l.angle), 0.0f};
}

// Appends to the chain without clearing it, so LaserUpdatePlayer must have emptied it first. The
// end is exclusive: 0 to 1200 in steps of 20 gives 60 segments, the last at 1180.
void Lay(i32 index, f32 from, f32 to, f32 step, HitShape shape, i32 damage) {
  LaserRecord& l = At(index);
  for (f32 d = from; d < to; d += step) {
    LaserSegment s{};
    s.shape = shape;
    s.damage = damage;
    s.angle = l.angle;
    s.pos = PointAt(l, d);
    l.segments.push_back(s);
  }
}

// The frame's age step; the laser goes once the age reaches its life.
i32 Age(i32 index, i32 life) {
  At(index).age += 1;
  if (At(index).age >= life) {
    LaserErase(index);
    // The erase frees this slot, so the index steps back by one and a caller that adds one comes
    // to the same slot again.
    return index - 1;
  }
  return index;
}

// Null when no player has the owner's id, so each caller tests the result before reading it.
const PlayerRecord* Owner(const LaserRecord& l) {
  i32 p = PlayerFindById(l.owner);
  return p >= 0 ? &PlayerList[(size_t)p] : nullptr;
}

// The owner's action governs only the muzzle effects and, for type 60, the following. When the
// action ends or the owner is gone, the beam stays where it was last put and still bites until its
// age runs out.
i32 LongBeam(i32 index) {
  LaserRecord& l = At(index);
  bool riflH = l.type == 60;
  const PlayerRecord* owner = Owner(l);
  if (l.age < 100 && owner && owner->action == (riflH ? 157 : 52)) {
    if (riflH) {
      l.pos = owner->position;
      l.angle = owner->aimAngle;
    }
    // These values are copied before the create calls, and the record is looked up again below
    // instead of using l after them.
    i32 age = l.age;
    u32 source = l.owner;
    f32 angle = l.angle;
    Vector3 muzzle = PointAt(l, 30.0f);
    if (age % 4 == 0) EffectCreate(riflH ? 621 : 620, &muzzle, angle, (i32)source, 0);
    if (age % 2 == 0) {
      if (riflH)
        SparkCreate(&muzzle, 10, 255, 64, 64, 10, 1, angle + kPi, (i32)source);
      else
        SparkCreate(&muzzle, 10, 0, 128, 255, 10, 1, angle + kPi, (i32)source);
    }
  }
  // Only ages divisible by 5 carry damage; on the others the row is laid with 0. The row of age
  // 100 goes with the laser in the same call, so the last bite that stays is at age 95.
  i32 damage = At(index).age % 5 == 0 ? (riflH ? 16 : 20) : 0;
  Lay(index, 0.0f, 1200.0f, 20.0f, HitShape{0.0f, 0.0f, 30.0f}, damage);
  At(index).age += 1;
  if (At(index).age > 100) {
    LaserErase(index);
    return index - 1;
  }
  return index;
}

i32 FlashBeam(i32 index) {
  LaserRecord& l = At(index);
  i32 bite = l.type == 20 ? 5 : (l.type == 21 ? 18 : 15);
  // Bites on even ages up to and including 20, which makes eleven biting frames for a laser
  // starting at age 0. From 21 on the row is still laid, without damage.
  i32 damage = (l.age % 2 == 0 && l.age <= 20) ? bite : 0;
  Lay(index, 20.0f, 1220.0f, 20.0f, HitShape{30.0f, 1.0f, 0.0f}, damage);
  At(index).age += 1;
  // Tested after the increment, so the effect appears once, in the update that began at age 0.
  if (At(index).age == 1) {
    Vector3 pos = At(index).pos;
    EffectCreate(101, &pos, At(index).angle, (i32)At(index).owner, 0);
  }
  if (At(index).age >= 30) {
    LaserErase(index);
    return index - 1;
  }
  return index;
}

// One held beam's numbers. A holdAction of -1 means the beam is not tied to its owner's action;
// cutOff is the age at which effects and segments stop, and life the age at which the laser goes.
struct HeldRow {
  i32 type, holdAction, cutOff, muzzleEffect;
  f32 halfWidth, halfLength;
  i32 damage, life;
};
constexpr HeldRow kHeldRows[] = {
    {40, 89, 70, 640, 30.0f, 10.0f, 6, 80},
    {41, 91, 70, 640, 30.0f, 10.0f, 6, 80},
    {45, 90, 50, 641, 30.0f, 30.0f, 14, 70},
    {50, -1, 50, 651, 30.0f, 20.0f, 12, 70},
};

i32 HeldBeam(i32 index, const HeldRow& row) {
  LaserRecord& l = At(index);
  if (row.holdAction >= 0) {
    const PlayerRecord* owner = Owner(l);
    if (owner && owner->action == row.holdAction) {
      l.angle = owner->aimAngle;
      l.pos = owner->position;
    } else if (l.age < row.cutOff) {
      // Letting go, or losing the owner, jumps the age forward to cutOff, never back. Type 40
      // released at age 12 goes to 70, lays nothing more and is erased at 80.
      l.age = row.cutOff;
    }
  }
  i32 age = l.age;
  if (age < row.cutOff && age % 4 == 0) {
    Vector3 muzzle = PointAt(l, 30.0f);
    EffectCreate(row.muzzleEffect, &muzzle, l.angle, (i32)l.owner, 0);
  }
  if (age % 2 == 0 && age < row.cutOff) {
    HitShape box = {row.halfWidth, row.halfLength, 0.0f};
    i32 count = 2;
    for (f32 d = 60.0f; d < 820.0f; d += 20.0f, ++count) {
      // A span of 10 with a step of 20 lays exactly one segment, so segments.back() below is the
      // one at d.
      Lay(index, d, d + 10.0f, 20.0f, box, row.damage);
      // count starts at 2 and rises with each segment, so the match picks one place that moves
      // outward with age: at age 8 it is d = 180. Type 45 gets this effect at ages 4 to 36, every
      // fourth frame.
      if (row.type != 45 || age % 4 != 0 || count != age) continue;
      const LaserRecord& cur = At(index);
      // The sideways distance grows with age, 8 to 16 at age 8, and the side changes from one
      // effect to the next.
      f32 r = GetRandomFloat((f32)age, (f32)(2 * age));
      f32 side = age % 8 == 0 ? cur.angle + kPi / 2.0f : cur.angle - kPi / 2.0f;
      const Vector3& at = cur.segments.back().pos;
      Vector3 point = {at.x + r * std::cos(side), at.y + r * std::sin(side), at.z};
      EffectCreate(570, &point, 0.0f, (i32)cur.owner, 0);
    }
  }
  return Age(index, row.life);
}

// One burst beam's numbers: the flashes, the sparkles, then the segment row. counter is an index
// into gSparkleCounters, so it must stay below 5; rows with the same value share a counter.
struct BurstRow {
  i32 type;
  f32 firstRadius;
  i32 firstDamage, repeatDamage, flashCutOff;
  i32 period, effectCutOff;
  f32 effectRadius, scaleStep;
  f32 start, end, step;
  f32 halfWidth, halfLength;
  i32 damage, segmentCutOff, life;
  i32 counter;
};
constexpr BurstRow kBurstRows[] = {
    {70, 40.0f, 40, 3, 40, 5, 50, 20.0f, 0.0f, 80.0f, 920.0f, 30.0f, 36.0f, 5.0f, 8, 40, 60, 0},
    {71, 52.0f, 60, 3, 60, 4, 70, 30.0f, 0.25f, 80.0f, 920.0f, 30.0f, 36.0f, 10.0f, 12, 60, 80, 1},
    {72, 72.0f, 80, 3, 80, 3, 90, 40.0f, 0.5f, 80.0f, 920.0f, 30.0f, 36.0f, 20.0f, 16, 80, 100, 2},
    {73, 40.0f, 100, 4, 40, 5, 50, 20.0f, 0.0f, 0.0f, 0.0f, 30.0f, 0.0f, 0.0f, 0, 0, 60, 3},
    {74, 0.0f, 0, 0, 0, 3, 90, 40.0f, 0.5f, 100.0f, 820.0f, 20.0f, 30.0f, 20.0f, 20, 80, 100, 4},
    {75, 0.0f, 0, 0, 0, 3, 90, 40.0f, 0.5f, 100.0f, 820.0f, 20.0f, 30.0f, 20.0f, 20, 80, 100, 4},
};

void BurstFlash(i32 index, f32 radius, i32 damage) {
  const LaserRecord& l = At(index);
  Vector3 pos = l.pos;
  i32 f = FlashCreate(150, &pos, l.angle, l.owner, -1, 1);
  // A negative index means there is no flash to adjust; otherwise the row's radius and damage
  // replace those the flash was created with.
  if (f < 0) return;
  FlashList[(size_t)f].shape.radius = radius;
  FlashList[(size_t)f].damage = damage;
}

// Types up to 73 strike through flashes: type 70 makes one of damage 40 at age 1, then of damage 3
// at multiples of 5 below 40. Types 74 and 75 make none and turn instead, in opposite directions,
// from age 11.
i32 BurstBeam(i32 index, const BurstRow& row) {
  i32 age = At(index).age;
  if (row.type <= 73) {
    if (age == 1)
      BurstFlash(index, row.firstRadius, row.firstDamage);
    else if (age % 5 == 0 && age < row.flashCutOff)
      BurstFlash(index, row.firstRadius, row.repeatDamage);
  } else if (age > 10) {
    LaserRecord& l = At(index);
    l.angle += row.type == 74 ? 0.05f : -0.05f;
    // A step of 0.05 can pass the limit only slightly, so one correction keeps the angle within
    // -pi to pi.
    if (l.angle > kPi) l.angle -= kTwoPi;
    if (l.angle < -kPi) l.angle += kTwoPi;
  }
  if (age % row.period == 0 && age < row.effectCutOff) {
    i32& counter = gSparkleCounters[row.counter];
    counter = counter >= 101 ? 1 : counter + 1;
    f32 a = GetRandomFloat(-kPi, kPi);
    f32 r = GetRandomFloat(0.0f, row.effectRadius);
    // The sparkle lies between one and two effect radii from the origin, 20 to 40 for type 70,
    // before being rotated to a random direction.
    f32 v[2] = {row.effectRadius + r, 0.0f};
    VectorRotate(v, a);
    const LaserRecord& l = At(index);
    Vector3 point = {l.pos.x + v[0], l.pos.y + v[1], l.pos.z};
    i32 source = (i32)l.owner;
    f32 turn = GetRandomFloat(0.0f, kPi);
    i32 e = counter % 2 == 0 ? EffectCreate(511, &point, a - turn, source, 0)
                             : EffectCreate(521, &point, a + turn, source, 0);
    if (e >= 0) EffectList[(size_t)e].scale += row.scaleStep;
  }
  // The row exists only on every third frame, since the chain was cleared at the start of the
  // update. Type 70 then lays 28 segments, from 80 to 890.
  if (row.type != 73 && age % 3 == 0 && age < row.segmentCutOff)
    Lay(index, row.start, row.end, row.step, HitShape{row.halfWidth, row.halfLength, 0.0f}, row.damage);
  return Age(index, row.life);
}

}  // namespace

void LaserPlayerCountersReset() {
  for (i32& c : gSparkleCounters) c = 0;
}

i32 LaserUpdatePlayer(i32 index) {
  // Cleared before the type is looked at, because Lay only appends and several behaviours lay
  // nothing on some frames.
  At(index).segments.clear();
  i32 type = At(index).type;
  switch (type) {
    case 10:
    case 60:
      return LongBeam(index);
    case 20:
    case 21:
    case 30:
      return FlashBeam(index);
    default:
      break;
  }
  for (const HeldRow& row : kHeldRows)
    if (row.type == type) return HeldBeam(index, row);
  for (const BurstRow& row : kBurstRows)
    if (row.type == type) return BurstBeam(index, row);
  return index;  // a type without a behaviour keeps an empty chain
}
