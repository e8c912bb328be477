// BUSTER: one laser per action from the player's position, which the stick sweeps slowly while
// it lasts; a walking dash variant and a hyper beam.
#pragma once
#include "engine/types.h"

void BusterModelSet(i32 variant);
void BusterUpdate(i32 playerIndex);
void BusterHyperUpdate(i32 playerIndex);
void BusterDashUpdate(i32 playerIndex);
void BusterDraw(i32 playerIndex);
void BusterActionRows();
