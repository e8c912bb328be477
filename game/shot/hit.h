// The pairwise hit tests between projectiles, players and enemies, in the Game frame order, and
// the hit reactions of flashes and lasers.
#pragma once
#include "engine/types.h"

struct PlayerRecord;
struct EnemyRecord;

void HitPlayersVsEnemyBodies();
// 1: the player leaves the box through its top or bottom edge; -1: through its right or left.
i32 BodyPushAxis(const EnemyRecord& enemy, const PlayerRecord& player);
void LaserCutByEnemies();
void LaserCutByPlayers();
void HitSlashesVsShots();
void HitMissilesVsMissiles();
void HitBeamsVsMissiles();
void HitFlashesVsMissiles();
void HitLasersVsMissiles();
void HitBeamsVsEnemies();
void HitMissilesVsEnemies();
void HitFlashesVsEnemies();
void HitLasersVsEnemies();
void HitBeamsVsPlayers();
void HitMissilesVsPlayers();
void HitFlashesVsPlayers();
void HitLasersVsPlayers();

// What one flash's strike on one enemy shows and does, after the enemy's HP was taken.
void FlashHitEnemy(i32 flashIndex, i32 enemyIndex);
// What one flash's strike on one player shows and does, before the player's damage; a radial
// type turns the flash to throw the player straight away from its centre.
void FlashHitPlayer(i32 playerIndex, i32 flashIndex);
// What a laser's touching segment shows on a player or an enemy (one of them, the other null).
// It deals no damage and does not change the laser.
void LaserHit(i32 laserIndex, i32 segmentIndex, PlayerRecord* player, EnemyRecord* enemy);

// Set when the heroine is struck by the stage-3 boss's flash 3901: the stage-3 script then
// starts talk 32 instead of talk 31.
extern u8 Stage3TalkFlag;
