// Missiles: shots with hit points, their pool, creation table, update dispatch, explosions, hit
// reactions and draw.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"
#include "game/enemy/enemy.h"
#include "game/shell/geometry.h"
#include "game/shot/beam.h"

struct MissileRecord {
  TypeId type;
  u32 drawLayer;  // the draw passes (0x08, 0x10, 0x20, 0x40) that draw it
  i32 age;
  ObjectHandle owner;
  i32 hitsDashing;  // 0: a dashing player only grazes it
  ShotSide side;
  u32 serial;
  ObjectHandle target;
  Vector3 position;
  Vector3 previousPosition;
  Vector3 anchorPoint;
  u8 cut;
  u8 endsOnHit;
  f32 scale;
  f32 alpha;
  f32 heading;
  f32 facing;
  f32 speed;
  f32 workValue1;
  f32 workValue2;
  u8 collidable;
  HitArea mainArea;    // strikes players and enemies
  HitArea secondArea;  // struck by beams, flashes and lasers
  i32 hitPoints;
  i32 damage;
  f32 knockBack;
  u8 barrierAfterHit;
};

extern std::vector<MissileRecord> MissileList;

// The serial the next MissileCreate hands out.
extern u32 MissileSerialCounter;

// The emission counters of the shock missiles 80 and 81 (1 to 100; their parity picks the side of
// the spark). MissileInit starts them at 0 for every stage.
extern i32 MissileEmissionCounter80;
extern i32 MissileEmissionCounter81;

// The five sprite sets of "mdl\missileMdl.dat", in load order.
enum : u32 { MISSILE_SET_FRIEND, MISSILE_SET_ENEMY, MISSILE_SET_NAPALM, MISSILE_SET_BACK_FIRE,
             MISSILE_SET_BACK_FIRE_BL, MISSILE_SET_COUNT };
extern ModelSet MissileSpriteSets[MISSILE_SET_COUNT];

// The function type of StageHookTable's missile slot: returns the last index it dealt with.
using StageMissileHandler = i32 (*)(i32 index, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);

void MissileInit();
void MissileExit();
void MissileLoadModels();
void MissileReleaseModels();
// Index of the first missile with that serial, or -1.
i32 MissileFind(u32 serial);
// Appends a missile of that type and returns its index, or -1 for a type without a row.
i32 MissileCreate(const Vector3& position, TypeId type, f32 angle, ObjectHandle owner, ShotSide side);
void MissileUpdate();
// The behaviour of the player weapons' missiles (types below 500).
i32 MissileUpdateCommon(i32 targetEnemy, i32 index, i32 ownerPlayer);
// The missile's end and its reaction on striking something; neither erases it.
void MissileExplode(i32 index);
void MissileHit(i32 index);
// Explodes and erases every missile of that type (every missile for -1).
void MissileDestroyType(TypeId type);

// Draws the missiles whose draw layer has the bit of `layer` (0x08, 0x10, 0x20 or 0x40).
void MissileDraw(u32 layer);
// The globe's scroll offsets run on for the whole program; tests start them from 0 again.
void MissileGlobeResetForTest();
i32 MissileUpdateStage0(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage1(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage2(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage3(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage4(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage5(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage6(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage7(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage8(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
