// A test stage of multi-part enemies: bodies with chains of parts on joint motions, fires,
// dying sequences, barrier rings, rocks that break into fragments, wrecks and orphans. Its hooks
// replace the stage's script, create and behaviour (EnemyTestStageInstall) on stage 2, whose
// defeat and sweep hooks make the wrecks and sweep the orphans.
#pragma once
#include <cmath>

#include "engine/random.h"
#include "game/enemy/enemy.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/input.h"
#include "game/stage/stage.h"

namespace enemy_test_stage {

inline constexpr u32 kStage = 2;  // its defeat hook makes wrecks and rock fragments
inline constexpr u32 kEndFrame = 720;

inline InputMask ScriptedWord(int frame) {
  switch ((frame / 31) % 4) {
    case 0: return INPUT_RIGHT;
    case 1: return INPUT_UP;
    case 2: return INPUT_LEFT | INPUT_DOWN;
    default: return (frame % 50) == 7 ? INPUT_LOCK : 0;
  }
}

inline EnemyRecord NewRecord(i32 kind, i32 parent) {
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.uniqueId = EnemyIssueUniqueId();
  e.kind = kind;
  e.parentId = parent;
  e.routine = 100;
  e.hp = e.maxHp = 300;
  e.hittable = 1;
  return e;
}

inline EnemyRecord Part(i32 kind, i32 parent, i32 motion, f32 pivotX, f32 pivotY, f32 jointX) {
  EnemyRecord e = NewRecord(kind, parent);
  e.motion = motion;
  e.pivotOffset[0] = pivotX;
  e.pivotOffset[1] = pivotY;
  e.jointOffset[0] = jointX;
  return e;
}

// The test stage's enemies: a mid-boss with a chain of parts, a small body with two parts, a rock
// and its fragments.
inline i32 TestCreate(i32 event) {
  const i32 first = (i32)EnemyTable.size();
  const f32 x = (f32)GetRandomInt(-250, 250);
  const f32 y = (f32)GetRandomInt(-150, 150);
  EnemyRecord body = NewRecord(event == 50 ? 500 : event == 30 ? 300 : event, -1);
  body.position[0] = x;
  body.position[1] = y;
  body.mirror = (u8)(event == 30 ? 0 : 1);
  body.maxHp = 1000;
  EnemyTable.push_back(body);
  const i32 id = body.uniqueId;
  if (event == 50) {
    EnemyTable.push_back(Part(501, id, 3, 40.0f, 0.0f, 10.0f));
    EnemyRecord arm = Part(502, id, 12, -30.0f, 20.0f, 5.0f);
    const i32 armId = arm.uniqueId;
    EnemyTable.push_back(arm);
    EnemyTable.push_back(Part(503, armId, 0, 25.0f, 0.0f, 0.0f));
    EnemyTable.push_back(Part(505, id, 5, 0.0f, -30.0f, 8.0f));
    EnemyTable.push_back(Part(505, id, 2, 0.0f, 30.0f, 0.0f));  // moved by nothing but itself
  } else if (event == 30) {
    EnemyTable.push_back(Part(301, id, 57, 20.0f, 0.0f, 4.0f));
    EnemyTable.push_back(Part(302, id, 1, -20.0f, 0.0f, 4.0f));
  }
  return first;
}

// Roots wander; fragments fly and fade; a fallen mid-boss leaves after a while.
inline i32 TestBehaviour(i32 index) {
  EnemyRecord& e = EnemyTable[(size_t)index];
  if (e.routine == 920 || e.routine == 509) {
    if (e.routine == 920) {
      e.position[0] += std::cos(e.heading) * e.speed;
      e.position[1] += std::sin(e.heading) * e.speed;
      e.angle += 0.1f;
    }
    if (e.age >= 100 || (e.routine == 509 && e.stepTimer > 40)) {
      EnemyTable.erase(EnemyTable.begin() + index);
      return index - 1;
    }
    return index;
  }
  if (e.parentId != -1) return index;
  const f32 dx = GetRandomFloat(-2.0f, 2.0f);
  const f32 dy = GetRandomFloat(-2.0f, 2.0f);
  EnemyRecord& r = EnemyTable[(size_t)index];
  r.position[0] += dx;
  r.position[1] += dy;
  r.angle = AngleWrapped(r.angle + 0.02f);
  if (r.kind == 300 && r.deathTimer > 200) {
    // Its dying sequence is over: it goes, and its parts with it through the sweep.
    EnemyTable.erase(EnemyTable.begin() + index);
    return index - 1;
  }
  return index;
}

inline i32 FirstRoot(i32 kind, i32 routine) {
  for (i32 i = 0; i < (i32)EnemyTable.size(); ++i) {
    const EnemyRecord& e = EnemyTable[(size_t)i];
    if (e.kind == kind && e.routine == routine && e.parentId == -1 && !(e.status & StatusDying)) return i;
  }
  return -1;
}

inline void Defeat(i32 i) {
  EnemyTable[(size_t)i].hp = 0;
  gPlayState.hooks.onDefeated(i);
  if (EnemyTable[(size_t)i].hp <= 0) EnemyTable.erase(EnemyTable.begin() + i);
}

inline void TestScript() {
  StageScript2();
  PlayState& ps = gPlayState;
  const u32 c = ps.frameIndex % 120;
  if (EnemyTable.size() < 60) {
    if (c == 2) ps.hooks.create(50);
    if (c == 4) ps.hooks.create(30);
    if (c == 10) ps.hooks.create(900);
  }
  i32 i;
  if (c == 20 && (i = FirstRoot(500, 100)) >= 0) {
    EnemyRecord& e = EnemyTable[(size_t)i];
    e.immuneMask = 0;
    e.status |= StatusBurning | StatusTrailA;
    e.sizeClass = GetRandomInt(1, 4);
  }
  if (c == 30 && (i = FirstRoot(500, 100)) >= 0) BarrierRingStart(i, 100 + GetRandomInt(0, 300));
  if (c == 45 && (i = FirstRoot(900, 100)) >= 0) Defeat(i);
  if (c == 60 && (i = FirstRoot(300, 100)) >= 0) {
    EnemyTable[(size_t)i].immuneMask = 0;
    EnemyTable[(size_t)i].status |= StatusDying | StatusTrailB;
    EnemyTable[(size_t)i].deathTimer = 0;
    const i32 id = EnemyTable[(size_t)i].uniqueId;
    for (EnemyRecord& e : EnemyTable)
      if (e.parentId == id && e.kind == 301) e.immuneMask = 0;
    EnemyMarkDescendantsDying(id, 64);
  }
  if (c == 90 && (i = FirstRoot(500, 100)) >= 0) Defeat(i);
  if (ps.frameIndex == kEndFrame) {
    ps.endReason = 0;
    ps.endRequest = 1;
  }
}

// Installs the hooks; call it on every Game frame after the Init.
inline void Install() {
  gPlayState.hooks.script = TestScript;
  gPlayState.hooks.create = TestCreate;
  gPlayState.hooks.enemyAi = TestBehaviour;
}

}  // namespace enemy_test_stage
