// TRAP: mines laid where she stands (at most three out) or thrown in a steerable dash; the
// hyper attack lays four in a cross or throws four in a fan, whatever the count.
#pragma once
#include "engine/types.h"

// Her traps on the missile list: laid (50) and thrown (51).
i32 TrapCount(u32 playerId);
void TrapModelSet(i32 variant);
void TrapUpdate(i32 playerIndex);
void TrapThrowUpdate(i32 playerIndex);
void TrapHyperUpdate(i32 playerIndex);
void TrapHyperThrowUpdate(i32 playerIndex);
void TrapDraw(i32 playerIndex);
void TrapHyperDraw(i32 playerIndex);
void TrapThrowDraw(i32 playerIndex);
void TrapActionRows();
