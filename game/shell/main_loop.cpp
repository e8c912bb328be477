// The game's side of the application frame: the start-up step that hands the engine its
// settings, the main loop that switches scenes once a frame, and the keys outside play.
#include <cstdio>

#include "engine/app_frame.h"
#include "engine/graphics.h"
#include "engine/present.h"
#include "game/background/background.h"
#include "game/enemy/enemy.h"
#include "game/frontend/frontend.h"
#include "game/player/action_table.h"
#include "game/player/player_list.h"
#include "game/shell/bgm.h"
#include "game/shell/comment.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/input.h"
#include "game/shell/main_loop.h"
#include "game/shell/menu_name.h"
#include "game/shell/mode3d.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"
#include "game/shell/startup_dialog.h"
#include "game/shell/text_services.h"

i32 ScreenshotNumber = 0;

namespace {

void (*g_frameHookForTest)() = nullptr;

// Screenshot numbers are padded to three digits by the choice of format: 7 gives screen007.bmp, 42
// gives screen042.bmp, and from 100 on the number stands as it is.
void KeyDownHook(u32 virtualKey, u32) {
  if (virtualKey == 27) {
    QuitApplication();
  } else if (virtualKey == 32) {
    char path[400];
    const char* form = ScreenshotNumber < 10 ? "%s\\screen\\screen00%d.bmp"
                       : ScreenshotNumber < 100 ? "%s\\screen\\screen0%d.bmp"
                                                : "%s\\screen\\screen%d.bmp";
    snprintf(path, sizeof path, form, SaveFolder, ScreenshotNumber);
    SaveScreenshot(path);
    ScreenshotNumber += 1;
  }
}

// The scene functions by SceneId; an empty slot runs nothing.
void (*const kSceneFunctions[16])() = {
    nullptr,       LoadingUpdate, LogoUpdate,   OpeningUpdate, GameUpdate,    TitleUpdate,  nullptr, nullptr,
    ResultUpdate,  StageUpdate,   MatchUpdate,  WeaponUpdate,  InitialUpdate, nullptr,      EndingUpdate, nullptr,
};

}  // namespace

void SetMainLoopFrameHookForTest(void (*hook)()) { g_frameHookForTest = hook; }

void StartUp() {
  ApplicationInfoInit();
  WriteLog("-------------------------->> ConfigData Init start <<--------------------------\n");
  // Defaults go in before the load, so the record already holds values if the load fills in
  // nothing.
  ConfigDataSetDefaults(&gConfigRecord);
  ConfigDataLoad();
  WriteLog("-------------------------->> ConfigData Init orver <<--------------------------\n");
  // The dialog runs before the display settings are read below, so whatever it writes to
  // gConfigRecord applies to this run.
  if (gConfigRecord.showStartupDialog) StartupOptionsDialogRun();
  SetApplicationName("テスク  ver 1.1");
  gViewSize.screenWidth = 640;
  gViewSize.screenHeight = 480;
  gViewSize.viewWidth = 640;
  gViewSize.viewHeight = 480;
  if (gConfigRecord.fullScreen) {
    // Only full screen narrows the view. Mode3DPresentRect centres it, so a width of 480 leaves 80
    // pixels free on either side.
    if (gConfigRecord.aspect == 1) gViewSize.viewWidth = 532;
    if (gConfigRecord.aspect == 2) gViewSize.viewWidth = 480;
  }
  SetScreenSize(640, 480);
  SetFrameRate(60);
  if (gConfigRecord.screen32 == 1) Enable32BitScreen();
  if (gConfigRecord.texture32 == 1) Enable32BitTexture();
  SetWindowMode(gConfigRecord.fullScreen == 1 ? 0 : 1);
  SetCursorVisible(0);
  AddMessageHandler(WM_KEYDOWN, KeyDownHook);
  SetEngineFlags(19);
  SetStartupConsole(0);
}

// Runs the Init calls, then one pass per frame for as long as WaitNextFrame returns non-zero, then
// the Exit calls. Scenes are switched by writing gSceneState.current.
void MainLoop() {
  SetGameWindowIcon();
  TextServicesInstall();
  ExtraOptionInit();
  KeyBordOptionInit();
  ActionTableInit();
  SystemDataInit();
  WriteLog("-------------------------->> RankingData Init start <<--------------------------\n");
  RankingDataSetDefaults(&gRankingData);
  RankingDataLoad();
  WriteLog("-------------------------->> RankingData Init orver <<--------------------------\n");
  SoundEffectInit();
  BgmInit();
  FadeInit();
  Mode3DInit();
  CommentInit();
  StageStoryInit();
  MenuNameInit();
  BackgroundRegistryInit();
  EnemyMotionInit();

  gSceneState.needsInit = 1;
  gSceneState.previous = 0;
  gSceneState.current = 0;
  gMenuSelection.mode = 0;
  gMenuSelection.replayKind = 0;
  gMenuSelection.difficulty = 0;
  gMenuSelection.startStage = 0;
  // These three numbers are also keys of the weapon picture table in menu_name.cpp, so the
  // starting loadout has pictures there.
  gMenuSelection.loadout[0] = 51;
  gMenuSelection.loadout[1] = 70;
  gMenuSelection.loadout[2] = 63;
  // Swapping with an empty temporary frees the storage as well, which clear() alone need not do.
  std::vector<BackgroundNumber>().swap(ActiveBackgrounds);
  std::vector<PlayerRecord>().swap(PlayerList);

  gSceneState.current = SCENE_LOADING;
  u32 running = WaitNextFrame();
  while (running) {
    // The scene is read once per pass, so a switch made inside a scene function takes effect on
    // the next pass. The steps further down already see the new value, which lets MenuNameStep
    // drop the old title in the same frame.
    i32 scene = gSceneState.current;
    // Asking to quit does not leave the loop: the upkeep still runs, and the loop ends when
    // WaitNextFrame returns 0.
    if (scene == SCENE_QUIT)
      QuitApplication();
    else if (scene >= 0 && scene < 16 && kSceneFunctions[scene])
      kSceneFunctions[scene]();
    SoundEffectGateStep();
    BgmStep();
    CommentRevealStep();
    StageStoryStep();
    MenuNameStep();
    if (g_frameHookForTest) g_frameHookForTest();
    running = WaitNextFrame();
  }

  // The loop is over by now, so no scene function can run between these calls and use what they
  // release.
  SoundEffectExit();
  BgmExit();
  FadeExit();
  Mode3DExit();
  CommentExit();
  StageStoryExit();
  MenuNameExit();
  BackgroundStopAll();
  EnemyMotionExit();
}
