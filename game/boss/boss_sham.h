// The sham boss (stages 4 and 13): its sequence table and choice rule.
#pragma once
#include "engine/types.h"
#include "game/boss/boss_frame.h"

extern const PatternSequenceTable kShamTable;
extern const BossChoiceRule kShamRule;
// The fourth difficulty's table; its choice rule is the same as the other difficulties'.
extern const PatternSequenceTable kShamSpecialTable;
extern const BossChoiceRule kShamSpecialRule;
