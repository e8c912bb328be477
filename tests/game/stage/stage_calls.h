// The sound ids the stage scripts played, in order (recorded at link time).
#pragma once
#include <vector>

#include "engine/types.h"

std::vector<i32>& StageSounds();
