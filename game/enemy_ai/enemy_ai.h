// The ordinary enemies' behaviour, one function per stage family.
#pragma once
#include "engine/types.h"

i32 EnemyAiStage0(i32 enemy);
i32 EnemyAiStage1(i32 enemy);
i32 EnemyAiStage2(i32 enemy);
i32 EnemyAiStage3(i32 enemy);
i32 EnemyAiStage4(i32 enemy);
i32 EnemyAiStage5(i32 enemy);
i32 EnemyAiStage6(i32 enemy);
i32 EnemyAiStage7(i32 enemy);
i32 EnemyAiStage8(i32 enemy);
