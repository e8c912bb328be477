// What the sub and special launchers share: the upright frame draw and the registration of
// their rows in the action table.
#pragma once
#include "engine/types.h"

class Model;

// As ActionFrameDraw, but the plane is not turned toward the aim; facing the screen's left it
// is mirrored (pi about z, then pi about x).
void ActionFrameDrawUpright(i32 playerIndex, Model* m);
// Puts the rows of every sub and special launcher into the action table.
void SubWeaponActionRows();
