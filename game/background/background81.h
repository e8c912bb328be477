// Background 81: the second part of stage 8 and the battles of stages 17 and 18. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background81ResetSnow();

struct Background81State {
  i32 phase;  // the scene the stage-8 timeline and the battles set
};
extern Background81State gBackground81;
// Whether the flakes of the first and the second snow set that start again at the top are drawn.
extern u8 Background81SnowOn;
extern u8 Background81SnowOn2;
// Stores the scene phase (the counters come with the module).
void Background81SetPhase(i32 phase);

void Background81Init();
void Background81Exit();
void Background81Update();
void Background81Draw(BackgroundPass pass);
