// Background 09: the wire-grid box of the stage-0 preview and the Result after stages 0 and 16.
#pragma once
#include "game/background/wire_grid.h"

extern WireGridState gBackground09;

void Background09Init();
void Background09Exit();
void Background09Update();
void Background09Draw(BackgroundPass pass);
void Background09SetCamera();
