// The player list as far as the Game scene needs it while the heroine's actions and weapons are
// not built: one manual player that flies with the direction buttons and locks on with the lock
// button.
#include "game/player/player_list.h"

#include <cmath>

#include "engine/app_frame.h"

#include "game/enemy/enemy.h"
#include "game/shell/game_scene.h"
#include "game/shell/input.h"
#include "game/shell/main_loop.h"
#include "game/shell/target.h"

std::vector<PlayerRecord> PlayerList;

i32 PlayerFindById(u32 id) {
  for (size_t i = 0; i < PlayerList.size(); ++i)
    if (PlayerList[i].id == id) return (i32)i;
  return -1;
}

PlayerRecord* PlayerGetManual() {
  i32 p = PlayerFindById(ManualPlayerId);
  if (p < 0) {
    WriteLog("▲マニュアルプレイヤーをロストしました。\n");
    return nullptr;
  }
  return &PlayerList[(size_t)p];
}

f32 PlayerAngleToEnemy(i32 playerIndex, i32 enemyId) {
  i32 e = EnemyFindById(enemyId);
  if (e < 0 || playerIndex < 0 || playerIndex >= (i32)PlayerList.size()) return 3.14159265f;
  const PlayerRecord& p = PlayerList[playerIndex];
  return std::atan2(EnemyTable[e].position[1] - p.y, EnemyTable[e].position[0] - p.x);
}

void ActionModelSetReset() {}

void PlayerListInit() {
  std::vector<PlayerRecord>().swap(PlayerList);
  PlayerRecord p{};
  p.id = ManualPlayerId;
  p.hp = 100;
  for (int i = 0; i < 3; ++i) p.loadout[i] = gMenuSelection.loadout[i];
  PlayerList.push_back(p);
}

void PlayerListUpdate() {
  const InputState& in = gPlayState.input;
  auto held = [&](u32 i) { return in.state[i] >= 2; };
  for (size_t i = 0; i < PlayerList.size(); ++i) {
    PlayerRecord& p = PlayerList[i];
    if (p.id != ManualPlayerId) continue;
    // World x grows toward the screen's left.
    f32 speed = gPlayState.moveSpeed;
    if (held(INPUT_STATE_RIGHT)) p.x -= speed;
    if (held(INPUT_STATE_LEFT)) p.x += speed;
    if (held(INPUT_STATE_UP)) p.y += speed;
    if (held(INPUT_STATE_DOWN)) p.y -= speed;
    f32 w = gPlayState.arenaHalfWidth, h = gPlayState.arenaHalfHeight;
    if (w > 0.0f) p.x = std::fmax(-w, std::fmin(w, p.x));
    if (h > 0.0f) p.y = std::fmax(-h, std::fmin(h, p.y));
    if (in.state[INPUT_STATE_LOCK] == 3) {
      p.lockOn = p.lockOn ? 0 : 1;
      if (p.lockOn) TargetAcquireNearest((i32)i);
    }
    TargetRefresh((i32)i);
  }
}

void PlayerListDraw() {}
void PlayerAuraDraw() {}
void PlayerHudDraw() {}
void PlayerComboDraw() {}
void ModelPlayerExit() {}
void PlayerListClear() { std::vector<PlayerRecord>().swap(PlayerList); }
