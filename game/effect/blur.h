// The full-screen blur: a level, and the 640x480 capture of the last frame it draws from.
#pragma once
#include "engine/types.h"

class Texture;

struct BlurState {
  f32 level;
  Texture* texture;
  u8 captured;
};
extern BlurState gBlur;

void BlurInit();
void BlurUpdate();
void BlurDraw();
// Starts or prolongs the full-screen blur.
void BlurSet(i32 frames, i32 maxAlpha, u32 blendMode, f32 startLevel);
