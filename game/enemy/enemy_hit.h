// The stage's reaction where a beam, missile or laser strikes an enemy (hit kind 1, 2, 3).
#pragma once
#include "engine/types.h"

// Stages 0, 3 and 12: a kind-900 record throws up sand where it is struck.
void EnemyHitSparks(i32 index, const f32* position, i32 hitKind);
// Every other stage.
void EnemyHitNothing(i32 index, const f32* position, i32 hitKind);
