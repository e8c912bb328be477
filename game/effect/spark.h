// Sparks: head points that fly a fixed distance a frame, dragging a fading trail of lines.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"

struct SparkRecord {
  i32 type;
  i32 red, green, blue;  // 0..255, low 8 bits used
  i32 trailLength;       // most points the trail keeps
  i32 age;
  i32 sourceId;
  f32 alpha;
  std::vector<Vector3> trail;  // newest (the head) first; the record owns it
  f32 direction;
  f32 targetDirection;
  f32 turnStep;
  f32 speed;
};
extern std::vector<SparkRecord> SparkList;

void SparkInit();
void SparkExit();
void SparkCreate(const Vector3* position, i32 type, i32 red, i32 green, i32 blue, i32 trailLength, i32 count,
                 f32 angle, i32 sourceId);
void SparkUpdate();
void SparkDraw();
void SparkRecordReset(SparkRecord* record);
