// The per-frame enemy update: the barrier step, the behaviour, the placement of the parts, the
// timers and the post-update (immunity, burning, dying, trails) of every record.
#pragma once
#include "engine/types.h"

// Behaviours return the index they were given while their record still stands there, else the
// index to go on from minus one; the loop then skips the rest of that record's frame.
void EnemyUpdate();
// The behaviour of every record below routine 100 but the boss; routine 99 smokes as a wreck.
i32 EnemyCommonAi(i32 index);
// Immunity, burning, the dying sequence and the trails of one record; never erases.
void EnemyPostUpdate(i32 index);
