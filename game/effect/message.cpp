#include "game/effect/message.h"

void MessageInit() {}
void MessageExit() {}
void MessageUpdate() {}
void MessageDraw() {}
void MessageAdd(const Vector3*, i32, i32) {}
