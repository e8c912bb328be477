// The bosses: each boss's behaviour and draw, with the fourth-difficulty variants.
#pragma once
#include "engine/types.h"

// Declares the behaviour steps and the draws of the bosses, all taking an enemy index. BossAiAlte
// and BossAiAlteSpecial use that index to reach the boss's record in EnemyTable, run one frame of
// its current pattern and hand the same index back, even when no player is found.
i32 BossAiAlte(i32 enemy);
i32 BossAiCih(i32 enemy);
i32 BossAiMira(i32 enemy);
i32 BossAiSham(i32 enemy);
i32 BossAiNath(i32 enemy);
i32 BossAiSb(i32 enemy);
i32 BossAiSb2(i32 enemy);
i32 BossAiStage8(i32 enemy);
i32 BossAiAlteSpecial(i32 enemy);
i32 BossAiCihSpecial(i32 enemy);
i32 BossAiMiraSpecial(i32 enemy);
i32 BossAiShamSpecial(i32 enemy);
i32 BossAiNathSpecial(i32 enemy);
i32 BossAiSbSpecial(i32 enemy);
i32 BossAiHimeSpecial(i32 enemy);
i32 BossAiMrnSpecial(i32 enemy);
void BossDrawAlte(i32 enemy);
void BossDrawCih(i32 enemy);
void BossDrawMira(i32 enemy);
void BossDrawSham(i32 enemy);
void BossDrawNath(i32 enemy);
void BossDrawSb(i32 enemy);
void BossDrawSb2(i32 enemy);
void BossDrawStage8(i32 enemy);
void BossDrawAlteSpecial(i32 enemy);
void BossDrawCihSpecial(i32 enemy);
void BossDrawMiraSpecial(i32 enemy);
void BossDrawShamSpecial(i32 enemy);
void BossDrawSbSpecial(i32 enemy);
void BossDrawStage8Special(i32 enemy);
