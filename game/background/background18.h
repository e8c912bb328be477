// Background 18: the stage-1 preview of the Stage select and the Result after stages 1 and 10. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background18Init();
void Background18Exit();
void Background18Update();
void Background18Draw(BackgroundPass pass);
