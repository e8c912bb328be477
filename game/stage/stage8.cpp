// Stage 8's timeline: the opening in the first snow field, talk 80 and the cut-scene in the
// second, the first boss's battle, the second scene, the last boss's battle under the battle
// camera, the closing scene, the fade to white and the epilogue. The stage's defeat hook moves
// the timeline from 15 to 2 and from 16 to 3.
#include <math.h>

#include "engine/random.h"
#include "engine/texture.h"
#include "game/background/background.h"
#include "game/background/background80.h"
#include "game/background/background81.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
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
#include "game/shot/beam.h"
#include "game/shot/missile.h"
#include "game/stage/battle_camera.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

// Plays the stage as a chain of scenes chosen by gPlayState.phase in StageScript8: 0, 1, 10, 11,
// 15, 2, 16, 3, 4, 9 and 29. Within a scene, steps fire when phaseFrames equals a set number, so a
// skip works by moving that counter past them. Figures of kinds 100 and 200 act in the scenes, and
// bosses of kinds 1000 and 2000 are made at their positions before the figures are erased. A
// replay leaves the chain at the end of phase 3.
PlayerRecord& She(i32 p) { return PlayerList[(size_t)p]; }

bool SkipPressed() { return gPlayState.input.state[INPUT_STATE_LOCK] == 3; }

void SetPhase(u32 phase) {
  gPlayState.phase = phase;
  gPlayState.phaseFrames = 0;
}

// A figure of the scenes, walking in from the left.
void SpawnFigure(i32 event, i32 routine, i32 subStep, f32 speed, f32 x, f32 y) {
  // The creation function gives the figures routine 0; StageSpawn replaces it with the one passed
  // here.
  const i32 r = StageSpawn(event, routine, x, y);
  if (r < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)r];
  e.subStep = subStep;
  e.angle = 0.0f;
  e.heading = 0.0f;
  e.speed = speed;
  e.mirror = 1;
}

// A boss made where its figure stands.
void SpawnBossAt(i32 event, i32 routine, const f32* at) {
  // The coordinates are copied before the spawn because appending may move the table's storage,
  // which would leave a pointer into it dangling.
  const f32 x = at[0], y = at[1], z = at[2];
  const i32 r = StageSpawn(event, routine, x, y);
  if (r < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)r];
  // StageSpawn places only x and y, so the figure's height has to be carried over separately.
  e.position[2] = z;
  e.hittable = 1;
  e.angle = 0.0f;
  e.heading = 0.0f;
  e.speed = 0.0f;
  e.mirror = 0;
}

void SetUp(i32 p) {
  PlayState& ps = gPlayState;
  SetPhase(1);
  ps.playerGaugesShown = 0;
  ps.bossGaugeShown = 0;
  ps.playClockRunning = 0;
  ps.arenaHalfWidth = 320.0f;
  ps.arenaHalfHeight = 240.0f;
  ps.arenaRadius = 0.0f;
  gScreenView.zoom = 1.0f;
  gScreenView.followMode = 0;
  FadeSet(6);
  Background80ResetSnow();
  PlayerRecord& she = She(p);
  she.action = 2;
  she.control = 2;
  she.position.x = 50.0f;
  she.position.y = 500.0f;
  she.battleStance = 1;
  she.actionFrame = 0;
  she.lockOn = 0;
  she.facingLeft = 0;
  SoundEffectPlay(53);
}

void Opening(i32 f) {
  if (f < 10000) {
    if (f == 100) VoiceEventSet(80);
    if (f == 1800 || f == 1820) {
      const i32 r = GetRandomInt(0, 200);
      const Vector3 at = f == 1800 ? Vector3{-50.0f, 150.0f, 0.0f} : Vector3{-30.0f, 160.0f, 0.0f};
      // The remainder picks one of the four effects 8920 to 8923; a draw of 7 gives 8923.
      EffectCreate(8920 + r % 4, &at, 0.0f, -1, 0);
    }
    if (f > 3100 || SkipPressed()) {
      VoiceEventExit();
      FadeSet(2);
      // 10000 marks the second half of the scene: from the next call on, the branch above is
      // passed over and only the end of the fade is awaited. Both the timeout and a skip come this
      // way.
      gPlayState.phaseFrames = 10000;
    }
    return;
  }
  // The background is changed only after the fade has run out, so the first field is not replaced
  // in plain view.
  if (gFade.active) return;
  SetPhase(10);
  FadeSet(5);
  BackgroundStopAll();
  BackgroundStart(81);
  Background81ResetSnow();
  SpawnFigure(100, 100, 20, 1.0f, -250.0f, 0.0f);
  SpawnFigure(200, 200, 20, 1.0f, -270.0f, 0.0f);
}

void Talk80(i32 f) {
  if (f == 100) {
    TalkInit(80);
    gBackground81.snowVisible = 1;
    gBackground81.featherVisible = 1;
  }
  // Before frame 100 the talk has not started and would also read as inactive, so the frame test
  // keeps the scene from ending at once.
  if (f > 100 && !g_talk.active) {
    SetPhase(11);
    VoiceEventSet(81);
  }
}

void CutScene(i32 p, i32 f) {
  PlayState& ps = gPlayState;
  if (f <= 1500 && SkipPressed()) {
    VoiceEventExit();
    FadeSet(4);
    ps.phaseFrames = 2000;
    // The local copy is moved along with the counter, so none of the steps at 100, 1500 and 1505
    // runs in this call. The scene then closes about 200 frames later, once the count passes 2200.
    f = 2000;
    const i32 h = EnemyFindByKind(100);
    if (h >= 0) {
      EnemyRecord& e = EnemyTable[(size_t)h];
      // This sets by hand what the skipped steps would have led to: figure 100 is already 100
      // frames into sub-step 200, figure 200 is gone and she stands at her place.
      e.subStep = 200;
      e.stepTimer = 100;
    }
    EnemyEraseByKind(200);
    gBackground81.featherVisible = 0;
    PlayerRecord& she = She(p);
    she.action = 2;
    she.position.x = 210.0f;
    she.position.y = 0.0f;
  }
  if (f == 100) {
    PlayerRecord& she = She(p);
    she.position.x = 200.0f;
    she.position.y = 300.0f;
    she.lockOn = 0;
    she.battleStance = 1;
    she.action = 24;
    she.actionFrame = 0;
    she.control = 2;
    she.facingLeft = 0;
    she.aimAngle = kPi;
    gBackground81.featherVisible = 0;
  }
  if (f == 1500) {
    PlayerRecord& she = She(p);
    she.actionFrame = 2000;  // her dash
    she.scriptSpeed = 20.0f;
    // The dash aims at (-50, 0). From (200, 300) that is atan2f(-300, -250), about -130 degrees,
    // and a distance of some 390 units, or about 20 frames at speed 20.
    she.inputAngle = atan2f(0.0f - she.position.y, -50.0f - she.position.x);
    she.aimAngle = she.inputAngle;
    SoundEffectPlay(22);
  }
  // Five frames into the dash both figures react; the negative speed drives figure 200 back
  // against its heading of 0.
  if (f == 1505) {
    const i32 h = EnemyFindByKind(100);
    if (h >= 0) {
      EnemyRecord& e = EnemyTable[(size_t)h];
      e.subStep = 200;
      e.stepTimer = 0;
    }
    const i32 m = EnemyFindByKind(200);
    if (m < 0) return;
    EnemyRecord& e = EnemyTable[(size_t)m];
    e.subStep = 200;
    e.stepTimer = 0;
    e.speed = -5.0f;
  }
  if (f > 2200) {
    const i32 h = EnemyFindByKind(100);
    if (h >= 0) {
      const EnemyRecord& figure = EnemyTable[(size_t)h];
      // The position is copied out because the spawn appends to the same table and may invalidate
      // the reference to the figure.
      const f32 at[3] = {figure.position[0], figure.position[1], figure.position[2]};
      SpawnBossAt(1000, 151, at);
    }
    PlayerRecord& she = She(p);
    she.control = 64;
    she.action = 0;
    she.actionFrame = 0;
    she.lockOn = 1;
    // Phase 15 has no case in the switch: the script stays idle during the first boss's battle,
    // until the defeat hook sets phase 2.
    SetPhase(15);
    BgmRequest(18, true);
    ps.playClockRunning = 1;
    ps.playerGaugesShown = 1;
    ps.bossGaugeShown = 1;
    EnemyEraseByKind(100);
    EnemyEraseByKind(200);
    Background81SetPhase(200);
  }
}

void SecondScene(i32 p, i32 f) {
  PlayState& ps = gPlayState;
  if (f == 100) {
    // CutScene erased its own figure 100, so the one sought here is a later record; if it is
    // absent, the slow motion and the blur are left out too.
    const i32 h = EnemyFindByKind(100);
    if (h >= 0) {
      EnemyRecord& e = EnemyTable[(size_t)h];
      e.subStep = 300;
      e.stepTimer = 0;
      e.heading = 0.0f;
      e.angle = 0.0f;
      e.speed = 10.0f;
      SoundEffectPlay(21);
      SlowSet(200);
      BlurSet(200, 128, 2, 0.0f);
    }
    EnemyEraseByKind(1000);  // the fallen first boss
    She(p).scriptSpeed = 0.0f;
    BgmRequest(0, true);
    ps.playClockRunning = 0;
  }
  if (f == 125) {
    PlayerRecord& she = She(p);
    she.action = 27;
    she.actionFrame = 0;
    she.aimAngle = kPi;
    she.lockOn = 0;
    she.control = 62;
  }
  if (f == 140) SpawnFigure(200, 200, 300, 4.0f, -400.0f, 0.0f);
  if (f == 300) {
    const i32 h = EnemyFindByKind(100);
    const i32 m = EnemyFindByKind(200);
    // Both figures must exist, as figure 100 is moved onto the spot that figure 200 has reached.
    if (h >= 0 && m >= 0) {
      EnemyRecord& hime = EnemyTable[(size_t)h];
      EnemyRecord& mrn = EnemyTable[(size_t)m];
      for (int i = 0; i < 3; ++i) hime.position[i] = mrn.position[i];
      hime.subStep = 400;
      hime.stepTimer = 0;
      hime.heading = 0.0f;
      hime.angle = 0.0f;
      hime.speed = 0.0f;
      mrn.subStep = 100;
      mrn.stepTimer = 0;
    }
    BgmRequest(19, true);
    Background81SetPhase(300);
    // The old gauge texture is released before its pointer is overwritten, or the reference to it
    // would be lost.
    if (ps.hudStageGauge) ps.hudStageGauge->Release();
    ps.hudStageGauge = CreateTextureFromPack("mdl\\system.dat", "gauge09", 1, nullptr);
  }
  if (f == 600) {
    const i32 m = EnemyFindByKind(200);
    if (m >= 0) {
      const EnemyRecord& figure = EnemyTable[(size_t)m];
      const f32 at[3] = {figure.position[0], figure.position[1], figure.position[2]};
      SpawnBossAt(2000, 910, at);
    }
    EnemyEraseByKind(100);
    EnemyEraseByKind(200);
    // The counter starts again for LastBattle, which counts its 200 frames before the start of
    // play from here.
    ps.phaseFrames = 0;
    StageScript8CameraSet(0);
    gScreenView.followMode = 0;
    ps.phase = 16;
    gScreenView.zoom = 1.0f;
    ps.arenaRadius = 480.0f;
  }
}

void LastBattle(i32 p, i32 f) {
  PlayState& ps = gPlayState;
  // Until this frame only the camera and her facing are updated; control, the clock and the gauges
  // come together, so the wait does not count as play time.
  if (f == 200) {
    PlayerRecord& she = She(p);
    she.control = 64;
    she.action = 0;
    she.actionFrame = 0;
    she.lockOn = 1;
    she.hittable = 1;  // her body takes the contact tests of this battle
    ps.playClockRunning = 1;
    ps.playerGaugesShown = 1;
    ps.bossGaugeShown = 1;
  }
  BattleCameraStep(&gStage8Camera, f, p);
  She(p).facingLeft = She(p).position.x <= 0.0f ? 1 : 0;
}

void EndStage() {
  // Phase 29 has no case, so the script does nothing more once the end is requested.
  PlayState& ps = gPlayState;
  ps.phaseFrames = 0;
  ps.endReason = 0;
  ps.endRequest = 1;
  ps.phase = 29;
  FadeSet(2);
}

void ClosingScene(i32 p, i32 f) {
  PlayState& ps = gPlayState;
  // The camera step runs first, so the centre set below has the last word while figure 200 exists.
  if (gStage8Camera.mode == 10) BattleCameraStep(&gStage8Camera, f, p);
  if (f < 500) {
    const i32 m = EnemyFindByKind(200);
    if (m >= 0) {
      const EnemyRecord& figure = EnemyTable[(size_t)m];
      const PlayerRecord& she = She(p);
      gScreenView.centreX = (figure.position[0] + she.position.x) * 0.5f;
      f32 y = (figure.position[1] + she.position.y) * 0.5f;
      // The view follows the midpoint of the two but rises no higher than 500: heights of 700 and
      // 500 give 600, which is cut to 500.
      if (y > 500.0f) y = 500.0f;
      gScreenView.centreY = y;
    }
  } else {
    gScreenView.centreX = 0.0f;
    gScreenView.centreY = 0.0f;
  }
  if (f == 200) {
    Background81SetPhase(500);
    BeamEraseType(-1);
    MissileDestroyType(-1);
    ps.playClockRunning = 0;
  }
  if (f == 550) {
    PlayerRecord& she = She(p);
    she.actionFrame = 5000;
    // The two are set 550 units either side of the origin, where the view has been centred since
    // frame 500.
    she.position.x = 550.0f;
    she.position.y = 0.0f;
    const i32 m = EnemyFindByKind(200);
    if (m >= 0) {
      EnemyRecord& e = EnemyTable[(size_t)m];
      e.stepTimer = 5000;
      e.position[0] = -550.0f;
      e.position[1] = 0.0f;
    }
  }
  if (f != 600) return;
  FadeSet(9);
  SetPhase(4);
  EnemyEraseByKind(200);
  BgmRequest(0, true);
  const i32 id = (i32)She(p).id;
  Vector3 at;
  {
    PlayerRecord& she = She(p);
    she.control = 62;
    she.action = 25;
    she.actionFrame = 0;
    she.lockOn = 0;
    she.position.x = 0.0f;
    she.position.y = 0.0f;
    she.facingLeft = 0;
    // Copied after she is moved to the origin, so the effects below start at her new place.
    at = she.position;
  }
  SoundEffectPlay(10);
  const i32 glow = EffectCreate(921, &at, 0.0f, -1, 0);
  if (glow >= 0) EffectList[(size_t)glow].rate = 0.01f;
  EffectCreate(901, &at, 0.0f, id, 0);
  for (i32 i = 0; i < 16; ++i) {
    // The rays are 22.5 degrees apart, with i = 4 at a right angle. The jitter of 0.2 is slightly
    // more than half that gap, so neighbours can just cross.
    const f32 a = 2.0f * kPi * (f32)i / 16.0f;
    const f32 r1 = GetRandomFloat(-0.2f, 0.2f);
    EffectCreate(902, &at, a + r1, id, 0);
    const f32 r2 = GetRandomFloat(-0.2f, 0.2f);
    EffectCreate(903, &at, a + r2, id, 0);
  }
  ps.arenaHalfWidth = 320.0f;
  ps.arenaHalfHeight = 240.0f;
  ps.arenaRadius = 0.0f;
  gScreenView.zoom = 1.0f;
  gScreenView.followMode = 1;
  // EndStage overwrites the phase 4 set above with 29 and replaces the fade, so a replay does not
  // enter FadeToWhite.
  if (ps.replayKind == 0)
    VoiceEventSet(89);
  else
    EndStage();  // a replay ends before the epilogue
}

void FadeToWhite(i32 p, i32 f) {
  PlayState& ps = gPlayState;
  if (f == 1500) She(p).actionFrame = 1000;  // her sparkle burst
  if (f == 1600) FadeSet(7);
  // This test also runs in the call that starts the fade, so it relies on FadeSet marking the fade
  // active at once; otherwise the scene would change on frame 1600.
  if (f >= 1600 && !gFade.active && ps.replayKind == 0) {
    SetPhase(9);
    ps.playerGaugesShown = 0;
    PlayerRecord& she = She(p);
    she.action = 23;
    she.position.x = 0.0f;
    she.position.y = 0.0f;
    FadeSet(9);
    BackgroundStopAll();
    BackgroundStart(85);
    SoundEffectPlay(53);
  }
}

void Epilogue(i32 f) {
  const PlayState& ps = gPlayState;
  if (f == 100) VoiceEventSet(90);
  if (f == 700) BgmRequest(1020, true);
  // The bounds are tested before the lookup, and the result lets the skip key work only for a
  // stage already cleared at this difficulty.
  const bool cleared = ps.difficulty < 4 && ps.stage < 20 && gSystemData.stageCleared[ps.difficulty][ps.stage] == 1;
  if (f >= 14000 || (SkipPressed() && cleared)) EndStage();
}

}  // namespace

void StageScript8() {
  const i32 p = StageManualPlayer();
  if (p < 0) return;
  // Taken once per call: after SetPhase a handler goes on with the old count, and the new phase is
  // first served on the next call.
  const i32 f = (i32)gPlayState.phaseFrames;
  switch (gPlayState.phase) {
    case 0: SetUp(p); return;
    case 1: Opening(f); return;
    case 10: Talk80(f); return;
    case 11: CutScene(p, f); return;
    case 2: SecondScene(p, f); return;
    case 16: LastBattle(p, f); return;
    case 3: ClosingScene(p, f); return;
    case 4: FadeToWhite(p, f); return;
    case 9: Epilogue(f); return;
    default: return;
  }
}
