// The missile pool, its sprite sets, MissileCreate's table of types, the update dispatch, and
// the explosions and hit reactions.
#include "game/shot/missile.h"

#include <cstdio>

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/random.h"
#include "engine/texture.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/effect/spark.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/sound_effect.h"
#include "game/shell/target.h"
#include "game/shot/flash.h"

// Records are addressed by index. Adding may move them and erasing shifts the later ones down, so
// neither a reference nor an index may be kept across such a change.
std::vector<MissileRecord> MissileList;
// Advances by one per MissileCreate call and restarts at zero in MissileInit.
u32 MissileSerialCounter = 0;
// Within a set, planes[f] and textures[f] belong to the same frame.
ModelSet MissileSpriteSets[MISSILE_SET_COUNT];

namespace {

// ---- Sprite sets ---------------------------------------------------------------------------

struct MissileFrame {
  const char* entry;  // may hold one %d, the frame number
  f32 width, height;
};
// frameCount tells how many of the five slots are filled; the rest stay zero and must not be read
// as frames.
struct MissileSetRow {
  MissileFrame frames[5];
  i32 frameCount;
  u8 unlit;  // lighting mode 0x100
};
// The rows stand in the order of the MissileSpriteSets indices. A name with %d is numbered from 0,
// so the first row loads friend_msl00 to friend_msl04.
const MissileSetRow kMissileSets[MISSILE_SET_COUNT] = {
    {{{"friend_msl0%d", 128, 128}, {"friend_msl0%d", 128, 128}, {"friend_msl0%d", 128, 128},
      {"friend_msl0%d", 128, 128}, {"friend_msl0%d", 128, 128}}, 5, 0},
    {{{"enemy_missile0%d", 48, 48}, {"enemy_missile0%d", 48, 48}, {"enemy_missile0%d", 48, 48}}, 3, 0},
    {{{"napalm0%d", 96, 96}, {"napalm0%d", 96, 96}, {"napalm0%d", 96, 96}}, 3, 0},
    {{{"back_fire", 40, 40}, {"back_fireB", 96, 96}}, 2, 1},
    {{{"back_fireBL", 40, 40}, {"back_fireBLB", 96, 96}}, 2, 1},
};

// Swapping with an empty vector also gives the memory back. The pointers are dropped without a
// Release, so owned models must be released first.
void ModelSetEmpty(ModelSet& set) {
  std::vector<Model*>().swap(set.planes);
  std::vector<Texture*>().swap(set.textures);
}

// ---- Creation table ------------------------------------------------------------------------

enum : u8 { FLAG_C = 1, FLAG_P = 2, FLAG_G = 4 };  // collidable, flies on after a hit, grazed when dashing
// Chooses the target that MissileApplyRow sets: none, the manual player, or the first locked
// target of the owning player.
enum : u8 { AIM_NONE, AIM_PLAYER, AIM_LOCK };

// The starting values of one missile type. Rows that stop after aim get the defaults below: scale
// and alpha 1, both work values 0.
struct MissileRow {
  TypeId type;
  u32 layer;
  i32 hitPoints;
  i32 damage;
  f32 knockBack;
  f32 speed;
  HitShape main;
  HitShape second;
  u8 flags;
  u8 aim;
  f32 scale = 1.0f;
  f32 alpha = 1.0f;
  f32 workValue1 = 0.0f;
  f32 workValue2 = 0.0f;
};

// Shorthand for the table: N is no shape, R a circle by radius, W a box by its two extents.
constexpr HitShape N = {0, 0, 0};
constexpr HitShape R(f32 r) { return {0, 0, r}; }
constexpr HitShape W(f32 w, f32 l) { return {w, l, 0}; }
constexpr u8 C = FLAG_C, P = FLAG_P, G = FLAG_G, CG = FLAG_C | FLAG_G;
constexpr u8 NONE = AIM_NONE, PLAYER = AIM_PLAYER, LOCK = AIM_LOCK;

// clang-format off
const MissileRow kMissileRows[] = {
  // type layer  hp    dmg  knock speed  main    second  flags aim     scale alpha work1 work2
  // Player weapons and shared types.
  {20,   0x40, 60,   320, 0,    1,     R(20),  R(20),  C, NONE},
  {21,   0x40, 250,  40,  0,    -10,   R(20),  R(20),  C, LOCK},
  {30,   0x40, 50,   30,  0,    16,    R(10),  R(10),  C, LOCK},
  {31,   0x40, 999,  0,   0,    0,     N,      N,      0, NONE},
  {32,   0x40, 50,   30,  0,    18,    R(10),  R(10),  C, LOCK},
  {33,   0x40, 180,  180, 0,    18,    R(10),  R(10),  C, LOCK},
  {40,   0x40, 100,  40,  0,    12,    R(20),  R(20),  C, LOCK},
  {50,   0x40, 200,  0,   0,    0,     N,      R(20),  0, NONE},
  {51,   0x40, 150,  0,   0,    10,    N,      R(20),  0, NONE},
  {60,   0x40, 1001, 0,   0,    12,    N,      R(20),  0, LOCK},
  {70,   0x40, 9999, 50,  0,    15,    R(10),  N,      C, LOCK},
  {80,   0x40, 9999, 0,   0,    12,    N,      N,      0, NONE},
  {81,   0x40, 9999, 0,   0,    12,    N,      N,      0, NONE},
  {90,   0x40, 150,  0,   0,    0,     N,      R(20),  C, NONE},
  {91,   0x40, 250,  0,   0,    0,     N,      R(20),  C, NONE},
  {100,  0x40, 10,   8,   0,    16,    R(5),   R(5),   C, NONE},
  {105,  0x40, 250,  0,   0,    90,    N,      R(20),  C, NONE, 1.0f, 1.0f, 0.05f},
  {110,  0x40, 30,   0,   0,    0,     N,      N,      0, NONE},
  {111,  0x40, 30,   0,   0,    0,     N,      N,      0, NONE},
  {120,  0x40, 80,   0,   0,    0,     N,      R(20),  0, NONE},
  {121,  0x40, 80,   0,   0,    0,     N,      R(20),  0, NONE},
  {125,  0x40, 80,   0,   0,    0,     N,      R(20),  0, NONE},
  {126,  0x40, 80,   0,   0,    0,     N,      R(20),  0, NONE},
  {130,  0x40, 60,   0,   0,    0,     N,      R(30),  0, NONE, 0.0f},
  {135,  0x40, 90,   0,   0,    0,     N,      R(50),  0, NONE, 0.0f, 1.0f, 1.0f},
  {140,  0x40, 9999, 0,   0,    12,    N,      N,      0, NONE},
  {900,  0x08, 30,   60,  5,    6,     R(20),  R(20),  C, PLAYER},
  // Stages 1 to 4.
  {1300, 0x08, 30,   60,  5,    6,     R(20),  R(20),  C, PLAYER},
  {1500, 0x08, 30,   60,  5,    6,     R(20),  R(20),  C, PLAYER},
  {1800, 0x40, 60,   50,  5,    0,     R(20),  R(20),  C, NONE},
  {1900, 0x40, 90,   50,  5,    8,     R(20),  R(20),  0, PLAYER},
  {1910, 0x40, 90,   70,  5,    10,    R(20),  R(20),  0, PLAYER},
  {1920, 0x40, 90,   70,  5,    10,    R(20),  R(20),  0, PLAYER},
  {2010, 0x08, 30,   60,  5,    6,     R(20),  R(20),  C, PLAYER},
  {2100, 0x08, 30,   60,  5,    7,     R(20),  R(20),  C, PLAYER},
  {2500, 0x08, 30,   40,  5,    -5,    R(20),  R(20),  C, PLAYER},
  {3100, 0x08, 30,   50,  5,    0.05f, R(20),  R(20),  C, PLAYER},
  {3200, 0x08, 60,   40,  4,    0,     R(20),  R(20),  C, PLAYER},
  {3500, 0x08, 60,   30,  4,    0,     N,      N,      C, PLAYER},
  {3510, 0x08, 60,   40,  5,    0,     R(20),  R(20),  C, PLAYER},
  {3900, 0x40, 60,   40,  5,    7.5f,  W(25, 8), R(15), C, PLAYER},
  {3905, 0x40, 60,   40,  5,    7.5f,  W(25, 8), R(15), C, PLAYER},
  {3906, 0x40, 60,   40,  5,    7.5f,  W(25, 8), R(15), C, PLAYER},
  {3910, 0x40, 60,   40,  5,    12,    R(15),  R(15),  C, PLAYER},
  {3920, 0x40, 90,   60,  6,    10,    R(20),  R(25),  C, PLAYER},
  {3925, 0x40, 60,   60,  6,    5,     R(20),  R(25),  C, PLAYER},
  {4000, 0x40, 30,   60,  5,    6,     R(12),  R(12),  C, PLAYER},
  {4400, 0x08, 60,   40,  4,    5,     R(20),  R(20),  C, PLAYER},
  {4500, 0x08, 90,   50,  4,    0,     R(30),  R(30),  0, PLAYER},
  {4900, 0x08, 60,   50,  4,    0,     R(20),  R(20),  C, PLAYER},
  {4950, 0x08, 60,   0,   0,    12,    N,      N,      P, PLAYER},
  // Stage 5.
  {5001, 0x40, 60,   50,  5,    0,     R(20),  R(20),  C, NONE},
  {5100, 0x08, 30,   50,  5,    5,     R(20),  R(20),  C, PLAYER},
  {5101, 0x08, 30,   50,  5,    5,     R(20),  R(20),  C, PLAYER},
  {5102, 0x08, 30,   50,  5,    5,     R(20),  R(20),  C, PLAYER},
  {5500, 0x08, 90,   0,   4,    0,     R(40),  R(40),  0, PLAYER},
  {5510, 0x08, 90,   0,   4,    0,     R(40),  R(40),  0, PLAYER},
  {5600, 0x08, 30,   40,  5,    7.5f,  R(10),  R(10),  C, PLAYER},
  {5601, 0x08, 30,   40,  5,    7.5f,  R(10),  R(10),  C, PLAYER},
  {5900, 0x08, 30,   50,  5,    7.5f,  R(10),  R(10),  C, PLAYER},
  {5910, 0x08, 60,   50,  5,    0,     R(20),  R(20),  C, PLAYER},
  {5915, 0x08, 60,   80,  5,    0,     R(20),  R(20),  C, PLAYER},
  {5920, 0x40, 60,   0,   0,    12,    N,      N,      P, PLAYER},
  {5921, 0x40, 60,   0,   0,    10,    N,      N,      P, PLAYER},
  {5925, 0x08, 30,   40,  5,    0,     R(20),  R(20),  0, PLAYER},
  // Stage 6.
  {6100, 0x08, 90,   60,  5,    7.5f,  R(20),  R(20),  0, PLAYER, 0.25f},
  {6110, 0x08, 60,   50,  5,    5,     R(20),  R(20),  0, PLAYER},
  {6200, 0x40, 90,   80,  6,    0,     W(60, 20), W(20, 60), 0, PLAYER},
  {6210, 0x08, 60,   40,  5,    6,     R(20),  R(20),  C, PLAYER},
  {6700, 0x08, 90,   80,  6,    0,     W(40, 15), W(15, 40), C, PLAYER},
  {6900, 0x08, 60,   60,  5,    0,     N,      R(20),  0, PLAYER, 0.0f},
  {6920, 0x08, 9999, 60,  5,    7.5f,  N,      N,      0, PLAYER, 0.25f},
  {6925, 0x08, 9999, 60,  5,    7.5f,  N,      N,      0, PLAYER, 0.25f},
  {6930, 0x08, 9999, 0,   0,    0,     N,      N,      P, PLAYER, 0.0f},
  {6935, 0x08, 9999, 0,   0,    0,     N,      N,      P, PLAYER, 0.0f},
  {6940, 0x40, 160,  0,   0,    0,     N,      R(50),  0, NONE, 0.0f, 1.0f, 1.0f},
  {6950, 0x40, 160,  0,   0,    0,     N,      R(50),  0, NONE, 0.0f, 1.0f, 1.0f},
  // Stage 7.
  {7000, 0x08, 9999, 0,   0,    10,    N,      N,      0, PLAYER, 0.25f},
  {7050, 0x08, 9999, 0,   0,    4,     N,      N,      0, PLAYER, 0.5f},
  {7100, 0x08, 9999, 60,  5,    7.5f,  N,      N,      0, PLAYER, 0.25f},
  {7105, 0x08, 9999, 60,  5,    7.5f,  N,      N,      0, PLAYER, 0.25f},
  {7200, 0x40, 250,  0,   0,    0,     N,      R(50),  0, NONE, 0.0f, 1.0f, 1.0f},
  // Stage 8.
  {8100, 0x40, 999,  0,   0,    14,    N,      N,      0, NONE},
  {8101, 0x40, 999,  0,   0,    0,     N,      N,      0, NONE},
  {8102, 0x40, 999,  0,   0,    0,     N,      N,      0, NONE},
  {8110, 0x40, 999,  0,   0,    28,    N,      N,      0, NONE},
  {8111, 0x40, 999,  0,   0,    0,     N,      N,      0, NONE},
  {8112, 0x40, 999,  0,   0,    0,     N,      N,      0, NONE},
  {8120, 0x40, 999,  60,  5.5f, 0,     N,      N,      0, NONE, 0.0f},
  {8121, 0x40, 999,  0,   0,    0,     N,      N,      0, NONE},
  {8122, 0x40, 999,  60,  5.5f, 0,     N,      N,      G, NONE, 0.0f},
  {8125, 0x40, 999,  60,  5.5f, 0,     N,      N,      G, NONE, 0.0f},
  {8126, 0x40, 999,  0,   0,    0,     N,      N,      0, NONE},
  {8127, 0x40, 999,  60,  5.5f, 0,     N,      N,      0, NONE, 0.0f},
  {8130, 0x40, 999,  50,  5,    5,     N,      N,      0, NONE, 0.0f, 1.0f, 0.0f, 0.075f},
  {8131, 0x40, 999,  50,  5,    5,     N,      N,      G, NONE, 0.0f, 1.0f, 0.0f, 0.075f},
  {8135, 0x40, 999,  50,  5,    5,     N,      N,      G, NONE, 0.0f, 1.0f, 0.0f, -0.075f},
  {8136, 0x40, 999,  50,  5,    5,     N,      N,      0, NONE, 0.0f, 1.0f, 0.0f, -0.075f},
  {8140, 0x40, 999,  60,  5.5f, 0,     R(30),  N,      C, NONE, 0.0f, 1.0f, 0.35f},
  {8141, 0x40, 999,  0,   0,    0,     N,      N,      0, NONE, 1.0f, 1.0f, 0.0f, 1.0f},
  {8142, 0x40, 999,  60,  5.5f, 0,     R(30),  N,      CG, NONE, 0.0f, 1.0f, 0.35f},
  {8145, 0x40, 999,  60,  5.5f, 0,     R(30),  N,      CG, NONE, 0.0f, 1.0f, 0.35f},
  {8146, 0x40, 999,  0,   0,    0,     N,      N,      0, NONE, 1.0f, 1.0f, 0.0f, 1.0f},
  {8147, 0x40, 999,  60,  5.5f, 0,     R(30),  N,      C, NONE, 0.0f, 1.0f, 0.35f},
  {8150, 0x40, 999,  60,  5.5f, 0,     N,      N,      0, NONE, 0.0f},
  {8151, 0x40, 999,  60,  5.5f, 0,     N,      N,      G, NONE, 0.0f},
  {8155, 0x40, 999,  60,  5.5f, 0,     N,      N,      G, NONE, 0.0f},
  {8156, 0x40, 999,  60,  5.5f, 0,     N,      N,      0, NONE, 0.0f},
  {8160, 0x40, 999,  60,  5.5f, 3,     W(20, 15), N,   C, NONE},
  {8162, 0x40, 999,  60,  5.5f, 3,     W(20, 15), N,   CG, NONE},
  {8165, 0x40, 999,  60,  5.5f, 3,     W(20, 15), N,   CG, NONE},
  {8167, 0x40, 999,  60,  5.5f, 3,     W(20, 15), N,   C, NONE},
  {8200, 0x40, 999,  50,  4.5f, 15,    R(4),   N,      0, NONE},
  {8201, 0x40, 999,  50,  4.5f, 15,    R(4),   N,      G, NONE},
  {8202, 0x40, 999,  50,  4.5f, 15,    R(4),   N,      G, NONE},
  {8203, 0x40, 999,  50,  4.5f, 15,    R(4),   N,      0, NONE},
  {8210, 0x40, 999,  50,  4.5f, 10,    R(6),   N,      0, NONE},
  {8211, 0x40, 999,  50,  4.5f, 10,    R(6),   N,      G, NONE},
  {8600, 0x08, 60,   50,  5,    12,    R(20),  R(20),  C, PLAYER},
  {8610, 0x08, 60,   40,  5,    0.5f,  R(20),  R(20),  C, PLAYER},
  {8611, 0x08, 60,   40,  5,    0.5f,  R(20),  R(20),  C, PLAYER},
  {8615, 0x40, 60,   40,  5,    0,     R(20),  R(20),  C, PLAYER, 1.0f, 0.0f},
  {8616, 0x40, 60,   40,  5,    0,     R(20),  R(20),  C, PLAYER, 1.0f, 0.0f},
  {8620, 0x40, 60,   40,  5,    0.5f,  R(20),  R(20),  C, PLAYER},
  {8621, 0x40, 60,   40,  5,    0.5f,  R(20),  R(20),  C, PLAYER},
  {8630, 0x08, 90,   50,  7.5f, 6,     R(20),  R(20),  C, PLAYER},
  {8640, 0x08, 90,   0,   0,    0,     N,      N,      P, PLAYER, 0.0f},
  {8641, 0x08, 90,   0,   0,    0,     N,      N,      P, PLAYER, 0.0f},
  {8700, 0x40, 999,  0,   0,    0,     N,      R(20),  0, NONE},
  {8701, 0x40, 999,  0,   0,    0,     N,      R(20),  0, NONE},
  {8750, 0x40, 9999, 0,   0,    12,    N,      N,      0, PLAYER},
  {8760, 0x40, 9999, 0,   0,    12,    N,      N,      0, PLAYER},
};
// clang-format on

// Fourth-difficulty variants of the stage-8 darts and shots: their own row applies, then they
// are stored as the neighbouring type, which the stage-8 behaviour moves and the draw shows.
struct MissileFold {
  TypeId requested, stored;
};
// The requested type's own row still counts. An 8122 gets the G flag that row 8120 lacks, yet is
// stored as 8120, so afterwards the flag and not the type tells them apart.
const MissileFold kMissileFolds[] = {
    {8122, 8120}, {8127, 8125}, {8131, 8130}, {8136, 8135}, {8142, 8140}, {8147, 8145},
    {8151, 8150}, {8156, 8155}, {8162, 8160}, {8167, 8165}, {8202, 8200}, {8203, 8201},
};

// Returns null for a type without a row, which MissileCreate turns into a refusal.
const MissileRow* MissileFindRow(TypeId type) {
  for (const MissileRow& row : kMissileRows)
    if (row.type == type) return &row;
  return nullptr;
}

HitArea AreaOf(const HitShape& shape) { return HitArea{shape, 0.0f}; }

// Overwrites the creation defaults with the row's values. The record must already hold those
// defaults, because the flags below are applied in one direction only.
void MissileApplyRow(MissileRecord& m, const MissileRow& row, i32 ownerPlayer) {
  m.drawLayer = row.layer;
  m.hitPoints = row.hitPoints;
  m.damage = row.damage;
  m.knockBack = row.knockBack;
  m.speed = row.speed;
  m.mainArea = AreaOf(row.main);
  m.secondArea = AreaOf(row.second);
  // A missing flag changes nothing: without P the missile keeps endsOnHit = 1, without G it keeps
  // hitsDashing = 1, and without C it keeps the zero from MissileCreate.
  if (row.flags & FLAG_C) m.collidable = 1;
  if (row.flags & FLAG_P) m.endsOnHit = 0;
  if (row.flags & FLAG_G) m.hitsDashing = 0;
  m.scale = row.scale;
  m.alpha = row.alpha;
  m.workValue1 = row.workValue1;
  m.workValue2 = row.workValue2;
  if (row.aim == AIM_PLAYER) m.target = ManualPlayerId;
  // A lock needs an owner found in the player list, an active lock and at least one locked target.
  // Otherwise the target stays at -1.
  if (row.aim == AIM_LOCK && ownerPlayer >= 0) {
    const PlayerRecord& p = PlayerList[(size_t)ownerPlayer];
    if (p.lockOn && !p.lockedTargets.empty()) m.target = (ObjectHandle)TargetGetEnemyId((i32)p.lockedTargets[0]);
  }
}

// The rows' values that are drawn or depend on the owner or the difficulty, in the row's order.
void MissileRowExtras(MissileRecord& m, TypeId rowType, i32 ownerPlayer) {
  // Runs after MissileApplyRow, so the values set here replace the row's. It is given the
  // requested type, before folding.
  switch (rowType) {
    case 21:
      if (ownerPlayer >= 0) m.facing = PlayerList[(size_t)ownerPlayer].aimAngle;
      break;
    case 100: m.facing = GetRandomFloat(-kPi, kPi); break;
    case 1900: {
      i32 r = GetRandomInt(0, 150);
      // Starts the missile well into its age count, at a varying point: a draw of 40 gives 810.
      m.age = 850 - r;
      break;
    }
    case 1910:
    case 1920: m.age = 800; break;
    case 3500: {
      m.speed = GetRandomFloat(-2.5f, 2.5f);
      f32 r = GetRandomFloat(-1.0f, 1.0f);
      // Gives a value between 6.5 and 8.5. The speed above is drawn first, and swapping the two
      // would change what a given random sequence produces.
      m.workValue1 = 7.5f + r;
      break;
    }
    case 5001: {
      // The fourth difficulty flies as HARD does.
      static const f32 kSpeeds[4] = {4.0f, 5.0f, 6.0f, 6.0f};
      u32 d = gPlayState.difficulty;
      // Difficulties beyond the table use its last entry, so the index stays in range.
      m.speed = kSpeeds[d < 4 ? d : 3];
      break;
    }
    case 8610:
    case 8611:
    case 8620:
    case 8621: m.workValue2 = GetRandomFloat(5.0f, 10.0f); break;
    case 8615:
    case 8616: {
      f32 r = GetRandomFloat(0.0f, 5.0f);
      m.speed = 10.0f + r;
      break;
    }
    case 8640:
    case 8641: {
      i32 r = GetRandomInt(0, 500);
      // Even draws are lifted by 5000 and odd ones kept: 120 becomes 5120, 121 stays 121. The
      // damage field thus carries both a number and a two-way choice.
      m.damage = r % 2 == 0 ? r + 5000 : r;
      break;
    }
    default: break;
  }
}

// ---- Reactions -----------------------------------------------------------------------------

void Effect(const MissileRecord& m, i32 type) { EffectCreate(type, &m.position, m.facing, (i32)m.owner, 0); }
// Like Effect, but with a given angle in place of the missile's facing; the hit reactions use it
// to pass the heading.
void EffectAt(const MissileRecord& m, i32 type, f32 angle) { EffectCreate(type, &m.position, angle, (i32)m.owner, 0); }
void Sound(i32 id) { SoundEffectPlay(id); }
void SoundFor(i32 id, i32 frames) { SoundEffectPlayTimed(id, frames); }

// The missile's position moved by two draws, x's first.
Vector3 RandomOffset(const MissileRecord& m, f32 d) {
  Vector3 p = m.position;
  f32 dx = GetRandomFloat(-d, d);
  f32 dy = GetRandomFloat(-d, d);
  p.x += dx;
  p.y += dy;
  return p;
}

void BlastA(const MissileRecord& m) {
  Effect(m, 61);
  Effect(m, 50);
}
void BlastB(const MissileRecord& m) {
  Effect(m, 62);
  Effect(m, 111);
}

// One central effect, five scattered ones with the given ages, then smoke. The array reference
// makes the compiler insist on exactly five ages.
void BigBlast(const MissileRecord& m, f32 d, const i32 (&ages)[5], i32 smokes, i32 firstSource) {
  // The first effect's source is passed separately, because type 6200 gives its serial here while
  // the other effects carry the owner.
  EffectCreate(61, &m.position, 0.0f, firstSource, 0);
  for (i32 age : ages) {
    Vector3 p = RandomOffset(m, d);
    EffectCreate(50, &p, 0.0f, (i32)m.owner, age);
  }
  for (i32 i = 0; i < smokes; ++i) {
    Vector3 p = RandomOffset(m, d);
    SmokeCreate(&p, 20, 0.0f, (i32)m.owner, 0);
  }
  Sound(32);
}

// Slowdown and blur get the same number of frames, so both are asked to last equally long.
void Shock(const MissileRecord& m, i32 effect, i32 frames) {
  Effect(m, effect);
  Sound(33);
  SlowSet(frames);
  BlurSet(frames, 164, 2, 0.85f);
}

// The flash type and side come from the caller: 130 with side 1 for types 110 and 111, 5930 with
// side 2 for 5925.
void Mine(const MissileRecord& m, i32 flash, i32 side) {
  BlastB(m);
  Vector3 p = RandomOffset(m, 30.0f);
  EffectCreate(50, &p, m.facing, (i32)m.owner, 0);
  FlashCreate(flash, &m.position, m.facing, m.owner, -1, side);
  SoundFor(32, 10);
}

constexpr i32 kBigBlastAges[5] = {0, -3, -6, -9, -12};
// The same spacing of three as in kBigBlastAges, with each age lower by ten.
constexpr i32 kBigHitAges[5] = {-10, -13, -16, -19, -22};

void Sparks(const MissileRecord& m, i32 r, i32 g, i32 b, i32 life, i32 count, f32 angle) {
  SparkCreate(&m.position, 10, r, g, b, life, count, angle, (i32)m.owner);
}
void Particles(const MissileRecord& m, i32 type, i32 count, f32 angle) {
  ParticleCreate(0, count, (i32)m.owner, type, &m.position, angle);
}

// The stage-8 darts' hit: an effect and a spray of sparks around a random turn of the facing.
void DartHit(const MissileRecord& m, i32 effect, i32 r, i32 g, i32 b) {
  Effect(m, effect);
  // The spray turns by up to 0.25 radians to either side of the facing, so repeated hits do not
  // look alike.
  f32 turn = GetRandomFloat(-0.25f, 0.25f);
  Sparks(m, r, g, b, 10, 10, m.facing + turn);
  Sound(13);
}

// The stage-8 shots' hit: sparks only from some shots, so a stream does not flood the screen.
void ShotHit(const MissileRecord& m, i32 r, i32 g, i32 b, i32 particle, i32 effect) {
  // Shots past age 10 always spray. Younger ones do so for one serial in five, such as 20 and 25
  // but not 21 to 24. The effect and the sound below are not thinned out.
  if (m.age > 10 || m.serial % 5 == 0) {
    Sparks(m, r, g, b, 8, 3, m.heading);
    Particles(m, particle, 2, m.heading);
  }
  EffectAt(m, effect, m.heading);
  SoundFor(12, 10);
}

}  // namespace

// ---- Pool ----------------------------------------------------------------------------------

void MissileInit() {
  WriteLog("-------------------------->> Missile Init start <<--------------------------\n");
  // Serials restart with the stage, which also makes reactions that depend on them, as in ShotHit,
  // start from the same count.
  MissileSerialCounter = 0;
  // The shock missiles' emission counters start alike in every stage, so a replay plays back
  // the same whatever was played before it in the session.
  MissileEmissionCounter80 = 0;
  MissileEmissionCounter81 = 0;
  // MissileLoadModels appends to the sets, so they have to be empty before it runs.
  for (ModelSet& set : MissileSpriteSets) ModelSetEmpty(set);
  MissileLoadModels();
  // Leaves the pool empty with its memory released, not merely cleared.
  std::vector<MissileRecord>().swap(MissileList);
  WriteLog("-------------------------->> Missile Init orver <<--------------------------\n");
}

void MissileExit() {
  WriteLog("-------------------------->> Missile Exit start <<--------------------------\n");
  // The sprite planes and textures are released here, before the missile list is dropped.
  MissileReleaseModels();
  std::vector<MissileRecord>().swap(MissileList);
  WriteLog("-------------------------->> Missile Exit orver <<--------------------------\n");
}

// Fills each set frame by frame. Expects empty sets, since a second run without
// MissileReleaseModels would append the frames again.
void MissileLoadModels() {
  for (u32 s = 0; s < MISSILE_SET_COUNT; ++s) {
    const MissileSetRow& row = kMissileSets[s];
    ModelSet& set = MissileSpriteSets[s];
    for (i32 f = 0; f < row.frameCount; ++f) {
      const MissileFrame& frame = row.frames[f];
      char entry[64];
      // The frame number is passed for each name; a name without %d, such as back_fire, ignores
      // it. The size argument keeps longer names from running past the buffer.
      snprintf(entry, sizeof entry, frame.entry, f);
      Texture* texture = CreateTextureFromPack("mdl\\missileMdl.dat", entry, 1, nullptr);
      set.textures.push_back(texture);
      Model* plane = CreatePlaneModel(frame.width, frame.height, 2, 2, 1.0f, nullptr);
      // A failed plane is stored as null, which keeps the plane and texture indices in step. Users
      // of the set have to allow for the null.
      set.planes.push_back(plane);
      if (!plane) continue;
      plane->SetTexture(0, texture, -1, -1);
      // In the table above this applies to the two back_fire sets.
      if (row.unlit) {
        plane->SetLightingMode(0x100, -1);
        plane->RebuildShader(-1);
      }
    }
  }
}

// Releases each frame's plane and then its texture, and empties the sets. Running it again finds
// nothing to release.
void MissileReleaseModels() {
  for (ModelSet& set : MissileSpriteSets) {
    for (size_t f = 0; f < set.planes.size(); ++f) {
      if (set.planes[f]) set.planes[f]->Release();
      set.planes[f] = nullptr;
      // Guards against a set with fewer textures than planes.
      if (f < set.textures.size()) {
        if (set.textures[f]) set.textures[f]->Release();
        set.textures[f] = nullptr;
      }
    }
    ModelSetEmpty(set);
  }
}

// Returns the index of the first missile carrying the serial, or -1. The index holds good until
// the list next changes, so keep the serial and look it up again.
i32 MissileFind(u32 serial) {
  for (size_t i = 0; i < MissileList.size(); ++i)
    if (MissileList[i].serial == serial) return (i32)i;
  return -1;
}

// Builds a record in layers: common defaults, the type's row, drawn values, and last the stored
// type. Returns the index of the last missile added, or -1 for an unknown type, in which case
// nothing is added.
i32 MissileCreate(const Vector3& position, TypeId type, f32 angle, ObjectHandle owner, ShotSide side) {
  MissileRecord m{};
  // Bit 0x40000000 marks a player's handle. For other owners the index is -1, which switches off
  // the player-dependent values.
  i32 ownerPlayer = (owner & 0x40000000u) ? PlayerFindById(owner) : -1;
  m.type = type;
  m.owner = owner;
  m.side = side;
  m.drawLayer = 0x40;
  m.age = 0;
  m.hitsDashing = 1;
  // The serial is taken before the row lookup, so a refused type uses one up as well.
  m.serial = MissileSerialCounter++;
  m.target = (ObjectHandle)-1;
  m.position = position;
  // Starts equal to the position, so the missile has not moved yet on its first frame.
  m.previousPosition = position;
  m.cut = 0;
  m.endsOnHit = 1;
  m.scale = 1.0f;
  m.alpha = 1.0f;
  m.heading = angle;
  m.facing = angle;
  m.barrierAfterHit = 1;

  const MissileRow* row = MissileFindRow(type);
  if (!row) return -1;
  // Kept before the row is applied, so that the second missile of a pair does not inherit flags or
  // a target from the first.
  const MissileRecord defaults = m;
  MissileApplyRow(m, *row, ownerPlayer);
  MissileRowExtras(m, type, ownerPlayer);
  // Comes after the row and the drawn values, both of which are chosen by the requested type.
  for (const MissileFold& fold : kMissileFolds)
    if (fold.requested == type) m.type = fold.stored;

  if (type == 3920) {
    // A pair: the heavier missile first, then one with the 3925 values under the same type.
    MissileList.push_back(m);
    m = defaults;
    // The lookup result is used without a null check, so row 3925 must remain in the table.
    MissileApplyRow(m, *MissileFindRow(3925), ownerPlayer);
  }
  MissileList.push_back(m);
  // For a pair this is the index of the second missile; the first sits directly before it.
  return (i32)MissileList.size() - 1;
}

// Walks the pool by index and resolves each missile's handles before passing it on. The size is
// read again on each pass, so missiles appended by a handler are reached in the same update.
void MissileUpdate() {
  for (i32 i = 0; i < (i32)MissileList.size();) {
    MissileRecord& m = MissileList[(size_t)i];
    // Saved before the handler runs, so it holds the place from which this frame's movement
    // starts.
    m.previousPosition = m.position;
    // Copied out while the reference is good. A handler may change the list, so m must not be used
    // after the call.
    ObjectHandle target = m.target, owner = m.owner;
    TypeId type = m.type;
    // Each handle is looked up among players or enemies according to its bit, so at most one index
    // of each pair differs from -1.
    i32 targetPlayer = -1, targetEnemy = -1, ownerPlayer = -1, ownerEnemy = -1;
    if (target & 0x40000000u)
      targetPlayer = PlayerFindById(target);
    else
      targetEnemy = EnemyFindById((i32)target);
    if (owner & 0x40000000u)
      ownerPlayer = PlayerFindById(owner);
    else
      ownerEnemy = EnemyFindById((i32)owner);
    // Types from 500 up belong to the stage. That includes 900, although its row stands among the
    // shared types.
    if (type >= 500) {
      // A stage without a handler (index 9) leaves its missiles as they are.
      StageMissileHandler handler = gPlayState.hooks.missileHandler;
      // One is added to whatever the handler returns. A handler that erased its missile can return
      // i - 1, and the loop then takes the record that moved into the slot.
      i = (handler ? handler(i, targetPlayer, targetEnemy, ownerPlayer, ownerEnemy) : i) + 1;
    } else {
      // Mind the argument order: the target enemy comes before the missile's own index here.
      i = MissileUpdateCommon(targetEnemy, i, ownerPlayer) + 1;
    }
  }
}

// ---- Explosions and hit reactions ----------------------------------------------------------

void MissileExplode(i32 index) {
  // A copy: the effects and child beams made here may move other pools.
  const MissileRecord m = MissileList[(size_t)index];
  // Selects by the stored type and plays the reaction without erasing the missile;
  // MissileDestroyType does the erasing itself. Types not listed explode without any effect.
  switch (m.type) {
    case 20: case 21: case 50: case 51: case 60: case 900: case 1300: case 1500: case 1800: case 1900:
    case 1910: case 1920: case 2010: case 2100: case 2500: case 3100: case 3510: case 6210: case 8600:
    case 8610: case 8611: case 8615: case 8616: case 8620: case 8621: case 8630:
      BlastA(m);
      Sound(15);
      break;
    case 30: case 32: case 33: Effect(m, 62); break;
    case 40:
      Effect(m, 62);
      Effect(m, 50);
      Sound(15);
      break;
    case 90: case 91: case 105: case 120: case 121: case 125: case 126: case 4000: case 4400: case 4500:
    case 4900: case 5001: case 5100: case 5101: case 5102: case 5600: case 5601: case 5900:
      BlastB(m);
      Sound(15);
      break;
    case 110: case 111: Mine(m, 130, 1); break;
    case 5925: Mine(m, 5930, 2); break;
    case 130: {
      BlastB(m);
      // Four carriers a quarter turn apart, whatever way the bomb faced.
      const f32 angles[4] = {0.0f, kPi * 0.5f, kPi, -kPi * 0.5f};
      // The four child beams carry the missile's owner, so they count as coming from the one who
      // launched the bomb.
      for (f32 a : angles) BeamCreate(120, &m.position, a, m.owner, 0, 1);
      Sound(15);
      break;
    }
    case 135: Shock(m, 705, 60); break;
    case 3200: case 3500:
      Effect(m, 3500);
      Sound(14);
      break;
    case 3900: case 3905: case 3906:
      Effect(m, 3915);
      Sound(14);
      break;
    // The two big blasts differ in scatter, 20 against 30 units, in smoke, 3 puffs against 5, and
    // in the source of the first effect.
    case 5500: case 5510: BigBlast(m, 20.0f, kBigBlastAges, 3, (i32)m.owner); break;
    case 6200: BigBlast(m, 30.0f, kBigBlastAges, 5, (i32)m.serial); break;
    case 5910: case 5915:
      FlashCreate(5940, &m.position, m.facing, m.owner, -1, 2);
      Effect(m, 5930);
      SoundFor(15, 10);
      break;
    case 6100: case 6110: case 6900: case 7050: Shock(m, 6930, 40); break;
    case 6700:
      Effect(m, 6930);
      Sound(33);
      break;
    case 6940: Shock(m, 6930, 60); break;
    case 6950: Shock(m, 6935, 60); break;
    // Uses the effect, sound and slowdown that type 7050 gets from Shock, but without the blur.
    case 7000:
      Effect(m, 6930);
      Sound(33);
      SlowSet(40);
      break;
    case 7200:
      Effect(m, 7500);
      SoundFor(33, 6);
      SlowSet(40);
      break;
    default: break;
  }
}

// Plays the reaction to a hit, which is often lighter than the explosion of the same type. Like
// MissileExplode it leaves the record in the list for the caller to handle.
void MissileHit(i32 index) {
  const MissileRecord m = MissileList[(size_t)index];
  switch (m.type) {
    case 20:
      Effect(m, 55);
      // A hit within the first 15 ages adds a second effect.
      if (m.age < 15) Effect(m, 40);
      Sound(14);
      break;
    case 21: case 1800:
      Effect(m, 55);
      Sound(14);
      break;
    // These reactions use the heading, the direction given at creation as the travel angle, where
    // many others use the facing.
    case 30: case 32:
      Sparks(m, 255, 96, 48, 3, 3, m.heading);
      Particles(m, 1002, 2, m.heading);
      EffectAt(m, 165, m.heading);
      SoundFor(12, 2);
      break;
    case 33:
      Sparks(m, 255, 96, 48, 4, 10, m.heading);
      Particles(m, 1002, 5, m.heading);
      EffectAt(m, 155, m.heading);
      EffectAt(m, 121, m.heading);
      SoundFor(12, 2);
      Sound(28);
      break;
    case 100:
      Sparks(m, 255, 96, 48, 3, 2, m.heading);
      Particles(m, 1005, 2, m.heading);
      EffectAt(m, 162, m.heading);
      SoundFor(12, 3);
      break;
    case 40: case 8600: case 8610: case 8611: case 8615: case 8616: case 8620: case 8621: case 8630:
      Effect(m, 56);
      Sound(14);
      break;
    case 70:
      Effect(m, 559);
      Sound(14);
      break;
    case 120: case 121: case 125: case 126:
      Effect(m, 690);
      Sound(14);
      break;
    case 900:
      Effect(m, 61);
      Effect(m, 50);
      Effect(m, 49);
      Sound(14);
      break;
    case 1300: case 1500: case 1900: case 1910: case 1920: case 3510: case 4000: case 6210:
      BlastA(m);
      Sound(14);
      break;
    case 2010: case 2100: case 2500: case 3100:
      Effect(m, 61);
      Sound(14);
      break;
    case 3200: case 3500:
      Effect(m, 3500);
      Sound(14);
      break;
    case 3900: case 3905: case 3906:
      Effect(m, 3990);
      // Half a turn from the facing, so the sparks fly back the way the missile came.
      Sparks(m, 64, 128, 255, 10, 10, m.facing + kPi);
      Sound(13);
      break;
    case 4400: case 4500: case 5600: case 5601: case 5900: case 6110:
      Effect(m, 62);
      Effect(m, 50);
      Sound(14);
      break;
    case 5001: case 5100: case 5101: case 5102:
      Effect(m, 62);
      Effect(m, 50);
      Sound(15);
      break;
    // Same blast as the explosion, except that its five scattered effects get the lower ages of
    // kBigHitAges.
    case 5500: case 5510: BigBlast(m, 20.0f, kBigHitAges, 3, (i32)m.owner); break;
    case 6200: MissileExplode(index); break;
    case 6700:
      Effect(m, 6930);
      Sound(33);
      break;
    // The stored types suffice here: a missile requested as 8122 was folded to 8120 and takes this
    // branch.
    case 8120: case 8130: case 8140: case 8150: case 8160: DartHit(m, 31, 0, 64, 255); break;
    case 8125: case 8135: case 8145: case 8155: case 8165: DartHit(m, 32, 255, 0, 64); break;
    // Types 8200 and 8210 differ in size and speed but share one reaction; 8201 and 8211 use the
    // other colour.
    case 8200: case 8210: ShotHit(m, 0, 64, 255, 1001, 160); break;
    case 8201: case 8211: ShotHit(m, 255, 0, 64, 1007, 165); break;
    // For these types a hit and an explosion look the same, so the case passes the index on and
    // MissileExplode takes its own copy.
    case 50: case 51: case 60: case 90: case 91: case 105: case 110: case 111: case 130: case 135:
    case 5910: case 5915: case 5925: case 6100: case 6900: case 7000: case 7050: case 7200:
      MissileExplode(index);
      break;
    default: break;
  }
}

// Explodes and removes the missiles of one type, or all of them for -1. Give the stored number:
// those requested as 8122 are created as 8120.
void MissileDestroyType(TypeId type) {
  WriteLog("●特定ミサイルの破壊－開始\n");
  for (i32 i = 0; i < (i32)MissileList.size(); ++i) {
    if (type != -1 && MissileList[(size_t)i].type != type) continue;
    // The explosion reads the record through its index, so it has to come before the erase.
    MissileExplode(i);
    MissileList.erase(MissileList.begin() + i);
    // The next missile has moved into this slot; stepping back lets the loop examine it instead of
    // passing over it.
    --i;
  }
  WriteLog("●特定ミサイルの破壊－完了\n");
}
