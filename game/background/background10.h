// Background 10: the cloud sky of stage 1 and its battle. The stage-1 script reads the cloud
// speed (its lightning fades with it) and calls Background10SetSkyColor with its flashes.
#pragma once
#include "game/background/background.h"

class Model;
class Texture;

struct Background10State {
  i32 frameCounter;
  f32 cloudSpeed;
  f32 frontLight;
  f32 backScrollU, backScrollV;
  f32 swayBase;
  f32 frontScrollU;
  f32 lightRed, lightGreen, lightBlue, ambient;
  Texture* backPicture;
  Model* backPlane;
  Texture* frontPicture;
  Model* frontPlane;
};
extern Background10State gBackground10;

void Background10Init();
void Background10Exit();
void Background10Update();
void Background10Draw(BackgroundPass pass);
// Also the camera of background 19.
void Background10SetCamera();
// The lightning flash: a warm, bright light that the update brings back.
void Background10SetSkyColor();
