#include "game/player/player_list.h"

#include <cmath>

#include "engine/app_frame.h"
#include "game/enemy/enemy.h"
#include "game/player/action_model_set.h"
#include "game/shell/game_scene.h"
#include "game/shell/main_loop.h"

std::vector<PlayerRecord> PlayerList;

namespace {

constexpr i32 kStartHp = 1000;

// The steps that the heroine and the decoy share: reset, hit points, id, neutral, costume.
PlayerRecord FreshPlayer() {
  PlayerRecord p{};
  PlayerRecordReset(&p);
  p.hp = p.maxHp = p.hpCeiling = kStartHp;
  p.alive = 1;
  p.id = ManualPlayerId;
  p.heat = 0.0f;
  p.hyperGauge = 0.0f;
  p.action = 0;
  p.actionFrame = 0;
  u32 stage = gPlayState.stage;
  p.modelVariant = (stage == 0 || stage == 1 || stage == 10) ? 1 : 2;
  return p;
}

}  // namespace

void PlayerRecordReset(PlayerRecord* r) {
  std::vector<u32>().swap(r->lockedTargets);
  // The entries of slotOfAction past the three slots are left for the list's set-up.
  i32 slots[kPlayerActionSlots];
  for (i32 a = 3; a < kPlayerActionSlots; ++a) slots[a] = r->slotOfAction[a];
  *r = PlayerRecord{};
  for (i32 a = 3; a < kPlayerActionSlots; ++a) r->slotOfAction[a] = slots[a];
  r->status = 1;
  r->lockOn = 1;
  r->hittable = 1;
  r->control = 1;
  r->comboClock = 1;
}

void PlayerListInit() {
  PlayerListClear();
  PlayerRecord p = FreshPlayer();
  for (int k = 0; k < 3; ++k) p.slotAction[k] = (i32)gMenuSelection.loadout[k];
  if (gMenuSelection.startStage == 0) {
    // The tutorial always teaches with RIFLE-M, BAZOOKA and SWORD.
    p.slotAction[0] = 51;
    p.slotAction[1] = 70;
    p.slotAction[2] = 63;
  }
  for (i32 a = 0; a < kPlayerActionSlots; ++a) {
    p.slotOfAction[a] = 99;
    for (int k = 0; k < 3; ++k)
      if (a == p.slotAction[k]) p.slotOfAction[a] = k;  // a later slot wins
  }
  PlayerList.push_back(std::move(p));
  ModelPlayerInit(&PlayerList[0]);
}

void PlayerListClear() { std::vector<PlayerRecord>().swap(PlayerList); }

i32 PlayerFindById(u32 id) {
  for (size_t i = 0; i < PlayerList.size(); ++i)
    if (PlayerList[i].id == id) return (i32)i;
  return -1;
}

PlayerRecord* PlayerGetManual() {
  i32 i = PlayerFindById(ManualPlayerId);
  if (i < 0) {
    WriteLog("▲マニュアルプレイヤーをロストしました。\n");
    return nullptr;
  }
  return &PlayerList[(size_t)i];
}

f32 PlayerAngleToEnemy(i32 playerIndex, u32 enemyUniqueId) {
  i32 e = EnemyFindById((i32)enemyUniqueId);
  if (e < 0 || playerIndex < 0 || playerIndex >= (i32)PlayerList.size()) return 3.1415927f;
  const PlayerRecord& p = PlayerList[(size_t)playerIndex];
  return std::atan2(EnemyTable[(size_t)e].position[1] - p.position.y, EnemyTable[(size_t)e].position[0] - p.position.x);
}

i32 PlayerAddDecoy() {
  PlayerRecord p = FreshPlayer();
  // Nothing reads the decoy's slots; it carries no weapon.
  for (i32 a = 0; a < kPlayerActionSlots; ++a) p.slotOfAction[a] = 99;
  PlayerList.push_back(std::move(p));
  return (i32)PlayerList.size() - 1;
}
