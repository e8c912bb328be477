// ARTILLERY: one volley of four shells fanning out from two pairs of barrels beside the
// heroine; the hyper attack fires the same volley with the hyper shell.
#pragma once
#include "engine/types.h"

void BatteryModelSet(i32 variant);
void BatteryUpdate(i32 playerIndex);
void BatteryHyperUpdate(i32 playerIndex);
void BatteryDraw(i32 playerIndex);
void BatteryActionRows();
