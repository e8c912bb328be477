// The two bosses of stage 8 on screen: the hime boss (kind 1000) and the mrn boss (any other
// kind), one 96 x 96 plane a call in the Normal blend; only the mrn boss leaves trails.
#include "game/boss/boss.h"
#include "game/boss/boss_draw.h"
#include "game/shell/game_scene.h"

namespace {

constexpr i32 kHimeKind = 1000;
// Sets of the hime and mrn loaders.
constexpr i32 kHimeStand = 163, kHimeForward = 164, kHimeBack = 165, kHimeActA = 166, kHimeActB = 167,
              kHimeActC = 168, kHimeDead = 170;
constexpr i32 kMrnStand = 180, kMrnDead = 181, kMrnForward = 182, kMrnBack = 183, kMrnDash = 184, kMrnRifle = 185,
              kMrnLaunch = 186, kMrnSword = 187, kMrnSwordR = 188;

// Fills in all that a rule decides, trail included, because DrawStage8 reads the trail after each
// successful pick. The constant true lets a rule return this call directly to say that there is
// something to draw.
bool Pick(BossPick* out, i32 set, i32 frame, u8 pose, bool white, u8 trail = BOSS_TRAIL_NONE) {
  out->set = set;
  out->frame = frame;
  out->pose = pose;
  out->white = white ? 1 : 0;
  out->trail = trail;
  return true;
}

// The frame rules, on a = age and t = stepTimer.
i32 RuleW(i32 a) { return BossCycle3Hold(a); }
// 0, then 1, 2, 3, 2 repeated.
i32 RuleB(i32 t) {
  // Five frames a picture. At t = 20, n is 4 and stays 4, which is shown as 2; at t = 25, n is 5
  // and folds back to 1, so picture 0 is not seen again.
  i32 n = t / 5;
  if (n > 0) n = (n - 1) % 4 + 1;
  return n == 4 ? 2 : n;
}
// 0, 1, 2, 3, then 4, 5, 6, 5 repeated.
i32 RuleA(i32 t) {
  // t = 35 gives n = 7, shown as 5; t = 40 gives n = 8, which folds to 4 and starts the loop
  // again.
  i32 n = t / 5;
  if (n > 3) n = (n - 4) % 4 + 4;
  return n == 7 ? 5 : n;
}
// 0 to 4, then 5, 6, 7, 6 repeated.
i32 RuleC(i32 t) {
  i32 n = t / 5;
  if (n > 4) n = (n - 5) % 4 + 5;
  return n == 8 ? 6 : n;
}
i32 RuleS(i32 a) { return (a / 4) % 6; }
// 3, 4, 5 once, then 4, 5, 4, 3 repeated, from a count n that starts at 3.
i32 FoldRifle(i32 n) {
  if (n <= 5) return n;
  // Past 5 the count folds by four: n = 6, 7, 8, 9 give m = 1, 2, 3, 0 and pictures 4, 5, 4, 3.
  const i32 m = (n - 5) % 4;
  return (m == 3 ? 1 : m) + 3;
}
// Shows 0 until p, 1 until q and 2 until r, so the limits must not decrease. From r on, FoldRifle
// gets a count that starts at 3 and grows every three frames: with 5, 10, 15, picture 3 comes at t
// = 15 and picture 5 at t = 21.
i32 RuleR(i32 t, i32 p, i32 q, i32 r) {
  if (t < p) return 0;
  if (t < q) return 1;
  if (t < r) return 2;
  return FoldRifle((t - r) / 3 + 3);
}
i32 RuleL(i32 n) { return n / 5 < 4 ? n / 5 : 4; }
// 0, 1, 2, 3, 4, 3, then 3, 4, 3 repeated.
i32 RuleL6(i32 a) {
  i32 n = a / 5;
  // Where two rounds meet, picture 3 stays for ten frames: a = 40 gives n = 8, folded to 5 and
  // shown as 3, and a = 45 gives n = 9, folded to 3.
  if (n >= 6) n = (n - 6) % 3 + 3;
  return n == 5 ? 3 : n;
}
// Holds picture 0 for 20 frames, then moves on every three frames and stays on `last`: with last =
// 6, picture 1 comes at t = 20 and picture 6 at t = 35.
i32 RuleK(i32 t, i32 last) {
  if (t < 20) return 0;
  const i32 n = (t - 20) / 3 + 1;
  return n < last ? n : last;
}
// 0, then 1 to 7, then 2 to 7 again, then 8 held.
i32 RuleK3(i32 t) {
  if (t < 20) return 0;
  // n reaches 8 at t = 41, shown as 2, and 14 at t = 59, where the hold on 8 begins.
  const i32 n = (t - 20) / 3 + 1;
  if (n >= 14) return 8;
  return n > 7 ? n - 6 : n;
}

// The hime boss.
bool HimeWalk(const BossView& v, BossPick* out) {
  // Runs on age, since hime patterns 10, 80 and 90 set stepTimer forward at frame 1 and a picture
  // counted from it would jump.
  return Pick(out, BossWalkSet(v, kHimeForward, kHimeBack), RuleW(v.age), BOSS_POSE_UPRIGHT, true);
}
bool HimeB(const BossView& v, BossPick* out) { return Pick(out, kHimeActB, RuleB(v.stepTimer), BOSS_POSE_AIMED, false); }
bool HimeA(const BossView& v, BossPick* out) { return Pick(out, kHimeActA, RuleA(v.stepTimer), BOSS_POSE_AIMED, true); }
bool HimeC(const BossView& v, BossPick* out) { return Pick(out, kHimeActC, RuleC(v.stepTimer), BOSS_POSE_REVERSED, true); }
bool HimeEntry(const BossView& v, BossPick* out) { return Pick(out, kHimeBack, RuleW(v.age), BOSS_POSE_UPRIGHT, false); }
bool HimeDefeat(const BossView& v, BossPick* out) {
  // Past 100 nothing is drawn; the hime defeat makes its shards at 101, so they take the place of
  // the figure.
  if (v.stepTimer > 100) return false;
  return Pick(out, kHimeDead, BossAlternate(v.age), BOSS_POSE_UPRIGHT, true);
}
bool HimeStand(const BossView& v, BossPick* out) { return Pick(out, kHimeStand, RuleW(v.age), BOSS_POSE_UPRIGHT, false); }
// A row with this rule hides the boss. kHimeRows needs it for 980 and 999, which would otherwise
// fall to the default rule HimeStand.
bool Nothing(const BossView&, BossPick*) { return false; }

const BossRow kHimeRows[] = {
    {10, HimeWalk},  {80, HimeWalk},  {90, HimeWalk},  {250, HimeWalk}, {251, HimeWalk}, {252, HimeWalk},
    {260, HimeWalk}, {270, HimeWalk}, {271, HimeWalk}, {272, HimeWalk}, {100, HimeB},    {110, HimeB},
    {280, HimeB},    {150, HimeA},    {151, HimeA},    {200, HimeA},    {300, HimeA},    {350, HimeA},
    {360, HimeA},    {600, HimeA},    {400, HimeC},    {500, HimeC},    {900, HimeEntry}, {990, HimeDefeat},
    {980, Nothing},  {999, Nothing},
};

// The difficulty-3 hime patterns: no 151, 251, 252, 271, 272, 280 as action A, the added 800,
// and nothing for a routine without a row.
const BossRow kHimeSpecialRows[] = {
    {10, HimeWalk},  {80, HimeWalk},  {90, HimeWalk},  {250, HimeWalk}, {260, HimeWalk}, {270, HimeWalk},
    {100, HimeB},    {110, HimeB},    {280, HimeA},    {150, HimeA},    {200, HimeA},    {300, HimeA},
    {350, HimeA},    {360, HimeA},    {600, HimeA},    {400, HimeC},    {500, HimeC},    {800, HimeC},
    {900, HimeEntry}, {990, HimeDefeat},
};

// The mrn boss.
bool MrnWalk(const BossView& v, BossPick* out) {
  return Pick(out, BossWalkSet(v, kMrnForward, kMrnBack), RuleW(v.age), BOSS_POSE_UPRIGHT, true);
}
bool MrnDash(const BossView& v, BossPick* out) {
  return Pick(out, kMrnDash, RuleS(v.age), BOSS_POSE_DASH, true, BOSS_TRAIL_NO_FLIP);
}
// Walks while slow, dashes above 5.0.
bool MrnMove(const BossView& v, BossPick* out) { return v.speed > 5.0f ? MrnDash(v, out) : MrnWalk(v, out); }
bool MrnRifleShot(const BossView& v, BossPick* out) {
  return Pick(out, kMrnRifle, RuleR(v.stepTimer, 5, 10, 15), BOSS_POSE_AIMED, true, BOSS_TRAIL_FLIP);
}
bool MrnRifleLaser(const BossView& v, BossPick* out) {
  return Pick(out, kMrnRifle, RuleR(v.stepTimer, 10, 30, 33), BOSS_POSE_AIMED, true);
}
bool MrnRifleAim(const BossView& v, BossPick* out) {
  return Pick(out, kMrnRifle, RuleR(v.stepTimer, 5, 10, 15), BOSS_POSE_AIMED, true);
}
// Runs on age, so a new pattern does not raise the launcher afresh: at an age of 20 or more it
// shows 4. MrnLaunchStep opens it from picture 0 each time stepTimer restarts.
bool MrnLaunchAge(const BossView& v, BossPick* out) { return Pick(out, kMrnLaunch, RuleL(v.age), BOSS_POSE_AIMED, true); }
bool MrnLaunchStep(const BossView& v, BossPick* out) {
  return Pick(out, kMrnLaunch, RuleL(v.stepTimer), BOSS_POSE_AIMED, true);
}
bool MrnLaunchLoop(const BossView& v, BossPick* out) { return Pick(out, kMrnLaunch, RuleL6(v.age), BOSS_POSE_AIMED, true); }
// The launcher until t = 250, then the rifle held on picture 1 until T and folded after it.
bool MrnBarrage(const BossView& v, BossPick* out) {
  const u32 difficulty = gPlayState.difficulty;
  if (difficulty == 3) return false;
  const i32 t = v.stepTimer;
  if (t < 250) return MrnLaunchLoop(v, out);
  // T is 350 on difficulty 0 and 300 on 1 and 2. At T the count is 3, so picture 1 is followed
  // directly by picture 3.
  const i32 until = difficulty == 0 ? 350 : 300;
  return Pick(out, kMrnRifle, t < until ? 1 : FoldRifle((t - until) / 3 + 3), BOSS_POSE_AIMED, true);
}
bool MrnEffects(const BossView& v, BossPick* out) { return Pick(out, kMrnLaunch, RuleL6(v.age), BOSS_POSE_UPRIGHT, true); }
bool MrnSlash(const BossView& v, BossPick* out) {
  return Pick(out, kMrnSword, RuleK(v.stepTimer, 6), BOSS_POSE_AIMED, true, BOSS_TRAIL_FLIP);
}
bool MrnReturn(const BossView& v, BossPick* out) {
  return Pick(out, kMrnSwordR, RuleK(v.stepTimer, 8), BOSS_POSE_AIMED, true, BOSS_TRAIL_FLIP);
}
bool MrnReturnTwice(const BossView& v, BossPick* out) {
  return Pick(out, kMrnSwordR, RuleK3(v.stepTimer), BOSS_POSE_AIMED, true, BOSS_TRAIL_FLIP);
}
bool MrnEntry(const BossView& v, BossPick* out) { return Pick(out, kMrnStand, RuleW(v.age), BOSS_POSE_UPRIGHT, true); }
bool MrnDefeat(const BossView& v, BossPick* out) {
  if (v.stepTimer > 100) return false;
  return Pick(out, kMrnDead, BossAlternate(v.stepTimer), BOSS_POSE_UPRIGHT, false);
}

// DrawStage8 gives this table no default rule, so a routine missing here leaves the mrn boss
// undrawn.
const BossRow kMrnRows[] = {
    {10, MrnWalk},        {11, MrnWalk},        {20, MrnWalk},       {800, MrnWalk},      {90, MrnMove},
    {91, MrnMove},        {92, MrnMove},        {93, MrnMove},       {50, MrnDash},       {51, MrnDash},
    {55, MrnDash},        {56, MrnDash},        {60, MrnDash},       {61, MrnDash},       {65, MrnDash},
    {66, MrnDash},        {751, MrnDash},       {771, MrnDash},      {772, MrnDash},      {773, MrnDash},
    {774, MrnDash},       {100, MrnRifleShot},  {110, MrnRifleShot}, {190, MrnRifleLaser}, {700, MrnRifleAim},
    {200, MrnLaunchAge},  {250, MrnLaunchAge},  {300, MrnLaunchAge}, {390, MrnLaunchAge}, {400, MrnLaunchAge},
    {410, MrnLaunchAge},  {450, MrnLaunchAge},  {750, MrnLaunchStep}, {770, MrnLaunchStep}, {801, MrnLaunchStep},
    {780, MrnLaunchLoop}, {781, MrnBarrage},    {910, MrnEffects},   {650, MrnSlash},     {660, MrnReturn},
    {670, MrnReturnTwice}, {900, MrnEntry},     {990, MrnDefeat},
};

// Both entry points share kMrnRows; only the hime table and its default rule differ. The trail
// comes last because it needs the plane that BossDrawPick returns.
template <i32 N>
void DrawStage8(i32 index, const BossRow (&himeRows)[N], BossPickFn himeDefault) {
  const BossView v = BossViewOf(index);
  BossDrawBegin();
  BossPick pick;
  const bool hime = v.kind == kHimeKind;
  const bool shown = hime ? BossPickRow(himeRows, himeDefault, v, &pick) : BossPickRow(kMrnRows, nullptr, v, &pick);
  if (!shown) return;
  Model* plane = BossDrawPick(v, pick);
  // No speed is tested here, unlike for the mira and sb bosses: a pick that names a trail asks for
  // one at any speed.
  if (pick.trail == BOSS_TRAIL_NONE) return;
  const i32 colourKind = v.extraUpdates > 0 ? 210 : 208;
  BossAfterImage(plane, colourKind, pick.trail == BOSS_TRAIL_FLIP ? 1 : 0, v);
}

}  // namespace

void BossDrawStage8(i32 index) { DrawStage8(index, kHimeRows, HimeStand); }
void BossDrawStage8Special(i32 index) { DrawStage8(index, kHimeSpecialRows, nullptr); }
