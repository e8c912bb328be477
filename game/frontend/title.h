// Scene 5, the title menu: a scrolling sky, the logo and a carousel of menu items; it starts
// story, arcade and match play through a difficulty prompt, opens the loadout editor, the record
// view, the memory view and the configuration screen, quits, and after 1000 idle frames runs
// the introductory scene as an attract sequence.
#pragma once
#include <vector>

#include "engine/types.h"
#include "game/shell/input.h"
#include "game/shell/replay.h"

class Model;
class Texture;

// The menu items.
enum TitleMenuItem : i32 {
  TITLE_ITEM_STORY = 0,
  TITLE_ITEM_ARCADE,
  TITLE_ITEM_MATCH,
  TITLE_ITEM_WEAPON,
  TITLE_ITEM_RECORD,
  TITLE_ITEM_MEMORY,
  TITLE_ITEM_CONFIG,
  TITLE_ITEM_EXIT,
};

// The title's states.
enum TitleSubState : i32 {
  TITLE_MAIN_MENU = 100,
  TITLE_INTRO = 110,
  TITLE_LEAVING = 120,
  TITLE_DIFFICULTY = 200,
  TITLE_LEAVING_PLAY = 220,
  TITLE_RECORD = 400,
  TITLE_MEMORY = 500,
  TITLE_CONFIG_LIST = 600,
  TITLE_CONFIG_KEY = 650,
  TITLE_CONFIG_ERROR = 660,
};

struct TitleState {
  i32 state;
  i32 stateCounter;
  i32 frameCounter;
  i32 idleCounter;
  i32 menuCursor;  // index into items, always in the middle copy
  i32 difficultyCursor;
  i32 configCursor;
  i32 recordTable;  // 0 to 2
  i32 memoryStep, replayCursor, stageCursor, displayChoice;
  InputState input;
  u16 padButtons[16];
  u32 configPadWork[9];
  f32 logoAlpha, introFlash, menuAlpha, difficultyAlpha, recordAlpha;
  f32 recordRowAlpha[10];
  f32 memoryAlpha, configAlpha, keyConfigAlpha, keyErrorAlpha;
  f32 memoryDetailAlpha, memoryEntryAlpha, memoryListAlpha, displayChoiceAlpha;
  f32 slide;  // carousel slide, -1 to 1
  std::vector<i32> items;  // the visible TitleMenuItems, three times in a row
  std::vector<ReplayHeader> replayHeaders;
  std::vector<ReplayPath> replayPaths;
  std::vector<Texture*> letters;
  i32 nextScene;
  // The item under menuCursor when the scene last left: the list is rebuilt at every Init and
  // may have grown by an unlock meanwhile.
  i32 cursorItem;
  Texture *logo, *logoB, *font, *ranking, *replay, *config, *weaponPlate, *skyTexture, *cloudTexture;
  Model *skySphere, *cloudSphere;
};
extern TitleState gTitleState;

// Run-long scroll of the two sky spheres, 0 to 1; never reset.
extern f32 TitleSkyScroll;
extern f32 TitleCloudScroll;

// The number of visible items (n): the middle copy of items runs from n to 2n - 1.
inline i32 TitleItemCount() { return (i32)gTitleState.items.size() / 3; }
// The help-line key of an item.
const char* TitleItemComment(i32 item);
// Fills items from the unlocks of the system data.
void TitleItemsBuild();

void TitleInit();
void TitleExit();
void TitleMainMenuUpdate();
void TitleDifficultyUpdate();
// 3 difficulties, or 4 in match mode once the fourth is unlocked.
i32 TitleDifficultyCount();

void TitleDraw();
void TitleSkyDraw();
void TitleMenuDraw();

// The record view (state 400).
void TitleRecordOpen();
void TitleRecordUpdate();
void TitleRecordDraw();

// The memory view (state 500): the main menu's memory item opens it; its update says true when
// the title leaves for playback this frame.
void TitleMemoryOpen();
bool TitleMemoryUpdate();
void TitleMemoryDraw();

// The configuration screen (states 600, 650, 660), opened by the main menu's config item.
void TitleConfigOpen();
void TitleConfigListUpdate();
void TitleConfigKeyUpdate();
void TitleConfigErrorUpdate();
void TitleConfigDraw();
void TitleConfigKeyPanelDraw();
void TitleConfigErrorPanelDraw();
