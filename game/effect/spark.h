// Sparks, each with its own trail of points.
#pragma once
#include <vector>

#include "engine/types.h"

struct SparkRecord {
  f32 x, y, z;
};
extern std::vector<SparkRecord> SparkList;

void SparkExit();
void SparkUpdate();
void SparkDraw();
void SparkCreate(const f32* pos, i32 type, i32 red, i32 green, i32 blue, i32 life, i32 count, f32 angle, u32 sourceId);
