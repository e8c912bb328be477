/*
 * Rereads the record's kind on each call, so changing it switches the boss.
 */
#include "game/boss/boss_stage8.h"

#include <cstddef>

#include "game/boss/boss.h"
#include "game/enemy/enemy_table.h"

i32 BossAiStage8(i32 enemy) {
  if (EnemyTable[(size_t)enemy].kind == 1000)
    BossAiHime(enemy);
  else
    BossAiMrn(enemy);
  return enemy;
}
