/*
 * Carries out the steps that boss behaviours have in common: finding the heroine, choosing the
 * next pattern by hit points, and playing the defeat sequence. A behaviour looks up the heroine
 * first, runs its current routine, and calls BossChoosePattern once the routine is -1. The chooser
 * moves `step` within the table section that fits the remaining hit points and restarts
 * `stepTimer`, from which the patterns and the defeat take their timing. What has to last between
 * calls is kept in the boss's record in EnemyTable.
 */
#include "game/boss/boss_frame.h"

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/geometry.h"
#include "game/shell/fade.h"
#include "game/shell/sound_effect.h"

i32 BossFindPlayer() {
  const i32 p = PlayerFindById(ManualPlayerId);
  if (p < 0) WriteLog("▲マニュアルプレイヤーをロストしました。\n");
  return p;
}

i32 BossSection(i32 hp, i32 maxHp, bool inclusive) {
  // The third is rounded down: for maxHp 100 the limits are 33 and 66. At hp 66 the inclusive form
  // gives 1 and the other form 0.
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
  // The step moves before it is read, so a record has to start at -1 for entry 0 to be the first
  // one played.
  e.step += 1;
  const i32 section = BossSection(e.hp, e.maxHp, rule.inclusive);
  const i32 start = rule.start[section];
  // Only the lower bound is checked. A drop jumps to the section's start, even from section 0
  // straight to 2, while a boss whose hit points rose plays on from its old position until an end
  // or the table's limit wraps it.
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

Vector3 BossPosition(i32 boss) {
  const EnemyRecord& e = EnemyTable[(size_t)boss];
  return {e.position[0], e.position[1], e.position[2]};
}

void BossEffectRate(i32 effect, f32 rate) {
  if (effect >= 0) EffectList[(size_t)effect].rate = rate;
}

void BossDefeatBlast(i32 boss) {
  const Vector3 at = BossPosition(boss);
  const i32 owner = (i32)EnemyTable[(size_t)boss].uniqueId;
  EffectCreate(900, &at, EnemyTable[(size_t)boss].angle, owner, 0);
  SlowSet(200);
  BlurSet(200, 128, 2, 0.0f);
  BossEffectRate(EffectCreate(911, &at, 0.0f, -1, 0), 0.01f);
}

void BossDefeatShards(i32 boss) {
  const Vector3 at = BossPosition(boss);
  const i32 owner = (i32)EnemyTable[(size_t)boss].uniqueId;
  BossEffectRate(EffectCreate(921, &at, 0.0f, -1, 0), 0.01f);
  EffectCreate(901, &at, EnemyTable[(size_t)boss].angle, owner, 0);
  for (i32 n = 0; n < 16; ++n) {
    const f32 a = (f32)n * 2.0f * kPi / 16.0f;
    const f32 j1 = GetRandomFloat(-0.2f, 0.2f);
    EffectCreate(902, &at, a + j1, owner, 0);
    const f32 j2 = GetRandomFloat(-0.2f, 0.2f);
    EffectCreate(903, &at, a + j2, owner, 0);
  }
}

void BossDefeatRing(i32 boss, i32 particle) {
  const Vector3 at = BossPosition(boss);
  const i32 owner = (i32)EnemyTable[(size_t)boss].uniqueId;
  for (i32 n = 0; n < 20; ++n) ParticleCreate(0, 5, owner, particle, &at, (f32)n * 2.0f * kPi / 20.0f);
  SoundEffectPlay(11);
}

void BossDefeatStep(i32 boss, i32 t, i32 particle) {
  if (t == 1) BossDefeatBlast(boss);
  if (t == 101) {
    BossDefeatShards(boss);
    BossDefeatRing(boss, particle);
  }
  if (t >= 300) EnemyTable[(size_t)boss].routine = 999;
}

void BossCrossTarget(i32 boss, f32* tx, f32* ty) {
  const f32 x = EnemyTable[(size_t)boss].position[0];
  const f32 y = EnemyTable[(size_t)boss].position[1];
  *tx = GetRandomFloat(-80.0f, 80.0f);
  *tx += x > 0.0f ? 160.0f : -160.0f;
  if (y > 0.0f) {
    *ty = GetRandomFloat(-100.0f, 100.0f);
    *ty -= 120.0f;
  } else {
    *ty = GetRandomFloat(-60.0f, 60.0f);
    *ty += 100.0f;
  }
}
