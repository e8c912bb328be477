// Background 65: the sky of the battles of stages 6 and 7. The camera circles the vertical axis at
// height 1500 and looks steeply up through ten turning cloud sheets at a sphere with a pulsing
// halo; a ring spreads at the sphere's height every 15 frames; over the characters a wind tube
// streams around the camera.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "game/background/background.h"

class Model;
class Texture;

struct Background65Ring {
  f32 x, y, z;  // the draw places it by the orbit: only y is read
  f32 alpha;
  f32 growth;
  i32 age;
};

struct Background65State {
  i32 frameCounter;
  i32 spawnCounter;  // a ring while it is a multiple of 15
  f32 orbitAngle;    // radians
  f32 cloudSpin;     // radians
  f32 windScroll;
  f32 windScrollSpeed;
  f32 windAlpha;
  Vector3 eye;
  Vector3 viewDirection;
  Model* sphere;
  Texture* spherePicture;
  Model* cloud;
  Texture* cloudPicture;
  Model* halo;
  Texture* haloPicture;
  Model* wind;
  Texture* windPicture;
  Model* ringPlane;
  Texture* ringPicture;
  f32 backLight[4];       // red, green, blue, ambient
  f32 characterLight[4];  // the light the characters are drawn in after a pass
  std::vector<Background65Ring> rings;
};
extern Background65State gBackground65;

void Background65Init();
void Background65Exit();
void Background65Update();
void Background65Draw(BackgroundPass pass);
void Background65SetBackCamera(f32 farZ);
void Background65SetFrontCamera(f32 farZ);
void Background65UpdateRings();
