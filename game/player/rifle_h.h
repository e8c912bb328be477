// RIFLE-H: bullets chosen by the heat at the moment of firing (a glow that launches the real
// bullet), a three-bullet dash fan, a repeater while held, and a steerable hyper laser that
// heats the player.
#pragma once
#include "engine/types.h"

void RifleHModelSet(i32 variant);
void RifleHUpdate(i32 playerIndex);
void RifleHHyperUpdate(i32 playerIndex);
void RifleHDashUpdate(i32 playerIndex);
void RifleHChargeUpdate(i32 playerIndex);
void RifleHDraw(i32 playerIndex);
void RifleHHyperDraw(i32 playerIndex);
void RifleHDashDraw(i32 playerIndex);
void RifleHChargeDraw(i32 playerIndex);
void RifleHActionRows();
