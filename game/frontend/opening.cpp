/*
 * Shows the opening movie over the whole 640 by 480 screen and then hands over to the next scene.
 * Each OpeningUpdate is one frame: it initialises on request, advances the state and then either
 * draws or exits. The movie is stepped in OpeningDraw, which leaves the outcome in movieEnded for
 * the next update to read. A fade-out precedes the exit on each path, whether the movie ended, was
 * skipped or could not start.
 */
#include "game/frontend/opening.h"

#include "engine/media_file.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/frontend/frontend.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/bgm.h"
#include "game/shell/fade.h"
#include "game/shell/main_loop.h"
#include "game/shell/mode3d.h"
#include "game/shell/save_data.h"

OpeningState gOpeningState;

void OpeningInit() {
  OpeningState& s = gOpeningState;
  SceneLogBanner("Opening", "Init start");
  s.state = 10;
  s.frameCounter = 0;
  // Starts at 1 so that OpeningDraw shows plain black until state 10 has started the movie.
  s.movieEnded = 1;
  s.input = InputState{};
  s.movie = CreateMediaFile("op.wmv", nullptr);
  s.frameTexture = nullptr;
  if (!s.movie->GetTexture(&s.frameTexture)) s.frameTexture = nullptr;
  Mode3DSetStates2D();
  FadeSet(4);
  gSceneState.needsInit = 0;
  BgmRequest(0, true);
  SceneLogBanner("Opening", "Init orver");
}

void OpeningUpdate() {
  OpeningState& s = gOpeningState;
  if (gSceneState.needsInit) OpeningInit();
  SceneReadMenuInput(&s.input);
  bool leave = false;
  switch (s.state) {
    case 10:
      if (!gFade.active) {
        // Without a playable movie (or a picture to show it in) there is nothing to wait for:
        // fade out, so that the Exit still records the opening as seen.
        if (s.frameTexture && s.movie->Play(0)) {
          s.movieEnded = 0;
          s.state = 100;
        } else {
          s.state = 900;
          FadeSet(1);
        }
      }
      break;
    case 100:
      if (MenuPressed(s.input, MenuDecide)) {
        s.movie->Stop();
        s.state = 900;
        FadeSet(1);
      }
      if (s.movieEnded == 1) {
        s.state = 900;
        FadeSet(1);
      }
      break;
    case 900:
      if (!gFade.active) leave = true;
      break;
    default:
      break;
  }
  // OpeningExit releases the movie and its texture, so a frame that leaves must not draw as well.
  if (leave)
    OpeningExit();
  else
    OpeningDraw();
  ++s.frameCounter;
  FadeUpdate();
}

void OpeningDraw() {
  OpeningState& s = gOpeningState;
  if (BeginScene()) {
    ClearTarget(0xFF000000);
    if (s.movieEnded == 0 && s.frameTexture) {
      // Once this turns 1, the following frames draw no picture and the fade-out runs over black.
      s.movieEnded = (i32)s.movie->Update();
      const RECT src = {0, 0, s.frameTexture->GetImageWidth(), s.frameTexture->GetImageHeight()};
      const RECT dst = {0, 0, 640, 480};
      s.frameTexture->Draw(&dst, 0.0f, &src, 0xFFFFFFFF, BLEND_NORMAL);
    }
    FadeDraw();
    EndScene();
  }
  Mode3DPresent();
}

void OpeningExit() {
  OpeningState& s = gOpeningState;
  SceneLogBanner("Opening", "Exit start");
  SceneRelease(s.frameTexture);
  SceneRelease(s.movie);
  gSystemData.openingSeen = 1;
  SystemDataSave();
  SceneSwitch(SCENE_OPENING, gMenuSelection.introRun ? SCENE_RESULT : SCENE_TITLE);
  SceneLogBanner("Opening", "Exit orver");
}
