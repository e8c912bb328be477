// Smoke puffs, sand plumes and rising bubbles: a pool of plain records drawn on shared planes.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"

class Model;
class Texture;

struct SmokeRecord {
  i32 type;
  i32 age;  // negative: a delay; black and sand smoke later keep a random picture selector here
  i32 sourceId;
  u32 layer;  // DrawLayer bits
  Vector3 position;
  f32 scale;
  f32 alpha;
  f32 tone;
  f32 angle;
  f32 spin;
  f32 rate;  // sand: speed; black: drift direction; bubbles: rise factor
  u32 blendMode;
};
extern std::vector<SmokeRecord> SmokeList;

// Planes and their textures, entry i of one belonging to entry i of the other.
struct SmokeModelSet {
  std::vector<Model*> planes;
  std::vector<Texture*> textures;
};
extern SmokeModelSet SmokeWhite, SmokeBlack, SmokeSand, SmokeBubbles;

void SmokeInit();
void SmokeExit();
i32 SmokeCreate(const Vector3* position, i32 type, f32 angle, i32 sourceId, i32 initialAge);
void SmokeUpdate();
void SmokeDraw(u32 layerMask);
void SmokeLoadModels();
void SmokeReleaseModels();
