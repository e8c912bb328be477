// Stage 1 as an open arena for the player tests: the stage's own opening (run once by the Init
// frame: the heroine held off-screen with her buttons blocked) is undone, so she stands free
// where the Game Init put her, with the play clock running.
#pragma once
#include "engine/random.h"
#include "game/enemy/enemy_record.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"

inline void OpenStageOneArena() {
  PlayState& ps = gPlayState;
  constexpr u32 kOpenArena = 1000;  // a phase without a case in the stage's script
  if (ps.phase == kOpenArena) return;
  ps.arenaHalfWidth = 640.0f;
  ps.arenaHalfHeight = 480.0f;
  ps.arenaRadius = 0.0f;
  ps.playClockRunning = 1;
  ps.playerGaugesShown = 1;
  ps.phase = kOpenArena;
  ps.phaseFrames = 0;
  if (!PlayerList.empty()) {
    PlayerRecord& she = PlayerList[0];
    she.position = {0.0f, 0.0f, 0.0f};
    she.action = 0;
    she.actionFrame = 0;
    she.control = 1;
    she.lockOn = 1;
  }
}

// A target standing still at a random place in the arena to lock on to: x is drawn, then y.
inline EnemyRecord StandingTarget(i32 hp) {
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.uniqueId = EnemyIssueUniqueId();
  i32 x = GetRandomInt(-250, 250);
  i32 y = GetRandomInt(-180, 180);
  e.position[0] = (f32)x;
  e.position[1] = (f32)y;
  e.hp = e.maxHp = hp;
  e.hittable = 1;
  e.visible = 1;
  return e;
}
