// A small play for the shell's play services: one manual player at the origin, an empty enemy
// table, the view at zoom 1 on the origin, and sound gates that show which effects were asked
// for (a gate with a slot closes when its id plays, even with no audio loaded).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "engine/texture.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

inline void ResetPlayForTest() {
  gPlayState.replayKind = 0;
  gPlayState.endRequest = 0;
  gPlayState.endReason = 0;
  gPlayState.frameIndex = 0;
  gPlayState.stage = 1;
  gPlayState.arenaHalfWidth = gPlayState.arenaHalfHeight = gPlayState.arenaRadius = 0.0f;
  gPlayState.targetSerial = 100;
  gPlayState.lockSerial = 100;
  std::vector<TargetRecord>().swap(gPlayState.TargetTable);
  std::vector<LockMarker>().swap(gPlayState.LockMarkerList);
  gPlayState.pauseInput = InputState{};
  std::vector<PlayerRecord>().swap(PlayerList);
  PlayerRecord p{};
  p.id = ManualPlayerId;
  p.hp = 100;
  PlayerList.push_back(p);
  std::vector<EnemyRecord>().swap(EnemyTable);
  gScreenView.zoom = 1.0f;
  gScreenView.centreX = gScreenView.centreY = gScreenView.centreZ = 0.0f;
  gScreenView.followMode = 0;
  gConfigRecord.soundEffectsOff = 0;
  for (SoundEffectGate& g : gSoundEffect.gates) g = {0, 1, 0};
}

// Which sound ids played since the last reset of the gates.
inline std::vector<i32> PlayedSounds() {
  std::vector<i32> out;
  for (i32 id = 0; id < kSoundEffectIdCount; ++id)
    if (gSoundEffect.gates[id].mayPlay == 0) out.push_back(id);
  return out;
}
inline void ReopenSoundGates() {
  for (SoundEffectGate& g : gSoundEffect.gates) g.mayPlay = 1;
}

inline EnemyRecord MakeEnemy(i32 id, f32 x, f32 y, u8 hittable = 1, u8 visible = 1) {
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.uniqueId = id;
  e.hp = e.maxHp = 10;
  e.position[0] = x;
  e.position[1] = y;
  e.position[2] = 7.0f;
  e.hittable = hittable;
  e.visible = visible;
  return e;
}

inline std::vector<TexturedScreenVertex> TexturedVertices(const std::vector<uint8_t>& bytes) {
  std::vector<TexturedScreenVertex> v(bytes.size() / sizeof(TexturedScreenVertex));
  memcpy(v.data(), bytes.data(), v.size() * sizeof(TexturedScreenVertex));
  return v;
}

class PlayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlayForTest();
    log_.clear();
    SetLogCapture(&log_);
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    ResetPlayForTest();
  }
  std::string log_;
};
