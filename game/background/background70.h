// Background 70: the sky of stage 7. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

// The scene state the stage-7 timeline and its enemies write and this background reads: 100
// after the Init.
extern i32 Background70Phase;

void Background70Init();
void Background70Exit();
void Background70Update();
void Background70Draw(BackgroundPass pass);
