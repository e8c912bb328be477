// The beam pool, its six pictures and BeamCreate's table of kinds.
#include "game/shot/beam.h"

#include <algorithm>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "engine/texture.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"

// An erase shifts every later index down and an append may move the storage, so neither an index
// nor a reference should be held across such a change. The serial stays with its record.
std::vector<BeamRecord> BeamList;
Texture* BeamTextures[BEAM_TEXTURE_COUNT] = {};
u32 BeamSerialCounter = 0;

namespace {

struct BeamTextureEntry {
  const char* pack;
  const char* entry;
};
// The order must match the BEAM_TEXTURE_ values: BeamInit loads entry i into slot i, and the draw
// code picks its sheet by the same number.
const BeamTextureEntry kBeamTextureEntries[BEAM_TEXTURE_COUNT] = {
    {"mdl\\addMdl.dat", "beam"},       {"mdl\\beamMdl.dat", "beamEnemy"}, {"mdl\\beamMdl.dat", "beamBall"},
    {"mdl\\beamMdl.dat", "beamAlmond"}, {"mdl\\addMdl.dat", "beamBar"},    {"mdl\\beamMdl.dat", "beamRing"},
};

// What a kind sets over the defaults. Speeds that depend on the difficulty and the random
// values are added by BeamRowDraws after the row is written.
struct BeamRow {
  // The rows below are filled by position, so a field added or moved here has to be followed in
  // the four helpers and in the rows written out in braces.
  TypeId kind;
  f32 speed;
  u8 collidable;
  f32 halfWidth, halfLength, radius;
  i32 damage;
  f32 knockBack;
  u8 endsOnHit;
  u8 barrierAfterHit;
  u8 homing;  // target = the manual player
  f32 scale;
  f32 alpha;
};

// A trail piece or a marker with nothing but the defaults.
constexpr BeamRow Plain(TypeId kind) { return {kind, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1.0f, 1.0f}; }
// A shot that flies on through what it destroys (the player's weapons).
constexpr BeamRow Piercing(TypeId kind, f32 speed, u8 coll, f32 hw, f32 hl, i32 damage, f32 scale = 1.0f) {
  // The fixed values are radius 0, knock back 0, endsOnHit 0, barrierAfterHit 1 and no homing.
  return {kind, speed, coll, hw, hl, 0, damage, 0, 0, 1, 0, scale, 1.0f};
}
// A box shot.
constexpr BeamRow Box(TypeId kind, f32 speed, f32 hw, f32 hl, i32 damage, f32 knock, u8 barrier = 1, u8 homing = 0) {
  // Always collidable, with radius 0. For example Box(1915, 15, 20, 5, 50, 5, 1, 1) is 20 by 5 in
  // half extents, does 50 damage and takes the manual player as target.
  return {kind, speed, 1, hw, hl, 0, damage, knock, 1, barrier, homing, 1.0f, 1.0f};
}
// A round shot.
constexpr BeamRow Ball(TypeId kind, f32 speed, u8 coll, f32 r, i32 damage, f32 knock, f32 scale = 1.0f,
                       u8 barrier = 1, u8 homing = 0, f32 alpha = 1.0f) {
  // Both half extents stay 0, so the shape is the radius alone. Scale does not touch it: kind 1020
  // has radius 10 with scale 4.
  return {kind, speed, coll, 0, 0, r, damage, knock, 1, barrier, homing, scale, alpha};
}

// clang-format off
const BeamRow kBeamRows[] = {
  // Player weapons, shared kinds and the tutorial.
  //        kind speed coll hw  hl  damage (scale)
  Piercing(10, 17, 1, 20, 5, 120), Plain(11),
  Piercing(15, 17, 1, 20, 5, 60),  Plain(16),
  Piercing(20, 17, 1, 20, 5, 70),  Plain(21),
  Piercing(30, 16, 1, 30, 20, 180), Plain(31),
  Piercing(32, 16, 0, 0, 0, 0),
  Piercing(33, 15, 1, 20, 5, 120), Plain(34),
  Piercing(35, 0, 0, 0, 0, 240, 0.0f),
  Piercing(36, 15, 0, 0, 0, 0),
  Piercing(37, 10, 1, 30, 20, 180), Plain(38),
  Piercing(40, 16, 1, 20, 5, 20),  Plain(41),
  Piercing(42, 17, 1, 20, 5, 110), Plain(43),
  Piercing(45, 16, 1, 20, 5, 30),  Plain(46),
  Piercing(50, 12, 1, 20, 5, 60),  Plain(51),
  Piercing(60, 0, 0, 0, 0, 0, 0.0f),
  Piercing(61, 12, 1, 20, 3, 70),  Plain(62),
  Piercing(63, 0, 0, 0, 0, 0, 0.0f),
  Piercing(64, 18, 1, 24, 5, 130), Plain(65),
  Piercing(66, 0, 0, 0, 0, 0, 0.0f),
  Piercing(67, 24, 1, 28, 8, 180), Plain(68),
  Piercing(80, 9, 0, 0, 0, 0),
  Piercing(90, 20, 0, 0, 0, 0),
  Piercing(110, 12, 0, 0, 0, 0),
  Piercing(120, 15, 0, 0, 0, 0),
  Box(900, 12, 15, 5, 50, 6.5f), Plain(901),

  // Stages 1 to 4.
  //   kind speed hw  hl  damage knock (barrier homing)
  Box(1010, 12, 15, 5, 50, 5), Plain(1011),
  //   kind speed coll r  damage knock (scale barrier homing alpha)
  Ball(1020, 0, 1, 10, 40, 5, 4.0f),
  Ball(1030, 0, 1, 12, 50, 5, 4.0f),
  Box(1050, 0, 15, 5, 40, 5), Plain(1051),
  Ball(1900, 0, 1, 36, 5, 4, 1.0f, 0),
  Ball(1901, 20, 1, 50, 10, 5, 1.0f, 0),
  Box(1910, 15, 20, 5, 50, 5), Plain(1911),
  Box(1915, 15, 20, 5, 50, 5, 1, 1),
  Ball(1920, 15, 1, 5, 50, 5, 5.0f),
  Box(2010, 10, 15, 5, 60, 5), Plain(2011),
  Ball(2100, 5, 1, 8, 50, 5, 2.0f),
  Ball(2200, 5, 1, 8, 50, 5),
  Ball(2500, 7, 1, 8, 40, 5),
  Ball(2901, 20, 0, 0, 0, 0, 1.0f, 0),
  Ball(2902, 0, 0, 0, 0, 0, 1.0f, 0),
  Ball(2903, 20, 0, 0, 0, 0, 1.0f, 0),
  Ball(2904, 20, 0, 0, 0, 0, 1.0f, 0),
  Ball(2905, 20, 0, 0, 0, 0, 1.0f, 0),
  Ball(2906, 20, 0, 0, 0, 0, 1.0f, 0),
  Box(2911, 14, 20, 8, 50, 5, 0), Plain(2912),
  Box(2913, 14, 20, 8, 50, 5, 0),
  Box(2915, 16, 20, 8, 50, 5, 0), Plain(2916),
  Box(2917, 16, 20, 8, 50, 5, 0),
  Ball(2921, 12, 1, 10, 40, 5, 2.0f),
  Ball(2922, 12, 1, 10, 40, 5, 2.0f),
  Ball(2925, 12, 1, 10, 40, 5, 2.0f),
  Ball(2926, 12, 1, 10, 40, 5, 2.0f),
  // A box and a radius at once.
  {2931, 12, 1, 20, 8, 10, 60, 6, 1, 1, 0, 2.0f, 1.0f},
  Ball(2950, 0, 0, 0, 0, 0, 1.0f, 0),
  Box(3010, 10, 15, 5, 40, 5), Plain(3011),
  Ball(3100, 12, 1, 8, 50, 5),
  Box(3200, 10, 10, 3, 30, 5), Plain(3201),
  Ball(3300, 0, 1, 8, 50, 5),
  Ball(3500, 10, 1, 12, 50, 5, 1.0f, 1, 1),
  Box(3920, 5, 15, 5, 50, 5),
  Ball(3925, 12, 1, 10, 50, 5),
  Ball(3930, 12, 1, 15, 40, 4),
  Ball(3931, 7.5f, 1, 15, 40, 4),
  Box(3950, 10, 10, 5, 50, 5), Plain(3951),
  Ball(4100, 6, 1, 24, 60, 5),
  Ball(4350, 6, 1, 5, 40, 4),
  Box(4400, 7.5f, 15, 5, 60, 6, 1, 1), Plain(4401),
  Ball(4500, 5, 1, 15, 60, 5),
  Ball(4901, 0, 0, 0, 0, 0, 0.0f, 1, 0, 0.5f),
  Ball(4909, 0, 0, 0, 0, 0, 0.0f, 1, 0, 0.5f),
  Plain(4911),
  Box(4920, 10, 15, 5, 50, 5),
  Box(4921, 10, 15, 5, 50, 5),

  // Stages 5 to 8.
  Box(5100, 10, 10, 5, 50, 5), Plain(5101),
  Ball(5200, 6, 1, 5, 40, 4),
  Box(5300, 10, 20, 8, 50, 5, 0, 1), Plain(5301),
  Ball(5500, 0, 1, 10, 50, 5, 4.0f, 0, 1),
  Ball(5501, 0, 1, 10, 50, 5, 4.0f, 0, 1),
  Ball(5510, 8, 1, 10, 60, 5, 5.0f, 0, 1, 0.0f),
  Ball(5600, 10, 1, 10, 30, 5, 1.0f, 0, 1),
  Ball(5910, 0, 0, 0, 50, 5, 1.0f, 1, 0, 0.0f),
  Box(5920, 12, 10, 5, 70, 6), Plain(5921),
  Ball(5930, 8, 0, 0, 0, 0), Plain(5931),
  Box(5940, 15, 10, 5, 50, 5), Plain(5941),
  Ball(5950, 10, 1, 15, 50, 5),
  Box(6100, 12, 15, 5, 50, 5, 1, 1), Plain(6101),
  Ball(6200, 0, 0, 10, 40, 4, 9.0f, 0, 1, 0.0f),
  Ball(6700, 10, 1, 10, 40, 4, 2.0f, 0),
  Ball(6900, 0, 1, 8, 50, 5),
  Piercing(6940, 0, 0, 0, 0, 0),
  Piercing(6950, 0, 0, 0, 0, 0),
  Ball(6960, 10, 1, 8, 50, 5, 6.0f),
  Ball(6965, 10, 1, 8, 50, 5, 6.0f),
  Piercing(6970, 12, 0, 0, 0, 0),
  Piercing(6971, 12, 0, 0, 0, 0),
  Ball(7000, 0, 0, 0, 0, 0, 1.0f, 1, 0, 0.0f),
  Ball(7001, 0, 0, 0, 0, 0, 1.0f, 1, 0, 0.0f),
  Ball(7002, 0, 0, 0, 0, 0, 1.0f, 1, 0, 0.0f),
  Ball(7200, 15, 1, 15, 50, 5),
  Ball(7210, 0, 0, 15, 50, 5, 5.0f),
  Piercing(7220, 12, 0, 0, 0, 0),
  Ball(7250, 0, 1, 12, 50, 6, 4.0f),
  Ball(7251, 0, 1, 12, 50, 6, 4.0f),
  Ball(7400, 0, 0, 0, 0, 0, 0.0f, 1, 0, 0.0f),
  Ball(7401, 0, 0, 0, 0, 0, 0.0f, 1, 0, 0.0f),
  Box(7500, 12, 15, 5, 50, 5, 1, 1), Plain(7501),
  Ball(8100, 12, 1, 10, 50, 5.5f), Plain(8101),
  Ball(8110, 6, 1, 10, 50, 5.5f),
  Ball(8210, 4, 1, 10, 50, 5.5f, 6.0f),
  Piercing(8300, 16, 0, 0, 0, 0, 0.0f),
  Box(8600, 20, 30, 10, 60, 5), Plain(8601),
  Box(8610, 12, 20, 5, 40, 2.5f), Plain(8611),
  {8641, 10, 1, 20, 6, 0, 40, 5, 1, 1, 1, 1.0f, 0.0f}, Plain(8642),
  {8643, 10, 1, 20, 6, 0, 40, 5, 1, 1, 1, 1.0f, 0.0f},
  Ball(8650, 8, 1, 10, 30, 5, 1.0f, 0),
  Ball(8700, 0, 0, 0, 50, 6, 1.0f, 1, 0, 0.0f),
};
// clang-format on

const BeamRow* BeamFindRow(TypeId kind) {
  // The first match wins, so a second row for the same kind would never be reached.
  for (const BeamRow& row : kBeamRows)
    if (row.kind == kind) return &row;
  return nullptr;
}

// The rows' speeds by difficulty and their random values, each draw in the row's order.
void BeamRowDraws(BeamRecord& b) {
  u32 difficulty = gPlayState.difficulty;
  switch (b.type) {
    case 1020: b.speed = difficulty <= 1 ? 4.0f : 5.0f; break;
    case 1030: b.speed = difficulty <= 1 ? 4.5f : 6.0f; break;
    // The speed is 7.5, 10 or 15 for difficulty 0, 1, and 2 or more; the row's 0 is only a
    // placeholder.
    case 1050: b.speed = difficulty == 0 ? 7.5f : difficulty == 1 ? 10.0f : 15.0f; break;
    case 1900: b.speed = difficulty == 0 ? 12.0f : 17.0f; break;
    case 4500: {
      // Speed is drawn before facing. Swapping the two would hand each the other's number from the
      // random sequence. The speed ends up between 5 and 10.
      f32 extra = GetRandomFloat(0.0f, 5.0f);
      b.speed = 5.0f + extra;
      b.facing = GetRandomFloat(-kPi, kPi);
      break;
    }
    case 4901:
    case 4909:
      b.speed = GetRandomFloat(5.0f, 7.5f);
      // Replaces the angle given to BeamCreate, while heading keeps it. The spread is half a
      // radian to either side of zero, not of that angle.
      b.facing = GetRandomFloat(-0.5f, 0.5f);
      break;
    case 5600:
    case 6700: b.facing = GetRandomFloat(-kPi, kPi); break;
    case 5910:
    case 7000:
    case 7001:
    case 7002:
    // The draw code multiplies the size of these five kinds by factor, so the default of 0 would
    // shrink them to nothing.
    case 8700: b.factor = GetRandomFloat(1.0f, 4.0f); break;
    case 8110: {
      f32 r = GetRandomFloat(-1.0f, 1.0f);
      // Leaves a small signed value between -0.01 and 0.01.
      b.factor = r * 0.01f;
      break;
    }
    default: break;
  }
}

}  // namespace

void BeamInit() {
  WriteLog("-------------------------->> Beam Init start <<--------------------------\n");
  // The pointers are cleared without a Release, so pictures from an earlier load have to go
  // through BeamExit first.
  for (Texture*& t : BeamTextures) t = nullptr;
  BeamSerialCounter = 0;
  for (u32 i = 0; i < BEAM_TEXTURE_COUNT; ++i)
    BeamTextures[i] = CreateTextureFromPack(kBeamTextureEntries[i].pack, kBeamTextureEntries[i].entry, 1, nullptr);
  // Swapping with an empty vector gives up the storage as well; clear() would keep the capacity.
  std::vector<BeamRecord>().swap(BeamList);
  WriteLog("-------------------------->> Beam Init orver <<--------------------------\n");
}

void BeamExit() {
  WriteLog("-------------------------->> Beam Exit start <<--------------------------\n");
  for (Texture*& t : BeamTextures) {
    // A slot is null when its picture is not loaded, hence the test. Clearing it afterwards keeps
    // a second BeamExit from releasing the same texture again.
    if (t) t->Release();
    t = nullptr;
  }
  std::vector<BeamRecord>().swap(BeamList);
  WriteLog("-------------------------->> Beam Exit orver <<--------------------------\n");
}

void BeamEraseType(TypeId type) {
  for (i32 i = 0; i < (i32)BeamList.size(); ++i) {
    if (type == -1 || BeamList[(size_t)i].type == type) {
      BeamList.erase(BeamList.begin() + i);
      // Steps back so that the beam shifted into this slot is tested too. With kinds 10, 10, 11
      // and type 10, both of the first two go.
      --i;
    }
  }
}

// Builds the record in three layers, general defaults, then the kind's row, then BeamRowDraws,
// each overwriting the one before. The position pointer must not be null, since it is read before
// the kind is looked up.
i32 BeamCreate(TypeId type, const Vector3* position, f32 angle, ObjectHandle owner, i32 age, ShotSide side) {
  // Taken before the lookup, so a kind without a row still uses up a serial and leaves a gap in
  // the sequence.
  u32 serial = BeamSerialCounter++;
  BeamRecord b{};
  b.type = type;
  b.age = age;
  b.owner = owner;
  b.side = side;
  b.serial = serial;
  // As an unsigned handle this is the all-ones value that names nothing; only a homing row
  // replaces it.
  b.target = (ObjectHandle)-1;
  b.position = *position;
  // Both positions start equal, so a new beam shows no movement until it is first updated.
  b.previousPosition = *position;
  b.cut = 0;
  b.endsOnHit = 1;
  b.scale = 1.0f;
  b.alpha = 1.0f;
  b.heading = angle;
  // Heading and facing start out the same; BeamRowDraws may then turn facing alone.
  b.facing = angle;
  b.speed = 0.0f;
  b.factor = 0.0f;
  b.collidable = 0;
  b.hitArea = HitArea{{0.0f, 0.0f, 0.0f}, 0.0f};
  b.damage = 0;
  b.knockBack = 0.0f;
  b.barrierAfterHit = 1;

  const BeamRow* row = BeamFindRow(type);
  // Nothing has been appended at this point, so the pool is unchanged when -1 is returned.
  if (!row) return -1;
  b.speed = row->speed;
  b.collidable = row->collidable;
  b.hitArea.shape = HitShape{row->halfWidth, row->halfLength, row->radius};
  b.damage = row->damage;
  b.knockBack = row->knockBack;
  b.endsOnHit = row->endsOnHit;
  b.barrierAfterHit = row->barrierAfterHit;
  // The id is copied at creation, so a later change of ManualPlayerId does not redirect beams
  // already in flight.
  if (row->homing) b.target = ManualPlayerId;
  b.scale = row->scale;
  b.alpha = row->alpha;
  // Has to follow the row, whose values it replaces: kind 1020 gets speed 0 from its row and
  // leaves here with 4 or 5.
  BeamRowDraws(b);

  // May move the whole pool, so references to other beams end here. The caller's position was
  // copied earlier and may therefore point into a BeamList record.
  BeamList.push_back(b);
  // The index holds only until a beam at or before it is erased.
  return (i32)BeamList.size() - 1;
}

