// The ordinary enemies' behaviour, one function per stage family.
#pragma once
#include "engine/types.h"

i32 EnemyAiStage0(i32 enemy);
i32 EnemyAiStage1(i32 enemy);
i32 EnemyAiStage2(i32 enemy);
i32 EnemyAiStage3(i32 enemy);
// Stage 3: the fortress's pattern cycle (ended by -1) and the wheels' orbit radius by difficulty.
extern const i32 FortressPatternTable[5];
extern const f32 WheelOrbitRadius[4];
i32 EnemyAiStage4(i32 enemy);
i32 EnemyAiStage5(i32 enemy);
i32 EnemyAiStage6(i32 enemy);
i32 EnemyAiStage7(i32 enemy);
i32 EnemyAiStage8(i32 enemy);
