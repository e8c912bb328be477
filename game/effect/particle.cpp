/*
 * Turns a requested particle type into one or more records with random motion, moves and fades
 * them each update, and draws them with shared textured planes. ParticleCreate looks the requested
 * type up in a table that gives the stored type and the random ranges; the stored type later
 * decides whether a record moves and which sprite slot it uses. The sprite table must be loaded
 * before drawing, and ParticleInit does this and empties the list. ParticleExit releases the
 * sprites and frees the list.
 */
#include "game/effect/particle.h"

#include <cmath>
#include <string>

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/shell/geometry.h"

std::vector<ParticleRecord> ParticleList;
ParticleSpriteTable gParticleSprites;

namespace {

// The slot indexes gParticleSprites.slots, so it must stay below kParticleSpriteSlots and agree
// with what ParticleSlot returns.
struct ParticlePictureRow {
  i32 slot;
  const char* pack;
  const char* plain;
  f32 plainSize;
  f32 bSize;  // the B picture is the plain name followed by "B"
};
// In loading order: slot, pack, plain picture, plain plane size, B plane size
const ParticlePictureRow kParticlePictures[] = {
    {1, "mdl\\particleMdl.dat", "featherBlue", 16.0f, 32.0f},
    {2, "mdl\\particleMdl.dat", "featherRed", 16.0f, 32.0f},
    {4, "mdl\\particleMdl.dat", "featherYellow", 16.0f, 32.0f},
    {3, "mdl\\particleMdl.dat", "featherGreen", 16.0f, 32.0f},
    {5, "mdl\\particleMdl.dat", "PerticleBlue", 8.0f, 32.0f},
    {6, "mdl\\particleMdl.dat", "PerticleRed", 8.0f, 32.0f},
    {7, "mdl\\particleMdl.dat", "PerticleGreen", 8.0f, 32.0f},
    {8, "mdl\\particleMdl.dat", "PerticlePurple", 8.0f, 32.0f},
    {9, "mdl\\particleMdl.dat", "PerticleYellow", 8.0f, 32.0f},
    {10, "mdl\\particleMdl.dat", "PtclWhite", 8.0f, 32.0f},
    {11, "mdl\\addMdl.dat", "PerticleCrim", 8.0f, 32.0f},
    {15, "mdl\\particleMdl.dat", "HexaPurple", 20.0f, 16.0f},
};

// How a created type becomes particles: the stored type is the created one minus typeOffset,
// or a random feather colour; spread, growth factor and speed range as drawn.
struct ParticleKindRow {
  // Both ends are included. The ranges must not overlap, because the first matching row wins.
  i32 first, last;  // created types
  // Created types 1013, 1023 and 1033 have offsets 10, 20 and 30, so all become stored type 1003
  // and differ just in motion and alpha.
  i32 typeOffset;
  bool randomFeather;
  bool counted;  // count particles, else exactly one
  // Radians to either side of the requested angle; 0.6 is about 34 degrees.
  f32 spread;
  // Multiplies a random value from -1 to 1, so a particle may shrink as well as grow.
  f32 growthFactor;
  f32 speedLo, speedHi;
  f32 alpha;
  f32 scale;
};
// first, last, offset, random feather, counted, spread, growth, speed lo, speed hi, alpha, scale
const ParticleKindRow kParticleKinds[] = {
    {0, 0, 0, true, false, 0.6f, 0.02f, 0.5f, 4.5f, 1.0f, 1.0f},
    {1, 4, 0, false, false, 0.6f, 0.02f, 0.5f, 4.5f, 1.0f, 1.0f},
    {100, 100, 0, true, false, 0.9f, 0.01f, 0.5f, 3.5f, 1.0f, 1.0f},
    {101, 104, 100, false, false, 0.9f, 0.01f, 0.5f, 3.5f, 1.0f, 1.0f},
    {200, 200, 0, true, false, 0.9f, 0.025f, 0.5f, 3.5f, 1.0f, 0.25f},
    {201, 204, 200, false, false, 0.9f, 0.025f, 0.5f, 3.5f, 1.0f, 0.25f},
    {1001, 1007, 0, false, true, 1.2f, 0.02f, 2.5f, 6.5f, 1.0f, 1.0f},
    {1011, 1017, 10, false, true, 1.2f, 0.02f, 4.0f, 10.0f, 1.0f, 1.0f},
    {1021, 1027, 20, false, true, 0.2f, 0.02f, 4.0f, 10.0f, 1.0f, 1.0f},
    {1031, 1037, 30, false, true, 0.2f, 0.01f, 0.5f, 3.0f, 0.5f, 1.0f},
    {1100, 1100, 0, true, false, 0.6f, 0.02f, 2.5f, 6.5f, 1.0f, 1.0f},
    {2021, 2027, 20, false, true, 0.2f, 0.02f, 4.0f, 10.0f, 1.0f, 1.0f},
};

const ParticleKindRow* ParticleKind(i32 type) {
  for (const ParticleKindRow& row : kParticleKinds)
    if (type >= row.first && type <= row.last) return &row;
  return nullptr;
}

// Stored types, not created ones. A type left out here would never age or fade, and so would stay
// in the list.
bool ParticleMoves(i32 type) {
  return (type >= 1 && type <= 4) || (type >= 1001 && type <= 1007) || (type >= 2001 && type <= 2007);
}

// The sprite slot of a stored type, -1 when it has no pictures.
i32 ParticleSlot(i32 type) {
  if (type >= 1 && type <= 4) return type;
  // Types 1001 to 1007 map to slots 5 to 11, the slots that the picture table fills for them.
  if (type >= 1001 && type <= 1007) return type - 996;
  if (type == 2004) return 15;
  return -1;
}

// Texture and plane are pushed together, even when the texture is missing, so that the same index
// stays valid in both lists.
void ParticleLoadPicture(ParticleSpriteVariant& v, const char* pack, const char* name, f32 size) {
  Texture* texture = CreateTextureFromPack(pack, name, 1, nullptr);
  v.textures.push_back(texture);
  Model* plane = CreatePlaneModel(size, size, 2, 2, 1.0f, nullptr);
  v.planes.push_back(plane);
  plane->SetTexture(0, texture, -1, -1);
  plane->SetLightingMode(0x100, -1);
}

template <typename T>
void ReleaseAt(std::vector<T*>& list, size_t i) {
  // The caller counts with the length of one list, so the others are checked here in case they are
  // shorter.
  if (i >= list.size()) return;
  if (list[i]) list[i]->Release();
  // Clearing the entry keeps a second pass from releasing it again.
  list[i] = nullptr;
}

void ParticleDrawPicture(const ParticleSpriteVariant& v, const ParticleRecord& p, bool turns) {
  // A picture missing from its pack is not drawn (no blank square in its place).
  if (v.planes.empty() || !v.planes[0] || v.textures.empty() || !v.textures[0] || !v.textures[0]->IsValid()) return;
  // All particles of one picture share this plane, so its transform and colour have to be set
  // afresh for each draw.
  Model* plane = v.planes[0];
  SetBlendMode(2);
  plane->ResetTransform();
  plane->SetColor(p.alpha, 1.0f, 1.0f, 1.0f, -1);
  if (turns) {
    plane->RotateZ((i32)RadianToAngle(p.direction));
    plane->Pitch((i32)RadianToAngle(p.pitch));
    plane->Roll((i32)RadianToAngle(p.roll));
  }
  plane->SetScale(p.scale, p.scale, 1.0f);
  // The record's z is not used; the drawing order, not depth, decides what lies on top.
  plane->SetPosition(p.position.x, p.position.y, 0.0f);
  plane->UpdateTransform(0);
  plane->Draw();
}

}  // namespace

// Empties the lists without releasing what they point to. A filled table must go through
// ParticleReleaseModels first.
void ParticleSpriteTableReset(ParticleSpriteTable* table) {
  for (ParticleSpriteSlot& slot : table->slots) {
    slot.plain.planes.clear();
    slot.plain.textures.clear();
    slot.b.planes.clear();
    slot.b.textures.clear();
  }
}

void ParticleLoadModels() {
  ParticleSpriteTableReset(&gParticleSprites);
  // Slots not named in the picture table, such as 0 and 12, keep empty lists, and
  // ParticleDrawPicture skips those.
  for (const ParticlePictureRow& row : kParticlePictures) {
    ParticleSpriteSlot& slot = gParticleSprites.slots[row.slot];
    std::string bName = std::string(row.plain) + "B";
    ParticleLoadPicture(slot.plain, row.pack, row.plain, row.plainSize);
    ParticleLoadPicture(slot.b, row.pack, bName.c_str(), row.bSize);
  }
}

void ParticleReleaseModels() {
  for (ParticleSpriteSlot& slot : gParticleSprites.slots) {
    // The plain plane count drives all four lists, which fits because loading adds one entry to
    // each.
    for (size_t i = 0; i < slot.plain.planes.size(); ++i) {
      ReleaseAt(slot.plain.planes, i);
      ReleaseAt(slot.plain.textures, i);
      ReleaseAt(slot.b.planes, i);
      ReleaseAt(slot.b.textures, i);
    }
    std::vector<Model*>().swap(slot.plain.planes);
    std::vector<Texture*>().swap(slot.plain.textures);
    std::vector<Model*>().swap(slot.b.planes);
    std::vector<Texture*>().swap(slot.b.textures);
  }
}

void ParticleInit() {
  WriteLog("-------------------------->> Particle Init start <<--------------------------\n");
  ParticleSpriteTableReset(&gParticleSprites);
  ParticleLoadModels();
  std::vector<ParticleRecord>().swap(ParticleList);
  WriteLog("-------------------------->> Particle Init orver <<--------------------------\n");
}

void ParticleExit() {
  WriteLog("-------------------------->> Particle Exit start <<--------------------------\n");
  ParticleReleaseModels();
  std::vector<ParticleRecord>().swap(ParticleList);
  WriteLog("-------------------------->> Particle Exit orver <<--------------------------\n");
}

// An unknown type creates nothing. Rows that aren't counted ignore count and make one particle;
// for counted rows a count of zero or less makes none. Type 1013 with count 5 adds five records of
// type 1003, which are drawn from slot 7.
void ParticleCreate(i32 initialAge, i32 count, i32 sourceId, i32 type, const Vector3* position, f32 angle) {
  const ParticleKindRow* row = ParticleKind(type);
  if (!row) return;
  i32 made = row->counted ? count : 1;
  for (i32 n = 0; n < made; ++n) {
    ParticleRecord p{};
    p.type = type - row->typeOffset;
    if (row->randomFeather) {
      i32 colour = GetRandomInt(0, 400);
      // The remainder 0 to 3 becomes stored type 1 to 4, replacing the type set above.
      p.type = 1 + colour % 4;
    }
    p.age = initialAge;
    p.sourceId = sourceId;
    p.alpha = row->alpha;
    p.scale = row->scale;
    p.position = *position;
    // The random values are drawn one statement at a time, so their order is fixed. Reordering
    // them would hand the same random sequence to different fields.
    f32 spread = GetRandomFloat(-row->spread, row->spread);
    p.direction = angle + spread;
    f32 roll = GetRandomFloat(-kPi, kPi);
    p.roll = roll;
    f32 pitch = GetRandomFloat(-kPi, kPi);
    p.pitch = pitch;
    f32 growth = GetRandomFloat(-1.0f, 1.0f);
    p.growth = growth * row->growthFactor;
    f32 speed = GetRandomFloat(row->speedLo, row->speedHi);
    p.speed = speed;
    ParticleList.push_back(p);
  }
}

void ParticleUpdate() {
  for (size_t i = 0; i < ParticleList.size(); ++i) {
    ParticleRecord& p = ParticleList[i];
    if (!ParticleMoves(p.type)) continue;
    // An alpha of 1 lasts about 25 further updates once the age passes 25, and an alpha of 0.5
    // about 13. A negative starting age puts the fade off but doesn't hide or stop the particle.
    if (p.age > 25) p.alpha -= 0.04f;
    p.roll += 0.2f;
    p.pitch += 0.1f;
    p.position.x += std::cos(p.direction) * p.speed;
    p.position.y += std::sin(p.direction) * p.speed;
    p.scale += p.growth;
    p.age += 1;
    if (p.alpha <= 0.0f) {
      // The reference p must not be used after this erase, since the next record moves into its
      // place.
      ParticleList.erase(ParticleList.begin() + (std::ptrdiff_t)i);
      --i;
    }
  }
}

void ParticleDraw() {
  // With depth test and depth write off, particles overlap in list order. These states are not
  // restored here, so later drawing must set its own.
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_FOGENABLE, 0);
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  for (const ParticleRecord& p : ParticleList) {
    i32 slot = ParticleSlot(p.type);
    if (slot < 0) continue;
    // Feathers and type 2004 tumble with their three angles; the other drawn types keep facing the
    // view.
    bool turns = p.type <= 4 || p.type == 2004;
    const ParticleSpriteSlot& s = gParticleSprites.slots[slot];
    ParticleDrawPicture(s.b, p, turns);
    ParticleDrawPicture(s.plain, p, turns);
  }
}
