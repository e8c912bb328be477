// What every boss draw shares: the opening steps, the view of the record it reads, the poses,
// the forward-or-back choice, the frame forms and the plane drawn through the sets' frame
// accessor with its optional after-image. The draws write no record and keep no state.
#pragma once
#include "engine/types.h"
#include "game/enemy/enemy_sprite.h"

class Model;

// The fields of a boss record that its draw reads, taken once at the start of a call.
struct BossView {
  i32 kind;
  i32 routine;
  i32 stepTimer;
  i32 age;
  f32 angle;
  f32 heading;
  f32 speed;
  f32 scaleX;
  f32 scaleY;
  u8 mirror;
  u8 visible;
  i32 extraUpdates;
  i32 parentId;
  f32 position[3];
};
BossView BossViewOf(i32 index);

// The lookup of the heroine (the lost-player line when she is missing; the draw goes on) and
// the Normal blend.
void BossDrawBegin();

// The ways a boss plane is turned.
enum BossPose : u8 {
  BOSS_POSE_NONE,      // no turn
  BOSS_POSE_UPRIGHT,   // half turn about Y when facing +x
  BOSS_POSE_AIMED,     // about Z to angle + pi, then half turn about X when facing +x
  BOSS_POSE_DASH,      // about Z to angle + pi
  BOSS_POSE_MIRROR,    // half turn about Y when the mirror byte is 1
  BOSS_POSE_REVERSED,  // half turn about Y always
};

// |angle| < pi/2, strictly, in single precision: exactly pi/2 faces neither way.
bool BossFacesPlusX(f32 angle);
void BossPose(SpriteLayer* layer, u8 pose, const BossView& v);
// The forward set when the boss faces and moves toward the same side, the back set otherwise.
i32 BossWalkSet(const BossView& v, i32 forward, i32 back);

// Frame forms on a counter n that is never negative.
// (n / 5) mod 4: 0, 1, 2, 3.
i32 BossCycle4(i32 n);
// (n / 5) mod 4 with 3 shown as 1: 0, 1, 2, 1.
i32 BossCycle3Back(i32 n);
// (n / 5) mod 4 with 3 shown as 2: 0, 1, 2, 2.
i32 BossCycle3Hold(i32 n);
// (n / 5) mod 2.
i32 BossAlternate(i32 n);
// min((t - s) / d, last) once t >= s, 0 before.
i32 BossOneShot(i32 t, i32 s, i32 d, i32 last);

// A plane layer at the record's (x, y) in the given pose, white when `white`.
SpriteLayer BossLayer(const BossView& v, u8 pose, bool white);
// Frame `frame` of set `set` by the plane recipe. A frame the set does not have draws nothing
// and gives null.
Model* BossDrawPlane(i32 set, i32 frame, const SpriteLayer& layer);
// The after-image of a plane just drawn: nothing for a null plane.
void BossAfterImage(Model* plane, i32 colourKind, u8 flip, const BossView& v);

// What a row of a boss's table shows for the record: one plane of a set, its pose, whether the
// row sets white and whether it leaves a trail.
enum BossTrail : u8 { BOSS_TRAIL_NONE, BOSS_TRAIL_FLIP, BOSS_TRAIL_NO_FLIP };
struct BossPick {
  i32 set = -1;
  i32 frame = 0;
  u8 pose = BOSS_POSE_UPRIGHT;
  u8 white = 1;
  u8 trail = BOSS_TRAIL_NONE;
};
// False: the row draws nothing for these counters.
using BossPickFn = bool (*)(const BossView& v, BossPick* out);
struct BossRow {
  i32 routine;
  BossPickFn pick;
};
// The pick of the routine's row, or of `fallback` (null: nothing) when no row names it.
template <i32 N>
bool BossPickRow(const BossRow (&rows)[N], BossPickFn fallback, const BossView& v, BossPick* out) {
  for (const BossRow& row : rows)
    if (row.routine == v.routine) return row.pick(v, out);
  return fallback ? fallback(v, out) : false;
}
// The pick drawn by the plane recipe; the plane, or null when the set lacks the frame.
Model* BossDrawPick(const BossView& v, const BossPick& pick);
