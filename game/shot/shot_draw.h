// What the shot and effect draws share: the projection of world points onto the screen.
#pragma once
#include "engine/types.h"

// point[0], point[1]: a world x, y, rewritten in place as screen pixels (the camera centre lands
// on (320, 240); world x grows toward the screen's left, world y toward its top).
void WorldToScreen(f32* point);
