// The player list: every player character in play, the heroine first, and the services that
// find a player again by id.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"
#include "game/shell/geometry.h"

// The id of the user's player; bit 30 marks an ObjectHandle as a player.
constexpr u32 ManualPlayerId = 0x4000000B;
constexpr i32 kPlayerActionSlots = 195;

// Status bits.
enum : u32 {
  PLAYER_STATUS_TIME_SLOW = 8,
  PLAYER_STATUS_HEAT_UP = 32,
  PLAYER_STATUS_DASH_BLOCKED = 64,
  PLAYER_STATUS_GAUGE_DRAIN = 128,
};

// Control bits: what the stage scripts take away from the user.
enum : u16 {
  PLAYER_CONTROL_NO_SLOTS = 2,
  PLAYER_CONTROL_NO_HYPER = 4,
  PLAYER_CONTROL_NO_DASH = 8,
  PLAYER_CONTROL_NO_LOCK = 16,
  PLAYER_CONTROL_NO_SWITCH = 32,
  PLAYER_CONTROL_IN_ARENA = 64,
};

struct PlayerRecord {
  i32 alive;         // the record is erased as soon as an action update leaves this 0
  i32 modelVariant;  // costume 1 or 2
  u32 id;            // ObjectHandle
  u8 battleStance;   // 1 stand poses and aim at the lock; 0 flight poses
  u8 facingLeft;     // 1 faces angle 0 (world +x, the screen's left)
  i32 score;
  i32 shownScore;
  i32 rewardSum;     // second rewards of the enemies this player defeated
  i32 slotAction[3]; // first action of the main, sub and special weapon
  HitArea hitArea;   // the body, reset to a circle of 5 every frame
  u8 cancelAllowed;  // a slot button may switch the current weapon action
  u8 flashHit;       // one of this player's flashes hit an enemy
  u32 status;
  i32 poseOverride;  // motion the neutral draw shows when no direction is held; 0 none
  Vector3 position;
  Vector3 previousPosition;
  f32 aimAngle;
  f32 inputAngle;
  f32 scriptSpeed;
  f32 moveAngle;
  f32 speed;
  i32 gaugeDrainTimer;
  i32 heatUpTimer;
  i32 dashBlockTimer;
  u8 lockOn;
  std::vector<u32> lockedTargets;  // target serials, oldest first
  i32 lockPressTimer;
  i32 hp;
  i32 maxHp;
  i32 hpCeiling;
  f32 heat;
  f32 hyperGauge;
  i32 hyperTimer;  // > 0 hyper time, < 0 barrier time; no damage while not 0
  f32 auraRadius;
  u8 hyperArmed;   // the next slot button fires that weapon's hyper attack
  i32 damageSum;
  i32 damageQuietFrames;
  u8 hittable;
  u8 invulnerable;
  i32 action;
  i32 actionFrame;
  i32 slotOfAction[kPlayerActionSlots];  // 0 main, 1 sub, 2 special, 99 not equipped
  i32 dashCount;
  i32 switchCount;
  i32 cutCount;
  u16 control;
  u8 comboClock;  // 1: the combo timer runs down even while positive
  i32 comboHits;
  i32 comboPoints;
  i32 comboShownPoints;
  i32 comboBestHits;
  i32 comboBestPoints;
  i32 comboTimer;
  i32 comboGauge;
};

extern std::vector<PlayerRecord> PlayerList;

void PlayerRecordReset(PlayerRecord* record);
void PlayerListInit();
void PlayerListClear();
// Index of the first record with that id, or -1.
i32 PlayerFindById(u32 id);
// The heroine, or null (logged) when she is gone.
PlayerRecord* PlayerGetManual();
// The angle from the player to the enemy with that unique ID; pi when no enemy has it.
f32 PlayerAngleToEnemy(i32 playerIndex, u32 enemyUniqueId);
// Appends a decoy with the heroine's id and returns its index. May move PlayerList.
i32 PlayerAddDecoy();
