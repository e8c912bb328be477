// The nath boss's figure on screen: drawn for the figure part (kind 1001) from its boss's state,
// darkened while the ring fade of the running background is on.
#include "game/background/background50.h"
#include "game/background/background55.h"
#include "game/boss/boss.h"
#include "game/boss/boss_draw.h"
#include "game/enemy/enemy_table.h"
#include "game/shell/game_scene.h"

namespace {

constexpr i32 kBossKind = 1000;
// Sets of the stage-5 loaders.
constexpr i32 kStand = 94, kForward = 95, kBack = 96, kLose = 97;

}  // namespace

void BossDrawNath(i32 index) {
  const BossView part = BossViewOf(index);
  if (part.kind == kBossKind) return;  // the boss record itself shows nothing
  const i32 parent = EnemyFindById(part.parentId);
  if (parent < 0) return;
  const BossView boss = BossViewOf(parent);
  BossDrawBegin();
  const f32 ring = gPlayState.mode == 2 ? Background55GetRingAlpha() : Background50GetRingAlpha();
  const f32 d = 1.0f - ring;
  const i32 a = boss.age, t = boss.stepTimer;
  i32 set = kStand, frame = BossCycle3Hold(a);
  f32 alpha = 1.0f, shade = d;
  switch (boss.routine) {
    case 900: alpha = part.scaleY; break;  // fades in with the part during the entry
    case 950:
      if (t < 100) set = BossWalkSet(boss, kForward, kBack);
      alpha = part.scaleY;
      break;
    case 980: break;
    case 990: {
      if (t > 100) return;
      set = kLose;
      frame = BossAlternate(t);
      const f32 k = 1.0f - 0.025f * (f32)t;
      shade = k < 0.0f ? 0.0f : k;
      break;
    }
    case 999: return;
    default: frame = BossCycle3Back(a); break;
  }
  SpriteLayer layer = BossLayer(boss, BOSS_POSE_UPRIGHT, false);
  SpriteColour(&layer, alpha, shade, shade, shade);
  BossDrawPlane(set, frame, layer);
}
