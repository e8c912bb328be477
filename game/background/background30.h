// Background 30: the desert of stage 3. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

struct Background30State {
  Vector3 eyePosition;  // read by the stage-3 enemies
  f32 cameraHeight;     // set by the stage-3 script, lowered in its phases 3 and 4
};
extern Background30State gBackground30;

void Background30Init();
void Background30Exit();
void Background30Update();
void Background30Draw(BackgroundPass pass);
