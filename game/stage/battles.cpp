// The boss battles of stages 10 to 18: one boss alone, made by the story stage's creation
// function, a short entrance, the battle and the clear. Stage 18 frames the heroine and the boss
// with its battle camera; stage 16 has no battle.
#include <math.h>

#include "engine/random.h"
#include "game/background/background20.h"
#include "game/background/background40.h"
#include "game/background/background81.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/bgm.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"
#include "game/shot/missile.h"
#include "game/stage/battle_camera.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

PlayerRecord& She(i32 p) { return PlayerList[(size_t)p]; }

// One battle's numbers. `battleFrame` -1: the battle starts when the boss is hittable.
struct Battle {
  // Phase 0 means not yet set up, so neither number may be 0, and the two must differ for Run to
  // tell them apart.
  u32 entrancePhase, battlePhase;
  f32 startX, startY;
  i32 startAction, startControl;
  i32 bossFrame, bossEvent;
  f32 bossX, bossY;
  bool bossMotion;  // angle, heading, speed and mirror are written
  f32 bossHeading, bossSpeed;
  i32 battleFrame;
  i32 track;  // 0: the boss asks for its own music
  bool freeHer;  // the battle start frees the heroine
};

// The order must match the rows of kBattles; stage 18 has its own functions instead of a row.
enum : size_t { k10, k11, k12, k13, k14, k15, k17, kBattleCount };

// Stage 11 read across: phases 11 and 16, the heroine from (500, 0), event 1000 at frame 10 at (0,
// 300), and the battle once the boss is hittable, with track 6. Where battleFrame is set it lies
// after bossFrame, so StartBattle can find the boss.
const Battle kBattles[kBattleCount] = {
    {1, 15, 0, 400, 2, 2, 1, 1000, -400, 0, false, 0.0f, 0.0f, 200, 4, false},
    {11, 16, 500, 0, 2, 66, 10, 1000, 0, 300, true, -2.0f, 1.0f, -1, 6, true},
    {1, 15, 100, 0, 0, 66, 10, 1000, -100, 300, true, 0.0f, 1.0f, 300, 8, true},
    {11, 16, 100, 0, 0, 66, 10, 1000, -150, 400, true, 0.0f, 0.0f, 410, 10, true},
    {1, 15, 150, 0, 0, 66, 100, 1000, -200, 0, true, 0.0f, 0.0f, 400, 12, true},
    {1, 15, 150, 0, 2, 2, 1, 1000, -150, 200, true, 0.0f, 0.0f, 400, 0, true},
    {1, 15, 150, 0, 2, 2, 10, 1000, -150, 400, true, 0.0f, 0.0f, 410, 18, true},
};

// Depends only on which side of x = 0 she stands; exactly 0 counts with the negative side.
void Face(PlayerRecord& she) { she.facingLeft = she.position.x <= 0.0f ? 1 : 0; }

void PlaceHeroine(i32 p, f32 x, f32 y, i32 action, i32 control) {
  PlayerRecord& she = She(p);
  she.position.x = x;
  she.position.y = y;
  she.lockOn = 1;
  she.battleStance = 1;
  she.action = action;
  she.control = (u16)control;
  she.actionFrame = 0;
  she.facingLeft = 0;
}

void SetUp(size_t which, i32 p) {
  const Battle& b = kBattles[which];
  PlayState& ps = gPlayState;
  ps.phase = b.entrancePhase;
  // Entrance compares pf with exact frames, so the count has to start over here; a skipped frame
  // would skip its event.
  ps.phaseFrames = 0;
  ps.playerGaugesShown = 1;
  ps.bossGaugeShown = 0;
  gScreenView.zoom = 1.0f;
  ps.arenaHalfWidth = 320.0f;
  ps.arenaHalfHeight = 240.0f;
  ps.arenaRadius = 0.0f;
  PlaceHeroine(p, b.startX, b.startY, b.startAction, b.startControl);
  // Only what differs by stage; stages 10 and 12 add nothing.
  switch (which) {
    case k11: Background20SetBossView(); break;
    case k13:
      gBackground40.cameraPosition.y = 0.0f;
      gBackground40.lookOffset.y = 2.0f;
      gBackground40.lightColour[0] = 1.0f;
      gBackground40.lightColour[2] = 0.6f;
      gBackground40.lightPower = 0.65f;
      break;
    case k14:
    case k15: She(p).poseOverride = 6; break;
    case k17:
      // Stopped for the entrance; StartBattle sets it running.
      ps.playClockRunning = 0;
      Background81ResetSnow();
      gBackground81.snowVisible = 1;
      break;
    default: break;
  }
}

void SpawnBoss(const Battle& b) {
  const i32 r = StageSpawn(b.bossEvent, 900, b.bossX, b.bossY);
  if (r >= 0) {
    EnemyRecord& e = EnemyTable[(size_t)r];
    // Stage 10 leaves the motion as the creation function set it.
    if (b.bossMotion) {
      e.angle = 0.0f;
      e.heading = b.bossHeading;
      e.speed = b.bossSpeed;
      e.mirror = 0;
    }
    // Stage 11 waits for hittable to become 1 and checks it in this same frame, so without this
    // its battle could begin at once.
    e.hittable = 0;
  }
  gPlayState.bossGaugeShown = 1;
}

void StartBattle(size_t which, i32 p) {
  const Battle& b = kBattles[which];
  PlayState& ps = gPlayState;
  ps.phase = b.battlePhase;
  ps.phaseFrames = 0;
  ps.playClockRunning = 1;
  // Stage 10 does not free her here because Entrance already gave her control 64 at frame 150.
  if (b.freeHer) {
    PlayerRecord& she = She(p);
    she.action = 0;
    she.actionFrame = 0;
    she.control = 64;
    if (which == k15) she.poseOverride = 5;
  }
  // Only stages 13, 14 and 17 set the boss's routine here, with its timer back at 0. A boss that
  // is not found is passed over, and the battle phase begins all the same.
  const i32 boss = EnemyFindById(BossUniqueId);
  if (boss >= 0) {
    EnemyRecord& e = EnemyTable[(size_t)boss];
    if (which == k13) {
      e.routine = 100;
      e.stepTimer = 0;
      e.step = 0;
      e.hittable = 1;
    } else if (which == k14) {
      e.routine = 810;
      e.stepTimer = 0;
    } else if (which == k17) {
      e.hittable = 1;
      e.routine = ps.difficulty == 3 ? 800 : 10;
      e.stepTimer = 0;
    }
  }
  if (b.track != 0) BgmRequest(b.track, true);
  if (which == k13) gBackground40.frameCounter = 0;
  if (which == k17) Background81SetPhase(200);
}

void Entrance(size_t which, i32 p, i32 pf) {
  const Battle& b = kBattles[which];
  if (pf == b.bossFrame) SpawnBoss(b);
  if (which == k10 && pf == 150) {
    PlayerRecord& she = She(p);
    she.control = 64;
    she.battleStance = 1;
    StageHeroineFlyIn(&she);
  }
  if (which == k11 && pf == 10) {
    PlayerRecord& she = She(p);
    she.battleStance = 1;
    she.action = 2;
    she.actionFrame = 0;
    she.facingLeft = 0;
    she.control = 62;
    StageWalkTo(&she, 100.0f, 0.0f, 200.0f);
  }
  if (which == k11 && pf == 210) She(p).scriptSpeed = 0.0f;
  if (which == k13 && pf == 10) Background40StartRainLayer();
  // A set battleFrame starts the battle by the clock, boss or not. Otherwise the boss decides, and
  // the frames before 10 are skipped because stage 11 makes it at frame 10.
  if (b.battleFrame >= 0) {
    if (pf == b.battleFrame) StartBattle(which, p);
    return;
  }
  if (pf < 10) return;
  const i32 boss = EnemyFindById(BossUniqueId);
  if (boss >= 0 && EnemyTable[(size_t)boss].hittable == 1) StartBattle(which, p);
}

// The end check of every battle: the boss has finished its defeat.
bool BossFinished(i32 p) {
  const i32 boss = EnemyFindById(BossUniqueId);
  if (boss < 0 || EnemyTable[(size_t)boss].routine != 999) return false;
  // Erasing the boss makes the later lookups fail, so the bonus and the clear are given once. It
  // also shifts the indexes of the enemies behind it.
  EnemyTable.erase(EnemyTable.begin() + boss);
  StageBossBonus(&She(p));
  StageEndCleared();
  return true;
}

void Fight(size_t which, i32 p) {
  if (which == k11) Face(She(p));
  if (which == k14) {
    const i32 boss = EnemyFindById(BossUniqueId);
    if (boss >= 0) She(p).facingLeft = EnemyTable[(size_t)boss].position[0] > 0.0f ? 1 : 0;
  }
  // BossFinished comes first in the condition so that it runs for every battle; the missiles go
  // only on stage 15's clearing frame.
  if (BossFinished(p) && which == k15) {
    MissileDestroyType(6920);
    MissileDestroyType(6925);
  }
}

void Run(size_t which) {
  const i32 p = StageManualPlayer();
  if (p < 0) return;
  const Battle& b = kBattles[which];
  // Read once, so a phase change inside a handler takes effect on the next call and at most one
  // handler runs per call.
  const u32 phase = gPlayState.phase;
  const i32 pf = (i32)gPlayState.phaseFrames;
  if (phase == 0)
    SetUp(which, p);
  else if (phase == b.entrancePhase)
    Entrance(which, p, pf);
  else if (phase == b.battlePhase)
    Fight(which, p);
  if (which != k15) return;
  // Stage 15's random ambient sound, never on the frame that ends the stage.
  const u32 now = gPlayState.phase;
  const u32 fi = gPlayState.frameIndex;
  if ((now != 1 && now != 15) || fi <= 100 || fi % 100 != 0) return;
  // fi is a multiple of 100 here, so fi % 300 is 0, 100 or 200 and s is 0, 86.6 or 86.6. At 0 any
  // draw plays the sound; at the other two it takes a draw of at least 86.6 out of 120.
  const f32 s = sinf(kPi * (f32)(fi % 300) / 300.0f) * 100.0f;
  const f32 r = GetRandomFloat(0.0f, 120.0f);
  if (r >= s) SoundEffectPlay(63);
}

void SetUp18(i32 p) {
  PlayState& ps = gPlayState;
  gStage18Camera.start[0] = gScreenView.centreX;
  gStage18Camera.start[1] = gScreenView.centreY;
  gStage18Camera.start[2] = gScreenView.centreZ;
  ps.phase = 1;
  ps.phaseFrames = 0;
  ps.playerGaugesShown = 1;
  ps.bossGaugeShown = 0;
  ps.playClockRunning = 0;
  gScreenView.zoom = 1.0f;
  gScreenView.followMode = 0;  // the camera centre is this director's
  gStage18Camera.blend = 0.0f;
  ps.arenaHalfWidth = 720.0f;
  ps.arenaHalfHeight = 720.0f;
  ps.arenaRadius = 480.0f;
  Background81ResetSnow();
  Background81SetPhase(300);
  gBackground81.snowVisible = 1;
  PlaceHeroine(p, 200.0f, 0.0f, 2, 2);
}

// Goes straight on to the battle phase; the fight's own opening is the first 200 frames of phase
// 15.
void Enter18() {
  PlayState& ps = gPlayState;
  const i32 r = StageSpawn(2000, 910, -200.0f, 0.0f);
  if (r >= 0) {
    EnemyRecord& e = EnemyTable[(size_t)r];
    e.angle = 0.0f;
    e.heading = 0.0f;
    e.speed = 0.0f;
    e.mirror = 0;
    e.hittable = 0;
  }
  ps.bossGaugeShown = 1;
  gScreenView.zoom = 1.0f;
  // The blend and phaseFrames both start from 0 in this call, which keeps the camera's swell in
  // step with its blend.
  StageScript18CameraSet(0);
  ps.arenaRadius = 480.0f;
  ps.phase = 15;
  ps.phaseFrames = 0;
  BgmRequest(19, true);
}

void Fight18(i32 p, i32 pf) {
  // Comes about when the camera's blend, at 0.005 a frame, reaches 1, so the fight opens with the
  // pair fully framed.
  if (pf == 200) {
    PlayerRecord& she = She(p);
    she.action = 0;
    she.actionFrame = 0;
    she.control = 64;
    const i32 boss = EnemyFindById(BossUniqueId);
    if (boss >= 0) {
      EnemyRecord& e = EnemyTable[(size_t)boss];
      e.hittable = 1;
      e.stepTimer = 0;
      e.routine = 10;
    }
    gPlayState.playClockRunning = 1;
  }
  // Before BossFinished, which may erase the boss that the framing looks up.
  BattleCameraStep(&gStage18Camera, pf, p);
  BossFinished(p);
  Face(She(p));
}

}  // namespace

void StageScript10() { Run(k10); }
void StageScript11() { Run(k11); }
void StageScript12() { Run(k12); }
void StageScript13() { Run(k13); }
void StageScript14() { Run(k14); }
void StageScript15() { Run(k15); }
void StageScript17() { Run(k17); }

// No menu offers this battle: it makes no boss and never ends.
void StageScript16() { StageManualPlayer(); }

void StageScript18() {
  const i32 p = StageManualPlayer();
  if (p < 0) return;
  const i32 pf = (i32)gPlayState.phaseFrames;
  switch (gPlayState.phase) {
    case 0: SetUp18(p); return;
    case 1:
      if (pf == 1) Enter18();
      return;
    case 15: Fight18(p, pf); return;
    default: return;
  }
}
