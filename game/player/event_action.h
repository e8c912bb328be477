// The scripted performances of the story's cut-ins: the coat (18), the fall (20), the burst that
// leads into the coat poses (21), the embrace (23), the rage with a sword stroke (24) and the
// roll (25). The stage scripts enter them; the stick is dead while they run.
#pragma once
#include "engine/matrix.h"
#include "engine/types.h"

// Six effects 20/21 at point and six particle groups of count at particlePoint around it.
void EventBurst(i32 playerIndex, const Vector3& point, i32 count, const Vector3& particlePoint);

void CoatModelSet(i32 variant);
void FallModelSet(i32 variant);
void CoatBurstModelSet(i32 variant);
void EmbraceModelSet(i32 variant);
void RageModelSet(i32 variant);
void RollModelSet(i32 variant);
void CoatUpdate(i32 playerIndex);
void FallUpdate(i32 playerIndex);
void CoatBurstUpdate(i32 playerIndex);
void EmbraceUpdate(i32 playerIndex);
void RageUpdate(i32 playerIndex);
void RollUpdate(i32 playerIndex);
void CoatDraw(i32 playerIndex);
void FallDraw(i32 playerIndex);
void CoatBurstDraw(i32 playerIndex);
void EmbraceDraw(i32 playerIndex);
void RageDraw(i32 playerIndex);
void RollDraw(i32 playerIndex);
void EventActionRows();
