#include "game/frontend/result.h"

#include "game/frontend/frontend.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/main_loop.h"

ResultState gResultState;

void ResultUpdate() {
  gSceneState.needsInit = 0;
  gResultState.rankPosition = 11;
  SceneDrawPlain(0xFF000000);
  const MenuSelection& m = gMenuSelection;
  i32 next = SCENE_STAGE;
  if (m.replayKind == 1 || m.mode == 1)
    next = SCENE_TITLE;
  else if (m.mode == 2)
    next = SCENE_MATCH;
  if (m.introRun == 1) next = SCENE_TITLE;
  SceneSwitch(SCENE_RESULT, next);
}
