// Scene 14: one full-screen picture with music for 501 frames, then the Result scene.
#pragma once
#include "engine/types.h"
#include "game/shell/input.h"

class Surface;

struct EndingState {
  i32 frameCounter;
  InputState input;  // read, not used
  Surface* picture;
};
extern EndingState gEndingState;

void EndingInit();
void EndingExit();
void EndingDraw();
