// ACCELERATOR: fires nothing. Its normal attack switches her time-slow state (status bit 8) on,
// or off when it is already on; the hyper attack cools her heat and gives back hit points.
#pragma once
#include "engine/types.h"

void AccelModelSet(i32 variant);
void AccelUpdate(i32 playerIndex);
void AccelOffUpdate(i32 playerIndex);
void AccelHyperUpdate(i32 playerIndex);
void AccelDraw(i32 playerIndex);
void AccelOffDraw(i32 playerIndex);
void AccelHyperDraw(i32 playerIndex);
void AccelActionRows();
