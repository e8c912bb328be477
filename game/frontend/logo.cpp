/*
 * Shows two pictures in turn through a state machine that LogoUpdate steps once a frame. gFade
 * tells it when a fade has ended and the frame counter when a picture has been held long enough;
 * the decide button cuts either short, except in the last fade-out. LogoInit loads the surfaces
 * that LogoDraw copies, and LogoExit releases them and goes on to the title, so the leaving frame
 * is not drawn.
 */
#include "game/frontend/logo.h"

#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "game/frontend/frontend.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/fade.h"
#include "game/shell/main_loop.h"
#include "game/shell/mode3d.h"

LogoState gLogoState;

void LogoInit() {
  LogoState& s = gLogoState;
  SceneLogBanner("Logo", "Init start");
  s.state = 110;
  s.frameCounter = 0;
  s.input = InputState{};
  s.kurove = CreateSurfaceFromPack("mdl\\surface.dat", "kurove", FORMAT_BACKBUFFER, nullptr);
  s.tolvane = CreateSurfaceFromPack("mdl\\surface.dat", "tolvane", FORMAT_BACKBUFFER, nullptr);
  Mode3DSetStates2D();
  FadeSet(4);
  gSceneState.needsInit = 0;
  SceneLogBanner("Logo", "Init orver");
}

void LogoUpdate() {
  LogoState& s = gLogoState;
  if (gSceneState.needsInit) LogoInit();
  SceneReadMenuInput(&s.input);
  const bool decide = MenuPressed(s.input, MenuDecide);
  bool leave = false;
  switch (s.state) {
    case 110:
    case 210:
      if (!gFade.active || decide) {
        gFade.active = 0;  // a running fade-in is cut off
        // The state numbers let one step serve both pictures: 110 becomes 100 and 210 becomes 200.
        s.state -= 10;
        s.frameCounter = 0;
      }
      break;
    case 100:
    case 200:
      if (s.frameCounter > 200 || decide) {
        s.state += 20;
        FadeSet(1);
      }
      break;
    case 120:
      if (!gFade.active || decide) {
        s.state = 210;
        FadeSet(4);
      }
      break;
    case 220:
      if (!gFade.active) leave = true;
      break;
    default:
      break;
  }
  if (leave)
    LogoExit();
  else
    LogoDraw();
  ++s.frameCounter;
  FadeUpdate();
}

void LogoDraw() {
  LogoState& s = gLogoState;
  if (BeginScene()) {
    ClearTarget(0xFFFFFFFF);
    Surface* picture = s.state < 200 ? s.tolvane : s.kurove;
    if (picture) picture->CopyToRenderTarget(0, 0, 0, 0, 640, 480);
    // The screen darkens toward its top and bottom edges while a fade runs, at half its strength.
    i32 f = 0;
    if (gFade.active) {
      f32 p = gFade.progress;
      // Kinds below 4 darken as progress rises, the others lighten. At progress 0.5 both give 127,
      // which is halved to an alpha of 63 below.
      f = gFade.kind < 4 ? (i32)(p * 255.0f) : (i32)(255.0f - p * 255.0f);
    }
    u32 c = (u32)(f / 2) << 24;
    Begin2D(BLEND_NORMAL);
    const RECT top = {0, 0, 640, 240};
    const u32 topColours[4] = {c, c, 0, 0};
    FillGradientRect(&top, topColours);
    // The rectangle runs upside down, from 480 up to 240, so that the first two colours, the dark
    // ones, lie on the screen's bottom edge.
    const RECT bottom = {0, 480, 640, 240};
    const u32 bottomColours[4] = {c, c, 0, 0};
    FillGradientRect(&bottom, bottomColours);
    End2D();
    FadeDraw();
    EndScene();
  }
  Mode3DPresent();
}

void LogoExit() {
  LogoState& s = gLogoState;
  SceneLogBanner("Logo", "Exit start");
  SceneRelease(s.kurove);
  SceneRelease(s.tolvane);
  SceneSwitch(SCENE_LOGO, SCENE_TITLE);
  SceneLogBanner("Logo", "Exit orver");
}
