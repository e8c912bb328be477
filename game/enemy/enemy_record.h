// The one record of every enemy, boss and separately moving enemy part, and its reset.
#pragma once
#include <vector>

#include "engine/types.h"
#include "game/shell/geometry.h"

// The fixed unique ID of the stage's boss; issued IDs start at 100 and never meet it.
constexpr i32 BossUniqueId = 11;

// Bits of `status` (running effects) and of `immuneMask` (the effects a record cannot hold).
constexpr u32 StatusWreck = 0x01;
constexpr u32 StatusBurning = 0x20;
constexpr u32 StatusDying = 0x40;
constexpr u32 StatusTrailA = 0x100;
constexpr u32 StatusTrailB = 0x200;

// Bits of `hitMask`: the shot families an invulnerable record stops.
constexpr u32 HitMaskBeams = 4;
constexpr u32 HitMaskMissiles = 8;

// The draw passes an enemy can be drawn in.
constexpr i32 EnemyLayerLow = 64;
constexpr i32 EnemyLayerMiddle = 128;
constexpr i32 EnemyLayerFront = 256;

// A plain value: copying it copies every field and makes a copy of its ID list. The member
// initialisers are the reset values, so even a record made without EnemyRecordReset starts clean.
struct EnemyRecord {
  i32 uniqueId = 0;          // EnemyUniqueId: 100 up when issued, or 11 (boss), 12
  i32 kind = 0;              // EnemyKind: its meaning belongs to the stage
  i32 drawLayer = 64;        // the EnemyDraw pass: 64, 128 or 256
  u8 invulnerable = 0;       // a solid body that takes no damage
  i32 age = 0;               // frames lived
  i32 routine = 0;           // AI routine: below 100 the common behaviour
  i32 stepTimer = 0;         // frames in the current step
  i32 deathTimer = 0;        // frames since the dying bit was set
  i32 subStep = 0;
  i32 step = 0;
  i32 hp = 0;
  i32 maxHp = 0;
  f32 angle = 0.0f;          // facing, radians
  f32 heading = 0.0f;        // direction of movement, radians
  f32 scaleX = 1.0f;         // the main draw factor
  f32 scaleY = 1.0f;         // a second draw factor (alpha, brightness, shape or frame)
  u8 mirror = 1;             // non-zero: the sprite is mirrored
  f32 speed = 0.0f;          // world units per frame along the heading
  f32 aux = 0.0f;            // a behaviour's working value
  f32 position[3] = {0.0f, 0.0f, 0.0f};
  u8 hittable = 0;           // shots, flashes and lasers test the record
  u8 visible = 1;            // with hittable: the record can be locked on to
  u8 edgeArrow = 0;          // an arrow at the screen edge while off screen
  u8 guard = 0;              // struck shots do no damage and show a guard word
  HitArea hitShape = {{0.0f, 0.0f, 0.0f}, 0.0f};
  i32 score = 0;             // score weight of hits and of the defeat
  i32 reward = 0;            // added to the defeating player's reward sum
  u32 status = 0;            // Status* bits
  u32 immuneMask = 0x60;     // Status* bits this record cannot hold
  u32 hitMask = 30;          // HitMask* bits
  i32 barrierCounter = 0;    // non-zero while a barrier ring is up
  f32 barrierSize = 0.0f;    // the ring's radius
  i32 sizeClass = 2;         // 1 to 4: the body's size for burning
  i32 extraUpdates = 0;      // extra boss runs
  u8 noHit = 0;              // beams do not test the record
  i32 motion = -1;           // how a part is placed on its parent
  i32 motionFrame = 0;
  i32 parentId = -1;         // -1 for a root, else the parent's unique ID
  std::vector<u32> idList;   // kept empty
  f32 jointOffset[3] = {0.0f, 0.0f, 0.0f};  // the part's own point on the joint
  f32 pivotOffset[3] = {0.0f, 0.0f, 0.0f};  // the joint's point in the parent's frame
};

// Gives every field its reset value; the ID list's storage is freed and the list left empty.
void EnemyRecordReset(EnemyRecord* record);
