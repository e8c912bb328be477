// The ground every stage behaviour test stands on: empty pools, one stage's hooks, the view and
// the screen effects at rest, every sound free to play, the log captured. Each stage's fixture
// derives from it and adds its own records and helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/effect/spark.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

class EnemyAiFixture : public ::testing::Test {
 protected:
  // The stage's hooks and numbers at NORMAL, the pools empty, the log captured.
  void StartStage(u32 stage, i32 phase, i32 (*create)(i32), i32 (*enemyAi)(i32), void (*onDefeated)(i32) = nullptr) {
    Clear();
    gPlayState.hooks = StageHookTable{};
    gPlayState.hooks.create = create;
    gPlayState.hooks.onDefeated = onDefeated;
    gPlayState.hooks.enemyAi = enemyAi;
    gPlayState.stage = stage;
    gPlayState.difficulty = 1;
    gPlayState.phase = phase;
    gScreenView.zoom = 1.0f;
    gScreenView.centreX = gScreenView.centreY = 0.0f;
    g_talk.active = 0;
    gBlur.active = 0;
    gBlur.frames = 0;
    gSlow = SlowState{};
    gConfigRecord.soundEffectsOff = 0;
    ReopenSounds();
    log_.clear();
    SetLogCapture(&log_);
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    gPlayState.hooks = StageHookTable{};
    gBlur.active = 0;
    gSlow = SlowState{};
    Clear();
  }
  static void Clear() {
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<EffectRecord>().swap(EffectList);
    std::vector<SmokeRecord>().swap(SmokeList);
    std::vector<ParticleRecord>().swap(ParticleList);
    std::vector<SparkRecord>().swap(SparkList);
    std::vector<FlashRecord>().swap(FlashList);
    std::vector<LaserRecord>().swap(LaserList);
    gPlayState.LockMarkerList.clear();
  }
  static void ReopenSounds() {
    for (SoundEffectGate& g : gSoundEffect.gates) g = {0, 1, 0};
  }
  static bool Played(i32 id) { return gSoundEffect.gates[id].mayPlay == 0; }
  static std::vector<i32> Sounds() {
    std::vector<i32> out;
    for (i32 id = 0; id < kSoundEffectIdCount; ++id)
      if (Played(id)) out.push_back(id);
    return out;
  }
  // The manual player at (x, y).
  static i32 AddHeroine(f32 x, f32 y) {
    PlayerRecord she;
    PlayerRecordReset(&she);
    she.id = ManualPlayerId;
    she.position = Vector3{x, y, 0.0f};
    PlayerList.push_back(she);
    return (i32)PlayerList.size() - 1;
  }
  // A bare record with the given ID, routine, kind and parent, appended.
  static i32 Add(i32 id, i32 routine, i32 kind = 0, i32 parent = -1) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = id;
    e.kind = kind;
    e.routine = routine;
    e.parentId = parent;
    EnemyTable.push_back(e);
    return (i32)EnemyTable.size() - 1;
  }
  static EnemyRecord& E(i32 i) { return EnemyTable[(size_t)i]; }
  static i32 CountEffects(i32 type) {
    return (i32)std::count_if(EffectList.begin(), EffectList.end(), [&](const EffectRecord& e) { return e.type == type; });
  }
  static i32 CountBeams(i32 type) {
    return (i32)std::count_if(BeamList.begin(), BeamList.end(), [&](const BeamRecord& b) { return b.type == type; });
  }

  std::string log_;
};
