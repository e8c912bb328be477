// The missile handler of stage 4.
#include "game/shot/missile.h"

i32 MissileUpdateStage4(i32 index, i32, i32, i32, i32) { return index; }
