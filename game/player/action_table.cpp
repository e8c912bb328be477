#include "game/player/action_table.h"

WeaponRecord WeaponRecordTable[kPlayerActionCount];

#include "game/shell/main_loop.h"
#include "game/shell/save_data.h"

void ActionTableInit() {
  SaveFolderCreate("replay");
  SaveFolderCreate("screen");
  ScreenshotNumber = 0;
}
