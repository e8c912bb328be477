// Whips: chains of joints with trails, drawn by side.
#pragma once
#include "engine/types.h"

void WhipInit();
void WhipExit();
void WhipUpdate();
void WhipDraw(u32 side);
