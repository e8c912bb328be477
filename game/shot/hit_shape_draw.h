// The debug view of every hit shape: players, enemies, beams, missiles, flashes and laser
// segments outlined over the finished frame while the second extra-option byte is set.
#pragma once
#include "engine/matrix.h"
#include "engine/types.h"
#include "game/shell/geometry.h"

// Outlines one shape (a 36-sided circle and/or the turned box) in screen space; colour is ARGB.
void HitShapeDraw(const Vector3* pos, const HitArea* area, u32 colour);
// Every record's shape turned by its own angle; the records are left as they are.
void HitShapeDrawAll();
