// Areas that act on everything of one kind they touch this frame: status effects on players,
// missiles blown up, beams broken or swallowed. Blasts, bombs and emitters call them.
#pragma once
#include "engine/matrix.h"
#include "engine/types.h"
#include "game/shell/geometry.h"

// victims 1 or 3; flags 64 blocks the dash, 128 drains the hyper gauge, 32 overheats, each for
// value frames.
void HitPlayersInShape(i32 victims, const Vector3* pos, const HitArea* area, u32 flags, i32 value);
// side: the shots' side, 3 every side.
void MissileDestroyInShape(const Vector3* pos, const HitArea* area, i32 side);
void BeamBreakInShape(const Vector3* pos, const HitArea* area, i32 side);
// mode 100 and 200 show what swallowed the beams; true when one was absorbed.
bool BeamAbsorbInShape(const Vector3* pos, const HitArea* area, i32 side, i32 mode);
