// LAUNCHER: six small homing missiles in a spread; held while locked on, a multi-lock salvo of
// four waves out of her back; the hyper attack locks up to ten enemies and fires up to twelve
// waves.
#pragma once
#include "engine/types.h"

// Missiles made by the current hyper attack, shared by all players; 0 on its frame 0.
extern i32 LauncherHyperMissileCount;

void LauncherModelSet(i32 variant);
void LauncherUpdate(i32 playerIndex);
void LauncherSalvoUpdate(i32 playerIndex);
void LauncherHyperUpdate(i32 playerIndex);
void LauncherDraw(i32 playerIndex);
void LauncherSalvoDraw(i32 playerIndex);
void LauncherActionRows();
