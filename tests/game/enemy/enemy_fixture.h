// A clean enemy table, player list and hook table for each test, with the neighbours' calls
// recorded and the log captured.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "game/background/background40.h"
#include "game/effect/smoke.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "tests/support/call_recorder.h"

// Gives every enemy test the same starting state and puts the shared globals back afterwards.
// Setup empties the record lists, sets the play state and view to fixed values, installs the call
// recorder and points the log at a member string. Tests then append records with the helpers and
// read back the tables, the recorder or the log. The log pointer must be dropped in teardown,
// since the string dies with the fixture.
class EnemyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    gPlayState.hooks = StageHookTable{};
    gPlayState.stage = 1;
    gPlayState.mode = 0;
    gPlayState.difficulty = 1;
    gPlayState.phase = 0;
    gPlayState.phaseFrames = 0;
    gPlayState.bossGaugeShown = 1;
    gPlayState.playerGaugesShown = 1;
    gPlayState.arenaHalfWidth = 320.0f;
    gPlayState.arenaHalfHeight = 240.0f;
    gPlayState.arenaRadius = 0.0f;
    gBackground40.underwater = 0;
    gScreenView.zoom = 1.0f;
    gScreenView.centreX = gScreenView.centreY = 0.0f;
    calls_.Install();
    log_.clear();
    SetLogCapture(&log_);
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    gPlayState.hooks = StageHookTable{};
    Clear();
  }
  static void Clear() {
    // Swapping with a temporary also releases the storage, so no capacity or stale record is
    // carried into the next test.
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<SmokeRecord>().swap(SmokeList);
  }
  // Appends a reset record and returns its index.
  static i32 Add(i32 id, i32 kind = 0, i32 parent = -1) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = id;
    e.kind = kind;
    e.parentId = parent;
    EnemyTable.push_back(e);
    return (i32)EnemyTable.size() - 1;
  }
  // The reference points into the vector, and a later Add can move the records, so fetch it again
  // after adding.
  static EnemyRecord& E(i32 index) { return EnemyTable[(size_t)index]; }
  // The heroine, reset, at a position.
  static PlayerRecord& AddPlayer(f32 x = 0.0f, f32 y = 0.0f) {
    PlayerRecord p;
    PlayerRecordReset(&p);
    p.id = ManualPlayerId;
    p.position = {x, y, 0.0f};
    p.hittable = 1;
    p.comboClock = 1;
    PlayerList.push_back(p);
    return PlayerList.back();
  }
  size_t LogCount(const std::string& line) const {
    size_t n = 0;
    // The search resumes one character after each match, so overlapping occurrences are counted
    // too.
    for (size_t at = log_.find(line); at != std::string::npos; at = log_.find(line, at + 1)) ++n;
    return n;
  }
  CallRecorder calls_;
  std::string log_;
};
