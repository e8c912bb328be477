// The title's picture: the sky of two spheres, the intro flash, the logo, the carousel and the
// difficulty panel, then the record, memory and configuration views, the help line and the
// fade. Every part but the sky is driven by the title's alpha ramps, so each fades with its state.
#include <cmath>
#include <cstdlib>

#include "engine/camera.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/frontend/scene_frame.h"
#include "game/frontend/title.h"
#include "game/shell/comment.h"
#include "game/shell/fade.h"
#include "game/shell/geometry.h"
#include "game/shell/main_loop.h"
#include "game/shell/mode3d.h"
#include "game/shell/save_data.h"

namespace {


// Stretches src, a cell of the menu font sheet, over the given screen rectangle, and draws nothing
// when the sheet is absent.
void DrawFont(i32 l, i32 t, i32 r, i32 b, const RECT& src, u32 colour) {
  Texture* font = gTitleState.font;
  if (!font) return;
  const RECT dst = {l, t, r, b};
  font->Draw(&dst, 0.0f, &src, colour, BLEND_NORMAL);
}

// A band that is solid at x0 and fades to nothing at x1 (x1 may lie left of x0).
void FadingBand(i32 x0, i32 x1, i32 top, i32 bottom, u32 colour) {
  const RECT r = {x0, top, x1, bottom};
  // Drops the alpha but keeps the RGB, so the band fades out in its own colour instead of shifting
  // towards black.
  const u32 none = colour & 0xFFFFFF;
  const u32 colours[4] = {colour, none, none, colour};
  FillGradientRect(&r, colours);
}

void HLine(i32 x0, i32 x1, i32 y, u32 colour) { DrawLine((f32)x0, (f32)y, (f32)x1, (f32)y, colour); }

// One carousel item at centre x: its two name layers, the second layer over the first.
void DrawItem(i32 item, f32 x, i32 v, f32 menuAlpha) {
  // Opacity falls in a straight line from 255 at the screen's centre to 0 at 450 pixels away.
  // Neighbours stand 150 apart, so at rest they get 170, 85 and 0. The clamp covers items that
  // slide beyond 450.
  f32 a = (255.0f - std::fabs(x - 320.0f) * 255.0f / 450.0f) * menuAlpha;
  if (a < 0.0f) a = 0.0f;
  const u32 colour = SceneColour(SceneAlphaByte(a, 1.0f), 0xFFFFFF);
  const i32 l = (i32)(x - 75.0f), r = (i32)(x + 75.0f);
  // Each item owns a 30-pixel row of the sheet, picked by its enum value: item 3 starts at 90.
  // Reordering the enum would mismatch the names.
  DrawFont(l, 385 + v, r, 415 + v, RECT{150, 30 * item, 299, 30 * item + 29}, colour);
  DrawFont(l, 385 + v, r, 415 + v, RECT{0, 30 * item, 149, 30 * item + 29}, colour);
}

}  // namespace

void TitleDraw() {
  const TitleState& s = gTitleState;
  // When the scene can't begin, drawing is skipped but the present call below still runs.
  if (BeginScene()) {
    ClearTarget(0xFF00FF00);
    ClearZBuffer(1.0f);
    TitleSkyDraw();

    Begin2D(BLEND_ADD);
    const u32 f = SceneAlphaByte(s.introFlash, 255.0f);
    const RECT screen = {0, 0, 640, 480};
    FillRect(&screen, SceneColour(f, gSystemData.finalStageCleared ? 0x0040FF : 0xC84000));
    FillRect(&screen, SceneColour(f, 0xFFFFFF));
    End2D();

    const u32 logoColour = SceneColour(SceneAlphaByte(s.logoAlpha, 255.0f), 0xFFFFFF);
    // A 512 by 512 square centred on x = 320, with its top 36 pixels above the screen.
    const RECT logoDst = {64, -36, 576, 476};
    const RECT logoSrc = {0, 0, 511, 511};
    if (s.logoB) s.logoB->Draw(&logoDst, 0.0f, &logoSrc, logoColour, BLEND_ADD);
    if (s.logo) s.logo->Draw(&logoDst, 0.0f, &logoSrc, logoColour, BLEND_NORMAL);

    TitleMenuDraw();
    TitleRecordDraw();
    TitleMemoryDraw();
    TitleConfigDraw();
    TitleConfigKeyPanelDraw();
    TitleConfigErrorPanelDraw();
    CommentDraw();
    // Drawn last so that it covers the views and the help line too.
    FadeDraw();
    EndScene();
  }
  Mode3DPresent();
}

void TitleSkyDraw() {
  const TitleState& s = gTitleState;
  // Drawing itself advances the scroll, so a second call in a frame would double the speed. The
  // sky takes about 10000 frames for a turn and the clouds about 4000; subtracting 1 keeps the
  // remainder, so the wrap is smooth.
  TitleSkyScroll += 0.0001f;
  if (TitleSkyScroll > 1.0f) TitleSkyScroll -= 1.0f;
  TitleCloudScroll += 0.00025f;
  if (TitleCloudScroll > 1.0f) TitleCloudScroll -= 1.0f;

  SceneSkyViewApply();

  SceneSkySphereDraw(s.skySphere, TitleSkyScroll);
  SetBlendMode(BLEND_ADD);
  if (s.cloudSphere) {
    // Swings between 0.55 and 0.95 over 500 frames, peaking at frame 125. The modulo cuts at a
    // full period, so the value doesn't jump.
    const f32 c = 0.75f + 0.2f * std::sin(kTwoPi * (f32)(s.frameCounter % 500) / 500.0f);
    s.cloudSphere->SetColor(c, 1.0f, 1.0f, 1.0f, -1);
  }
  SceneSkySphereDraw(s.cloudSphere, TitleCloudScroll);
  // Undoes the additive mode set for the clouds, so later drawing doesn't inherit it.
  SetBlendMode(BLEND_NORMAL);
}

void TitleMenuDraw() {
  const TitleState& s = gTitleState;
  const f32 menuAlpha = s.menuAlpha;
  const f32 diffAlpha = s.difficultyAlpha;
  // Shared vertical offset of the whole menu. It starts 100 pixels low and rises to 0 as the menu
  // fades in; a full difficulty prompt lifts it by 300, moving the band's centre from y = 400 to
  // 100.
  const i32 v = (i32)(100.0f * (1.0f - menuAlpha)) - (i32)(300.0f * diffAlpha);
  Begin2D(BLEND_NORMAL);

  // The menu label on its dark band.
  const u32 labelBand = SceneColour(SceneAlphaByte(menuAlpha, 128.0f), 0);
  FadingBand(320, 440, 362 + v, 378 + v, labelBand);
  FadingBand(320, 200, 362 + v, 378 + v, labelBand);
  const u32 menuOpaque = SceneColour(SceneAlphaByte(menuAlpha, 255.0f), 0xFFFFFF);
  DrawFont(270, 360 + v, 370, 380 + v, RECT{300, 250, 399, 269}, menuOpaque);

  // The carousel band, greyed while the difficulty prompt is up.
  const i32 h = (i32)(16.0f + 16.0f * (1.0f - menuAlpha));
  // Runs from 255 with no prompt down to 127 with the prompt fully shown.
  const u32 grey = (u32)(i32)(255.0f - diffAlpha * 128.0f) & 0xFF;
  const RECT band = {0, 400 + v - h, 640, 400 + v + h};
  FillRect(&band, SceneColour(SceneAlphaByte(menuAlpha, 128.0f), grey << 16 | grey << 8 | grey));
  const u32 black = SceneColour(SceneAlphaByte(menuAlpha, 255.0f), 0);
  HLine(0, 640, 400 + v - h, black);
  HLine(0, 640, 400 + v + h, black);

  const i32 count = (i32)s.items.size();
  auto itemAt = [&](i32 index) { return index >= 0 && index < count ? s.items[(size_t)index] : -1; };
  // The outermost pair is invisible at rest but needed in motion: with a slide of 0.9, k = -3
  // stands at x = 5 and is still partly opaque.
  for (i32 k = -3; k <= 3; ++k) {
    if (k == 0) continue;
    const i32 item = itemAt(s.menuCursor + k);
    if (item < 0) continue;
    DrawItem(item, 320.0f + 150.0f * (f32)k + 150.0f * s.slide, v, menuAlpha);
  }
  const i32 centre = itemAt(s.menuCursor);
  if (centre >= 0) {
    // This backing cell stays put while the name drawn after it slides into place over it.
    DrawFont(245, 390 + v, 395, 420 + v, RECT{300, 30 * centre, 449, 30 * centre + 29}, menuOpaque);
    // After a step down the slide starts near 1, which puts the new centre item close to x = 470,
    // where it stood as the right neighbour, so the move looks continuous.
    DrawItem(centre, 320.0f + 150.0f * s.slide, v, menuAlpha);
  }

  // The difficulty panel slides in from below.
  const i32 w = (i32)(300.0f * (1.0f - diffAlpha));
  const u32 diffBand = SceneColour(SceneAlphaByte(diffAlpha, 128.0f), 0);
  FadingBand(320, 480, 152 + w, 168 + w, diffBand);
  FadingBand(320, 160, 152 + w, 168 + w, diffBand);
  const u32 diffOpaque = SceneAlphaByte(diffAlpha, 255.0f);
  DrawFont(245, 150 + w, 395, 170 + w, RECT{300, 270, 449, 289}, SceneColour(diffOpaque, 0xFFFFFF));
  // The same count that limits the cursor in TitleDifficultyUpdate, so the rows and the selectable
  // range agree.
  const i32 rows = TitleDifficultyCount();
  const u32 a = SceneAlphaByte(diffAlpha, 128.0f);
  for (i32 i = 0; i < rows; ++i) {
    // Bottom edge of the row: 235, 295, 355 and 415 once the panel has arrived, each row 50 high
    // with a gap of 10.
    const i32 b = 235 + 60 * i + w;
    const u32 g = i == s.difficultyCursor ? 255 : 128;
    const u32 rgb = g << 16 | g << 8 | g;
    const RECT solid = {220, b - 50, 420, b};
    FillRect(&solid, SceneColour(a, rgb));
    FadingBand(220, 110, b - 50, b, SceneColour(a, rgb));
    FadingBand(420, 530, b - 50, b, SceneColour(a, rgb));
    HLine(110, 530, b - 50, SceneColour(a, 0));
    HLine(110, 530, b, SceneColour(a, 0));
    const u32 colour = SceneColour(diffOpaque, rgb);
    // The chosen row gets an extra layer beneath its name, besides its brighter colour.
    if (i == s.difficultyCursor)
      DrawFont(220, b - 45, 420, b - 5, RECT{100, 300 + 40 * i, 299, 339 + 40 * i}, colour);
    DrawFont(220, b - 45, 420, b - 5, RECT{300, 300 + 40 * i, 499, 339 + 40 * i}, colour);
  }
  End2D();
}
