// A recorder in front of MissileExplode: while the list is set, each explosion's index lands in
// it (the real explosion still runs).
#pragma once
#include <vector>

#include "engine/types.h"

extern std::vector<i32>* gExplodedMissiles;
