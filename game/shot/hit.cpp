// With empty pools every hit test has nothing to test.
#include "game/shot/hit.h"

void HitPlayersVsEnemyBodies() {}
void LaserCutByEnemies() {}
void LaserCutByPlayers() {}
void HitSlashesVsShots() {}
void HitMissilesVsMissiles() {}
void HitBeamsVsMissiles() {}
void HitFlashesVsMissiles() {}
void HitLasersVsMissiles() {}
void HitBeamsVsEnemies() {}
void HitMissilesVsEnemies() {}
void HitFlashesVsEnemies() {}
void HitLasersVsEnemies() {}
void HitBeamsVsPlayers() {}
void HitMissilesVsPlayers() {}
void HitFlashesVsPlayers() {}
void HitLasersVsPlayers() {}
