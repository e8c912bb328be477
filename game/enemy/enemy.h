// The enemy table: every live enemy, boss and enemy part of the stage, with unique IDs.
#pragma once
#include <vector>

#include "engine/types.h"

struct EnemyRecord {
  i32 uniqueId;
  i32 hp;
  i32 maxHp;
  f32 x, y, z;
  u8 hittable;
  u8 alive;  // the flag after hittable: 1 when the record is made
};

extern std::vector<EnemyRecord> EnemyTable;

class Model;
class Texture;

// One sprite family: frame n is plane n with texture n bound to it.
struct ModelSet {
  std::vector<Model*> planes;
  std::vector<Texture*> textures;
};

// The next unique ID to issue (100 after each Game Init).
extern i32 EnemyNextUniqueId;

void EnemyMotionInit();
void EnemyMotionExit();
void ModelSetTableReset();
void ModelEnemyInit();
i32 EnemyFindById(i32 uniqueId);
void EnemyUpdate();
void EnemyDraw(u32 layer);
void BarrierRingDraw();
void EnemyEdgeArrowDraw();
void BossGaugeDraw();
void EnemyExit();
// Empties the table and frees its storage (Game Init).
void EnemyTableClear();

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
