// The title's memory view. Until the replay list and its playback start are built, the memory
// item keeps the main menu, and a return from playback goes straight back to it.
#include "game/frontend/scene_frame.h"
#include "game/frontend/title.h"
#include "game/shell/comment.h"

void TitleMemoryOpen() {}

bool TitleMemoryUpdate() {
  TitleState& s = gTitleState;
  s.state = TITLE_MAIN_MENU;
  s.frameCounter = 0;
  CommentSet(TitleItemComment(TITLE_ITEM_MEMORY), 1);
  return false;
}

void TitleMemoryDraw() {}
