/*
 * Runs a state machine from the story through the prompt and the configuration to the choice, and
 * leaves once its fade has ended. InitialUpdate drives a frame: it reads input, lets StateUpdate
 * change the state, derives the drawing levels from the new state in LevelsStep, then draws or
 * exits and advances the counters. The state is kept in gInitialState, which the drawing reads.
 * The scene that switches here must have set entryMode beforehand, because InitialInit and
 * InitialExit both branch on it.
 */
#include "game/frontend/initial.h"

#include "engine/app_frame.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "game/frontend/config_screen.h"
#include "game/frontend/frontend.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/bgm.h"
#include "game/shell/fade.h"
#include "game/shell/main_loop.h"
#include "game/shell/mode3d.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

InitialState gInitialState;

namespace {

constexpr i32 kWindSound = 64;

Texture* LoadIni(const char* name) { return CreateTextureFromPack("mdl\\iniMdl.dat", name, 1, nullptr); }

Model* Sphere(f32 size, Texture* texture) {
  Model* m = CreateSphereModel(size, size, size, 20, 20, nullptr);
  if (m) m->SetTexture(0, texture, -1, -1);
  return m;
}

// Init and Exit both use this test, so the field textures are loaded and released under the same
// condition; entryMode has to stay unchanged between them.
bool WithField(i32 entryMode) { return entryMode == INITIAL_FIRST_START || entryMode == INITIAL_ATTRACT; }

// t is the state's counter after the handler.
bool Within(i32 t, i32 from, i32 to) { return t >= from && t <= to; }

// Runs after StateUpdate, so on the frame of a state change the levels already follow the new
// state. The page and caption windows are counted in story frames: page 1 is wanted from 800 to
// 1600, and its step of 0.02 covers the range 0 to 1 in 50 frames.
void LevelsStep() {
  InitialState& s = gInitialState;
  const i32 t = s.stateCounter;
  const bool story = s.state == INITIAL_STORY;
  SceneAlphaRamp(&s.storyLevel, story, 0.05f, 0.05f);
  SceneAlphaRamp(&s.page1Level, story && Within(t, 800, 1600), 0.02f, 0.02f);
  SceneAlphaRamp(&s.fieldLevel, story && Within(t, 1800, 2800), 0.005f, 0.005f);
  SceneAlphaRamp(&s.page2Level, story && Within(t, 2100, 2900), 0.02f, 0.02f);
  SceneAlphaRamp(&s.page3Level, story && Within(t, 3100, 3600), 0.02f, 0.02f);
  SceneAlphaRamp(&s.caption1Level, story && Within(t, 3800, 4000), 0.02f, 0.02f);
  SceneAlphaRamp(&s.caption2Level, story && Within(t, 4100, 4300), 0.02f, 0.02f);
  SceneAlphaRamp(&s.promptLevel, s.state == INITIAL_PROMPT, 0.05f, 0.05f);
  SceneAlphaRamp(&s.configLevel, s.state == INITIAL_CONFIG, 0.05f, 0.05f);
  SceneAlphaRamp(&s.choiceLevel, s.state == INITIAL_CHOICE, 0.05f, 0.05f);
  if (t >= 1800) ++s.fieldDrift;
}

void StartPlaySelection() {
  InitialState& s = gInitialState;
  MenuSelection& m = gMenuSelection;
  // A stored set number outside 0 to 3 falls back to set 0, because it is used as an index below.
  const u32 set = gSystemData.loadoutSet < 4 ? gSystemData.loadoutSet : 0;
  m.startStage = (u32)s.choice;
  for (int k = 0; k < 3; ++k) m.loadout[k] = gSystemData.loadout[set][k];
  m.mode = 0;
  // A live run, also when the last thing played was a replay.
  m.replayKind = 0;
  m.hideHud = 0;
  m.introRun = 1;
  m.difficulty = 0;
}

// The scene goes on drawing under the fade, and StateUpdate reports the exit when gFade.active has
// dropped. nextScene matters for the attract run; the other entry modes go to the game in
// InitialExit.
void Leave(i32 nextScene) {
  InitialState& s = gInitialState;
  s.state = INITIAL_LEAVING;
  s.stateCounter = 0;
  s.nextScene = nextScene;
  FadeSet(2);
}

// True when the scene leaves this frame.
bool StateUpdate() {
  InitialState& s = gInitialState;
  switch (s.state) {
    case INITIAL_STORY:
      if (s.entryMode == INITIAL_ATTRACT && (MenuPressed(s.input, MenuDecide) || MenuPressed(s.input, MenuCancel)))
        Leave(SCENE_TITLE);
      // Leave has already zeroed the counter if a button was pressed above, so the title it chose
      // is not replaced by the opening on the same frame.
      if (s.stateCounter > kInitialStoryFrames) {
        if (s.entryMode == INITIAL_ATTRACT) {
          Leave(SCENE_OPENING);
          gMenuSelection.introRun = 0;
        } else {
          s.state = INITIAL_PROMPT;
          s.stateCounter = 0;
        }
      }
      break;
    case INITIAL_PROMPT:
      if (MenuPressed(s.input, MenuDecide)) {
        s.state = INITIAL_CONFIG;
        s.stateCounter = 0;
        // Opened on the same frame as the state change, since the INITIAL_CONFIG case moves on to
        // the choice as soon as the screen is not active.
        ConfigSubOpen();
        SoundEffectPlay(MENU_SOUND_DECIDE);
      }
      break;
    case INITIAL_CONFIG:
      if (!gConfigSubState.active) {
        s.state = INITIAL_CHOICE;
        s.stateCounter = 0;
        s.choice = 0;
      }
      break;
    case INITIAL_CHOICE:
      SceneChoiceStep(s.input, &s.choice);
      if (MenuPressed(s.input, MenuDecide)) {
        SoundEffectPlay(MENU_SOUND_DECIDE);
        Leave(SCENE_GAME);
        StartPlaySelection();
      }
      break;
    case INITIAL_LEAVING:
      return !gFade.active;
    default:
      break;
  }
  return false;
}

}  // namespace

void InitialInit() {
  InitialState& s = gInitialState;
  WriteLog("-------------------------->> Initial Init start <<--------------------------\n");
  s.state = INITIAL_STORY;
  s.stateCounter = 0;
  s.frameCounter = 0;
  s.choice = 0;
  s.input = InputState{};
  s.storyLevel = s.page1Level = s.page2Level = s.page3Level = s.caption1Level = s.caption2Level = 0.0f;
  s.fieldLevel = s.promptLevel = s.configLevel = s.choiceLevel = 0.0f;
  s.nextScene = SCENE_GAME;

  s.system = LoadIni("inital_system");
  s.story[0] = LoadIni("inital_story1");
  s.story[1] = LoadIni("inital_story2");
  s.story[2] = LoadIni("inital_story3");
  s.skyB = CreateTextureFromPack("mdl\\bgMdl.dat", "tt_skyB", 1, nullptr);
  s.skyG = CreateTextureFromPack("mdl\\bgMdl.dat", "tt_skyG", 1, nullptr);
  s.cloud = CreateTextureFromPack("mdl\\bgMdl.dat", "tt_cloud", 1, nullptr);
  s.skySphereB = Sphere(200.0f, s.skyB);
  s.skySphereG = Sphere(200.0f, s.skyG);
  s.cloudSphere = Sphere(180.0f, s.cloud);

  s.renderTexture = CreateRenderTexture(1024, 1024, 1, nullptr);
  // The same size as the render texture, because SkyPass binds the two together.
  s.depthBuffer = CreateDepthBuffer(1024, 1024, nullptr);

  Mode3DSetStates3D();
  Vector3 down = {0.0f, -1.0f, 0.0f};
  SetLightDirection(0, &down);
  SetLightAmbient(1.0f);
  SetLightColor(0, 1.0f, 1.0f, 1.0f);
  EnableLight(0, 1);

  s.fieldLevel = 0.0f;
  s.animCounter = 0;
  s.frontFlowerY = 0;
  s.backFlowerY = 20;
  s.fieldDrift = 0;

  if (WithField(s.entryMode)) {
    static const char* const kTesk[6] = {"tesk0", "tesk1", "tesk2", "tesk3", "tesk4", "tesk5"};
    for (int k = 0; k < 6; ++k) s.tesk[k] = LoadIni(kTesk[k]);
    s.flowerF = LoadIni("ini_flowerF");
    s.flower = LoadIni("ini_flower");
  }

  ConfigSubInit();
  BgmRequest(0, false);
  gSceneState.needsInit = 0;

  if (WithField(s.entryMode)) {
    s.state = INITIAL_STORY;
    FadeSet(5);
  } else {
    s.state = INITIAL_PROMPT;
    // The story is skipped, but the drawing derives its values from frameCounter: at 4000 the
    // darkness is 0, the zoom window has its full size and the second sky is opaque, as late in
    // the story.
    s.frameCounter = 4000;
    FadeSet(4);
  }
  WriteLog("-------------------------->> Initial Init orver <<--------------------------\n");
}

void InitialUpdate() {
  InitialState& s = gInitialState;
  if (gSceneState.needsInit) InitialInit();
  // While the configuration screen is open it reads its own input and the scene's is left as it was.
  if (s.state == INITIAL_CONFIG)
    ConfigSubUpdate();
  else
    SceneReadMenuInput(&s.input);

  const bool leave = StateUpdate();
  LevelsStep();
  // InitialExit releases the textures, so the leaving frame must not draw.
  if (leave)
    InitialExit();
  else
    InitialDraw();

  ++s.frameCounter;
  ++s.stateCounter;
  ++s.animCounter;
  // The counter has already been advanced here, so the sound plays at 50, 650, 1250 and so on;
  // after a retry, which starts at 4000, it first plays at 4250.
  if (s.state != INITIAL_LEAVING && s.frameCounter % 600 == 50) SoundEffectPlay(kWindSound);
  FadeUpdate();
}

void InitialExit() {
  InitialState& s = gInitialState;
  WriteLog("-------------------------->> Initial Exit start <<--------------------------\n");
  SceneRelease(s.skySphereB);
  SceneRelease(s.skyB);
  SceneRelease(s.skySphereG);
  SceneRelease(s.skyG);
  SceneRelease(s.cloudSphere);
  SceneRelease(s.cloud);
  SceneRelease(s.renderTexture);
  SceneRelease(s.depthBuffer);
  SceneRelease(s.system);
  for (Texture*& t : s.story) SceneRelease(t);
  if (WithField(s.entryMode)) {
    for (Texture*& t : s.tesk) SceneRelease(t);
    SceneRelease(s.flowerF);
    SceneRelease(s.flower);
  }
  ConfigSubExit();
  const i32 windSlot = gSoundEffect.gates[kWindSound].slot;
  if (windSlot >= 0) SoundEffectStopSlot(windSlot, -1);

  gSceneState.previous = SCENE_INITIAL;
  // The attract run goes to the title or the opening, as Leave set it. Other entry modes set up a
  // play, after StartPlaySelection has filled in the selection.
  if (s.entryMode == INITIAL_ATTRACT) {
    gSceneState.current = s.nextScene;
  } else {
    SetupPlay(1);
    gSceneState.current = SCENE_GAME;
  }
  gSceneState.needsInit = 1;
  WriteLog("-------------------------->> Initial Exit orver <<--------------------------\n");
}
