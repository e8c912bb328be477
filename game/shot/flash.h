// Flashes: damage areas that live one frame. Every flash made during a frame's update is tested
// by that frame's hit tests and dropped by FlashClear after the frame's draw.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"
#include "game/shell/geometry.h"

struct FlashRecord {
  i32 type;
  i32 serial;
  i32 aux;             // the creator's spare word, read by nothing
  u32 owner;           // ObjectHandle: a player id (bit 30) or an enemy unique ID
  i32 dodge;           // 0: a dashing player is not touched
  i32 side;            // ShotSide: 1 hits enemies, 2 hits players, 3 both
  Vector3 pos;
  f32 angle;           // the shape's angle and the direction a damaged player is thrown
  HitShape shape;
  f32 shapeAngle;      // with shape a HitArea; only the debug overlay fills it
  i32 damage;
  f32 knockBack;
  u8 barrierOnHit;     // a damaged player gets the short barrier
};

extern std::vector<FlashRecord> FlashList;
// The serial of the next flash; FlashInit sets it to 100.
extern i32 FlashSerialCounter;

void FlashInit();
void FlashExit();
// Drops the frame's flashes; the serials count on.
void FlashClear();
// Index of the new flash, or -1 for a type it does not know (the serial is used up all the same).
// Appending may move every flash: write into the new record through the index at once.
i32 FlashCreate(i32 type, const Vector3* position, f32 angle, u32 owner, i32 aux, i32 side);
