// Beams (bullets): the pool, its creation table, its update by the stage handler and its draw.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"
#include "game/shell/geometry.h"

class Texture;

// The kind number of every beam, missile, laser, flash, effect, smoke puff, spark and particle:
// below 1000 the player's weapons and shared kinds (900 and 901 the tutorial's), k*1000 + n the
// kinds of stage k.
using TypeId = i32;
// 1 the player side, 2 the enemy side, 3 both.
using ShotSide = i32;
// A player id (bit 30 set) or an enemy unique ID; -1 names nothing.
using ObjectHandle = u32;

struct BeamRecord {
  TypeId type;
  i32 age;  // negative: frames left before the beam starts
  ObjectHandle owner;
  ShotSide side;
  u32 serial;
  ObjectHandle target;
  Vector3 position;
  Vector3 previousPosition;
  u8 cut;
  u8 endsOnHit;
  f32 scale;
  f32 alpha;
  f32 heading;
  f32 facing;
  f32 speed;
  f32 factor;
  u8 collidable;
  HitArea hitArea;
  i32 damage;
  f32 knockBack;
  u8 barrierAfterHit;
};

extern std::vector<BeamRecord> BeamList;

// The six beam pictures, in load order; null while not loaded.
enum : u32 { BEAM_TEXTURE_BEAM, BEAM_TEXTURE_ENEMY, BEAM_TEXTURE_BALL, BEAM_TEXTURE_ALMOND, BEAM_TEXTURE_BAR,
             BEAM_TEXTURE_RING, BEAM_TEXTURE_COUNT };
extern Texture* BeamTextures[BEAM_TEXTURE_COUNT];

// The serial the next BeamCreate hands out.
extern u32 BeamSerialCounter;

void BeamInit();
void BeamExit();
// Removes every beam of that kind (every beam for -1), without any reaction.
void BeamEraseType(TypeId type);
// Appends a beam of that kind and returns its index, or -1 for a kind without a row.
i32 BeamCreate(TypeId type, const Vector3* position, f32 angle, ObjectHandle owner, i32 age, ShotSide side);

// The function type of StageHookTable's beam slot: answers the index it was given, or that
// index - 1 after removing the beam; it may append beams, which run in the same pass.
using StageBeamHandler = i32 (*)(i32 beam);

// Once a frame: every beam's previous position, then its behaviour (delayed beams only age).
void BeamUpdate();
// The behaviour of the kinds below 500.
i32 BeamUpdateCommon(i32 beam);
// The sparks, particles, effect and sound of a beam's end; it never removes the beam, and the
// blasts it may append leave every existing index as it was.
void BeamBreak(i32 beam);
void BeamDraw();
// The per-kind break reaction of the beam (effects, sparks, sound); it does not erase the beam.
void BeamBreak(i32 beam);
i32 BeamUpdateStage0(i32 beam);
i32 BeamUpdateStage1(i32 beam);
i32 BeamUpdateStage2(i32 beam);
i32 BeamUpdateStage3(i32 beam);
i32 BeamUpdateStage4(i32 beam);
i32 BeamUpdateStage5(i32 beam);
i32 BeamUpdateStage6(i32 beam);
i32 BeamUpdateStage7(i32 beam);
i32 BeamUpdateStage8(i32 beam);
