// Scene 10, the boss-battle select. Until it is built it goes back to the title.
#include "game/frontend/frontend.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/main_loop.h"

void MatchUpdate() {
  gSceneState.needsInit = 0;
  SceneDrawPlain(0xFF000000);
  SceneSwitch(SCENE_MATCH, SCENE_TITLE);
}
