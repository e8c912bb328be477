// Scene 3: the opening movie "op.wmv"; when it ends the system data records it as seen.
#pragma once
#include "engine/types.h"
#include "game/shell/input.h"

class MediaFile;
class Texture;

struct OpeningState {
  i32 state;  // 10 waiting for the fade-in, 100 playing, 900 fading out
  i32 frameCounter;
  InputState input;
  MediaFile* movie;
  Texture* frameTexture;  // the movie's frame texture, with a reference of our own
  i32 movieEnded;         // 1 while the movie is not being stepped
};
extern OpeningState gOpeningState;

void OpeningInit();
void OpeningExit();
void OpeningDraw();
