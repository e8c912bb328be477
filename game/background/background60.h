// Background 60: the burning city of stage 6. A camera circles high over the city under a black
// sky; shells fall on 22 points at the start and set them burning for the rest of the stage. The
// stage-6 script's commands later bring a streaming wind tube around the camera, a sphere with a
// pulsing halo into the sky, and at the end rings spreading one after another.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "game/background/background.h"
#include "game/background/city_fire.h"

class Model;
class Texture;

// A shell (size is the streak length), a ground flash, a sky flash or a ring.
struct Background60Burst {
  f32 x, y, z;
  f32 alpha;
  f32 size;
  i32 age;
};

struct Background60Impact {
  f32 x, y, z;
  f32 alpha;
  f32 size;
  i32 age;
  f32 scale;
};

// 100 opening, 200 bombardment, 300 310 320 350 360 the turns of the wind, 400 rings overhead.
using Background60Phase = i32;

struct Background60State {
  i32 frameCounter;
  i32 phaseCounter;  // frames in the current phase
  Background60Phase phase;
  f32 orbitAngle;  // radians
  f32 cloudAngle;  // radians
  f32 windScrollU, windScrollV;
  f32 windSpeedU, windSpeedV;
  f32 windAlpha;
  f32 windPitch;  // radians, about x
  f32 windRoll;   // radians, about z
  Vector3 eye;
  Vector3 lookOffset;
  Model* city;
  Model* burningCity;
  Model* tower;
  Model* extension;
  Texture* extensionPicture;
  Model* cloud;
  Texture* cloudPicture;
  CityFireModels fire;
  Model* shellSphere;
  Texture* impactPicture;
  Model* impact;
  Model* flashSphere;
  Model* ring;
  Texture* ringPicture;
  Model* charge;
  Texture* chargePicture;
  Model* halo;
  Texture* haloPicture;
  Model* wind;
  Texture* windPicture;
  f32 cityLight[4];       // red, green, blue, ambient
  f32 characterLight[4];  // the light the characters are drawn in after a pass
  std::vector<CitySmokePuff> smoke;
  std::vector<CityFirePoint> firePoints;
  std::vector<CityFlame> flames;
  std::vector<Background60Burst> shells;
  std::vector<Background60Impact> impacts;
  std::vector<Background60Burst> groundFlashes;
  std::vector<Background60Burst> skyFlashes;
  std::vector<Background60Burst> rings;
};
extern Background60State gBackground60;

void Background60Init();
void Background60Exit();
void Background60Update();
void Background60Draw(BackgroundPass pass);
// The stage-6 script's commands: 300, 310, 320, 350, 360 and 400; any other is ignored.
void Background60SetPhase(i32 command);
void Background60SetBackCamera(f32 farZ);
void Background60SetFrontCamera(f32 farZ);
