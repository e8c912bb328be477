// EDGE: the heroine herself is the blade, thrown forward and ramming while the button is held;
// the hyper is a ram that bounces off every enemy it strikes.
#pragma once
#include "engine/types.h"

// The serial of the locked target the hyper ram last turned to (-1: none), and the damage of
// its next strike. Target serials start again with every stage, so Game Init resets both.
extern i32 EdgeHyperTarget;
extern i32 EdgeHyperDamage;
void EdgeGameInit();

void EdgeModelSet(i32 variant);
void EdgeUpdate(i32 playerIndex);
void EdgeHyperUpdate(i32 playerIndex);
void EdgeHyperDraw(i32 playerIndex);
void EdgeActionRows();
