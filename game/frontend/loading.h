// Scene 1: a dark screen for 101 frames, then the introductory run or the logos.
#pragma once
#include "engine/types.h"

struct LoadingState {
  i32 state;  // set by the Init, read by nothing
  i32 frameCounter;
};
extern LoadingState gLoadingState;

void LoadingExit();
