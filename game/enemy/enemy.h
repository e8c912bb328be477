// The enemy framework's calls from the Game scene: the update, the joint motions, the barrier
// rings, the draw passes and the per-stage hooks, with the record, the table and the sprite sets
// they work on.
#pragma once
#include "engine/types.h"
#include "game/enemy/barrier_ring.h"
#include "game/enemy/enemy_defeat.h"
#include "game/enemy/enemy_draw.h"
#include "game/enemy/enemy_hit.h"
#include "game/enemy/enemy_motion.h"
#include "game/enemy/enemy_record.h"
#include "game/enemy/enemy_sprite.h"
#include "game/enemy/enemy_sweep.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy/enemy_update.h"
#include "game/enemy/model_enemy.h"
#include "game/enemy/model_set.h"


void EnemyDrawStage0(i32 index);
void EnemyDrawStage1(i32 index);
void EnemyDrawStage2(i32 index);
void EnemyDrawStage3(i32 index);
void EnemyDrawStage4(i32 index);
void EnemyDrawStage5(i32 index);
void EnemyDrawStage6(i32 index);
void EnemyDrawStage7(i32 index);
void EnemyDrawStage8(i32 index);
// The planets' texture scrolls of the stage-8 draw run on for the whole program; this puts them
// back to where they start, for plays that must draw alike from their first frame.
void EnemyPlanetScrollReset();
