// The nath boss (stages 5 and 14) and its fourth-difficulty variant: their sequence tables and
// choice rules. Both behaviours are declared with the other bosses.
#pragma once
#include "engine/types.h"
#include "game/boss/boss.h"
#include "game/boss/boss_frame.h"

extern const PatternSequenceTable kNathTable;
extern const BossChoiceRule kNathRule;
extern const PatternSequenceTable kNathSpecialTable;
extern const BossChoiceRule kNathSpecialRule;
