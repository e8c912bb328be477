// The enemies of stage 4 and of its battle: dwarves, wisps, krakens, the uro as a chain and as
// a train, the blocks, the boss sham and its minions. IDs come in row order; the train is put in
// front of every record already in the table.
#include <stddef.h>

#include "game/enemy/enemy_table.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

using Row = StageLateRow;

template <size_t N>
i32 Make(i32 event, const Row (&rows)[N], bool front = false) {
  return StageCreateLateRows(event, rows, (i32)N, nullptr, front);
}

// Routines default to -1 in this stage: the caller gives them.
constexpr i32 kCallerRoutine = -1;

// The dwarf: the body, its arm and the arm's hand that attacks.
const Row kEvent10[] = {
    {.r = {.kind = 100, .routine = kCallerRoutine, .hp = 250, .hittable = 1, .radius = 30, .score = 150, .reward = 1, .immune = 0x40, .size = 2, .motion = 0, .mirror = 0}},
    {.r = {.kind = 101, .parent = 0, .routine = kCallerRoutine, .hp = 999, .radius = 10, .immune = 0x40, .size = 1, .motion = 46, .mirror = 1}},
    {.r = {.kind = 102, .parent = 1, .routine = 150, .hp = 999, .radius = 10, .immune = 0x40, .size = 1, .motion = 47, .mirror = 1, .pivotX = 0, .pivotY = -30}},
};

// One wisp as the frame carries it; the other two are copies of it on their own pivots.
constexpr Row kWisp = {.r = {.kind = 310, .parent = 0, .routine = 350, .hp = 90, .hittable = 1, .radius = 20, .score = 100, .reward = 1, .size = 1, .motion = 0, .mirror = 0, .pivotX = 0, .pivotY = 50},
                       .drawLayer = 128, .subStep = 100};
constexpr Row WispAt(f32 x, f32 y) {
  Row w = kWisp;
  w.r.pivotX = x;
  w.r.pivotY = y;
  return w;
}

// The wisp frame: an unhit carrier whose speed is the radius its wisps turn on.
const Row kEvent30[] = {
    {.r = {.kind = 300, .routine = kCallerRoutine, .hp = 9999, .size = 1, .motion = 0, .mirror = 0}, .speed = 200.0f},
    kWisp,
    WispAt(70, -70),
    WispAt(-70, -70),
};

const Row kEvent31[] = {
    {.r = {.kind = 310, .routine = kCallerRoutine, .hp = 90, .hittable = 1, .radius = 20, .score = 100, .reward = 1, .size = 1, .motion = 0, .mirror = 0}, .drawLayer = 128},
};

// One kraken arm; the second copies it before the first's routine turns to 451.
constexpr StageEnemyRow kArm = {.kind = 405, .parent = 0, .routine = 450, .hp = 250, .hittable = 1, .radius = 40, .score = 150, .reward = 1, .size = 2, .motion = 38, .mirror = 0, .jointX = 40, .jointY = -40, .pivotX = 0, .pivotY = 30};
constexpr Row Arm(i32 routine, i32 motion, f32 jointY, f32 pivotY) {
  Row a{.r = kArm};
  a.r.routine = routine;
  a.r.motion = motion;
  a.r.jointY = jointY;
  a.r.pivotY = pivotY;
  return a;
}
// A tentacle piece: a segment (410), a tip (411) or an arm piece (401, 402).
constexpr Row Piece(i32 kind, i32 motion, i32 parent, f32 pivotX, f32 pivotY, f32 jointX) {
  return Row{.r = {.kind = kind, .parent = parent, .routine = kCallerRoutine, .hp = 9999, .size = 2, .motion = motion, .mirror = 0,
                   .jointX = jointX, .jointY = 0, .pivotX = pivotX, .pivotY = pivotY}};
}

// The kraken: the core, two arms, three tentacles of three pieces on each arm, and a piece on
// each arm. Row numbers are the record's place after the core.
const Row kEvent40[] = {
    {.r = {.kind = 400, .routine = kCallerRoutine, .hp = 400, .hittable = 1, .radius = 40, .score = 200, .reward = 1, .size = 2, .motion = 0, .mirror = 0}},
    Arm(451, 38, -40, 30),
    Arm(450, 39, 40, -30),
    Piece(411, 42, 4, -25, 0, 40),
    Piece(410, 41, 5, -25, 0, 15),
    Piece(410, 40, 1, -50, 0, 15),
    Piece(411, 44, 7, -25, 0, 40),
    Piece(410, 43, 8, -25, 0, 15),
    Piece(410, 45, 1, -45, 20, 15),
    Piece(411, 43, 10, -25, 0, 40),
    Piece(410, 45, 11, -25, 0, 15),
    Piece(410, 44, 1, -45, -20, 15),
    Piece(411, 45, 13, -25, 0, 40),
    Piece(410, 44, 14, -25, 0, 15),
    Piece(410, 43, 2, -50, 0, 15),
    Piece(411, 41, 16, -25, 0, 40),
    Piece(410, 40, 17, -25, 0, 15),
    Piece(410, 42, 2, -45, -20, 15),
    Piece(411, 40, 19, -25, 0, 40),
    Piece(410, 42, 20, -25, 0, 15),
    Piece(410, 41, 2, -45, 20, 15),
    Piece(401, 0, 1, 0, 0, 0),
    Piece(402, 0, 2, 0, 0, 0),
};

// The uro chain, far outside the arena: the root, five weak points, the head, four armour
// segments and the tail, each linked to the one before it along the body.
constexpr Row ChainWeak(i32 parent, f32 pivotX) {
  return Row{.r = {.kind = 504, .parent = parent, .routine = 504, .hp = 450, .hittable = 1, .radius = 25, .score = 300, .reward = 1, .size = 1, .motion = 2, .mirror = 1,
                   .jointX = 25, .jointY = 0, .pivotX = pivotX, .pivotY = 0, .visible = 1, .x = 1000, .y = 1000}};
}
constexpr Row ChainArmour(i32 parent) {
  return Row{.r = {.kind = 503, .parent = parent, .routine = 503, .hp = 9999, .hittable = 1, .halfWidth = 15, .halfLength = 40, .size = 1, .motion = 2, .mirror = 1,
                   .jointX = 30, .jointY = 0, .pivotX = -25, .pivotY = 0, .visible = 0, .x = 1000, .y = 1000},
             .guard = 1};
}
constexpr StageEnemyRow kChainHead = {.kind = 501, .parent = 0, .routine = 0, .hp = 9999, .size = 2, .motion = 0, .mirror = 1, .visible = 0, .x = 1000, .y = 1000};
constexpr Row ChainTail() {
  Row t{.r = kChainHead};
  t.r.kind = 502;
  t.r.routine = 502;
  t.r.parent = 5;
  t.r.pivotX = -25;
  t.r.jointX = 80;
  return t;
}
const Row kEvent50[] = {
    {.r = {.kind = 500, .routine = 500, .hp = 1200, .size = 2, .motion = 0, .mirror = 1, .x = 1000, .y = 1000}},
    ChainWeak(6, -80), ChainWeak(7, -30), ChainWeak(8, -30), ChainWeak(9, -30), ChainWeak(10, -30),
    {.r = kChainHead},
    ChainArmour(1), ChainArmour(2), ChainArmour(3), ChainArmour(4),
    ChainTail(),
};

// The uro train: eleven loose records put in front of the table.
constexpr Row TrainWeak() {
  return Row{.r = {.kind = 504, .routine = 504, .hp = 9000, .hittable = 1, .radius = 25, .size = 1, .motion = 0, .mirror = 1, .jointX = 25, .jointY = 0,
                   .visible = 0, .x = 1000, .y = 1000}};
}
constexpr Row TrainArmour() {
  return Row{.r = {.kind = 503, .routine = 503, .hp = 9999, .hittable = 1, .halfWidth = 15, .halfLength = 40, .size = 1, .motion = 0, .mirror = 1,
                   .jointX = 30, .jointY = 0, .visible = 0, .x = 1000, .y = 1000},
             .guard = 1};
}
constexpr StageEnemyRow kTrainHead = {.kind = 501, .routine = 0, .hp = 9999, .size = 2, .motion = 0, .mirror = 1, .visible = 0, .x = 1000, .y = 1000};
constexpr Row TrainTail() {
  Row t{.r = kTrainHead};
  t.r.kind = 502;
  t.r.routine = 502;
  t.r.jointX = 80;
  return t;
}
const Row kEvent55[] = {
    TrainWeak(), TrainWeak(), TrainWeak(), TrainWeak(), TrainWeak(),
    {.r = kTrainHead},
    TrainArmour(), TrainArmour(), TrainArmour(), TrainArmour(),
    TrainTail(),
};

const Row kEvent1000[] = {
    {.r = {.kind = 1000, .routine = 0, .hp = 9000, .hittable = 1, .radius = 30, .size = 1, .motion = 0, .mirror = 0, .fixedId = BossUniqueId}},
};

// The blocks the boss and the block rows lay: plain, solid (stops beams only), guarded.
const Row kEvent2000[] = {
    {.r = {.kind = 2000, .routine = kCallerRoutine, .hp = 9999, .motion = 0, .mirror = 0, .visible = 0, .x = 1000, .y = 1000}},
};
const Row kEvent2010[] = {
    {.r = {.kind = 2010, .routine = kCallerRoutine, .hp = 9999, .halfWidth = 24, .halfLength = 24, .motion = 2, .mirror = 0, .visible = 0, .x = 1000, .y = 1000},
     .invulnerable = 1, .hitMask = 2},
};
const Row kEvent2020[] = {
    {.r = {.kind = 2020, .routine = kCallerRoutine, .hp = 9999, .hittable = 1, .halfWidth = 24, .halfLength = 24, .motion = 2, .mirror = 0, .visible = 0, .x = 1000, .y = 1000},
     .guard = 1},
};
const Row kEvent3100[] = {
    {.r = {.kind = 3100, .routine = kCallerRoutine, .hp = 90, .radius = 20, .size = 1, .motion = 0, .mirror = 0}, .drawLayer = 128},
};

}  // namespace

i32 EnemyCreateStage4(i32 event) {
  switch (event) {
    case 10: return Make(event, kEvent10);
    case 30: return Make(event, kEvent30);
    case 31: return Make(event, kEvent31);
    case 40: return Make(event, kEvent40);
    case 50: return Make(event, kEvent50);
    case 55: return Make(event, kEvent55, true);
    case 1000: return Make(event, kEvent1000);
    case 2000: return Make(event, kEvent2000);
    case 2010: return Make(event, kEvent2010);
    case 2020: return Make(event, kEvent2020);
    case 3100: return Make(event, kEvent3100);
    default: return StageCreateUnknown(event);
  }
}
