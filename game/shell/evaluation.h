// The results of a stage that Game Exit stores: the time bonus of a fast story clear and the
// stage's grade (0 best to 4 worst, 5 no grade).
#pragma once
#include "engine/types.h"

i32 TimeBonus();
i32 EvaluateResult();
