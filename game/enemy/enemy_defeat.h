// What a defeat looks like, per stage: bursts of explosions, smoke and sound, wrecks that stay,
// children that fly out, a boss's defeat sequence, the end of stages 7 and 8. Called with the
// record's index when its HP falls to 0 or below; a hook keeps a record alive by raising its HP.
#pragma once
#include "engine/types.h"

void EnemyDefeatedStage0(i32 index);
void EnemyDefeatedStage1(i32 index);
void EnemyDefeatedStage2(i32 index);
void EnemyDefeatedStage3(i32 index);
void EnemyDefeatedStage4(i32 index);
void EnemyDefeatedStage5(i32 index);
void EnemyDefeatedStage6(i32 index);
void EnemyDefeatedStage7(i32 index);
void EnemyDefeatedStage8(i32 index);
