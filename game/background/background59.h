// Background 59: the stage-5 bridge: the preview and the Result after stages 5 and 14. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background59Init();
void Background59Exit();
void Background59Update();
void Background59Draw(BackgroundPass pass);
