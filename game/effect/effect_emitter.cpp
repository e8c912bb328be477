// The last stage's emitters: launchers, the cross burst, missile rings, spoked wheels and the
// missile battery. Every shot they make hurts players (side 2) and carries the emitter's source.
#include <cmath>
#include <cstdlib>

#include "engine/random.h"
#include "game/effect/effect_update.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

constexpr ShotSide kSide = 2;

// A source id of -1 becomes 0xFFFFFFFF in the unsigned owner type.
u32 Owner(const EffectRecord& e) { return static_cast<u32>(e.sourceId); }

// This adds a record to the effect list, which may move it, so e must be a copy and not a
// reference into EffectList.
void Decor(const EffectRecord& e, i32 type) {
  const f32 a = GetRandomFloat(-kPi, kPi);
  EffectCreate(type, &e.pos, a, e.sourceId, 0);
}

// One shot at age 30, then the record waits out its life. Type 8000 fires along its own angle;
// 8001 and 8002 aim at the heroine and stay silent when there is none. Type 8002 keeps missile
// 8100 at every difficulty and lives 50 ages longer.
void Launcher(const EffectRecord& e, bool* erase) {
  if (e.age % 10 == 0) Decor(e, 8009);
  if (e.age == 30) {
    const i32 faster = gPlayState.difficulty >= 2 ? 8110 : 8100;
    f32 toward = 0.0f;
    bool fired = true;
    if (e.type == 8000) {
      MissileCreate(e.pos, faster, e.angle, Owner(e), kSide);
    } else if (EffectTowardHeroine(e.pos, &toward)) {
      MissileCreate(e.pos, e.type == 8001 ? faster : 8100, toward, Owner(e), kSide);
    } else {
      fired = false;
    }
    if (fired) SoundEffectPlay(51);
  }
  *erase = e.age >= (e.type == 8002 ? 150 : 100);
}

void CrossBurst(const EffectRecord& e, bool* erase) {
  if (e.age >= 30 && e.age <= 40 && e.age % 2 == 0) {
    // The six volleys at ages 30 to 40 step through fifths of a turn: 30 gives 0, 32 gives 144
    // degrees, 34 gives 288, 36 gives 72, 38 gives 216 and 40 is back at 0.
    const f32 base = static_cast<f32>(e.age % 5) / 5.0f * kTwoPi;
    const f32 angles[4] = {base, base + kPi / 2.0f, base - kPi / 2.0f, base + kPi};
    for (i32 n = 0; n < 4; ++n) {
      const i32 b = BeamCreate(8110, &e.pos, angles[n], Owner(e), 0, kSide);
      // Two neighbouring arms of the cross fly faster than the other two. A negative index means
      // there is no beam to change.
      if (n < 2 && b >= 0) BeamList[b].speed += 1.0f;
    }
    SoundEffectPlayTimed(30, 4);
  }
  *erase = e.age >= 50;
}

// The ages are matched exactly, so each entry is one volley. Type 8100 fires two rings at
// difficulty 0 and 1, three at 2 and none above; the other ring types fire one at age 100 whatever
// the difficulty.
bool RingAge(i32 type, i32 age) {
  if (type != 8100) return age == 100;
  switch (gPlayState.difficulty) {
    case 0: case 1: return age == 100 || age == 150;
    case 2: return age == 80 || age == 130 || age == 180;
    default: return false;
  }
}

// Missile types are dealt in bands around the ring. With 120 missiles the 12-slot pattern repeats
// ten times, so a 5 in 12 split gives 50 of the first type and 70 of the second. Difficulty 2 of
// type 8100 alternates runs of five instead, 60 of each.
i32 RingMissileType(i32 type, i32 i) {
  if (type == 8106) return i % 12 < 5 ? 8203 : 8202;
  if (type == 8100 && gPlayState.difficulty == 0) return i % 12 < 4 ? 8200 : 8201;
  if (type == 8100 && gPlayState.difficulty == 2) return (i / 5) % 2 == 0 ? 8200 : 8201;
  return i % 12 < 5 ? 8200 : 8201;
}

void Ring(const EffectRecord& e, bool* erase) {
  if (e.age % 7 == 0) Decor(e, 8101);
  if (RingAge(e.type, e.age)) {
    const f32 base = GetRandomFloat(0.0f, kPi);
    for (i32 i = 0; i < 120; ++i) {
      // Neighbours are 3 degrees apart, and the one random base turns the whole ring, so the gaps
      // fall elsewhere in each volley.
      const f32 a = static_cast<f32>(i) / 120.0f * kTwoPi - base;
      const i32 m = MissileCreate(e.pos, RingMissileType(e.type, i), a, Owner(e), kSide);
      // The field cycles through 0 to 8 around the ring, so neighbouring missiles get different
      // values.
      if (m >= 0) MissileList[m].target = static_cast<ObjectHandle>(i % 9);
    }
    SoundEffectPlay(29);
  }
  *erase = e.age >= 200;
}

// One row holds the tuning of one wheel type; Wheel reads it and EffectEmitterRule finds it by
// type.
struct WheelRow {
  i32 type;
  f32 grow;
  f32 limit, step;  // limit 0: the turn rate never changes
  // The spoke loop runs from first to last inclusive, so last - first + 1 must equal spokes, as -3
  // to 2 does for 6. The count must be even for the spacing and the alternating pictures to close
  // around the circle.
  i32 spokes, first, last;
  f32 radius;
  // Both are base types: odd spokes use the number plus one, so that type has to exist as well.
  i32 picture, flash;
  i32 beamLast, beamEvery;
};

constexpr WheelRow kWheels[] = {
    {8400, 0.02f, 0.0f, 0.0f, 6, -3, 2, 200.0f, 8512, 8012, 300, 3},
    {8401, 0.02f, 0.0f, 0.0f, 6, -3, 2, 200.0f, 8512, 8014, 300, 3},
    {8500, 0.01f, 0.014f, 0.00001f, 6, -3, 2, 240.0f, 8510, 8010, 700, 3},
    {8505, 0.01f, 0.015f, 0.00001f, 8, -4, 3, 240.0f, 8510, 8010, 850, 2},
    {8506, 0.025f, 0.025f, 0.00002f, 6, -3, 2, 240.0f, 8510, 8010, 800, 2},
};

// It takes the index and not a reference because it both changes the record and creates others,
// which may move the list. Each reference is therefore dropped before a creator runs and fetched
// again afterwards.
void Wheel(i32 index, const WheelRow& w, bool* erase) {
  const bool flying = w.type == 8400 || w.type == 8401;
  {
    EffectRecord& e = EffectList[index];
    if (flying) EffectTravel(e, e.angle, 5.0f);
  }
  {
    const EffectRecord c = EffectList[index];
    if (c.age % 10 == 0) Decor(c, 8501);
    if (!flying && c.age % 20 == 0) Decor(c, 8502);
  }
  EffectRecord& e = EffectList[index];
  const i32 age = e.age;
  if (age > 100) {
    if (e.scale < 1.0f) e.scale += w.grow;
    f32& turn = flying ? e.spin : e.angle;
    // The scale acts as a spin-up factor: the turn per update climbs to the full rate as the scale
    // grows to 1.
    const f32 by = e.rate * e.scale;
    // A flying wheel reverses its turning when it crosses the middle of the arena, since the sign
    // depends on the side it is on.
    if (!flying || e.pos.x > 0.0f) {
      turn += by;
    } else {
      turn -= by;
    }
    if (turn > kPi) turn -= kTwoPi;
    if (turn < -kPi) turn += kTwoPi;
  }
  if (!flying) {
    // The rate grows away from zero in whichever direction it already has, until it reaches the
    // limit. A rate of zero stays zero.
    if (e.rate > 0.0f && e.rate < w.limit) {
      e.rate += w.step;
    } else if (e.rate < 0.0f && e.rate > -w.limit) {
      e.rate -= w.step;
    }
  }
  if (w.type == 8500) e.pos.y -= 0.75f;
  // Taken after the turn and the move, so the spokes sit on this update's position, and before the
  // creators below.
  const EffectRecord c = e;
  if (age >= 100 && age <= 800) {
    // k is the spoke size: it ramps up over ages 100 to 150 and down over 750 to 800. Type 8505
    // also shrinks its spokes before ages 300 and 550, then brings them back at full size.
    f32 k = 1.0f;
    if (age < 150) {
      k = static_cast<f32>(age - 100) / 50.0f;
    } else if (age > 750) {
      k = static_cast<f32>(800 - age) / 50.0f;
    } else if (w.type == 8505 && age > 250 && age < 300) {
      k = static_cast<f32>(300 - age) / 50.0f;
    } else if (w.type == 8505 && age > 500 && age < 550) {
      k = static_cast<f32>(550 - age) / 50.0f;
    }
    // Swaps the two spoke kinds of type 8505 for its middle phase: spoke 0 uses picture 8510 at
    // age 300 and 8511 at age 301.
    const i32 shift = w.type == 8505 && age > 300 && age <= 550 ? 1 : 0;
    const f32 turn = flying ? c.spin : c.angle;
    for (i32 j = w.first; j <= w.last; ++j) {
      f32 th = static_cast<f32>(j) * kPi / static_cast<f32>(w.spokes / 2) + turn;
      // One spoke spacing back, so at the same turn this wheel has its two spoke kinds in swapped
      // places compared with type 8400.
      if (w.type == 8401) th -= kPi / 3.0f;
      f32 offset[3] = {w.radius, 0.0f, 0.0f};
      VectorRotate(offset, th);
      const Vector3 p = {c.pos.x + offset[0], c.pos.y + offset[1], c.pos.z + offset[2]};
      // The absolute value is needed because -3 % 2 is -1 in C++, which would select the type
      // below the base.
      const i32 q = std::abs(j + shift) % 2;
      const i32 spoke = EffectCreate(w.picture + q, &p, th, c.sourceId, 0);
      if (spoke >= 0) EffectList[spoke].scale = k;
      // Spokes strike at full size only; while they ramp they are just pictures. The exact
      // comparison holds because the ramps stop at 49/50.
      if (k == 1.0f) FlashCreate(w.flash + q, &p, th, Owner(c), -1, kSide);
    }
    FlashCreate(8019, &c.pos, c.angle, Owner(c), -1, kSide);
  }
  if (age >= 100 && age <= w.beamLast && age % w.beamEvery == 0) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    BeamCreate(8210, &c.pos, a, Owner(c), 0, kSide);
    SoundEffectPlayTimed(30, 10);
  }
  *erase = flying ? age > 400 : age >= 900;
}

void Battery(const EffectRecord& e, bool* erase) {
  if (e.age % 10 == 0) EffectCreate(8521, &e.pos, e.spin, e.sourceId, 0);
  *erase = e.age >= (e.type == 8522 ? 800 : 600);
  // The erase flag is already set above, so this early return cannot keep the record alive. Type
  // 8522 is for show and never fires.
  if (e.type == 8522 || e.age < 100 || e.age > 500) return;
  const i32 age = e.age;
  const u32 difficulty = gPlayState.difficulty;
  const i32 every = difficulty == 0 ? 6 : difficulty == 1 ? 5 : 4;
  if (age % every == 0) {
    const f32 r = GetRandomFloat(-kPi / 2.0f, kPi / 2.0f);
    // The muzzle lies on the front half of a narrow ellipse, 20 deep and 180 to either side, which
    // is then turned to the battery's spin.
    f32 offset[3] = {20.0f * std::cos(r), 180.0f * std::sin(r), 0.0f};
    VectorRotate(offset, e.spin);
    // The easy lift comes after the turn: it is a straight rise in the arena.
    if (difficulty == 0) offset[1] += 30.0f;
    const Vector3 p = {e.pos.x + offset[0], e.pos.y + offset[1], e.pos.z + offset[2]};
    f32 angle = -kPi / 2.0f;
    // Shots alternate between two missile types, so each modulus is twice the firing interval: at
    // difficulty 0 age 108 gives 8140 and age 114 gives 8145.
    i32 type = age % 12 == 0 ? 8140 : 8145;
    if (difficulty == 1) {
      // r also chose the muzzle, so shots from the ends lean outwards: up to about 9 degrees here
      // and 18 at difficulty 2 and above. Difficulty 0 fires straight down.
      angle = e.spin + 0.1f * r;
      type = age % 10 == 0 ? 8140 : 8145;
    } else if (difficulty >= 2) {
      angle = e.spin + 0.2f * r;
      type = age % 8 == 0 ? 8140 : 8145;
      if (difficulty == 3) {
        const i32 k = EnemyFindById(e.sourceId);
        // Once the source enemy is gone or has this status bit, the same alternation uses another
        // pair of missiles.
        if (k < 0 || (EnemyTable[k].status & 0x10) != 0) type = age % 8 == 0 ? 8142 : 8147;
      }
    }
    MissileCreate(p, type, angle, Owner(e), kSide);
    const i32 muzzle = EffectFlicker(10, 200);
    EffectCreate(muzzle, &p, angle, e.sourceId, 0);
    SoundEffectPlayTimed(29, 4);
  }
  if (difficulty == 3 && age % 100 == 0) {
    const PlayerRecord* heroine = PlayerGetManual();
    if (!heroine) return;
    const f32 heroineX = heroine->position.x;
    const f32 wobble = GetRandomFloat(-120.0f, 120.0f);
    f32 lx = e.pos.x + wobble;
    // The lasers at ages 200 and 400 drop exactly on the heroine if she is within 120 of the
    // battery; otherwise the random column stands.
    if ((age == 200 || age == 400) && std::fabs(heroineX - e.pos.x) < 120.0f) lx = heroineX;
    const Vector3 at = {lx, 300.0f, 0.0f};
    LaserCreate(8000, &at, -kPi / 2.0f, Owner(e), kSide);
  }
}

}  // namespace

// Returns true when the type belongs to an emitter, with erase written by its handler. Wheel alone
// gets the index, as it alone writes back to the record.
bool EffectEmitterRule(i32 index, bool* erase) {
  const EffectRecord e = EffectList[index];  // a copy: every creator may move the list
  switch (e.type) {
    case 8000: case 8001: case 8002:
      Launcher(e, erase);
      return true;
    case 8005:
      CrossBurst(e, erase);
      return true;
    case 8100: case 8105: case 8106:
      Ring(e, erase);
      return true;
    case 8520: case 8522:
      Battery(e, erase);
      return true;
    default:
      break;
  }
  for (const WheelRow& w : kWheels) {
    if (w.type == e.type) {
      Wheel(index, w, erase);
      return true;
    }
  }
  return false;
}
