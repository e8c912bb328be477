// The introductory scene's picture: two skies rendered into a texture of their own (the first
// widening as the story runs, the second fading in over it), the flower field with the heroine,
// the letterbox, the darkness at the start, the story pages and captions, the prompt, the
// configuration screen and the start choice.
#include <cmath>

#include "engine/camera.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "game/frontend/config_screen.h"
#include "game/frontend/initial.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/fade.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"

// The flower offsets start at the ends of their range, so the first step wraps them: 512 becomes
// 513 and then -511, -512 becomes -513 and then 511. InitialInit leaves these values alone.
InitialDrawValues gInitialDraw = {0.0f, 0.0f, 0.0f, 0.0f, 512, -512, 0.0f};

namespace {

constexpr u32 kGrey = 0x646464;

void Picture(Texture* t, i32 l, i32 tp, i32 r, i32 b, const RECT& src, u32 alpha) {
  if (!t) return;
  const RECT dst = {l, tp, r, b};
  t->Draw(&dst, 0.0f, &src, SceneColour(alpha, 0xFFFFFF), BLEND_NORMAL);
}

void Fill(i32 l, i32 t, i32 r, i32 b, u32 colour) {
  const RECT rect = {l, t, r, b};
  FillRect(&rect, colour);
}

// One subtraction is enough because the steps are far below 1; a step of 0.0001 takes about 10000
// frames to go round.
void Scroll(f32* value, f32 step) {
  *value += step;
  if (*value > 1.0f) *value -= 1.0f;
}

// One sky pass into the render texture; false when there is no texture to draw into.
bool SkyPass(Model* sky, f32* skyScroll, f32* cloudScroll) {
  const InitialState& s = gInitialState;
  Scroll(skyScroll, 0.0001f);
  Scroll(cloudScroll, 0.00025f);
  if (!s.renderTexture || !s.depthBuffer) return false;
  s.renderTexture->SetAsRenderTarget();
  s.depthBuffer->SetAsDepthBuffer();
  ClearTarget(0xFF555555);
  ClearZBuffer(1.0f);
  SceneSkyViewApply();
  SceneSkySphereDraw(sky, *skyScroll);
  SetBlendMode(BLEND_ADD);
  if (Model* cloud = s.cloudSphere) {
    cloud->ResetTransform();
    // The cloud's alpha swings between 0.55 and 0.95 over 500 frames: 0.95 at frame 125, 0.55 at
    // frame 375.
    const f32 a = 0.75f + 0.2f * std::sin(kTwoPi * (f32)(s.frameCounter % 500) / 500.0f);
    cloud->SetColor(a, 1.0f, 1.0f, 1.0f, -1);
    cloud->SetPosition(0.0f, 0.0f, 0.0f);
    cloud->SetTextureOffsetV(0.0f, -1);
    cloud->SetTextureOffsetU(*cloudScroll, -1);
    cloud->UpdateTransform(0.0f);
    cloud->Draw();
  }
  SetBlendMode(BLEND_NORMAL);
  // Without the return to the back buffer and the screen's depth buffer, the drawing that follows
  // would go on into the sky texture.
  ResetRenderTarget();
  if (gScreenView.depthBuffer) gScreenView.depthBuffer->SetAsDepthBuffer();
  return true;
}

// Three tiles 1024 wide lie side by side. With scroll between -512 and 512 they cover the 640 wide
// screen, and as the wrap step is one tile width it does not show as a jump.
void FlowerTiles(Texture* t, i32 scroll, i32 y, u32 alpha) {
  const RECT src = {0, 0, 511, 511};
  Picture(t, scroll - 512, y - 512, scroll + 512, y + 512, src, alpha);
  Picture(t, scroll - 1536, y - 512, scroll - 512, y + 512, src, alpha);
  Picture(t, scroll + 512, y - 512, scroll + 1536, y + 512, src, alpha);
}

// The prompt's and the choice's band.
void Band(f32 level) {
  Begin2D(BLEND_NORMAL);
  Fill(0, 0, 640, 480, SceneColour(SceneAlphaByte(level, 32.0f), kGrey));
  End2D();
  // The band closes in as it fades in: at level 0 it runs from 170 to 310, at level 1 from 190 to
  // 290.
  const i32 d = 20 - (i32)(20.0f * level);
  const u32 opaque = SceneAlphaByte(level, 255.0f);
  Begin2D(BLEND_NORMAL);
  Fill(0, 190 - d, 640, 290 + d, SceneColour(opaque, 0xFFFFFF));
  DrawLine(0.0f, (f32)(190 - d), 640.0f, (f32)(190 - d), SceneColour(opaque, kGrey));
  DrawLine(0.0f, (f32)(290 + d), 640.0f, (f32)(290 + d), SceneColour(opaque, kGrey));
  End2D();
}

}  // namespace

i32 InitialDarknessAlpha(i32 frameCounter) {
  // Frame 600 gives 455 - 300 = 155; the clamp below holds the ends at 255 and 0.
  const i32 a = 455 - frameCounter / 2;
  return a < 0 ? 0 : a > 255 ? 255 : a;
}

InitialZoomWindow InitialZoomSource(i32 frameCounter) {
  // v is half the window's width. Frame 0 gives v 256, q 64 and the window 255, 192, 768, 704;
  // from frame 2550 on v stays at 511, q is 127 and the window is 0, -126, 1023, 896.
  i32 v = frameCounter / 10 + 256;
  if (v > 511) v = 511;
  const i32 q = v / 4;
  return InitialZoomWindow{511 - v, 512 - q - v, 512 + v, 512 - q + v};
}

// Both sky passes share one render texture, so the first has to be copied to the screen before the
// second overwrites it. The second is blended over the first, and later layers cover earlier ones,
// with the fade on top.
void InitialDraw() {
  if (BeginScene()) {
    ClearTarget(0xFFFFFFFF);
    InitialSkyZoomDraw();
    EndScene();
  }
  if (BeginScene()) {
    InitialSkyBlendDraw();
    InitialFieldDraw();
    InitialStoryDraw();
    InitialPromptDraw();
    ConfigSubDraw();
    InitialChoiceDraw();
    FadeDraw();
    EndScene();
  }
  Mode3DPresent();
}

void InitialSkyZoomDraw() {
  const InitialState& s = gInitialState;
  InitialDrawValues& v = gInitialDraw;
  if (!SkyPass(s.skySphereB, &v.zoomSkyScroll, &v.zoomCloudScroll)) return;
  // The window reaches above the texture's top late in the story; the texture wraps there.
  const InitialZoomWindow w = InitialZoomSource(s.frameCounter);
  const RECT src = {w.left, w.top, w.right, w.bottom};
  const RECT dst = {0, 0, 640, 480};
  s.renderTexture->Draw(&dst, 0.0f, &src, 0xFFFFFFFF, BLEND_NORMAL);
}

void InitialSkyBlendDraw() {
  const InitialState& s = gInitialState;
  InitialDrawValues& v = gInitialDraw;
  if (!SkyPass(s.skySphereG, &v.blendSkyScroll, &v.blendCloudScroll)) return;
  // Frame 500 gives alpha 100, and the second sky is opaque from frame 1275.
  i32 a = s.frameCounter / 5;
  if (a > 255) a = 255;
  const RECT src = {0, 0, 1023, 1023};
  const RECT dst = {0, 0, 640, 480};
  s.renderTexture->Draw(&dst, 0.0f, &src, SceneColour((u32)a, 0xFFFFFF), BLEND_NORMAL);
}

void InitialFieldDraw() {
  const InitialState& s = gInitialState;
  InitialDrawValues& v = gInitialDraw;
  if (s.fieldLevel == 0.0f) return;
  if (s.animCounter % 2 == 0) ++v.backFlowerScroll;
  if (v.backFlowerScroll > 512) v.backFlowerScroll -= 1024;
  --v.frontFlowerScroll;
  if (v.frontFlowerScroll < -512) v.frontFlowerScroll += 1024;

  FlowerTiles(s.flower, v.backFlowerScroll, s.backFlowerY + s.fieldDrift / 16 - 100,
              SceneAlphaByte(s.fieldLevel, 192.0f));
  // A picture shows for 10 counts, and the six take 60 for a round; count 25 shows picture 2.
  const i32 n = s.animCounter / 10 % 6;
  // Front layers sink faster than those behind: a drift of 480 moves the back flowers 30, the tesk
  // picture 40 and the front flowers 60 pixels.
  const i32 h = s.fieldDrift / 12;
  Picture(s.tesk[n], 120, h + 50, 520, h + 450, RECT{0, 0, 511, 511}, SceneAlphaByte(s.fieldLevel, 255.0f));
  FlowerTiles(s.flowerF, v.frontFlowerScroll, s.frontFlowerY + s.fieldDrift / 8 + 300,
              SceneAlphaByte(s.fieldLevel, 255.0f));
}

void InitialStoryDraw() {
  const InitialState& s = gInitialState;
  Begin2D(BLEND_NORMAL);
  // The letterbox fades out as the configuration screen fades in. It is drawn before the
  // storyLevel test, so it stays on screen during the prompt and the choice.
  const u32 bars = (u32)(255 - (i32)(255.0f * s.configLevel));
  Fill(0, 0, 640, 80, SceneColour(bars, 0));
  Fill(0, 400, 640, 480, SceneColour(bars, 0));
  End2D();
  if (s.storyLevel == 0.0f) return;
  Begin2D(BLEND_NORMAL);
  Fill(0, 0, 640, 480, SceneColour((u32)InitialDarknessAlpha(s.frameCounter), 0));
  End2D();
  const f32 pages[3] = {s.page1Level, s.page2Level, s.page3Level};
  for (int k = 0; k < 3; ++k)
    Picture(s.story[k], 64, -16, 576, 496, RECT{0, 0, 511, 511}, SceneAlphaByte(pages[k] * s.storyLevel, 255.0f));
  Picture(s.system, 250, 216, 390, 264, RECT{0, 200, 279, 295}, SceneAlphaByte(s.caption1Level * s.storyLevel, 255.0f));
  Picture(s.system, 260, 228, 380, 252, RECT{0, 310, 239, 359}, SceneAlphaByte(s.caption2Level * s.storyLevel, 255.0f));
}

void InitialPromptDraw() {
  const InitialState& s = gInitialState;
  const f32 P = s.promptLevel;
  if (P == 0.0f) return;
  Band(P);
  Picture(s.system, 192, 232, 448, 248, RECT{0, 0, 511, 32}, SceneAlphaByte(P, 255.0f));
}

void InitialChoiceDraw() {
  const InitialState& s = gInitialState;
  InitialDrawValues& v = gInitialDraw;
  const f32 C = s.choiceLevel;
  if (C == 0.0f) return;
  Band(C);
  v.choicePulse += 0.025f;
  if (v.choicePulse > 1.0f) v.choicePulse -= 1.0f;
  const u32 opaque = SceneAlphaByte(C, 255.0f);
  Picture(s.system, 192, 217, 448, 233, RECT{0, 32, 511, 63}, opaque);
  // Once the scene is leaving, the pulse and the highlight vanish at once while the rest fades
  // with choiceLevel.
  const bool choosing = s.state == INITIAL_CHOICE;
  if (choosing) {
    // The centre is 240 or 400, the middle of the 60 wide label whose left edge is 210 or 370.
    const i32 cx = 240 + 160 * s.choice;
    // The pulse grows and fades over 40 frames: at 0.5 the picture is 40 pixels wide, with half of
    // its starting alpha.
    const i32 p = (i32)(40.0f * v.choicePulse);
    Picture(s.system, cx - p, 255 - p, cx + p, 255 + p, RECT{250, 100, 329, 179},
            SceneAlphaByte((1.0f - v.choicePulse) * C, 128.0f));
  }
  Picture(s.system, 312, 247, 328, 263, RECT{420, 100, 451, 131}, opaque);
  const i32 lefts[2] = {210, 370};
  for (i32 i = 0; i < 2; ++i) {
    const bool lit = choosing && s.choice == i;
    const i32 top = lit ? 100 : 140;
    Picture(s.system, lefts[i], 245, lefts[i] + 60, 265, RECT{120 * i, top, 120 * i + 119, top + 39}, opaque);
  }
}
