// Particles: feathers, orbs and hexagons that fly straight, tumble and fade, each drawn as its
// B picture with its plain picture over it.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"

class Model;
class Texture;

struct ParticleRecord {
  i32 type;  // 1-4 feathers, 1001-1007 orbs, 2001-2007 hexagons
  i32 age;
  i32 sourceId;
  f32 alpha;
  f32 pitch;
  f32 roll;
  Vector3 position;
  f32 direction;
  f32 speed;
  f32 growth;  // added to scale every frame
  f32 scale;
};
extern std::vector<ParticleRecord> ParticleList;

// Planes and their textures, entry i of one belonging to entry i of the other.
struct ParticleSpriteVariant {
  std::vector<Model*> planes;
  std::vector<Texture*> textures;
};
struct ParticleSpriteSlot {
  ParticleSpriteVariant plain;
  ParticleSpriteVariant b;
};
constexpr i32 kParticleSpriteSlots = 18;
struct ParticleSpriteTable {
  ParticleSpriteSlot slots[kParticleSpriteSlots];
};
extern ParticleSpriteTable gParticleSprites;

void ParticleInit();
void ParticleExit();
void ParticleCreate(i32 initialAge, i32 count, i32 sourceId, i32 type, const Vector3* position, f32 angle);
void ParticleUpdate();
void ParticleDraw();
void ParticleLoadModels();
void ParticleReleaseModels();
void ParticleSpriteTableReset(ParticleSpriteTable* table);
