// A clean play state for one boss: the heroine alone in the player list at (200, 0), the boss
// record at index 0 with the stage's create slot, empty shot and effect pools, no talk and no
// lock markers, and the calls recorded. Frame() runs the boss the way the enemy update counts a
// frame: the behaviour, then age and stepTimer.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "game/background/background25.h"
#include "game/boss/boss.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/talk.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"
#include "game/stage/stage.h"
#include "tests/support/call_recorder.h"

class BossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    gModelSetTable.idCounter = 100;
    gPlayState.hooks = StageHookTable{};
    gPlayState.difficulty = 1;
    gPlayState.mode = 2;
    gPlayState.playerGaugesShown = 1;
    gPlayState.bossGaugeShown = 1;
    g_talk.active = 0;
    PlayerRecord p;
    PlayerRecordReset(&p);
    p.id = ManualPlayerId;
    p.hp = p.maxHp = 1000;
    p.position = {200.0f, 0.0f, 0.0f};
    PlayerList.push_back(p);
    log_.clear();
    SetLogCapture(&log_);
    // The boss tests read effects, particles and beams by their type and counts alone.
    calls_.brief = true;
    calls_.Install();
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    gPlayState.hooks = StageHookTable{};
    Clear();
  }
  static void Clear() {
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<EffectRecord>().swap(EffectList);
    gPlayState.LockMarkerList.clear();
  }
  // The boss of a stage made through its create hook, at (x, y), running `routine`.
  void MakeBoss(i32 (*create)(i32), i32 (*ai)(i32), i32 routine, f32 x = 0.0f, f32 y = 0.0f) {
    gPlayState.hooks.create = create;
    gPlayState.hooks.bossAi = ai;
    ai_ = ai;
    const i32 b = create(1000);
    ASSERT_EQ(b, 0);
    EnemyRecord& e = EnemyTable[0];
    e.routine = routine;
    e.position[0] = x;
    e.position[1] = y;
    calls_.calls.clear();
    calls_.draws.clear();
  }
  // The boss wherever it stands: a creation at the front of the table moves it.
  i32 BossIndex() const { return EnemyFindById(BossUniqueId); }
  EnemyRecord& Boss() { return EnemyTable[(size_t)BossIndex()]; }
  PlayerRecord& Her() { return PlayerList[0]; }
  // One run of the boss at the pattern frame it stands on, then the frame's counters. The table
  // has no spare room before the run, so a record kept across a creation would be left behind.
  void Frame() {
    EnemyTable.shrink_to_fit();
    const i32 b = BossIndex();
    ASSERT_GE(b, 0);
    ASSERT_EQ(ai_(b), b);
    Boss().age += 1;
    Boss().stepTimer += 1;
  }
  // Runs frames until the boss's routine changes from the one it had, at most `limit`; returns
  // the number run.
  int RunPattern(int limit) {
    const i32 r = Boss().routine;
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (Boss().routine != r) return n;
    }
    return limit + 1;
  }
  // Stands the boss on pattern frame t of `routine` and runs that one frame.
  void RunAt(i32 routine, i32 t) {
    Boss().routine = routine;
    Boss().stepTimer = t;
    Frame();
  }
  void AddLockMarker() { gPlayState.LockMarkerList.push_back(LockMarker{}); }
  size_t Count(const std::string& prefix) const { return calls_.Starting(prefix).size(); }

  i32 (*ai_)(i32) = nullptr;
  CallRecorder calls_;
  std::string log_;
};
