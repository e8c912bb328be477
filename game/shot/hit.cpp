/*
 * Settles the contacts of beams, missiles, flashes and lasers with enemies and with players, one
 * pass for each pairing. On the enemy side a touch leads through damage and credit to the owning
 * player, the stage's hooks and the shot's own reaction, and finally to the defeat check that
 * decides on erasure. On the player side DamagePlayer applies the knock-back and HP loss, and
 * DefeatPlayerAtZero follows whether or not damage was taken. The passes share the global pools,
 * so indexes are checked again after calls that may change them. Dashing players mostly graze
 * shots, which builds heat instead of costing HP.
 */
#include "game/shot/hit.h"

#include <cmath>

#include "game/effect/message.h"
#include "game/enemy/enemy_table.h"
#include "game/player/combo.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

// Every loop here addresses records by index and reads its pool's size and records again after
// each call out: the hooks and reactions may append enemies, shots and effects, and an append
// may move every record of that pool. After an erase at index i the loop stays at i.

namespace {

// These tell the stage's onHit hook what struck. Flashes have no value here, because their pass
// does not call that hook.
constexpr i32 kHitKindBeam = 1;
constexpr i32 kHitKindMissile = 2;
constexpr i32 kHitKindLaser = 3;
constexpr i32 kGuardWord = 3;

// The negative case is ruled out before the cast, so the -1 of a player not found is simply not in
// the pool.
bool InPool(i32 index, size_t size) { return index >= 0 && (size_t)index < size; }

// The damage that adds 1.0 to the hyper gauge: on difficulty 0 a hit of 40 adds 0.01, and harder
// settings need more.
f32 GaugeDivisor() {
  switch (gPlayState.difficulty) {
    case 0: return 4000.0f;
    case 1: return 5000.0f;
    default: return 6000.0f;
  }
}

// A shot of side 1 credits its owning player; side 3 and lost owners credit nobody.
i32 CreditedPlayer(i32 side, u32 owner) { return side == 1 ? PlayerFindById(owner) : -1; }

// An enemy with its barrier up is struck as the barrier's circle, any other by its own box.
HitShape VictimShape(const EnemyRecord& e) {
  // Any nonzero counter selects the circle, a negative one included.
  if (e.barrierCounter != 0) return HitShape{0.0f, 0.0f, e.barrierSize};
  return e.hitShape.shape;
}

bool HitCounts(const EnemyRecord& e) { return e.barrierCounter == 0 && !e.invulnerable && e.guard == 0; }

void CallOnHit(i32 enemy, const Vector3& at, i32 kind) {
  if (gPlayState.hooks.onHit) gPlayState.hooks.onHit(enemy, &at.x, kind);
}

// The credit of a counted hit: the combo first, so that its points include this hit.
void CreditHit(i32 player, i32 enemy, i32 damage, f32 divisor) {
  PlayerComboAdd(player, damage);
  // The combo call may have changed the pools, so both indexes are checked before records are
  // read.
  if (!InPool(player, PlayerList.size()) || !InPool(enemy, EnemyTable.size())) return;
  PlayerRecord& p = PlayerList[(size_t)player];
  // A running hyper and a barrier, positive and negative timer alike, stop the gauge from growing.
  if (p.hyperTimer == 0) p.hyperGauge += (f32)damage / divisor;
  f32 enemyScore = (f32)EnemyTable[(size_t)enemy].score;
  // With 100 combo points, an enemy score of 5000 and 20 damage the gain is 10 * 0.5 * 20 = 100.
  // The fraction is cut on every hit, so weak hits on low-scoring enemies can add nothing.
  double gain = std::sqrt((double)p.comboPoints) * ((double)enemyScore / 10000.0) * (double)damage;
  p.score += (i32)gain;
}

// The damage and credit steps of a beam, missile or laser hit.
void DamageEnemy(i32 enemy, i32 player, i32 damage, const Vector3& at, bool showGuard, f32 divisor) {
  EnemyRecord& e = EnemyTable[(size_t)enemy];
  // Taken once before the HP changes, so damage and credit follow the same state of the enemy.
  bool counts = HitCounts(e);
  if (counts) {
    e.hp -= damage;
  } else if (e.guard == 1 && showGuard) {
    i32 id = e.uniqueId;
    MessageAdd(&at, kGuardWord, id);
  }
  // Without a credited player the damage still stands; only combo, gauge and score are left out.
  if (counts && player >= 0) CreditHit(player, enemy, damage, divisor);
}

// The defeat step at zero HP: the hook, the defeat credit, and whether the enemy is to be
// erased (a hook that starts a dying sequence raises its HP and keeps it).
bool EnemyDefeated(i32 enemy, i32 player) {
  if (EnemyTable[(size_t)enemy].hp > 0) return false;
  if (gPlayState.hooks.onDefeated) gPlayState.hooks.onDefeated(enemy);
  // The hook may have removed the enemy. Answering false keeps the caller from erasing whatever
  // holds that index now.
  if (!InPool(enemy, EnemyTable.size())) return false;
  if (InPool(player, PlayerList.size())) {
    PlayerRecord& p = PlayerList[(size_t)player];
    const EnemyRecord& e = EnemyTable[(size_t)enemy];
    // With 25 combo points the bonus is 20 on top of the enemy's score. An enemy without a score
    // gives no bonus either, but its reward is still added. This credit is given even when the
    // hook has kept the enemy alive.
    if (e.score > 0) p.score += e.score + (i32)(4.0 * std::sqrt((double)p.comboPoints));
    p.rewardSum += e.reward;
  }
  return EnemyTable[(size_t)enemy].hp <= 0;
}

void EraseEnemy(i32 enemy) { EnemyTable.erase(EnemyTable.begin() + enemy); }

// Action 14 counts as a dash by itself, action 0 only while the player is moving.
bool Dashing(const PlayerRecord& p) { return p.action == 14 || (p.action == 0 && p.speed > 0.0f); }

// Step 1 of a player's damage: the knock-back, the barrier and the HP with heat.
void DamagePlayer(PlayerRecord& p, i32 damage, f32 heading, f32 knockBack, bool barrier) {
  // A hyper, a barrier or invulnerability refuses the whole step, the knock-back included.
  if (p.hyperTimer != 0 || p.invulnerable != 0) return;
  p.actionFrame = 0;
  p.action = 11;
  // The player is turned to face where the shot came from while being thrown along its heading.
  p.aimAngle = heading + kPi;
  AngleWrap(&p.aimAngle);
  p.inputAngle = heading;
  p.speed = knockBack;
  p.moveAngle = heading;
  // A negative timer is the barrier. Being nonzero, it also refuses every further hit in the same
  // frame.
  if (barrier) p.hyperTimer = -100;
  // Heat adds to the damage: a hit of 50 at heat 0.5 takes 75 HP. The ceiling loses the plain
  // damage and only 0.4 of the heat's share, here 60. damageSum counts the plain 50.
  p.hp -= damage + (i32)((f32)damage * p.heat);
  p.hpCeiling -= damage + (i32)((f32)damage * p.heat * 0.4f);
  p.damageSum += damage;
  p.damageQuietFrames = 0;
}

// Step 2, whether or not step 1 ran: at zero HP the player is defeated.
void DefeatPlayerAtZero(PlayerRecord& p) {
  if (p.hp > 0) return;
  p.hp = 0;
  p.actionFrame = 0;
  p.cancelAllowed = 0;
  // This also clears a barrier that the same hit has just raised, and action 12 replaces the 11
  // set by the damage step.
  p.hyperTimer = 0;
  p.action = 12;
}

// The first segment of the laser that touches the shape, or -1.
i32 TouchingSegment(i32 laser, const f32* pos, const HitShape& shape, f32 angle) {
  const std::vector<LaserSegment>& segments = LaserList[(size_t)laser].segments;
  for (size_t s = 0; s < segments.size(); ++s)
    if (ShapeHitTest(&segments[s].pos.x, pos, &segments[s].shape, &shape, segments[s].angle, angle)) return (i32)s;
  return -1;
}

}  // namespace

void HitBeamsVsEnemies() {
  f32 divisor = GaugeDivisor();
  for (i32 b = 0; b < (i32)BeamList.size(); ++b) {
    i32 player;
    {
      const BeamRecord& beam = BeamList[(size_t)b];
      if (!beam.collidable || (beam.side != 1 && beam.side != 3)) continue;
      player = CreditedPlayer(beam.side, beam.owner);
    }
    for (i32 e = 0; e < (i32)EnemyTable.size(); ++e) {
      // A copy, because the hooks and reactions below may move the pool while the beam's values
      // are still needed.
      const BeamRecord beam = BeamList[(size_t)b];
      {
        const EnemyRecord& enemy = EnemyTable[(size_t)e];
        // noHit spares an enemy from beams alone; the other passes do not read it.
        if (!enemy.hittable || enemy.noHit == 1) continue;
        // The mask lets a beam strike an invulnerable enemy. The beam breaks on it and the onHit
        // hook runs, but HitCounts keeps the HP untouched.
        if (enemy.invulnerable && !(enemy.hitMask & HitMaskBeams)) continue;
        HitShape victim = VictimShape(enemy);
        if (!ShapeHitTest(&beam.position.x, enemy.position, &beam.hitArea.shape, &victim, beam.facing, enemy.angle))
          continue;
      }
      DamageEnemy(e, player, beam.damage, beam.position, true, divisor);
      CallOnHit(e, beam.position, kHitKindBeam);
      // The onHit hook may have shortened the table, so the index is checked before the defeat
      // step reads it.
      bool erased = InPool(e, EnemyTable.size()) && EnemyDefeated(e, player);
      if (erased) EraseEnemy(e);
      // With endsOnHit 0 the beam flies on through enemies it destroys, without breaking. It still
      // ends on the first enemy that survives the hit.
      if (beam.endsOnHit == 0 && erased) {
        --e;  // the enemy that moved into e is tested next
        continue;
      }
      // The break runs while the record still exists, and only then is the beam erased. The step
      // back of b cancels the loop's increment, so the beam that moved into its place is tested
      // next.
      BeamBreak(b);
      if (InPool(b, BeamList.size())) BeamList.erase(BeamList.begin() + b);
      --b;
      break;
    }
  }
}

void HitMissilesVsEnemies() {
  f32 divisor = GaugeDivisor();
  for (i32 m = 0; m < (i32)MissileList.size(); ++m) {
    i32 player;
    {
      const MissileRecord& missile = MissileList[(size_t)m];
      if (!missile.collidable || (missile.side != 1 && missile.side != 3)) continue;
      player = CreditedPlayer(missile.side, missile.owner);
    }
    for (i32 e = 0; e < (i32)EnemyTable.size(); ++e) {
      const MissileRecord missile = MissileList[(size_t)m];
      {
        const EnemyRecord& enemy = EnemyTable[(size_t)e];
        if (!enemy.hittable) continue;
        if (enemy.invulnerable && !(enemy.hitMask & HitMaskMissiles)) continue;
        HitShape victim = VictimShape(enemy);
        if (!ShapeHitTest(&missile.position.x, enemy.position, &missile.mainArea.shape, &victim, missile.facing,
                          enemy.angle))
          continue;
      }
      DamageEnemy(e, player, missile.damage, missile.position, true, divisor);
      CallOnHit(e, missile.position, kHitKindMissile);
      bool erased = InPool(e, EnemyTable.size()) && EnemyDefeated(e, player);
      // Unlike a beam, a missile reacts on every hit, even when it flies on, and does so before
      // the defeated enemy is erased. The enemy's index is therefore checked once more.
      MissileHit(m);
      if (erased && InPool(e, EnemyTable.size())) EraseEnemy(e);
      if (missile.endsOnHit == 0 && erased) {
        --e;
        continue;
      }
      if (InPool(m, MissileList.size())) MissileList.erase(MissileList.begin() + m);
      --m;
      break;
    }
  }
}

void HitFlashesVsEnemies() {
  f32 divisor = GaugeDivisor();
  // Enemies form the outer loop here, and no flash is erased by a hit, so one flash can strike
  // every enemy it overlaps.
  for (i32 e = 0; e < (i32)EnemyTable.size(); ++e) {
    {
      const EnemyRecord& enemy = EnemyTable[(size_t)e];
      if (!enemy.hittable || enemy.invulnerable || enemy.guard == 1 || enemy.barrierCounter > 0) continue;
    }
    // Types 60 and 70 strike an enemy once a frame however many of them overlap it.
    bool struck60 = false;
    bool struck70 = false;
    for (i32 f = 0; f < (i32)FlashList.size(); ++f) {
      const FlashRecord flash = FlashList[(size_t)f];
      if (flash.side != 1 && flash.side != 3) continue;
      if ((flash.type == 60 && struck60) || (flash.type == 70 && struck70)) continue;
      i32 player = CreditedPlayer(flash.side, flash.owner);
      {
        const EnemyRecord& enemy = EnemyTable[(size_t)e];
        if (!ShapeHitTest(&flash.pos.x, enemy.position, &flash.shape, &enemy.hitShape.shape, flash.angle, enemy.angle))
          continue;
      }
      {
        // The barrier counter is not consulted for the damage: a negative one does not stop it.
        EnemyRecord& enemy = EnemyTable[(size_t)e];
        if (enemy.guard == 0 && !enemy.invulnerable) enemy.hp -= flash.damage;
        // HitCounts wants a barrier counter of exactly 0, so an enemy with a negative one loses HP
        // without giving any credit.
        if (player >= 0 && HitCounts(enemy)) CreditHit(player, e, flash.damage, divisor);
      }
      FlashHitEnemy(f, e);
      if (flash.type == 60) struck60 = true;
      if (flash.type == 70) struck70 = true;
      if (!InPool(e, EnemyTable.size()) || EnemyTable[(size_t)e].hp > 0) continue;
      if (EnemyDefeated(e, player)) {
        EraseEnemy(e);
        --e;  // the enemy that moved into e follows
        break;
      }
    }
  }
}

void HitLasersVsEnemies() {
  f32 divisor = GaugeDivisor();
  for (i32 l = 0; l < (i32)LaserList.size(); ++l) {
    i32 player;
    {
      const LaserRecord& laser = LaserList[(size_t)l];
      if (laser.side != 1 && laser.side != 3) continue;
      player = CreditedPlayer(laser.side, laser.owner);
    }
    // A laser with the cut bit shows its reaction on one enemy a frame.
    bool reactionShown = false;
    for (i32 e = 0; e < (i32)EnemyTable.size(); ++e) {
      // The reaction to the previous enemy may have removed the laser.
      if (!InPool(l, LaserList.size())) break;
      i32 segment;
      {
        const LaserRecord& laser = LaserList[(size_t)l];
        const EnemyRecord& enemy = EnemyTable[(size_t)e];
        // A laser does not strike the enemy that fires it, which matters for side 3, where enemies
        // are targets too.
        if (!enemy.hittable || (u32)enemy.uniqueId == laser.owner) continue;
        segment = TouchingSegment(l, enemy.position, VictimShape(enemy), enemy.angle);
        if (segment < 0) continue;
      }
      i32 type, age;
      u32 flags;
      LaserSegment touch;
      {
        const LaserRecord& laser = LaserList[(size_t)l];
        type = laser.type;
        age = laser.age;
        flags = laser.flags;
        // The segment is copied because the damage step and the hook run before its position is
        // used for the last time.
        touch = laser.segments[(size_t)segment];
      }
      // Types 7110 and 7120 and segments without damage skip only the damage: the hook, the
      // reaction and the defeat check still follow.
      if (touch.damage != 0 && type != 7110 && type != 7120) {
        // A laser resting on a guarding enemy shows the word every second frame.
        DamageEnemy(e, player, touch.damage, touch.pos, age % 2 == 0, divisor);
      }
      CallOnHit(e, touch.pos, kHitKindLaser);
      if (!InPool(e, EnemyTable.size())) continue;
      if (!reactionShown) {
        LaserHit(l, segment, nullptr, &EnemyTable[(size_t)e]);
        if (flags & LaserFlagCut) reactionShown = true;
      }
      if (!InPool(e, EnemyTable.size())) continue;
      if (EnemyDefeated(e, player)) {
        EraseEnemy(e);
        --e;
      }
    }
  }
}

void HitBeamsVsPlayers() {
  // A nonzero option byte 0 turns this pass off, as it does the other three against players.
  if (ExtraOptionByte(0)) return;
  for (i32 b = 0; b < (i32)BeamList.size(); ++b) {
    {
      const BeamRecord& beam = BeamList[(size_t)b];
      if (!beam.collidable || beam.side == 1) continue;
    }
    for (i32 p = 0; p < (i32)PlayerList.size(); ++p) {
      const BeamRecord beam = BeamList[(size_t)b];
      {
        PlayerRecord& player = PlayerList[(size_t)p];
        if (!player.hittable) continue;
        if (!ShapeHitTest(&beam.position.x, &player.position.x, &beam.hitArea.shape, &player.hitArea.shape, beam.facing,
                          player.aimAngle))
          continue;
        if (Dashing(player)) {
          // Added on every frame of overlap. Ten such frames raise heat by 0.15, so a later hit of
          // 100 costs about 115 HP.
          player.heat += 0.015f;  // a graze: the beam flies on unbroken
          continue;
        }
        DamagePlayer(player, beam.damage, beam.heading, beam.knockBack, beam.barrierAfterHit != 0);
        DefeatPlayerAtZero(player);
      }
      // The beam breaks on any player it touches who is not dashing, even one whose barrier
      // refused the damage. With endsOnHit 0 it stays and goes on to the next player.
      BeamBreak(b);
      if (beam.endsOnHit) {
        if (InPool(b, BeamList.size())) BeamList.erase(BeamList.begin() + b);
        --b;
        break;
      }
      if (!InPool(b, BeamList.size())) break;
    }
  }
}

void HitMissilesVsPlayers() {
  if (ExtraOptionByte(0)) return;
  for (i32 m = 0; m < (i32)MissileList.size(); ++m) {
    {
      const MissileRecord& missile = MissileList[(size_t)m];
      if (!missile.collidable || missile.side == 1) continue;
    }
    for (i32 p = 0; p < (i32)PlayerList.size(); ++p) {
      const MissileRecord missile = MissileList[(size_t)m];
      {
        PlayerRecord& player = PlayerList[(size_t)p];
        if (!player.hittable) continue;
        if (!ShapeHitTest(&missile.position.x, &player.position.x, &missile.mainArea.shape, &player.hitArea.shape,
                          missile.facing, player.aimAngle))
          continue;
        // A missile with hitsDashing set treats a dashing player like any other: damage instead of
        // a graze.
        if (missile.hitsDashing == 0 && Dashing(player)) {
          player.heat += 0.015f;
          continue;
        }
        DamagePlayer(player, missile.damage, missile.heading, missile.knockBack, missile.barrierAfterHit != 0);
        DefeatPlayerAtZero(player);
      }
      MissileHit(m);
      if (missile.endsOnHit) {
        if (InPool(m, MissileList.size())) MissileList.erase(MissileList.begin() + m);
        --m;
        break;
      }
      if (!InPool(m, MissileList.size())) break;
    }
  }
}

void HitFlashesVsPlayers() {
  if (ExtraOptionByte(0)) return;
  for (i32 p = 0; p < (i32)PlayerList.size(); ++p) {
    {
      const PlayerRecord& player = PlayerList[(size_t)p];
      // The timer is checked once per player. If the first flash raises a barrier, later ones
      // still run their reaction, but DamagePlayer refuses their damage.
      if (player.hyperTimer != 0 || !player.hittable) continue;
    }
    for (i32 f = 0; f < (i32)FlashList.size(); ++f) {
      {
        const FlashRecord& flash = FlashList[(size_t)f];
        if (flash.side != 2 && flash.side != 3) continue;
        const PlayerRecord& player = PlayerList[(size_t)p];
        if (flash.dodge == 0 && Dashing(player)) continue;
        if (!ShapeHitTest(&flash.pos.x, &player.position.x, &flash.shape, &player.hitArea.shape, flash.angle,
                          player.aimAngle))
          continue;
      }
      // The reaction comes before the damage here, the reverse of the beam and missile passes,
      // because it can change the angle the player is thrown along.
      FlashHitPlayer(p, f);
      if (!InPool(p, PlayerList.size()) || !InPool(f, FlashList.size())) break;
      // The reaction may have turned the flash: its angle is read afterwards.
      const FlashRecord flash = FlashList[(size_t)f];
      PlayerRecord& player = PlayerList[(size_t)p];
      DamagePlayer(player, flash.damage, flash.angle, flash.knockBack, flash.barrierOnHit != 0);
      DefeatPlayerAtZero(player);
    }
  }
}

void HitLasersVsPlayers() {
  if (ExtraOptionByte(0)) return;
  f32 divisor = GaugeDivisor();
  for (i32 l = 0; l < (i32)LaserList.size(); ++l) {
    if (LaserList[(size_t)l].side != 2 && LaserList[(size_t)l].side != 3) continue;
    for (i32 p = 0; p < (i32)PlayerList.size(); ++p) {
      if (!InPool(l, LaserList.size())) break;
      i32 segment;
      bool dashing;
      {
        const LaserRecord& laser = LaserList[(size_t)l];
        const PlayerRecord& player = PlayerList[(size_t)p];
        if (!player.hittable) continue;
        if (player.hyperTimer != 0 && !laser.hitsThroughBarrier) continue;
        // Read before the damage step, which sets action 11 and would hide the dash from the gauge
        // and heat step below.
        dashing = Dashing(player);
        segment = TouchingSegment(l, &player.position.x, player.hitArea.shape, player.aimAngle);
        if (segment < 0) continue;
      }
      bool reacted = false;
      {
        const LaserRecord& laser = LaserList[(size_t)l];
        const LaserSegment& touch = laser.segments[(size_t)segment];
        PlayerRecord& player = PlayerList[(size_t)p];
        if (laser.dodge == 0 && dashing) {
          // A graze: no knock and no damage.
        } else if (player.hyperTimer == 0 && player.invulnerable == 0) {
          DamagePlayer(player, touch.damage, touch.angle, touch.knockBack, laser.barrierOnHit == 1);
          reacted = true;
        } else {
          // A barrier, a hyper attack or the decoy: the laser only pushes.
          f32 factor = player.hyperTimer > 0 ? 0.25f : 0.75f;
          // A hyper takes a quarter of the push, a barrier or invulnerability three quarters: a
          // knock-back of 8 moves the player 2 or 6.
          player.position.x += std::cos(touch.angle) * touch.knockBack * factor;
          player.position.y += std::sin(touch.angle) * touch.knockBack * factor;
          reacted = true;
        }
      }
      // A dashing player inside a laser gains gauge on every frame, and heat with its sound on
      // every fifth. A barrier raised by this very hit makes the timer nonzero and skips the step.
      if (PlayerList[(size_t)p].hyperTimer == 0 && dashing) {
        i32 damage = LaserList[(size_t)l].segments[(size_t)segment].damage;
        // On the highest divisor a segment of 60 damage adds 0.01 a frame.
        PlayerList[(size_t)p].hyperGauge += (f32)damage / divisor;
        if (gPlayState.frameIndex % 5 == 0) {
          PlayerList[(size_t)p].heat += 0.03f;
          SoundEffectPlay(8);
        }
        PlayerComboRefresh(p);
      }
      DefeatPlayerAtZero(PlayerList[(size_t)p]);
      // The laser reacts only when it damaged or pushed the player, so a plain graze leaves it as
      // it was. It comes last because it may change the laser whose segment was read above.
      if (reacted) LaserHit(l, segment, &PlayerList[(size_t)p], nullptr);
    }
  }
}
