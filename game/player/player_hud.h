// The heroine's status in the screen's top-left corner: the hyper gauge arcs and their count, the
// HP and recovery-ceiling bars, the score, the heat in per cent, the lock-on indicator; with the
// assist display, the ring around her and the pod counter.
#pragma once
#include "engine/types.h"

// The phase of the lock indicator's glow, in radians.
extern f32 HudLockPhase;

void PlayerHudDraw();
