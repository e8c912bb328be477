// The lock-on lists of a play: the targets the players locked on to, and the markers of the
// enemies that locked on to the heroine. Both grow in, turn, and fade out before they go.
#pragma once
#include "engine/types.h"

bool TargetAcquireNearest(i32 playerIndex);
bool TargetAcquireInFront(i32 playerIndex, f32 facing);
i32 TargetAcquireRandom();
void TargetRefresh(i32 playerIndex);
i32 TargetGetEnemyId(i32 serial);
i32 TargetGetEnemyIndex(i32 serial);
f32 TargetAngleFromPlayer(i32 serial, i32 playerIndex);
bool TargetIsBeyondPlayerX(i32 serial, i32 playerIndex);
void TargetKeepFirst(i32 playerIndex);
void TargetUpdate();
void TargetDraw();
i32 LockCreate(i32 enemyId);
void LockUpdate();
void LockDraw();
