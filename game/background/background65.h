// Background 65: the sky of the battles of stages 6 and 7. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background65Init();
void Background65Exit();
void Background65Update();
void Background65Draw(BackgroundPass pass);
