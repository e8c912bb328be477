// Model after-images.
#pragma once
#include "engine/types.h"

// Declares an init, exit, update, draw and add interface that needs Model just as a pointer.
class Model;

void ModelBlurInit(u32* frameCounter);
void ModelBlurExit();
void ModelBlurUpdate();
void ModelBlurDraw(u32 pass);
void ModelBlurAdd(i32 colourKind, i32 pass, Model* model, u8 flip, f32 x, f32 y, f32 z, f32 angle);
