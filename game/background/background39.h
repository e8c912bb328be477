// Background 39: the stage-3 picture of the menus (the Stage select's preview, the Result after
// stages 3 and 12): background 30's sky and wind from a fixed height, with no heroine to follow.
#pragma once
#include "game/background/background30.h"

// Background 30's fields; only the orbit, the eye, the sky and the wind are used.
using Background39State = Background30State;
extern Background39State gBackground39;

void Background39Init();
void Background39Exit();
void Background39Update();
void Background39Draw(BackgroundPass pass);
void Background39SetBackStates();
void Background39SetCamera();
