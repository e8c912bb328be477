/*
 * Runs the title scene from setup through its frame-by-frame states to teardown. TitleUpdate
 * drives it: it initialises when flagged, reads input, hands control to the current state's
 * handler, then moves counters and alpha ramps by the state that handler left, and ends in either
 * a draw or TitleExit. The handlers share gTitleState, while the choices play needs go out through
 * gMenuSelection. Leaving the menu or the prompt takes two phases: the handler records nextScene
 * and starts a fade, and a later frame that finds the fade finished tears down and switches scene.
 */
#include "game/frontend/title.h"

#include <cstdio>

#include "engine/app_frame.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/texture.h"
#include "game/frontend/frontend.h"
#include "game/frontend/initial.h"
#include "game/frontend/scene_frame.h"
#include "game/frontend/title_memory.h"
#include "game/shell/bgm.h"
#include "game/shell/comment.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/main_loop.h"
#include "game/shell/menu_name.h"
#include "game/shell/mode3d.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

TitleState gTitleState;
f32 TitleSkyScroll = 0.0f;
f32 TitleCloudScroll = 0.0f;

namespace {

// Indexed by TitleMenuItem value, so the order here must follow that enum.
const char* const kItemComments[8] = {
    "COM_TITLE_STORY",  "COM_TITLE_ARCADE", "COM_TITLE_MATCH",  "COM_TITLE_WEAPON",
    "COM_TITLE_RECORD", "COM_TITLE_MEMORY", "COM_TITLE_CONFIG", "COM_TITLE_EXIT",
};

// A cursor outside items, which includes any cursor on an empty list, yields the story item, so
// callers need no range check.
i32 CurrentItem() {
  const TitleState& s = gTitleState;
  if (s.menuCursor < 0 || s.menuCursor >= (i32)s.items.size()) return TITLE_ITEM_STORY;
  return s.items[(size_t)s.menuCursor];
}

void CommentCurrentItem() { CommentSet(TitleItemComment(CurrentItem()), 1); }

// TitleInit requests track 0 beforehand, so this has work to do only once the final stage is
// cleared, when it asks for track 17 instead.
void RequestTitleMusic() {
  if (gSystemData.finalStageCleared) BgmRequest(17, true);
}

// The first index of the item in the middle copy, or -1.
i32 MiddleIndexOf(i32 item) {
  const TitleState& s = gTitleState;
  const i32 n = TitleItemCount();
  // Searching from n keeps the result within the range menuCursor must hold. With 6 items the
  // record entry is at 6 + 2 = 8; once match and weapon are both unlocked it is at 8 + 4 = 12,
  // which is why a saved index would not do.
  for (i32 i = n; i < 2 * n; ++i)
    if (s.items[(size_t)i] == item) return i;
  return -1;
}

// Callers set gMenuSelection.mode first, because the number of rows in the prompt depends on it.
// nextScene is stored now but takes effect after the player confirms and the fade ends; a cancel
// returns to the menu, where the next choice overwrites it.
void OpenDifficultyPrompt(i32 nextScene) {
  TitleState& s = gTitleState;
  MenuSelection& m = gMenuSelection;
  s.state = TITLE_DIFFICULTY;
  s.nextScene = nextScene;
  s.stateCounter = 0;
  m.introRun = 0;
  m.replayKind = 0;
  m.hideHud = 0;
  s.difficultyCursor = (i32)m.difficulty;
  CommentSet("COM_TITLE_DIFF", 1);
}

// Starts the fade and nothing more: TitleUpdate sees TITLE_LEAVING on later frames and runs
// TitleExit when the fade is no longer active.
void Leave(i32 nextScene) {
  TitleState& s = gTitleState;
  s.nextScene = nextScene;
  s.state = TITLE_LEAVING;
  s.stateCounter = 0;
  FadeSet(1);
}

void CopyCurrentLoadout() {
  // A stored set number of 4 or more falls back to set 0, which keeps the index inside the saved
  // sets.
  const u32 set = gSystemData.loadoutSet < 4 ? gSystemData.loadoutSet : 0;
  for (int k = 0; k < 3; ++k) gMenuSelection.loadout[k] = gSystemData.loadout[set][k];
}

}  // namespace

const char* TitleItemComment(i32 item) {
  return item >= 0 && item < 8 ? kItemComments[item] : "COM_NONE";
}

void TitleItemsBuild() {
  TitleState& s = gTitleState;
  s.items.clear();
  // Three copies let the carousel show neighbours on both sides without wrapping an index. With
  // all 8 items there are 24 entries and the cursor stays in 8 to 15, so three places left of 8 is
  // 5, an entry of the first copy.
  for (int copy = 0; copy < 3; ++copy) {
    for (i32 item = TITLE_ITEM_STORY; item <= TITLE_ITEM_EXIT; ++item) {
      if (item == TITLE_ITEM_MATCH && !gSystemData.matchUnlocked) continue;
      if (item == TITLE_ITEM_WEAPON && !gSystemData.weaponEditUnlocked) continue;
      s.items.push_back(item);
    }
  }
}

void TitleInit() {
  TitleState& s = gTitleState;
  MenuSelection& m = gMenuSelection;
  SceneLogBanner("Title", "Init start");
  s.stateCounter = 0;
  s.idleCounter = 0;
  s.frameCounter = 0;
  s.slide = 0.0f;
  s.nextScene = 0;
  s.input = InputState{};
  CommentSet("COM_NONE", 0);
  // Must come before TitleItemCount, which derives n from the size of this list.
  TitleItemsBuild();
  const i32 n = TitleItemCount();
  BgmRequest(0, true);

  const i32 previous = gSceneState.previous;
  // A finished playback returns to the memory view. A result screen reached without introRun
  // returns to the record view, and playback wins when both conditions hold.
  const bool fromPlayback = (previous == SCENE_GAME || previous == SCENE_RESULT) && gPlayState.replayKind == 1;
  const bool fromResult = previous == SCENE_RESULT && m.introRun == 0;
  if (fromPlayback || fromResult) {
    if (fromPlayback) {
      s.state = TITLE_MEMORY;
      s.memoryStep = 200;
      // These alphas start at their end values, so the view returned to is there at once instead
      // of ramping in.
      s.logoAlpha = 0.0f;
      s.memoryEntryAlpha = 1.0f;
      s.memoryDetailAlpha = 1.0f;
      s.recordAlpha = 0.0f;
      s.memoryAlpha = 1.0f;
    } else {
      s.state = TITLE_RECORD;
      s.memoryStep = 0;
      s.memoryEntryAlpha = 0.0f;
      s.memoryDetailAlpha = 0.0f;
      s.recordAlpha = 1.0f;
      s.memoryAlpha = 0.0f;
      s.recordTable = (i32)gPlayState.difficulty;
    }
    s.introFlash = 0.0f;
    s.configAlpha = 0.0f;
    s.keyConfigAlpha = 0.0f;
    s.keyErrorAlpha = 0.0f;
    s.memoryListAlpha = 0.0f;
    s.displayChoiceAlpha = 0.0f;
    // The cursor stays on the item it was on, found again in the rebuilt list.
    const i32 at = MiddleIndexOf(s.cursorItem);
    // If the item is no longer in the list, the cursor goes to n, the first entry of the middle
    // copy.
    s.menuCursor = at >= 0 ? at : n;
    RequestTitleMusic();
  } else {
    s.state = TITLE_MAIN_MENU;
    s.memoryStep = 0;
    s.menuCursor = n;
    s.difficultyCursor = 0;
    s.configCursor = 0;
    s.recordTable = 0;
    s.menuAlpha = s.difficultyAlpha = s.recordAlpha = 0.0f;
    for (f32& a : s.recordRowAlpha) a = 0.0f;
    s.memoryAlpha = s.configAlpha = s.keyConfigAlpha = s.keyErrorAlpha = 0.0f;
    s.memoryDetailAlpha = s.memoryEntryAlpha = s.memoryListAlpha = s.displayChoiceAlpha = 0.0f;
    // The intro holds back both the help line and the cleared-game music; TitleUpdate issues them
    // when it moves on to the main menu.
    if (previous == SCENE_LOGO || previous == SCENE_GAME) {
      s.logoAlpha = 0.0f;
      s.introFlash = 1.0f;
      s.state = TITLE_INTRO;
    } else {
      s.logoAlpha = 1.0f;
      s.introFlash = 0.0f;
      // Story and arcade always fill the first two places, so match is at n + 2. Weapon follows it
      // at n + 3, or takes n + 2 while match is locked and absent from the list.
      if (previous == SCENE_MATCH) s.menuCursor = n + 2;
      if (previous == SCENE_WEAPON) s.menuCursor = n + 2 + (gSystemData.matchUnlocked ? 1 : 0);
      RequestTitleMusic();
      CommentCurrentItem();
    }
  }

  // Clearing the final stage swaps both logo layers and the sky for their second versions.
  const bool final = gSystemData.finalStageCleared != 0;
  s.logo = CreateTextureFromPack("mdl\\menuMdl.dat", final ? "menu_logo2" : "menu_logo", 1, nullptr);
  s.logoB = CreateTextureFromPack("mdl\\menuMdl.dat", final ? "menu_logoB2" : "menu_logoB", 1, nullptr);
  s.font = CreateTextureFromPack("mdl\\menuMdl.dat", "menu_font", 1, nullptr);
  s.ranking = CreateTextureFromPack("mdl\\menuMdl.dat", "menu_ranking", 1, nullptr);
  s.config = CreateTextureFromPack("mdl\\menuMdl.dat", "menu_config", 1, nullptr);
  s.replay = CreateTextureFromPack("mdl\\addMdl.dat", "menu_replay", 1, nullptr);
  s.weaponPlate = CreateTextureFromPack("mdl\\addMdl.dat", "weapon_plate", 1, nullptr);
  s.skyTexture = CreateTextureFromPack("mdl\\bgMdl.dat", final ? "tt_skyB" : "tt_sky", 1, nullptr);
  s.cloudTexture = CreateTextureFromPack("mdl\\bgMdl.dat", "tt_cloud", 1, nullptr);
  s.skySphere = CreateSphereModel(200.0f, 200.0f, 200.0f, 20, 20, nullptr);
  s.skySphere->SetTexture(0, s.skyTexture, -1, -1);
  // Smaller than the sky sphere, so the clouds lie in front of the sky when seen from inside both.
  s.cloudSphere = CreateSphereModel(180.0f, 180.0f, 180.0f, 20, 20, nullptr);
  s.cloudSphere->SetTexture(0, s.cloudTexture, -1, -1);

  LetterTexturesLoad(s.letters);

  Mode3DSetStates3D();
  Vector3 down = {0.0f, -1.0f, 0.0f};
  SetLightDirection(0, &down);
  SetLightColor(0, 1.0f, 1.0f, 1.0f);
  SetLightAmbient(1.0f);
  EnableLight(0, 1);

  s.replayHeaders.clear();
  s.replayPaths.clear();
  ReplayListLoad(&s.replayHeaders, &s.replayPaths);
  WriteLog("リプレイ%dファイルを読み込みました。\n", (int)s.replayPaths.size());
  // Back from a playback: the cursors must fit the list just read.
  if (s.state == TITLE_MEMORY) TitleMemoryReturn();

  FadeSet(4);
  // Without this, TitleUpdate would run the whole setup again on the next frame.
  gSceneState.needsInit = 0;
  SceneLogBanner("Title", "Init orver");
}

void TitleUpdate() {
  TitleState& s = gTitleState;
  if (gSceneState.needsInit) TitleInit();
  SceneReadMenuInput(&s.input);
  // Kept apart from the menu input because the configuration screen is handed these raw button
  // states.
  InputReadPadButtons(0, s.padButtons);

  bool leave = false;
  switch (s.state) {
    case TITLE_MAIN_MENU:
      TitleMainMenuUpdate();
      break;
    case TITLE_INTRO:
      // The intro ignores input.
      if (!gFade.active && s.stateCounter > 100) {
        s.state = TITLE_MAIN_MENU;
        s.stateCounter = 0;
        CommentCurrentItem();
        RequestTitleMusic();
      }
      break;
    case TITLE_LEAVING:
    case TITLE_LEAVING_PLAY:
      // The fade was started by the handler that entered this state, so its end is the signal to
      // leave.
      leave = !gFade.active;
      break;
    case TITLE_DIFFICULTY:
      TitleDifficultyUpdate();
      break;
    case TITLE_RECORD:
      TitleRecordUpdate();
      break;
    case TITLE_MEMORY:
      leave = TitleMemoryUpdate();
      break;
    case TITLE_CONFIG_LIST:
      TitleConfigListUpdate();
      break;
    case TITLE_CONFIG_KEY:
      TitleConfigKeyUpdate();
      break;
    case TITLE_CONFIG_ERROR:
      TitleConfigErrorUpdate();
      break;
    default:
      break;
  }

  s.frameCounter = SceneCounterStep(s.frameCounter);
  s.stateCounter = SceneCounterStep(s.stateCounter);

  // Read after the handler has run, so a state change made this frame already steers the ramps
  // below.
  const i32 st = s.state;
  SceneAlphaRamp(&s.introFlash, st == TITLE_INTRO, 0.025f, 0.01f);
  // The logo rises more slowly in the intro: about 50 frames at 0.02, against about 20 at 0.05 in
  // the main menu.
  SceneAlphaRamp(&s.logoAlpha, st == TITLE_INTRO || st == TITLE_MAIN_MENU, st == TITLE_INTRO ? 0.02f : 0.05f, 0.05f);
  SceneAlphaRamp(&s.menuAlpha, st == TITLE_MAIN_MENU || st == TITLE_DIFFICULTY, 0.05f, 0.05f);
  SceneAlphaRamp(&s.difficultyAlpha, st == TITLE_DIFFICULTY, 0.05f, 0.05f);
  SceneAlphaRamp(&s.recordAlpha, st == TITLE_RECORD, 0.05f, 0.05f);
  for (f32& a : s.recordRowAlpha) {
    // The staggered rows start below 0 and must keep their delay, so only the top is clamped
    // while they rise.
    if (st == TITLE_RECORD) {
      a += 0.05f;
      if (a > 1.0f) a = 1.0f;
    } else {
      SceneAlphaRamp(&a, false, 0.05f, 0.05f);
    }
  }
  SceneAlphaRamp(&s.memoryAlpha, st == TITLE_MEMORY, 0.05f, 0.05f);
  SceneAlphaRamp(&s.configAlpha, st == TITLE_CONFIG_LIST || st == TITLE_CONFIG_KEY || st == TITLE_CONFIG_ERROR,
                 0.05f, 0.05f);
  SceneAlphaRamp(&s.keyConfigAlpha, st == TITLE_CONFIG_KEY, 0.05f, 0.05f);
  SceneAlphaRamp(&s.keyErrorAlpha, st == TITLE_CONFIG_ERROR, 0.05f, 0.05f);
  // Brings the slide back to 0 in about ten frames from either side. Clamping at 0 stops a step
  // from overshooting and flipping the sign on the next frame.
  if (s.slide > 0.0f) {
    s.slide -= 0.1f;
    if (s.slide < 0.0f) s.slide = 0.0f;
  } else if (s.slide < 0.0f) {
    s.slide += 0.1f;
    if (s.slide > 0.0f) s.slide = 0.0f;
  }

  // TitleExit releases the textures and empties items, so the frame that leaves must not draw.
  if (leave)
    TitleExit();
  else
    TitleDraw();
  FadeUpdate();
}

void TitleMainMenuUpdate() {
  TitleState& s = gTitleState;
  MenuSelection& m = gMenuSelection;
  const i32 n = TitleItemCount();
  if (MenuPressed(s.input, INPUT_STATE_DOWN) || MenuPressed(s.input, INPUT_STATE_RIGHT)) {
    // Wraps inside the middle copy: with n = 8, a step down from 15 gives 16 and becomes 8, the
    // same item one copy earlier, so the picture shows no jump. The up branch mirrors this, from 8
    // through 7 to 15.
    if (++s.menuCursor >= 2 * n) s.menuCursor = n;
    s.slide = 1.0f;
    CommentCurrentItem();
    SoundEffectPlay(MENU_SOUND_CURSOR);
    s.idleCounter = 0;
  }
  if (MenuPressed(s.input, INPUT_STATE_UP) || MenuPressed(s.input, INPUT_STATE_LEFT)) {
    if (--s.menuCursor < n) s.menuCursor = 2 * n - 1;
    s.slide = -1.0f;
    CommentCurrentItem();
    SoundEffectPlay(MENU_SOUND_CURSOR);
    s.idleCounter = 0;
  }
  // Tested after the cursor moves, so a press in the same frame as a move acts on the new item.
  if (MenuPressed(s.input, MenuDecide)) {
    switch (CurrentItem()) {
      case TITLE_ITEM_STORY:
        m.mode = 0;
        m.startStage = 0;
        OpenDifficultyPrompt(SCENE_STAGE);
        break;
      case TITLE_ITEM_ARCADE:
        // Arcade goes straight to the game scene, for which TitleExit copies no loadout, so it is
        // taken here. Story and match get theirs in TitleExit.
        CopyCurrentLoadout();
        m.mode = 1;
        m.startStage = 1;
        OpenDifficultyPrompt(SCENE_GAME);
        break;
      case TITLE_ITEM_MATCH:
        m.mode = 2;
        m.startStage = 10;
        OpenDifficultyPrompt(SCENE_MATCH);
        break;
      case TITLE_ITEM_WEAPON:
        Leave(SCENE_WEAPON);
        break;
      case TITLE_ITEM_RECORD:
        TitleRecordOpen();
        break;
      case TITLE_ITEM_MEMORY:
        TitleMemoryOpen();
        break;
      case TITLE_ITEM_CONFIG:
        TitleConfigOpen();
        break;
      case TITLE_ITEM_EXIT:
        Leave(SCENE_QUIT);
        break;
      default:
        break;
    }
    SoundEffectPlay(MENU_SOUND_DECIDE);
    s.idleCounter = 0;
  }
  // Counts frames spent in the main menu; a move or a decision resets it, and the other states
  // leave it alone.
  if (++s.idleCounter > 1000) Leave(SCENE_INITIAL);
}

i32 TitleDifficultyCount() {
  return gMenuSelection.mode == 2 && gSystemData.fourthDifficultyUnlocked ? 4 : 3;
}

void TitleDifficultyUpdate() {
  TitleState& s = gTitleState;
  const i32 count = TitleDifficultyCount();
  // The cursor starts from the last confirmed difficulty, which may be 3 after a match with the
  // fourth one unlocked. In story or arcade the count is 3, so it drops to 2.
  if (s.difficultyCursor > count - 1) s.difficultyCursor = count - 1;
  if (MenuPressed(s.input, INPUT_STATE_DOWN) && s.difficultyCursor < count - 1) {
    ++s.difficultyCursor;
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  if (MenuPressed(s.input, INPUT_STATE_UP) && s.difficultyCursor > 0) {
    --s.difficultyCursor;
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  if (MenuPressed(s.input, MenuDecide)) {
    s.state = TITLE_LEAVING_PLAY;
    s.stateCounter = 0;
    FadeSet(1);
    // Written on confirmation alone, so cancelling the prompt keeps the earlier difficulty.
    gMenuSelection.difficulty = (u32)s.difficultyCursor;
    SoundEffectPlay(MENU_SOUND_DECIDE);
  }
  if (MenuPressed(s.input, MenuCancel)) {
    s.state = TITLE_MAIN_MENU;
    s.stateCounter = 0;
    CommentCurrentItem();
    SoundEffectPlay(MENU_SOUND_CANCEL);
  }
}

void TitleExit() {
  TitleState& s = gTitleState;
  SceneLogBanner("Title", "Exit start");
  for (Texture** t : {&s.logo, &s.logoB, &s.font, &s.ranking, &s.replay, &s.config, &s.weaponPlate, &s.skyTexture,
                      &s.cloudTexture})
    SceneRelease(*t);
  SceneRelease(s.skySphere);
  SceneRelease(s.cloudSphere);
  // Clearing the vector drops just the pointers, so the textures have to be released first.
  for (Texture*& t : s.letters) SceneRelease(t);
  // Has to precede items.clear(): with an empty list CurrentItem would report story, and the next
  // TitleInit would restore the wrong item.
  s.cursorItem = CurrentItem();
  s.letters.clear();
  s.replayHeaders.clear();
  s.replayPaths.clear();
  s.items.clear();

  switch (s.nextScene) {
    case SCENE_GAME:
      SetupPlay(1);
      break;
    case SCENE_STAGE:
    case SCENE_MATCH:
      CopyCurrentLoadout();
      break;
    case SCENE_INITIAL:
      gInitialState.entryMode = 20;
      break;
    default:
      break;
  }
  SceneSwitch(SCENE_TITLE, s.nextScene);
  SceneLogBanner("Title", "Exit orver");
}
