// The player list: every player character in play, the heroine first.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/types.h"

constexpr u32 ManualPlayerId = 0x4000000B;

// The fields of a player that the shell reads: results, position, lock-on and state.
struct PlayerRecord {
  u32 id;
  i32 score;
  i32 rewardSum;  // enemies defeated in the stage ("defeat"); the evaluation reads it
  i32 hp;
  i32 comboBestPoints;
  f32 x, y, z;
  f32 aimAngle;  // the facing and aiming angle
  u8 lockOn;
  std::vector<i32> targets;  // target serials in order of acquisition
  i32 action;                // the current PlayerAction
  u32 loadout[3];
};

extern std::vector<PlayerRecord> PlayerList;

// Index of the first record with that id, or -1.
i32 PlayerFindById(u32 id);
// The record of ManualPlayerId, or null after logging that it is lost.
PlayerRecord* PlayerGetManual();
// The angle (radians) from the player to the enemy with that unique ID; pi when there is none.
f32 PlayerAngleToEnemy(i32 playerIndex, i32 enemyId);
void ActionModelSetReset();
void PlayerListInit();
void PlayerListUpdate();
void PlayerListDraw();
void PlayerAuraDraw();
void PlayerHudDraw();
void PlayerComboDraw();
void ModelPlayerExit();
void PlayerListClear();
