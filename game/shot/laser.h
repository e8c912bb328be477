// Lasers: polylines of hit segments rebuilt every frame.
#pragma once
#include "engine/types.h"

void LaserInit();
void LaserExit();
void LaserUpdate();
void LaserDraw();
