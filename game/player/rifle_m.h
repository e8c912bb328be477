// RIFLE-M, the default main gun: a bullet on release, a three-bullet dash shot, a charged shot
// at up to three locked enemies, and a laser after the hyper opening.
#pragma once
#include "engine/types.h"

void RifleMModelSet(i32 variant);
void RifleMUpdate(i32 playerIndex);
void RifleMHyperUpdate(i32 playerIndex);
void RifleMDashUpdate(i32 playerIndex);
void RifleMChargeUpdate(i32 playerIndex);
void RifleMDraw(i32 playerIndex);
void RifleMHyperDraw(i32 playerIndex);
void RifleMDashDraw(i32 playerIndex);
void RifleMChargeDraw(i32 playerIndex);
void RifleMActionRows();
