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

using ActionModelSetFunction = void (*)(i32 variant);  // costume 1, 2, or 0 for the event sets
using ActionUpdateFunction = void (*)(i32 playerIndex);
using ActionDrawFunction = void (*)(i32 playerIndex);

// Three parallel arrays indexed by PlayerAction; a null entry is skipped.
struct ActionTableArrays {
  ActionModelSetFunction modelSet[kPlayerActionCount];
  ActionUpdateFunction update[kPlayerActionCount];
  ActionDrawFunction draw[kPlayerActionCount];
};
extern ActionTableArrays ActionTable;

// The do-nothing entry of the table.
void ActionNothing(i32);

// One record per PlayerAction, filled by ActionTableInit.
extern WeaponRecord WeaponRecordTable[kPlayerActionCount];

// Fills the action table and the weapon records, makes the replay and screen folders in the save
// folder, and starts the screenshot count at 0.
void ActionTableInit();
