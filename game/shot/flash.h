// Flashes: damage areas that live one frame.
#pragma once
#include "engine/types.h"

void FlashInit();
void FlashExit();
void FlashClear();
