// The pause menu of the Game scene: return to play, retry, or leave the stage.
#pragma once
#include "engine/types.h"

class Texture;

struct PauseState {
  u8 active;
  i32 state;  // 10 opening, 20 choosing, 90 closing
  i32 timer;
  i32 cursor;
  f32 alpha;
  Texture* picture;
};
extern PauseState gPause;

void PauseInit();
// Game Exit's release of the picture, between its log pair.
void PauseExit();
void PauseCheck();
void PauseUpdate();
void PauseDraw();
