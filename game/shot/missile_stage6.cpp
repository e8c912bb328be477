// The missile handler of stage 6.
#include "game/shot/missile.h"

i32 MissileUpdateStage6(i32 index, i32, i32, i32, i32) { return index; }
