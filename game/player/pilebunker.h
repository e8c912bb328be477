// PILEBUNKER: held, it charges through three levels (actions 120, 122, 123, 124); let go, it
// throws the heroine at the aim and drives one heavy strike 50 ahead. The hyper is one lunge and
// the largest strike with a ring of blasts.
#pragma once
#include "engine/types.h"

void PileBunkerModelSet(i32 variant);
void PileBunkerUpdate(i32 playerIndex);
void PileBunkerHyperUpdate(i32 playerIndex);
void PileBunkerDraw(i32 playerIndex);
void PileBunkerHyperDraw(i32 playerIndex);
void PileBunkerActionRows();
