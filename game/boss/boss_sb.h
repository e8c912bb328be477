// The sb boss (stages 6 and 15) and its fourth-difficulty variant: their sequence tables and
// choice rules.
#pragma once
#include "engine/types.h"
#include "game/boss/boss_frame.h"

extern const PatternSequenceTable kSbTable;
extern const BossChoiceRule kSbRule;
extern const PatternSequenceTable kSbSpecialTable;
extern const BossChoiceRule kSbSpecialRule;
