// A started graphics module on the recording device with the heroine built by PlayerListInit,
// the frame's input driven by button words, and the effect and screen services recorded.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/model.h"
#include "engine/random.h"
#include "engine/texture.h"
#include "game/enemy/enemy.h"
#include "game/player/action_model_set.h"
#include "game/player/action_table.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/input.h"
#include "game/shell/main_loop.h"
#include "game/shell/mode3d.h"
#include "game/shell/pause.h"
#include "game/shell/talk.h"
#include "service_recorder.h"
#include "tests/engine/device_test_util.h"

// A model that remembers what was asked of it, in order.
class FakeModel : public Model {
 public:
  std::vector<std::string> calls;
  f32 x = 0.0f, y = 0.0f;
  u32 ResetTransform() override {
    calls.push_back("reset");
    return 0;
  }
  void RotateX(i32 a) override { calls.push_back("x" + std::to_string(a)); }
  void RotateY(i32 a) override { calls.push_back("y" + std::to_string(a)); }
  void RotateZ(i32 a) override { calls.push_back("z" + std::to_string(a)); }
  void SetPosition(f32 px, f32 py, f32) override {
    x = px;
    y = py;
    calls.push_back("position");
  }
  void UpdateTransform(f32) override { calls.push_back("update"); }
  void Draw() override { calls.push_back("draw"); }
  void SetColor(f32, f32, f32, f32, i32) override { calls.push_back("color"); }
};

// A texture that keeps the rectangles and colours it is drawn with.
class FakeTexture : public Texture {
 public:
  struct Drawn {
    RECT dst, src;
    u32 colour, blend;
  };
  std::vector<Drawn> drawn;
  void Draw(const RECT* d, f32, const RECT* s, u32 colour, u32 blend) override {
    drawn.push_back({*d, *s, colour, blend});
  }
};

class PlayerTest : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    ActionTableInit();
    PlayState& ps = gPlayState;
    ps.stage = 1;
    ps.hyperType = 0;
    ps.endRequest = 0;
    ps.endReason = 0;
    ps.frameIndex = 0;
    ps.hideHud = 0;
    ps.playerGaugesShown = 1;
    ps.arenaHalfWidth = 320.0f;
    ps.arenaHalfHeight = 240.0f;
    ps.arenaRadius = 0.0f;
    ps.moveSpeed = 4.0f;
    ps.dashStartSpeed = 16.0f;
    ps.dashSpeed = 11.0f;
    ps.friction = 0.8f;
    ps.heatCooling = 0.01f;
    ps.input = InputState{};
    ps.targetSerial = 100;
    std::vector<TargetRecord>().swap(ps.TargetTable);
    std::vector<EnemyRecord>().swap(EnemyTable);
    g_talk.active = 0;
    gPause.active = 0;
    gScreenView.zoom = 1.0f;
    gScreenView.centreX = gScreenView.centreY = 0.0f;
    gMenuSelection.startStage = 1;
    gMenuSelection.loadout[0] = 51;
    gMenuSelection.loadout[1] = 70;
    gMenuSelection.loadout[2] = 63;
    SeedRandom(1234);
    PlayerListInit();
    RecordedServiceCalls().clear();
    word_ = 0;
  }
  void TearDown() override {
    ModelPlayerExit();
    PlayerListClear();
    ActionTableInit();
    std::vector<TargetRecord>().swap(gPlayState.TargetTable);
    std::vector<EnemyRecord>().swap(EnemyTable);
    RecordingGraphics::TearDown();
  }

  PlayerRecord& P(size_t i = 0) { return PlayerList[i]; }

  // One frame of the player side with these buttons down (InputMask bits).
  void Frame(InputMask word) {
    word_ = word;
    InputUpdateStates(&gPlayState.input, &word_);
    PlayerListUpdate();
    gPlayState.frameIndex++;
  }
  void Frames(int n, InputMask word) {
    for (int k = 0; k < n; ++k) Frame(word);
  }
  // Lets go of every button (two frames: released, then up).
  void Release() { Frames(2, 0); }

  static EnemyRecord Enemy(i32 id, f32 x, f32 y) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = id;
    e.hp = e.maxHp = 10;
    e.position[0] = x;
    e.position[1] = y;
    e.hittable = 1;
    e.visible = 1;
    return e;
  }
  static std::vector<i32> Sounds() {
    std::vector<i32> out;
    for (const ServiceCall& c : ServiceCallsNamed("sound")) out.push_back(c.type);
    return out;
  }

  // Puts a recording model in place of frame cell of the action's set; the set's release at
  // the end of the test frees it.
  static FakeModel* Fake(i32 action, i32 cell) {
    ActionModelSetEntry& e = ActionModelSet[action];
    while ((i32)e.models.size() <= cell) e.models.push_back(nullptr);
    FakeModel* f = new FakeModel;
    if (e.models[(size_t)cell]) e.models[(size_t)cell]->Release();
    e.models[(size_t)cell] = f;
    return f;
  }

  InputMask word_ = 0;
};
