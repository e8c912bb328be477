// LANCE: a long narrow thrust that knocks the heroine back when it hits and, after a hit, thrusts
// again with falling damage; a four-strike dash charge; a hyper lance that flies across the arena.
#pragma once
#include "engine/types.h"

// The damage of the next repeated thrust: 60 at the start of every chain, 10 less per further
// chain down to 30.
extern i32 LanceThrustDamage;

void LanceModelSet(i32 variant);
void LanceUpdate(i32 playerIndex);
void LanceHyperUpdate(i32 playerIndex);
void LanceRepeatUpdate(i32 playerIndex);
void LanceDashUpdate(i32 playerIndex);
void LanceDraw(i32 playerIndex);
void LanceHyperDraw(i32 playerIndex);
void LanceDashDraw(i32 playerIndex);
void LanceActionRows();
