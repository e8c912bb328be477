#include "game/boss/boss_frame.h"

#include "engine/app_frame.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"

i32 BossFindPlayer() {
  const i32 p = PlayerFindById(ManualPlayerId);
  if (p < 0) WriteLog("▲マニュアルプレイヤーをロストしました。\n");
  return p;
}

i32 BossSection(i32 hp, i32 maxHp, bool inclusive) {
  const i32 third = maxHp / 3;
  if (inclusive) {
    if (hp <= third) return 2;
    if (hp <= 2 * third) return 1;
    return 0;
  }
  if (hp < third) return 2;
  if (hp >= 2 * third) return 0;
  return 1;
}

void BossChoosePattern(i32 boss, const PatternSequenceTable& table, const BossChoiceRule& rule) {
  EnemyRecord& e = EnemyTable[(size_t)boss];
  e.step += 1;
  const i32 section = BossSection(e.hp, e.maxHp, rule.inclusive);
  const i32 start = rule.start[section];
  if (section > 0 && e.step < start) {
    e.step = start;
    if (rule.onSectionEntry) rule.onSectionEntry(boss, section);
  } else {
    const i32 wrap = section == 0 ? rule.firstWrap : start;
    // A position outside the table (hit points that rose into a higher section) starts the
    // section again rather than reading past the table.
    if (e.step < 0 || e.step >= kPatternSequenceLength) {
      e.step = wrap;
    } else if (rule.end[section] >= 0 ? e.step == rule.end[section] : table.entry[e.step] == -1) {
      e.step = wrap;
    }
  }
  EnemyRecord& b = EnemyTable[(size_t)boss];
  if (b.routine == -1) b.routine = table.entry[b.step];
  for (void (*adjust)(i32) : rule.adjust)
    if (adjust) adjust(boss);
  EnemyTable[(size_t)boss].stepTimer = 0;
}
