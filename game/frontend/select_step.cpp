/*
 * Turns menu input into state changes for a select scene. SelectFlow holds references, so these
 * steps write straight into the caller's state. Starting and cancelling only record the next scene
 * and a waiting state; the scene itself decides when to leave and calls SelectCarryLoadout on its
 * way to the play.
 */
#include "game/frontend/select_step.h"

#include "game/frontend/scene_frame.h"
#include "game/frontend/weapon_list.h"
#include "game/shell/comment.h"
#include "game/shell/fade.h"
#include "game/shell/main_loop.h"
#include "game/shell/replay.h"
#include "game/shell/sound_effect.h"

namespace {

constexpr i32 kSoundLoadout = 39;

}  // namespace

void SelectStartOrRefuse(const SelectFlow& flow, bool open, i32 startingState, u32 startStage) {
  // A refusal leaves the state and the start stage as they were, so choosing goes on.
  if (!open) {
    SoundEffectPlay(MENU_SOUND_REFUSED);
    return;
  }
  flow.nextScene = SCENE_GAME;
  flow.state = startingState;
  flow.stateCounter = 0;
  gMenuSelection.startStage = startStage;
  SoundEffectPlay(MENU_SOUND_DECIDE);
}

void SelectCancelOrLoadout(const SelectFlow& flow, i32 leavingState, i32 chooserState) {
  if (MenuPressed(flow.input, MenuCancel)) {
    flow.nextScene = SCENE_TITLE;
    flow.state = leavingState;
    flow.stateCounter = 0;
    FadeSet(1);
    SoundEffectPlay(MENU_SOUND_CANCEL);
  }
  if (MenuPressed(flow.input, MenuLoadout) && WeaponSubOpen()) {
    SoundEffectPlay(kSoundLoadout);
    flow.state = chooserState;
  }
}

void SelectChooserReturn(const SelectFlow& flow, i32 choosingState, const char* commentKey) {
  // Called every frame while the chooser is up; nothing changes until it reports itself inactive.
  if (gWeaponSubState.active) return;
  flow.state = choosingState;
  CommentSet(commentKey, 0);
}

void SelectCarryLoadout() {
  const u32* loadout = WeaponCurrentLoadout();
  for (int k = 0; k < 3; ++k) gMenuSelection.loadout[k] = loadout[k];
  gMenuSelection.hideHud = 0;
  SetupPlay(1);
}
