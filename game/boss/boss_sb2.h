// The sb2 core (stage 7): it waits for orders from its base or fortress and runs the laser,
// mine and beam attacks they ask for. Its behaviour, BossAiSb2, is declared with the others.
#pragma once
#include "game/boss/boss.h"
