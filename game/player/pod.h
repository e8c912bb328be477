// POD: drones that circle the heroine (at most five), put out one by one while the button is
// held; started with the dash down the circling pods are sent off at the aim; the hyper puts
// out a full ring, or launches every pod she has.
#pragma once
#include "engine/types.h"

// Her pods on the missile list: types 60 to 69 except those leaving the field (64).
i32 PodCount(u32 playerId);
void PodModelSet(i32 variant);
void PodUpdate(i32 playerIndex);
void PodSendUpdate(i32 playerIndex);
void PodHyperUpdate(i32 playerIndex);
void PodDraw(i32 playerIndex);
void PodSendDraw(i32 playerIndex);
void PodHyperDraw(i32 playerIndex);
void PodActionRows();
