// A clean play state for the stage scripts: an empty enemy table with the counter at 100, the
// heroine alone in the player list, the stage's create slot, and the log captured. Step() runs
// one frame the way the Game update counts it: the script, then the frame and phase counters.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/main_loop.h"
#include "game/shell/mode3d.h"
#include "game/shell/play_hud.h"
#include "game/shell/talk.h"
#include "game/shot/missile.h"
#include "game/stage/stage.h"

class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    gModelSetTable.idCounter = 100;
    gPlayState.hooks = StageHookTable{};
    gPlayState.difficulty = 1;
    gPlayState.phase = 0;
    gPlayState.phaseFrames = 0;
    gPlayState.frameIndex = 1;
    gPlayState.playFrames = 0;
    gPlayState.endRequest = 0;
    gPlayState.endReason = 0;
    gPlayState.hideHud = 0;
    gPlayState.playClockRunning = 0;
    gPlayState.hyperType = 0;
    gScreenView.zoom = 1.0f;
    gFade.active = 0;
    g_talk.active = 0;
    g_talk.line = 0;
    gGComment.active = 0;
    gMenuSelection.introRun = 0;
    PlayerRecord p;
    PlayerRecordReset(&p);
    p.id = ManualPlayerId;
    p.hp = p.maxHp = 1000;
    p.hpCeiling = 1000;
    PlayerList.push_back(p);
    log_.clear();
    SetLogCapture(&log_);
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    gPlayState.hooks = StageHookTable{};
    g_talk.active = 0;
    gFade.active = 0;
    gGComment.active = 0;
    Clear();
  }
  static void Clear() {
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<EffectRecord>().swap(EffectList);
  }
  void Use(void (*script)(), i32 (*create)(i32)) {
    script_ = script;
    gPlayState.hooks.script = script;
    gPlayState.hooks.create = create;
  }
  void Step() {
    script_();
    gPlayState.frameIndex += 1;
    gPlayState.phaseFrames += 1;
  }
  // Runs frames until the phase is left or the limit is reached; returns the frames run.
  int RunPhase(u32 phase, int limit) {
    int n = 0;
    while (gPlayState.phase == phase && n < limit) {
      Step();
      ++n;
    }
    return n;
  }
  void Enter(u32 phase, u32 phaseFrame) {
    gPlayState.phase = phase;
    gPlayState.phaseFrames = phaseFrame;
  }
  static PlayerRecord& She() { return PlayerList[0]; }
  static std::vector<i32> Kinds() {
    std::vector<i32> k;
    for (const EnemyRecord& e : EnemyTable) k.push_back(e.kind);
    return k;
  }
  static std::vector<i32> Ids() {
    std::vector<i32> k;
    for (const EnemyRecord& e : EnemyTable) k.push_back(e.uniqueId);
    return k;
  }
  size_t LogCount(const std::string& line) const {
    size_t n = 0;
    for (size_t at = log_.find(line); at != std::string::npos; at = log_.find(line, at + 1)) ++n;
    return n;
  }
  void (*script_)() = nullptr;
  std::string log_;
};
