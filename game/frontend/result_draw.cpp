// The Result scene's picture: a white screen with a strip of the stage's own background, the
// black bars with the menu title, and the panels that fade and slide with the scene's ramps.
#include <cmath>

#include "engine/camera.h"
#include "engine/matrix.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "game/background/background.h"
#include "game/frontend/result.h"
#include "game/frontend/scene_frame.h"
#include "game/frontend/select_draw.h"
#include "game/shell/comment.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/menu_name.h"
#include "game/shell/mode3d.h"

// The division drops the places below k and the remainder those above. The value 305 in seven
// places gives 5, 0 and 3 for k 0 to 2 and -1 from k 3 up, so inner zeros are drawn and leading
// ones are not.
i32 ResultNumberDigit(i32 value, i32 places, i32 k) {
  const i32 v = value < 0 ? 0 : value;
  if (k < 0 || k >= places || k >= NumberDigitCount(v)) return -1;
  i32 p = 1;
  for (i32 i = 0; i < k; ++i) p *= 10;
  return (v / p) % 10;
}

// 754 seconds give 1, 2, 3 and 4, shown as 12:34. The last digit needs no % 60 first, because 60
// is a multiple of ten.
void ResultTimeDigits(i32 seconds, i32 digits[4]) {
  i32 v = seconds < 0 ? 0 : seconds;
  if (v > 5999) v = 5999;
  digits[0] = v / 600;
  digits[1] = (v % 600) / 60;
  digits[2] = (v % 60) / 10;
  digits[3] = v % 10;
}

void ResultPictureDraw(Texture* picture, const RECT& destination, const RECT& source, u32 colour) {
  if (picture) picture->Draw(&destination, 0.0f, &source, colour, BLEND_NORMAL);
}

// The range check lets callers pass on the -1 of ResultNumberDigit unchecked. Digit 3 reads the
// sheet from column 96 to 127.
void ResultDigitDraw(i32 digit, const RECT& destination, u32 colour) {
  if (digit < 0 || digit > 9) return;
  ResultPictureDraw(gResultState.system, destination, RECT{32 * digit, 650, 32 * digit + 31, 681}, colour);
}

namespace {

// White whose alpha byte reaches scale at full ramp; 64 gives about a quarter of full strength, as
// the evaluation's shadow uses.
u32 White(f32 alpha, f32 scale = 255.0f) { return SceneColour(SceneAlphaByte(alpha, scale), 0xFFFFFF); }

void Lines(u32 colour, i32 y0, i32 y1) {
  Begin2D(BLEND_NORMAL);
  DrawLine(150.0f, (f32)y0, 640.0f, (f32)y0, colour);
  DrawLine(150.0f, (f32)y1, 640.0f, (f32)y1, colour);
  End2D();
}

// Places run from right to left, 16 pixels apart: the units start at xo + 344 and the seventh
// place at xo + 248, clear of the label that ends at xo + 200.
void NumberDraw(i32 xo, i32 y, i32 value, i32 places, u32 colour) {
  for (i32 k = 0; k < places; ++k)
    ResultDigitDraw(ResultNumberDigit(value, places, k), RECT{xo + 344 - 16 * k, y - 8, xo + 360 - 16 * k, y + 8}, colour);
}

void UnitDraw(i32 xo, i32 y, u32 colour) {
  ResultPictureDraw(gResultState.system, RECT{xo + 365, y - 5, xo + 405, y + 11}, RECT{0, 800, 79, 831}, colour);
}

// Rows slide left as they appear, from x 220 at ramp 0 to x 170 at ramp 1.
i32 RowX(f32 r) { return 220 - (i32)(50.0f * r); }

// The two lines close in on the row, from 22 pixels either side at ramp 0 to 12 at ramp 1.
void RowLines(f32 r, i32 y) {
  const i32 d = (i32)(10.0f * r);
  Lines(SceneColour(SceneAlphaByte(r, 255.0f), 0), y - 22 + d, y + 22 - d);
}

// A tally row: label, number and unit mark, framed by two lines.
void TallyRowDraw(f32 r, i32 y, const RECT& label, i32 value) {
  const i32 xo = RowX(r);
  const u32 c = White(r);
  ResultPictureDraw(gResultState.system, RECT{xo, y - 9, xo + 200, y + 9}, label, c);
  NumberDraw(xo, y, value, 7, c);
  UnitDraw(xo, y, c);
  RowLines(r, y);
}

}  // namespace

// The band's edges close in from 85 and 115 to 90 and 110 while the heading slides 50 pixels left.
// h picks a strip 24 pixels high from the sheet, so h 2 starts at row 48.
void ResultPanelBandDraw(f32 a, i32 h) {
  const i32 e = (i32)(5.0f * a);
  Begin2D(BLEND_NORMAL);
  const RECT band = {150, 85 + e, 640, 115 - e};
  FillRect(&band, SceneColour(SceneAlphaByte(a, 255.0f), 0xE1E1E1));
  const u32 black = SceneColour(SceneAlphaByte(a, 255.0f), 0);
  DrawLine(150.0f, (f32)(85 + e), 640.0f, (f32)(85 + e), black);
  DrawLine(150.0f, (f32)(115 - e), 640.0f, (f32)(115 - e), black);
  End2D();
  const i32 slide = (i32)(50.0f * a);
  ResultPictureDraw(gResultState.system, RECT{216 - slide, 94, 396 - slide, 106}, RECT{0, 24 * h, 359, 24 * h + 23}, White(a));
}

// The call order is the stacking order. The tally, arcade total and evaluation pieces return at
// once while their ramp is 0, so no state is tested here and two panels can overlap during a
// change. The fade comes last to cover the help line too.
void ResultDraw() {
  if (BeginScene()) {
    ClearTarget(0xFF000000);
    ClearZBuffer(1.0f);
    ResultBackgroundDraw();
    ResultFrameDraw();
    if (gPlayState.mode == 2)
      ResultMatchTallyDraw();
    else
      ResultTallyDraw();
    ResultArcadeTotalDraw();
    ResultRankingEntryDraw();
    ResultReplayPromptDraw();
    ResultReplayNameDraw();
    ResultReplaySavedDraw();
    ResultUnlockNoticeDraw();
    ResultEvaluationDraw();
    CommentDraw();
    FadeDraw();
    EndScene();
  }
  Mode3DPresent();
}

// Draws the backgrounds off screen and copies a strip of them onto the white. The screen's target
// and depth buffer have to be set back before the copy, or the panels that follow would be drawn
// off screen as well. When the offscreen target could not be made, the backgrounds are drawn
// straight to the current target and the copy is skipped.
void ResultBackgroundDraw() {
  ResultState& s = gResultState;
  Begin2D(BLEND_NORMAL);
  const RECT screen = {0, 0, 640, 480};
  FillRect(&screen, 0xFFFFFFFF);
  End2D();
  SelectSphereStates();
  SelectCameraApply(s.camera, 320.0f, 240.0f);
  if (s.offscreenTarget) s.offscreenTarget->SetAsRenderTarget();
  if (s.offscreenDepth) s.offscreenDepth->SetAsDepthBuffer();
  // No colour clear: the backgrounds paint over the last frame.
  ClearZBuffer(1.0f);
  BackgroundDrawAll(1);
  BackgroundDrawAll(0);
  ResetRenderTarget();
  if (gScreenView.depthBuffer) gScreenView.depthBuffer->SetAsDepthBuffer();
  if (s.offscreenTarget) s.offscreenTarget->CopyToRenderTarget(40, 0, 40, 0, 150, 480);
}

void ResultFrameDraw() { SceneFrameBarsDraw(640); }

void ResultTallyDraw() {
  const ResultState& s = gResultState;
  const f32 p = s.alpha.tally;
  if (p == 0.0f) return;
  ResultPanelBandDraw(p, 0);
  for (i32 i = 0; i < 5; ++i) {
    // The total stands apart from the rest: rows 0 to 3 lie at 140, 180, 220 and 260, and row 4 at
    // 320 instead of 300.
    const i32 y = i == 4 ? 320 : 140 + 40 * i;
    TallyRowDraw(s.alpha.row[i], y, RECT{0, 300 + 36 * i, 399, 335 + 36 * i}, s.tally[i]);
  }
}

void ResultMatchTallyDraw() {
  ResultState& s = gResultState;
  const f32 p = s.alpha.matchTally;
  if (p == 0.0f) return;
  ResultPanelBandDraw(p, 2);
  {
    const f32 r = s.alpha.row[0];
    const i32 y = 140, xo = RowX(r);
    const u32 c = White(r);
    ResultPictureDraw(s.system, RECT{xo, y - 9, xo + 200, y + 9}, RECT{0, 480, 399, 515}, c);
    i32 digits[4];
    ResultTimeDigits(s.tally[0], digits);
    // The wider step from 310 to 340 leaves room for the mark between minutes and seconds, centred
    // at 325.
    const i32 centres[4] = {290, 310, 340, 360};
    for (i32 k = 0; k < 4; ++k) {
      const i32 cx = xo + centres[k];
      ResultDigitDraw(digits[k], RECT{cx - 8, y - 8, cx + 8, y + 8}, c);
    }
    ResultPictureDraw(s.system, RECT{xo + 319, y - 6, xo + 331, y + 6}, RECT{240, 800, 263, 823}, c);
    RowLines(r, y);
  }
  TallyRowDraw(s.alpha.row[1], 180, RECT{0, 516, 399, 551}, s.tally[1]);
  if (s.newStageBest) {
    s.badgePulse += 0.025f;
    if (s.badgePulse > 1.0f) s.badgePulse -= 1.0f;
    const f32 q = s.badgePulse, r4 = s.alpha.row[4];
    const RECT badge = {0, 140, 199, 159};
    ResultPictureDraw(s.system, RECT{410, 280, 610, 300}, badge, White(r4, 64.0f));
    const i32 hw = 100 + (i32)(20.0f * q), hh = 10 + (i32)(2.0f * q);
    ResultPictureDraw(s.system, RECT{510 - hw, 290 - hh, 510 + hw, 290 + hh}, badge, White((1.0f - q) * r4, 64.0f));
  }
}

void ResultArcadeTotalDraw() {
  const ResultState& s = gResultState;
  const f32 f = s.alpha.arcadeTotal;
  if (f == 0.0f) return;
  ResultPanelBandDraw(f, 1);
  const i32 count = (i32)s.arcadeTotalList.size();
  const i32 xo = RowX(f);
  const u32 c = White(f);
  for (i32 n = 0; n < count; ++n) {
    const ArcadeTotalEntry& e = s.arcadeTotalList[(size_t)n];
    const bool last = n == count - 1;
    // The sum is set 20 pixels below the regular 30-pixel spacing and, further down, gets an
    // eighth digit.
    const i32 y = 140 + 30 * n + (last ? 20 : 0);
    const i32 t = e.stage;
    ResultPictureDraw(s.system, RECT{xo + 40, y - 8, xo + 160, y + 8}, RECT{420, 300 + 32 * t, 659, 331 + 32 * t}, c);
    NumberDraw(xo, y, e.score, last ? 8 : 7, c);
    UnitDraw(xo, y, c);
    RowLines(f, y);
  }
}

void ResultEvaluationDraw() {
  const ResultState& s = gResultState;
  const f32 ev = s.alpha.evaluation;
  if (ev == 0.0f) return;
  const i32 e = s.evaluation;
  // The whole group slides in from the right, its centre going from 650 to 550 as the ramp rises.
  const i32 cx = 550 + (i32)(100.0f * (1.0f - ev));
  const i32 cy = gPlayState.mode == 2 ? 295 : 385;
  const i32 angle = DegreeToAngle(-30);
  if (s.system) {
    const RECT shadow = {cx - 76, cy - 46, cx + 104, cy + 54};
    const RECT shadowSrc = {350, 650, 529, 749};
    s.system->DrawRotate(&shadow, 0.0f, &shadowSrc, angle, White(ev, 64.0f), BLEND_NORMAL);
    const RECT frame = {cx - 80, cy - 50, cx + 100, cy + 50};
    const RECT frameSrc = {530, 650, 709, 749};
    s.system->DrawRotate(&frame, 0.0f, &frameSrc, angle, White(ev), BLEND_NORMAL);
  }
  // A better evaluation has more marks circling it: 0 gives five and 4 gives one. For 5 and 6 the
  // loop does not run, so its division by n never meets a zero.
  const i32 n = 5 - e;
  const f32 twoPi = 6.28318548f;
  for (i32 k = 0; k < n; ++k) {
    // Spreads the marks evenly and turns them once in 200 frames. frameCounter is used because
    // stateTimer restarts with a new state, which would make the marks jump.
    const f32 a = twoPi * (f32)k / (f32)n - twoPi * (f32)(s.frameCounter % 200) / 200.0f;
    f32 v[2] = {70.0f * std::cos(a), 30.0f * std::sin(a)};
    // This is -30 degrees in radians, the same tilt that angle gives the frame.
    VectorRotate(v, -0.52359879f);
    const i32 x = (i32)((f32)cx + v[0]), y = (i32)((f32)cy + v[1]);
    ResultPictureDraw(s.system, RECT{x + 1, y - 9, x + 19, y + 9}, RECT{350 + 36 * e, 760, 385 + 36 * e, 795}, White(ev));
  }
  Begin2D(BLEND_NORMAL);
  const RECT shade = {440, cy + 10, 640, cy + 26};
  const u32 dark = SceneColour(SceneAlphaByte(ev, 128.0f), 0);
  const u32 colours[4] = {0, dark, dark, 0};
  FillGradientRect(&shade, colours);
  End2D();
  ResultPictureDraw(s.system, RECT{cx + 25, cy + 12, cx + 75, cy + 24}, RECT{350, 800, 449, 823}, White(ev));
  if (e < 0 || e > 6) return;
  const bool tally = s.state == RESULT_TALLY || s.state == RESULT_MATCH_TALLY;
  // During the tally the picture shrinks from a half-width of 72 to 24 as it appears. In later
  // states it stays at 24, so it fades out without growing again.
  const i32 half = tally ? 24 + (i32)(48.0f * (1.0f - ev)) : 24;
  ResultPictureDraw(s.system, RECT{cx - half, cy - half, cx + half, cy + half}, RECT{48 * e, 750, 48 * e + 47, 797}, White(ev));
}
