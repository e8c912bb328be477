/*
 * Holds the live enemy records in one vector and offers searches, counting, removal and teardown
 * over it. Records refer to each other by unique ID because an index is good only until an earlier
 * record is erased. The searches run from the front and return the first match or -1, so callers
 * must test the result before indexing.
 */
#include "game/enemy/enemy_table.h"

#include <cmath>

#include "engine/app_frame.h"
#include "game/enemy/model_set.h"
#include "game/player/player_list.h"

std::vector<EnemyRecord> EnemyTable;

i32 EnemyIssueUniqueId() {
  i32 id = (i32)gModelSetTable.idCounter;
  WriteLog("●敵ユニークIDの発行 = %d \n", id);
  gModelSetTable.idCounter += 1;
  return id;
}

i32 EnemyFindById(i32 uniqueId) {
  for (size_t i = 0; i < EnemyTable.size(); ++i)
    if (EnemyTable[i].uniqueId == uniqueId) return (i32)i;
  return -1;
}

i32 EnemyFindByParent(i32 parentId) {
  for (size_t i = 0; i < EnemyTable.size(); ++i)
    if (EnemyTable[i].parentId == parentId) return (i32)i;
  return -1;
}

i32 EnemyFindByKind(i32 kind) {
  for (size_t i = 0; i < EnemyTable.size(); ++i)
    if (EnemyTable[i].kind == kind) return (i32)i;
  return -1;
}

i32 EnemyCountByKind(i32 kind) {
  i32 n = 0;
  for (const EnemyRecord& e : EnemyTable) n += e.kind == kind;
  return n;
}

void EnemyEraseByKind(i32 kind) {
  size_t i = 0;
  while (i < EnemyTable.size()) {
    // An erase leaves i in place, since the next record has moved into it; two matching neighbours
    // are both removed.
    if (EnemyTable[i].kind == kind)
      EnemyTable.erase(EnemyTable.begin() + (std::ptrdiff_t)i);  // the record's list goes with it
    else
      ++i;
  }
}

f32 EnemyAngleToPlayer(u32 playerId, i32 enemyIndex) {
  i32 p = PlayerFindById(playerId);
  // With no such player the angle is pi, toward negative x.
  if (p < 0) return 3.14159274f;
  f32 dy = PlayerList[(size_t)p].position.y - EnemyTable[(size_t)enemyIndex].position[1];
  f32 dx = PlayerList[(size_t)p].position.x - EnemyTable[(size_t)enemyIndex].position[0];
  return (f32)std::atan2((f64)dy, (f64)dx);
}

// Marks the descendants but not the record itself. Parent links must not form a loop, or the
// recursion would not end. Any statusBit other than 64 walks the tree without changing it.
void EnemyMarkDescendantsDying(i32 uniqueId, i32 statusBit) {
  // Depth first in table order, records reached by index only.
  for (size_t i = 0; i < EnemyTable.size(); ++i) {
    if (EnemyTable[i].parentId != uniqueId) continue;
    if (statusBit == 64) {
      EnemyTable[i].status |= StatusDying;
      EnemyTable[i].deathTimer = 0;
    }
    EnemyMarkDescendantsDying(EnemyTable[i].uniqueId, statusBit);
  }
}

// Swapping with an empty vector also frees the storage, which clear() would keep.
void EnemyTableClear() { std::vector<EnemyRecord>().swap(EnemyTable); }

void EnemyExit() {
  while (!EnemyTable.empty()) {
    std::vector<u32>().swap(EnemyTable[0].idList);
    EnemyTable.erase(EnemyTable.begin());
  }
  std::vector<EnemyRecord>().swap(EnemyTable);
  ModelEnemyExit();
}
