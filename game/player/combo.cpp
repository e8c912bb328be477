/*
 * Keeps a combo per player and draws that of the manual player. Hits set comboTimer to 200; the
 * update counts it down, ends the combo at 0 and goes on to -200 as a delay before the counter
 * slides out. comboGauge, from 0 to 200, is the slide position that the draw turns into x.
 * comboShownPoints trails comboPoints to make the score roll up.
 */
#include "game/player/combo.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/pause.h"

namespace {

constexpr i32 kComboTime = 200;
constexpr i32 kComboHitLimit = 99;
// The display draws five digits, so a larger total would lose its leading ones.
constexpr i32 kComboPointLimit = 99999;

// The display's phases, kept between frames and never reset.
f32 gGlowPhase = 0.0f;
f32 gWavePhase = 0.0f;

bool PlayerLost(i32 i) {
  if (i >= 0 && i < (i32)PlayerList.size()) return false;
  WriteLog("▲プレイヤーロスト\n");
  return true;
}

void Blit(Texture* sheet, RECT dst, RECT src, u32 alpha, u32 rgb, u32 blend) {
  sheet->Draw(&dst, 0.0f, &src, (alpha << 24) | rgb, blend);
}

}  // namespace

void PlayerComboAdd(i32 i, i32 points) {
  if (PlayerLost(i)) return;
  PlayerRecord& p = PlayerList[(size_t)i];
  p.comboTimer = kComboTime;
  // Zero points mark a new combo. The old score is cleared here and not at the combo's end, so it
  // stays readable while the counter slides out.
  if (p.comboPoints == 0) {
    p.comboShownPoints = 0;
    p.comboGauge = 0;
  }
  p.comboPoints += points;
  p.comboHits += 1;
  if (p.comboPoints > kComboPointLimit) p.comboPoints = kComboPointLimit;
  if (p.comboHits > kComboHitLimit) p.comboHits = kComboHitLimit;
  // Clamping comes first, so the record stays within the limits. The best hits are those of the
  // best-scoring moment, not a maximum of their own.
  if (p.comboPoints > p.comboBestPoints) {
    p.comboBestPoints = p.comboPoints;
    p.comboBestHits = p.comboHits;
  }
}

void PlayerComboRefresh(i32 i) {
  if (PlayerLost(i)) return;
  PlayerRecord& p = PlayerList[(size_t)i];
  if (p.comboPoints != 0) p.comboTimer = kComboTime;
}

void PlayerComboUpdate(i32 i) {
  if (PlayerLost(i)) return;
  PlayerRecord& p = PlayerList[(size_t)i];
  // Sliding in takes 20 frames, sliding out 100.
  if (p.comboTimer >= 1 && p.comboGauge < 200) p.comboGauge += 10;
  if (p.comboTimer <= -200 && p.comboGauge > 0) p.comboGauge -= 2;
  if (p.comboGauge < 0) p.comboGauge = 0;
  if (p.comboGauge > 200) p.comboGauge = 200;
  if (p.comboTimer > -200) {
    // With the clock stopped a positive timer holds.
    if (p.comboClock == 1 || p.comboTimer <= 0) p.comboTimer -= 1;
    // Being knocked back costs a second tick, so with the clock running a full timer lasts 100
    // frames instead of 200.
    if (p.action == 11 && p.comboTimer > 0) p.comboTimer -= 1;
  }
  // A gap of 100 closes in ten frames: nine steps of 11, then one of 1.
  if (p.comboShownPoints < p.comboPoints - 11)
    p.comboShownPoints += 11;
  else if (p.comboShownPoints < p.comboPoints)
    p.comboShownPoints += 1;
  if (p.comboTimer <= 0) {
    p.comboPoints = 0;
    p.comboHits = 0;
  }
}

void PlayerComboDraw() {
  const i32 i = PlayerFindById(ManualPlayerId);
  if (i < 0) {
    WriteLog("▲マニュアルプレイヤーをロストしました。\n");
    return;
  }
  const PlayState& ps = gPlayState;
  Texture* sheet = ps.hudSystem;
  if (ps.hideHud || !ps.playerGaugesShown || !sheet) return;
  const PlayerRecord& p = PlayerList[(size_t)i];

  // Faded while she or the boss stands where the counter is.
  u32 f = 1;
  if (p.position.y > 80.0f) f = 3;
  const i32 boss = EnemyFindById(11);
  if (boss >= 0 && EnemyTable[(size_t)boss].hittable) {
    // World y points up and screen y down, with 240 as the middle: at zoom 1 a boss 100 above the
    // view centre lands on 140 and just causes the fade.
    const f32 bossScreenY = 240.0f - (EnemyTable[(size_t)boss].position[1] - gScreenView.centreY) / gScreenView.zoom;
    if (bossScreenY <= 140.0f) f = 3;
  }
  const u32 black = 0x000000u, white = 0xFFFFFFu;
  const i32 g = p.comboGauge;
  const i32 x0 = 2 * g - 370;

  Blit(sheet, {x0, 110, x0 + 150, 120}, {200, 0, 350, 9}, 200 / f, black, BLEND_NORMAL);
  // A timer of 100 gives a width of 75. The source is cut to the same width, so the bar is clipped
  // and not squeezed; the clamp below covers the negative timer.
  i32 w = (i32)((f32)p.comboTimer / 200.0f * 150.0f);
  if (w < 0) w = 0;
  Blit(sheet, {x0, 110, x0 + w, 120}, {200, 0, 200 + w, 9}, 255 / f, white, BLEND_NORMAL);
  const RECT frame = {2 * g - 378, 105, 2 * g - 213, 125};
  Blit(sheet, frame, {220, 20, 439, 39}, 200 / f, black, BLEND_NORMAL);
  if (p.comboClock == 0 && p.comboTimer > 0) {
    gGlowPhase += 0.05f;
    if (gGlowPhase > kPi) gGlowPhase -= kTwoPi;
    // Pulses between 100 and 200 while the stopped clock holds the combo.
    const u32 glow = (u32)(i32)(std::sin(gGlowPhase) * 50.0f + 150.0f);
    Blit(sheet, frame, {0, 260, 219, 279}, glow / f, white, BLEND_ADD);
  }

  const i32 shown = p.comboShownPoints;
  const i32 n = NumberDigitCount(shown);
  if (!gPause.active) {
    gWavePhase += 0.15f;
    if (gWavePhase > kTwoPi) gWavePhase -= kTwoPi;
  }
  // Two glyph rows drawn over each other; the digits past the number's length are dimmed.
  for (i32 row = 0; row < 2; ++row) {
    for (i32 k = 0; k < 5; ++k) {
      const i32 d = NumberDigitAt(shown, k + 1);
      const u32 alpha = k < n ? 255u : 128u;
      // k counts places from the right, 24 pixels apart.
      const i32 x = 2 * g - 267 - 24 * k;
      i32 y = 100;
      if (p.comboTimer > 160)
        y = 100 + (i32)(std::sin((f32)k * kPi / 3.0f + gWavePhase) * (f32)((p.comboTimer - 160) / 3));
      // The sheet holds five digits to a line: 7 is at x 570, y 380 in the first row and y 440 in
      // the second.
      const i32 sx = 450 + 60 * (d % 5), sy = (row == 0 ? 260 : 320) + 120 * (d / 5);
      Blit(sheet, {x, y - 15, x + 30, y + 15}, {sx, sy, sx + 59, sy + 59}, alpha / f, white, BLEND_NORMAL);
    }
  }
  const i32 lx = 2 * g - 275;
  Blit(sheet, {lx, 110, 2 * g - 205, 130}, {360, 90, 429, 109}, 255 / f, white, BLEND_NORMAL);
}
