// The heroine with one gun in a slot, driven frame by frame, with the shot pools and the guns'
// own calls watched.
#pragma once
#include <cmath>
#include <vector>

#include "game/shot/beam.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/shell/geometry.h"
#include "game/shell/target.h"
#include "game/shot/missile.h"
#include "gun_calls.h"
#include "player_fixture.h"

class GunTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<MissileRecord>().swap(MissileList);
    GunCalls().clear();
    GunLogDraws(false);
  }
  void TearDown() override {
    GunLogDraws(false);
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<MissileRecord>().swap(MissileList);
    PlayerTest::TearDown();
  }

  // A fresh heroine (lock-on set, as a stage starts her) with these first actions in the main, sub and special slots.
  void Equip(i32 main, i32 sub = 70, i32 special = 63) {
    ModelPlayerExit();
    gMenuSelection.loadout[0] = (u32)main;
    gMenuSelection.loadout[1] = (u32)sub;
    gMenuSelection.loadout[2] = (u32)special;
    PlayerListInit();
    gPlayState.input = InputState{};  // no button still down from before
    Forget();
  }
  static void Forget() {
    RecordedServiceCalls().clear();
    GunCalls().clear();
  }
  // Holds the word for n frames, then lets go: the first frame after is "released", the next
  // ones "up".
  void Hold(int n, InputMask word) { Frames(n, word); }

  // The calls of one name made since the last Forget().
  static std::vector<ServiceCall> Effects(i32 type) {
    std::vector<ServiceCall> out;
    for (const ServiceCall& c : ServiceCallsNamed("effect"))
      if (c.type == type) out.push_back(c);
    return out;
  }
  static std::vector<GunCall> Lasers() { return GunCallsNamed("laser"); }
  static std::vector<i32> TimedSounds() {
    std::vector<i32> out;
    for (const GunCall& c : GunCallsNamed("soundTimed")) out.push_back(c.type);
    return out;
  }
  static size_t MissilesOfType(TypeId type) {
    size_t n = 0;
    for (const MissileRecord& m : MissileList) n += m.type == type;
    return n;
  }

  // An enemy in view, locked by the heroine.
  void LockEnemyAt(f32 x, f32 y) {
    EnemyTable.push_back(Enemy((i32)EnemyTable.size() + 1, x, y));
    P().lockOn = 1;
    ASSERT_TRUE(TargetAcquireNearest(0));
  }

  // The point d ahead of her along the angle.
  Vector3 Ahead(f32 d, f32 angle) {
    return Vector3{P().position.x + std::cos(angle) * d, P().position.y + std::sin(angle) * d, 0.0f};
  }
};
