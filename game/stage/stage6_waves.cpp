// The enemies of stage 6 and of its battle: the small craft, the carrier ships with their
// sections, the craft a carrier launches, the record the boss makes, and the boss sb. Every
// record faces left (mirror 0); unique IDs are issued in table order.
#include <stddef.h>

#include "game/enemy/enemy_table.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

// Row 0 is the body and the only row marked hittable; the other rows are parts with hp 9999. A
// parent is the position of a row in the same table, so putting a row before the body would attach
// the parts to the wrong record. Designated initializers have to follow the field order of
// StageEnemyRow, and fields left out take the struct's defaults.
const StageEnemyRow kEvent10[] = {
    {.kind = 100, .routine = -1, .hp = 110, .hittable = 1, .radius = 30, .score = 120, .reward = 1, .immune = 1, .size = 1, .motion = 0, .mirror = 0},
    {.kind = 102, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .motion = 0, .mirror = 0, .pivotX = 30, .pivotY = 10},
    {.kind = 102, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .motion = 0, .mirror = 0, .pivotX = -30, .pivotY = 10},
    {.kind = 103, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .motion = 75, .mirror = 0, .jointX = 0, .jointY = 25, .pivotX = 45, .pivotY = 5},
    {.kind = 104, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .motion = 76, .mirror = 0, .jointX = 0, .jointY = 25, .pivotX = -45, .pivotY = 5},
    {.kind = 101, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .motion = 0, .mirror = 0},
};

// The tail (kind 154) hangs from the kind-153 part and has its own routine already.
const StageEnemyRow kEvent15[] = {
    {.kind = 150, .routine = -1, .hp = 110, .hittable = 1, .radius = 30, .score = 120, .reward = 1, .immune = 1, .size = 1, .motion = 0, .mirror = 0},
    {.kind = 152, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .motion = 0, .mirror = 0, .pivotX = -20, .pivotY = 15},
    {.kind = 151, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .motion = 0, .mirror = 0},
    {.kind = 152, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .motion = 0, .mirror = 0, .pivotX = -40, .pivotY = 12},
    {.kind = 153, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .motion = 73, .mirror = 0, .pivotX = -20, .pivotY = 0, .motionFrame = 30},
    {.kind = 154, .parent = 4, .routine = 190, .hp = 9999, .immune = 1, .motion = 74, .mirror = 0, .pivotX = 0, .pivotY = -28, .motionFrame = 30},
};

// Unlike events 10 and 15, two parts can be hit as well: kinds 203 and 202 have 180 hp each,
// against the body's 240, and sit 64 to either side of it. The three use halfWidth and halfLength
// in place of a radius. Both parts come with routine 250, while the body gets its angle, heading
// and speed from the script's Spawn.
const StageEnemyRow kEvent20[] = {
    {.kind = 200, .routine = -1, .hp = 240, .hittable = 1, .halfWidth = 50, .halfLength = 20, .score = 150, .reward = 1, .immune = 32, .motion = 0, .mirror = 0},
    {.kind = 203, .parent = 0, .routine = 250, .hp = 180, .hittable = 1, .halfWidth = 60, .halfLength = 20, .score = 100, .reward = 1, .immune = 32, .motion = 0, .mirror = 0, .jointX = 0, .jointY = 64},
    {.kind = 202, .parent = 0, .routine = 250, .hp = 180, .hittable = 1, .halfWidth = 60, .halfLength = 20, .score = 100, .reward = 1, .immune = 32, .motion = 0, .mirror = 0, .jointX = 0, .jointY = -64},
    {.kind = 201, .parent = 0, .routine = -1, .hp = 9999, .immune = 32, .motion = 0, .mirror = 0},
};

// Drawn in front of the others; the body cannot be locked on to.
const StageEnemyRow kEvent30[] = {
    {.kind = 300, .routine = -1, .hp = 220, .radius = 30, .score = 150, .reward = 1, .immune = 64, .motion = 0, .mirror = 0, .visible = 0, .drawLayer = 256},
    {.kind = 302, .parent = 0, .routine = -1, .hp = 9999, .immune = 64, .motion = 0, .mirror = 0, .jointX = 20, .jointY = 0, .pivotX = -50, .pivotY = 0, .drawLayer = 256},
    {.kind = 303, .parent = 0, .routine = -1, .hp = 9999, .immune = 64, .motion = 0, .mirror = 0, .jointX = 0, .jointY = 20, .pivotX = 0, .pivotY = -50, .drawLayer = 256},
    {.kind = 304, .parent = 0, .routine = -1, .hp = 9999, .immune = 64, .motion = 0, .mirror = 0, .jointX = -20, .jointY = 0, .pivotX = 50, .pivotY = 0, .drawLayer = 256},
    {.kind = 305, .parent = 0, .routine = -1, .hp = 9999, .immune = 64, .motion = 0, .mirror = 0, .jointX = 0, .jointY = -20, .pivotX = 0, .pivotY = 50, .drawLayer = 256},
    {.kind = 301, .parent = 0, .routine = -1, .hp = 9999, .immune = 64, .motion = 0, .mirror = 0, .drawLayer = 256},
};

// A side section of the carrier: the upper row (pivot y 155) and the lower row have their own
// routines.
constexpr StageEnemyRow CarrierSide(f32 x, f32 y) {
  // The sign of y picks the routine: 155 gives 750 and -155 gives 751, and 0 would count as the
  // lower row. The section starts hidden at (2000, 2000) like the body, and no hittable value is
  // given, so the struct's default applies until something changes it.
  return {.kind = 710, .parent = 0, .routine = y > 0.0f ? 750 : 751, .hp = 160, .radius = 30, .score = 100, .reward = 0,
          .size = 3, .motion = 1, .mirror = 0, .pivotX = x, .pivotY = y, .visible = 0, .x = 2000, .y = 2000};
}

// The carrier waits off the field until its routine places it.
const StageEnemyRow kEvent70[] = {
    {.kind = 700, .routine = -1, .hp = 1300, .radius = 140, .score = 500, .reward = 5, .size = 3, .motion = 0, .mirror = 0, .x = 2000, .y = 2000},
    CarrierSide(300, 155),  CarrierSide(-300, 155), CarrierSide(300, -155), CarrierSide(-300, -155),
    CarrierSide(400, 155),  CarrierSide(-400, 155), CarrierSide(400, -155), CarrierSide(-400, -155),
    CarrierSide(500, 155),  CarrierSide(-500, 155), CarrierSide(500, -155), CarrierSide(-500, -155),
    {.kind = 701, .parent = 0, .routine = 710, .hp = 9999, .hittable = 1, .halfWidth = 300, .halfLength = 140, .size = 3, .motion = 0, .mirror = 0, .pivotX = 435, .pivotY = 0, .visible = 0, .x = 2000, .y = 2000, .invulnerable = 1},
    {.kind = 702, .parent = 0, .routine = 710, .hp = 9999, .hittable = 1, .halfWidth = 300, .halfLength = 140, .size = 3, .motion = 0, .mirror = 0, .pivotX = -435, .pivotY = 0, .visible = 0, .x = 2000, .y = 2000, .invulnerable = 1},
    {.kind = 703, .parent = 0, .routine = 715, .hp = 9999, .halfWidth = 300, .halfLength = 120, .size = 3, .motion = 0, .mirror = 0, .visible = 0, .x = 2000, .y = 2000, .invulnerable = 1},
};

// A single record without parts, hidden at creation. The stage's own script spawns neither this
// event nor 76.
const StageEnemyRow kEvent75[] = {
    {.kind = 750, .routine = -1, .hp = 560, .hittable = 1, .halfWidth = 100, .halfLength = 20, .score = 300, .reward = 0, .motion = 2, .mirror = 0, .visible = 0, .drawLayer = 128}};
// Differs from event 75 only in its kind, which lets code that goes by kind tell the two apart. A
// change to hp, size or score in one has to be repeated in the other if they are to stay equal.
const StageEnemyRow kEvent76[] = {
    {.kind = 760, .routine = -1, .hp = 560, .hittable = 1, .halfWidth = 100, .halfLength = 20, .score = 300, .reward = 0, .motion = 2, .mirror = 0, .visible = 0, .drawLayer = 128}};
// Has 260 hp but no hittable or score value, so both stay at the struct's defaults.
const StageEnemyRow kEvent900[] = {{.kind = 900, .routine = 0, .hp = 260, .radius = 30, .size = 1, .motion = 0, .mirror = 0}};
// The fixed ID is what lets phase 16 of the stage script find the boss with EnemyFindById; with an
// ID issued in table order, that phase would not recognise it and the battle would not end. The
// row is hittable, but the script clears the flag on the new record while talk 61 runs.
const StageEnemyRow kEvent1000[] = {
    {.kind = 1000, .routine = 0, .hp = 9000, .hittable = 1, .radius = 30, .size = 1, .motion = 0, .mirror = 0, .fixedId = BossUniqueId}};

// N comes from the array itself, so a row added to a table is counted without further change. The
// result goes back unchanged through EnemyCreateStage6.
template <size_t N>
i32 Make(i32 event, const StageEnemyRow (&rows)[N]) {
  return StageCreateRows(event, rows, (i32)N, nullptr, false);
}

}  // namespace

// Turns an event number into its table. A new event needs both a table above and a case here;
// without the case it falls to StageCreateUnknown. The numbers have to agree with those the stage
// script passes to Spawn: 10, 15, 20, 30, 70 and 1000.
i32 EnemyCreateStage6(i32 event) {
  switch (event) {
    case 10: return Make(event, kEvent10);
    case 15: return Make(event, kEvent15);
    case 20: return Make(event, kEvent20);
    case 30: return Make(event, kEvent30);
    case 70: return Make(event, kEvent70);
    case 75: return Make(event, kEvent75);
    case 76: return Make(event, kEvent76);
    case 900: return Make(event, kEvent900);
    case 1000: return Make(event, kEvent1000);
    default: return StageCreateUnknown(event);
  }
}
