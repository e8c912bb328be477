// The bosses not yet written: their behaviours pass the index on.
#include "game/boss/boss.h"
#include "game/boss/boss_stage8.h"

i32 BossAiShamSpecial(i32 enemy) { return enemy; }
