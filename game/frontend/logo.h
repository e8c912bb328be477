// Scene 2: the two logo pictures, "tolvane" then "kurove", each faded in, held and faded out.
#pragma once
#include "engine/types.h"
#include "game/shell/input.h"

class Surface;

struct LogoState {
  i32 state;  // 110, 100, 120 first picture in, held, out; 210, 200, 220 the second
  i32 frameCounter;
  InputState input;
  Surface* kurove;
  Surface* tolvane;
};
extern LogoState gLogoState;

void LogoInit();
void LogoExit();
void LogoDraw();
