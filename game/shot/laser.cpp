// The laser pool is empty until the weapons and enemies that fire lasers are built.
#include "game/shot/laser.h"

void LaserInit() {}
void LaserExit() {}
void LaserUpdate() {}
void LaserDraw() {}
void LaserCreate(const Vector3*, TypeId, f32, ObjectHandle, ShotSide) {}
