// Background 20: the snow canyon of stage 2 and its battle below the fourth difficulty. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

struct Background20State {
  f32 scrollSpeed;
  f32 snowSpeedFactor;
  Vector3 cameraPosition;
  Vector3 lookOffset;
  f32 lightColour[3];
  f32 lightPower;
};
extern Background20State gBackground20;

// The boss-battle view at once; the stage-11 script calls it whichever of 20 and 25 runs.
void Background20SetBossView();

void Background20Init();
void Background20Exit();
void Background20Update();
void Background20Draw(BackgroundPass pass);
