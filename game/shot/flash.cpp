// The flash pool is empty until the weapons and effects that make flashes are built.
#include "game/shot/flash.h"

void FlashInit() {}
void FlashExit() {}
void FlashClear() {}
i32 FlashCreate(i32, const Vector3*, f32, u32, i32, i32) { return -1; }
