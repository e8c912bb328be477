// Backgrounds 68 and 69: the city of stage 6 burning at night, seen from a camera circling it at
// height 1500 and looking down. 68 is the Result's backdrop after stages 6 and 15, 69 the stage
// select's preview of stage 6. One design with two sets of constants (camera and one sound);
// each keeps its own record.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "game/background/background.h"
#include "game/background/city_fire.h"

class Model;
class Texture;

struct BurningCityState {
  i32 frameCounter;
  f32 orbitAngle;  // radians
  Vector3 eye;
  Vector3 viewDirection;  // added to the eye to aim the camera
  Model* city;
  Model* burningCity;
  Model* tower;
  CityFireModels fire;
  f32 backLight[4];       // red, green, blue, ambient
  f32 characterLight[4];  // the light the characters are drawn in after the pass
  std::vector<CitySmokePuff> smoke;
  std::vector<CityFirePoint> firePoints;
  std::vector<CityFlame> flames;
};
extern BurningCityState gBackground68;
extern BurningCityState gBackground69;

// What tells the two views apart.
struct BurningCityView {
  const char* logName;
  f32 viewDirectionY;
  f32 orbitSpeed;
  f32 sideOffset;  // the eye stands this far beside its circle
  bool roll;       // 20 degrees of camera roll
};

void Background68Init();
void Background68Exit();
void Background68Update();
void Background68Draw(BackgroundPass pass);
void Background68SetCamera(f32 farZ);
void Background68UpdateSmoke();
void Background68UpdateFlames();

// The design both modules run on their own record.
void BurningCityInit(BurningCityState& s, const BurningCityView& v);
void BurningCityExit(BurningCityState& s, const BurningCityView& v);
// Steps up to the frame counter's: camera, emission, ageing.
void BurningCityUpdate(BurningCityState& s, const BurningCityView& v);
void BurningCitySetCamera(const BurningCityState& s, const BurningCityView& v, f32 farZ);
void BurningCityDraw(BurningCityState& s, const BurningCityView& v, BackgroundPass pass);
