// Background 79: the stage-7 preview sky and the Result after stage 7. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background79Init();
void Background79Exit();
void Background79Update();
void Background79Draw(BackgroundPass pass);
