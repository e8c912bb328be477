// The mira boss on screen: one 96 x 96 plane a call, the warp squashed into a dark line and
// stretched back, and trails behind the dash and the lunge.
#include "engine/model.h"
#include "game/boss/boss.h"
#include "game/boss/boss_draw.h"

namespace {

// Sets of the mira loaders.
constexpr i32 kStand = 48, kForward = 49, kBack = 50, kThrow = 51, kThrowD = 52, kLose = 53;

bool Pick(BossPick* out, i32 set, i32 frame, u8 pose, bool white) {
  out->set = set;
  out->frame = frame;
  out->pose = pose;
  out->white = white ? 1 : 0;
  return true;
}

// Winds up 0, 1, 2, 3 after k ticks of picture 0, holds 3 a second tick, then rocks 2, 3.
i32 Hold(i32 k, i32 n) {
  if (n < k) return 0;
  const i32 u = n - k;
  if (u <= 3) return u;
  return u % 2 == 0 ? 3 : 2;
}

// Twice wound up: while she vanishes (t 0 to 19) and while she comes back (from 20).
i32 WarpFrame(i32 t) {
  const i32 w = t >= 20 ? t - 20 : t;
  return Hold(0, w / 4);
}

i32 FastThrow(i32 t) {
  if (t < 10) return 0;
  if (t >= 50) return 3;
  return ((t - 10) / 2) % 4;
}

bool Walk(const BossView& v, BossPick* out) {
  return Pick(out, BossWalkSet(v, kForward, kBack), BossCycle4(v.age), BOSS_POSE_UPRIGHT, true);
}
bool Dash(const BossView& v, BossPick* out) {
  Pick(out, kForward, BossCycle4(v.age), BOSS_POSE_AIMED, true);
  out->trail = BOSS_TRAIL_FLIP;
  return true;
}
bool Lunge(const BossView& v, BossPick* out) {
  Pick(out, kThrow, FastThrow(v.stepTimer), BOSS_POSE_AIMED, true);
  out->trail = BOSS_TRAIL_FLIP;
  return true;
}
bool Fans(const BossView& v, BossPick* out) { return Pick(out, kThrow, Hold(5, v.stepTimer / 5), BOSS_POSE_AIMED, false); }
bool RingThrow(const BossView& v, BossPick* out) {
  return Pick(out, kThrow, Hold(5, (v.stepTimer % 50) / 5), BOSS_POSE_AIMED, false);
}
bool Cast5(const BossView& v, BossPick* out) {
  return Pick(out, kThrowD, Hold(5, v.stepTimer / 5), BOSS_POSE_UPRIGHT, false);
}
bool Cast3(const BossView& v, BossPick* out) {
  return Pick(out, kThrowD, Hold(3, v.stepTimer / 5), BOSS_POSE_UPRIGHT, false);
}
bool Send8(const BossView& v, BossPick* out) {
  return Pick(out, kThrow, Hold(8, (v.stepTimer % 100) / 5), BOSS_POSE_AIMED, false);
}
bool Send4(const BossView& v, BossPick* out) { return Pick(out, kThrow, Hold(4, v.stepTimer / 5), BOSS_POSE_AIMED, false); }
bool StandAim(const BossView&, BossPick* out) { return Pick(out, kThrowD, 0, BOSS_POSE_UPRIGHT, false); }
// Descends rocking pictures 2 and 3 of the cast set, then stands once y reaches 0.
bool Entry(const BossView& v, BossPick* out) {
  if (v.position[1] > 0.0f) return Pick(out, kThrowD, 2 + (v.stepTimer / 5) % 2, BOSS_POSE_UPRIGHT, false);
  return Pick(out, kStand, BossCycle4(v.age), BOSS_POSE_UPRIGHT, false);
}
bool Defeat(const BossView& v, BossPick* out) {
  if (v.stepTimer > 100) return false;
  return Pick(out, kLose, BossAlternate(v.stepTimer), BOSS_POSE_UPRIGHT, false);
}
bool Nothing(const BossView&, BossPick*) { return false; }

const BossRow kMiraRows[] = {
    {60, Dash},   {100, Fans},  {300, Lunge}, {400, RingThrow}, {700, Cast5}, {710, Cast5}, {750, Cast5},
    {800, Cast5}, {810, Send8}, {850, Cast3}, {900, Entry},     {990, Defeat}, {999, Nothing},
};

const BossRow kMiraSpecialRows[] = {
    {59, StandAim}, {60, Dash},    {100, Fans},  {300, Cast3}, {350, Cast3}, {360, Cast3}, {365, Cast3},
    {500, Cast5},   {510, Cast5},  {520, Cast5}, {550, Cast5}, {600, Send8}, {610, Send4}, {700, Cast5},
    {710, Cast5},   {750, Cast5},  {900, Entry}, {990, Defeat}, {999, Nothing},
};

const i32 kMiraWarps[] = {90};
const i32 kMiraSpecialWarps[] = {90, 95, 800};

// The warp: darkened and squashed by scaleX, mirrored by the mirror byte, and the plane given
// back its white so the grey never stays on it.
void DrawWarp(const BossView& v) {
  const f32 s = v.scaleX;
  SpriteLayer layer = BossLayer(v, BOSS_POSE_MIRROR, false);
  SpriteColour(&layer, 1.0f, s, s, s);
  SpriteScale(&layer, s, 3.0f - 2.0f * s, 1.0f);
  Model* plane = BossDrawPlane(kThrowD, WarpFrame(v.stepTimer), layer);
  if (plane) plane->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
}

template <i32 N, i32 W>
void DrawMira(i32 index, const BossRow (&rows)[N], const i32 (&warps)[W]) {
  const BossView v = BossViewOf(index);
  BossDrawBegin();
  for (i32 w : warps)
    if (w == v.routine) return DrawWarp(v);
  BossPick pick;
  if (!BossPickRow(rows, Walk, v, &pick)) return;
  Model* plane = BossDrawPick(v, pick);
  if (pick.trail != BOSS_TRAIL_NONE && v.speed > 1.0f && v.speed > 0.0f) BossAfterImage(plane, 100, 1, v);
}

}  // namespace

void BossDrawMira(i32 index) { DrawMira(index, kMiraRows, kMiraWarps); }
void BossDrawMiraSpecial(i32 index) { DrawMira(index, kMiraSpecialRows, kMiraSpecialWarps); }
