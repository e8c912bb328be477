// The sound ids the stage scripts played, in order (recorded at link time).
#pragma once
#include <vector>

#include "engine/types.h"
#include "tests/support/call_recorder.h"

// Records from before the first test on.
inline CallRecorder gStageCalls(Kinds({CallKind::Sound}), true);

inline std::vector<i32>& StageSounds() { return gStageCalls.sounds; }
