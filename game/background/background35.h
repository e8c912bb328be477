// Background 35: the desert of the stage-3 battle. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background35Init();
void Background35Exit();
void Background35Update();
void Background35Draw(BackgroundPass pass);
