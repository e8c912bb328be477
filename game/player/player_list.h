// The player list: every player character in play, the heroine first.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/types.h"

constexpr u32 ManualPlayerId = 0x4000000B;

// The fields of a player that the shell's result code reads.
struct PlayerRecord {
  u32 id;
  i32 score;
  i32 rewardSum;  // the defeat value the evaluation reads
  i32 hp;
  i32 comboBestPoints;
};

extern std::vector<PlayerRecord> PlayerList;

// Index of the first record with that id, or -1.
i32 PlayerFindById(u32 id);
