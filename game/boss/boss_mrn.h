// The mrn boss of stage 8 and of battle 18: circling dashes in a round arena, missile volleys,
// and a final sequence at the fourth difficulty.
#pragma once
#include "engine/types.h"

// Puts the boss at `enemy` back on the arena's circle when it stands outside it.
void MrnArenaClamp(i32 enemy);
i32 BossAiMrnSpecial(i32 enemy);
