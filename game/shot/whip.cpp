// The whip pool is empty until the weapons and bosses that swing whips are built.
#include "game/shot/whip.h"

void WhipInit() {}
void WhipExit() {}
void WhipUpdate() {}
void WhipDraw(u32) {}
