// MACHINEGUN: a stream of small shots while its button is held, the player walking slowly and
// the aim creeping toward the target or the stick; its hyper attack releases four gun pods.
// SWORD-W and VEIL run these same functions.
#pragma once
#include "engine/types.h"

void MachineGunModelSet(i32 variant);
void MachineGunUpdate(i32 playerIndex);
void MachineGunHyperUpdate(i32 playerIndex);
void MachineGunDraw(i32 playerIndex);
void MachineGunHyperDraw(i32 playerIndex);
void MachineGunActionRows();
