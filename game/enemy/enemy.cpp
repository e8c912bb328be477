// The enemy framework's update, draw passes and per-stage hooks as far as the Game scene needs
// them while no stage makes enemies yet: they have nothing to do.
#include "game/enemy/enemy.h"

#include "engine/app_frame.h"
#include "game/shell/game_scene.h"

void EnemyMotionInit() {}
void EnemyMotionExit() {}

void EnemyUpdate() {
  // Every enemy steps through its stage's behaviour; the index returned says where to go on.
  for (i32 i = 0; i < (i32)EnemyTable.size(); ++i) {
    if (EnemyTable[i].uniqueId == 11) {
      if (gPlayState.hooks.bossAi) i = gPlayState.hooks.bossAi(i);
    } else if (gPlayState.hooks.enemyAi) {
      i = gPlayState.hooks.enemyAi(i);
    }
  }
}

void EnemyDraw(u32) {}
void BarrierRingDraw() {}
void EnemyEdgeArrowDraw() {}
void BossGaugeDraw() {}

void EnemyDefeatedStage0(i32) {}
void EnemyDefeatedStage1(i32) {}
void EnemyDefeatedStage2(i32) {}
void EnemyDefeatedStage3(i32) {}
void EnemyDefeatedStage4(i32) {}
void EnemyDefeatedStage5(i32) {}
void EnemyDefeatedStage6(i32) {}
void EnemyDefeatedStage7(i32) {}
void EnemyDefeatedStage8(i32) {}
void EnemySweepStage0() {}
void EnemySweepStage1() {}
void EnemySweepStage2() {}
void EnemySweepStage3() {}
void EnemySweepStage4() {}
void EnemySweepStage5() {}
void EnemySweepStage6() {}
void EnemySweepStage7() {}
void EnemySweepStage8() {}
void EnemyDrawStage0(i32) {}
void EnemyDrawStage1(i32) {}
void EnemyDrawStage2(i32) {}
void EnemyDrawStage3(i32) {}
void EnemyDrawStage4(i32) {}
void EnemyDrawStage5(i32) {}
void EnemyDrawStage6(i32) {}
void EnemyDrawStage7(i32) {}
void EnemyDrawStage8(i32) {}
void EnemyHitSparks(i32, const f32*, i32) {}
void EnemyHitNothing(i32, const f32*, i32) {}
