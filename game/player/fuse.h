// FUSE: the wire-laying dash. Its draw also serves the flight after the last boss and EDGE.
#pragma once
#include "engine/types.h"

// The dash frames turned to the aim, never mirrored.
void FuseDraw(i32 playerIndex);
