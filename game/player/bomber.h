// BOMBER: bombs set just above her (at most three out) or called down from the sky by the hyper
// attack, onto the locked enemies or anywhere in the arena.
#pragma once
#include "engine/types.h"

// Her set bombs (130) on the missile list; called-down bombs are not counted.
i32 BomberCount(u32 playerId);
void BomberModelSet(i32 variant);
void BomberUpdate(i32 playerIndex);
void BomberHyperUpdate(i32 playerIndex);
void BomberHyperLockUpdate(i32 playerIndex);
void BomberDraw(i32 playerIndex);
void BomberHyperDraw(i32 playerIndex);
void BomberActionRows();
