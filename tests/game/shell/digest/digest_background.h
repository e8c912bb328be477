// The backgrounds and the screen view part of the play digest.
#pragma once
#include "tests/game/shell/digest/digest.h"

inline void DigestBackgrounds(Digest& d) { (void)d; }
