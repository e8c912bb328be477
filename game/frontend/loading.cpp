/*
 * Counts frames while a fade may run, then lets LoadingExit choose the next scene from
 * openingSeen.
 */
#include "game/frontend/loading.h"

#include "engine/present.h"
#include "game/frontend/frontend.h"
#include "game/frontend/initial.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/fade.h"
#include "game/shell/main_loop.h"
#include "game/shell/mode3d.h"
#include "game/shell/save_data.h"

LoadingState gLoadingState;

void LoadingUpdate() {
  LoadingState& s = gLoadingState;
  if (gSceneState.needsInit) {
    SceneLogBanner("Loading", "Init start");
    s.state = 110;
    s.frameCounter = 0;
    Mode3DSetStates2D();
    gSceneState.needsInit = 0;
    SceneLogBanner("Loading", "Init orver");
  }
  // Counts 0 to 100 draw; count 101 exits without drawing.
  if (s.frameCounter < 101) {
    if (BeginScene()) {
      ClearTarget(0xFF111111);
      FadeDraw();
      EndScene();
    }
    // The whole back buffer, before the view settings are in use.
    Present();
  } else {
    LoadingExit();
  }
  ++s.frameCounter;
  FadeUpdate();
}

void LoadingExit() {
  SceneLogBanner("Loading", "Exit start");
  if (gSystemData.openingSeen == 0) {
    // InitialInit reads entryMode, so it has to be written before that scene starts; 0 is
    // INITIAL_FIRST_START, which plays the story and loads the field textures.
    gInitialState.entryMode = 0;
    SceneSwitch(SCENE_LOADING, SCENE_INITIAL);
  } else {
    SceneSwitch(SCENE_LOADING, SCENE_LOGO);
  }
  SceneLogBanner("Loading", "Exit orver");
}
