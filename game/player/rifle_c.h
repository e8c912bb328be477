// RIFLE-C: a quick bullet at frame 12, a heavy dash bullet, a charge that loops while held and
// fires on release, and a growing energy ball after the hyper opening.
#pragma once
#include "engine/types.h"

void RifleCModelSet(i32 variant);
void RifleCUpdate(i32 playerIndex);
void RifleCHyperUpdate(i32 playerIndex);
void RifleCDashUpdate(i32 playerIndex);
void RifleCChargeUpdate(i32 playerIndex);
void RifleCDraw(i32 playerIndex);
void RifleCHyperDraw(i32 playerIndex);
void RifleCDashDraw(i32 playerIndex);
void RifleCChargeDraw(i32 playerIndex);
void RifleCActionRows();
