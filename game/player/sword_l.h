// SWORD-L: SWORD with a whip blade, and the hyper star burst that ZAPPER shares.
#pragma once
#include "engine/types.h"

// Two cross effects distance ahead at the first frame, then eight slash lines flying out in all
// directions at the first frame + 2, + 8 and + 14.
void MeleeStarBurst(i32 playerIndex, f32 distance, i32 firstFrame);

void SwordLModelSet(i32 variant);
void SwordLUpdate(i32 playerIndex);
void SwordLHyperUpdate(i32 playerIndex);
void SwordLDashUpdate(i32 playerIndex);
void SwordLDraw(i32 playerIndex);
void SwordLHyperDraw(i32 playerIndex);
void SwordLDashDraw(i32 playerIndex);
void SwordLActionRows();
