// The actions forced on the heroine: knock-back, defeat, being held, the drift with the dash
// blocked, and the flight out of the arena after the last boss.
#pragma once
#include "engine/types.h"

void DamageUpdate(i32 playerIndex);       // 11
void DamageDraw(i32 playerIndex);         // 11 and 50
void DefeatUpdate(i32 playerIndex);       // 12
void DefeatDraw(i32 playerIndex);         // 12
void HoldUpdate(i32 playerIndex);         // 13
void HoldDraw(i32 playerIndex);           // 13
void FlyAwayUpdate(i32 playerIndex);      // 26
void DashBlockedUpdate(i32 playerIndex);  // 50
// Blocks the dash for the frames and sets her drifting in action 50.
void PlayerBlockDash(i32 playerIndex, i32 frames);
