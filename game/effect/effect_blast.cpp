// Flames, blasts, the smoke trail and the chargers in front of a player.
#include <cmath>

#include "engine/random.h"
#include "game/effect/effect_update.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/effect/spark.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shot/area_query.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"

namespace {

// The numbers that set one flame type apart from another; Flame applies them on each update.
struct FlameRow {
  i32 type;
  // Alpha lost per update once the age passes 10. From an alpha of 1, a fade of 0.025 takes about
  // 40 updates, so the flame ends near age 50.
  f32 fade;
  u32 layer;  // 0: the layer stays
  // Grow is added several times per update as the flame ages; distance is the step along the angle
  // on each update.
  f32 grow, distance;
  // Jitter shifts the position by up to 2 units on each axis. With respinYoungToo off, the spin
  // stays as created through age 10.
  bool jitter, respinYoungToo;
  char flash;  // 'A', 'B', 'C' or 0
  bool clearsShots;
};

constexpr FlameRow kFlames[] = {
    {550, 0.025f, 0, 0.015f, 7.5f, false, true, 'A', false},
    {551, 0.035f, 0, 0.015f, 7.5f, true, true, 0, false},
    {553, 0.025f, 0, 0.01f, 4.5f, false, true, 'B', false},
    {554, 0.035f, 0, 0.01f, 4.5f, true, true, 0, false},
    {555, 0.025f, 0, 0.01f, 2.0f, false, true, 0, false},
    {556, 0.035f, 0, 0.005f, 2.0f, true, false, 0, false},
    {6920, 0.03f, 0x20, 0.01f, 2.0f, false, true, 0, false},
    {6925, 0.03f, 0x20, 0.01f, 2.0f, false, true, 0, false},
    {6921, 0.04f, 0x40, 0.005f, 2.0f, true, false, 0, true},
    {6926, 0.04f, 0x40, 0.005f, 2.0f, true, false, 0, true},
    {7300, 0.025f, 0, 0.015f, 9.5f, false, true, 0, false},
    {7305, 0.025f, 0, 0.015f, 9.5f, false, true, 0, false},
    {7310, 0.035f, 0, 0.015f, 15.0f, true, true, 'C', false},
    {7315, 0.035f, 0, 0.015f, 15.0f, true, true, 'C', false},
};

// A source id of -1 becomes 0xFFFFFFFF, the same value type 700 passes for its second flash.
u32 Owner(const EffectRecord& e) { return static_cast<u32>(e.sourceId); }

void Respin(EffectRecord& e) { e.spin = GetRandomFloat(-kPi, kPi); }

// Adds the flash that goes with a flame on selected ages: even ages below 32 for 'A' and 'B',
// multiples of 3 up to 30 for 'C'. Flame calls it last, after the record has moved and grown, so
// the flash is sized from the current scale.
void FlameFlash(i32 index, char step) {
  const EffectRecord e = EffectList[index];
  const i32 age = e.age;
  if (step == 'A' || step == 'B') {
    if (age >= 32 || age % 2 != 0) return;
    const i32 f = FlashCreate(70, &e.pos, e.angle, Owner(e), -1, 1);
    if (f < 0) return;  // nothing made: nothing to size
    if (step == 'A') {
      // Adds to the damage FlashCreate set, on every second flash only, whereas 'B' below replaces
      // the damage outright.
      if (age % 4 == 0) FlashList[f].damage += 1;
      FlashList[f].shape.radius = e.scale * 46.0f;
    } else {
      FlashList[f].shape.radius = e.scale * 46.0f;
      FlashList[f].damage = 12;
    }
    return;
  }
  if (age > 30 || age % 3 != 0) return;
  const i32 f = FlashCreate(e.type == 7310 ? 7200 : 7210, &e.pos, e.angle, Owner(e), -1, 2);
  // The constant 20 keeps young flames from getting a tiny radius: scale 0.1 gives 23, scale 1
  // gives 50.
  if (f >= 0) FlashList[f].shape.radius = e.scale * 30.0f + 20.0f;
}

// One update of a table flame: fade, grow, travel, then the side effects. The reference is used
// only up to the shot clearing; after that the record is reached by index again, in case those
// calls moved the list.
void Flame(i32 index, const FlameRow& row) {
  EffectRecord& e = EffectList[index];
  const i32 age = e.age;
  if (age > 10) {
    e.alpha -= row.fade;
    if (row.layer) e.layer = row.layer;
  }
  // Growth speeds up by one step every ten updates. At age 25 the loop runs three times, so a grow
  // of 0.015 adds 0.045.
  for (i32 n = 0; n < age / 10 + 1; ++n) e.scale += row.grow;
  if (age > 5) {
    const f32 wobble = GetRandomFloat(-0.05f, 0.05f);
    e.scale += wobble;
  }
  if (age > 20) {
    // The range leans to the positive side, so old flames shrink on the whole but can still swell
    // a little on a single update.
    const f32 shrink = GetRandomFloat(-0.01f, 0.075f);
    e.scale -= shrink;
  }
  EffectTravel(e, e.angle, row.distance);
  if (row.jitter) {
    const f32 dx = GetRandomFloat(-2.0f, 2.0f);
    e.pos.x += dx;
    const f32 dy = GetRandomFloat(-2.0f, 2.0f);
    e.pos.y += dy;
  }
  // An effect's first rule runs at age 1, so the clearing falls on one update.
  if (row.clearsShots && age <= 1) {
    // A local copy, so the pointer handed to the calls below does not depend on the pool staying
    // in place.
    const Vector3 at = e.pos;
    const HitArea inner = EffectCircle(30.0f);
    const HitArea outer = EffectCircle(40.0f);
    // The two clearing types split the work: 6921 breaks beams and 6926 destroys missiles, each
    // within 30 units, and both then hit players within 40.
    if (row.type == 6921) {
      BeamBreakInShape(&at, &inner, 1);
      HitPlayersInShape(1, &at, &outer, 128, 500);
    } else {
      MissileDestroyInShape(&at, &inner, 1);
      HitPlayersInShape(1, &at, &outer, 32, 500);
    }
  }
  if (row.respinYoungToo || age > 10) Respin(EffectList[index]);
  if (row.flash) FlameFlash(index, row.flash);
}

// One random angle is drawn for the whole batch, not one per particle.
void Particles(const EffectRecord& e, i32 count, i32 type) {
  const f32 a = GetRandomFloat(-kPi, kPi);
  ParticleCreate(0, count, e.sourceId, type, &e.pos, a);
}

// Six sparks a sixth of a turn apart (about 1.05 radians). The wobble of at most 0.4 either way is
// less than half that gap, so neighbours never cross.
void SparkRing(const EffectRecord& e, i32 red, i32 green, i32 blue) {
  for (i32 i = 0; i < 6; ++i) {
    const f32 wobble = GetRandomFloat(-0.4f, 0.4f);
    SparkCreate(&e.pos, 200, red, green, blue, 10, 1, static_cast<f32>(i) * kTwoPi / 6.0f + wobble, e.sourceId);
  }
}

// The two conditions overlap below 15, so the ages that pass are 0, 3, 5, 6, 9, 10, 12, 15, 20 and
// 25.
bool PuffAge(i32 age) { return (age < 15 && age % 3 == 0) || (age < 30 && age % 5 == 0); }

// The type-specific output of a blast. It runs after EffectBlastRule has respun the record, so a
// flash given e.spin points in this update's random direction.
void BlastExtras(i32 index) {
  const EffectRecord e = EffectList[index];  // a copy: creators below may move the list
  const i32 age = e.age;
  const u32 owner = Owner(e);
  f32 toward = 0.0f;
  switch (e.type) {
    case 55: case 56: case 559:
      if (age < 5) {
        const bool big = e.type != 56;
        Particles(e, big ? 5 : 2, 1002);
        SparkCreate(&e.pos, 10, 255, 128, 0, big ? 10 : 8, big ? 5 : 2, e.angle, e.sourceId);
      }
      break;
    case 700:
      if (age == 1) {
        FlashCreate(160, &e.pos, e.spin, owner, -1, 1);
        FlashCreate(160, &e.pos, e.spin, static_cast<u32>(-1), -1, 2);
      }
      if (age < 5) Particles(e, 2, 1031);
      break;
    case 705:
      if (PuffAge(age)) Particles(e, 3, 1001);
      if (age == 2 || age == 4 || age == 6) {
        // EffectTowardHeroine fills the angle and reports whether it could; without a target the
        // aimed flash is left out, but the one at angle 0 is still made.
        if (EffectTowardHeroine(e.pos, &toward)) FlashCreate(165, &e.pos, toward, owner, -1, 2);
        FlashCreate(165, &e.pos, 0.0f, owner, -1, 1);
      }
      if (age < 10 && age % 3 == 0) SparkRing(e, 64, 128, 255);
      break;
    case 1930: case 3500:
      if (age < 5) {
        Particles(e, 5, 1002);
        FlashCreate(e.type, &e.pos, e.spin, owner, -1, 2);
      }
      break;
    case 6930: case 6935: case 7500:
      if (PuffAge(age)) Particles(e, 3, e.type == 6935 ? 1001 : 1002);
      if (age >= 2 && age <= 9 && EffectTowardHeroine(e.pos, &toward)) {
        FlashCreate(6900, &e.pos, toward, owner, -1, 2);
      }
      // Passes at ages 0, 3, 6 and 9. Type 7500 shares this case but matches neither colour, so it
      // gets no ring.
      if (age < 10 && age % 3 == 0) {
        if (e.type == 6930) SparkRing(e, 255, 128, 64);
        if (e.type == 6935) SparkRing(e, 64, 128, 255);
      }
      break;
    case 1910:
      if ((age < 15 && age % 2 == 0) || (age < 30 && age % 3 == 0)) Particles(e, 5, 1004);
      if ((age < 20 && age % 2 == 0) || (age < 40 && age % 3 == 0)) {
        const f32 a = GetRandomFloat(-kPi, kPi);
        // Places the new effect 60 to 110 units from the centre, in the direction drawn just
        // above.
        const f32 r = GetRandomFloat(0.0f, 50.0f) + 60.0f;
        f32 offset[3] = {r, 0.0f, 0.0f};
        VectorRotate(offset, a);
        const Vector3 p = {e.pos.x + offset[0], e.pos.y + offset[1], e.pos.z + offset[2]};
        // Appends to the very pool being updated, which is why this function works on a copy.
        EffectCreate(1920, &p, a - 3.0f * kPi / 4.0f, e.sourceId, 0);
      }
      if (age < 30 && age % 3 == 0 && EffectTowardHeroine(e.pos, &toward)) {
        FlashCreate(1900, &e.pos, toward + kPi, owner, -1, 2);
      }
      // Follows the 1900 series, whose last flash falls at age 27, with one closing 1901.
      if (age == 30 && EffectTowardHeroine(e.pos, &toward)) FlashCreate(1901, &e.pos, toward + kPi, owner, -1, 2);
      if (gPlayState.difficulty == 3 && age < 30) {
        const f32 a = GetRandomFloat(-kPi, kPi);
        BeamCreate(1920, &e.pos, a, owner, 0, 2);
      }
      break;
    default:
      break;
  }
}

// Must list the same types as the cases in BlastExtras: a type missing here never reaches them,
// and a type listed only here just grows and fades.
bool IsBlast(i32 t) {
  switch (t) {
    case 55: case 56: case 559: case 700: case 705: case 1910: case 1930: case 3500: case 6930: case 6935:
    case 7500:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Advances one record if its type belongs here. True means it was handled and *erase is set; on
// false *erase is untouched. The record is not removed here, so acting on the flag is left to the
// caller.
bool EffectBlastRule(i32 index, bool* erase) {
  const i32 t = EffectList[index].type;
  for (const FlameRow& row : kFlames) {
    if (row.type != t) continue;
    Flame(index, row);
    *erase = EffectList[index].alpha <= 0.0f;
    return true;
  }
  if (t == 552) {
    EffectRecord& e = EffectList[index];
    e.scale += 0.075f;
    e.alpha -= 0.025f;
    if (e.age % 3 == 0) Respin(e);
    *erase = e.alpha <= 0.0f;
    return true;
  }
  if (IsBlast(t)) {
    // Done before the reference below is taken, so the flash creation cannot leave that reference
    // stale.
    if (t == 559 && EffectList[index].age == 5) {
      const EffectRecord e = EffectList[index];
      FlashCreate(75, &e.pos, e.angle, Owner(e), -1, 1);
    }
    EffectRecord& e = EffectList[index];
    e.scale += 0.02f;
    // Quick opening, slow spread: from scale 0 each update adds 0.17 until the sixth reaches 1.02,
    // then only 0.02 is added.
    if (e.scale < 1.0f) e.scale += 0.15f;
    if (e.age > 5) e.alpha -= 0.02f;
    Respin(e);
    BlastExtras(index);
    *erase = EffectList[index].alpha <= 0.0f;
    return true;
  }
  if (t == 51) {
    EffectRecord& e = EffectList[index];
    Respin(e);
    e.scale += 0.01f;
    // Fifty steps of 0.02 from age 31 bring an alpha of 1 down to about 0 at age 80, just when the
    // record is erased.
    if (e.age > 30) e.alpha -= 0.02f;
    EffectTravel(e, e.angle, e.rate);
    if (e.age % 8 == 0 && e.age < 80) {
      const EffectRecord copy = e;
      const i32 puff = SmokeCreate(&copy.pos, 20, 0.0f, copy.sourceId, 0);
      if (puff >= 0) SmokeList[puff].scale = 1.5f;
    }
    *erase = EffectList[index].age >= 80;
    return true;
  }
  // Closes in on the player's muzzle point, 30 units along the aim, while brightening. From the
  // table's scale 1 and alpha 0 this takes about ten updates. If the player is not found the
  // position stays put, but the alpha still climbs and ends the effect.
  if (t == 601 || t == 611 || t == 635) {
    EffectRecord& e = EffectList[index];
    e.scale -= 0.1f;
    e.alpha += 0.1f;
    const i32 p = PlayerFindById(static_cast<u32>(e.sourceId));
    if (p >= 0) {
      const PlayerRecord& pl = PlayerList[p];
      e.pos.x = pl.position.x + std::cos(pl.aimAngle) * 30.0f;
      e.pos.y = pl.position.y + std::sin(pl.aimAngle) * 30.0f;
      e.pos.z = pl.position.z;
      e.spin = pl.aimAngle;
    }
    *erase = e.alpha >= 1.0f;
    return true;
  }
  return false;
}
