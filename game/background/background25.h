// Background 25: the stage-2 battle at the fourth difficulty. A stand-in until the module is built: its log lines and its reset
// of the 2-D view, nothing drawn.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

struct Background25State {
  i32 BackgroundPhase;  // 100, 200 or 300; the boss of the fourth difficulty writes it
};
extern Background25State gBackground25;

void Background25Init();
void Background25Exit();
void Background25Update();
void Background25Draw(BackgroundPass pass);
