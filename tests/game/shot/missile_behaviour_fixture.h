// A play field for the missile behaviours: empty pools, the view centred on 0 at zoom 1, one
// arena, a seeded generator and the recorder of the services the shots call.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/smoke.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"
#include "tests/support/call_recorder.h"

// Puts the global pools, the view and the play state into a known condition around each test and
// offers helpers to fill them. SetUp empties the pools, saves the view before overwriting it,
// seeds the generator and then installs the recorder; TearDown empties the pools again and puts
// the view back. AddPlayer and AddEnemy return the index of the new record, which tests can hand
// to the missile update.
class MissileBehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    savedView_ = gScreenView;
    gScreenView.zoom = 1.0f;
    gScreenView.centreX = 0.0f;
    gScreenView.centreY = 0.0f;
    gPlayState.difficulty = 1;
    // A test may move this, as the pod test does with 637, and TearDown leaves it, so each SetUp
    // has to reset it.
    gPlayState.frameIndex = 0;
    gPlayState.arenaHalfWidth = 640.0f;
    gPlayState.arenaHalfHeight = 480.0f;
    gPlayState.arenaRadius = 480.0f;
    // A fixed seed makes the random draws repeat from run to run.
    CrtSrand(12345);
    calls_.Install();
  }
  void TearDown() override {
    Clear();
    gScreenView = savedView_;
    gPlayState.difficulty = 0;
  }
  static void Clear() {
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<EffectRecord>().swap(EffectList);
    std::vector<SmokeRecord>().swap(SmokeList);
    std::vector<FlashRecord>().swap(FlashList);
    std::vector<LaserRecord>().swap(LaserList);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    gPlayState.LockMarkerList.clear();
    MissileSerialCounter = 0;
  }
  static i32 AddPlayer(f32 x, f32 y, u32 id = ManualPlayerId) {
    PlayerRecord p{};
    p.id = id;
    p.position = {x, y, 0.0f};
    PlayerList.push_back(p);
    return (i32)PlayerList.size() - 1;
  }
  static i32 AddEnemy(i32 uniqueId, f32 x, f32 y, f32 angle = 0.0f) {
    EnemyRecord e{};
    e.uniqueId = uniqueId;
    e.position[0] = x;
    e.position[1] = y;
    e.angle = angle;
    EnemyTable.push_back(e);
    return (i32)EnemyTable.size() - 1;
  }
  static i32 Make(TypeId type, f32 x, f32 y, f32 angle, ObjectHandle owner = 300, ShotSide side = 2) {
    const Vector3 at = {x, y, 0.0f};
    return MissileCreate(at, type, angle, owner, side);
  }
  // Matches by prefix, so a short text such as "sound 1" would also count "sound 15" and "sound
  // 17".
  i32 Count(const std::string& prefix) const { return (i32)calls_.Starting(prefix).size(); }
  CallRecorder calls_;
  ScreenView savedView_{};
};
