// The behaviour of the player weapons' missiles (types below 500).
#include "game/shot/missile.h"

// The player weapons' missiles do not move yet.
i32 MissileUpdateCommon(i32, i32 index, i32) { return index; }
