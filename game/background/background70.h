// Background 70: the sky of stage 7. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

// The phase value the stage's scripts and its boss's break-up set (200, 800, 810, 100).
extern i32 gBackground70Phase;

void Background70Init();
void Background70Exit();
void Background70Update();
void Background70Draw(BackgroundPass pass);
