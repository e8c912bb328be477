// Background 48: the stage-4 preview and the Result after stages 4 and 13. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

// The front-layer states of 48, which backgrounds 75, 80 and 81 use too: callable whether or not
// 48 runs.
void Background48SetFrontStates();

void Background48Init();
void Background48Exit();
void Background48Update();
void Background48Draw(BackgroundPass pass);
