// Background 35: the stage-3 battle: background 30's sky, tornado and wind seen from high above,
// without terrain, phases, smoke or sound.
#pragma once
#include "game/background/background30.h"

// Background 30's fields; the terrain holders stay empty. tornadoScroll runs on across starts.
using Background35State = Background30State;
extern Background35State gBackground35;

void Background35Init();
void Background35Exit();
void Background35Update();
void Background35Draw(BackgroundPass pass);
void Background35SetCamera();
