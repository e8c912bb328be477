// What the stage select and the match select share in their stepping: the start or refusal of
// the entry under the cursor, the leave for the title, the weapon chooser opened and closed over
// the choosing, and the loadout carried into the play they start.
#pragma once
#include "engine/types.h"
#include "game/shell/input.h"

// The fields of a select's own state that these steps read and write.
struct SelectFlow {
  const InputState& input;
  i32& state;
  i32& stateCounter;
  i32& nextScene;
};

// Decide on an open entry starts the play from startStage; on a closed one it is refused.
void SelectStartOrRefuse(const SelectFlow& flow, bool open, i32 startingState, u32 startStage);
// Cancel leaves for the title behind a fade; the loadout button opens the weapon chooser where
// one may be opened. Cancel is read first.
void SelectCancelOrLoadout(const SelectFlow& flow, i32 leavingState, i32 chooserState);
// Once the weapon chooser has closed, back to choosing with the select's own comment.
void SelectChooserReturn(const SelectFlow& flow, i32 choosingState, const char* commentKey);
// Leaving for the play: the chooser's loadout, the HUD shown, a new run set up.
void SelectCarryLoadout();
