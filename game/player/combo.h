// The combo counter: hits and points that live while hits keep coming within 200 frames, and
// its display in the HUD pass.
#pragma once
#include "engine/types.h"

void PlayerComboAdd(i32 playerIndex, i32 points);
// Keeps a running combo alive without a hit (cuts and grazes).
void PlayerComboRefresh(i32 playerIndex);
void PlayerComboUpdate(i32 playerIndex);
void PlayerComboDraw();
