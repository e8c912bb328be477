// Background 55: the stage-5 battle. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"
#include "game/background/ring_fade.h"

struct Background55State {
  f32 lightLevel;
  RingFade ringFade;
};
extern Background55State gBackground55;

void Background55StartRingFade();
f32 Background55GetRingAlpha();

void Background55Init();
void Background55Exit();
void Background55Update();
void Background55Draw(BackgroundPass pass);
