// The pairwise hit tests between projectiles, players and enemies, in the Game frame order.
#pragma once

void HitPlayersVsEnemyBodies();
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
