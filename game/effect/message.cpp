#include "game/effect/message.h"

void MessageInit() {}
void MessageExit() {}
void MessageUpdate() {}
void MessageDraw() {}
