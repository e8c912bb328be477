// The missile handler of stage 5.
#include "game/shot/missile.h"

i32 MissileUpdateStage5(i32 index, i32, i32, i32, i32) { return index; }
