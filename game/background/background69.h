// Background 69: the stage select's preview of stage 6, the burning city of background 68 seen
// from another circle, with a distant rumble now and then. Also the render preset of depth-tested,
// lit and fogged scenery that the burning-city backgrounds set before their models.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background69SetStates();

void Background69Init();
void Background69Exit();
void Background69Update();
void Background69Draw(BackgroundPass pass);
void Background69SetCamera(f32 farZ);
void Background69UpdateSmoke();
void Background69UpdateFlames();
