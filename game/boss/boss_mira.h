// The mira boss (stages 3 and 12) and its fourth-difficulty variant: their sequence tables and
// choice rules.
#pragma once
#include "engine/types.h"
#include "game/boss/boss_frame.h"

extern const PatternSequenceTable kMiraTable;
extern const BossChoiceRule kMiraRule;
extern const PatternSequenceTable kMiraSpecialTable;
extern const BossChoiceRule kMiraSpecialRule;
