// The tutorial: a chain of lessons, each opened by a talk and a banner, that unblocks one
// control after another and waits until the player has used it. Her HP is refilled every frame.
#include <vector>

#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/bgm.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/play_hud.h"
#include "game/shell/talk.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

// The parts form a chain: row 1 names row 0 as its parent and row 2 names row 1, so reordering the
// rows breaks the links.
const StageEnemyRow kEvent10[] = {
    {.kind = 100, .routine = 100, .hp = 250, .hittable = 1, .radius = 30, .size = 2, .motion = 0, .mirror = 0},
    {.kind = 101, .parent = 0, .routine = -1, .hp = 999, .radius = 10, .size = 1, .motion = 3, .pivotX = -10, .pivotY = 5},
    {.kind = 102, .parent = 1, .routine = 110, .hp = 999, .radius = 10, .size = 1, .motion = 4, .pivotX = 0, .pivotY = -30},
};

// Lesson 25's enemies by unique ID, and the one that can be hit now.
std::vector<u32> gLockList;
i32 gLockCursor = 0;

PlayerRecord& She(i32 p) { return PlayerList[(size_t)p]; }

bool Quiet() { return !g_talk.active && !gGComment.active; }

void LessonChange(i32 p, u32 phase, i32 talk) {
  TalkInit(talk);
  gPlayState.phase = phase;
  PlayerRecord& she = She(p);
  // Zero dashes also mean the lesson has not opened yet, which is what Opening tests.
  she.dashCount = 0;
  she.switchCount = 0;
  she.cutCount = 0;
  if (she.action != 12) she.action = 0;
}

// Returns the body's index, -1 when nothing was made.
i32 Spawn(f32 x, f32 y, bool back = false) {
  const i32 r = StageSpawn(10, 100, x, y);
  if (r < 0) return -1;
  EnemyRecord& e = EnemyTable[(size_t)r];
  e.routine = 100;
  e.speed = 1.5f;
  e.angle = 0.0f;
  e.heading = back ? kPi : 0.0f;
  e.mirror = back ? 1 : 0;
  return r;
}

void SpawnThree() {
  Spawn(-370.0f, 120.0f);
  Spawn(-370.0f, -120.0f);
  Spawn(-400.0f, 0.0f);
}

// An opening sets dashCount to 1 and so does not repeat by itself. Lesson 20 waits for more than
// 10, which is ten dashes on top of that 1.
bool Opening(i32 p) { return She(p).dashCount == 0 && !g_talk.active; }

void Lesson25(i32 p) {
  PlayState& ps = gPlayState;
  if (Opening(p)) {
    gLockList.clear();
    struct At {
      f32 x, y;
      bool back;
    };
    const At at[] = {{-370, 120, false}, {-370, -160, false}, {370, -160, true},
                     {-400, -20, false}, {400, -20, true},    {370, 120, true}};
    for (const At& a : at) {
      const i32 r = Spawn(a.x, a.y, a.back);
      // Ids are kept because erasing from EnemyTable shifts the indexes.
      if (r >= 0) gLockList.push_back((u32)EnemyTable[(size_t)r].uniqueId);
    }
    She(p).control ^= 0x10;
    She(p).dashCount = 1;
    ps.phaseFrames = 0;
    for (EnemyRecord& e : EnemyTable) e.hitShape.shape.radius = 0.0f;
    gLockCursor = 0;
    GCommentShow(5);
  }
  const i32 pf = (i32)ps.phaseFrames;
  if (pf > 0 && pf % 200 == 0) {
    for (size_t i = 0; i < gLockList.size();) {
      if (EnemyFindById((i32)gLockList[i]) < 0)
        gLockList.erase(gLockList.begin() + (ptrdiff_t)i);
      else
        ++i;
    }
    if (!gLockList.empty()) {
      // Walks down the list and wraps to its end: from 0 to 5 with six left. The range check also
      // covers a list that shrank, as cursor 5 with three left gives 4, then 2.
      gLockCursor -= 1;
      if (gLockCursor < 0 || gLockCursor >= (i32)gLockList.size()) gLockCursor = (i32)gLockList.size() - 1;
      for (EnemyRecord& e : EnemyTable)
        if (e.kind == 100) e.step = (u32)e.uniqueId == gLockList[(size_t)gLockCursor] ? 21 : 20;
    }
  }
  if (StageTableEmpty() && !g_talk.active) LessonChange(p, 26, ps.hyperType == 0 ? 7 : 8);
}

void Lesson26(i32 p) {
  PlayState& ps = gPlayState;
  if (Opening(p)) {
    SpawnThree();
    Spawn(-440.0f, 60.0f);
    Spawn(-440.0f, -60.0f);
    She(p).dashCount = 1;
    GCommentShow(6);
  }
  PlayerRecord& she = She(p);
  // Bit 4 serves as the filling flag: 0.01 a frame fills an empty gauge in about 300 frames, then
  // clearing the bit ends the filling and meets one condition of the wait below.
  if (!g_talk.active && (she.control & 4)) {
    she.hyperGauge += 0.01f;
    if (she.hyperGauge > 3.0f) {
      she.hyperGauge = 3.0f;
      she.control ^= 4;
    }
  }
  // phaseFrames doubles as a timer. It is held at 0 until the gauge has been spent below 1 and she
  // is in action 0 or 14, then jumps to 10000; from there it is no longer reset, and 200 frames
  // later the lesson closes.
  if (she.hyperGauge < 1.0f && !g_talk.active && (she.action == 0 || she.action == 14) && (she.control & 4) == 0 &&
      (she.control & 16) == 0) {
    if (ps.phaseFrames < 10000) ps.phaseFrames = 10000;
  } else if (ps.phaseFrames < 10000) {
    ps.phaseFrames = 0;
  }
  if (ps.phaseFrames > 10200) {
    for (size_t i = 0; i < EnemyTable.size();) {
      if (EnemyTable[i].parentId != -1) {
        ++i;
        continue;
      }
      if (ps.hooks.onDefeated) ps.hooks.onDefeated((i32)i);
      // The range is checked again in case the hook shortened the table. i stays put, as the next
      // enemy slides into this place.
      if (i < EnemyTable.size()) EnemyTable.erase(EnemyTable.begin() + (ptrdiff_t)i);
    }
    TalkInit(9);
    ps.phase = 2;
  }
}

}  // namespace

i32 EnemyCreateStage0(i32 event) {
  if (event == 10) return StageCreateRows(event, kEvent10, 3, nullptr, false);
  return StageCreateUnknown(event);
}

void StageScript0() {
  const i32 p = StageManualPlayer();
  if (p < 0) return;
  PlayState& ps = gPlayState;
  {
    PlayerRecord& she = She(p);
    // One point a frame; the ceiling is raised along with it so that it does not lie below hp.
    if (she.hp < she.maxHp) she.hp += 1;
    if (she.hpCeiling < she.hp) she.hpCeiling = she.hp;
  }
  switch (ps.phase) {
    case 0: {
      // The zoom is left as it stands.
      StageArenaOpen(1, false);
      PlayerRecord& she = She(p);
      she.position.x = 100.0f;
      she.position.y = 0.0f;
      // Seen as bits, the lessons toggle off 8, 2, 0x20, 0x10 and 4 in turn, which takes 0x7E down
      // to 0x40, the control 64 of a freed heroine in the battles.
      StageHeroineStart(&she, 2, 0x7E, 0);
      break;
    }
    case 1:
      if (!gFade.active && !g_talk.active) LessonChange(p, 20, 0);
      break;
    case 20:
      if (Opening(p)) {
        TalkInit(1);
        She(p).control ^= 8;
        She(p).dashCount = 1;
        GCommentShow(0);
      }
      if (She(p).dashCount > 10 && Quiet()) LessonChange(p, 21, 2);
      break;
    case 21:
      if (Opening(p)) {
        Spawn(-400.0f, 80.0f);
        Spawn(-400.0f, -80.0f);
        She(p).dashCount = 1;
        GCommentShow(1);
      }
      // cutCount starts at 0, so this takes 11 cuts.
      if (She(p).cutCount > 10 && Quiet()) LessonChange(p, 22, 3);
      break;
    case 22:
      if (Opening(p)) {
        She(p).dashCount = 1;
        GCommentShow(2);
      }
      if (She(p).hyperGauge >= 1.0f && Quiet()) {
        for (EnemyRecord& e : EnemyTable) {
          e.step = 99;
          e.heading += kPi;
          e.stepTimer = 0;
        }
        LessonChange(p, 23, 4);
      }
      break;
    case 23:
      if (Opening(p)) {
        SpawnThree();
        She(p).control ^= 2;
        She(p).dashCount = 1;
        She(p).lockOn = 1;
        GCommentShow(3);
      }
      if (Quiet() && StageTableEmpty()) {
        LessonChange(p, 24, 5);
        // Done here and not in lesson 24's opening: that opening can repeat, and a second toggle
        // would block the control again.
        She(p).control ^= 0x20;
        GCommentShow(4);
      }
      break;
    case 24:
      if (Opening(p)) {
        SpawnThree();
        She(p).dashCount = 1;
      }
      // With too few switches, clearing dashCount makes Opening true on the next call, which
      // brings three more enemies, while switchCount keeps its value.
      if (StageTableEmpty() && She(p).switchCount > 10 && Quiet())
        LessonChange(p, 25, 6);
      else if (StageTableEmpty() && !g_talk.active)
        She(p).dashCount = 0;
      break;
    case 25: Lesson25(p); break;
    case 26: Lesson26(p); break;
    case 2:
      // endRequest keeps the clear from being asked for again while an end is already requested.
      if (!g_talk.active && !gFade.active && !ps.endRequest) {
        StageEndCleared();
        BgmRequest(0, true);
      }
      break;
    default: break;
  }
}
