// Whips: chained blades hanging from a player or an enemy, unrolling, swinging with each joint
// lagging behind the one before, leaving a trail; the enemies' whips strike with flashes.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"

constexpr i32 kWhipMaxJoints = 20;
constexpr i32 kWhipTrailLength = 10;

// A joint in the whip's own frame (root at the origin, before the turn to the owner's facing).
struct WhipJoint {
  Vector3 pos;
  f32 speed;  // the frame's swing speed, on joint 0 only
  f32 angle;  // where the next joint lies
};

struct WhipRecord {
  i32 kind;
  i32 age;
  u32 owner;  // ObjectHandle
  WhipJoint joints[kWhipMaxJoints];
  Vector3 trails[kWhipMaxJoints][kWhipTrailLength];  // newest first
  Vector3 rootPos;
  f32 rootOffset;
  i32 side;  // 1 a player's, 2 an enemy's
  i32 jointCount;
  f32 stiffness;
  f32 decay;
  f32 extension;  // 0 to 1: the chain unrolls over 10 frames
  f32 jointSpacing;
  f32 bladeHalfWidth;
  f32 swingSpeed;
  f32 swingAngle;
  f32 tilt;
  f32 baseAngle;
};

extern std::vector<WhipRecord> WhipList;

void WhipInit();
void WhipExit();
// Index of the new whip, or -1 (nothing appended) for a kind it does not know. Appending may
// move every whip.
i32 WhipCreate(i32 kind, i32 side, u32 owner, Vector3 pos, f32 angle);
// The record WhipCreate would append for the kind, the difficulty read now; false for a kind it
// does not know.
bool WhipRecordForKind(i32 kind, WhipRecord* out);
void WhipUpdate();
void WhipDraw(u32 side);
