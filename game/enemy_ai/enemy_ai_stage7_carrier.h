// Stage 7's second form: the carrier (5000) with its entry, leave, battle and closing explosion,
// the shield pods (3000, 3005), the laser bits (2310, 2311) and the convoy tanks (2110).
#pragma once
#include "engine/types.h"

// Runs the second-form routine of the record; she is the manual player's index (-1 when missing).
// Gives the index the walk goes on from.
i32 EnemyAiStage7Carrier(i32 enemy, i32 she);
