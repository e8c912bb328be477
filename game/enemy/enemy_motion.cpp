/*
 * Animates jointed enemies by hanging a part on a pivot point of its parent and turning it by
 * keyed motions. A constant list of keys is copied into EnemyMotionTable at init, and placing
 * looks the table up by the part's motion number, so init has to run before keyed parts can move.
 * Placing goes from parent to child: it reads the parent's finished position and angle, writes the
 * part's record in EnemyTable, then descends to the part's own children. A second path lets a part
 * trail its parent's angle by a lag instead of following keys.
 */
#include "game/enemy/enemy_motion.h"

#include <cmath>

#include "engine/app_frame.h"
#include "game/enemy/enemy_table.h"
#include "game/shell/geometry.h"

// Indexed directly by motion number. Numbers with no row in kMotions, such as 33 and 36, stay at
// length 0 without keys, and EnemyPartPlace checks for that before reading.
JointMotion EnemyMotionTable[kEnemyMotionCount];

namespace {

constexpr f32 kHalfPi = 1.57079637f;

// One row of the constant list. Key times are fractions of the length, rising from 0 at the first
// key to 1 at the last; the search and the blending in EnemyPartPlace depend on that order.
struct MotionSource {
  // Used unchecked as an index into EnemyMotionTable, so it must stay below kEnemyMotionCount.
  // Numbers 0 to 2 are modes in EnemyPartPlace and would never be played from keys.
  i32 number;
  i32 length;
  // With 1 the frame counter wraps round at the length; with 0 it runs on and the part holds its
  // last key. Looping rows end on the pose they begin with, so the wrap does not show.
  u8 loop;
  // Has to match the keys written out in the row: the slots after them are zero-filled, and
  // copying one would put a key of time 0 after the key of time 1.
  i32 keyCount;
  MotionKey keys[6];
};

// Columns: motion number, length in frames, loop, key count, then the keys as
// (time, joint angle, offset x, offset y).
const MotionSource kMotions[] = {
    {3, 160, 1, 6, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, -0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.625f, 0.6f, 0.0f, 0.0f}, {0.75f, 1.2f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {4, 160, 1, 6, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.625f, 0.6f, 0.0f, 0.0f}, {0.75f, 1.2f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {5, 60, 0, 3, {{0.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 0.4f, 0.0f, 0.0f}, {1.0f, -0.2f, 0.0f, 0.0f}}},
    {6, 160, 1, 6, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, -0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.625f, 0.6f, 0.0f, 0.0f}, {0.75f, 1.2f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {7, 160, 1, 6, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.625f, 0.6f, 0.0f, 0.0f}, {0.75f, 1.2f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {8, 180, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.4f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, -0.2f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {9, 180, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, -0.4f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.2f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {10, 150, 1, 2, {{0.0f, -0.3f, 0.0f, 0.0f}, {1.0f, -0.3f, 0.0f, 0.0f}}},
    {11, 100, 0, 2, {{0.0f, -0.3f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {12, 150, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.0f, 5.0f, 5.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.0f, -5.0f, -5.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {13, 300, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.15f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, -0.15f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {14, 300, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.0f, 2.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.0f, -10.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {15, 300, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, -0.25f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.1f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {16, 300, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.25f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, -0.1f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {17, 420, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.25f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, -0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {18, 420, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.35f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, -0.35f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {19, 420, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, -0.25f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {20, 50, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.2f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, -0.1f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {21, 50, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, -0.2f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.1f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {22, 50, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.3f, 0.1f, 0.0f, 15.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.8f, -0.05f, 0.0f, 10.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {23, 50, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.3f, -0.15f, 0.0f, 10.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.8f, 0.075f, 0.0f, 15.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {24, 80, 0, 4, {{0.0f, -0.75f, 0.0f, 10.0f}, {0.5f, -0.5f, 0.0f, 10.0f}, {0.75f, -0.15f, 0.0f, 5.0f}, {1.0f, 0.3f, 0.0f, 0.0f}}},
    {25, 80, 0, 4, {{0.0f, 0.5f, 0.0f, 35.0f}, {0.5f, 0.5f, 0.0f, 35.0f}, {0.75f, 0.1f, 0.0f, 10.0f}, {1.0f, -0.3f, 0.0f, -15.0f}}},
    {26, 60, 0, 3, {{0.0f, 0.3f, 0.0f, 0.0f}, {0.5f, -0.1f, 0.0f, 5.0f}, {1.0f, -0.5f, 0.0f, 10.0f}}},
    {27, 60, 0, 3, {{0.0f, -0.3f, 0.0f, -15.0f}, {0.5f, 0.1f, 0.0f, 10.0f}, {1.0f, 0.5f, 0.0f, 35.0f}}},
    {28, 160, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.75f, 0.0f, 0.0f}, {0.5f, 1.5f, 0.0f, 0.0f}, {0.75f, 0.75f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {29, 120, 1, 5, {{0.0f, -0.8f, 0.0f, 0.0f}, {0.25f, 0.1f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f, 0.0f}, {0.75f, 0.0f, 0.0f, 0.0f}, {1.0f, -0.8f, 0.0f, 0.0f}}},
    {30, 30, 1, 3, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.0f, 0.0f, 10.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {31, 400, 1, 4, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.5f, 0.0f, 0.0f}, {0.75f, -0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {32, 400, 1, 4, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, -0.5f, 0.0f, 0.0f}, {0.75f, 0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {34, 50, 0, 3, {{0.0f, 0.0f, 0.0f, -20.0f}, {0.5f, 0.0f, 0.0f, -15.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {35, 20, 1, 3, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {37, 150, 1, 3, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.1f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {38, 350, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.25f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, -0.25f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {39, 350, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, -0.25f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.25f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {40, 200, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.25f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, -0.25f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {41, 175, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.35f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, -0.35f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {42, 225, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.25f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, -0.25f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {43, 200, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, -0.25f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.25f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {44, 175, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, -0.35f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.35f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {45, 225, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, -0.25f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.25f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {46, 160, 1, 6, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, -0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.625f, 0.6f, 0.0f, 0.0f}, {0.75f, 1.2f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {47, 160, 1, 6, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.625f, 0.6f, 0.0f, 0.0f}, {0.75f, 1.2f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {48, 200, 1, 3, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {49, 200, 1, 3, {{0.0f, -kHalfPi, 0.0f, 0.0f}, {0.5f, -kHalfPi, 0.0f, 0.0f}, {1.0f, -kHalfPi, 0.0f, 0.0f}}},
    {50, 200, 1, 3, {{0.0f, kPi, 0.0f, 0.0f}, {0.5f, kPi, 0.0f, 0.0f}, {1.0f, kPi, 0.0f, 0.0f}}},
    {51, 200, 1, 3, {{0.0f, kHalfPi, 0.0f, 0.0f}, {0.5f, kHalfPi, 0.0f, 0.0f}, {1.0f, kHalfPi, 0.0f, 0.0f}}},
    {52, 200, 1, 5, {{0.0f, -0.5f, 0.0f, 0.0f}, {0.25f, -0.75f, 0.0f, 0.0f}, {0.5f, -0.5f, 0.0f, 0.0f}, {0.75f, -0.25f, 0.0f, 0.0f}, {1.0f, -0.5f, 0.0f, 0.0f}}},
    {53, 200, 1, 5, {{0.0f, -2.6f, 0.0f, 0.0f}, {0.25f, -2.35f, 0.0f, 0.0f}, {0.5f, -2.6f, 0.0f, 0.0f}, {0.75f, -2.85f, 0.0f, 0.0f}, {1.0f, -2.6f, 0.0f, 0.0f}}},
    {54, 200, 1, 5, {{0.0f, 2.6f, 0.0f, 0.0f}, {0.25f, 2.35f, 0.0f, 0.0f}, {0.5f, 2.6f, 0.0f, 0.0f}, {0.75f, 2.85f, 0.0f, 0.0f}, {1.0f, 2.6f, 0.0f, 0.0f}}},
    {55, 200, 1, 5, {{0.0f, 0.5f, 0.0f, 0.0f}, {0.25f, 0.75f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f, 0.0f}, {0.75f, 0.25f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f, 0.0f}}},
    {56, 200, 1, 5, {{0.0f, 0.3f, 0.0f, 0.0f}, {0.25f, 0.8f, 0.0f, 0.0f}, {0.5f, 0.3f, 0.0f, 0.0f}, {0.75f, -0.2f, 0.0f, 0.0f}, {1.0f, 0.3f, 0.0f, 0.0f}}},
    {57, 200, 1, 5, {{0.0f, -0.3f, 0.0f, 0.0f}, {0.25f, -0.8f, 0.0f, 0.0f}, {0.5f, -0.3f, 0.0f, 0.0f}, {0.75f, 0.2f, 0.0f, 0.0f}, {1.0f, -0.3f, 0.0f, 0.0f}}},
    {58, 170, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, -0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {59, 170, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, -0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {60, 360, 1, 5, {{0.0f, 0.3f, 0.0f, 0.0f}, {0.25f, 0.8f, 0.0f, 0.0f}, {0.5f, 0.3f, 0.0f, 0.0f}, {0.75f, -0.2f, 0.0f, 0.0f}, {1.0f, 0.3f, 0.0f, 0.0f}}},
    {61, 360, 1, 5, {{0.0f, -0.3f, 0.0f, 0.0f}, {0.25f, -0.8f, 0.0f, 0.0f}, {0.5f, -0.3f, 0.0f, 0.0f}, {0.75f, 0.2f, 0.0f, 0.0f}, {1.0f, -0.3f, 0.0f, 0.0f}}},
    {62, 270, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, -0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {63, 270, 1, 5, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, -0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.75f, 0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {64, 300, 1, 5, {{0.0f, -0.5f, 0.0f, 0.0f}, {0.25f, -0.75f, 0.0f, 0.0f}, {0.5f, -0.5f, 0.0f, 0.0f}, {0.75f, -0.25f, 0.0f, 0.0f}, {1.0f, -0.5f, 0.0f, 0.0f}}},
    {65, 300, 1, 5, {{0.0f, 0.5f, 0.0f, 0.0f}, {0.25f, 0.75f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f, 0.0f}, {0.75f, 0.25f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f, 0.0f}}},
    {66, 300, 1, 5, {{0.0f, 0.75f, 0.0f, 0.0f}, {0.25f, 1.0f, 0.0f, 0.0f}, {0.5f, 0.75f, 0.0f, 0.0f}, {0.75f, 0.5f, 0.0f, 0.0f}, {1.0f, 0.75f, 0.0f, 0.0f}}},
    {67, 300, 1, 5, {{0.0f, -0.75f, 0.0f, 0.0f}, {0.25f, -0.5f, 0.0f, 0.0f}, {0.5f, -0.75f, 0.0f, 0.0f}, {0.75f, -1.0f, 0.0f, 0.0f}, {1.0f, -0.75f, 0.0f, 0.0f}}},
    {68, 100, 0, 2, {{0.0f, 0.25f, 0.0f, 0.0f}, {1.0f, -0.25f, 0.0f, 0.0f}}},
    {69, 100, 0, 2, {{0.0f, -0.25f, 0.0f, 0.0f}, {1.0f, 0.25f, 0.0f, 0.0f}}},
    {70, 200, 1, 3, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, -5.0f, -5.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {71, 200, 1, 3, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, -5.0f, -5.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {72, 200, 1, 3, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 5.0f, -5.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {73, 100, 1, 6, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, -0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.625f, 0.6f, 0.0f, 0.0f}, {0.75f, 1.2f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {74, 100, 1, 6, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {0.625f, 0.6f, 0.0f, 0.0f}, {0.75f, 1.2f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {75, 150, 1, 3, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    {76, 150, 1, 3, {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, -0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
};

// Swapping with an empty temporary gives the memory back, which clear() alone need not do. Length
// and loop are left as they were.
void ClearMotion(JointMotion& m) {
  std::vector<MotionKey>().swap(m.keys);
}

// Rotates (x, y) by the angle.
void Turned(f32 x, f32 y, f32 angle, f32* out) {
  out[0] = x;
  out[1] = y;
  VectorRotate(out, angle);
}

}  // namespace

// Emptying the whole table first makes a repeated call harmless: without it push_back would add a
// second run of keys behind the first, and the times would no longer rise.
void EnemyMotionInit() {
  WriteLog("-------------------------->> EnemyMotion Init start <<--------------------------\n");
  for (JointMotion& m : EnemyMotionTable) {
    ClearMotion(m);
    m.length = 0;
    m.loop = 0;
  }
  for (const MotionSource& s : kMotions) {
    JointMotion& m = EnemyMotionTable[s.number];
    m.length = s.length;
    m.loop = s.loop;
    for (i32 k = 0; k < s.keyCount; ++k) m.keys.push_back(s.keys[k]);
  }
  WriteLog("-------------------------->> EnemyMotion Init orver <<--------------------------\n");
}

// Once the keys are gone, a part still carrying a keyed motion number falls back to keeping its
// angle in EnemyPartPlace.
void EnemyMotionExit() {
  WriteLog("-------------------------->> EnemyMotion Exit start <<--------------------------\n");
  for (JointMotion& m : EnemyMotionTable) ClearMotion(m);
  WriteLog("-------------------------->> EnemyMotion Exit orver <<--------------------------\n");
}

// Places part p on its parent q, with m as the mirror flag, and then everything hanging below p.
// The parent must already be placed for this frame. A call also moves a keyed part's clock on by
// one, so two calls in a frame would play its motion at double speed.
void EnemyPartPlace(i32 p, i32 q, u8 m) {
  // Mode 2 leaves the record wholly untouched, and because the return comes before the scan for
  // children, the parts below it are not placed from here either.
  if (EnemyTable[(size_t)p].motion == 2) return;
  EnemyRecord& P = EnemyTable[(size_t)p];
  const EnemyRecord& Q = EnemyTable[(size_t)q];
  f32 sx = 1.0f, sy = 1.0f;
  // Mirroring flips the offsets along one axis, chosen by the parent's direction: x when it points
  // within a quarter turn of +x, otherwise y. Only the x case also reverses the key's joint angle,
  // since that is multiplied by sx alone.
  if (m != 0) {
    if (std::fabs(Q.angle) < kHalfPi)
      sx = -1.0f;
    else
      sy = -1.0f;
  }
  P.mirror = m;
  // The parent's scale replaces the part's own, and as children are placed afterwards it passes
  // down the whole chain.
  P.scaleX = Q.scaleX;
  const f32 s = P.scaleX;

  // Mode 0 takes the parent's angle, mode 1 keeps the part's own, and numbers above 2 play keys.
  // Working on a copy leaves P.motion as it is when the fallback below sets 1, so the message is
  // logged again on the next call.
  i32 motion = P.motion;
  // The range test has to stand before the table lookup, so that a number past the end is never
  // used as an index.
  if (motion < 0 || (motion > 2 && (motion >= kEnemyMotionCount || EnemyMotionTable[motion].keys.empty()))) {
    // A motion without keys (a part left at its reset -1, or an empty number) has nothing to
    // read: the part keeps its angle, as in mode 1.
    WriteLog("▲関節モーション %d にキーがありません (敵ユニークID %d)\n", motion, P.uniqueId);
    motion = 1;
  }
  f32 keyX = 0.0f, keyY = 0.0f;
  // Stays null unless keys are played, which is how the end of the placing knows whether to move
  // the clock on.
  const JointMotion* jm = nullptr;
  if (motion == 0) {
    P.heading = Q.angle;
    P.angle = Q.angle;
  } else if (motion > 2) {
    jm = &EnemyMotionTable[motion];
    const std::vector<MotionKey>& K = jm->keys;
    const i32 L = jm->length;
    const i32 t = P.motionFrame;
    // The check above has ruled out an empty list, so the subtraction cannot wrap round.
    const size_t last = K.size() - 1;
    // Finds the first key whose frame is not before t. In motion 3 (length 160) the keys fall on
    // frames 0, 40, 80, 100, 120 and 160, so t = 50 stops at k = 2.
    size_t k = 0;
    while (k < last && !(t <= (i32)((f32)L * K[k].time))) ++k;
    P.heading = Q.angle;
    f32 A, X, Y;
    if (t == 0) {
      A = K[0].jointAngle, X = K[0].offsetX, Y = K[0].offsetY;
    } else if (t >= L) {
      // Motions that do not loop rest here once their clock has passed the length.
      A = K[last].jointAngle, X = K[last].offsetX, Y = K[last].offsetY;
    } else if (t == (i32)((f32)L * K[k].time) || k == 0) {
      // Key frames are cut to whole numbers: in motion 41 the key at 0.25 of 175 falls on 43, not
      // 43.75, and is taken exactly there. The test for k == 0 catches a negative frame, which
      // would otherwise read the key before the first.
      A = K[k].jointAngle, X = K[k].offsetX, Y = K[k].offsetY;
    } else {
      // f is the share of the way from key k - 1 to key k. For motion 3 at t = 50 it is (0.3125 -
      // 0.25) / 0.25 = 0.25, so the joint angle is 0.25 * 0 + 0.75 * -0.5 = -0.375.
      const f32 f = ((f32)t / (f32)L - K[k - 1].time) / (K[k].time - K[k - 1].time);
      const f32 g = 1.0f - f;
      A = f * K[k].jointAngle + g * K[k - 1].jointAngle;
      X = f * K[k].offsetX + g * K[k - 1].offsetX;
      Y = f * K[k].offsetY + g * K[k - 1].offsetY;
    }
    // The joint angle is relative to the parent, so a part swings with its parent and adds its own
    // motion on top.
    P.heading += sx * A;
    P.angle = P.heading;
    keyX = X * s;
    keyY = Y * s;
  }

  // The pivot is a point in the parent's frame and the joint a point in the part's frame;
  // subtracting the turned joint lays one on the other. With the parent at x = 100, all angles 0,
  // scale 1, no mirror, pivot x 10 and joint x -5, the part lands at 100 + 10 + 5 = 115. The
  // part's angle must be settled before this.
  f32 pivot[2], joint[2], key[2];
  Turned(P.pivotOffset[0] * s * sx, P.pivotOffset[1] * s * sy, Q.angle, pivot);
  Turned(P.jointOffset[0] * s * sx, P.jointOffset[1] * s * sy, P.angle, joint);
  Turned(keyX * sx, keyY * sy, P.angle, key);
  P.position[0] = Q.position[0] + pivot[0] - joint[0] + key[0];
  P.position[1] = Q.position[1] + pivot[1] - joint[1] + key[1];
  if (jm) {
    P.motionFrame += 1;
    // Frame L itself is shown before the wrap, and L + 1 becomes 1 rather than 0, because frames 0
    // and L hold the same pose. Motion 35, of length 20, thus repeats every 20 calls.
    if (jm->loop && P.motionFrame > jm->length) P.motionFrame -= jm->length;
  }
  // Wrapped before the children are visited, since they read this angle as their parent's and
  // compare its size with a quarter turn.
  AngleWrap(&P.angle);
  AngleWrap(&P.heading);

  const i32 id = P.uniqueId;
  // Children are found by their parent id across the whole table and get the same mirror flag. The
  // parent links must not form a ring, or the recursion would not end.
  for (i32 j = 0; j < (i32)EnemyTable.size(); ++j)
    if (EnemyTable[(size_t)j].parentId == id) EnemyPartPlace(j, p, m);
}

// Turns the part by 1 / lag of the angle still missing on each call, then sets its joint back on
// the parent's pivot. If AngleDiff gives 0.8 and lag is 4, the part turns 0.2; a lag of 1 closes
// the gap at once. A lag of 0 means no movement and also keeps the division from running.
void EnemyPartPlaceLagging(i32 p, f32 lag) {
  if (lag == 0.0f) return;
  const i32 q = EnemyFindById(EnemyTable[(size_t)p].parentId);
  if (q < 0) return;  // no parent to follow: the part stays as it is
  EnemyRecord& P = EnemyTable[(size_t)p];
  const EnemyRecord& Q = EnemyTable[(size_t)q];
  f32 pivot[2];
  // Offsets are used at plain size here, with neither scale nor mirror, and the part's children
  // are not visited.
  Turned(P.pivotOffset[0], P.pivotOffset[1], Q.angle, pivot);
  const f32 vx = Q.position[0] + pivot[0];
  const f32 vy = Q.position[1] + pivot[1];
  P.angle += AngleDiff(P.angle, Q.angle) / lag;
  AngleWrap(&P.angle);
  f32 joint[2];
  // Uses the angle just changed, so the joint stays on the pivot while the rest of the part swings
  // behind.
  Turned(P.jointOffset[0], P.jointOffset[1], P.angle, joint);
  P.position[0] = vx - joint[0];
  P.position[1] = vy - joint[1];
}
