// The enemy table's part of the play digest.
#pragma once
#include "game/enemy/enemy.h"
#include "tests/game/shell/digest/digest.h"

inline void DigestEnemies(Digest& d) {
  for (const EnemyRecord& e : EnemyTable) {
    d.Value(e.uniqueId);
    d.Value(e.hp);
    d.Value(e.maxHp);
    d.Value(e.x);
    d.Value(e.y);
    d.Value(e.z);
    d.Value(e.hittable);
    d.Value(e.alive);
  }
}
