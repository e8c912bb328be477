// Background 85: the ending of stage 8. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background85Init();
void Background85Exit();
void Background85Update();
void Background85Draw(BackgroundPass pass);
