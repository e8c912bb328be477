// The flash pool is empty until the weapons and effects that make flashes are built.
#include "game/shot/flash.h"

void FlashInit() {}
void FlashExit() {}
void FlashClear() {}
