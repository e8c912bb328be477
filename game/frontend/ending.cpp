/*
 * Shows a single still picture under a fade, then moves on to the result scene. EndingUpdate
 * drives it all: it calls EndingInit when the scene asks for it, draws while the frame counter is
 * at most 500, and after that calls EndingExit.
 */
#include "game/frontend/ending.h"

#include "engine/present.h"
#include "engine/surface.h"
#include "game/frontend/frontend.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/bgm.h"
#include "game/shell/fade.h"
#include "game/shell/main_loop.h"
#include "game/shell/mode3d.h"

EndingState gEndingState;

void EndingInit() {
  EndingState& s = gEndingState;
  SceneLogBanner("Ending", "Init start");
  s.frameCounter = 0;
  s.picture = CreateSurfaceFromPack("mdl\\surface.dat", "ending", FORMAT_BACKBUFFER, nullptr);
  FadeSet(4);
  // Cleared so that the next update does not load the picture again.
  gSceneState.needsInit = 0;
  BgmRequest(16, true);
  SceneLogBanner("Ending", "Init orver");
}

void EndingUpdate() {
  EndingState& s = gEndingState;
  if (gSceneState.needsInit) EndingInit();
  SceneReadMenuInput(&s.input);
  bool leave = s.frameCounter > 500;
  s.frameCounter = SceneCounterStep(s.frameCounter);
  // The leaving frame draws nothing, because EndingExit releases the picture.
  if (leave)
    EndingExit();
  else
    EndingDraw();
  FadeUpdate();
}

void EndingDraw() {
  EndingState& s = gEndingState;
  if (BeginScene()) {
    ClearTarget(0xFF000000);
    ClearZBuffer(1.0f);
    if (s.picture) s.picture->CopyToRenderTarget(0, 0, 0, 0, 640, 480);
    FadeDraw();
    EndScene();
  }
  Mode3DPresent();
}

void EndingExit() {
  EndingState& s = gEndingState;
  SceneLogBanner("Ending", "Exit start");
  SceneRelease(s.picture);
  SceneSwitch(SCENE_ENDING, SCENE_RESULT);
  SceneLogBanner("Ending", "Exit orver");
}
