// The stage laser behaviours are not built yet: a laser keeps its empty chain.
#include "game/shot/laser.h"

i32 LaserUpdateStage(i32 index) { return index; }
