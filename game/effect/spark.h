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
