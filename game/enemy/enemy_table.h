// The enemy table: every live EnemyRecord of the stage, by value, in the order of creation, and
// the services the rest of the game uses on it. Within a frame records are found by index;
// across frames only by unique ID. Any append can move the table, so no service keeps a
// reference to a record across a call that may append or erase.
#pragma once
#include <vector>

#include "engine/types.h"
#include "game/enemy/enemy_record.h"

extern std::vector<EnemyRecord> EnemyTable;

// Logs the ID issued, returns the counter of the sprite-set table and adds one to it.
i32 EnemyIssueUniqueId();
// Index of the first record with that unique ID / parent ID / kind, scanning from 0; -1 when none.
i32 EnemyFindById(i32 uniqueId);
i32 EnemyFindByParent(i32 parentId);
i32 EnemyFindByKind(i32 kind);
i32 EnemyCountByKind(i32 kind);
// Erases every record of that kind; the same index is looked at again after each erasure.
void EnemyEraseByKind(i32 kind);
// The angle from the enemy at that index to the player with that ID; pi when there is none.
f32 EnemyAngleToPlayer(u32 playerId, i32 enemyIndex);
// With bit 64, marks every record below that unique ID in the part tree dying (death timer 0).
void EnemyMarkDescendantsDying(i32 uniqueId, i32 statusBit);
// Game Init: empties the table and frees its storage.
void EnemyTableClear();
// Game Exit: erases every record, frees the table's storage, then releases the sprite sets.
void EnemyExit();
