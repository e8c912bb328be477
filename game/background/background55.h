// Background 55: the stage-5 battle of match play: background 50's orbit around the city from the
// first frame, lit at 40 percent, with its own ring fade.
#pragma once
#include "game/background/background50.h"

// The record of background 50's shape; the flight's fields and holders stay unused.
using Background55State = Background50State;
extern Background55State gBackground55;

void Background55StartRingFade();
f32 Background55GetRingAlpha();
void Background55StepRingFade();
void Background55DrawExtension();
void Background55DrawBossRings();

void Background55SetBackStates();
void Background55SetFrontStates();
void Background55SetCamera(f32 farZ);

void Background55Init();
void Background55Exit();
void Background55Update();
void Background55Draw(BackgroundPass pass);
