// Stages whose behaviours are not written yet only pass the index on.
#include "game/enemy_ai/enemy_ai.h"

i32 EnemyAiStage8(i32 enemy) { return enemy; }
