#include "game/effect/blur.h"

BlurState gBlur = {0.0f, nullptr, 0};

void BlurInit() {
  gBlur.level = 0.0f;
  gBlur.captured = 0;
}
void BlurUpdate() {}
void BlurDraw() {}
void BlurSet(i32, i32, u32, f32) {}
