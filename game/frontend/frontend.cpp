// The front end until its menus are built: each scene runs its Init, shows a plain picture and
// goes on to the scene its Exit names. The title starts a story stage on the main-weapon button.
#include "game/frontend/frontend.h"

#include "engine/present.h"
#include "game/shell/input.h"
#include "game/shell/main_loop.h"
#include "game/shell/mode3d.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"

// A value of 10 sends InitialUpdate on to the title and is set back to 0 there; with other values
// the scene starts its stage.
i32 InitialStep = 0;

namespace {

// Setting needsInit makes the next scene's FirstFrame return true, so this has to come after the
// leaving scene's own FirstFrame call, which would clear the flag again.
void SwitchScene(i32 own, i32 next) {
  gSceneState.current = next;
  gSceneState.previous = own;
  gSceneState.needsInit = 1;
}

bool FirstFrame() {
  if (!gSceneState.needsInit) return false;
  gSceneState.needsInit = 0;
  return true;
}

// The frame is presented even when BeginScene fails; then just the clearing is skipped.
void DrawPlain(u32 colour) {
  if (BeginScene()) {
    ClearTarget(colour);
    ClearZBuffer(1.0f);
    EndScene();
  }
  Mode3DPresent();
}

void StartStage(u32 stage, u8 introRun) {
  gMenuSelection.mode = 0;
  gMenuSelection.replayKind = 0;
  gMenuSelection.difficulty = 1;
  gMenuSelection.startStage = stage;
  gMenuSelection.introRun = introRun;
  SetupPlay(1);
}

// Kept between frames because InputUpdateMenuStates updates it from the new mask. The title's
// first frame clears it, so no button state is left from an earlier visit.
InputState gMenuInput;

}  // namespace

void LoadingUpdate() {
  FirstFrame();
  DrawPlain(0xFF000000);
  SwitchScene(SCENE_LOADING, gSystemData.openingSeen ? SCENE_LOGO : SCENE_INITIAL);
}

void LogoUpdate() {
  FirstFrame();
  DrawPlain(0xFF000000);
  SwitchScene(SCENE_LOGO, SCENE_TITLE);
}

void OpeningUpdate() {
  FirstFrame();
  DrawPlain(0xFF000000);
  SwitchScene(SCENE_OPENING, gMenuSelection.introRun ? SCENE_RESULT : SCENE_TITLE);
}

void TitleUpdate() {
  if (FirstFrame()) gMenuInput = InputState{};
  InputMask mask = 0;
  InputReadMask(&mask, 0, 1);
  InputUpdateMenuStates(&gMenuInput, &mask);
  DrawPlain(0xFF102040);
  if (gMenuInput.state[INPUT_STATE_MAIN] == 3) {
    StartStage(1, 0);
    SwitchScene(SCENE_TITLE, SCENE_GAME);
  }
}

void ResultUpdate() {
  FirstFrame();
  DrawPlain(0xFF000000);
  // introRun is tested before mode and cleared after the choice. With introRun 1 and mode 0 the
  // scene goes to the title; the next result with mode 0 goes to the stage scene unless the flag
  // is set again.
  SwitchScene(SCENE_RESULT, gMenuSelection.introRun ? SCENE_TITLE : gMenuSelection.mode == 0 ? SCENE_STAGE
                                                                    : gMenuSelection.mode == 2 ? SCENE_MATCH
                                                                                               : SCENE_TITLE);
  gMenuSelection.introRun = 0;
}

void StageUpdate() {
  FirstFrame();
  DrawPlain(0xFF000000);
  SwitchScene(SCENE_STAGE, SCENE_TITLE);
}

void MatchUpdate() {
  FirstFrame();
  DrawPlain(0xFF000000);
  SwitchScene(SCENE_MATCH, SCENE_TITLE);
}

void WeaponUpdate() {
  FirstFrame();
  DrawPlain(0xFF000000);
  SwitchScene(SCENE_WEAPON, SCENE_TITLE);
}

void InitialUpdate() {
  FirstFrame();
  DrawPlain(0xFF000000);
  if (InitialStep == 10) {
    InitialStep = 0;
    gMenuSelection.introRun = 0;
    SwitchScene(SCENE_INITIAL, SCENE_TITLE);
    return;
  }
  // Stage 0 with introRun set, which later makes ResultUpdate return to the title.
  StartStage(0, 1);
  SwitchScene(SCENE_INITIAL, SCENE_GAME);
}

void EndingUpdate() {
  FirstFrame();
  DrawPlain(0xFF000000);
  SwitchScene(SCENE_ENDING, SCENE_RESULT);
}
