// Lasers with the cut bit end at the first enemy or player they touch: the chain is shortened
// after the frame's updates, so that the hit tests and the draw see the same laser.
#include <cstddef>

#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/geometry.h"
#include "game/shot/hit.h"
#include "game/shot/laser.h"

namespace {

// Keeps the chain up to and including the first touching segment.
template <typename Touches>
void CutAtFirstTouch(LaserRecord& laser, Touches touches) {
  // The last segment needs no test: a cut there erases nothing.
  for (size_t s = 0; s + 1 < laser.segments.size(); ++s) {
    if (touches(laser.segments[s])) {
      laser.segments.resize(s + 1);
      return;
    }
  }
}

}  // namespace

void LaserCutByEnemies() {
  for (LaserRecord& laser : LaserList) {
    if ((laser.side != 1 && laser.side != 3) || (laser.flags & LaserFlagCut) == 0) continue;
    CutAtFirstTouch(laser, [&laser](const LaserSegment& seg) {
      for (const EnemyRecord& e : EnemyTable) {
        if (e.hittable == 0) continue;
        if (e.invulnerable == 1 && (e.hitMask & 0x10) != 0) continue;
        if (laser.pierceHp != -1 && e.hp <= laser.pierceHp) continue;
        if ((u32)e.uniqueId == laser.owner) continue;
        HitShape shape = e.barrierCounter != 0 ? HitShape{0.0f, 0.0f, e.barrierSize} : e.hitShape.shape;
        if (ShapeHitTest(&seg.pos.x, e.position, &seg.shape, &shape, seg.angle, e.angle)) return true;
      }
      return false;
    });
  }
}

void LaserCutByPlayers() {
  for (LaserRecord& laser : LaserList) {
    if ((laser.side != 2 && laser.side != 3) || (laser.flags & LaserFlagCut) == 0) continue;
    CutAtFirstTouch(laser, [&laser](const LaserSegment& seg) {
      for (const PlayerRecord& p : PlayerList) {
        if (p.hittable == 0) continue;
        if (p.action == 14 && (laser.flags & LaserFlagCutByDash) == 0) continue;
        if (ShapeHitTest(&seg.pos.x, &p.position.x, &seg.shape, &p.hitArea.shape, seg.angle, p.aimAngle))
          return true;
      }
      return false;
    });
  }
}
