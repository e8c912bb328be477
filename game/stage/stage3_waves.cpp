// The enemies of stage 3 and of its battle: vul (wave and flock forms), torto, slater, squid,
// bab, the band, the boss and the boss's wheel. IDs are issued in ascending kind, which is not
// the append order in most events.
#include <stddef.h>

#include "game/enemy/enemy_table.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

// The speed of the late row is never given here: it stays the reset 0.
using Row = StageLateRow;

template <size_t N>
i32 Make(i32 event, const Row (&rows)[N], const i32* ids) {
  return StageCreateLateRows(event, rows, (i32)N, ids, false);
}

// The vul: the body, two wings, the head and the tail gun. Built in ascending kind.
const Row kEvent10[] = {
    {.r = {.kind = 100, .hp = 100, .hittable = 1, .radius = 30, .score = 150, .reward = 1, .immune = 1, .size = 2, .motion = 0, .mirror = 0, .edgeArrow = 1}, .drawLayer = 128},
    {.r = {.kind = 102, .parent = 0, .hp = 9999, .immune = 1, .size = 1, .motion = 20, .mirror = 0, .jointX = 5, .jointY = -10, .pivotX = -24, .pivotY = 32}, .drawLayer = 128},
    {.r = {.kind = 103, .parent = 0, .hp = 9999, .immune = 1, .size = 1, .motion = 21, .mirror = 0, .jointX = 5, .jointY = 10, .pivotX = -24, .pivotY = -32}, .drawLayer = 128},
    {.r = {.kind = 101, .parent = 0, .hp = 9999, .immune = 1, .size = 1, .motion = 0, .mirror = 0}, .drawLayer = 128},
    {.r = {.kind = 104, .parent = 0, .routine = 110, .hp = 9999, .immune = 1, .size = 1, .motion = 1, .mirror = 1, .pivotX = -16, .pivotY = 0}, .drawLayer = 128},
};
const i32 kVulIds[] = {0, 3, 1, 2, 4};

// The flock vul: the same frame, never hittable, in the low layer.
const Row kEvent11[] = {
    {.r = {.kind = 110, .hp = 9999, .radius = 30, .size = 2, .motion = 0, .mirror = 0}},
    {.r = {.kind = 112, .parent = 0, .hp = 9999, .size = 1, .motion = 20, .mirror = 0, .jointX = 5, .jointY = -10, .pivotX = -24, .pivotY = 32}},
    {.r = {.kind = 113, .parent = 0, .hp = 9999, .size = 1, .motion = 21, .mirror = 0, .jointX = 5, .jointY = 10, .pivotX = -24, .pivotY = -32}},
    {.r = {.kind = 111, .parent = 0, .hp = 9999, .size = 1, .motion = 0, .mirror = 0}},
    {.r = {.kind = 114, .parent = 0, .routine = 195, .hp = 9999, .size = 1, .motion = 0, .mirror = 1, .pivotX = -16, .pivotY = 0}},
};

// One torto leg as leg A stands before its offsets and parent link: the other three copy it.
constexpr StageEnemyRow kLegA = {.kind = 202, .routine = 205, .hp = 90, .hittable = 1, .radius = 20, .score = 100, .reward = 1, .immune = 64, .size = 2, .motion = 22, .mirror = 1};

constexpr Row Leg(i32 motion, i32 frame, f32 jointX, f32 jointY) {
  Row leg{.r = kLegA};
  leg.r.motionFrame = frame;
  leg.r.parent = 0;
  leg.r.motion = motion;
  leg.r.pivotX = 0.0f;
  leg.r.pivotY = -20.0f;
  leg.r.jointX = jointX;
  leg.r.jointY = jointY;
  return leg;
}

// The torto: the body, legs B and A, the shell, legs D and C (IDs: body, shell, A, B, C, D).
const Row kEvent20[] = {
    {.r = {.kind = 200, .hp = 320, .hittable = 1, .radius = 50, .score = 150, .reward = 1, .immune = 64, .size = 3, .motion = 0, .mirror = 1}},
    Leg(23, 60, 60, 5),
    Leg(22, 0, -50, 10),
    {.r = {.kind = 201, .parent = 0, .hp = 9999, .immune = 64, .size = 1, .motion = 0, .mirror = 1}},
    Leg(23, 90, 80, 10),
    Leg(22, 30, -20, 15),
};
const i32 kTortoIds[] = {0, 3, 2, 1, 5, 4};

// The slater: the body, its arm (302) and the arm's claw (303) on it, and the head.
const Row kEvent30[] = {
    {.r = {.kind = 300, .hp = 120, .hittable = 1, .radius = 30, .score = 100, .reward = 1, .immune = 1, .size = 1, .motion = 0, .edgeArrow = 1}},
    {.r = {.kind = 302, .parent = 0, .hp = 9999, .immune = 1, .size = 1, .motion = 28, .jointX = -12, .jointY = 0, .pivotX = -14, .pivotY = 20}},
    {.r = {.kind = 303, .parent = 1, .routine = 350, .hp = 9999, .immune = 1, .size = 1, .motion = 29, .jointX = -10, .jointY = 0, .pivotX = 20, .pivotY = 0}},
    {.r = {.kind = 301, .parent = 0, .hp = 9999, .immune = 1, .size = 1, .motion = 0}},
};
const i32 kSlaterIds[] = {0, 3, 1, 2};

const Row kEvent40[] = {
    {.r = {.kind = 400, .hp = 120, .hittable = 1, .radius = 30, .score = 120, .reward = 1, .immune = 32, .size = 2, .motion = 0}},
};

// The bab: a core that is not hit, the wide guarded plate (501) that is hit but takes nothing,
// and a tree of parts on it.
const Row kEvent500[] = {
    {.r = {.kind = 500, .hp = 2800, .radius = 50, .score = 1500, .reward = 1, .size = 2, .motion = 0}},
    {.r = {.kind = 505, .parent = 3, .hp = 9999, .size = 2, .motion = 0, .jointX = -50, .jointY = 0, .pivotX = 0, .pivotY = -100}},
    {.r = {.kind = 502, .parent = 0, .routine = 520, .hp = 9999, .halfWidth = 130, .halfLength = 70, .size = 3, .motion = 35, .jointX = 0, .jointY = 60, .visible = 0, .x = 1000, .y = 1000}},
    {.r = {.kind = 501, .parent = 0, .routine = 510, .hp = 9999, .hittable = 1, .halfWidth = 250, .halfLength = 40, .size = 3, .motion = 0, .jointX = 0, .jointY = -120, .visible = 0, .x = 1000, .y = 1000}, .invulnerable = 1, .guard = 1},
    {.r = {.kind = 503, .parent = 3, .routine = 540, .hp = 9999, .size = 3, .motion = 37, .pivotX = -120, .pivotY = 0}, .subStep = 200},
    {.r = {.kind = 504, .parent = 4, .hp = 9999, .size = 2, .motion = 0, .jointX = -70, .jointY = 0, .pivotX = 0, .pivotY = -100}},
};
const i32 kBabIds[] = {0, 3, 2, 4, 5, 1};

// The band: two undrawn boxes wider than the arena.
const Row kEvent900[] = {
    {.r = {.kind = 900, .routine = 900, .hp = 9999, .hittable = 1, .halfWidth = 640, .halfLength = 55, .motion = 0, .mirror = 0, .visible = 0, .x = 1000, .y = 1000}, .invulnerable = 1, .hitMask = 2},
    {.r = {.kind = 901, .parent = 0, .hp = 9999, .hittable = 1, .halfWidth = 640, .halfLength = 30, .size = 2, .motion = 0, .visible = 0}, .invulnerable = 1, .hitMask = 30},
};

const Row kEvent1000[] = {
    {.r = {.kind = 1000, .hp = 9000, .hittable = 1, .radius = 30, .immune = 64, .size = 1, .motion = 0, .mirror = 0, .fixedId = BossUniqueId}},
};

// The wheel is made without an ID (-1): its caller writes one at once.
const Row kEvent1100[] = {
    {.r = {.kind = 1100, .hp = 500, .hittable = 1, .radius = 45, .motion = 0, .mirror = 0, .visible = 0, .fixedId = -1}},
};

}  // namespace

i32 EnemyCreateStage3(i32 event) {
  switch (event) {
    case 10: return Make(event, kEvent10, kVulIds);
    case 11: return Make(event, kEvent11, kVulIds);
    case 20: return Make(event, kEvent20, kTortoIds);
    case 30: return Make(event, kEvent30, kSlaterIds);
    case 40: return Make(event, kEvent40, nullptr);
    case 500: return Make(event, kEvent500, kBabIds);
    case 900: return Make(event, kEvent900, nullptr);
    case 1000: return Make(event, kEvent1000, nullptr);
    case 1100: return Make(event, kEvent1100, nullptr);
    default: return StageCreateUnknown(event);
  }
}
