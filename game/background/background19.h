// Background 19: a cloud sky of stage 1 that nothing starts. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background19Init();
void Background19Exit();
void Background19Update();
void Background19Draw(BackgroundPass pass);
