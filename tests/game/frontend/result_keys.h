// The keys that take the Result scene on towards its Exit, for tests whose road passes it.
#pragma once
#include "game/frontend/result.h"
#include "game/shell/input.h"

// Decide on the tally, the lists and the notices; a name finished at once (the end cell is left
// then up from the first cell); "do not save" at the prompt. Press it on a frame after a frame
// with no key.
inline InputMask ResultPassWord() {
  const ResultState& s = gResultState;
  switch (s.state) {
    case RESULT_RANKING_ENTRY:
    case RESULT_REPLAY_NAME:
      if (s.LetterGrid[s.gridX + kLetterGridWidth * s.gridY] == kLetterEnd) return INPUT_MAIN;
      return s.gridX == kLetterGridWidth - 1 ? INPUT_UP : INPUT_LEFT;
    case RESULT_REPLAY_PROMPT:
      return s.choice == 0 ? INPUT_DASH : INPUT_MAIN;
    case RESULT_LEAVING:
      return 0;
    default:
      return INPUT_MAIN;
  }
}
