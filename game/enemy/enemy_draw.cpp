// The enemy draw pass, the edge arrows and the boss gauge.
#include "game/enemy/enemy_draw.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy_record.h"
#include "game/enemy/enemy_sprite.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/play_hud.h"

// Draws the enemies of one layer, then offers two separate screen overlays: arrows for enemies out
// of view and the boss gauge. EnemyDraw sets the render states, leaves them set on return, and
// passes each matching record's table index to a stage hook, which does the drawing.
// EnemyEdgeArrowDraw works in world coordinates to pick an edge point and an angle, and
// EnemyEdgeArrowMark turns these into screen pixels. The overlays share the view's centre and
// zoom, and the boss is recognised by BossUniqueId throughout.
void EnemyDraw(u32 layer) {
  SetBlendMode(BLEND_NORMAL);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_FOGENABLE, 0);
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  const StageHookTable& hooks = gPlayState.hooks;
  // A draw may not add records, but the size is read afresh each time all the same.
  for (i32 i = 0; i < (i32)EnemyTable.size(); ++i) {
    if (EnemyTable[(size_t)i].drawLayer != (i32)layer) continue;
    // The boss does not fall back to enemyDraw: with no bossDraw hook it is not drawn.
    if (EnemyTable[(size_t)i].uniqueId == BossUniqueId) {
      if (hooks.bossDraw) hooks.bossDraw(i);
    } else if (hooks.enemyDraw) {
      hooks.enemyDraw(i);
    }
  }
}

namespace {
// Strictly on opposite sides of the line at `edge`: the record's coordinate and the world axis.
bool Crosses(f32 value, f32 edge) { return (value - edge) * (0.0f - edge) < 0.0f; }

// The alpha is shifted in unclamped, so callers must pass 0 to 255; 64 gives 0x40FFFFFF.
u32 WhiteWithAlpha(i32 alpha) { return ((u32)alpha << 24) | 0x00FFFFFFu; }
}  // namespace

void EnemyEdgeArrowDraw() {
  for (i32 i = 0; i < (i32)EnemyTable.size(); ++i) {
    const EnemyRecord& r = EnemyTable[(size_t)i];
    if (!r.edgeArrow || GameInView(r.position, 10.0f)) continue;
    const f32 zoom = gScreenView.zoom;
    // World x grows towards the left of the screen, so the left edge xl is the larger value: 320
    // against -320 at zoom 1 and centre 0.
    const f32 xl = gScreenView.centreX + 320.0f * zoom;
    const f32 xr = gScreenView.centreX - 320.0f * zoom;
    const f32 yt = gScreenView.centreY + 240.0f * zoom;
    const f32 yb = gScreenView.centreY - 240.0f * zoom;
    const f32 x = r.position[0], y = r.position[1];
    f32 edge[2];
    f32 angle;
    // The y edges are tested first, so a record beyond two edges takes the top or bottom one. At
    // zoom 1 and centre 0, y = 300 gives (300 - 240) * (0 - 240) < 0, a crossing.
    if (Crosses(y, yt)) {
      edge[0] = x, edge[1] = yt, angle = -kPi / 2.0f;
    } else if (Crosses(y, yb)) {
      edge[0] = x, edge[1] = yb, angle = kPi / 2.0f;
    } else if (Crosses(x, xl)) {
      edge[0] = xl, edge[1] = y, angle = kPi;
    } else if (Crosses(x, xr)) {
      edge[0] = xr, edge[1] = y, angle = 0.0f;
    } else {
      continue;
    }
    EnemyEdgeArrowMark(i, edge, angle);
  }
}

void EnemyEdgeArrowMark(i32 index, const f32* edgePoint, f32 angle) {
  const EnemyRecord& r = EnemyTable[(size_t)index];
  f32 p[2];
  OffsetPoint(p, edgePoint, 20.0f, 0.0f, angle);
  const f32 zoom = gScreenView.zoom;
  // Inverse of the edge formulas above: both axes flip, and centreX + 320 * zoom lands on pixel 0.
  const f32 sx = 320.0f - (p[0] - gScreenView.centreX) / zoom;
  const f32 sy = 240.0f - (p[1] - gScreenView.centreY) / zoom;
  // The arrow condenses from a thin streak as the record ages: half extents are 0 by 72 at age 0,
  // 12 by 48 at age 10 and 24 by 24 from age 20, at zoom 1.
  f32 a = (f32)r.age / 20.0f;
  if (a > 1.0f) a = 1.0f;
  const f32 e1 = (24.0f + 48.0f * (1.0f - a)) / zoom;
  const f32 e2 = 24.0f * a / zoom;
  const RECT destination = {(i32)(sx - e2), (i32)(sy - e1), (i32)(sx + e2), (i32)(sy + e1)};
  const RECT source = {0, 0, 255, 255};
  // Keyed to the global frame index rather than the record's age, so all arrows pulse in step.
  const f32 s = SpritePulse(0.0f, 1.0f, (i32)gPlayState.frameIndex, 40);
  const i32 turn = (i32)RadianToAngle(angle);
  if (Texture* t = EffectTextures.emarkB)
    t->DrawRotate(&destination, 1.0f, &source, turn, WhiteWithAlpha((i32)((0.2f * s + 0.75f) * a * 255.0f)),
                  BLEND_NORMAL);
  if (Texture* t = EffectTextures.emark)
    t->DrawRotate(&destination, 1.0f, &source, turn, WhiteWithAlpha((i32)((0.3f * s + 0.6f) * a * 255.0f)), BLEND_ADD);
}

void BossGaugeDraw() {
  const i32 b = EnemyFindById(BossUniqueId);
  // The -1 test must come before the table is indexed below.
  if (b == -1 || gPlayState.bossGaugeShown != 1) return;
  const EnemyRecord& boss = EnemyTable[(size_t)b];
  const i32 third = boss.maxHp / 3;
  i32 alpha = 255;
  // The gauge fades while the boss is in the top 140 pixel rows, near the gauge's own rows 0 to
  // 100.
  if (240.0f - (boss.position[1] - gScreenView.centreY) / gScreenView.zoom <= 140.0f) alpha = 64;
  const i32 p = PlayerFindById(ManualPlayerId);
  if (p < 0) {
    WriteLog("▲マニュアルプレイヤーをロストしました。\n");
  } else if (PlayerList[(size_t)p].position.y > 80.0f) {
    alpha = 64;
  }
  const u32 colour = WhiteWithAlpha(alpha);
  const RECT destination = {362, 0, 618, 100};
  const RECT picture = {0, 0, 511, 199};
  if (Texture* t = gPlayState.hudStageGauge) t->Draw(&destination, 0.0f, &picture, colour, BLEND_NORMAL);
  Texture* gauge = gPlayState.hudGauge00;
  // Below 3 HP a third is 0 and no bar has a length: the picture and the frame still show.
  if (third > 0 && gauge) {
    static const i32 kRows[3] = {200, 232, 264};
    for (i32 k = 0; k < 3; ++k) {
      const i32 acc = k * third;
      // With maxHp 900 and hp 500 a third is 300: bar 0 clamps to 200 pixels, bar 1 gets 133, and
      // bar 2 stops here since 500 < 600.
      if (boss.hp < acc) break;
      i32 w = (i32)((f32)(boss.hp - acc) / (f32)third * 200.0f);
      if (w > 200) w = 200;
      // Two texels per pixel, with the right end fixed at 400, so a bar shortens from its left.
      const RECT source = {400 - 2 * w, kRows[k], 400, kRows[k] + 31};
      const i32 corners[8] = {591 - w, 30, 591, 30, 583, 48, 583 - w, 48};
      gauge->DrawQuad(corners, 0.0f, &source, colour, BLEND_NORMAL);
    }
  }
  // Drawn last so that the frame lies over the bars.
  if (gauge) gauge->Draw(&destination, 0.0f, &picture, colour, BLEND_NORMAL);
}
