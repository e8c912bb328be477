// The cih boss (stages 2 and 11) and its fourth-difficulty variant: their sequence tables and
// choice rules, and the column tables that the rain and the falling drops shuffle.
#pragma once
#include "engine/types.h"
#include "game/boss/boss_frame.h"

extern const PatternSequenceTable kCihTable;
extern const BossChoiceRule kCihRule;
extern const PatternSequenceTable kCihSpecialTable;
extern const BossChoiceRule kCihSpecialRule;

// The rain's columns: the even slots are the left fans' columns, the odd slots the right ones'.
extern i32 CihRainColumns[8];
// The drops' columns, one per drop in the order they fall.
extern i32 CihDropColumns[6];
