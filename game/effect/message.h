// Floating combat words.
#pragma once
#include "engine/matrix.h"
#include "engine/types.h"

void MessageInit();
void MessageExit();
void MessageUpdate();
void MessageDraw();
// A floating combat word: kind 0 "cancel", 2 the charge word.
void MessageAdd(const Vector3* position, i32 kind, i32 id);
