/*
 * Keeps the list of live lasers and gives each new one the traits of its type. LaserCreate fills a
 * record with defaults, lets the matching row of kLaserRows override them and appends it;
 * LaserUpdate then passes it to the player or the stage behaviour, split at type 1000. LaserInit
 * loads the two shared textures and empties the list, and LaserExit has to run before the next
 * LaserInit, which overwrites the texture pointers without releasing them.
 */
#include "game/shot/laser.h"

#include "engine/app_frame.h"
#include "engine/texture.h"

std::vector<LaserRecord> LaserList;
Texture* LaserCommonTexture = nullptr;
Texture* LaserPlayerTexture = nullptr;

namespace {

struct LaserRow {
  i32 first, last;  // the types the row serves, both included
  u32 flags;
  i32 pierceHp;
  i32 dodge;
  u8 barrierOnHit;
  u8 hitsThroughBarrier;
  i32 side;         // -1 keeps the side asked for
};

// Flags 4 is LaserFlagCut. The other values equal LaserCreate's defaults, and the last -1 keeps
// the caller's side.
constexpr LaserRow Cut(i32 first, i32 last) { return {first, last, 4, -1, 0, 1, 1, -1}; }
constexpr LaserRow Flags(i32 first, i32 last, u32 flags) { return {first, last, flags, -1, 0, 1, 1, -1}; }
// Takes the row by value and returns the changed copy, so the helpers nest:
// WithoutBarrier(Dodging(Flags(7000, 7001, 1))) yields flags 1, dodge 2 and barrierOnHit 0.
constexpr LaserRow WithoutBarrier(LaserRow r) { r.barrierOnHit = 0; return r; }
constexpr LaserRow Dodging(LaserRow r) { r.dodge = 2; return r; }

// No two rows share a type, so their order does not matter; if a new row overlapped another,
// FindLaserRow would take the earlier one.
constexpr LaserRow kLaserRows[] = {
    {10, 10, 4, 200, 0, 1, 1, -1},
    {60, 60, 4, 240, 0, 1, 1, -1},
    Cut(20, 21), Cut(30, 30), Cut(3000, 3000), Cut(3010, 3010), Cut(3020, 3020), Cut(4501, 4501),
    Cut(5010, 5017), Cut(5030, 5035), Cut(5610, 5610), Cut(5901, 5901), Cut(6110, 6110), Cut(7200, 7201),
    Cut(7300, 7300), Cut(8700, 8700),
    WithoutBarrier(Cut(2000, 2001)),
    Dodging(Cut(7350, 7350)),
    {7110, 7110, 4, -1, 2, 0, 1, 3},
    {7120, 7120, 4, -1, 2, 0, 1, 3},
    Flags(40, 41, 1), Flags(45, 45, 1), Flags(50, 50, 1), Flags(70, 75, 1), Flags(4900, 4901, 1),
    Flags(8021, 8021, 1), Flags(8026, 8026, 1), Flags(8040, 8040, 1), Flags(8045, 8045, 1), Flags(8710, 8710, 1),
    WithoutBarrier(Flags(3900, 3900, 1)), WithoutBarrier(Flags(3909, 3909, 1)),
    WithoutBarrier(Flags(4500, 4500, 1)), WithoutBarrier(Flags(5000, 5007, 1)),
    WithoutBarrier(Flags(5020, 5025, 1)), WithoutBarrier(Flags(5600, 5600, 1)),
    WithoutBarrier(Flags(5900, 5900, 1)), WithoutBarrier(Flags(6100, 6100, 1)),
    WithoutBarrier(Flags(6900, 6900, 1)), WithoutBarrier(Flags(6910, 6910, 1)),
    WithoutBarrier(Flags(7100, 7100, 1)), WithoutBarrier(Flags(8000, 8000, 1)),
    WithoutBarrier(Flags(8010, 8011, 1)), WithoutBarrier(Flags(8015, 8016, 1)),
    WithoutBarrier(Flags(8030, 8031, 1)), WithoutBarrier(Flags(8035, 8036, 1)),
    {6901, 6901, 1, -1, 0, 1, 0, -1}, {6911, 6911, 1, -1, 0, 1, 0, -1},
    {7400, 7401, 1, -1, 0, 1, 0, -1},
    Dodging(Flags(8001, 8001, 1)), Dodging(Flags(8020, 8020, 1)), Dodging(Flags(8025, 8025, 1)),
    Dodging(Flags(8041, 8041, 1)), Dodging(Flags(8046, 8046, 1)),
    WithoutBarrier(Dodging(Flags(6990, 6990, 1))), WithoutBarrier(Dodging(Flags(7000, 7001, 1))),
    WithoutBarrier(Dodging(Flags(8600, 8602, 1))),
    {6000, 6000, 1, -1, 2, 0, 1, 3},
    WithoutBarrier(Flags(5990, 5990, 2)), WithoutBarrier(Flags(7390, 7390, 2)),
};

const LaserRow* FindLaserRow(i32 type) {
  for (const LaserRow& row : kLaserRows)
    if (type >= row.first && type <= row.last) return &row;
  return nullptr;
}

// The pointer comes in by reference and ends null, so a second release does nothing and the laser
// draw skips the texture.
void ReleaseHeld(Texture*& t) {
  if (t) t->Release();
  t = nullptr;
}

}  // namespace

void LaserInit() {
  WriteLog("-------------------------->> Laser Init start <<--------------------------\n");
  LaserCommonTexture = CreateTextureFromPack("mdl\\laserMdl.dat", "lay_common", 1, nullptr);
  LaserPlayerTexture = CreateTextureFromPack("mdl\\addMdl.dat", "lay_player", 1, nullptr);
  std::vector<LaserRecord>().swap(LaserList);
  // The player lasers' alternation counters start alike in every stage, so a replay plays
  // back the same whatever was played before it in the session.
  LaserPlayerCountersReset();
  WriteLog("-------------------------->> Laser Init orver <<--------------------------\n");
}

void LaserExit() {
  WriteLog("-------------------------->> Laser Exit start <<--------------------------\n");
  ReleaseHeld(LaserCommonTexture);
  ReleaseHeld(LaserPlayerTexture);
  while (!LaserList.empty()) LaserErase(0);
  std::vector<LaserRecord>().swap(LaserList);
  WriteLog("-------------------------->> Laser Exit orver <<--------------------------\n");
}

void LaserErase(i32 index) {
  if (index < 0 || index >= (i32)LaserList.size()) return;
  std::vector<LaserSegment>().swap(LaserList[(size_t)index].segments);
  LaserList.erase(LaserList.begin() + index);
}

void LaserCreate(i32 type, const Vector3* position, f32 angle, u32 owner, i32 side) {
  LaserRecord l{};
  l.type = type;
  l.side = side;
  l.flags = 0;  // a type without a row (7391) is not cut
  l.dodge = 0;
  l.pierceHp = -1;
  l.barrierOnHit = 1;
  l.hitsThroughBarrier = 1;
  l.owner = owner;
  l.age = 0;
  // The position is copied before the push_back below, so it may point into a record of LaserList
  // even if the list then reallocates.
  l.pos = *position;
  l.phase = 0.0f;
  l.angle = angle;
  l.drawVariant = 0;
  if (const LaserRow* row = FindLaserRow(type)) {
    l.flags = row->flags;
    l.pierceHp = row->pierceHp;
    l.dodge = row->dodge;
    l.barrierOnHit = row->barrierOnHit;
    l.hitsThroughBarrier = row->hitsThroughBarrier;
    // Types 6000, 7110 and 7120 become side 3 whatever the caller asked for, the side that both
    // LaserCutByEnemies and LaserCutByPlayers accept.
    if (row->side >= 0) l.side = row->side;
  }
  LaserList.push_back(std::move(l));
}

// A behaviour returns the index to go on from. When the laser at 4 erases itself it returns 3, the
// loop steps to 4 again, and that is the record that moved down.
void LaserUpdate() {
  // The size is read on every step: behaviours erase their lasers and append new ones.
  for (i32 i = 0; i < (i32)LaserList.size(); ++i)
    i = LaserList[(size_t)i].type < 1000 ? LaserUpdatePlayer(i) : LaserUpdateStage(i);
}
