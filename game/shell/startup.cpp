// A small start-up until the game's own lands: the settings calls and a loop that paces frames.
#include "engine/app_frame.h"

static void KeyDownHook(u32 virtualKey, u32) {
  if (virtualKey == 27) QuitApplication();
}

void StartUp() {
  SetApplicationName("テスク  ver 1.1");
  SetScreenSize(640, 480);
  SetFrameRate(60);
  SetWindowMode(1);
  SetCursorVisible(0);
  AddMessageHandler(WM_KEYDOWN, KeyDownHook);
  SetEngineFlags(19);
  SetStartupConsole(0);
}

void MainLoop() {
  while (WaitNextFrame()) {
  }
}
