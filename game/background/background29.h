// Background 29: the stage-2 preview of the Stage select. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background29Init();
void Background29Exit();
void Background29Update();
void Background29Draw(BackgroundPass pass);
