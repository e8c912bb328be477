// Scene 8, the result screen. Until it is built it only chooses the next scene as its Exit
// does, and keeps the ranking row the record view highlights.
#pragma once
#include "engine/types.h"

struct ResultState {
  // The row a finished live arcade run took in its difficulty's table: 0 to 9, 10 not
  // ranked, 11 none.
  i32 rankPosition = 11;
};
extern ResultState gResultState;
