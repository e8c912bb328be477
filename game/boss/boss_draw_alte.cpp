// The alte boss on screen: one 96 x 96 plane a call, white, in the Normal blend, with a trail
// while the hyper attack dashes.
#include "game/boss/boss.h"
#include "game/boss/boss_draw.h"
#include "game/shell/talk.h"

namespace {

// Sets of the alte loader.
constexpr i32 kForward = 8, kBack = 9, kGun = 11, kMissile = 12, kLose = 14, kHold = 15, kHyper = 16;

bool Pick(BossPick* out, i32 set, i32 frame, u8 pose = BOSS_POSE_UPRIGHT) {
  out->set = set;
  out->frame = frame;
  out->pose = pose;
  return true;
}

// Wind-up picture 0 until s, pictures 1 to 5 while dashing until d, 6 to 10 in the strike.
i32 Hyper(i32 t, i32 s, i32 d) {
  if (t < s) return 0;
  if (t < d) return 1 + ((t - s) / 4) % 5;
  return 6 + ((t - d) / 4) % 5;
}

bool Walk(const BossView& v, BossPick* out) { return Pick(out, BossWalkSet(v, kForward, kBack), BossCycle4(v.age)); }

// Walks, and turns toward the heroine with the gun pictures while 180 <= t <= 250.
bool WalkAndTurn(const BossView& v, BossPick* out) {
  const i32 t = v.stepTimer;
  if (t < 180 || t > 250) return Pick(out, BossWalkSet(v, kForward, kBack), BossCycle4(v.age), BOSS_POSE_AIMED);
  const i32 frame = t < 200 ? BossOneShot(t, 180, 5, 2) : 2 + (t / 4) % 4;
  return Pick(out, kGun, frame, BOSS_POSE_AIMED);
}

bool Burst(const BossView& v, BossPick* out) {
  const i32 g = v.stepTimer / 4;
  return Pick(out, kGun, g <= 5 ? g : 2 + (g - 6) % 4, BOSS_POSE_AIMED);
}

bool Volley(const BossView& v, BossPick* out) { return Pick(out, kMissile, BossOneShot(v.stepTimer, 0, 5, 8)); }

bool TwoVolleys(const BossView& v, BossPick* out) {
  const i32 t = v.stepTimer;
  return Pick(out, kMissile, t < 20 ? t / 4 : BossOneShot(t, 20, 5, 8));
}

bool HyperWith(const BossView& v, BossPick* out, i32 s, i32 d) {
  Pick(out, kHyper, Hyper(v.stepTimer, s, d));
  out->trail = BOSS_TRAIL_FLIP;
  return true;
}
bool Hyper70(const BossView& v, BossPick* out) { return HyperWith(v, out, 30, 70); }
bool Hyper50(const BossView& v, BossPick* out) { return HyperWith(v, out, 30, 50); }
bool Hyper45(const BossView& v, BossPick* out) { return HyperWith(v, out, 30, 45); }
bool FollowUp(const BossView& v, BossPick* out) { return HyperWith(v, out, 1, 15); }

bool Entry(const BossView& v, BossPick* out) { return Pick(out, kBack, BossCycle4(v.age)); }

// The lose pictures 0 to 3 while a talk runs, 4 to 7 without one.
bool Beaten(const BossView& v, BossPick* out) {
  return Pick(out, kLose, BossCycle4(v.age) + (g_talk.active ? 0 : 4));
}

bool HoldPose(const BossView& v, BossPick* out) { return Pick(out, kHold, BossCycle4(v.age)); }

bool Closing(const BossView& v, BossPick* out) {
  if (v.stepTimer > 300) return false;
  return Pick(out, kHold, BossCycle4(v.age));
}

// No colour of its own: set 14 is only ever drawn white.
bool Defeat(const BossView& v, BossPick* out) {
  if (v.stepTimer > 100) return false;
  Pick(out, kLose, BossCycle3Hold(v.age));
  out->white = 0;
  return true;
}

const BossRow kAlteRows[] = {
    {10, Walk},     {50, Walk},     {20, WalkAndTurn}, {100, Burst},   {200, Volley},    {210, Volley},
    {300, Volley},  {500, Hyper70}, {501, Hyper50},    {502, Hyper45}, {900, Entry},     {901, Beaten},
    {902, HoldPose}, {990, Defeat},
};

const BossRow kAlteSpecialRows[] = {
    {10, Walk},       {50, Walk},        {20, WalkAndTurn}, {100, Burst},   {200, TwoVolleys}, {300, Volley},
    {400, Volley},    {450, Volley},     {500, Hyper45},    {510, FollowUp}, {520, FollowUp},  {900, Entry},
    {901, Beaten},    {902, Beaten},     {910, Closing},    {990, Defeat},
};

template <i32 N>
void DrawAlte(i32 index, const BossRow (&rows)[N]) {
  const BossView v = BossViewOf(index);
  BossDrawBegin();
  BossPick pick;
  if (!BossPickRow(rows, nullptr, v, &pick)) return;
  Model* plane = BossDrawPick(v, pick);
  if (pick.trail != BOSS_TRAIL_NONE && v.speed > 0.0f) BossAfterImage(plane, 100, 1, v);
}

}  // namespace

void BossDrawAlte(i32 index) { DrawAlte(index, kAlteRows); }
void BossDrawAlteSpecial(i32 index) { DrawAlte(index, kAlteSpecialRows); }
