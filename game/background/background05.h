// Background 05: the wire-grid box of the Match and Weapon scenes.
#pragma once
#include "game/background/wire_grid.h"

extern WireGridState gBackground05;

void Background05Init();
void Background05Exit();
void Background05Update();
void Background05Draw(BackgroundPass pass);
void Background05SetCamera();
