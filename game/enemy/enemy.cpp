// The enemy draws of stages 6 to 8 are not drawn yet: they have nothing to do.
#include "game/enemy/enemy.h"

void EnemyDrawStage6(i32) {}
void EnemyDrawStage7(i32) {}
void EnemyDrawStage8(i32) {}
