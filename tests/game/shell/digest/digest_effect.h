// The effect pools (effects, smoke, sparks, particles, words, blur, after-images) part of the play digest.
#pragma once
#include "tests/game/shell/digest/digest.h"

inline void DigestEffects(Digest& d) { (void)d; }
