// SHOCK: one shock shot; the hyper attack fires one large shock beam from just ahead of her.
#pragma once
#include "engine/types.h"

void ShockModelSet(i32 variant);
void ShockUpdate(i32 playerIndex);
void ShockHyperUpdate(i32 playerIndex);
void ShockDraw(i32 playerIndex);
void ShockActionRows();
