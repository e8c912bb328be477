// Background 40: the rain over the sea of stage 4 and its battle. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

struct Background40State {
  i32 frameCounter;
  u8 rainOn;
  i32 rainCycle;
  u8 underwater;  // burning enemies are put out while it is 1
  Vector3 cameraPosition;
  Vector3 lookOffset;
  f32 lightColour[3];
  f32 lightPower;
};
extern Background40State gBackground40;

// Both rain tubes on, the rain sound's cycle from its start.
void Background40StartRainLayer();

void Background40Init();
void Background40Exit();
void Background40Update();
void Background40Draw(BackgroundPass pass);
