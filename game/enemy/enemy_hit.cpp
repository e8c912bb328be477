/*
 * Turns a strike on a kind-900 enemy into smoke plumes created with that enemy's unique id, and
 * supplies an empty reaction with the same signature for use where a strike shows nothing.
 */
#include "game/enemy/enemy_hit.h"

#include <cstddef>

#include "engine/matrix.h"
#include "engine/random.h"
#include "game/effect/smoke.h"
#include "game/enemy/enemy_table.h"

void EnemyHitSparks(i32 index, const f32* position, i32 hitKind) {
  if (EnemyTable[(size_t)index].kind != 900) return;
  if (hitKind != 1 && hitKind != 3) return;  // missiles leave no mark
  const f32 r = GetRandomFloat(-10.0f, 10.0f);
  const Vector3 p = {position[0], position[1] + r, position[2]};
  const i32 id = EnemyTable[(size_t)index].uniqueId;
  if (hitKind == 3) {
    const i32 s = SmokeCreate(&p, 301, 0.0f, id, 0);
    if (s >= 0) SmokeList[(size_t)s].tone -= 0.75f;
    return;
  }
  // Five plumes one after another, each smaller and fainter than the one before.
  for (i32 k = 0; k < 5; ++k) {
    // The last argument runs 0, -3, -6, -9, -12 while the added scale runs 2.0, 1.6, 1.2, 0.8,
    // 0.4.
    const i32 s = SmokeCreate(&p, 301, 0.0f, id, -3 * k);
    if (s < 0) continue;
    SmokeList[(size_t)s].scale += 2.0f - 0.4f * (f32)k;
    SmokeList[(size_t)s].tone -= 0.15f * (f32)k;
  }
}

void EnemyHitNothing(i32, const f32*, i32) {}
