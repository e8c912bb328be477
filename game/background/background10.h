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

// ---- What background 19 shares ------------------------------------------------------------------

// The cloud picture on the back plane and the near clouds on the front plane.
void Background10CreatePlanes(Texture*& backPicture, Model*& backPlane, Texture*& frontPicture, Model*& frontPlane);
// Blending by source alpha, depth test and write on or off, no fog, light 0 on.
void Background10SetLayerStates(u32 depth);
// A flash's light (green, blue, ambient).
void Background10Flash(f32& green, f32& blue, f32& ambient);
// One frame of the light's return from a flash to the plain sky.
void Background10LightStep(f32& green, f32& blue, f32& ambient);
// The back plane at the origin, its texture scrolled back by (u, v).
void Background10DrawBackPlane(Model* plane, f32 scrollU, f32 scrollV);
// The front plane 10 units nearer, its texture scrolled back by u.
void Background10DrawFrontPlane(Model* plane, f32 scrollU);
