// The title's instance of the configuration screen: states 600 (list), 650 (key panel) and 660
// (no pad) on the title's own members. There is no opening or closing state: the title's ramps
// fade the screen, and EXIT goes straight back to the main menu.
#include "game/frontend/config_screen.h"
#include "game/frontend/scene_frame.h"
#include "game/frontend/title.h"
#include "game/shell/bgm.h"
#include "game/shell/comment.h"
#include "game/shell/menu_name.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

namespace {

ConfigScreenHost TitleHost() {
  TitleState& s = gTitleState;
  return ConfigScreenHost{&s.state,        &s.configCursor,   &s.frameCounter,  &s.input,          s.padButtons,
                          s.configPadWork, TITLE_CONFIG_LIST, TITLE_CONFIG_KEY, TITLE_CONFIG_ERROR};
}

}  // namespace

void TitleConfigOpen() {
  TitleState& s = gTitleState;
  s.state = TITLE_CONFIG_LIST;
  s.stateCounter = 0;
  s.configCursor = 0;
  CommentSet("COM_CONFIG_WINDOW", 0);
  MenuNameSet(4);
}

void TitleConfigListUpdate() {
  TitleState& s = gTitleState;
  if (!ConfigScreenListUpdate(TitleHost())) return;
  s.state = TITLE_MAIN_MENU;
  s.stateCounter = 0;
  ConfigDataSave();
  CommentSet(TitleItemComment(TITLE_ITEM_CONFIG), 1);
  SoundEffectPlay(MENU_SOUND_CANCEL);
  BgmRequest(gSystemData.finalStageCleared ? 17 : 0, false);
}

void TitleConfigKeyUpdate() { ConfigScreenKeyUpdate(TitleHost()); }

void TitleConfigErrorUpdate() { ConfigScreenErrorUpdate(TitleHost()); }

void TitleConfigDraw() {
  const TitleState& s = gTitleState;
  if (s.configAlpha <= 0.0f) return;
  ConfigScreenFrameDraw(s.configAlpha);
  ConfigScreenRowsDraw(s.config, s.configAlpha, s.configCursor, s.state == TITLE_CONFIG_LIST, s.frameCounter);
}

void TitleConfigKeyPanelDraw() {
  const TitleState& s = gTitleState;
  ConfigScreenKeyPanelDraw(s.config, s.keyConfigAlpha, s.configCursor, s.state == TITLE_CONFIG_KEY, s.frameCounter,
                           s.configPadWork);
}

void TitleConfigErrorPanelDraw() {
  const TitleState& s = gTitleState;
  ConfigScreenErrorPanelDraw(s.config, s.keyErrorAlpha);
}
