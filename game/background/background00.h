// Background 00: the wire-grid box of the tutorial stage.
#pragma once
#include "game/background/wire_grid.h"

extern WireGridState gBackground00;

void Background00Init();
void Background00Exit();
void Background00Update();
void Background00Draw(BackgroundPass pass);
void Background00SetCamera();
