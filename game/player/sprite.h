// SPRITE: familiars released as missiles, a pair per run while the button is held; the dash
// form hands the first locked target to every sprite of hers that has none; the hyper attack
// releases a stream of 21 in random directions.
#pragma once
#include "engine/types.h"

void SpriteModelSet(i32 variant);
void SpriteUpdate(i32 playerIndex);
void SpriteGuideUpdate(i32 playerIndex);
void SpriteHyperUpdate(i32 playerIndex);
void SpriteHyperDashUpdate(i32 playerIndex);
void SpriteDraw(i32 playerIndex);
void SpriteHyperDraw(i32 playerIndex);
void SpriteActionRows();
