// The enemies of stage 1 and of its battle: one row per record, in table order.
#include <stddef.h>

#include "game/enemy/enemy_table.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

// Maps an event number to a fixed table of records and has StageCreateRows build them as one
// group. EnemyCreateStage1 picks the table, and Make adds its length, an optional build order and
// a front flag. Within a table, parent is the index of another row, so moving a row means
// correcting the parents and the ID list that refer to it. Fields that a row leaves out keep the
// defaults of StageEnemyRow.
const StageEnemyRow kEvent10[] = {
    {.kind = 100, .routine = 100, .hp = 70, .hittable = 1, .radius = 30, .score = 100, .reward = 1, .immune = 1, .size = 2, .motion = 0, .mirror = 0},
    {.kind = 101, .parent = 0, .routine = -1, .hp = 999, .radius = 10, .immune = 1, .size = 1, .motion = 6, .pivotX = -10, .pivotY = 5},
    {.kind = 102, .parent = 1, .routine = 190, .hp = 999, .radius = 10, .immune = 1, .size = 1, .motion = 7, .pivotX = 0, .pivotY = -30},
};

// Two chains hang on the root: row 1 directly, and row 3 through row 2. Only the root is marked
// hittable.
const StageEnemyRow kEvent20[] = {
    {.kind = 200, .routine = 0, .hp = 130, .hittable = 1, .radius = 30, .score = 150, .reward = 1, .immune = 64, .size = 2, .motion = 0},
    {.kind = 202, .parent = 0, .hp = 9999, .immune = 64, .size = 1, .motion = 5, .jointX = 0, .jointY = 14, .pivotX = 15, .pivotY = 0},
    {.kind = 201, .parent = 0, .hp = 9999, .immune = 64, .size = 1, .motion = 0},
    {.kind = 202, .parent = 2, .hp = 9999, .immune = 64, .size = 1, .motion = 5, .jointX = 0, .jointY = 14, .pivotX = 25, .pivotY = 0},
};
// Read as a build order, this makes row 2 before row 1, so the kinds come out as 200, 201, 202,
// 202. The list needs exactly one entry per row.
const i32 kEvent20Ids[] = {0, 2, 1, 3};

// Three records can be hit: the body and two side parts with 180 hp each. The side parts mirror
// each other in y, with joint and pivot offsets of opposite sign, so a change to one usually
// belongs in the other too.
const StageEnemyRow kEvent30[] = {
    {.kind = 300, .hp = 300, .hittable = 1, .radius = 30, .score = 120, .reward = 1, .immune = 1, .size = 2, .motion = 0},
    {.kind = 301, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .size = 2, .motion = 0},
    {.kind = 302, .parent = 0, .routine = -1, .hp = 180, .hittable = 1, .halfWidth = 50, .halfLength = 30, .score = 100, .reward = 1, .immune = 1, .size = 2, .motion = 0, .jointX = 0, .jointY = -40, .pivotX = 0, .pivotY = 40},
    {.kind = 303, .parent = 0, .routine = -1, .hp = 180, .hittable = 1, .halfWidth = 50, .halfLength = 30, .score = 100, .reward = 1, .immune = 1, .size = 2, .motion = 0, .jointX = 0, .jointY = 40, .pivotX = 0, .pivotY = -40},
};

// The four kind-506 parts hang on row 2, not on the root, and their pivots are offsets from that
// parent. No row here sets hittable. Phase15 of the stage script looks for kinds 500 and 506 to
// place its messages.
const StageEnemyRow kEvent50[] = {
    {.kind = 500, .routine = 500, .hp = 2800, .halfWidth = 100, .halfLength = 30, .radius = 60, .score = 1000, .reward = 1, .immune = 1, .size = 4, .motion = 0},
    {.kind = 505, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .size = 2, .motion = 10, .jointX = 30, .jointY = 30, .pivotX = 0, .pivotY = -80},
    {.kind = 501, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .size = 4, .motion = 0, .pivotX = -50, .pivotY = -20},
    {.kind = 505, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .size = 2, .motion = 10, .jointX = 30, .jointY = 30, .pivotX = -60, .pivotY = -85},
    {.kind = 506, .parent = 2, .routine = -1, .hp = 600, .radius = 40, .score = 150, .reward = 1, .immune = 1, .size = 2, .motion = 0, .pivotX = 100, .pivotY = 70},
    {.kind = 506, .parent = 2, .routine = -1, .hp = 600, .radius = 40, .score = 150, .reward = 1, .immune = 1, .size = 2, .motion = 0, .pivotX = 10, .pivotY = 80},
    {.kind = 506, .parent = 2, .routine = -1, .hp = 600, .radius = 50, .score = 150, .reward = 1, .immune = 1, .size = 2, .motion = 0, .pivotX = 100, .pivotY = 0},
    {.kind = 506, .parent = 2, .routine = -1, .hp = 600, .radius = 50, .score = 150, .reward = 1, .immune = 1, .size = 2, .motion = 0, .pivotX = 0, .pivotY = -10},
    {.kind = 507, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .size = 2, .motion = 0, .pivotX = 140, .pivotY = 0},
};
// Only rows 1 and 2 change places; the parts after them keep their table order.
const i32 kEvent50Ids[] = {0, 2, 1, 3, 4, 5, 6, 7, 8};

const StageEnemyRow kEvent51[] = {
    {.kind = 510, .routine = 510, .hp = 350, .hittable = 1, .halfWidth = 60, .halfLength = 30, .size = 2, .motion = 0, .mirror = 0}};
// Stands far outside the arena, unseen and unlockable, until its caller places it.
const StageEnemyRow kEvent55[] = {
    {.kind = 550, .routine = 550, .hp = 9999, .size = 2, .motion = 0, .mirror = 0, .visible = 0, .scaleX = 0.0f, .x = 10000, .y = 10000}};
// Carries a fixed ID, unlike the other single records here apart from the boss.
const StageEnemyRow kEvent900[] = {
    {.kind = 900, .routine = 900, .hp = 500, .hittable = 1, .radius = 30, .immune = 1, .size = 1, .motion = 0, .mirror = 0, .fixedId = 12}};
const StageEnemyRow kEvent910[] = {{.kind = 910, .routine = 910, .hp = 9999, .size = 1, .motion = 0, .mirror = 0}};
const StageEnemyRow kEvent950[] = {
    {.kind = 950, .routine = 950, .hp = 300, .hittable = 1, .radius = 30, .immune = 1, .size = 1, .motion = 0, .mirror = 0}};
// The fixed ID is what lets the stage script find the boss with EnemyFindById, wherever she stands
// in the table. She is hittable by default, and the script switches that off at her entrance.
const StageEnemyRow kEvent1000[] = {
    {.kind = 1000, .routine = 0, .hp = 9000, .hittable = 1, .radius = 30, .immune = 32, .size = 1, .motion = 0, .mirror = 0, .fixedId = BossUniqueId}};

// N is deduced from the array, so the count cannot drift from the table. The ids pointer carries
// no length and is not checked against N; null means that no separate order is given.
template <size_t N>
i32 Make(i32 event, const StageEnemyRow (&rows)[N], const i32* ids = nullptr, bool front = false) {
  return StageCreateRows(event, rows, (i32)N, ids, front);
}

}  // namespace

i32 EnemyCreateStage1(i32 event) {
  switch (event) {
    case 10: return Make(event, kEvent10);
    case 20: return Make(event, kEvent20, kEvent20Ids);
    // Events 30 and 55 are the two that pass the front flag.
    case 30: return Make(event, kEvent30, nullptr, true);
    case 50: return Make(event, kEvent50, kEvent50Ids);
    case 51: return Make(event, kEvent51);
    case 55: return Make(event, kEvent55, nullptr, true);
    case 900: return Make(event, kEvent900);
    case 910: return Make(event, kEvent910);
    case 950: return Make(event, kEvent950);
    case 1000: return Make(event, kEvent1000);
    // Other numbers are left to StageCreateUnknown, whose result is returned like that of a known
    // event.
    default: return StageCreateUnknown(event);
  }
}
