#include "game/effect/spark.h"

std::vector<SparkRecord> SparkList;

void SparkExit() { std::vector<SparkRecord>().swap(SparkList); }
void SparkUpdate() {}
void SparkDraw() {}
