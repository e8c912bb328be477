// Scene 4, Game: its Init and Exit, and each frame's update in the fixed order of the play
// modules followed by the five draw passes.
#include <cstring>

#include "engine/app_frame.h"
#include "engine/list_sprite.h"
#include "engine/matrix.h"
#include "engine/present.h"
#include "engine/primitive3d.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/background/background.h"
#include "game/boss/boss.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/message.h"
#include "game/effect/model_blur.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/effect/spark.h"
#include "game/enemy/enemy.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/frontend/frontend.h"
#include "game/frontend/initial.h"
#include "game/player/action_table.h"
#include "game/player/action_model_set.h"
#include "game/player/combo.h"
#include "game/player/edge.h"
#include "game/player/player_hud.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/bgm.h"
#include "game/shell/comment.h"
#include "game/shell/evaluation.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/input.h"
#include "game/shell/main_loop.h"
#include "game/shell/mode3d.h"
#include "game/shell/pause.h"
#include "game/shell/play_hud.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shell/target.h"
#include "game/shell/voice.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/hit.h"
#include "game/shot/hit_shape_draw.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"
#include "game/shot/whip.h"
#include "game/stage/stage.h"

namespace {

// One row of the per-stage table: what a stage starts and installs.
struct StageRow {
  i32 background;    // -1: none
  i32 (*bossAi)(i32);
  void (*bossDraw)(i32);
  // This pair replaces the two above it when the difficulty is 3.
  i32 (*bossAiFourth)(i32);
  void (*bossDrawFourth)(i32);
  i32 music;
  const char* gauge;
  void (*script)();
};

// Indexed directly by stage, so the empty row for 9 must stay to keep the battles at 10 to 18.
// There is no row 19, although kStageCount is 20.
const StageRow kStageRows[19] = {
    {0, BossAiCih, BossDrawCih, BossAiCih, BossDrawCih, 2, "gauge01", StageScript0},
    {10, BossAiAlte, BossDrawAlte, BossAiAlte, BossDrawAlte, 3, "gauge01", StageScript1},
    {20, BossAiCih, BossDrawCih, BossAiCih, BossDrawCih, 5, "gauge02", StageScript2},
    {30, BossAiMira, BossDrawMira, BossAiMira, BossDrawMira, 7, "gauge03", StageScript3},
    {40, BossAiSham, BossDrawSham, BossAiSham, BossDrawSham, 0, "gauge04", StageScript4},
    {50, BossAiNath, BossDrawNath, BossAiNath, BossDrawNath, 11, "gauge05", StageScript5},
    {60, BossAiSb, BossDrawSb, BossAiSb, BossDrawSb, 0, "gauge06", StageScript6},
    {70, BossAiSb2, BossDrawSb2, BossAiSb2, BossDrawSb2, 0, "gauge07", StageScript7},
    {80, BossAiStage8, BossDrawStage8, BossAiStage8, BossDrawStage8, 0, "gauge08", StageScript8},
    {-1, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr},  // 9 names no stage
    {10, BossAiAlte, BossDrawAlte, BossAiAlteSpecial, BossDrawAlteSpecial, 3, "gauge01", StageScript10},
    {20, BossAiCih, BossDrawCih, BossAiCihSpecial, BossDrawCihSpecial, 5, "gauge02", StageScript11},
    {35, BossAiMira, BossDrawMira, BossAiMiraSpecial, BossDrawMiraSpecial, 7, "gauge03", StageScript12},
    {40, BossAiSham, BossDrawSham, BossAiShamSpecial, BossDrawShamSpecial, 0, "gauge04", StageScript13},
    {55, BossAiNath, BossDrawNath, BossAiNathSpecial, BossDrawNath, 11, "gauge05", StageScript14},
    {65, BossAiSb, BossDrawSb, BossAiSbSpecial, BossDrawSbSpecial, 0, "gauge06", StageScript15},
    {65, BossAiSb2, BossDrawSb2, BossAiSb2, BossDrawSb2, 0, "gauge07", StageScript16},
    {81, BossAiStage8, BossDrawStage8, BossAiHimeSpecial, BossDrawStage8Special, 0, "gauge08", StageScript17},
    {81, BossAiStage8, BossDrawStage8, BossAiMrnSpecial, BossDrawStage8, 0, "gauge09", StageScript18},
};

struct FamilyHooks {
  i32 (*create)(i32);
  void (*onDefeated)(i32);
  void (*sweep)();
  i32 (*enemyAi)(i32);
  void (*enemyDraw)(i32);
  i32 (*missileHandler)(i32, i32, i32, i32, i32);
  i32 (*beamHandler)(i32);
};

// Indexed by StageFamily: a battle shares these hooks with the story stage it belongs to and
// differs in its table row.
const FamilyHooks kFamilies[9] = {
    {EnemyCreateStage0, EnemyDefeatedStage0, EnemySweepStage0, EnemyAiStage0, EnemyDrawStage0, MissileUpdateStage0, BeamUpdateStage0},
    {EnemyCreateStage1, EnemyDefeatedStage1, EnemySweepStage1, EnemyAiStage1, EnemyDrawStage1, MissileUpdateStage1, BeamUpdateStage1},
    {EnemyCreateStage2, EnemyDefeatedStage2, EnemySweepStage2, EnemyAiStage2, EnemyDrawStage2, MissileUpdateStage2, BeamUpdateStage2},
    {EnemyCreateStage3, EnemyDefeatedStage3, EnemySweepStage3, EnemyAiStage3, EnemyDrawStage3, MissileUpdateStage3, BeamUpdateStage3},
    {EnemyCreateStage4, EnemyDefeatedStage4, EnemySweepStage4, EnemyAiStage4, EnemyDrawStage4, MissileUpdateStage4, BeamUpdateStage4},
    {EnemyCreateStage5, EnemyDefeatedStage5, EnemySweepStage5, EnemyAiStage5, EnemyDrawStage5, MissileUpdateStage5, BeamUpdateStage5},
    {EnemyCreateStage6, EnemyDefeatedStage6, EnemySweepStage6, EnemyAiStage6, EnemyDrawStage6, MissileUpdateStage6, BeamUpdateStage6},
    {EnemyCreateStage7, EnemyDefeatedStage7, EnemySweepStage7, EnemyAiStage7, EnemyDrawStage7, MissileUpdateStage7, BeamUpdateStage7},
    {EnemyCreateStage8, EnemyDefeatedStage8, EnemySweepStage8, EnemyAiStage8, EnemyDrawStage8, MissileUpdateStage8, BeamUpdateStage8},
};

// Maps a battle to its story stage: 12 gives 3, 16 gives 7. The last return also catches 9 and
// numbers above 18, which InstallStage turns away before calling.
i32 StageFamily(u32 stage) {
  if (stage <= 8) return (i32)stage;
  if (stage >= 10 && stage <= 16) return (i32)stage - 9;
  return 8;  // 17 and 18
}

// Takes the pointer by reference and leaves it null, so releasing the same slot twice does nothing
// the second time.
template <typename T>
void ReleaseObject(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// Fills the hook slots from two tables, the stage's own row and its family's row, then starts the
// background, requests the music and loads the gauge picture. Stage and difficulty must already be
// set in gPlayState.
void InstallStage() {
  PlayState& ps = gPlayState;
  // Cleared before the range check, so a stage without a row runs no script; GameUpdate tests this
  // slot before calling it.
  ps.hooks.script = nullptr;
  u32 stage = ps.stage;
  if (stage == 9 || stage > 18) return;  // the other slots keep what the last stage installed
  const StageRow& row = kStageRows[stage];
  u32 background = (u32)row.background;
  // Stage 11 at difficulty 3 swaps the row's background 20 for 25.
  if (stage == 11 && ps.difficulty == 3) background = 25;
  BackgroundStart(background);
  const FamilyHooks& f = kFamilies[StageFamily(stage)];
  ps.hooks.script = row.script;
  ps.hooks.create = f.create;
  ps.hooks.onDefeated = f.onDefeated;
  // Sparks belong to the tutorial, stage 3 and stage 12, the battle of stage 3. The other stages
  // get a hook that is still callable, so the slot is never left null here.
  ps.hooks.onHit = (stage == 0 || stage == 3 || stage == 12) ? EnemyHitSparks : EnemyHitNothing;
  ps.hooks.sweep = f.sweep;
  ps.hooks.enemyAi = f.enemyAi;
  ps.hooks.enemyDraw = f.enemyDraw;
  bool fourth = ps.difficulty == 3;
  ps.hooks.bossAi = fourth ? row.bossAiFourth : row.bossAi;
  ps.hooks.bossDraw = fourth ? row.bossDrawFourth : row.bossDraw;
  ps.hooks.missileHandler = f.missileHandler;
  ps.hooks.beamHandler = f.beamHandler;
  // When the stage's music is already the current one, clearing current makes the request below
  // differ from it, unless the music is 0.
  if (gBgm.current == row.music) gBgm.current = 0;
  gBgm.requested = row.music;
  ps.hudStageGauge = CreateTextureFromPack("mdl\\system.dat", row.gauge, 1, nullptr);
}

}  // namespace

// Prepares one stage: counters and tuning first, then the HUD objects, the play modules, the
// stage's hooks, and last the random seed and the opening fade. GameUpdate calls it while
// needsInit is set, so it also runs again for a restart.
void GameInit() {
  PlayState& ps = gPlayState;
  WriteLog("-------------------------->> Game Init start <<--------------------------\n");
  // Shown before the loading below, because no other frame is presented until this method returns.
  LoadingIndicatorDraw();

  ps.targetSerial = 100;
  ps.lockSerial = 100;
  ps.frameIndex = 0;
  ps.playFrames = 0;
  ps.endRequest = 0;
  ps.playClockRunning = 0;
  ps.phase = 0;
  ps.phaseFrames = 0;
  ps.moveSpeed = 4.0f;
  ps.dashStartSpeed = 16.0f;
  ps.dashSpeed = 11.0f;
  ps.friction = 0.8f;
  ps.heatCooling = 0.01f;
  // The first frame's states must not depend on the stage before: a replay starts from them.
  ps.input = InputState{};
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<TargetRecord>().swap(ps.TargetTable);
  std::vector<LockMarker>().swap(ps.LockMarkerList);

  ps.hudSystem = CreateTextureFromPack("mdl\\system.dat", "system", 1, nullptr);
  ps.hudLock = CreateTextureFromPack("mdl\\system.dat", "Lock", 1, nullptr);
  ps.hudLockB = CreateTextureFromPack("mdl\\system.dat", "LockB", 1, nullptr);
  ps.hudLocke = CreateTextureFromPack("mdl\\system.dat", "Locke", 1, nullptr);
  ps.hudLockeB = CreateTextureFromPack("mdl\\system.dat", "LockeB", 1, nullptr);
  ps.hudGauge00 = CreateTextureFromPack("mdl\\system.dat", "gauge00", 1, nullptr);
  ps.hudPlayerRing = CreateTextureFromPack("mdl\\system.dat", "playerRing", 1, nullptr);
  ps.hudPlayerRingB = CreateTextureFromPack("mdl\\system.dat", "playerRingB", 1, nullptr);
  ps.hudArenaEdge = CreatePrimitive3D(578, 2);
  for (int i = 0; i < 4; ++i) {
    char name[16];
    // Builds hyper00 to hyper03; seven characters and the terminator fit in the 16 bytes.
    snprintf(name, sizeof name, "hyper0%d", i);
    ps.hudHyper[i] = CreateTextureFromPack("mdl\\system.dat", name, 1, nullptr);
  }
  for (int i = 0; i < 4; ++i) {
    // Each gauge sprite is given a picture from the loop above, so the pictures have to be loaded
    // first.
    ps.hudHyperGauge[i] = CreateListSprite(1, 200, 1);
    ps.hudHyperGauge[i]->SetTexture(ps.hudHyper[i]);
  }

  PauseInit();
  ActionModelSetReset();
  ModelSetTableReset(&gModelSetTable);
  PlayerListInit();
  EdgeGameInit();
  EnemyTableClear();
  ModelEnemyInit();
  BeamInit();
  LaserInit();
  MissileInit();
  EffectInit();
  SmokeInit();
  SparkInit();
  ParticleInit();
  FlashInit();
  WhipInit();
  MessageInit();
  BlurInit();
  WriteLog("-------------------------->> Slow Init start <<--------------------------\n");
  // The log lines around this say Slow, but it is the hit stop that is reset; SlowReset near the
  // end handles the time scale.
  HitStopReset();
  WriteLog("-------------------------->> Slow Init orver <<--------------------------\n");
  GCommentInit();
  VoiceEventInit();

  InstallStage();
  // Hands over the address of the frame counter, which stays valid because gPlayState is a global.
  ModelBlurInit(&ps.frameIndex);

  // Seeding comes after the modules and the stage are set up, so random numbers drawn earlier in
  // this method do not shift the sequence the stage plays from.
  if (ps.replayKind == 1 || ps.replayKind == 2) {
    // Playback takes the seed stored for this stage; a stage beyond the record's range gets 0
    // instead of reading past the array.
    SeedRandom(ps.stage < kReplayStages ? gReplayRecord.header.seed[ps.stage] : 0);
  } else {
    // Live play draws a fresh seed, restarts the generator with it and stores it with the
    // recording, so that playback can repeat the same random sequence.
    i32 seed = GetRandomInt(0, 10000);
    SeedRandom((u32)seed);
    ReplayBeginStage(ps.stage, (u32)seed);
  }

  // Kind 4 lifts a black veil in about 20 updates.
  FadeSet(4);  // logs its own "fade set" line
  SlowReset();
  gSceneState.needsInit = 0;
  WriteLog("-------------------------->> Game Init orver <<--------------------------\n");
}

// Works in a fixed order: results, replay and save data, release of the stage's objects, then the
// choice of the next scene. The results must come first because they read the player's record,
// which PlayerListClear later removes.
void GameExit() {
  PlayState& ps = gPlayState;
  WriteLog("-------------------------->> Game Exit start <<--------------------------\n");
  i32 p = PlayerFindById(ManualPlayerId);
  if (p >= 0) {
    ps.results[RESULT_SCORE] = (u32)PlayerList[p].score;
    // Ten points per hit point: 80 left gives 800.
    ps.results[RESULT_SHIELD] = (u32)(PlayerList[p].hp * 10);
    ps.results[RESULT_COMBO] = (u32)PlayerList[p].comboBestPoints;
    ps.results[RESULT_TIME_BONUS] = (u32)TimeBonus();
    // The shield points are stored in their own slot and are not part of this sum.
    ps.results[RESULT_TOTAL] = ps.results[RESULT_TIME_BONUS] + ps.results[RESULT_COMBO] + ps.results[RESULT_SCORE];
    ps.results[RESULT_EVALUATION] = (u32)EvaluateResult();
  } else {
    WriteLog("▲マニュアルプレイヤーをロストしました。");
    for (int i = 0; i < 5; ++i) ps.results[i] = 0;
    // With no player to judge, the grade is 6, outside the 0 to 5 that EvaluateResult gives.
    ps.results[RESULT_EVALUATION] = 6;
  }

  // Playback skips this block, so watching a replay neither unlocks stages nor writes the save.
  if (ps.replayKind == 0) {
    ReplayEndStage(ps.stage, ps.results[RESULT_SCORE]);
    // The two range checks guard the indexes into the save tables; the end reason must be 0, a
    // clear.
    if (ps.endReason == 0 && ps.difficulty < 4 && ps.stage < kStageCount) {
      gSystemData.stageCleared[ps.difficulty][ps.stage] = 1;
      // Clearing stage 3 opens stage 4. Stages 0 to 6 open their successor; stage 7 and the
      // battles open nothing here.
      if (ps.stage < 7) gSystemData.stageOpen[ps.difficulty][ps.stage + 1] = 1;
    }
    // Saved after every live stage, whether it was cleared or not.
    SystemDataSave();
  }

  ReleaseObject(ps.hudSystem);
  ReleaseObject(ps.hudLock);
  ReleaseObject(ps.hudLockB);
  ReleaseObject(ps.hudLocke);
  ReleaseObject(ps.hudLockeB);
  ReleaseObject(ps.hudArenaEdge);
  for (int i = 0; i < 4; ++i) ReleaseObject(ps.hudHyper[i]);
  for (int i = 0; i < 4; ++i) ReleaseObject(ps.hudHyperGauge[i]);
  ReleaseObject(ps.hudStageGauge);
  ReleaseObject(ps.hudGauge00);
  ReleaseObject(ps.hudPlayerRing);
  ReleaseObject(ps.hudPlayerRingB);

  PauseExit();

  ModelPlayerExit();
  PlayerListClear();
  EnemyExit();
  BeamExit();
  LaserExit();
  MissileExit();
  EffectExit();
  SmokeExit();
  SparkExit();
  ParticleExit();
  FlashExit();
  MessageExit();
  BlurExit();
  WriteLog("-------------------------->> Slow Exit start <<--------------------------\n");
  HitStopReset();
  WriteLog("-------------------------->> Slow Exit orver <<--------------------------\n");
  GCommentExit();
  VoiceEventExit();
  WhipExit();
  std::vector<TargetRecord>().swap(ps.TargetTable);
  std::vector<LockMarker>().swap(ps.LockMarkerList);
  ModelBlurExit();
  BackgroundStopAll();
  TalkExit();

  gBgm.requested = 0;
  for (i32 id : {58, 61, 63, 57, 55}) SoundEffectStopSlot(gSoundEffect.gates[id].slot, -1);

  gSceneState.previous = SCENE_GAME;
  // Makes the next scene set itself up. After a restart the next scene is Game again, and
  // GameUpdate then calls GameInit.
  gSceneState.needsInit = 1;
  bool intro = gMenuSelection.introRun != 0;
  switch (ps.endReason) {
    case 0:
      if (ps.stage == 0) {
        // In an intro run the tutorial leads straight into stage 1 without passing the stage
        // selection.
        if (intro) {
          gMenuSelection.startStage = 1;
          SetupPlay(1);
          gSceneState.current = SCENE_GAME;
        } else {
          gSceneState.current = SCENE_STAGE;
        }
      } else {
        // Clearing stage 1 of an intro run goes on to the opening; any other cleared stage goes to
        // the result screen.
        gSceneState.current = (ps.stage == 1 && intro) ? SCENE_OPENING : SCENE_RESULT;
      }
      break;
    case 1:
      if (ps.stage == 0) {
        gSceneState.current = SCENE_STAGE;
      } else if (intro) {
        // A failed or abandoned intro run goes back to the initial scene with the same entry mode,
        // 10.
        gSceneState.current = SCENE_INITIAL;
        gInitialState.entryMode = 10;
      } else {
        gSceneState.current = SCENE_RESULT;
      }
      break;
    case 9:
      gSceneState.current = SCENE_STAGE;
      break;
    case 10:
      if (intro) {
        gSceneState.current = SCENE_INITIAL;
        gInitialState.entryMode = 10;
      } else if (ps.replayKind == 1) {
        // Quitting playback of kind 1 ends at the title, while kind 2 falls through to the choice
        // by mode.
        gSceneState.current = SCENE_TITLE;
      } else {
        gSceneState.current = ps.mode == 0 ? SCENE_STAGE : ps.mode == 2 ? SCENE_MATCH : SCENE_TITLE;
      }
      break;
    case 20:
      // An arcade restart goes back to stage 1; in the other modes startStage is left as it was.
      if (ps.mode == 1) gMenuSelection.startStage = 1;
      SetupPlay(1);
      gSceneState.current = SCENE_GAME;
      break;
    default:
      // An end reason not listed above leaves the game.
      gSceneState.current = SCENE_QUIT;
      break;
  }
  WriteLog("-------------------------->> Game Exit orver <<--------------------------\n");
}

// Draws in five scenes, of which only the first clears colour and depth, so the later ones build
// on what is already there. The order of calls decides what lies on top.
void GameDraw() {
  PlayState& ps = gPlayState;
  if (BeginScene()) {
    ClearTarget(0xFFAAAA00);
    ClearZBuffer(1.0f);
    BackgroundDrawAll(1);
    EndScene();
  }
  // Stands between two scenes, after the first background pass and before the stage's objects are
  // drawn.
  GameCameraUpdate();
  if (BeginScene()) {
    GameDrawArenaEdge();
    // Effects are drawn at four points of the frame, with 0x10, 0x20, 0x40 and 0x80; missiles,
    // smoke and enemies are split in the same way.
    EffectDraw(0x10);
    SmokeDraw(0x10);
    SetLightAmbient(gScreenView.ambient);
    SetLightColor(0, gScreenView.lightRed, gScreenView.lightGreen, gScreenView.lightBlue);
    Vector3 down = {0.0f, -1.0f, 0.0f};
    SetLightDirection(0, &down);
    EnableLight(0, 1);
    MissileDraw(0x08);
    ModelBlurDraw(1);
    EnemyDraw(0x40);
    EnemyDraw(0x80);
    SmokeDraw(0x40);
    MissileDraw(0x10);
    WhipDraw(2);
    EffectDraw(0x20);
    EndScene();
  }
  if (BeginScene()) {
    ModelBlurDraw(0);
    PlayerListDraw();
    WhipDraw(1);
    BeamDraw();
    EndScene();
  }
  if (BeginScene()) {
    MissileDraw(0x20);
    MissileDraw(0x40);
    LaserDraw();
    PlayerAuraDraw();
    BarrierRingDraw();
    EffectDraw(0x40);
    SparkDraw();
    EndScene();
  }
  if (BeginScene()) {
    ParticleDraw();
    EnemyDraw(0x100);
    BackgroundDrawAll(0);
    EffectDraw(0x80);
    BlurDraw();
    // The picture is taken after the blur is drawn and before markers, messages and HUD, so those
    // never smear, while the blur already on screen feeds into the next one.
    if (gBlur.level > 0.0f && gBlur.texture) {
      gBlur.texture->CopyFromBackBuffer(0, 0, 0, 0, 640, 480);
      gBlur.captured = 1;
    }
    EnemyEdgeArrowDraw();
    MessageDraw();
    TargetDraw();
    LockDraw();
    GameDrawEnemyGauges();
    TalkDraw();
    VoiceEventDraw();
    GCommentDraw();
    // Hides just these three; lock markers, enemy gauges, talk and messages are still drawn.
    if (!ps.hideHud) {
      PlayerHudDraw();
      BossGaugeDraw();
      PlayerComboDraw();
    }
    HitShapeDrawAll();
    // The veil covers everything drawn before it, and the pause screen stays visible above it.
    FadeDraw();
    PauseDraw();
    EndScene();
  }
  Mode3DPresent();
  SetBlendMode(1);
}

// Runs one frame: set-up if needed, then either the pause menu or the play modules, then drawing
// or leaving. The order of the module calls is part of the play: a replay stores input words and a
// seed, so changing the order can make old recordings run differently.
void GameUpdate() {
  PlayState& ps = gPlayState;
  if (gSceneState.needsInit) GameInit();
  if (gPause.active) {
    // Pause input goes to its own state. The play input, the frame counter and the recording stand
    // still, so a pause takes no word of the replay.
    InputMask mask = 0;
    InputReadMask(&mask, 0, 1);
    InputUpdateStates(&ps.pauseInput, &mask);
    PauseUpdate();
  } else {
    // A hit stop skips no update: it lowers the frame rate, and every module still moves one step.
    if (gHitStop.active) HitStopUpdate();
    InputMask word = 0;
    if (ps.replayKind == 0) {
      InputReadMask(&word, 0, 0);
      // One word is recorded per unpaused frame, and playback fetches it by frameIndex, so the
      // counter must advance exactly once per frame.
      ReplayRecordWord(ps.stage, word);
    } else {
      word = ReplayPlaybackWord(ps.stage, ps.frameIndex);
    }
    InputUpdateStates(&ps.input, &word);

    if (ps.hooks.script) ps.hooks.script();
    PlayerListUpdate();
    // Tested again after EnemyUpdate, so contact is found both when a player moves into an enemy
    // and when an enemy moves into a player.
    HitPlayersVsEnemyBodies();
    EnemyUpdate();
    HitPlayersVsEnemyBodies();
    BeamUpdate();
    LaserUpdate();
    MissileUpdate();
    EffectUpdate();
    SmokeUpdate();
    SparkUpdate();
    WhipUpdate();
    ParticleUpdate();
    MessageUpdate();
    TargetUpdate();
    LockUpdate();
    BackgroundUpdateAll();
    ModelBlurUpdate();
    BlurUpdate();
    SlowUpdate();
    GCommentUpdate();
    VoiceEventUpdate();
    // Cuts the lasers after everything has moved and before the laser hit tests.
    LaserCutByEnemies();
    LaserCutByPlayers();
    HitSlashesVsShots();
    HitMissilesVsMissiles();
    HitBeamsVsMissiles();
    HitFlashesVsMissiles();
    HitLasersVsMissiles();
    bool talking = (g_talk.active != 0);
    // While a talk runs, shots still meet each other but harm neither enemies nor players.
    if (!talking) {
      HitBeamsVsEnemies();
      HitMissilesVsEnemies();
      HitFlashesVsEnemies();
      HitLasersVsEnemies();
      HitBeamsVsPlayers();
      HitMissilesVsPlayers();
      HitFlashesVsPlayers();
      HitLasersVsPlayers();
    }
    if (ps.hooks.sweep) ps.hooks.sweep();
    InputState copy = ps.input;
    TalkUpdate(copy.state);
    ps.frameIndex += 1;
    ps.phaseFrames += 1;
    // Reads the talk state afresh, because TalkUpdate may have changed it since the hit tests. The
    // play clock stands still during a talk.
    if (ps.playClockRunning && !(g_talk.active != 0)) ps.playFrames += 1;
    PauseCheck();
  }
  // An end request waits for the running fade to finish, so the last frames are drawn with the
  // veil closing. GameExit takes the place of GameDraw because it releases the objects that
  // drawing needs.
  if (!gFade.active && ps.endRequest == 1)
    GameExit();
  else
    GameDraw();
  // Comes after the hit tests, which still need this frame's flashes.
  FlashClear();
  // Outside the pause branch, so a fade goes on while the game is paused.
  FadeUpdate();
}
