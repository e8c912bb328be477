// Background 59: the stage-5 bridge, the menu picture of stage 5 (the stage select's preview and
// the Result after stages 5 and 14): a long bridge seen along its length in grey haze, two rows
// of flickering lamps, the view gliding along it.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

class Model;
class Texture;

struct Background59State {
  i32 frameCounter;  // 0 to 9999, the lamps' flicker
  Vector3 eye;
  Vector3 lookOffset;
  Model* bridge;
  Model* lamp;
  Texture* lampPicture;
  Model* smallLamp;
  Texture* smallLampPicture;
  f32 light[4];  // red, green, blue, ambient
};
extern Background59State gBackground59;

void Background59Init();
void Background59Exit();
void Background59Update();
void Background59Draw(BackgroundPass pass);
void Background59SetCamera(f32 farZ);
void Background59SetBackStates();
void Background59SetFrontStates();
// The lamps' alpha at a frame counter: 0.7 to 1.0 over 50 frames.
f32 Background59LampAlpha(i32 frameCounter);
