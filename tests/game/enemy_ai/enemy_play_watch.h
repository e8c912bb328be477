// What the enemy plays watch on each frame of play: the behaviour routines their records run and
// the enemy side's beam and missile types in the air.
#pragma once
#include <set>

#include "game/enemy/enemy.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"

inline void WatchRoutinesAndShots(std::set<i32>* routines, std::set<TypeId>* shots) {
  for (const EnemyRecord& e : EnemyTable)
    if (e.routine >= 100) routines->insert(e.routine);
  for (const BeamRecord& b : BeamList)
    if (b.side == 2) shots->insert(b.type);
  for (const MissileRecord& m : MissileList)
    if (m.side == 2) shots->insert(m.type);
}
