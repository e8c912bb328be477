// PULSEGUN: a charge in four levels held in the action itself (150, then 152 to 154), a pulse
// laser of the reached level with a recoil on release, and a shock ball after the hyper opening.
#pragma once
#include "engine/types.h"

void PulseGunModelSet(i32 variant);
void PulseGunUpdate(i32 playerIndex);
void PulseGunHyperUpdate(i32 playerIndex);
void PulseGunDraw(i32 playerIndex);
void PulseGunActionRows();
