// The missile handler of stage 7.
#include "game/shot/missile.h"

i32 MissileUpdateStage7(i32 index, i32, i32, i32, i32) { return index; }
