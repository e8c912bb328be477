// Scene 11, the weapon loadout editor. Until it is built it goes back to the title.
#include "game/frontend/frontend.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/main_loop.h"

void WeaponUpdate() {
  gSceneState.needsInit = 0;
  SceneDrawPlain(0xFF000000);
  SceneSwitch(SCENE_WEAPON, SCENE_TITLE);
}
