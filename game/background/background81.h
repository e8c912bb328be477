// Background 81: the second part of stage 8 and the battles of stages 17 and 18. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

void Background81ResetSnow();

// What the hime boss asks of the background until its ring fade and phases are built: the
// number of ring fades started and the last phase set.
extern i32 Background81RingFades;
extern i32 Background81Phase;
void Background81StartRingFade();
void Background81SetPhase(i32 phase);

void Background81Init();
void Background81Exit();
void Background81Update();
void Background81Draw(BackgroundPass pass);
