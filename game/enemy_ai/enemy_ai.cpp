// Stages whose behaviours are not written yet only pass the index on.
#include "game/enemy_ai/enemy_ai.h"

i32 EnemyAiStage5(i32 enemy) { return enemy; }
i32 EnemyAiStage6(i32 enemy) { return enemy; }
i32 EnemyAiStage7(i32 enemy) { return enemy; }
i32 EnemyAiStage8(i32 enemy) { return enemy; }
