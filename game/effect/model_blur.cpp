/*
 * Stores the address of the caller's frame counter at init and forgets it at exit.
 */
#include "game/effect/model_blur.h"

static u32* gModelBlurFrame = nullptr;

void ModelBlurInit(u32* frameCounter) { gModelBlurFrame = frameCounter; }
void ModelBlurExit() { gModelBlurFrame = nullptr; }
void ModelBlurUpdate() {}
void ModelBlurDraw(u32) {}
void ModelBlurAdd(i32, i32, Model*, u8, f32, f32, f32, f32) {}
