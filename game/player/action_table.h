// The weapon records of the action table: which actions are weapons, and under which names.
#pragma once
#include "engine/types.h"

constexpr i32 kPlayerActionCount = 195;

struct WeaponRecord {
  u32 slotMask;          // 2 main, 4 sub, 8 special, ORed; 1 for an action that is no weapon
  char textKey[128];     // key of the weapon's description text
  char displayName[64];  // the name the replay summary writes; empty for no weapon
  u8 implemented;        // 1 finished, 0 registered but unfinished
  u32 weaponNumber;      // WeaponNumber 1-26, 0 for every action that is not a first action
};

// One record per PlayerAction, filled by ActionTableInit.
extern WeaponRecord WeaponRecordTable[kPlayerActionCount];
