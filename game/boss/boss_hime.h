// The hime boss (stages 8 and 17): its sequence table and choice rule.
#pragma once
#include "engine/types.h"
#include "game/boss/boss_frame.h"

extern const PatternSequenceTable kHimeTable;
extern const BossChoiceRule kHimeRule;
