#include "game/enemy/enemy_record.h"

void EnemyRecordReset(EnemyRecord* record) {
  // Moving a fresh record in frees the old list's storage and leaves it empty.
  *record = EnemyRecord();
}
