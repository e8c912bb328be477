// Background 39: the stage-3 preview and the Result after stages 3 and 12. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background39Init();
void Background39Exit();
void Background39Update();
void Background39Draw(BackgroundPass pass);
