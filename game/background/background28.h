// Background 28: the Result after stages 2 and 11. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background28Init();
void Background28Exit();
void Background28Update();
void Background28Draw(BackgroundPass pass);
