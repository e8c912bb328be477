// Scene 9, the story stage select. Until it is built it goes back to the title.
#include "game/frontend/frontend.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/main_loop.h"

void StageUpdate() {
  gSceneState.needsInit = 0;
  SceneDrawPlain(0xFF000000);
  SceneSwitch(SCENE_STAGE, SCENE_TITLE);
}
