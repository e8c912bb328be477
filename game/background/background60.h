// Background 60: the burning city of stage 6. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background60Init();
void Background60Exit();
void Background60Update();
void Background60Draw(BackgroundPass pass);
