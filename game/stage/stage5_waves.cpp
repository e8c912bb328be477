// The enemies of stage 5 and of its battle: trolls, flying trolls, humps, the bouq, gorgons, the
// boss nath with its eighteen parts, and the single records the boss and its parts summon.
#include <stddef.h>

#include "game/enemy/enemy_table.h"
#include "game/shell/game_scene.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

// The body is the second record appended; the gun parts take their IDs last.
const StageEnemyRow kEvent10[] = {
    {.kind = 103, .parent = 1, .routine = 105, .hp = 999, .radius = 10, .immune = 64, .size = 1, .motion = 0, .pivotX = -15, .pivotY = 17},
    {.kind = 100, .routine = -1, .hp = 250, .hittable = 1, .radius = 30, .score = 150, .reward = 1, .immune = 64, .motion = 0, .mirror = 0, .result = 1},
    {.kind = 103, .parent = 1, .routine = 105, .hp = 999, .radius = 10, .immune = 64, .size = 1, .motion = 0, .pivotX = -30, .pivotY = 12},
    {.kind = 101, .parent = 1, .routine = -1, .hp = 999, .radius = 10, .immune = 64, .size = 1, .motion = 3},
    {.kind = 102, .parent = 3, .routine = -1, .hp = 999, .radius = 10, .immune = 64, .size = 1, .motion = 4, .pivotX = 0, .pivotY = -30},
};
// Entry n names the row that takes the nth ID: the body (row 1) first, then rows 3 and 4, then the
// two parts of kind 103. Row order sets the place in the table and what the parent numbers mean,
// so moving a row means renumbering both the parents and this list.
const i32 kEvent10Ids[] = {1, 3, 4, 0, 2};

// The three parts hang on row 0. Kinds 152 and 153 sit at pivots 44 and -44 and use motions of
// their own, 64 and 65. A routine of -1 is left for the caller to give, as the stage script does
// when it spawns event 15 with 150.
const StageEnemyRow kEvent15[] = {
    {.kind = 150, .routine = -1, .hp = 250, .hittable = 1, .radius = 30, .score = 150, .reward = 1, .immune = 64, .motion = 0, .mirror = 0},
    {.kind = 152, .parent = 0, .routine = -1, .hp = 9999, .immune = 64, .size = 1, .motion = 64, .mirror = 0, .pivotX = 44, .pivotY = -8},
    {.kind = 153, .parent = 0, .routine = -1, .hp = 9999, .immune = 64, .size = 1, .motion = 65, .mirror = 0, .pivotX = -44, .pivotY = -8},
    {.kind = 151, .parent = 0, .routine = -1, .hp = 9999, .immune = 64, .motion = 0, .mirror = 0},
};
// The part of kind 151 is the last row but takes the second ID, so the IDs rise with the kinds:
// 150, 151, 152, 153.
const i32 kEvent15Ids[] = {0, 3, 1, 2};

// A single record needs no ID list. The hump has no parts, and its routine comes from the spawn
// call.
const StageEnemyRow kEvent20[] = {
    {.kind = 200, .routine = -1, .hp = 90, .hittable = 1, .radius = 30, .score = 100, .reward = 1, .size = 1, .motion = 0, .mirror = 0, .drawLayer = 128}};

// Goes to the front of the table: the body ends up at index 0.
const StageEnemyRow kEvent50[] = {
    {.kind = 500, .hp = 3000, .radius = 30, .score = 1000, .reward = 1, .immune = 1, .motion = 0},
    {.kind = 501, .parent = 0, .routine = 510, .hp = 9999, .size = 1, .motion = 0},
    {.kind = 502, .parent = 0, .hp = 800, .halfWidth = 100, .halfLength = 20, .radius = 40, .score = 500, .reward = 2, .size = 3, .motion = 48, .jointX = 130, .jointY = 0, .pivotX = -45, .pivotY = 0},
    {.kind = 502, .parent = 0, .hp = 800, .halfWidth = 100, .halfLength = 20, .radius = 40, .score = 500, .reward = 2, .size = 3, .motion = 49, .jointX = 130, .jointY = 0, .pivotX = 0, .pivotY = 45},
    {.kind = 502, .parent = 0, .hp = 800, .halfWidth = 100, .halfLength = 20, .radius = 40, .score = 500, .reward = 2, .size = 3, .motion = 50, .jointX = 130, .jointY = 0, .pivotX = 45, .pivotY = 0},
    {.kind = 502, .parent = 0, .hp = 800, .halfWidth = 100, .halfLength = 20, .radius = 40, .score = 500, .reward = 2, .size = 3, .motion = 51, .jointX = 130, .jointY = 0, .pivotX = 0, .pivotY = -45},
    {.kind = 503, .parent = 0, .routine = 530, .hp = 9999, .size = 1, .motion = 2, .scaleY = 0.0f},
};
// The part of kind 503 is the last row but takes its ID third, ahead of the four parts of kind
// 502, which are left in row order at the end.
const i32 kEvent50Ids[] = {0, 1, 6, 2, 3, 4, 5};

// The gorgon's arms and claws move on the easy or the hard motions.
i32 MakeGorgon(i32 event) {
  // Stays -1 for a difficulty outside 0 to 2, and the rows then carry -1 as their motion.
  i32 m = -1;
  if (gPlayState.difficulty == 0) m = 60;
  if (gPlayState.difficulty == 1 || gPlayState.difficulty == 2) m = 56;
  // Four motions in a row, 60 to 63 on difficulty 0 and 56 to 59 on 1 and 2: the first two for the
  // arms, the last two for the claws. The test keeps a missing base at -1 for all four; plain
  // addition would turn -1 into 0, 1 and 2, which are motion numbers that other rows use.
  const i32 m1 = m < 0 ? -1 : m, m2 = m < 0 ? -1 : m + 1, m3 = m < 0 ? -1 : m + 2, m4 = m < 0 ? -1 : m + 3;
  // Built on each call because the motions depend on the difficulty at that moment. The array is
  // local, so its address is good only until this function returns. The claws in rows 3 and 4 hang
  // on the arms in rows 1 and 2, and the arms on the body in row 0.
  const StageEnemyRow rows[] = {
      {.kind = 600, .routine = -1, .hp = 410, .hittable = 1, .radius = 30, .score = 150, .reward = 1, .immune = 32, .motion = 0, .mirror = 0},
      {.kind = 603, .parent = 0, .routine = -1, .hp = 9999, .immune = 32, .motion = m1, .mirror = 0, .jointX = -20, .jointY = 0, .pivotX = -10, .pivotY = 60},
      {.kind = 603, .parent = 0, .routine = -1, .hp = 9999, .immune = 32, .motion = m2, .mirror = 0, .jointX = -20, .jointY = 0, .pivotX = -10, .pivotY = -60},
      {.kind = 604, .parent = 1, .routine = 650, .hp = 100, .hittable = 1, .radius = 10, .score = 100, .reward = 1, .immune = 32, .size = 1, .motion = m3, .mirror = 0, .jointX = -40, .jointY = 0, .pivotX = 10, .pivotY = 0},
      {.kind = 604, .parent = 2, .routine = 650, .hp = 100, .hittable = 1, .radius = 10, .score = 100, .reward = 1, .immune = 32, .size = 1, .motion = m4, .mirror = 0, .jointX = -40, .jointY = 0, .pivotX = 10, .pivotY = 0},
      {.kind = 601, .parent = 0, .routine = -1, .hp = 9999, .immune = 32, .motion = 0, .mirror = 0},
      {.kind = 602, .parent = 0, .routine = 660, .hp = 9999, .immune = 32, .motion = 0, .mirror = 0, .jointX = -10, .jointY = 0, .pivotX = -10, .pivotY = 0},
  };
  // Gives out the IDs by kind: 600, 601, 602, then both arms and both claws. The arms and claws
  // stand earlier in the rows than kinds 601 and 602 but take their IDs after them.
  static const i32 kIds[] = {0, 5, 6, 1, 2, 3, 4};
  // The count is written by hand because Make is declared further down. It has to match the number
  // of rows and the length of kIds.
  return StageCreateRows(event, rows, 7, kIds, false);
}

// The boss and its parts; every part is on the upper enemy layer and cannot be worn down.
const StageEnemyRow kEvent1000[] = {
    {.kind = 1000, .hp = 9000, .radius = 30, .size = 1, .motion = 0, .mirror = 0, .fixedId = BossUniqueId, .drawLayer = 128},
    {.kind = 2056, .parent = 0, .routine = 2050, .hp = 9999, .size = 4, .motion = 0, .jointX = 60, .jointY = 60, .pivotX = -20, .pivotY = -30, .drawLayer = 128},
    {.kind = 2051, .parent = 0, .routine = 2050, .hp = 9999, .size = 4, .motion = 0, .jointX = 60, .jointY = -60, .pivotX = -20, .pivotY = 30, .drawLayer = 128},
    {.kind = 2005, .parent = 0, .routine = 2005, .hp = 9999, .size = 3, .motion = 0, .pivotX = -10, .pivotY = 0, .drawLayer = 128},
    {.kind = 2025, .parent = 3, .routine = 2020, .hp = 9999, .size = 3, .motion = 0, .drawLayer = 128},
    {.kind = 2015, .parent = 3, .routine = 2015, .hp = 9999, .size = 3, .motion = 1, .jointX = -50, .jointY = 0, .drawLayer = 128},
    {.kind = 2035, .parent = 0, .routine = 2030, .hp = 9999, .size = 3, .motion = 0, .jointX = 0, .jointY = 100, .pivotX = 0, .pivotY = -20, .drawLayer = 128},
    {.kind = 1001, .parent = 0, .routine = 1500, .hp = 9999, .size = 1, .motion = 0, .mirror = 0, .drawLayer = 128},
    {.kind = 2090, .parent = 7, .routine = 2090, .hp = 9999, .size = 3, .motion = 66, .jointX = 60, .jointY = 0, .pivotX = 0, .pivotY = -40, .drawLayer = 128},
    {.kind = 2030, .parent = 0, .routine = 2030, .hp = 9999, .size = 3, .motion = 0, .jointX = 0, .jointY = 100, .pivotX = -10, .pivotY = -20, .drawLayer = 128},
    {.kind = 2060, .parent = 0, .routine = 2060, .hp = 9999, .halfWidth = 100, .halfLength = 20, .size = 3, .motion = 69, .jointX = -70, .jointY = 0, .pivotX = 0, .pivotY = 40, .visible = 0, .drawLayer = 128, .guard = 1},
    {.kind = 2065, .parent = 0, .routine = 2060, .hp = 9999, .halfWidth = 100, .halfLength = 20, .size = 3, .motion = 68, .jointX = -70, .jointY = 0, .pivotX = 0, .pivotY = -40, .visible = 0, .drawLayer = 128, .guard = 1},
    {.kind = 2020, .parent = 13, .routine = 2020, .hp = 9999, .size = 3, .motion = 0, .drawLayer = 128},
    {.kind = 2000, .parent = 0, .routine = 2000, .hp = 9999, .size = 3, .motion = 0, .pivotX = -35, .pivotY = -5, .drawLayer = 128},
    {.kind = 2055, .parent = 0, .routine = 2050, .hp = 9999, .size = 4, .motion = 0, .jointX = 60, .jointY = 60, .pivotX = -20, .pivotY = -10, .drawLayer = 128},
    {.kind = 2050, .parent = 0, .routine = 2050, .hp = 9999, .size = 4, .motion = 0, .jointX = 60, .jointY = -60, .pivotX = -20, .pivotY = 10, .drawLayer = 128},
    {.kind = 2040, .parent = 0, .routine = 2040, .hp = 9999, .size = 3, .motion = 0, .pivotX = -20, .pivotY = 0, .drawLayer = 128},
    {.kind = 2010, .parent = 13, .routine = 2010, .hp = 9999, .size = 3, .motion = 1, .jointX = -50, .jointY = 0, .drawLayer = 128},
    {.kind = 2070, .parent = 17, .routine = 2070, .hp = 9999, .halfWidth = 100, .halfLength = 20, .radius = 50, .size = 3, .motion = 0, .visible = 0, .drawLayer = 128, .guard = 1},
};
// The boss keeps its fixed ID; the parts take theirs by kind: 1001, 2000, 2005, ... 2070, 2040.
const i32 kEvent1000Ids[] = {0, 7, 13, 3, 17, 5, 12, 4, 9, 6, 8, 15, 2, 14, 1, 10, 11, 18, 16};

// Parked off the field (or at the origin) until the summoner places them.
const StageEnemyRow kEvent3100[] = {
    {.kind = 3100, .routine = -1, .hp = 190, .halfWidth = 20, .halfLength = 50, .motion = 0, .mirror = 0, .visible = 0, .x = 1000, .y = 1000, .drawLayer = 128}};
// The same record as event 3100 but on draw layer 64 instead of 128. Both carry kind 3100, so a
// search by kind does not tell them apart.
const StageEnemyRow kEvent3101[] = {
    {.kind = 3100, .routine = -1, .hp = 190, .halfWidth = 20, .halfLength = 50, .motion = 0, .mirror = 0, .visible = 0, .x = 1000, .y = 1000, .drawLayer = 64}};
// Unlike the 3100 records, this one and the 3300 one are created visible, so only the position
// (1000, 1000) keeps them off the field until they are placed. They also bring their own routines.
const StageEnemyRow kEvent3200[] = {
    {.kind = 3200, .routine = 3200, .hp = 130, .radius = 40, .motion = 0, .mirror = 0, .visible = 1, .x = 1000, .y = 1000, .drawLayer = 128}};
const StageEnemyRow kEvent3300[] = {
    {.kind = 3300, .routine = 3300, .hp = 300, .radius = 40, .motion = 0, .mirror = 0, .visible = 1, .x = 1000, .y = 1000, .drawLayer = 64}};
// No position is given here, so invisibility and not distance hides it until its creator takes
// over. Its routine of -1 has to come from there too.
const StageEnemyRow kEvent4000[] = {
    {.kind = 4000, .routine = -1, .hp = 9999, .motion = 0, .mirror = 0, .visible = 0, .drawLayer = 128}};
// A missile anchor: its routine keeps it on the missile its creator fires.
const StageEnemyRow kEvent4100[] = {
    {.kind = 4100, .routine = 4100, .hp = 9999, .size = 1, .motion = 0, .mirror = 0, .visible = 0, .edgeArrow = 1, .drawLayer = 64}};

// The row count comes from the array type, so adding a row needs no second edit. The length of ids
// is not checked: a list must name each of the N rows once. Without one, a null pointer is passed
// on.
template <size_t N>
i32 Make(i32 event, const StageEnemyRow (&rows)[N], const i32* ids = nullptr, bool front = false) {
  return StageCreateRows(event, rows, (i32)N, ids, front);
}

}  // namespace

// Turns an event number into its table and returns what the creation returns. The numbers mean
// something only within a stage: event 10 is a troll here and a dwarf in stage 4.
i32 EnemyCreateStage5(i32 event) {
  switch (event) {
    case 10: return Make(event, kEvent10, kEvent10Ids);
    case 15: return Make(event, kEvent15, kEvent15Ids);
    case 20: return Make(event, kEvent20);
    // The only event here that goes to the front of the table. Records already there move back, so
    // an index taken before this call no longer names the same enemy; the IDs and kinds still do.
    case 50: return Make(event, kEvent50, kEvent50Ids, true);
    // Goes through its own function because its rows are not constant.
    case 60: return MakeGorgon(event);
    // Some of the boss's rows hang on later ones: row 12 has row 13 as its parent. The parent
    // numbers count rows of this table, so they hold only while the row order stays as it is.
    case 1000: return Make(event, kEvent1000, kEvent1000Ids);
    case 3100: return Make(event, kEvent3100);
    case 3101: return Make(event, kEvent3101);
    case 3200: return Make(event, kEvent3200);
    case 3300: return Make(event, kEvent3300);
    case 4000: return Make(event, kEvent4000);
    case 4100: return Make(event, kEvent4100);
    // An event number without a table goes to the common handler, and its result is returned like
    // any other.
    default: return StageCreateUnknown(event);
  }
}
