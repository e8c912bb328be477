// Stage 8's two bosses under its one behaviour slot: the hime boss first, then the mrn boss.
#pragma once
#include "engine/types.h"

// Runs the hime boss for a record of kind 1000 and the mrn boss for any other; returns `enemy`.
i32 BossAiStage8(i32 enemy);
void BossAiHime(i32 enemy);
i32 BossAiMrn(i32 enemy);
