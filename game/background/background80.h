// Background 80: the snowy sky of stage 8, its preview and the Result after stages 8, 17 and 18. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

// The back-layer states of 80, which 48, 75 and 81 use too.
void Background80SetStates();
void Background80ResetSnow();

void Background80Init();
void Background80Exit();
void Background80Update();
void Background80Draw(BackgroundPass pass);
