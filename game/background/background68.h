// Background 68: the burning city after stages 6 and 15. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background68Init();
void Background68Exit();
void Background68Update();
void Background68Draw(BackgroundPass pass);
