// Background 69: the burning city preview of stage 6. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background69Init();
void Background69Exit();
void Background69Update();
void Background69Draw(BackgroundPass pass);
