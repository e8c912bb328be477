/*
 * Tests one area against one list, players, missiles or beams, and applies the result at once to
 * whatever it overlaps. Each function walks its list by index, gives ShapeHitTest the target's
 * position, shape and angle beside the area's, and hands the reaction to the player, missile,
 * beam, effect or sound code. The three shot functions also erase what they hit, so a caller's
 * index or reference into MissileList or BeamList may be stale afterwards.
 */
#include "game/shot/area_query.h"

#include <cstddef>

#include "game/effect/effect.h"
#include "game/player/damage.h"
#include "game/player/player_list.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"

namespace {

// The match is one-way: a request of 3 takes every shot, but a shot whose own side is 3 answers
// only to a request of 3.
bool SideQualifies(i32 shotSide, i32 side) { return side == 3 || shotSide == side; }

// Starts a timed status; the sound only for a status that was not set.
void StartStatus(PlayerRecord& p, u32 bit, i32& timer, i32 value) {
  if ((p.status & bit) == 0) SoundEffectPlay(25);
  p.status |= bit;
  // A running timer is only ever raised: 90 frames left and a value of 60 keeps 90.
  if (timer < value) timer = value;
}

}  // namespace

void HitPlayersInShape(i32 victims, const Vector3* pos, const HitArea* area, u32 flags, i32 value) {
  if (victims != 1 && victims != 3) return;
  const HitShape point = {0.0f, 0.0f, 1.0f};
  for (i32 i = 0; i < (i32)PlayerList.size(); ++i) {
    const PlayerRecord& p = PlayerList[(size_t)i];
    if (p.action == 12 || p.action == 186) continue;
    if (!ShapeHitTest(&p.position.x, &pos->x, &point, &area->shape, p.aimAngle, area->angle)) continue;
    if ((flags & PLAYER_STATUS_DASH_BLOCKED) && (p.status & PLAYER_STATUS_DASH_BLOCKED) == 0)
      PlayerBlockDash(i, value);
    PlayerRecord& q = PlayerList[(size_t)i];
    if (flags & PLAYER_STATUS_GAUGE_DRAIN) StartStatus(q, PLAYER_STATUS_GAUGE_DRAIN, q.gaugeDrainTimer, value);
    if (flags & PLAYER_STATUS_HEAT_UP) StartStatus(q, PLAYER_STATUS_HEAT_UP, q.heatUpTimer, value);
  }
}

void MissileDestroyInShape(const Vector3* pos, const HitArea* area, i32 side) {
  // The index moves on only after a miss, because an erase shifts the next missile into slot m.
  for (i32 m = 0; m < (i32)MissileList.size();) {
    const MissileRecord& r = MissileList[(size_t)m];
    if (!r.collidable || !SideQualifies(r.side, side) ||
        !ShapeHitTest(&r.position.x, &pos->x, &r.mainArea.shape, &area->shape, r.facing, area->angle)) {
      ++m;
      continue;
    }
    // The reaction needs the record, so it runs before the erase.
    MissileExplode(m);
    MissileList.erase(MissileList.begin() + m);
  }
}

void BeamBreakInShape(const Vector3* pos, const HitArea* area, i32 side) {
  for (i32 b = 0; b < (i32)BeamList.size();) {
    const BeamRecord& r = BeamList[(size_t)b];
    if (!r.collidable || !SideQualifies(r.side, side) ||
        !ShapeHitTest(&r.position.x, &pos->x, &r.hitArea.shape, &area->shape, r.facing, area->angle)) {
      ++b;
      continue;
    }
    BeamBreak(b);
    BeamList.erase(BeamList.begin() + b);
  }
}

bool BeamAbsorbInShape(const Vector3* pos, const HitArea* area, i32 side, i32 mode) {
  bool absorbed = false;
  for (i32 b = 0; b < (i32)BeamList.size();) {
    const BeamRecord& r = BeamList[(size_t)b];
    if (!r.collidable || !SideQualifies(r.side, side) ||
        !ShapeHitTest(&r.position.x, &pos->x, &r.hitArea.shape, &area->shape, r.facing, area->angle)) {
      ++b;
      continue;
    }
    // Copied out because the effect calls take a pointer to a position they can use apart from the
    // list.
    Vector3 at = r.position;
    i32 owner = (i32)r.owner;
    if (mode == 100) {
      EffectCreate(105, &at, area->angle, owner, 0);
      EffectCreate(5900, &at, area->angle, owner, 0);
    } else if (mode == 200) {
      EffectCreate(112, &at, area->angle, owner, 0);
    }
    BeamList.erase(BeamList.begin() + b);
    SoundEffectPlayTimed(45, 5);
    absorbed = true;
  }
  return absorbed;
}
