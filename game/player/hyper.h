// The hyper activation pose (16), its scripted twin (27) and their draw.
#pragma once
#include "engine/types.h"

void HyperStartUpdate(i32 playerIndex);
void HyperPoseUpdate(i32 playerIndex);
void HyperStartDraw(i32 playerIndex);
