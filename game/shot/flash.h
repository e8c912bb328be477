// Flashes: damage areas that live one frame.
#pragma once
#include "engine/matrix.h"
#include "engine/types.h"

void FlashInit();
void FlashExit();
void FlashClear();
// Index of the new flash, or -1 for a type it does not know.
i32 FlashCreate(i32 type, const Vector3* position, f32 angle, u32 owner, i32 aux, i32 side);
