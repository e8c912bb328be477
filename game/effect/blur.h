// The full-screen blur: while it runs, each frame draws the last captured screen over the new
// one, and the Game draw captures the result again.
#pragma once
#include "engine/types.h"

class Texture;

struct BlurState {
  u8 active;
  f32 level;  // 0 idle; climbs toward 1.0 while active, then decays
  i32 maxAlpha;
  i32 frames;
  u8 captured;  // the texture holds a capture made since the blur last started from idle
  u32 blendMode;
  Texture* texture;  // 1024 x 1024; the top-left 640 x 480 hold the capture
};
extern BlurState gBlur;

void BlurInit();
void BlurExit();
void BlurSet(i32 frames, i32 maxAlpha, u32 blendMode, f32 startLevel);
void BlurUpdate();
void BlurDraw();
// Starts or prolongs the full-screen blur.
void BlurSet(i32 frames, i32 maxAlpha, u32 blendMode, f32 startLevel);
