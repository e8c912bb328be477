// The hit reactions of flashes and lasers: sparks, effects, particles and sounds by type, and
// the few lasting marks a strike leaves (burning, dying, a landed melee strike, a status).
#include <cmath>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/effect/spark.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/flash.h"
#include "game/shot/hit.h"
#include "game/shot/laser.h"

// Turns a strike into what it shows and does, choosing the reaction by the numeric type of the
// flash or laser. The two flash reactions and the laser reaction each check their indices, copy
// what they need from the records, then switch on the type; a type without a case shows nothing.
// Small helpers combine the effect, spark, particle and sound calls, passing along a source id
// that is nearly always the weapon's owner. Some cases also change game state: burning or dying
// enemies, the owning player's speed and landed-strike mark, the struck player's aim or status,
// and the flash's own angle.
u8 Stage3TalkFlag = 0;

namespace {

// A colour as separate channels, so that a call can write it as one braced value; the values used
// here stay within 0 to 255.
struct Rgb {
  i32 r, g, b;
};

// Unpacks the colour for SparkCreate. The order of the numbers matters, since life and count are
// both plain integers and swapping them would still compile.
void Spark(const Vector3& at, i32 type, Rgb c, i32 life, i32 count, f32 angle, i32 source) {
  SparkCreate(&at, type, c.r, c.g, c.b, life, count, angle, source);
}

// The age comes last and is 0 unless given; the type 55 flash passes negative ages to stagger its
// effects.
void Effect(i32 type, const Vector3& at, f32 angle, i32 source, i32 age = 0) {
  EffectCreate(type, &at, angle, source, age);
}

// The half spread of the fire on a burning enemy, by its size class.
f32 FireSpread(i32 sizeClass) {
  // The value bounds the offset on each axis separately, so the fire fills a square: class 3 gives
  // -80 to 80 in both x and y. Every class other than 2, 3 and 4 falls back to 20.
  switch (sizeClass) {
    case 2: return 35.0f;
    case 3: return 80.0f;
    case 4: return 150.0f;
    default: return 20.0f;
  }
}

// The two sparks thrown both ways from the enemy by the small strikes.
void TwinSparks(const Vector3& at, Rgb c, i32 life, i32 source) {
  // The second spark is turned by half a circle, but each has its own draw of up to 1 radian
  // either way, so the two are only roughly opposite.
  for (i32 k = 0; k < 2; ++k) {
    f32 r = GetRandomFloat(-1.0f, 1.0f);
    Spark(at, 300, c, life, 1, r + (f32)k * kPi, source);
  }
}

// A sword stroke's hit on the enemy: the blow, its sparks and its particles.
void StrokeBurst(const Vector3& at, f32 angle, i32 source) {
  // The effect points along the stroke while sparks and particles fly back against it: a stroke at
  // angle 0 throws them at pi.
  Effect(30, at, angle, source);
  Spark(at, 10, {255, 128, 0}, 10, 10, angle + kPi, source);
  ParticleCreate(0, 10, source, 1003, &at, angle + kPi);
}

// The stroke's burst without its effect 30, for type 54, which creates that effect itself at a
// random angle.
void StrokeSparksAndParticles(const Vector3& at, f32 angle, i32 source) {
  Spark(at, 10, {255, 128, 0}, 10, 10, angle + kPi, source);
  ParticleCreate(0, 10, source, 1003, &at, angle + kPi);
}

// The big sword's and the lance's hit: an effect and a ring of six sparks.
void RingOfSparks(const Vector3& at, f32 angle, i32 life, i32 source) {
  Effect(135, at, angle, source);
  // Six directions a sixth of a turn apart, about 1.047 radians. The jitter of 0.2 is less than
  // half that gap, so neighbouring sparks never swap places.
  for (i32 k = 0; k < 6; ++k) {
    f32 r = GetRandomFloat(-0.2f, 0.2f);
    Spark(at, 201, {128, 255, 225}, life, 1, (f32)k * kTwoPi / 6.0f + r, source);
  }
}

// The owning player's melee strike landed; a calm player also gets the short cover.
void StrikeLanded(i32 player, bool cover) {
  // The index comes from PlayerFindById, and a negative one means the flash's owner is no player
  // in the list, so there is nobody to mark.
  if (player < 0) return;
  PlayerRecord& p = PlayerList[(size_t)player];
  p.flashHit = 1;
  // Only a timer at exactly 0 is raised to 40. A running or negative timer keeps its value, so
  // repeated hits neither extend nor shorten it.
  if (cover && p.hyperTimer == 0) p.hyperTimer = 40;
}

// Effect 30 at a jittered angle, and optionally the effect 125 beside it.
void SlashEffects(const Vector3& at, f32 angle, f32 jitter, bool with125, i32 source) {
  // The draw is kept in a local before the call. The second effect gets its own draw, always
  // within 0.25 whatever jitter the caller chose.
  f32 r = GetRandomFloat(-jitter, jitter);
  Effect(30, at, angle + r, source);
  if (with125) {
    f32 r2 = GetRandomFloat(-0.25f, 0.25f);
    Effect(125, at, angle + r2, source);
  }
}

// The sparks of the player's own melee hits rise at the player; none without an owning player.
void PlayerSparks(i32 player, Rgb c, i32 life, i32 count, f32 angle, i32 source) {
  if (player < 0) return;
  Vector3 at = PlayerList[(size_t)player].position;
  Spark(at, 10, c, life, count, angle, source);
}

// Does not check whether the enemy may die; the caller must ask CanDie first, or an immune enemy
// would be marked and a dying one would have its death timer restarted. The descendants are marked
// through the enemy's unique id, so its parts go with it.
void SetDying(i32 enemy, i32 source) {
  EnemyRecord& e = EnemyTable[(size_t)enemy];
  e.status |= StatusDying;
  e.deathTimer = 0;
  Vector3 at = {e.position[0], e.position[1], e.position[2]};
  i32 id = e.uniqueId;
  Effect(132, at, 0.0f, source);
  EnemyMarkDescendantsDying(id, 64);
}

// True only for an enemy that is not immune to dying, has no parent and is not already dying. The
// last test keeps a weapon that strikes repeatedly from restarting the death each time.
bool CanDie(const EnemyRecord& e) {
  return !(e.immuneMask & StatusDying) && e.parentId == -1 && !(e.status & StatusDying);
}

}  // namespace

// Sparks and effects appear either at the enemy's centre (E) or at the flash's own position
// (F.pos), depending on the type. An index out of range makes the call do nothing.
void FlashHitEnemy(i32 flashIndex, i32 enemyIndex) {
  if (flashIndex < 0 || (size_t)flashIndex >= FlashList.size()) return;
  if (enemyIndex < 0 || (size_t)enemyIndex >= EnemyTable.size()) return;
  // A copy, not a reference, so the cases below do not depend on FlashList staying unchanged while
  // effects are made.
  const FlashRecord F = FlashList[(size_t)flashIndex];
  // Negative when the owner is not a player in the list. Every use of PL as an index below is
  // guarded against that, and a new case must do the same.
  i32 PL = PlayerFindById(F.owner);
  i32 src = (i32)F.owner;
  const EnemyRecord& E0 = EnemyTable[(size_t)enemyIndex];
  const Vector3 E = {E0.position[0], E0.position[1], E0.position[2]};
  switch (F.type) {
    case 30: SoundEffectPlay(12); break;
    case 31:
      // Six particles at exact sixths of a turn, then six sparks on the same directions with
      // jitter, all from the flash's position rather than the enemy's.
      for (i32 k = 0; k < 6; ++k) ParticleCreate(0, 1, src, 1003, &F.pos, (f32)k * kTwoPi / 6.0f);
      for (i32 k = 0; k < 6; ++k) {
        f32 r = GetRandomFloat(-0.4f, 0.4f);
        Spark(F.pos, 200, {64, 255, 200}, 10, 1, (f32)k * kTwoPi / 6.0f + r, src);
      }
      SoundEffectPlay(12);
      break;
    case 51: case 52: case 53:
      StrokeBurst(E, F.angle, src);
      StrikeLanded(PL, true);
      SoundEffectPlay(23);
      break;
    // The effect takes a fully random direction, while the sparks still fly back against the
    // stroke. Unlike types 51 to 53, this one does not mark the strike as landed.
    case 54: {
      f32 r = GetRandomFloat(-kPi, kPi);
      Effect(30, E, r, src);
      StrokeSparksAndParticles(E, F.angle, src);
      SoundEffectPlay(23);
      break;
    }
    case 55: {
      for (i32 k = 0; k < 5; ++k) {
        f32 r = GetRandomFloat(-0.5f, 0.5f);
        // The five effects get ages 0, -2, -4, -6 and -8, so they are not in step with each other.
        Effect(212, E, F.angle + r, src, -2 * k);
      }
      // Three sprays, all pointing backwards: one straight back and one about 42 degrees to each
      // side of it, since 2.4 radians is about 138 degrees.
      for (f32 a : {F.angle + 2.4f, F.angle + kPi, F.angle - 2.4f}) Spark(E, 10, {96, 255, 144}, 10, 8, a, src);
      ParticleCreate(0, 10, src, 1003, &E, F.angle + kPi);
      SoundEffectPlayTimed(24, 20);
      break;
    }
    case 60:
      for (i32 k = 0; k < 2; ++k) {
        f32 r = GetRandomFloat(-1.0f, 1.0f);
        Spark(E, 300, {64, 255, 200}, 10, 1, r + (f32)k * kPi, src);
      }
      SoundEffectPlayTimed(12, 4);
      break;
    case 70: {
      EnemyRecord& e = EnemyTable[(size_t)enemyIndex];
      // Immunity only stops the lasting status; the fire below is drawn either way.
      if (!(e.immuneMask & StatusBurning)) e.status |= StatusBurning;
      f32 s = FireSpread(e.sizeClass);
      i32 id = e.uniqueId;
      bool evenAge = e.age % 2 == 0;
      Vector3 Q = E;
      f32 dx = GetRandomFloat(-s, s);
      f32 dy = GetRandomFloat(-s, s);
      Q.x += dx;
      Q.y += dy;
      // The source is the burning enemy's id here, not the flash's owner as in the other cases.
      Effect(400, Q, kPi / 2.0f, id);
      // The extra spark comes only when the enemy's age is even, which halves it under a
      // continuous flame.
      if (evenAge) Spark(Q, 110, {255, 64, 0}, 3, 1, kPi / 2.0f, id);
      break;
    }
    // Sets the same burning status as type 70 but shows and plays nothing.
    case 75: {
      EnemyRecord& e = EnemyTable[(size_t)enemyIndex];
      if (!(e.immuneMask & StatusBurning)) e.status |= StatusBurning;
      break;
    }
    case 80: case 81:
      TwinSparks(E, {64, 128, 255}, 10, src);
      // An enemy that cannot die, or is dying already, still gets the sparks and the sound.
      if (CanDie(EnemyTable[(size_t)enemyIndex])) SetDying(enemyIndex, src);
      SoundEffectPlayTimed(12, 4);
      break;
    case 90: case 91:
      Effect(34, F.pos, F.angle, src);
      SoundEffectPlay(14);
      break;
    case 92:
      Effect(34, F.pos, F.angle, src);
      Effect(55, F.pos, F.angle, src);
      SoundEffectPlay(15);
      break;
    // Adds effect 40 to the pair used by type 92. Type 94 looks the same as 93 but is silent.
    case 93: case 94:
      Effect(34, F.pos, F.angle, src);
      Effect(55, F.pos, F.angle, src);
      Effect(40, F.pos, F.angle, src);
      if (F.type == 93) SoundEffectPlay(33);
      break;
    case 100: case 101: case 102: {
      f32 r = GetRandomFloat(-kPi, kPi);
      Effect(31, F.pos, r, src);
      PlayerSparks(PL, {64, 225, 255}, 5, 1, F.angle + kPi, src);
      SoundEffectPlayTimed(13, 5);
      // Bounces the attacker back: a speed of 4 becomes -6. The test for a positive speed matters,
      // because a second hit would otherwise turn -6 into 9 and send the player forward again.
      if (F.type == 102 && PL >= 0 && PlayerList[(size_t)PL].speed > 0.0f) PlayerList[(size_t)PL].speed *= -1.5f;
      break;
    }
    case 110:
      SlashEffects(F.pos, F.angle, 0.25f, true, src);
      PlayerSparks(PL, {255, 128, 64}, 5, 8, F.angle + kPi, src);
      StrikeLanded(PL, true);
      // Set outright rather than scaled, so the recoil is the same however fast the player was
      // moving, and repeated hits do not add up.
      if (PL >= 0) PlayerList[(size_t)PL].speed = -5.0f;
      SoundEffectPlay(23);
      break;
    case 111:
      SlashEffects(F.pos, F.angle, 0.5f, true, src);
      PlayerSparks(PL, {255, 128, 64}, 5, 4, F.angle + kPi, src);
      // Passes false, so unlike type 110 this strike is marked as landed without giving the short
      // cover.
      StrikeLanded(PL, false);
      if (PL >= 0) PlayerList[(size_t)PL].speed = -5.0f;
      SoundEffectPlay(23);
      break;
    case 115:
      SlashEffects(F.pos, F.angle, 0.25f, false, src);
      PlayerSparks(PL, {255, 128, 64}, 5, 8, F.angle + kPi, src);
      SoundEffectPlay(23);
      // Slows a forward rush instead of reversing it: 8 becomes 2, then 0.5 on the next hit. A
      // player already moving backwards is left alone.
      if (PL >= 0 && PlayerList[(size_t)PL].speed > 0.0f) PlayerList[(size_t)PL].speed *= 0.25f;
      break;
    case 116:
      SlashEffects(F.pos, F.angle, 0.5f, false, src);
      PlayerSparks(PL, {255, 128, 64}, 5, 4, F.angle + kPi, src);
      SoundEffectPlayTimed(13, 5);
      if (PL >= 0 && PlayerList[(size_t)PL].speed > 0.0f) PlayerList[(size_t)PL].speed *= 0.25f;
      break;
    case 117:
      SlashEffects(F.pos, F.angle, 0.5f, true, src);
      PlayerSparks(PL, {255, 128, 64}, 5, 4, F.angle + kPi, src);
      SoundEffectPlayTimed(13, 5);
      SoundEffectPlay(10);
      if (PL >= 0) PlayerList[(size_t)PL].speed = -12.0f;
      break;
    case 119: {
      f32 r = GetRandomFloat(-kPi, kPi);
      Effect(30, F.pos, r, src);
      PlayerSparks(PL, {255, 128, 64}, 5, 4, F.angle + kPi, src);
      SoundEffectPlayTimed(13, 5);
      break;
    }
    case 130: SoundEffectPlayTimed(14, 10); break;
    case 140:
      TwinSparks(E, {64, 128, 255}, 5, src);
      SoundEffectPlayTimed(13, 5);
      break;
    case 145: TwinSparks(E, {64, 128, 255}, 5, src); break;
    case 150:
      TwinSparks(E, {64, 128, 255}, 10, src);
      SoundEffectPlayTimed(13, 5);
      break;
    case 170: case 171: case 172:
      StrokeBurst(E, F.angle, src);
      SoundEffectPlayTimed(23, 3);
      // All three types mark the landed strike, but only 172 can also start the cover timer.
      StrikeLanded(PL, F.type == 172);
      break;
    case 173:
      RingOfSparks(E, F.angle, 5, src);
      SoundEffectPlay(24);
      break;
    case 175: case 176:
      RingOfSparks(E, F.angle, 10, src);
      SoundEffectPlay(24);
      break;
    default: break;
  }
}

// The player index comes first here, while FlashHitEnemy takes the flash index first. Both are
// plain integers, so swapped arguments would compile.
void FlashHitPlayer(i32 playerIndex, i32 flashIndex) {
  if (playerIndex < 0 || (size_t)playerIndex >= PlayerList.size()) return;
  if (flashIndex < 0 || (size_t)flashIndex >= FlashList.size()) return;
  // An enemy index, negative if the owner is no longer found; only type 3901 uses it.
  i32 owner = EnemyFindById((i32)FlashList[(size_t)flashIndex].owner);
  const FlashRecord F0 = FlashList[(size_t)flashIndex];
  i32 src = (i32)F0.owner;
  const Vector3 P = PlayerList[(size_t)playerIndex].position;
  bool radial = false;
  // Picks the types whose angle is replaced before anything is shown. A new radial type must be
  // added here as well as to the second switch.
  switch (F0.type) {
    case 160: case 165: case 1930: case 3950: case 4200: case 4900: case 5930: case 5940: case 6800: case 7000:
    case 7010: case 7500: case 7501: case 8700: case 8701: case 8760:
      radial = true;
      break;
    default:
      radial = F0.type >= 8800 && F0.type <= 8807;
      break;
  }
  // A radial strike throws the player straight away from the flash's centre.
  if (radial) FlashList[(size_t)flashIndex].angle = std::atan2(P.y - F0.pos.y, P.x - F0.pos.x);
  // Copied again after the angle may have been rewritten, so the cases see the new direction; F0
  // still holds the old one. With the flash at (100, 100) and the player at (150, 100), F.angle is
  // 0.
  const FlashRecord F = FlashList[(size_t)flashIndex];
  auto RandomTurn = [] { return GetRandomFloat(-kPi, kPi); };
  switch (F.type) {
    case 160: case 165: Spark(P, 300, {0, 100, 255}, 5, 15, RandomTurn(), src); break;
    case 1900: Spark(P, 300, {255, 0, 200}, 10, 5, RandomTurn(), src); break;
    case 1901: Spark(P, 300, {255, 0, 200}, 10, 15, RandomTurn(), src); break;
    case 1930: case 3500: case 3510: Spark(P, 300, {255, 100, 0}, 5, 15, RandomTurn(), src); break;
    case 2901:
      Spark(P, 10, {128, 200, 255}, 5, 20, F.angle, src);
      SoundEffectPlay(14);
      break;
    case 2902:
      Spark(P, 10, {128, 200, 255}, 5, 30, F.angle, src);
      SoundEffectPlay(14);
      break;
    case 3600:
      Spark(P, 10, {255, 128, 0}, 5, 15, F.angle, src);
      Effect(121, P, F.angle, src);
      SoundEffectPlay(14);
      break;
    case 3901: {
      f32 angle = F.angle;
      // The throw is aimed from the boss itself rather than from the flash. F is a copy, so the
      // new angle must also be written to the list to outlast this call. If the owner is gone, the
      // flash keeps its own angle.
      if (owner >= 0) {
        angle = EnemyAngleToPlayer(PlayerList[(size_t)playerIndex].id, owner);
        FlashList[(size_t)flashIndex].angle = angle;
      }
      Effect(122, P, angle, src);
      Spark(P, 10, {128, 64, 255}, 10, 10, angle, src);
      SoundEffectPlay(24);
      // Raised on every such strike, whether or not the owner was found.
      Stage3TalkFlag = 1;
      break;
    }
    case 3950: {
      f32 r = GetRandomFloat(-0.35f, 0.35f);
      Effect(34, P, F.angle + r, src);
      Spark(P, 10, {225, 255, 128}, 10, 10, F.angle + kPi, src);
      SoundEffectPlay(13);
      break;
    }
    case 4200:
      Spark(F.pos, 200, {255, 64, 255}, 4, 20, 0.0f, src);
      SoundEffectPlay(13);
      break;
    case 4900:
      Spark(F.pos, 128, {255, 255, 255}, 4, 20, 0.0f, src);
      SoundEffectPlay(14);
      break;
    case 5900: case 5910: {
      bool small = F.type == 5900;
      Spark(F.pos, 10, small ? Rgb{64, 164, 255} : Rgb{64, 255, 164}, 10, 5, F.angle, src);
      // Type 5900 makes five effects reaching 1.3 radians to each side, type 5910 seven reaching
      // 1.95, before jitter. The jitter of 0.45 exceeds half the 0.65 step, so neighbours may
      // overlap or cross.
      i32 reach = small ? 2 : 3;
      for (i32 k = -reach; k <= reach; ++k) {
        f32 r = GetRandomFloat(-0.45f, 0.45f);
        Effect(small ? 201 : 202, F.pos, F.angle + (f32)k * 0.65f + r, src);
      }
      SoundEffectPlay(small ? 12 : 24);
      break;
    }
    case 5930:
      Effect(50, F.pos, F.angle, src);
      SoundEffectPlay(14);
      break;
    case 5940:
      Spark(F.pos, 64, {128, 255, 255}, 4, 20, 0.0f, src);
      SoundEffectPlay(14);
      break;
    case 6300: {
      f32 r = GetRandomFloat(-0.35f, 0.35f);
      Effect(31, P, F.angle + r, src);
      Spark(P, 10, {0, 128, 255}, 10, 10, F.angle + kPi, src);
      SoundEffectPlay(13);
      break;
    }
    case 6800:
      // Also turns the player's aim. This type is radial, so the angle points straight away from
      // the flash's centre.
      PlayerList[(size_t)playerIndex].aimAngle = F.angle;
      Spark(P, 100, {255, 128, 64}, 4, 2, F.angle, src);
      SoundEffectPlayTimed(13, 3);
      break;
    case 6900: case 7150: Spark(P, 300, {255, 64, 0}, 5, 15, RandomTurn(), src); break;
    case 6910:
      Spark(P, 100, {255, 128, 64}, 4, 5, F.angle, src);
      SoundEffectPlay(13);
      break;
    case 6920:
      Spark(P, 100, {255, 128, 64}, 4, 5, F.angle, src);
      SoundEffectPlay(14);
      SoundEffectPlay(25);
      break;
    case 6930:
      Spark(P, 100, {255, 128, 64}, 2, 6, F.angle, src);
      SoundEffectPlay(13);
      SoundEffectPlay(25);
      break;
    // Shows nothing, yet is not idle: as a radial type it has already had its angle turned above.
    case 7000: break;
    case 7010: Spark(P, 300, {255, 64, 128}, 10, 15, RandomTurn(), src); break;
    case 7100: case 7110: SoundEffectPlayTimed(12, 3); break;
    case 7200: case 7210: {
      Spark(P, 100, F.type == 7200 ? Rgb{64, 128, 255} : Rgb{255, 128, 64}, 2, 6, F.angle, src);
      SoundEffectPlay(13);
      SoundEffectPlay(25);
      PlayerRecord& p = PlayerList[(size_t)playerIndex];
      if (F.type == 7200) {
        p.status |= PLAYER_STATUS_GAUGE_DRAIN;
        // Raises the timer to at least 300 and never shortens it: 120 becomes 300, while 450 stays
        // 450. Type 7210 treats its own timer the same way.
        if (p.gaugeDrainTimer < 300) p.gaugeDrainTimer = 300;
      } else {
        p.status |= PLAYER_STATUS_HEAT_UP;
        if (p.heatUpTimer < 300) p.heatUpTimer = 300;
      }
      break;
    }
    case 7500: case 7501: {
      f32 r = GetRandomFloat(-0.35f, 0.35f);
      Effect(F.type == 7500 ? 31 : 32, P, F.angle + r, src);
      Spark(P, 10, F.type == 7500 ? Rgb{64, 64, 255} : Rgb{255, 64, 64}, 10, 10, F.angle + kPi, src);
      SoundEffectPlay(13);
      break;
    }
    case 8000: {
      f32 r1 = GetRandomFloat(-0.5f, 0.5f);
      Effect(33, F.pos, F.angle + r1, src);
      f32 r2 = GetRandomFloat(-0.5f, 0.5f);
      Effect(33, F.pos, F.angle + r2, src);
      f32 r3 = GetRandomFloat(-0.25f, 0.25f);
      Spark(F.pos, 10, {255, 0, 225}, 10, 10, F.angle + r3, src);
      SoundEffectPlay(13);
      break;
    }
    case 8001: {
      Effect(33, F.pos, F.angle, src);
      f32 r = GetRandomFloat(-0.25f, 0.25f);
      Spark(F.pos, 10, {255, 0, 225}, 10, 10, F.angle + r, src);
      SoundEffectPlay(13);
      break;
    }
    case 8010: case 8011: case 8012: case 8013: SoundEffectPlay(13); break;
    case 8600:
      Effect(33, P, F.angle + kQuarterPi, src);
      Effect(33, P, F.angle - kQuarterPi, src);
      Spark(P, 300, {200, 0, 255}, 10, 20, 0.0f, src);
      break;
    case 8610:
      Spark(F.pos, 10, {255, 64, 225}, 10, 10, F.angle, src);
      SoundEffectPlay(23);
      break;
    case 8620: case 8621: {
      Spark(F.pos, 10, {255, 64, 225}, 10, 10, F.angle, src);
      f32 r = GetRandomFloat(-0.35f, 0.35f);
      Effect(33, P, F.angle + r, src);
      SoundEffectPlay(F.type == 8620 ? 24 : 23);
      break;
    }
    case 8700:
      Spark(P, 10, {0, 128, 255}, 10, 10, F.angle, src);
      ParticleCreate(0, 6, src, 1011, &P, F.angle);
      SoundEffectPlay(12);
      break;
    case 8701:
      Spark(P, 10, {255, 128, 0}, 10, 10, F.angle, src);
      ParticleCreate(0, 6, src, 1012, &P, F.angle);
      SoundEffectPlay(14);
      break;
    case 8760:
      ParticleCreate(0, 10, src, 1012, &P, F.angle);
      Spark(P, 300, {255, 128, 64}, 10, 15, RandomTurn(), src);
      break;
    case 8800: case 8801: case 8802: case 8803: case 8804: case 8805: case 8806: case 8807: {
      // Indexed by type minus 8800, so 8803 takes the fourth colour. The case labels keep the
      // index within 0 to 7; another type in this range needs a table entry, a case label and a
      // wider radial test above.
      constexpr Rgb kColours[8] = {{0, 128, 255},  {255, 128, 0},   {255, 64, 0}, {64, 225, 255},
                                   {225, 255, 64}, {255, 225, 128}, {225, 0, 255}, {64, 64, 255}};
      Spark(P, 10, kColours[F.type - 8800], 10, 10, F.angle, src);
      SoundEffectPlay(13);
      break;
    }
    default: break;
  }
}

namespace {

// One touch, gathered by value in LaserHit so that the helpers need neither the laser nor its
// segment.
struct LaserTouch {
  Vector3 P;   // the touching segment's centre
  f32 A;       // and its angle
  i32 O;       // the laser's owner: the source of everything made here
  bool even;   // the laser's age is even
};

// Both ends are included, so -2 to 2 makes five effects and -5 to 4 makes ten. Each is turned from
// the segment's angle by its step plus its own jitter.
void Fan(const LaserTouch& t, i32 from, i32 to, i32 effect, f32 step, f32 jitter) {
  for (i32 k = from; k <= to; ++k) {
    f32 r = GetRandomFloat(-jitter, jitter);
    Effect(effect, t.P, t.A + (f32)k * step + r, t.O);
  }
}

// Sparks and a fan of five effects, on even frames only.
void Spray(const LaserTouch& t, Rgb c, i32 count, i32 effect, bool sound) {
  // Leaving here on odd ages skips the sound too, not just the sparks and effects.
  if (!t.even) return;
  Spark(t.P, 10, c, 10, count, t.A, t.O);
  Fan(t, -2, 2, effect, 0.65f, 0.45f);
  if (sound) SoundEffectPlayTimed(12, 3);
}

// The fan runs from -5 to 4, so it is slightly lopsided: from 1.75 radians on one side to 1.4 on
// the other, before jitter.
void Burst(const LaserTouch& t, i32 particle, Rgb c, i32 effect) {
  ParticleCreate(0, 1, t.O, particle, &t.P, t.A);
  Spark(t.P, 10, c, 15, 2, t.A, t.O);
  Fan(t, -5, 4, effect, 0.35f, 0.25f);
}

// The spark's angle is drawn around 0 and does not follow the laser's direction.
void Chip(const LaserTouch& t, Rgb c, i32 life) {
  f32 r = GetRandomFloat(-1.0f, 1.0f);
  Spark(t.P, 300, c, life, 1, r, t.O);
}

// Places the sparks at the centre of the struck body instead of at the segment. A null pointer is
// skipped, and the sound plays in either case.
void Contact(const LaserTouch& t, const PlayerRecord* player, const EnemyRecord* enemy, i32 count) {
  if (player) Spark(player->position, 100, {255, 128, 64}, 4, count, t.A, t.O);
  if (enemy) {
    Vector3 at = {enemy->position[0], enemy->position[1], enemy->position[2]};
    Spark(at, 100, {255, 128, 64}, 4, count, t.A, t.O);
  }
  SoundEffectPlayTimed(12, 4);
}

// The fire a burning laser leaves on an enemy.
void Burn(const LaserTouch& t, EnemyRecord* enemy) {
  // The enemy must not be null. This resembles the type 70 flash, but its source is the laser's
  // owner and its extra spark comes on every fourth age instead of every second.
  if (!(enemy->immuneMask & StatusBurning)) enemy->status |= StatusBurning;
  f32 r = FireSpread(enemy->sizeClass);
  bool fourth = enemy->age % 4 == 0;
  Vector3 B = {enemy->position[0], enemy->position[1], enemy->position[2]};
  f32 dx = GetRandomFloat(-r, r);
  B.x += dx;
  f32 dy = GetRandomFloat(-r, r);
  B.y += dy;
  Effect(400, B, kPi / 2.0f, t.O);
  if (fourth) Spark(B, 110, {255, 64, 0}, 3, 1, kPi / 2.0f, t.O);
}

// The pulse gun's strike: a root enemy that may die dies at once, its parts with it.
void Strike(const LaserTouch& t, EnemyRecord* enemy) {
  Vector3 at = {enemy->position[0], enemy->position[1], enemy->position[2]};
  f32 r = GetRandomFloat(-1.0f, 1.0f);
  Spark(at, 300, {64, 128, 255}, 10, 1, r, t.O);
  // Takes the same steps as SetDying, working on the record passed in instead of an index; a
  // change to how enemies start dying has to be made in both. The spark and sound come even when
  // the enemy cannot die.
  if (CanDie(*enemy)) {
    enemy->status |= StatusDying;
    enemy->deathTimer = 0;
    i32 id = enemy->uniqueId;
    Effect(132, at, 0.0f, t.O);
    EnemyMarkDescendantsDying(id, 64);
  }
  SoundEffectPlayTimed(12, 4);
}

}  // namespace

// The effect, spark, particle and sound services never touch the enemy table or the player list,
// so the records passed in stay where they are for the whole reaction.
void LaserHit(i32 laserIndex, i32 segmentIndex, PlayerRecord* player, EnemyRecord* enemy) {
  if (laserIndex < 0 || (size_t)laserIndex >= LaserList.size()) return;
  const LaserRecord& laser = LaserList[(size_t)laserIndex];
  if (segmentIndex < 0 || (size_t)segmentIndex >= laser.segments.size()) return;
  const LaserSegment& seg = laser.segments[(size_t)segmentIndex];
  const LaserTouch t = {seg.pos, seg.angle, (i32)laser.owner, laser.age % 2 == 0};
  const i32 type = laser.type;
  // The segment check above has already returned for an empty list, so this subtraction cannot
  // wrap below zero.
  const bool last = (size_t)segmentIndex == laser.segments.size() - 1;
  switch (type) {
    // Only the end segment bursts and the others chip: with twelve segments, index 11 gets the
    // large reaction. Type 60 follows the same split.
    case 10: case 8710:
      if (last)
        Burst(t, 1001, {0, 128, 255}, 211);
      else
        Chip(t, {64, 128, 255}, 4);
      SoundEffectPlayTimed(12, 4);
      break;
    case 60:
      if (last)
        Burst(t, 1002, {255, 64, 64}, 214);
      else
        Chip(t, {255, 64, 64}, 4);
      // The fire needs an enemy; a player touched by this laser gets just the burst or chip and
      // the sound.
      if (enemy) Burn(t, enemy);
      SoundEffectPlayTimed(12, 4);
      break;
    case 20: case 21: case 30: Spray(t, {255, 220, 64}, 1, 203, false); break;
    case 40: case 41: case 45:
      Chip(t, {64, 255, 200}, 5);
      SoundEffectPlayTimed(12, 4);
      break;
    case 50:
      Chip(t, {255, 65, 225}, 5);
      SoundEffectPlayTimed(12, 4);
      break;
    // Acts on enemies only; a touch on a player shows and plays nothing.
    case 70: case 71: case 72: case 74: case 75:
      if (enemy) Strike(t, enemy);
      break;
    case 2000: Spray(t, {255, 64, 200}, 3, 200, false); break;
    case 3000: case 3010: case 3020:
      Burst(t, 1002, {255, 128, 0}, 214);
      SoundEffectPlayTimed(8, 3);
      break;
    case 4900: case 4901: case 4920: case 4921:
      // Only the touch that has just damaged the player shows.
      if (player && player->hyperTimer == -100) {
        // Directed against the player's aim, not along the laser, though placed at the touching
        // segment.
        f32 a = player->aimAngle + kPi;
        Spark(t.P, 10, {255, 64, 225}, 10, 10, a, t.O);
        ParticleCreate(0, 10, t.O, 1004, &t.P, a);
        Effect(151, t.P, a, t.O);
        SoundEffectPlay(12);
      }
      break;
    case 5010: case 5011: case 5012: case 5013: case 5014: case 5015: case 5016: case 5017:
    case 5030: case 5031: case 5032: case 5033: case 5034: case 5035: case 5610: case 5901:
      Spray(t, {64, 255, 164}, 3, 202, true);
      break;
    case 6000: case 6990: case 7000: case 7001: Contact(t, player, enemy, 2); break;
    case 6110: Spray(t, {255, 220, 64}, 3, 203, false); break;
    case 6901: case 6911:
      if (player) {
        Spark(player->position, 100, {255, 128, 64}, 4, 5, t.A, t.O);
        SoundEffectPlayTimed(13, 4);
      }
      break;
    // The same sparks and ten-effect fan shape as Burst, but without the particle and without a
    // sound.
    case 7110: case 7120:
      Spark(t.P, 10, {255, 64, 0}, 15, 2, t.A, t.O);
      Fan(t, -5, 4, 215, 0.35f, 0.25f);
      break;
    case 7200: case 7201:
      // The single spark comes at every age; the fan and the sound wait for even ones.
      Spark(t.P, 10, {255, 164, 64}, 8, 1, t.A, t.O);
      if (t.even) {
        Fan(t, -2, 2, 204, 0.65f, 0.45f);
        SoundEffectPlayTimed(12, 3);
      }
      break;
    case 7300:
      if (t.even) {
        Spark(t.P, 10, {255, 64, 164}, 10, 3, t.A, t.O);
        SoundEffectPlayTimed(12, 3);
      }
      break;
    case 7400: case 7401:
      Spark(t.P, 10, type == 7400 ? Rgb{64, 128, 255} : Rgb{255, 128, 64}, 10, 6, t.A, t.O);
      // Seven effects reaching 1.5 radians to each side before jitter, whatever the laser's age.
      Fan(t, -3, 3, type == 7400 ? 201 : 204, 0.5f, 0.35f);
      SoundEffectPlayTimed(12, 3);
      break;
    case 8601: case 8602: SoundEffectPlay(12); break;
    // Looks like Spray with one spark, but the sound stays outside the age test and is requested
    // on odd ages too.
    case 8700:
      if (t.even) {
        Spark(t.P, 10, {255, 128, 255}, 10, 1, t.A, t.O);
        Fan(t, -2, 2, 200, 0.65f, 0.45f);
      }
      SoundEffectPlayTimed(12, 4);
      break;
    default: break;
  }
}
