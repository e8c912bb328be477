// The mrn boss of stage 8 and of battle 18: circling dashes in a round arena, missile volleys,
// and a final sequence at the fourth difficulty.
#pragma once
#include "engine/types.h"

// Puts the boss at `enemy` back on the arena's circle when it stands outside it.
void MrnArenaClamp(i32 enemy);
i32 BossAiMrnSpecial(i32 enemy);

void MrnFacePlayer(i32 enemy, i32 player);
void MrnGlide(i32 enemy);
void MrnGlideTo(i32 enemy, f32 tx, f32 ty, i32 n);
void MrnSpray(i32 enemy);

// The final sequence of the fourth-difficulty fight: 800 gathers at the centre and raises the
// orbiter ring, 801 holds out through three stages of beams and ends in the defeat 990.
void MrnGathering(i32 enemy, i32 player);
void MrnSurvival(i32 enemy, i32 player);
// Eight orbiters around the arena's centre, the hub first; the pool may have moved.
void MrnOrbiterRing();
