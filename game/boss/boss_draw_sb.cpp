// The sb boss on screen: one 96 x 96 plane a call in the Normal blend; the difficulty-3 form
// adds a dash that leaves a trail.
#include "game/boss/boss.h"
#include "game/boss/boss_draw.h"

namespace {

// Sets of the stage-6 loader.
constexpr i32 kStand = 130, kForward = 131, kBack = 132, kActA = 133, kActB = 134;

bool Pick(BossPick* out, i32 set, i32 frame, u8 pose = BOSS_POSE_UPRIGHT) {
  out->set = set;
  out->frame = frame;
  out->pose = pose;
  return true;
}

// 0, 1, 2, 3 once, then 5, 6, 5, 4 for as long as the pattern lasts.
i32 Attack(i32 t) {
  const i32 k = t / 5;
  if (k <= 3) return k;
  const i32 u = (k - 3) % 4;
  return 4 + (u == 3 ? 1 : u);
}

bool Walk(const BossView& v, BossPick* out) { return Pick(out, BossWalkSet(v, kForward, kBack), BossCycle3Back(v.age)); }
bool AttackA(const BossView& v, BossPick* out) { return Pick(out, kActA, Attack(v.stepTimer)); }
bool AttackB(const BossView& v, BossPick* out) { return Pick(out, kActB, Attack(v.stepTimer)); }
bool Entry(const BossView& v, BossPick* out) { return Pick(out, kBack, BossCycle3Back(v.age)); }
// Walks for 100 frames, then stands.
bool StoryDefeat(const BossView& v, BossPick* out) {
  if (v.stepTimer <= 100) return Walk(v, out);
  return Pick(out, kStand, BossCycle3Back(v.age));
}
// No colour: the stand planes are only ever drawn white.
bool Defeat(const BossView& v, BossPick* out) {
  if (v.stepTimer > 100) return false;
  Pick(out, kStand, BossCycle3Hold(v.age));
  out->white = 0;
  return true;
}
bool Dash(const BossView& v, BossPick* out) {
  Pick(out, kForward, BossCycle3Back(v.age), BOSS_POSE_AIMED);
  out->trail = BOSS_TRAIL_FLIP;
  return true;
}

const BossRow kSbRows[] = {
    {10, Walk},     {90, Walk},     {100, AttackB}, {110, AttackB}, {190, AttackB}, {400, AttackB},
    {150, AttackA}, {200, AttackA}, {210, AttackA}, {300, AttackA}, {800, AttackA}, {900, Entry},
    {980, StoryDefeat}, {990, Defeat},
};

const BossRow kSbSpecialRows[] = {
    {10, Walk},     {80, Walk},     {90, Walk},     {110, AttackB}, {150, AttackB}, {190, AttackB},
    {195, AttackB}, {400, AttackB}, {410, AttackB}, {690, AttackB}, {200, AttackA}, {210, AttackA},
    {220, AttackA}, {500, AttackA}, {600, AttackA}, {650, AttackA}, {800, AttackA}, {700, Dash},
    {900, Entry},   {990, Defeat},
};

template <i32 N>
void DrawSb(i32 index, const BossRow (&rows)[N]) {
  const BossView v = BossViewOf(index);
  BossDrawBegin();
  BossPick pick;
  if (!BossPickRow(rows, nullptr, v, &pick)) return;
  Model* plane = BossDrawPick(v, pick);
  if (pick.trail != BOSS_TRAIL_NONE && v.speed > 1.0f && v.speed > 0.0f) BossAfterImage(plane, 100, 1, v);
}

}  // namespace

void BossDrawSb(i32 index) { DrawSb(index, kSbRows); }
void BossDrawSbSpecial(i32 index) { DrawSb(index, kSbSpecialRows); }
