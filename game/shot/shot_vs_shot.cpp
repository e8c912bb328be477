// Shots wearing shots down: sword slashes cut enemy shots, and beams, flashes, lasers and other
// missiles take missiles' hit points. Every loop reads its pool's size again after each call
// out: MissileHit, MissileExplode, BeamBreak and EffectCreate may append records.
#include <cmath>

#include "game/effect/effect.h"
#include "game/effect/message.h"
#include "game/effect/particle.h"
#include "game/player/combo.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/hit.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

// Marks an id as a player's. Only slashes from such a source cut shots, and missile owners are
// looked up as players only when it is set.
constexpr u32 kPlayerHandleBit = 0x40000000;
// Applied once, after all slashes are done, so the gauge may stand above it while cuts are being
// paid.
constexpr f32 kGaugeCeiling = 3.0f;

void RefreshOwner(u32 owner) { PlayerComboRefresh(PlayerFindById(owner)); }

// The damage that must be cut to fill the gauge by 1.0; harder play asks for more.
f32 SlashDivisor() {
  switch (gPlayState.difficulty) {
    case 0: return 2000.0f;
    case 1: return 2500.0f;
    default: return 3000.0f;
  }
}

// Holds copies of what the cuts need from the effect record. PayCut creates effects, which can
// move EffectList, so the record itself must not be read after the first cut.
struct Slash {
  i32 sourceId;
  f32 spin;
  Vector3 p1, p2;
};

bool CrossesSlash(const Vector3& pos, const Vector3& prev, const Slash& s) {
  // Tests the shot's path of this frame, not just its place, so a fast shot cannot jump over the
  // blade. Both products are needed: one alone would accept a path that crosses only the blade's
  // line beyond its ends. Touching counts as crossing.
  return LineSideProduct(&pos.x, &prev.x, &s.p1.x, &s.p2.x) <= 0.0f &&
         LineSideProduct(&s.p2.x, &s.p1.x, &prev.x, &pos.x) <= 0.0f;
}

// The show of one cut shot, then the slashing player's pay for it.
void PayCut(const Slash& s, i32 player, Vector3 pos, f32 angle, i32 damage, f32 divisor) {
  EffectCreate(15, &pos, s.spin, s.sourceId, 0);
  ParticleCreate(0, 1, s.sourceId, 100, &pos, angle);
  MessageAdd(&pos, 1, s.sourceId);
  SoundEffectPlayTimed(8, 5);
  // A cut still shows and sounds when its player is gone; only the pay is dropped.
  if (player < 0 || player >= (i32)PlayerList.size()) return;
  PlayerRecord& p = PlayerList[(size_t)player];
  p.cutCount += 1;
  // No gauge is earned while hyperTimer runs, but hit points and the combo still are.
  if (p.hyperTimer == 0) p.hyperGauge += (f32)damage / divisor;
  // With divisor 3000, cutting a shot of damage 100 pays 10 hit points and a thirtieth of a gauge
  // unit. The fraction is cut off, so there a shot of damage below 10 heals nothing.
  p.hp += (i32)((f32)damage / (divisor / 300.0f));
  if (p.hp > p.hpCeiling) p.hp = p.hpCeiling;
  PlayerComboRefresh(player);
}

}  // namespace

void HitSlashesVsShots() {
  f32 divisor = SlashDivisor();
  for (size_t e = 0; e < EffectList.size(); ++e) {
    const EffectRecord& fx = EffectList[e];
    if (fx.type < 10 || fx.type > 13 || ((u32)fx.sourceId & kPlayerHandleBit) == 0 || fx.age > 25) continue;
    Slash s;
    s.sourceId = fx.sourceId;
    s.spin = fx.spin;
    // Half the blade's length: at scale 2 it reaches 60 units each way from the centre, and the
    // spin turns it.
    f32 l = 30.0f * fx.scale;
    f32 a[2] = {0.0f, -l};
    f32 b[2] = {0.0f, l};
    VectorRotate(a, fx.spin);
    VectorRotate(b, fx.spin);
    s.p1 = {fx.pos.x + a[0], fx.pos.y + a[1], fx.pos.z};
    s.p2 = {fx.pos.x + b[0], fx.pos.y + b[1], fx.pos.z};
    i32 player = PlayerFindById((u32)s.sourceId);
    for (size_t m = 0; m < MissileList.size(); ++m) {
      MissileRecord& r = MissileList[m];
      // The cut mark keeps a shot from being paid for twice, by another slash or on a later frame.
      // The shot is only marked here, not erased.
      if (!r.collidable || r.side == 1 || r.cut != 0) continue;
      if (!CrossesSlash(r.position, r.previousPosition, s)) continue;
      r.cut = 1;
      PayCut(s, player, r.position, r.heading, r.damage, divisor);
    }
    for (size_t i = 0; i < BeamList.size(); ++i) {
      BeamRecord& r = BeamList[i];
      if (!r.collidable || r.side == 1 || r.cut != 0) continue;
      if (!CrossesSlash(r.position, r.previousPosition, s)) continue;
      r.cut = 1;
      PayCut(s, player, r.position, r.heading, r.damage, divisor);
    }
  }
  for (PlayerRecord& p : PlayerList)
    if (p.hyperGauge > kGaugeCeiling) p.hyperGauge = kGaugeCeiling;
}

// Meets each pair of opposing missiles once, j running above i, and takes each one's damage from
// the other's hit points. A missile i that falls is erased only after j has been dealt with,
// because erasing it first would shift j.
void HitMissilesVsMissiles() {
  for (i32 i = 0; i < (i32)MissileList.size(); ++i) {
    bool endI = false;
    for (i32 j = i + 1; j < (i32)MissileList.size();) {
      MissileRecord& a = MissileList[(size_t)i];
      MissileRecord& b = MissileList[(size_t)j];
      if (!a.collidable || !b.collidable || a.side == b.side) {
        ++j;
        continue;
      }
      // The second area of one is tested against the main area of the other, both ways round; two
      // main areas that meet do not count.
      bool touch = ShapeHitTest(&a.position.x, &b.position.x, &a.secondArea.shape, &b.mainArea.shape, a.facing,
                                b.facing) ||
                   ShapeHitTest(&a.position.x, &b.position.x, &a.mainArea.shape, &b.secondArea.shape, a.facing,
                                b.facing);
      if (!touch) {
        ++j;
        continue;
      }
      a.hitPoints -= b.damage;
      b.hitPoints -= a.damage;
      u32 ownerA = a.owner, ownerB = b.owner;
      if (ownerA & kPlayerHandleBit) RefreshOwner(ownerA);
      if (ownerB & kPlayerHandleBit) RefreshOwner(ownerB);
      if (MissileList[(size_t)i].hitPoints <= 0) {
        MissileHit(i);
        // Only noted for now, so that j can still fall to the same blow.
        endI = true;
      }
      if (MissileList[(size_t)j].hitPoints <= 0) {
        MissileHit(j);
        MissileList.erase(MissileList.begin() + j);
      } else {
        ++j;
      }
      if (endI) break;
    }
    if (endI) {
      MissileList.erase(MissileList.begin() + i);
      // The next record has moved into slot i, and the loop's increment would skip it.
      --i;
    }
  }
}

// A beam is used up by the first missile that survives it. One with endsOnHit at 0 flies on
// through those it destroys: with damage 50 it removes a missile of 30 hit points and goes on, but
// breaks on one of 80, leaving it 30.
void HitBeamsVsMissiles() {
  for (i32 b = 0; b < (i32)BeamList.size(); ++b) {
    if (!BeamList[(size_t)b].collidable || BeamList[(size_t)b].side == 2) continue;
    bool beamEnded = false;
    for (i32 m = 0; m < (i32)MissileList.size();) {
      const BeamRecord& beam = BeamList[(size_t)b];
      MissileRecord& r = MissileList[(size_t)m];
      if (!r.collidable || r.side == beam.side ||
          !ShapeHitTest(&beam.position.x, &r.position.x, &beam.hitArea.shape, &r.secondArea.shape, beam.facing,
                        r.facing)) {
        ++m;
        continue;
      }
      r.hitPoints -= beam.damage;
      if (beam.side == 1) RefreshOwner(beam.owner);
      bool destroyed = false;
      if (MissileList[(size_t)m].hitPoints <= 0) {
        MissileExplode(m);
        MissileList.erase(MissileList.begin() + m);
        destroyed = true;
      }
      if (BeamList[(size_t)b].endsOnHit == 0 && destroyed) continue;  // on to the record now at m
      BeamBreak(b);
      BeamList.erase(BeamList.begin() + b);
      beamEnded = true;
      break;
    }
    if (beamEnded) --b;
  }
}

// A flash is not used up: it strikes every opposing missile it touches, and again on each call for
// as long as it stays in the list.
void HitFlashesVsMissiles() {
  for (i32 f = 0; f < (i32)FlashList.size(); ++f) {
    for (i32 m = 0; m < (i32)MissileList.size();) {
      const FlashRecord& flash = FlashList[(size_t)f];
      MissileRecord& r = MissileList[(size_t)m];
      if (!r.collidable || r.side == flash.side ||
          !ShapeHitTest(&flash.pos.x, &r.position.x, &flash.shape, &r.secondArea.shape, flash.angle, r.facing)) {
        ++m;
        continue;
      }
      r.hitPoints -= flash.damage;
      if (flash.side == 1) RefreshOwner(flash.owner);
      if (MissileList[(size_t)m].hitPoints <= 0) {
        MissileExplode(m);
        MissileList.erase(MissileList.begin() + m);
        continue;
      }
      ++m;
    }
  }
}

void HitLasersVsMissiles() {
  for (i32 l = 0; l < (i32)LaserList.size(); ++l) {
    if (LaserList[(size_t)l].side == 2) continue;
    for (i32 m = 0; m < (i32)MissileList.size();) {
      const LaserRecord& laser = LaserList[(size_t)l];
      MissileRecord& r = MissileList[(size_t)m];
      if (!r.collidable || r.side == laser.side) {
        ++m;
        continue;
      }
      // The search stops at the first segment that touches, so a laser strikes a missile once per
      // call however many segments overlap it.
      i32 hit = -1;
      for (size_t s = 0; s < laser.segments.size(); ++s) {
        const LaserSegment& seg = laser.segments[s];
        if (ShapeHitTest(&seg.pos.x, &r.position.x, &seg.shape, &r.secondArea.shape, seg.angle, r.facing)) {
          hit = (i32)s;
          break;
        }
      }
      if (hit < 0) {
        ++m;
        continue;
      }
      i32 damage = laser.segments[(size_t)hit].damage;
      // A segment without damage leaves the owner's combo alone, and ends the search all the same.
      if (damage != 0) {
        r.hitPoints -= damage;
        if (laser.side == 1) RefreshOwner(laser.owner);
      }
      if (MissileList[(size_t)m].hitPoints <= 0) {
        MissileExplode(m);
        MissileList.erase(MissileList.begin() + m);
        continue;
      }
      ++m;
    }
  }
}
