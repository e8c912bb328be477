// BAZOOKA: one heavy shell with a recoil that throws the heroine back, and a hyper attack of
// ten homing rockets from a half circle behind her.
#pragma once
#include "engine/types.h"

void BazookaModelSet(i32 variant);
void BazookaUpdate(i32 playerIndex);
void BazookaHyperUpdate(i32 playerIndex);
void BazookaDraw(i32 playerIndex);
void BazookaHyperDraw(i32 playerIndex);
void BazookaActionRows();
