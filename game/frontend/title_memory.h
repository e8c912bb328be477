// The title's memory view (state 500): the replay files of the save folder in pages of twelve,
// the chosen replay's details and played stages, the stage and display choices, and the start
// of playback.
#pragma once
#include <vector>

#include "engine/types.h"
#include "game/shell/replay.h"

// The memory view's steps.
enum MemoryStep : i32 {
  MEMORY_LIST = 100,
  MEMORY_STAGE = 200,
  MEMORY_DISPLAY = 300,
  MEMORY_EMPTY = 800,
  MEMORY_STARTING = 900,
};

// Entries on one page of the list.
constexpr i32 kMemoryPageSize = 12;

// Run-long pulse of the display choice's ring, 0 to 1.
extern f32 TitleChoicePulse;

// The stage indices a replay played, in increasing order.
std::vector<u32> MemoryPlayedStages(const ReplayHeader& header);

// The title's Init, back from a playback, after it has read the replay list again: finds the
// replay that was played in the new list and keeps the stage choice, or falls back to the list
// (or to the empty view) with the cursors inside the new lists.
void TitleMemoryReturn();

// What the digit rows show of a value they cannot hold: a negative score shows 0, and a clear
// time of 100 minutes or more shows 99:59 (5999 seconds).
i32 MemoryShownScore(u32 stored);
i32 MemoryShownSeconds(u32 stored);
