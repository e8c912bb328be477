// The shared frame of the stage directors and the record builder of the creation functions.
#include "game/stage/stage_director.h"

#include <math.h>

#include <vector>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"

// Turns tables of rows into enemy records and gives the stage timelines their common steps. A
// timeline calls StageSpawn, which goes through the stage's create hook; a creation function can
// build its group with StageCreateRows and hand back the index of one record. That index holds
// only until EnemyTable is next changed. The other helpers write the shared phase, arena and end
// fields of gPlayState and the state of the player record passed to them.
i32 StageCreateRows(i32 event, const StageEnemyRow* rows, i32 count, const i32* idOrder, bool front) {
  std::vector<EnemyRecord> built((size_t)count);
  for (i32 i = 0; i < count; ++i) {
    const StageEnemyRow& r = rows[i];
    EnemyRecord& e = built[(size_t)i];
    EnemyRecordReset(&e);
    e.kind = r.kind;
    e.routine = r.routine;
    e.hp = e.maxHp = r.hp;
    e.hittable = r.hittable;
    e.hitShape.shape.halfWidth = r.halfWidth;
    e.hitShape.shape.halfLength = r.halfLength;
    e.hitShape.shape.radius = r.radius;
    e.score = r.score;
    e.reward = r.reward;
    e.immuneMask = r.immune;
    e.sizeClass = r.size;
    e.motion = r.motion;
    e.mirror = r.mirror;
    e.jointOffset[0] = r.jointX;
    e.jointOffset[1] = r.jointY;
    e.pivotOffset[0] = r.pivotX;
    e.pivotOffset[1] = r.pivotY;
    e.visible = r.visible;
    e.scaleX = r.scaleX;
    e.edgeArrow = r.edgeArrow;
    e.step = r.step;
    e.position[0] = r.x;
    e.position[1] = r.y;
    e.drawLayer = r.drawLayer;
    e.invulnerable = r.invulnerable;
    e.guard = r.guard;
    e.scaleY = r.scaleY;
    e.motionFrame = r.motionFrame;
  }
  // IDs are issued in the order idOrder lists, or in row order when it is null; {2, 0, 1} gives
  // row 2 the first one. It must name each row once. Rows with a fixed ID draw none from the
  // issuer.
  for (i32 k = 0; k < count; ++k) {
    const i32 i = idOrder ? idOrder[k] : k;
    const StageEnemyRow& r = rows[i];
    built[(size_t)i].uniqueId = r.fixedId != 0 ? r.fixedId : EnemyIssueUniqueId();
  }
  // Parent links only once every ID of the event exists: a part may come before its parent.
  for (i32 i = 0; i < count; ++i)
    if (rows[i].parent >= 0) built[(size_t)i].parentId = built[(size_t)rows[i].parent].uniqueId;
  // The last flagged row wins, and row 0 stands in when none is flagged.
  i32 resultRow = 0;
  for (i32 i = 0; i < count; ++i)
    if (rows[i].result) resultRow = i;
  i32 result = -1;
  if (front) {
    // Each insert goes to the very front, so working from the last row to the first leaves them in
    // table order. Records already present move up, which makes indices held from before stale.
    for (i32 i = count - 1; i >= 0; --i)
      if (rows[i].append) EnemyTable.insert(EnemyTable.begin(), built[(size_t)i]);
    result = 0;
  } else {
    for (i32 i = 0; i < count; ++i) {
      // A row that is not appended has still been built and given an ID. If it is the result row,
      // the result stays -1.
      if (!rows[i].append) continue;
      EnemyTable.push_back(built[(size_t)i]);
      if (i == resultRow) result = (i32)EnemyTable.size() - 1;
    }
  }
  WriteLog("敵を作成[%d] index=[%d]\n", event, result);
  return result;
}

// The second pass writes to r + i, so each row must be appended and the result must be row 0;
// otherwise the late fields land on the wrong records.
i32 StageCreateLateRows(i32 event, const StageLateRow* rows, i32 count, const i32* idOrder, bool front) {
  std::vector<StageEnemyRow> base;
  // The rows are copied out because StageCreateRows needs them side by side, while here each sits
  // inside a larger struct.
  for (i32 i = 0; i < count; ++i) base.push_back(rows[i].r);
  const i32 r = StageCreateRows(event, base.data(), count, idOrder, front);
  if (r < 0) return r;
  for (i32 i = 0; i < count; ++i) {
    EnemyRecord& e = EnemyTable[(size_t)(r + i)];
    e.drawLayer = rows[i].drawLayer;
    e.invulnerable = rows[i].invulnerable;
    e.guard = rows[i].guard;
    e.hitMask = rows[i].hitMask;
    e.subStep = rows[i].subStep;
    e.speed = rows[i].speed;
  }
  return r;
}

i32 StageCreateUnknown(i32 event) {
  WriteLog("敵を作成[%d] index=[%d]\n", event, -1);
  return -1;
}

i32 StageManualPlayer() {
  const i32 p = PlayerFindById(ManualPlayerId);
  if (p < 0) WriteLog("▲マニュアルプレイヤーをロストしました。\n");
  return p;
}

i32 StageSpawn(i32 event, i32 routine, f32 x, f32 y) {
  // Without a create hook the spawn fails with -1, as it does for an index outside the table.
  const i32 r = gPlayState.hooks.create ? gPlayState.hooks.create(event) : -1;
  if (r < 0 || r >= (i32)EnemyTable.size()) return -1;
  EnemyRecord& e = EnemyTable[(size_t)r];
  // Only the returned record gets the routine and position; other records of the same event keep
  // what their creation function gave them.
  e.routine = routine;
  e.position[0] = x;
  e.position[1] = y;
  return r;
}

bool StageTableEmpty() { return EnemyTable.empty(); }

void StageWalkTo(PlayerRecord* she, f32 x, f32 y, f32 frames) {
  const f32 dx = x - she->position.x;
  const f32 dy = y - she->position.y;
  // An offset of (30, 40) over 25 frames gives 50 / 25 = 2 per frame. frames must not be zero, and
  // nothing here stops her on arrival: the caller has to clear scriptSpeed.
  she->scriptSpeed = sqrtf(dx * dx + dy * dy) / frames;
  she->inputAngle = atan2f(dy, dx);
}

void StageBossBonus(PlayerRecord* she) {
  she->score += 10000;
  she->score += she->comboPoints / 2;
  gPlayState.playClockRunning = 0;
}

void StageEndCleared() {
  gPlayState.endRequest = 1;
  gPlayState.endReason = 0;
  gPlayState.phase = 29;
  FadeSet(1);
}

void StagePhaseEnter(u32 phase) {
  gPlayState.phase = phase;
  // Timelines test the counter for exact frames, so it must restart with the phase or the new
  // phase's early steps would be missed.
  gPlayState.phaseFrames = 0;
}

void StageArenaOpen(u32 phase, bool zoomReset) {
  PlayState& ps = gPlayState;
  StagePhaseEnter(phase);
  ps.playerGaugesShown = 1;
  ps.bossGaugeShown = 0;
  ps.arenaHalfWidth = 320.0f;
  ps.arenaHalfHeight = 240.0f;
  ps.arenaRadius = 0.0f;
  if (zoomReset) gScreenView.zoom = 1.0f;
}

void StageHeroineStart(PlayerRecord* she, i32 action, u16 control, u8 lockOn) {
  she->battleStance = 1;
  she->action = action;
  she->actionFrame = 0;
  she->control = control;
  she->lockOn = lockOn;
}

void StageFlightAfterTalk(PlayerRecord* she, u32 phase) {
  // Meant to be called every frame of a talk that has already begun; before the start it would
  // pass straight through.
  if (g_talk.active) return;
  StagePhaseEnter(phase);
  she->battleStance = 0;
  she->action = 17;
  she->actionFrame = 0;
  gPlayState.playClockRunning = 1;
}

void StageAim(i32 r, f32 angle, f32 heading, f32 speed) {
  // The index is not checked, so a failed StageSpawn has to be caught by the caller.
  EnemyRecord& e = EnemyTable[(size_t)r];
  e.angle = angle;
  e.heading = heading;
  e.speed = speed;
}

bool StageDirect(void (*phase)(i32, i32)) {
  const i32 p = StageManualPlayer();
  if (p < 0) return false;
  phase(p, (i32)gPlayState.phaseFrames);
  return true;
}

void StageStandAfterWave(PlayerRecord* she, u32 phase, i32 pose) {
  she->comboClock = 0;
  StagePhaseEnter(phase);
  she->battleStance = 1;
  she->poseOverride = pose;
  she->action = 17;
  she->actionFrame = 0;
}

void StageHeroineFlyIn(PlayerRecord* she) {
  she->action = 4;
  she->actionFrame = 0;
  // This is 80 units right of a 320 half width; heading left at speed 12, she needs about 33
  // frames to reach the centre.
  she->position.x = 400.0f;
  she->position.y = 0.0f;
  she->moveAngle = kPi;
  she->speed = 12.0f;
}

void StageRumble() {
  const u32 fi = gPlayState.frameIndex;
  if (fi <= 100 || fi % 100 != 0) return;
  // The phase repeats every 300 frames: s is 0 on multiples of 300 and about 86.6 on the other
  // hundreds.
  const f32 s = 100.0f * sinf(kPi * (f32)(fi % 300) / 300.0f);
  const f32 r = GetRandomFloat(0.0f, 120.0f);
  // The sound therefore plays on each multiple of 300 from 300 on, and with a chance of about 28
  // percent on the others. The draw is made either way, so the random sequence advances equally.
  if (r >= s) SoundEffectPlay(63);
}

void StageMarker(f32 x, f32 y) {
  const Vector3 at = {x, y, 0.0f};
  EffectCreate(930, &at, 0.0f, -1, 0);
}
