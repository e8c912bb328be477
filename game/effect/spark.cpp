#include "game/effect/spark.h"

std::vector<SparkRecord> SparkList;

void SparkExit() { std::vector<SparkRecord>().swap(SparkList); }
void SparkUpdate() {}
void SparkDraw() {}
void SparkCreate(const Vector3*, i32, i32, i32, i32, i32, i32, f32, i32) {}
