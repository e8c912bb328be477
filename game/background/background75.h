// Background 75: the ending sky and staff roll after stage 7. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background75Init();
void Background75Exit();
void Background75Update();
void Background75Draw(BackgroundPass pass);
