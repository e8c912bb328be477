/*
 * Draws the heroine's status for one frame from her record and the play state. PlayerHudDraw finds
 * her record, settles one fade divisor, then paints the gauge, bars, score, heat and lock
 * indicator with it, so all of them dim together; the ring and the pod counter stay outside that
 * fade. The record is read and not changed. What lasts between calls is HudLockPhase, which moves
 * on by one step per drawn frame while the lock is on and the game is not paused.
 */
#include "game/player/player_hud.h"

#include <cmath>
#include <cstddef>

#include "engine/app_frame.h"
#include "engine/list_sprite.h"
#include "engine/random.h"
#include "engine/texture.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_table.h"
#include "game/player/action_model_set.h"
#include "game/player/player_list.h"
#include "game/player/pod.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/pause.h"
#include "game/shell/save_data.h"
#include "game/shell/talk.h"

f32 HudLockPhase = 0.0f;

namespace {

// Each channel is cut to its low byte, so 256 would wrap to 0 and not saturate; computed colours
// go through Clamp255 first.
u32 Argb(i32 alpha, i32 red, i32 green, i32 blue) {
  return ((u32)alpha & 0xFF) << 24 | ((u32)red & 0xFF) << 16 | ((u32)green & 0xFF) << 8 | ((u32)blue & 0xFF);
}

u32 Grey(i32 alpha, i32 grey) { return Argb(alpha, grey, grey, grey); }

void Sheet(Texture* t, RECT src, RECT dst, u32 colour, u32 blend = 1) {
  if (t) t->Draw(&dst, 0.0f, &src, colour, blend);
}

void Quad(Texture* t, RECT src, i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2, i32 x3, i32 y3, u32 colour) {
  const i32 corners[8] = {x0, y0, x1, y1, x2, y2, x3, y3};
  if (t) t->DrawQuad(corners, 0.0f, &src, colour, 1);
}

i32 DigitCount(i32 v) {
  i32 n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// Digit k counts from the ones. Past the leading digit the result is 0, which supplies the leading
// zeros: for 305, k = 1 gives 0, k = 2 gives 3 and k = 3 gives 0.
i32 DigitAt(i32 v, i32 k) {
  for (i32 j = 0; j < k; ++j) v /= 10;
  return v % 10;
}

i32 Clamp255(i32 v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

void Ring(const PlayerRecord& p) {
  const PlayState& ps = gPlayState;
  const f32 zoom = gScreenView.zoom;
  // World x grows toward the screen's left and world y upward, so both offsets are subtracted from
  // the centre (320, 240). Zoom is world units per pixel.
  const f32 sx = 320.0f - (p.position.x - gScreenView.centreX) / zoom;
  const f32 sy = 240.0f - (p.position.y - gScreenView.centreY) / zoom;
  const i32 h = (i32)(120.0f / zoom);
  const i32 angle = (i32)RadianToAngle((f32)(ps.frameIndex % 300) / 300.0f * kTwoPi);
  // Swings between 0.1 and 0.9 over 40 frames, so the ring dims but does not vanish.
  const f32 pulse = std::sin((f32)(ps.frameIndex % 40) / 40.0f * kTwoPi) * 0.4f + 0.5f;
  const RECT src{0, 0, 255, 255};
  const RECT dst{(i32)(sx - (f32)h), (i32)(sy - (f32)h), (i32)(sx + (f32)h), (i32)(sy + (f32)h)};
  if (ps.hudPlayerRingB) ps.hudPlayerRingB->DrawRotate(&dst, 1.0f, &src, angle, Grey((i32)(pulse * 192.0f), 255), 1);
  if (ps.hudPlayerRing) ps.hudPlayerRing->DrawRotate(&dst, 1.0f, &src, angle, Grey((i32)(pulse * 128.0f), 255), 2);
}

// Lays 200 points along 4.5 radians of a circle, widening from 5 to about 10. Points from lit
// onward keep their place but get alpha 0, so a part-filled gauge has the same shape as a full
// one; a lit of 0 or less shows nothing.
void Arc(ListSprite* batch, f32 start, f32 cx, f32 cy, f32 lowerCy, i32 lit, u32 litColour) {
  if (!batch) return;
  f32 x[200], y[200], z[200], w[200];
  i32 a[200];
  u32 c[200];
  for (i32 k = 0; k < 200; ++k) {
    const f32 t = start - 4.5f * (f32)k / 200.0f;
    x[k] = cx + 38.0f * std::cos(t);
    y[k] = cy + 38.0f * std::sin(t);
    // The second half hangs on its own centre height, and its vertical radius shrinks from 38 to
    // about 34.
    if (k > 100) y[k] = lowerCy + (38.0f - 0.04f * (f32)(k - 100)) * std::sin(t);
    z[k] = 0.0f;
    w[k] = 5.0f + 0.025f * (f32)k;
    a[k] = (i32)RadianToAngle(t + kPi / 2.0f);
    c[k] = k < lit ? litColour : 0x00FFFFFFu;
  }
  const RECT texels{0, 0, 64, 64};
  batch->Clear();
  batch->AddStrip(x, y, z, w, a, c, &texels);
  batch->Draw();
}

}  // namespace

void PlayerHudDraw() {
  PlayState& ps = gPlayState;
  if (!ps.playerGaugesShown) return;
  // A decoy carries the same id, but the search returns the first match and the heroine is first
  // in the list.
  const i32 m = PlayerFindById(ManualPlayerId);
  if (m < 0) {
    WriteLog("▲マニュアルプレイヤーをロストしました。\n");
    return;
  }
  const PlayerRecord& p = PlayerList[(size_t)m];
  Texture* sheet = ps.hudSystem;

  if ((gConfigRecord.skit || ps.stage == 0) && p.action != 2 && p.action != 3 && p.action != 12 && p.action != 18 &&
      !g_talk.active)
    Ring(p);

  // High in the arena, or under a boss near the screen's top, the HUD fades to a third.
  i32 fade = 1;
  if (p.position.y > 80.0f) fade = 3;
  const i32 boss = EnemyFindById(11);
  if (boss >= 0 && EnemyTable[(size_t)boss].hittable &&
      240.0f - (EnemyTable[(size_t)boss].position[1] - gScreenView.centreY) / gScreenView.zoom <= 140.0f)
    fade = 3;
  // 255 normally, 85 when faded. The other alphas below are divided by the same number.
  const i32 a255 = 255 / fade;

  // Hyper gauge.
  const f32 g = p.hyperGauge;
  Arc(ps.hudHyperGauge[0], -0.9f, 52.0f, 51.0f, 49.0f, 200, Grey(a255, 255));
  const i32 full = (i32)g;
  const i32 hundredths = (i32)(100.0f * g);
  for (i32 u = 0; u < 3; ++u) {
    // Two points per hundredth. A gauge of 1.5 gives 150 hundredths: arc 0 gets 300, cut to 200;
    // arc 1 gets 100, half its length; arc 2 gets -100 and stays invisible. Only filled arcs are
    // at full brightness.
    i32 lit = 2 * (hundredths - 100 * u);
    if (lit > 200) lit = 200;
    const i32 b = (u >= full || full >= 3) ? 255 : 128;
    Arc(ps.hudHyperGauge[u + 1], -0.75f, 50.0f, 45.0f, 45.0f, lit, Grey(a255, b));
  }
  Sheet(sheet, RECT{450 + 60 * full, 0, 509 + 60 * full, 59}, RECT{20, 5, 80, 65}, Grey(a255, 255));
  Sheet(sheet, RECT{450 + 60 * full, 60, 509 + 60 * full, 119}, RECT{20, 5, 80, 65}, Grey(a255, 255));

  // HP block. A record without a maximum shows empty bars rather than dividing by zero.
  const f32 maxHp = (f32)p.maxHp;
  // The bars are 200 pixels at full length: 500 of 1000 HP gives 100. The source rectangle is cut
  // to the same width, so the picture is cropped and not squeezed.
  const i32 ceilingW = p.maxHp > 0 ? (i32)((f32)p.hpCeiling / maxHp * 200.0f) : 0;
  const i32 hpW = p.maxHp > 0 ? (i32)((f32)p.hp / maxHp * 200.0f) : 0;
  Quad(sheet, RECT{0, 0, 199, 19}, 75, 40, 275, 40, 265, 55, 65, 55, Argb(128 / fade, 0, 0, 0));
  // The red ceiling bar must come before the white HP bar, which covers it up to the current HP;
  // what stays red is the stretch between HP and ceiling.
  Quad(sheet, RECT{0, 280, ceilingW - 1, 299}, 70, 35, 70 + ceilingW, 35, 60 + ceilingW, 50, 60, 50,
       Argb(200 / fade, 255, 0, 0));
  Quad(sheet, RECT{0, 0, hpW - 1, 19}, 70, 35, 70 + hpW, 35, 60 + hpW, 50, 60, 50, Grey(200 / fade, 255));
  Quad(sheet, RECT{0, 20, 219, 43}, 60, 33, 280, 33, 270, 51, 50, 51, Grey(200 / fade, 255));

  // Score: seven digits, the leading zeros dimmed, over a second glyph layer.
  const i32 s = p.shownScore;
  const i32 sn = DigitCount(s);
  for (i32 layer = 0; layer < 2; ++layer)
    for (i32 k = 0; k < 7; ++k) {
      const i32 d = DigitAt(s, k);
      const i32 x = 225 - 15 * k;
      // The digits sit in two rows of five cells, 40 texels apart. Digit 7 is column 2 of the
      // second row: left edge 770, top 80, and 120 for the second layer.
      const i32 top = 80 * (d / 5) + 40 * layer;
      Sheet(sheet, RECT{690 + 40 * (d % 5), top, 729 + 40 * (d % 5), top + 39}, RECT{x, 15, x + 20, 35},
            Grey((k < sn ? 255 : 128) / fade, 255));
    }
  Sheet(sheet, RECT{360, 50, 429, 69}, RECT{75, 10, 145, 30}, Grey(a255, 255));

  // Heat in per cent, white up to 1.0, yellow toward 2.0, red toward 3.0.
  const f32 h = p.heat;
  const i32 v = (i32)(h * 100.0f);
  const i32 hn = DigitCount(v < 0 ? 0 : v);
  // r1 feeds blue and r2 green. Below 1.0 both exceed 255 and clamp to white. At heat 2.5, r1 is
  // 64 and r2 is 128, an orange; at 3.0 both reach 0 and leave pure red.
  const i32 r1 = Clamp255(255 - (i32)((h - 1.0f) * 255.0f / 2.0f));
  const i32 r2 = Clamp255(255 - (i32)((h - 2.0f) * 255.0f));
  const i32 cellX[4] = {180, 162, 144, 126};
  for (i32 layer = 0; layer < 2; ++layer)
    for (i32 c = 0; c < 4; ++c) {
      // Cell 0 is the rightmost and takes glyph 10 instead of a digit, so the number's digits
      // start at c = 1 with the ones.
      const i32 d = c == 0 ? 10 : DigitAt(v < 0 ? 0 : v, c - 1);
      const i32 alpha = (c == 0 || c - 1 < hn ? 255 : 128) / fade;
      const i32 top = layer == 0 ? 160 : 210;
      const u32 colour = layer == 0 ? Grey(alpha, 255) : Argb(alpha, 255, r2, r1);
      Sheet(sheet, RECT{450 + 50 * d, top, 499 + 50 * d, top + 49}, RECT{cellX[c], 58, cellX[c] + 24, 82}, colour);
    }
  Sheet(sheet, RECT{360, 70, 419, 89}, RECT{75, 55, 135, 75}, Argb(a255, 255, r2, r1));

  // Lock-on indicator and its glow.
  Sheet(sheet, RECT{360, 110, 419, 134}, RECT{200, 58, 260, 82}, Grey(a255, p.lockOn ? 255 : 50));
  if (p.lockOn) {
    if (!gPause.active) {
      HudLockPhase += 0.035f;
      // Subtracting the limit keeps the overshoot, so the rhythm stays even. One sweep takes about
      // 45 frames: the box grows from 30 by 12 to 38 by 16 in half size while its brightness falls
      // from 200 to 0.
      if (HudLockPhase > kPi / 2.0f) HudLockPhase -= kPi / 2.0f;
    }
    const f32 sn2 = std::sin(HudLockPhase);
    const i32 dx = (i32)(sn2 * 8.0f + 30.0f);
    const i32 dy = (i32)(sn2 * 4.0f + 12.0f);
    Sheet(sheet, RECT{360, 110, 419, 134}, RECT{230 - dx, 70 - dy, 230 + dx, 70 + dy},
          Grey(a255, (i32)(200.0f - sn2 * 200.0f)), 2);
  }

  // Pod counter, never faded.
  const bool pods = p.slotAction[0] == 79 || p.slotAction[1] == 79 || p.slotAction[2] == 79;
  if (gConfigRecord.skit && pods && !ActionModelSet[83].textures.empty()) {
    Texture* t = ActionModelSet[83].textures[0];
    const i32 n = PodCount(p.id);
    const i32 alpha = (i32)((std::sin((f32)(ps.frameIndex % 40) / 40.0f * kTwoPi) * 0.2f + 0.8f) * 255.0f);
    Sheet(t, RECT{0, 0, 63, 63}, RECT{-6, 449, 26, 481}, Grey(alpha, 255));
    Sheet(t, RECT{70, 0, 109, 39}, RECT{16, 455, 36, 475}, Grey(alpha, 255));
    Sheet(t, RECT{40 * n, 70, 40 * n + 39, 109}, RECT{28, 455, 48, 475}, Grey(alpha, 255));
  }
}
