// The title's configuration screen. Until it is built, the config item keeps the main menu and
// each of its states goes straight back to it.
#include "game/frontend/scene_frame.h"
#include "game/frontend/title.h"
#include "game/shell/comment.h"

namespace {

void BackToMainMenu() {
  TitleState& s = gTitleState;
  s.state = TITLE_MAIN_MENU;
  s.stateCounter = 0;
  CommentSet(TitleItemComment(TITLE_ITEM_CONFIG), 1);
}

}  // namespace

void TitleConfigOpen() {}
void TitleConfigListUpdate() { BackToMainMenu(); }
void TitleConfigKeyUpdate() { BackToMainMenu(); }
void TitleConfigErrorUpdate() { BackToMainMenu(); }
void TitleConfigDraw() {}
void TitleConfigKeyPanelDraw() {}
void TitleConfigErrorPanelDraw() {}
