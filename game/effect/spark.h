// Sparks, each with its own trail of points.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"

struct SparkRecord {
  f32 x, y, z;
};
extern std::vector<SparkRecord> SparkList;

void SparkExit();
void SparkUpdate();
void SparkDraw();
// Appends count sparks of the type and colour, spreading around the angle.
void SparkCreate(const Vector3* position, i32 type, i32 red, i32 green, i32 blue, i32 life, i32 count, f32 angle,
                 i32 sourceId);
