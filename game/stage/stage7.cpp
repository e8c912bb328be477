// Stage 7's timeline: the opening talk, the great boss's first form, the battle with its core
// (the view widens as it goes on), the field cleared after the defeat, the closing talk, the
// departure, the black screen and the staff roll. The boss's behaviour, its parts and the
// stage's defeat hook move the timeline from 1 to 2, 2 to 3 and 3 to 11.
#include <math.h>

#include "engine/random.h"
#include "game/background/background.h"
#include "game/background/background70.h"
#include "game/enemy/enemy_defeat.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/bgm.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shell/voice.h"
#include "game/shot/missile.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

// Runs the stage as a switch on gPlayState.phase, entered through StageScript7, with phaseFrames
// timing the steps inside a phase. The path is 0, 10, 1, 2, 3, 11, 4, 5, 6 and 29; 29 has no
// handler, so the timeline rests there with the end request set. Handlers find records by kind or
// by a fresh index, because creating and erasing move the entries of EnemyTable. Each handler that
// changes the phase also zeroes phaseFrames, since the next one counts from there.
PlayerRecord& She(i32 p) { return PlayerList[(size_t)p]; }

void SpawnCoreGroup(i32 subStep, f32 x, f32 y) {
  const i32 r = StageSpawn(5000, 5000, x, y);
  if (r < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)r];
  e.subStep = subStep;
  e.angle = -kPi / 6.0f;
  e.heading = -kPi / 6.0f;
  e.mirror = 0;
  e.speed = 0.0f;
}

// One step of a factor toward its goal: the two tests in turn, as the timeline makes them.
f32 Toward(f32 value, f32 goal, f32 step) {
  // A value nearer to the goal than one step is pushed past it and pulled back, so it rests just
  // short: with goal 1.25 and step 0.001, 1.2495 goes to 1.2505 and returns to 1.2495.
  if (value < goal) value += step;
  if (value > goal) value -= step;
  return value;
}

void ViewToward(f32 goal, f32 step) {
  // The factor is read back from the half width, 400 / 320 = 1.25, and the height is rebuilt from
  // it, which keeps the arena at 4:3.
  const f32 a = Toward(gPlayState.arenaHalfWidth / 320.0f, goal, step);
  gPlayState.arenaHalfWidth = a * 320.0f;
  gPlayState.arenaHalfHeight = a * 240.0f;
  gScreenView.zoom = Toward(gScreenView.zoom, goal, step);
}

bool IsBurstKind(i32 kind) { return kind == 2300 || kind == 2350 || kind == 3000 || kind == 3005; }

void SetUp(i32 p) {
  PlayState& ps = gPlayState;
  ps.phase = 10;
  ps.phaseFrames = 0;
  ps.playerGaugesShown = 0;
  ps.bossGaugeShown = 0;
  gScreenView.zoom = 1.25f;
  ps.arenaHalfWidth = 400.0f;
  ps.arenaHalfHeight = 300.0f;
  ps.arenaRadius = 0.0f;
  gScreenView.followMode = 2;
  PlayerRecord& she = She(p);
  she.position.x = 150.0f;
  she.position.y = 0.0f;
  she.lockOn = 1;
  she.battleStance = 1;
  she.poseOverride = 7;
  she.facingLeft = 0;
  she.action = 0;
  she.actionFrame = 0;
  she.control = 2;
  // 700 units at 150 degrees is about (-606, 350), beyond the left edge of an arena 400 units wide
  // on each side.
  SpawnCoreGroup(50, 700.0f * cosf(5.0f * kPi / 6.0f), 700.0f * sinf(5.0f * kPi / 6.0f));
  TalkInit(70);
}

void OpeningTalk(i32 p) {
  if (g_talk.active) return;
  PlayState& ps = gPlayState;
  ps.playerGaugesShown = 1;
  ps.phase = 1;
  ps.phaseFrames = 0;
  BgmRequest(15, true);
  She(p).control = 64;
  gBackground70.phase = 200;
  const i32 g = EnemyFindByKind(5000);
  if (g >= 0) {
    EnemyRecord& e = EnemyTable[(size_t)g];
    e.subStep = 90;
    e.stepTimer = 0;
  }
}

void FirstForm(i32 p, i32 pf) {
  She(p).facingLeft = She(p).position.x <= 0.0f ? 1 : 0;
  // The form waits until the opening's core group has left the table, and is made only in the
  // first 1000 frames of the phase. Its own records then fill the table and hold this test shut.
  if (pf >= 1000 || !StageTableEmpty()) return;
  const i32 r = StageSpawn(1000, 1000, 0.0f, 2000.0f);
  if (r >= 0) {
    EnemyRecord& e = EnemyTable[(size_t)r];
    e.subStep = 90;
    e.angle = 0.0f;
    e.heading = 0.0f;
    e.mirror = 0;
    e.speed = 0.0f;
  }
  gPlayState.bossGaugeShown = 1;
  // The eight arm mounts lie among the 48 new records, so they are picked out by kind instead of
  // by an offset from r.
  for (EnemyRecord& e : EnemyTable) {
    if (e.kind != 1041 && e.kind != 1045) continue;
    e.subStep = 920;
    e.stepTimer = 5000;
  }
  gPlayState.playClockRunning = 1;
}

void AfterDefeat(i32 p, i32 pf) {
  PlayState& ps = gPlayState;
  if (pf == 10) {
    for (i32 i = 0; i < (i32)EnemyTable.size(); ++i) {
      if (!IsBurstKind(EnemyTable[(size_t)i].kind)) continue;
      // The hook needs the record still in place at index i, so the erase comes after it. Erasing
      // index 3 moves the old 4 down to 3, and stepping i back makes the loop look at 3 again.
      EnemyDefeatedStage7(i);
      EnemyTable.erase(EnemyTable.begin() + i);
      --i;
    }
    MissileDestroyType(7200);
  }
  if (pf == 99) {
    PlayerRecord& she = She(p);
    she.scriptSpeed = 0.0f;
    TalkInit(71);
    gBackground70.phase = 800;
    // Paid on top of the defeat hook's own bonus.
    she.score += 10000 + she.comboPoints / 2;
    ps.playClockRunning = 0;
  }
  if (g_talk.active == 1 && g_talk.line == 16 && g_talk.state == TALK_TEXT && g_talk.stateFrames == 50) {
    ps.phase = 4;
    ps.phaseFrames = 0;
    ps.playerGaugesShown = 0;
    PlayerRecord& she = She(p);
    she.battleStance = 1;
    she.action = 21;
    she.actionFrame = 0;
    she.aimAngle = kPi;
    she.lockOn = 0;
    const i32 g = EnemyFindByKind(5000);
    if (g >= 0) {
      EnemyRecord& e = EnemyTable[(size_t)g];
      e.stepTimer = 0;
      e.subStep = 9000;
    }
    gBackground70.phase = 810;
  }
}

void Departure(i32 pf) {
  PlayState& ps = gPlayState;
  gScreenView.zoom += 0.0025f;
  if (pf == 400) {
    FadeSet(2);
    BgmRequest(0, true);
  }
  if (pf >= 500) {
    ps.phase = 5;
    ps.phaseFrames = 0;
    BgmRequest(0, true);
    FadeSet(6);
    // The zoom has grown by about 1.25 over the 500 frames. The jump back to 1.0 is hidden, as the
    // black fade is set in the same call.
    gScreenView.zoom = 1.0f;
    gScreenView.followMode = 1;
    ps.arenaHalfWidth = 320.0f;
    ps.arenaHalfHeight = 240.0f;
    ps.arenaRadius = 0.0f;
    ps.playerGaugesShown = 0;
  }
}

void BlackScreen(i32 p, i32 pf) {
  PlayState& ps = gPlayState;
  FadeSet(6);  // restarted every frame: the screen stays black
  if (pf <= 500) return;
  if (ps.replayKind != 0) {
    // A replay ends here, without the staff roll.
    ps.endReason = 0;
    ps.phaseFrames = 0;
    gFade.active = 0;
    ps.endRequest = 1;
    ps.phase = 29;
    return;
  }
  BackgroundStopAll();
  BackgroundStart(75);
  ps.phase = 6;
  ps.phaseFrames = 0;
  PlayerRecord& she = She(p);
  she.position.x = 200.0f;
  she.position.y = 1000.0f;
  she.battleStance = 1;
  she.action = 20;
  she.actionFrame = 0;
  she.control = 62;
  she.lockOn = 0;
}

void StaffRoll(i32 pf) {
  PlayState& ps = gPlayState;
  if (pf == 10) SoundEffectPlay(53);
  if (pf == 500) BgmRequest(16, true);
  if (pf == 4000) VoiceEventSet(72);
  // The range tests come first, so stageCleared is not read outside its table; only a stage
  // already cleared at this difficulty can be skipped.
  const bool skip = ps.input.state[INPUT_STATE_LOCK] == 3 && ps.difficulty < 4 && ps.stage < 20 &&
                    gSystemData.stageCleared[ps.difficulty][ps.stage] == 1;
  if (pf < 5500 && !skip) return;
  ps.endRequest = 1;
  ps.endReason = 0;
  ps.phase = 29;
  ps.phaseFrames = 0;
  FadeSet(3);
}

}  // namespace

void StageScript7() {
  const i32 p = StageManualPlayer();
  if (p < 0) return;
  // Read once before the switch: a handler that changes the phase still finishes this call with
  // the old count.
  const i32 pf = (i32)gPlayState.phaseFrames;
  switch (gPlayState.phase) {
    case 0: SetUp(p); break;
    case 10: OpeningTalk(p); break;
    case 1: FirstForm(p, pf); break;
    case 2:
      // A successful spawn fills the table, so the group is made once when the first form is gone;
      // a failed one is tried again on the next call.
      if (StageTableEmpty()) SpawnCoreGroup(95, 1000.0f, 1000.0f);
      ViewToward(1.25f, 0.001f);
      break;
    // From 1.25 to 1.5 at this step takes about 1000 calls.
    case 3: ViewToward(1.5f, 0.00025f); break;
    case 11: AfterDefeat(p, pf); break;
    case 4: Departure(pf); break;
    case 5:
      BlackScreen(p, pf);
      if (gPlayState.phase == 29) return;
      break;
    case 6: StaffRoll(pf); break;
    default: break;
  }
  if (gPlayState.phase == 10) StageRumble();  // the random ambient sound of the opening talk
}
