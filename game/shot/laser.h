// Lasers: chains of hit segments that their behaviours lay out anew every frame, from the
// laser's origin along its direction.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"
#include "game/shell/geometry.h"

class Texture;

struct LaserSegment {
  HitShape shape;   // a circle, or a box turned by angle
  f32 shapeAngle;   // with shape a HitArea; only the debug overlay fills it
  i32 dodge;        // a copy of a dodge mode; the hit tests read the laser's
  i32 damage;       // 0: touches but deals nothing this frame
  f32 knockBack;
  f32 angle;
  Vector3 pos;
  f32 drawScale;
  f32 drawAlpha;
};

// Bit of LaserRecord::flags: the laser stops at the first target it touches.
constexpr u32 LaserFlagCut = 0x4;
// A dashing player cuts the laser too; no type sets it.
constexpr u32 LaserFlagCutByDash = 0x8;

struct LaserRecord {
  i32 type;            // below 1000 a player laser, else a stage laser
  i32 side;            // ShotSide
  u32 flags;
  i32 dodge;           // 0: a dashing player grazes the laser
  i32 pierceHp;        // -1 none; enemies at or below this HP do not cut the laser
  u8 barrierOnHit;
  u8 hitsThroughBarrier;
  u32 owner;           // ObjectHandle of the shooter; an owning enemy is neither cut nor hurt
  i32 age;
  Vector3 pos;
  f32 phase;
  f32 angle;
  i32 drawVariant;
  std::vector<LaserSegment> segments;  // origin end first
};

extern std::vector<LaserRecord> LaserList;
// "lay_common" and "lay_player"; null while not loaded.
extern Texture* LaserCommonTexture;
extern Texture* LaserPlayerTexture;

void LaserInit();
void LaserExit();
// Frees the record's segments and erases it; the later records move down one place.
void LaserErase(i32 index);
// Appends a laser with no segments; it may move every record of LaserList.
void LaserCreate(i32 type, const Vector3* position, f32 angle, u32 owner, i32 side);
// Runs every laser's behaviour once, lasers appended on the way included.
void LaserUpdate();
void LaserDraw();
// One frame of the laser at index; the index to go on from (index - 1 after erasing it).
i32 LaserUpdatePlayer(i32 index);
// Restarts the player lasers' sparkle alternation; LaserInit does it for every stage.
void LaserPlayerCountersReset();
i32 LaserUpdateStage(i32 index);
