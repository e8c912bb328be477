// Keyframed joint motions of multi-part enemies, and the placement of a part on its parent.
#pragma once
#include <vector>

#include "engine/types.h"

// One key: its place in the motion (0 to 1 of the length), the joint angle added to the parent's
// angle, and a shift of the part along its own axes at scale 1.
struct MotionKey {
  f32 time;
  f32 jointAngle;
  f32 offsetX;
  f32 offsetY;
};

struct JointMotion {
  std::vector<MotionKey> keys;  // rising time, the first at 0 and the last at 1
  i32 length;                   // frames
  u8 loop;                      // 1 repeats; 0 plays once and holds its last key
};

// Indexed by motion number. 0, 1 and 2 are placement modes and stay empty, as do 33 and 36.
constexpr i32 kEnemyMotionCount = 77;
extern JointMotion EnemyMotionTable[kEnemyMotionCount];

// Once before the first frame and once after the main loop.
void EnemyMotionInit();
void EnemyMotionExit();
// Places the part on its parent by the part's motion, then every part of the part.
void EnemyPartPlace(i32 partIndex, i32 parentIndex, u8 mirror);
// Turns the part toward its parent's angle by the difference over the lag and sets it on its
// joint; the part's own parts are left alone.
void EnemyPartPlaceLagging(i32 partIndex, f32 lag);
