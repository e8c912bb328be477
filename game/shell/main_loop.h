// The scene switch's records: which scene runs, and the play request the menus fill.
#pragma once
#include "engine/types.h"

enum SceneId : i32 {
  SCENE_LOADING = 1,
  SCENE_LOGO = 2,
  SCENE_OPENING = 3,
  SCENE_GAME = 4,
  SCENE_TITLE = 5,
  SCENE_RESULT = 8,
  SCENE_STAGE = 9,
  SCENE_MATCH = 10,
  SCENE_WEAPON = 11,
  SCENE_INITIAL = 12,
  SCENE_ENDING = 14,
  SCENE_QUIT = 15,
};

struct SceneState {
  i32 current;   // SceneId run by the next frames
  i32 previous;  // the scene that switched to current
  u8 needsInit;  // 1 while current has not run its Init
};

struct MenuSelection {
  u32 mode;        // 0 story, 1 arcade, 2 match
  u32 replayKind;  // 0 live play, otherwise playback of the loaded replay
  u32 difficulty;  // 0 EASY, 1 NORMAL, 2 HARD, 3 the fourth
  u32 startStage;  // StageIndex
  u8 hideHud;
  u8 introRun;
  u32 loadout[3];  // first PlayerAction of the main, sub and special weapon
};

extern SceneState gSceneState;
extern MenuSelection gMenuSelection;

// The number of the next screenshot (Space); counted from 0 at every start.
extern i32 ScreenshotNumber;

void StartUp();
void MainLoop();

// Tests: called at the end of every frame of the main loop, after the upkeep and before the
// frame clock (null: nothing).
void SetMainLoopFrameHookForTest(void (*hook)());
