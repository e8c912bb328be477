// FLAME THROWER: flames from the muzzle while held, the player walking slowly and the aim
// creeping toward the target and the stick; a fireball while dashing; a ring of flames after
// the hyper opening, or six fireballs when the dash is held as it starts.
#pragma once
#include "engine/types.h"

void FlameModelSet(i32 variant);
void FlameUpdate(i32 playerIndex);
void FlameHyperUpdate(i32 playerIndex);
void FlameDashUpdate(i32 playerIndex);
void FlameDashHyperUpdate(i32 playerIndex);
void FlameDraw(i32 playerIndex);
void FlameHyperDraw(i32 playerIndex);
void FlameActionRows();
