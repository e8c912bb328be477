// The missile handler of stage 8.
#include "game/shot/missile.h"

i32 MissileUpdateStage8(i32 index, i32, i32, i32, i32) { return index; }
