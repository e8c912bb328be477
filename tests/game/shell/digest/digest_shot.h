// The shot pools (beams, missiles, flashes, lasers, whips) part of the play digest.
#pragma once
#include "tests/game/shell/digest/digest.h"

inline void DigestShots(Digest& d) { (void)d; }
