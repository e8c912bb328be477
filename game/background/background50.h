// Background 50: the city of stage 5. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"
#include "game/background/ring_fade.h"

struct Background50State {
  i32 mode;          // 100 flight, 500 orbit
  i32 frameCounter;  // runs on across starts
  f32 lightLevel;    // the stage-5 script may dim the scene with it
  RingFade ringFade;
};
extern Background50State gBackground50;

void Background50SetPhase(i32 command);
void Background50StartRingFade();
f32 Background50GetRingAlpha();

void Background50Init();
void Background50Exit();
void Background50Update();
void Background50Draw(BackgroundPass pass);
