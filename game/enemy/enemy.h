// The enemy framework's calls from the Game scene: the update, the draw passes and the per-stage
// hooks, with the record, the table and the sprite sets they work on.
#pragma once
#include "engine/types.h"
#include "game/enemy/enemy_record.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy/model_enemy.h"
#include "game/enemy/model_set.h"

void EnemyMotionInit();
void EnemyMotionExit();
void EnemyUpdate();
void EnemyDraw(u32 layer);
void BarrierRingDraw();
void EnemyEdgeArrowDraw();
void BossGaugeDraw();

void EnemyDefeatedStage0(i32 index);
void EnemyDefeatedStage1(i32 index);
void EnemyDefeatedStage2(i32 index);
void EnemyDefeatedStage3(i32 index);
void EnemyDefeatedStage4(i32 index);
void EnemyDefeatedStage5(i32 index);
void EnemyDefeatedStage6(i32 index);
void EnemyDefeatedStage7(i32 index);
void EnemyDefeatedStage8(i32 index);
void EnemySweepStage0();
void EnemySweepStage1();
void EnemySweepStage2();
void EnemySweepStage3();
void EnemySweepStage4();
void EnemySweepStage5();
void EnemySweepStage6();
void EnemySweepStage7();
void EnemySweepStage8();
void EnemyDrawStage0(i32 index);
void EnemyDrawStage1(i32 index);
void EnemyDrawStage2(i32 index);
void EnemyDrawStage3(i32 index);
void EnemyDrawStage4(i32 index);
void EnemyDrawStage5(i32 index);
void EnemyDrawStage6(i32 index);
void EnemyDrawStage7(i32 index);
void EnemyDrawStage8(i32 index);
void EnemyHitSparks(i32 index, const f32* position, i32 kind);
void EnemyHitNothing(i32 index, const f32* position, i32 kind);
