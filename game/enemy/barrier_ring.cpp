/*
 * Runs a ring on an enemy record from a signed counter: its magnitude is the frames left and its
 * sign picks the image cell. BarrierRingUpdate steps it toward 0 and derives the ring's size,
 * which BarrierRingDraw scales by the zoom and draws additively while the counter is not 0.
 */
#include "game/enemy/barrier_ring.h"

#include <cstdlib>

#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/shell/mode3d.h"

void BarrierRingStart(i32 index, i32 frames) {
  EnemyRecord& e = EnemyTable[(size_t)index];
  // A negative counter is below any positive frames value, so it is replaced.
  if (e.barrierCounter >= frames) return;
  e.barrierCounter = frames;
  e.barrierSize = 0.0f;
}

void BarrierRingUpdate(i32 index) {
  EnemyRecord& e = EnemyTable[(size_t)index];
  i32 c = e.barrierCounter;
  if (c > 0) c -= 1;
  if (c < 0) c += 1;
  e.barrierCounter = c;
  if (c == 0) return;  // the last size stays; the ring is gone
  const i32 left = std::abs(c);
  f32 size = e.barrierSize;
  // For a positive counter the size grows above 130 frames left, holds from 130 to 50 and shrinks
  // below: 25 left gives 25 / 50 * 112.5 = 56.25.
  if (left > 130)
    size += 5.625f;  // 20 frames from nothing to full
  else if (c < 50)
    size = (f32)left / 50.0f * 150.0f * 0.75f;
  if (size > 112.5f) size = 112.5f;
  e.barrierSize = size;
}

void BarrierRingDraw() {
  Texture* shield = EffectTextures.shield;
  if (!shield) return;
  static const RECT kCells[2] = {{0, 0, 199, 199}, {200, 0, 399, 199}};
  for (size_t i = 0; i < EnemyTable.size(); ++i) {
    const EnemyRecord& e = EnemyTable[i];
    if (e.barrierCounter == 0) continue;
    const f32 zoom = gScreenView.zoom;
    const f32 sx = 320.0f - (e.position[0] - gScreenView.centreX) / zoom;
    const f32 sy = 240.0f - (e.position[1] - gScreenView.centreY) / zoom;
    const f32 r = e.barrierSize / zoom * 1.15f;
    const RECT dst = {(i32)(sx - r), (i32)(sy - r), (i32)(sx + r), (i32)(sy + r)};
    shield->Draw(&dst, 0.0f, &kCells[e.barrierCounter > 0 ? 0 : 1], 0xFFFFFFFFu, BLEND_ADD);
  }
}
