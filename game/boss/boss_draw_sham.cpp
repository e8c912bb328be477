// The sham boss on screen: one 96 x 96 plane a call in the upright pose, never coloured; the
// patterns differ only by their gesture set, and the gestures loop on the record's age.
#include "game/boss/boss.h"
#include "game/boss/boss_draw.h"

namespace {

// Sets of the sham loader.
constexpr i32 kStand = 71, kForward = 72, kBack = 73, kLose = 74, kCast = 76, kSummon = 77, kLaser = 78, kCommand = 79;

bool Pick(BossPick* out, i32 set, i32 frame) {
  out->set = set;
  out->frame = frame;
  out->pose = BOSS_POSE_UPRIGHT;
  out->white = 0;
  return true;
}

// The five-picture gestures: 0 and 1 once, then 2, 3, 4 looping.
i32 GestureFrom2(i32 a) {
  const i32 n = a / 5;
  return n < 2 ? n : 2 + (n - 2) % 3;
}
// The four-picture summoning gesture: 0 once, then 1, 2, 3 looping.
i32 GestureFrom1(i32 a) {
  const i32 n = a / 5;
  return n < 1 ? 0 : 1 + (n - 1) % 3;
}
// 0, 1, 2, 3, 3, 2, 1, each for 8 frames.
i32 Rock(i32 a) {
  const i32 r = (a / 8) % 7;
  return r <= 3 ? r : 7 - r;
}

bool Walk(const BossView& v, BossPick* out) { return Pick(out, BossWalkSet(v, kForward, kBack), BossCycle3Hold(v.age)); }
bool Cast(const BossView& v, BossPick* out) { return Pick(out, kCast, GestureFrom2(v.age)); }
bool Summon(const BossView& v, BossPick* out) { return Pick(out, kSummon, GestureFrom1(v.age)); }
bool SummonThenWalk(const BossView& v, BossPick* out) {
  if (v.stepTimer < 100) return Summon(v, out);
  return Walk(v, out);
}
bool Command(const BossView& v, BossPick* out) { return Pick(out, kCommand, GestureFrom2(v.age)); }
bool Laser(const BossView& v, BossPick* out) { return Pick(out, kLaser, GestureFrom2(v.age)); }
bool BackWalk(const BossView& v, BossPick* out) { return Pick(out, kBack, BossCycle3Hold(v.age)); }
// The stand set is shown with the walk rule once the entry is over.
bool StoryEntry(const BossView& v, BossPick* out) {
  return Pick(out, v.stepTimer <= 150 ? kForward : kStand, BossCycle3Hold(v.age));
}
bool Beaten(const BossView& v, BossPick* out) { return Pick(out, kLose, Rock(v.age)); }
bool Defeat(const BossView& v, BossPick* out) {
  if (v.stepTimer > 100) return false;
  return Pick(out, kLose, BossCycle3Hold(v.age));
}
bool Nothing(const BossView&, BossPick*) { return false; }
bool Stand(const BossView& v, BossPick* out) { return Pick(out, kStand, BossCycle3Back(v.age)); }

const BossRow kShamRows[] = {
    {10, Walk},     {90, Walk},     {970, Walk},     {200, Walk},    {100, Cast},     {300, Cast},
    {400, Cast},    {410, Cast},    {500, Summon},   {550, Summon},  {650, Summon},   {600, SummonThenWalk},
    {610, SummonThenWalk}, {690, Command}, {700, Laser}, {900, BackWalk}, {950, StoryEntry}, {960, BackWalk},
    {980, Beaten},  {990, Defeat},  {999, Nothing},
};

const BossRow kShamSpecialRows[] = {
    {10, Walk},      {90, Walk},      {95, Walk},      {200, Walk},     {100, Cast},      {300, Cast},
    {410, Cast},     {500, Summon},   {550, Summon},   {560, Command},  {565, Command},   {800, Command},
    {600, SummonThenWalk}, {610, SummonThenWalk}, {650, SummonThenWalk}, {700, Laser}, {900, BackWalk},
    {990, Defeat},
};

}  // namespace

void BossDrawSham(i32 index) {
  const BossView v = BossViewOf(index);
  BossDrawBegin();
  BossPick pick;
  if (BossPickRow(kShamRows, Stand, v, &pick)) BossDrawPick(v, pick);
}

void BossDrawShamSpecial(i32 index) {
  const BossView v = BossViewOf(index);
  BossDrawBegin();
  BossPick pick;
  if (BossPickRow(kShamSpecialRows, nullptr, v, &pick)) BossDrawPick(v, pick);
}
