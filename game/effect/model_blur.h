// Model after-images.
#pragma once
#include "engine/types.h"

void ModelBlurInit(u32* frameCounter);
void ModelBlurExit();
void ModelBlurUpdate();
void ModelBlurDraw(u32 pass);
