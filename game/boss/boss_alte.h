// The alte boss (stages 1 and 10) and its fourth-difficulty variant: their sequence tables and
// choice rules, and the spray that the cih boss borrows for its own wind-ups.
#pragma once
#include "engine/types.h"
#include "game/boss/boss_frame.h"

extern const PatternSequenceTable kAlteTable;
extern const BossChoiceRule kAlteRule;
extern const PatternSequenceTable kAlteSpecialTable;
extern const BossChoiceRule kAlteSpecialRule;

// Six spray effects (20 or 21) around the boss, one per sixth of a turn.
void AlteSpray(i32 boss);
