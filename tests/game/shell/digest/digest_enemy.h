// The enemy table's part of the play digest: every field of every record, one by one, and the
// unique-ID counter.
#pragma once
#include "game/enemy/enemy.h"
#include "tests/game/shell/digest/digest.h"

inline void DigestEnemies(Digest& d) {
  d.Value(gModelSetTable.idCounter);
  d.Value((u64)EnemyTable.size());
  for (const EnemyRecord& e : EnemyTable) {
    d.Value(e.uniqueId);
    d.Value(e.kind);
    d.Value(e.drawLayer);
    d.Value(e.invulnerable);
    d.Value(e.age);
    d.Value(e.routine);
    d.Value(e.stepTimer);
    d.Value(e.deathTimer);
    d.Value(e.subStep);
    d.Value(e.step);
    d.Value(e.hp);
    d.Value(e.maxHp);
    d.Value(e.angle);
    d.Value(e.heading);
    d.Value(e.scaleX);
    d.Value(e.scaleY);
    d.Value(e.mirror);
    d.Value(e.speed);
    d.Value(e.aux);
    d.Value(e.position);
    d.Value(e.hittable);
    d.Value(e.visible);
    d.Value(e.edgeArrow);
    d.Value(e.guard);
    d.Value(e.hitShape.shape.halfWidth);
    d.Value(e.hitShape.shape.halfLength);
    d.Value(e.hitShape.shape.radius);
    d.Value(e.hitShape.angle);
    d.Value(e.score);
    d.Value(e.reward);
    d.Value(e.status);
    d.Value(e.immuneMask);
    d.Value(e.hitMask);
    d.Value(e.barrierCounter);
    d.Value(e.barrierSize);
    d.Value(e.sizeClass);
    d.Value(e.extraUpdates);
    d.Value(e.noHit);
    d.Value(e.motion);
    d.Value(e.motionFrame);
    d.Value(e.parentId);
    d.Value((u64)e.idList.size());
    for (u32 w : e.idList) d.Value(w);
    d.Value(e.jointOffset);
    d.Value(e.pivotOffset);
  }
}
