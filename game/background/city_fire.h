// The burning city's fires, shared by backgrounds 60, 68, 69 and 70: the 22 fire points, the
// smoke puffs and flames they send up, how both age, and the ten billboards that draw them.
// Each background keeps its own lists; only the rules and the table are common.
#pragma once
#include <vector>

#include "engine/types.h"

class Model;
class Texture;

struct CityFirePoint {
  f32 x, z;
  u8 burning;  // only a burning point emits
};

struct CitySmokePuff {
  f32 x, y, z;
  f32 alpha;
  f32 red;  // the red of its colour; green and blue are 0
  f32 size;
  i32 picturePhase;
};

struct CityFlame {
  f32 x, y, z;
  f32 alpha;
  f32 size;
  i32 age;  // frames
};

constexpr i32 CityFirePointCount = 22;
// (x, z) of each fire point, in list order.
extern const f32 CityFirePointTable[CityFirePointCount][2];

// Empties the list and fills it with the 22 points, each with the given burning flag.
void CityFireFillPoints(std::vector<CityFirePoint>& points, u8 burning);

// The emission of one frame: on a frame counter that is a multiple of 10 a puff per burning
// point, then on a multiple of 9 a flame per burning point (x, z, then size drawn in turn).
void CityFireEmit(i32 frameCounter, const std::vector<CityFirePoint>& points, std::vector<CitySmokePuff>& smoke,
                  std::vector<CityFlame>& flames);
// One frame of ageing; a record whose alpha is then at or below 0 is erased in place.
void CitySmokeAge(std::vector<CitySmokePuff>& smoke);
void CityFlameAge(std::vector<CityFlame>& flames);

// The billboard that shows a flame of this age (each picture for 20 frames, the last from 100)
// and a puff of this picture phase (each picture for 10 frames).
i32 CityFlamePicture(i32 age);
i32 CitySmokePicture(i32 picturePhase);

// The four smoke and six flame billboards, 32 by 32, each with its own picture, unfogged.
struct CityFireModels {
  Model* smoke[4];
  Texture* smokePictures[4];
  Model* flames[6];
  Texture* flamePictures[6];
};
void CityFireModelsCreate(CityFireModels& m);
// Smoke slots then flame slots, each billboard before its picture.
void CityFireModelsRelease(CityFireModels& m);

// Every flame in list order at alpha / 2, then (a separate step for the caller's states) every
// puff at (alpha, red, 0, 0); each billboard scaled by the record's size.
void CityFireDrawFlames(const CityFireModels& m, const std::vector<CityFlame>& flames);
void CityFireDrawSmoke(const CityFireModels& m, const std::vector<CitySmokePuff>& smoke);
