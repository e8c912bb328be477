// Background 48: the stage-4 preview and the Result after stages 4 and 13: a fixed camera looks
// straight up through eleven turning cloud layers into the rain.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

class Model;
class Texture;

struct Background48State {
  i32 frameCounter;
  f32 rainScroll;
  f32 cloudTurn;
  f32 lightColour[3];
  f32 lightPower;
  Texture* rainPicture;
  Model* frontRain;
  Model* backRain;
  Texture* cloudPicture;
  Model* cloud;
};
extern Background48State gBackground48;

// The front-layer states of 48, which backgrounds 75, 80 and 81 use too: callable whether or not
// 48 runs.
void Background48SetFrontStates();
void Background48SetCamera();

// Pass 1 uses the back states of background 80 (Background80SetStates).
void Background48Init();
void Background48Exit();
void Background48Update();
void Background48Draw(BackgroundPass pass);
