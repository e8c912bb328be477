// BULLET: a rapid-fire gun of small missiles: seven-shot bursts, one heavy charged shot, and a
// spray of shots after the hyper opening.
#pragma once
#include "engine/types.h"

void BulletModelSet(i32 variant);
void BulletUpdate(i32 playerIndex);
void BulletHyperUpdate(i32 playerIndex);
void BulletChargeUpdate(i32 playerIndex);
void BulletDashUpdate(i32 playerIndex);
void BulletDraw(i32 playerIndex);
void BulletChargeDraw(i32 playerIndex);
void BulletActionRows();
