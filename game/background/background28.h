// Background 28: the Result after stages 2 and 11: background 20's two snow tubes seen from a
// fixed camera inside them, the snow streaming steadily.
#pragma once
#include "game/background/background.h"

class Model;
class Texture;

struct Background28State {
  f32 snowScroll;  // V offset of both snow tubes
  f32 lightColour[3];
  f32 lightPower;
  Texture* snow;
  Model* backSnowTube;
  Texture* snow2;
  Model* frontSnowTube;
};
extern Background28State gBackground28;

void Background28Init();
void Background28Exit();
void Background28Update();
void Background28Draw(BackgroundPass pass);
// Both layers' render states; background 18's back layer uses them too.
void Background28SetStates();
void Background28SetCamera();
