// The hime boss (stages 8 and 17) and its fourth-difficulty variant: their sequence tables and
// choice rules.
#pragma once
#include "engine/types.h"
#include "game/boss/boss_frame.h"

extern const PatternSequenceTable kHimeTable;
extern const BossChoiceRule kHimeRule;
extern const PatternSequenceTable kHimeSpecialTable;
extern const BossChoiceRule kHimeSpecialRule;
