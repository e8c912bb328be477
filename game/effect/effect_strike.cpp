// Warning marks that close in and strike, timed strikes, and the fields that block dashing.
#include <cmath>

#include "engine/random.h"
#include "game/effect/effect_update.h"
#include "game/enemy/enemy_table.h"
#include "game/player/damage.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shot/area_query.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

// The cast keeps the bits, so a source of -1 stays comparable with the -1 owner that some lasers
// and beams here are given.
u32 Owner(const EffectRecord& e) { return static_cast<u32>(e.sourceId); }

// The flash a closing mark strikes with; false for the marks that strike in their hold only.
bool StrikeFlash(i32 type, i32* flash, i32* aux) {
  // On false the two outputs are left untouched, which is why Approach sets them to zero first.
  switch (type) {
    case 4310: case 5310: *flash = 4200; *aux = -1; return true;
    case 4910: case 5930: *flash = 4900; *aux = 0; return true;
    default: return false;
  }
}

void Shrink(EffectRecord& e, f32 step) {
  e.alpha -= step;
  e.scale -= step;
}

// The age doubles as the state: below 100 the mark is closing in, from 100 on it holds, strikes
// and shrinks. How long the closing takes depends on the starting scale, about 20 updates from
// scale 3.
bool Approach(i32 index, bool* erase) {
  EffectRecord& e = EffectList[index];
  const i32 t = e.type;
  i32 flash = 0, aux = 0;
  const bool strikesEarly = StrikeFlash(t, &flash, &aux);
  if (e.age < 100) {
    e.alpha += 0.1f;
    e.scale -= 0.1f;
    if (e.scale <= 1.0f) {
      e.alpha = 1.0f;
      e.scale = 1.0f;
      // Jumping to 100 starts the hold on arrival, so the ages tested below count from the landing
      // and not from the creation.
      e.age = 100;
    }
    // Strikes at ages 1, 6, 11 and so on while closing. The update that lands has just set the age
    // to 100, which does not match, so the next strike comes from the hold.
    if (strikesEarly && e.age < 110 && e.age % 5 == 1) {
      const EffectRecord c = e;
      FlashCreate(flash, &c.pos, 0.0f, Owner(c), aux, 2);
    }
    return true;
  }
  const i32 age = e.age;
  switch (t) {
    case 570: case 3915:
      if (age >= 110) {
        Shrink(e, t == 570 ? 0.075f : 0.05f);
        *erase = e.scale <= 0.0f;
      }
      return true;
    case 690:
      if (age >= 101) {
        Shrink(e, 0.05f);
        const EffectRecord c = e;
        // Fires once, on side 1, while the other marks here strike on side 2.
        if (age == 101) FlashCreate(145, &c.pos, c.angle, Owner(c), -1, 1);
        *erase = c.scale <= 0.0f;
      }
      return true;
    case 4310: case 5310: case 4910: case 5930:
      // Two more strikes during the hold, at ages 101 and 106.
      if (age < 110 && age % 5 == 1) {
        const EffectRecord c = e;
        FlashCreate(flash, &c.pos, 0.0f, Owner(c), aux, 2);
      }
      if (age >= 120) {
        // Indexed again and not through e, because creating the flash may have moved the list.
        Shrink(EffectList[index], 0.05f);
        *erase = EffectList[index].scale <= 0.0f;
      }
      return true;
    default:  // 7100-7102, 8750
      // Types 7100 and 8750 strike on even ages up to 110. Types 7101 and 7102 share the movement
      // but never strike.
      if ((t == 7100 || t == 8750) && age <= 110 && age % 2 == 0) {
        const EffectRecord c = e;
        FlashCreate(t == 7100 ? 7000 : 8760, &c.pos, 0.0f, Owner(c), 0, 2);
      }
      if (age >= 150) {
        Shrink(EffectList[index], 0.05f);
        *erase = EffectList[index].scale <= 0.0f;
      }
      return true;
  }
}

// Swells up, then slides backwards along its spin while shrinking. The plain glows jump to age 100
// as soon as they are full size; 8720 and 8721 stay full until their age gets there by itself, and
// strike and sparkle meanwhile.
bool Recoil(i32 index, bool* erase) {
  EffectRecord& e = EffectList[index];
  const bool sparkles = e.type == 8720 || e.type == 8721;
  if (e.age < 100) {
    e.scale += 0.1f;
    if (!sparkles) {
      if (e.scale >= 1.0f) {
        e.alpha = 1.0f;
        e.scale = 1.0f;
        e.age = 100;
      }
      return true;
    }
    if (e.scale >= 1.0f) e.scale = 1.0f;
    const EffectRecord c = e;
    if (c.age % 20 == 0) {
      const i32 picture = EffectFlicker(8910, 200);
      // The sparkle starts 50 units behind the glow, opposite to its spin.
      const Vector3 p = {c.pos.x - std::cos(c.spin) * 50.0f, c.pos.y - std::sin(c.spin) * 50.0f, c.pos.z};
      EffectCreate(picture, &p, c.spin, c.sourceId, 0);
    }
    // Six strikes, on the even ages from 10 to 20.
    if (c.age >= 10 && c.age <= 20 && c.age % 2 == 0) FlashCreate(8760, &c.pos, 0.0f, Owner(c), 0, 2);
    return true;
  }
  // The plain glows rest at age 100, so their retreat starts with the next age.
  if (!sparkles && e.age == 100) return true;
  // The shrink from scale 1 takes about 20 updates, so the glow retreats about 100 units with
  // sparkles and 15 without.
  const f32 step = sparkles ? 5.0f : 0.75f;
  e.scale -= 0.05f;
  e.pos.x -= std::cos(e.spin) * step;
  e.pos.y -= std::sin(e.spin) * step;
  *erase = e.scale <= 0.0f;
  return true;
}

// The arena point (500 cos spin, 500 sin spin), pointing back across the centre.
void RimLaser(const EffectRecord& e, i32 laser, f32 spread) {
  const Vector3 at = {500.0f * std::cos(e.spin), 500.0f * std::sin(e.spin), 0.0f};
  const f32 wobble = GetRandomFloat(-spread, spread);
  // Adding half a turn aims the laser from the rim back through the centre, give or take the
  // wobble. Its owner is -1 and not the mark's source.
  LaserCreate(laser, &at, e.spin + wobble + kPi, static_cast<u32>(-1), 2);
}

// A sparkle at a random point of a ring of radius base .. base + span around the field.
void Decor510(const EffectRecord& e, f32 span, f32 base) {
  const f32 a = GetRandomFloat(-kPi, kPi);
  const f32 r = GetRandomFloat(0.0f, span) + base;
  f32 offset[3] = {r, 0.0f, 0.0f};
  VectorRotate(offset, a);
  const Vector3 p = {e.pos.x + offset[0], e.pos.y + offset[1], e.pos.z + offset[2]};
  // The picture's angle is a fixed offset from its direction on the ring, so all the sparkles lean
  // the same way relative to the centre.
  EffectCreate(510, &p, a - 3.0f * kPi / 4.0f, e.sourceId, 0);
}

// A field carried by a missile (4510) or an enemy (4500). It follows its carrier, fades in without
// effect, works at full strength, and fades out from the end age on.
void Field(i32 index, bool* erase) {
  const bool onMissile = EffectList[index].type == 4510;
  const i32 end = onMissile ? 500 : 200;
  {
    EffectRecord& e = EffectList[index];
    if (onMissile) {
      const i32 m = MissileFind(static_cast<u32>(e.sourceId));
      if (m >= 0) {
        e.pos = MissileList[m].position;
      } else if (e.age < end) {
        // Losing the carrier jumps the age to the end, so the fade-out starts at once from the
        // last known position. The age test keeps a later end age from being pulled back.
        e.age = end;
      }
    } else {
      const i32 k = EnemyFindById(e.sourceId);
      if (k >= 0) {
        e.pos = Vector3{EnemyTable[k].position[0], EnemyTable[k].position[1], EnemyTable[k].position[2]};
        // An enemy that can no longer be hit ends its field early too, although it is still
        // followed.
        if (e.age < end && EnemyTable[k].hittable == 0) e.age = end;
      } else if (e.age < end) {
        e.age = end;
      }
    }
    // A new random spin on each update makes the picture shimmer.
    e.spin = GetRandomFloat(-kPi, kPi);
    if (e.age >= end) {
      e.alpha -= 0.05f;
      *erase = e.alpha <= 0.0f;
      return;
    }
    // The early return keeps the field harmless until it is fully visible, about 40 updates from
    // alpha 0.
    if (e.alpha < 1.0f) {
      e.alpha += 0.025f;
      e.scale += 0.025f;
      return;
    }
    e.alpha = 1.0f;
    e.scale = 1.0f;
  }
  const EffectRecord c = EffectList[index];
  if (onMissile ? gPlayState.frameIndex % 3 == 0 : gPlayState.frameIndex % 2 == 0) {
    if (onMissile) {
      Decor510(c, 20.0f, 30.0f);
    } else {
      Decor510(c, 60.0f, 60.0f);
    }
  }
  // The circle is twice as wide on an enemy as on a missile, and the sparkles are created within
  // it in both cases.
  const HitArea area = EffectCircle(onMissile ? 60.0f : 120.0f);
  HitPlayersInShape(1, &c.pos, &area, 64, 300);
}

// The trap spans the triangle between three enemies whose parent is the source enemy. It vanishes
// at once when the source is gone, and otherwise fades out after age 200.
void TriangleTrap(i32 index, bool* erase) {
  const i32 k = EnemyFindById(EffectList[index].sourceId);
  if (k < 0) {
    *erase = true;
    return;
  }
  EffectRecord& e = EffectList[index];
  if (e.age > 200) {
    e.alpha -= 0.025f;
    *erase = e.alpha <= 0.0f;
    return;
  }
  if (e.alpha < 1.0f) {
    e.alpha += 0.025f;
    if (e.alpha > 1.0f) e.alpha = 1.0f;
  }
  // The exact comparison works because the alpha is capped at 1.0f just above. Until then the trap
  // catches nobody.
  if (e.alpha != 1.0f) return;
  const i32 parent = EnemyTable[k].uniqueId;
  i32 corners[3];
  i32 found = 0;
  for (i32 n = 0; n < static_cast<i32>(EnemyTable.size()) && found < 3; ++n) {
    // The first three children in table order become the corners. With fewer than three the trap
    // stays visible but does nothing on this update.
    if (EnemyTable[n].parentId == parent) corners[found++] = n;
  }
  if (found < 3) return;
  for (i32 p = 0; p < static_cast<i32>(PlayerList.size()); ++p) {
    const f32 at[3] = {PlayerList[p].position.x, PlayerList[p].position.y, PlayerList[p].position.z};
    if (!TriangleContainsPoint(EnemyTable[corners[2]].position, EnemyTable[corners[1]].position,
                               EnemyTable[corners[0]].position, at)) {
      continue;
    }
    // Players with this status bit are left alone even inside the triangle.
    if (PlayerList[p].status & 64) continue;
    PlayerBlockDash(p, 300);
  }
}

void TurningField(i32 index, bool* erase) {
  EffectRecord& e = EffectList[index];
  const i32 age = e.age;
  if (age < 10) {
    e.alpha += 0.1f;
    if (e.alpha > 1.0f) e.alpha = 1.0f;
    e.scale += 0.1f;
    if (e.scale < 1.0f) e.scale = 1.0f;
  }
  if (age >= 10 && age < 50) {
    const EffectRecord c = e;
    // The circle acts only during ages 30 to 35, in the middle of the field's life; the rest is
    // show.
    if (age >= 30 && age <= 35) {
      SoundEffectPlayTimed(36, 4);
      const HitArea area = EffectCircle(40.0f);
      HitPlayersInShape(1, &c.pos, &area, 64, 300);
    }
    if (age % 3 == 0) Decor510(c, 20.0f, 40.0f);
  }
  // Fetched again because Decor510 creates effects and may have moved the list under e.
  EffectRecord& f = EffectList[index];
  if (age >= 50) {
    f.alpha -= 0.025f;
    if (f.alpha <= 0.0f) {
      *erase = true;
      return;
    }
  }
  // Types 4900 and 4901 turn in opposite directions, and the wrap below keeps the angle within
  // half a turn either way.
  f.spin += f.type == 4900 ? 0.025f : -0.025f;
  if (f.spin > kPi) f.spin -= kTwoPi;
  if (f.spin < -kPi) f.spin += kTwoPi;
}

bool Timed(i32 index, bool* erase) {
  EffectRecord& e = EffectList[index];
  const i32 age = e.age;
  const i32 t = e.type;
  f32 toward = 0.0f;
  switch (t) {
    case 5900:
      e.alpha += 0.025f;
      e.scale += 0.025f;
      // The mark fires when it is fully visible and is removed in the same update. Without a
      // heroine to aim at it goes without firing.
      if (e.alpha >= 1.0f) {
        const EffectRecord c = e;
        if (EffectTowardHeroine(c.pos, &toward)) {
          BeamCreate(5920, &c.pos, toward, static_cast<u32>(-1), 0, 2);
          EffectCreate(115, &c.pos, 0.0f, -1, 0);
          SoundEffectPlay(30);
        }
        *erase = true;
      }
      return true;
    case 6800: {
      // Both coordinates shrink by 5 percent per update, drawing the picture towards the arena's
      // origin: from 100 it is at about 66 after eight updates.
      e.pos.x *= 0.95f;
      e.pos.y *= 0.95f;
      e.scale *= 0.925f;
      e.alpha -= 0.025f;
      const EffectRecord c = e;
      if (age == 8) FlashCreate(6800, &c.pos, 0.0f, Owner(c), 0, 3);
      *erase = c.alpha <= 0.0f;
      return true;
    }
    case 6900: case 6905: case 7230: case 7231: {
      // It strikes on each update of the first 20 ages, while the picture lingers until age 48,
      // when the fade from alpha 1 is nearly done.
      if (age < 20) {
        const EffectRecord c = e;
        FlashCreate(t >= 7230 ? 7150 : 6920, &c.pos, c.angle, Owner(c), -1, 2);
      }
      EffectRecord& f = EffectList[index];
      f.scale += 0.0075f;
      f.alpha -= 0.02f;
      *erase = age >= 48;
      return true;
    }
    case 8605: case 8606:
      if (age <= 150) {
        // Only 8605 strikes; 8606 shows the same slash without a flash. After age 150 both shrink
        // away, in about 20 updates from scale 1.
        if (t == 8605) {
          const EffectRecord c = e;
          FlashCreate(8621, &c.pos, c.angle, Owner(c), -1, 2);
        }
      } else {
        e.scale -= 0.05f;
        *erase = e.scale <= 0.0f;
      }
      return true;
    case 6950: case 6951:
      // The position ends this one and not the age: it flies along its spin until it is out of
      // view.
      EffectTravel(e, e.spin, e.rate);
      *erase = !GameInView(&e.pos.x, 50.0f);
      return true;
    case 6970: case 7000: case 7001: case 7005:
      // A delay and a single shot: nothing happens up to age 50, then the laser is fired and the
      // record removed, so it cannot fire twice.
      if (age > 50) {
        const EffectRecord c = e;
        if (t == 6970) {
          RimLaser(c, 6990, 0.2f);
        } else {
          SlowSet(150);
          RimLaser(c, t == 7005 ? 7001 : 7000, 0.4f);
        }
        *erase = true;
      }
      return true;
    case 7200: case 7201: {
      const EffectRecord c = e;
      if (age % 5 == 0) {
        const f32 a = GetRandomFloat(-kPi, kPi);
        EffectCreate(111, &c.pos, a, c.sourceId, 0);
      }
      if (age == 50) {
        // The effect type serves as the laser type as well, so 7200 and 7201 must be valid numbers
        // in both lists.
        LaserCreate(t, &c.pos, c.spin, Owner(c), 2);
        SoundEffectPlay(17);
      }
      *erase = age >= 150;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Sends the record to its handler by index, since the handlers create flashes and effects that may
// move the list. A type that is not listed goes to Timed, whose false means that no strike rule
// applies.
bool EffectStrikeRule(i32 index, bool* erase) {
  switch (EffectList[index].type) {
    case 570: case 690: case 3915: case 4310: case 4910: case 5310: case 5930: case 7100: case 7101:
    case 7102: case 8750:
      return Approach(index, erase);
    case 8700: case 8701: case 8710: case 8711: case 8720: case 8721:
      return Recoil(index, erase);
    case 4500: case 4510:
      Field(index, erase);
      return true;
    case 4300:
      TriangleTrap(index, erase);
      return true;
    case 4900: case 4901:
      TurningField(index, erase);
      return true;
    default:
      return Timed(index, erase);
  }
}
