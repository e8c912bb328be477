// The enemy draw pass, the edge arrows and the boss gauge are not drawn yet: they have nothing
// to do.
#include "game/enemy/enemy.h"

void EnemyDraw(u32) {}
void EnemyEdgeArrowDraw() {}
void BossGaugeDraw() {}

void EnemyDrawStage0(i32) {}
void EnemyDrawStage1(i32) {}
void EnemyDrawStage2(i32) {}
void EnemyDrawStage3(i32) {}
void EnemyDrawStage4(i32) {}
void EnemyDrawStage5(i32) {}
void EnemyDrawStage6(i32) {}
void EnemyDrawStage7(i32) {}
void EnemyDrawStage8(i32) {}
