/*
 * Stands between the shot code and the services it calls through the linker's wrap option: a call
 * to a wrapped symbol lands in its __wrap_ function, and the __real_ name reaches the real one. A
 * service wrapper writes its line before it runs the service, so the line precedes whatever the
 * service itself records. The two laser update wrappers record nothing and can run a test's
 * function instead.
 */
#include "tests/game/shot/hit_calls.h"

#include <cstdio>
#include <string>

#include "engine/matrix.h"
#include "game/enemy/enemy_record.h"
#include "game/player/player_list.h"
#include "tests/game/shot/shot_calls.h"

std::function<i32(i32)> gLaserBehaviourForTest;
bool gRecordHitCalls = false;

namespace {

// With no current ShotCalls or with the flag off the line is dropped, while the caller still runs
// the real service. Surplus numbers are harmless, since snprintf ignores arguments its format does
// not use.
void Record(const char* format, i32 a, i32 b, i32 c) {
  if (!ShotCalls::current || !gRecordHitCalls) return;
  char buf[96];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  ShotCalls::current->calls.push_back(buf);
}

}  // namespace

extern "C" {
void __real__Z9BeamBreaki(i32);
void __real__Z10MissileHiti(i32);
void __real__Z10MessageAddPK7Vector3ii(const Vector3*, i32, i32);
void __real__Z13FlashHitEnemyii(i32, i32);
void __real__Z14FlashHitPlayerii(i32, i32);
void __real__Z8LaserHitiiP12PlayerRecordP11EnemyRecord(i32, i32, PlayerRecord*, EnemyRecord*);
i32 __real__Z17LaserUpdatePlayeri(i32);
i32 __real__Z16LaserUpdateStagei(i32);

void __wrap__Z9BeamBreaki(i32 beam) {
  Record("break %d", beam, 0, 0);
  __real__Z9BeamBreaki(beam);
}
void __wrap__Z10MissileHiti(i32 missile) {
  Record("missile hit %d", missile, 0, 0);
  __real__Z10MissileHiti(missile);
}
void __wrap__Z10MessageAddPK7Vector3ii(const Vector3* p, i32 kind, i32 id) {
  Record("word %d for %d at x%d", kind, id, (i32)p->x);
  __real__Z10MessageAddPK7Vector3ii(p, kind, id);
}
void __wrap__Z13FlashHitEnemyii(i32 flash, i32 enemy) {
  Record("flash reaction %d on enemy %d", flash, enemy, 0);
  __real__Z13FlashHitEnemyii(flash, enemy);
}
void __wrap__Z14FlashHitPlayerii(i32 player, i32 flash) {
  Record("flash reaction %d on player %d", flash, player, 0);
  __real__Z14FlashHitPlayerii(player, flash);
}
void __wrap__Z8LaserHitiiP12PlayerRecordP11EnemyRecord(i32 laser, i32 segment, PlayerRecord* player,
                                                        EnemyRecord* enemy) {
  // A player is named by pointer subtraction, so the pointer must lie inside PlayerList; an enemy
  // is named by its uniqueId, or -1 when both pointers are null.
  if (player)
    Record("laser reaction %d/%d on player %d", laser, segment, (i32)(player - PlayerList.data()));
  else
    Record("laser reaction %d/%d on enemy %d", laser, segment, enemy ? enemy->uniqueId : -1);
  __real__Z8LaserHitiiP12PlayerRecordP11EnemyRecord(laser, segment, player, enemy);
}
i32 __wrap__Z17LaserUpdatePlayeri(i32 index) {
  if (gLaserBehaviourForTest) return gLaserBehaviourForTest(index);
  return __real__Z17LaserUpdatePlayeri(index);
}
i32 __wrap__Z16LaserUpdateStagei(i32 index) {
  if (gLaserBehaviourForTest) return gLaserBehaviourForTest(index);
  return __real__Z16LaserUpdateStagei(index);
}
}
