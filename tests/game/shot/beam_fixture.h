// A play field for the beam behaviours: empty pools, a view of 640x480 at the origin, a large
// arena without a rim, the stage handler chosen by the test, and the call recorder installed.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/effect/effect.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"
#include "tests/support/call_recorder.h"

// Each test starts from emptied global pools and a known play state, which are put back
// afterwards. A test picks a handler in gPlayState.hooks.beamHandler, creates a beam with Make and
// steps it with Frame or FramesUntilGone. It then reads BeamList by the returned index, or the
// calls logged in calls_. Frame empties that log before its update, while FramesUntilGone lets it
// grow.
class BeamFrameTest : public ::testing::Test {
 public:
  void SetUp() override {
    saved_ = gPlayState;
    savedView_ = gScreenView;
    Clear();
    // Serials restart with each test, so a test can count creations from the counter alone.
    BeamSerialCounter = 0;
    MissileSerialCounter = 0;
    gPlayState.difficulty = 0;
    gPlayState.frameIndex = 0;
    gPlayState.arenaHalfWidth = 2000.0f;
    gPlayState.arenaHalfHeight = 2000.0f;
    gPlayState.arenaRadius = 0.0f;
    gPlayState.hooks = StageHookTable{};
    gScreenView.centreX = 0.0f;
    gScreenView.centreY = 0.0f;
    gScreenView.zoom = 1.0f;
    calls_.Install();
  }
  void TearDown() override {
    // The pools and lock markers are emptied rather than restored. The play state goes back field
    // by field, so a test that changes a further field needs a line for it here.
    Clear();
    gPlayState.difficulty = saved_.difficulty;
    gPlayState.frameIndex = saved_.frameIndex;
    gPlayState.arenaHalfWidth = saved_.arenaHalfWidth;
    gPlayState.arenaHalfHeight = saved_.arenaHalfHeight;
    gPlayState.arenaRadius = saved_.arenaRadius;
    gPlayState.hooks = saved_.hooks;
    gScreenView = savedView_;
  }
  static void Clear() {
    // Swapping with a temporary also gives up the storage, which clear() would keep.
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<EffectRecord>().swap(EffectList);
    std::vector<LockMarker>().swap(gPlayState.LockMarkerList);
  }
  // Returns the index in BeamList, negative on failure. The default owner 500 matches no enemy
  // that these tests add.
  static i32 Make(TypeId kind, f32 x = 0.0f, f32 y = 0.0f, f32 angle = 0.0f, ObjectHandle owner = 500,
                  i32 age = 0, ShotSide side = 2) {
    Vector3 at = {x, y, 0.0f};
    return BeamCreate(kind, &at, angle, owner, age, side);
  }
  static i32 AddPlayer(f32 x, f32 y, f32 aim = 0.0f, i32 action = 0, u32 id = ManualPlayerId) {
    PlayerRecord p{};
    p.id = id;
    p.position.x = x;
    p.position.y = y;
    p.aimAngle = aim;
    p.action = action;
    PlayerList.push_back(p);
    return (i32)PlayerList.size() - 1;
  }
  // uniqueId is what a beam's owner is matched against; the return value is the table index.
  static i32 AddEnemy(i32 uniqueId, f32 x, f32 y) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = uniqueId;
    e.position[0] = x;
    e.position[1] = y;
    EnemyTable.push_back(e);
    return (i32)EnemyTable.size() - 1;
  }
  static i32 Count(TypeId kind) {
    i32 n = 0;
    for (const BeamRecord& b : BeamList) n += b.type == kind;
    return n;
  }
  static i32 Find(TypeId kind) {
    for (size_t i = 0; i < BeamList.size(); ++i)
      if (BeamList[i].type == kind) return (i32)i;
    return -1;
  }
  // Runs frames until no beam of the kind is left; the number of frames, or -1 past the limit.
  static i32 FramesUntilGone(TypeId kind, i32 limit) {
    // Counting starts at 1, so a beam removed by the first update gives 1. So does a kind that was
    // absent from the start.
    for (i32 n = 1; n <= limit; ++n) {
      BeamUpdate();
      if (Find(kind) < 0) return n;
    }
    return -1;
  }
  void Frame() {
    calls_.calls.clear();
    calls_.draws.clear();
    BeamUpdate();
  }
  CallRecorder calls_;
  PlayState saved_;
  ScreenView savedView_;
};
