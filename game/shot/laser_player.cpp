// The player's laser behaviours are not built yet: a laser keeps its empty chain.
#include "game/shot/laser.h"

i32 LaserUpdatePlayer(i32 index) { return index; }
