// Background 19: a cloud sky of stage 1 in the manner of background 10, scrolled at a fixed
// speed, with random warm flashes and a distant explosion. Registered, but nothing starts it.
#pragma once
#include "game/background/background.h"

class Model;
class Texture;

struct Background19State {
  i32 frameCounter;
  f32 cloudScrollU;
  f32 cloudScrollV;  // recomputed every Update
  f32 cloudBaseV;    // rises from -0.25 to 0.25
  f32 frontScrollU;
  f32 lightRed, lightGreen, lightBlue;
  f32 ambient;
  Texture* cloudPicture;
  Model* cloudPlane;
  Texture* frontPicture;
  Model* frontPlane;
};
extern Background19State gBackground19;

void Background19Init();
void Background19Exit();
void Background19Update();
void Background19Draw(BackgroundPass pass);
