// Scene 12, the introductory run. Until its story pages and prompts are built it does what its
// Exit does for each entry mode: the first start plays from the tutorial, the attract run goes
// on to the opening movie, and a failed or abandoned stage of the run goes to the title.
#include "game/frontend/frontend.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/main_loop.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"

i32 InitialStep = 0;

void InitialUpdate() {
  gSceneState.needsInit = 0;
  SceneDrawPlain(0xFF000000);
  MenuSelection& m = gMenuSelection;
  switch (InitialStep) {
    case 20:
      m.introRun = 0;
      SceneSwitch(SCENE_INITIAL, SCENE_OPENING);
      break;
    case 10:
      m.introRun = 0;
      SceneSwitch(SCENE_INITIAL, SCENE_TITLE);
      break;
    default: {
      const u32 set = gSystemData.loadoutSet < 4 ? gSystemData.loadoutSet : 0;
      m.mode = 0;
      m.replayKind = 0;
      m.difficulty = 0;
      m.startStage = 0;
      m.hideHud = 0;
      m.introRun = 1;
      for (int k = 0; k < 3; ++k) m.loadout[k] = gSystemData.loadout[set][k];
      SetupPlay(1);
      SceneSwitch(SCENE_INITIAL, SCENE_GAME);
      break;
    }
  }
}
