// Lasers: polylines of hit segments rebuilt every frame.
#pragma once
#include "engine/matrix.h"
#include "engine/types.h"
#include "game/shot/beam.h"

void LaserInit();
void LaserExit();
void LaserUpdate();
void LaserDraw();
// Fires a laser of that kind from the point along the angle. Makes nothing until lasers are built.
void LaserCreate(const Vector3* position, TypeId type, f32 angle, ObjectHandle owner, ShotSide side);
