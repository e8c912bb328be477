// The barrier ring an enemy raises for a number of frames: while it stands the shots strike a
// circle of its size and take no hit points. It lives in the record's barrier counter and size.
#pragma once
#include "engine/types.h"

// Starts the ring, or lengthens it; a ring with more frames left is not touched.
void BarrierRingStart(i32 index, i32 frames);
// One frame of the ring: the counter steps toward 0, the size grows, holds or shrinks.
void BarrierRingUpdate(i32 index);
// Every standing ring, in table order.
void BarrierRingDraw();
