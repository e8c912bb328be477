// ZAPPER: a long energy blade. A tap steps back and sweeps three strikes across the aim, a second
// press sweeps back with heavier ones, a dash-press lunges and strikes ahead and behind; held
// through the first 14 frames it raises a guard: a decoy body 50 ahead that takes every hit and
// no damage. The hyper is SWORD-L's with a cross of two long strikes.
#pragma once
#include "engine/types.h"

// 1 from the first frame of a swing until the button is seen up within its first 15 frames.
extern u8 ZapperHeld;
// The damage written into the next swing strike.
extern i32 ZapperSlashDamage;

void ZapperModelSet(i32 variant);
void ZapperUpdate(i32 playerIndex);
void ZapperHyperUpdate(i32 playerIndex);
void ZapperSecondUpdate(i32 playerIndex);
void ZapperGuardUpdate(i32 playerIndex);
void ZapperDashUpdate(i32 playerIndex);
void ZapperDecoyUpdate(i32 playerIndex);
void ZapperDraw(i32 playerIndex);
void ZapperHyperDraw(i32 playerIndex);
void ZapperSecondDraw(i32 playerIndex);
void ZapperGuardDraw(i32 playerIndex);
void ZapperDashDraw(i32 playerIndex);
void ZapperActionRows();
