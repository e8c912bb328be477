// RIFLE-S, the spread gun: a bullet at frame 10, eight spread bullets while dashing, a charge
// that ends in a ten-bullet burst, and a fan of lasers after the hyper opening.
#pragma once
#include "engine/types.h"

void RifleSModelSet(i32 variant);
void RifleSUpdate(i32 playerIndex);
void RifleSHyperUpdate(i32 playerIndex);
void RifleSDashUpdate(i32 playerIndex);
void RifleSChargeUpdate(i32 playerIndex);
void RifleSDraw(i32 playerIndex);
void RifleSHyperDraw(i32 playerIndex);
void RifleSDashDraw(i32 playerIndex);
void RifleSChargeDraw(i32 playerIndex);
void RifleSActionRows();
