// The enemies of stage 2 and of its battle. The build order (and so the unique IDs) differs
// from the table order in most events.
#include "engine/random.h"
#include <stddef.h>

#include "game/enemy/enemy_table.h"
#include "game/shell/game_scene.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

// Builds this stage's enemy groups from fixed tables, except for two kinds of event made at run
// time: the large enemy, whose pods depend on difficulty, and the single records, some of which
// get a random starting step. All of them end in StageCreateRows and return its result. Parent
// values are row indices within the same table, and the ID lists name rows as well, so inserting
// or moving a row means updating both.
const StageEnemyRow kEvent10[] = {
    {.kind = 100, .hp = 150, .hittable = 1, .radius = 30, .score = 150, .reward = 1, .immune = 64, .motion = 0},
    {.kind = 102, .parent = 0, .hp = 9999, .immune = 64, .motion = 0, .jointX = 6, .jointY = -6, .pivotX = -14, .pivotY = 0},
    {.kind = 101, .parent = 0, .hp = 9999, .immune = 64, .motion = 0},
    {.kind = 103, .parent = 2, .hp = 9999, .immune = 64, .motion = 0, .jointX = 10, .jointY = -10, .pivotX = -16, .pivotY = -14},
};
// Builds row 2 before row 1, so the kinds come out in rising order from 100 to 103.
const i32 kEvent10Ids[] = {0, 2, 1, 3};

const StageEnemyRow kEvent20[] = {
    {.kind = 200, .hp = 110, .hittable = 1, .radius = 30, .score = 100, .reward = 1, .immune = 1, .motion = 0},
    {.kind = 203, .parent = 0, .hp = 9999, .immune = 1, .motion = 13, .pivotX = -20, .pivotY = 20},
    {.kind = 201, .parent = 0, .hp = 9999, .immune = 1, .motion = 0},
    {.kind = 202, .parent = 0, .hp = 9999, .immune = 1, .motion = 13, .pivotX = -20, .pivotY = -20},
};
// A rotation, not a swap: rows 0, 2, 3, 1 give kinds 200, 201, 202, 203.
const i32 kEvent20Ids[] = {0, 2, 3, 1};

// None of these rows sets hittable. The two side records have 90 hp each and sit 45 to either side
// of the root.
const StageEnemyRow kEvent25[] = {
    {.kind = 250, .hp = 230, .radius = 30, .score = 100, .reward = 1, .immune = 1, .motion = 0, .mirror = 0},
    {.kind = 252, .parent = 0, .hp = 90, .radius = 30, .score = 50, .reward = 1, .immune = 1, .size = 1, .motion = 0, .pivotX = 45, .pivotY = 0},
    {.kind = 253, .parent = 0, .hp = 90, .radius = 30, .score = 50, .reward = 1, .immune = 1, .size = 1, .motion = 0, .pivotX = -45, .pivotY = 0},
    {.kind = 251, .parent = 0, .hp = 9999, .immune = 1, .motion = 0, .mirror = 0},
};
// Builds the kind-251 record second although it stands last in the table, ahead of both side
// records.
const i32 kEvent25Ids[] = {0, 3, 1, 2};

// The four kind-302 parts form two pairs mirrored in y, one on each side of row 3 in the table.
// They can be destroyed separately, with 130 hp each against the body's 260.
const StageEnemyRow kEvent30[] = {
    {.kind = 300, .routine = 0, .hp = 260, .hittable = 1, .radius = 30, .score = 120, .reward = 1, .immune = 1, .motion = 0},
    {.kind = 302, .parent = 0, .routine = -1, .hp = 130, .hittable = 1, .radius = 30, .score = 100, .reward = 1, .immune = 1, .motion = 0, .pivotX = 20, .pivotY = 30},
    {.kind = 302, .parent = 0, .routine = -1, .hp = 130, .hittable = 1, .radius = 30, .score = 100, .reward = 1, .immune = 1, .motion = 0, .pivotX = 20, .pivotY = -30},
    {.kind = 301, .parent = 0, .routine = -1, .hp = 9999, .immune = 1, .motion = 0},
    {.kind = 302, .parent = 0, .routine = -1, .hp = 130, .hittable = 1, .radius = 30, .score = 100, .reward = 1, .immune = 1, .motion = 0, .pivotX = -10, .pivotY = 40},
    {.kind = 302, .parent = 0, .routine = -1, .hp = 130, .hittable = 1, .radius = 30, .score = 100, .reward = 1, .immune = 1, .motion = 0, .pivotX = -10, .pivotY = -40},
};
// Rows 4 and 5 are built before rows 1 and 2, so the pair with pivotX -10 takes the earlier IDs.
const i32 kEvent30Ids[] = {0, 3, 4, 5, 1, 2};

// Swaps rows 2 and 3 and also the two sets of three pods. Pods 7 to 9, which hang on row 2, are
// therefore built before pods 4 to 6, which hang on row 3.
const i32 kEvent50Ids[] = {0, 1, 3, 2, 7, 8, 9, 4, 5, 6};

// The large enemy: every row is built and takes its ID at every difficulty; the pods beyond the
// difficulty's count are not added.
i32 MakeEvent50(i32 event) {
  // Each arm carries one pod at difficulty 0, two at 1, and three from 2 upwards. Their pivotY
  // values are 0, then 25 and -25, then 40, -5 and -50; only the three-pod layout gives them a
  // motion other than 0.
  const u32 d = gPlayState.difficulty;
  f32 pA = 0.0f, pB = 0.0f;
  i32 a = 0, b = 0, c = 0;
  if (d == 1) {
    pA = 25.0f;
    pB = -25.0f;
  } else if (d >= 2) {
    pA = 40.0f;
    pB = -5.0f;
    a = 19;
    b = 18;
    c = 17;
  }
  // These flags go into append for the second and third pod of each arm. The rows stay in the
  // array when a flag is 0, so the indices in kEvent50Ids hold at every difficulty.
  const u8 madeB = d >= 1 ? 1 : 0;
  const u8 madeC = d >= 2 ? 1 : 0;
  // Built on the stack at each call, because the pod values vary; the array is gone once this
  // function returns.
  const StageEnemyRow rows[] = {
      {.kind = 500, .routine = -1, .hp = 3900, .radius = 30, .score = 1000, .reward = 1, .immune = 64, .size = 3, .motion = 0},
      {.kind = 501, .parent = 0, .routine = -1, .hp = 9999, .immune = 64, .size = 3, .motion = 0},
      {.kind = 503, .parent = 0, .routine = -1, .hp = 9999, .immune = 64, .size = 4, .motion = 16, .jointX = 0, .jointY = -120, .pivotX = -30, .pivotY = 40, .visible = 0},
      {.kind = 502, .parent = 0, .routine = -1, .hp = 9999, .immune = 64, .size = 4, .motion = 15, .jointX = 0, .jointY = 120, .pivotX = -30, .pivotY = -40, .visible = 0},
      {.kind = 505, .parent = 3, .routine = -1, .hp = 460, .radius = 30, .score = 300, .reward = 2, .immune = 64, .size = 1, .motion = a, .pivotY = pA},
      {.kind = 505, .parent = 3, .routine = -1, .hp = 460, .radius = 30, .score = 300, .reward = 2, .immune = 64, .size = 1, .motion = b, .pivotY = pB, .append = madeB},
      {.kind = 505, .parent = 3, .routine = -1, .hp = 460, .radius = 30, .score = 300, .reward = 2, .immune = 64, .size = 1, .motion = c, .pivotY = -50, .append = madeC},
      {.kind = 505, .parent = 2, .routine = -1, .hp = 460, .radius = 30, .score = 300, .reward = 2, .immune = 64, .size = 1, .motion = a, .pivotY = pA},
      {.kind = 505, .parent = 2, .routine = -1, .hp = 460, .radius = 30, .score = 300, .reward = 2, .immune = 64, .size = 1, .motion = b, .pivotY = pB, .append = madeB},
      {.kind = 505, .parent = 2, .routine = -1, .hp = 460, .radius = 30, .score = 300, .reward = 2, .immune = 64, .size = 1, .motion = c, .pivotY = -50, .append = madeC},
  };
  // The 10 is written by hand and must equal both the number of rows above and the length of
  // kEvent50Ids.
  return StageCreateRows(event, rows, 10, kEvent50Ids, false);
}

// The hatched single records draw their starting step.
i32 MakeSingle(i32 event, i32 kind, i32 hp, f32 radius, i32 size, bool drawStep, u8 edgeArrow) {
  i32 step = 0;
  if (drawStep) {
    // The remainder gives a step of 0, 1 or 2. Records that do not ask for a step draw no random
    // number and start at 0.
    const i32 r = GetRandomInt(0, 100);
    step = r % 3;
  }
  const StageEnemyRow row = {.kind = kind, .routine = 0, .hp = hp, .hittable = 1, .radius = radius, .size = size,
                             .motion = 0, .mirror = 0, .edgeArrow = edgeArrow, .step = step};
  return StageCreateRows(event, &row, 1, nullptr, false);
}

// The shared fixed ID is how the stage script finds the boss during the battle.
const StageEnemyRow kEvent1000[] = {
    {.kind = 1000, .routine = 0, .hp = 9000, .hittable = 1, .radius = 30, .size = 1, .motion = 0, .mirror = 0, .fixedId = BossUniqueId}};

// Takes the row count from the array type. The ids list must be equally long, which nothing here
// checks.
template <size_t N>
i32 Make(i32 event, const StageEnemyRow (&rows)[N], const i32* ids = nullptr) {
  return StageCreateRows(event, rows, (i32)N, ids, false);
}

}  // namespace

i32 EnemyCreateStage2(i32 event) {
  switch (event) {
    case 10: return Make(event, kEvent10, kEvent10Ids);
    case 20: return Make(event, kEvent20, kEvent20Ids);
    case 25: return Make(event, kEvent25, kEvent25Ids);
    case 30: return Make(event, kEvent30, kEvent30Ids);
    case 50: return MakeEvent50(event);
    // Events 900 and 920 draw a random step and have no edge arrow; 910 is the reverse, with a
    // step of 0 and the arrow on.
    case 900: return MakeSingle(event, 900, 210, 80.0f, 2, true, 0);
    case 910: return MakeSingle(event, 910, 460, 40.0f, 3, false, 1);
    case 920: return MakeSingle(event, 920, 50, 30.0f, 1, true, 0);
    case 1000: return Make(event, kEvent1000);
    default: return StageCreateUnknown(event);
  }
}
