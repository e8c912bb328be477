/*
 * Looks up a defeated record's kind in its stage's table and plays that row: an optional
 * condition, then a burst of flash, debris, smoke and sounds, then a change hook. The hooks turn
 * records into wrecks by raising their hp, wind down related records, and touch the player and
 * gPlayState when a boss or a stage ends. A kind with no row gets no reaction. Records are passed
 * by index into EnemyTable, because a hook that creates a record may move the table and leave
 * references dangling.
 */
#include "game/enemy/enemy_defeat.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/matrix.h"
#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/smoke.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"
#include "game/stage/stage.h"

namespace {

// The look of a defeat. Columns: flash effect (0 none); debris effects (type 50), their x and y
// scatter, the delay of the first and the spacing of the others; smoke puffs (type 20) and their
// x and y scatter; up to two sounds (0 none).
struct Burst {
  i32 flash;
  i32 debris;
  f32 debrisX, debrisY;
  i32 delay, spacing;
  i32 smoke;
  f32 smokeX, smokeY;
  i32 sound1, sound2;
};

// One kind's reaction: an optional condition on the record (nothing happens when it fails), the
// burst, then the changes to the record, to other records and to the player.
struct DefeatRow {
  i32 kind;
  // A null condition lets the row run every time; a null change leaves the record as it is, its hp
  // included.
  bool (*when)(i32 index);
  Burst burst;
  void (*change)(i32 index);
};

// With every count and id at 0 PlayBurst does nothing, so rows using this rely on their change
// hook alone.
constexpr Burst kQuiet = {0, 0, 0.0f, 0.0f, 0, 0, 0, 0.0f, 0.0f, 0, 0};
// The bursts many kinds share: the small flash with debris and puffs over the scatter the name
// gives, and the mid-boss's large flash with its second sound.
constexpr Burst kBurst15 = {61, 3, 15.0f, 15.0f, 10, 3, 3, 15.0f, 15.0f, 32, 0};
constexpr Burst kBurst30 = {61, 5, 30.0f, 30.0f, 10, 3, 5, 30.0f, 30.0f, 32, 0};
constexpr Burst kBurst50 = {61, 5, 50.0f, 50.0f, 10, 3, 5, 50.0f, 50.0f, 32, 0};
constexpr Burst kBurst60 = {61, 5, 60.0f, 60.0f, 10, 3, 5, 60.0f, 60.0f, 32, 0};
constexpr Burst kMidBossBurst = {60, 10, 50.0f, 50.0f, 10, 4, 10, 50.0f, 50.0f, 32, 35};

Vector3 PositionOf(i32 index) {
  const EnemyRecord& e = EnemyTable[(size_t)index];
  return {e.position[0], e.position[1], e.position[2]};
}

// Random offsets within the scatter, x drawn before y.
Vector3 Scattered(i32 index, f32 rx, f32 ry) {
  const f32 dx = GetRandomFloat(-rx, rx);
  const f32 dy = GetRandomFloat(-ry, ry);
  Vector3 p = PositionOf(index);
  p.x += dx;
  p.y += dy;
  return p;
}

// The flash sits exactly on the record, without the scatter that debris and smoke get, and carries
// the record's uniqueId.
void Flash(i32 index, i32 type) {
  const Vector3 p = PositionOf(index);
  EffectCreate(type, &p, 0.0f, EnemyTable[(size_t)index].uniqueId, 0);
}

void Debris(i32 index, const Burst& b) {
  for (i32 k = 0; k < b.debris; ++k) {
    const Vector3 p = Scattered(index, b.debrisX, b.debrisY);
    // The delay goes in as a negative number that grows with k: kBurst30 passes -10, -13, -16, -19
    // and -22, so the pieces go off one after another.
    EffectCreate(50, &p, 0.0f, EnemyTable[(size_t)index].uniqueId, -(b.delay + k * b.spacing));
  }
}

void Smoke(i32 index, const Burst& b) {
  for (i32 k = 0; k < b.smoke; ++k) {
    const Vector3 p = Scattered(index, b.smokeX, b.smokeY);
    SmokeCreate(&p, 20, 0.0f, EnemyTable[(size_t)index].uniqueId, 0);
  }
}

void Sounds(const Burst& b) {
  if (b.sound1) SoundEffectPlay(b.sound1);
  if (b.sound2) SoundEffectPlay(b.sound2);
}

// Debris draws its random offsets before smoke does, so swapping the two would change the
// positions a given random sequence produces.
void PlayBurst(i32 index, const Burst& b) {
  if (b.flash) Flash(index, b.flash);
  Debris(index, b);
  Smoke(index, b);
  Sounds(b);
}

// The first row of the kind decides. When its condition fails the search ends there, so a second
// row of the same kind would not be tried.
void RunTable(const DefeatRow* rows, size_t count, i32 index) {
  const i32 kind = EnemyTable[(size_t)index].kind;
  for (size_t r = 0; r < count; ++r) {
    if (rows[r].kind != kind) continue;
    if (rows[r].when && !rows[r].when(index)) return;
    PlayBurst(index, rows[r].burst);
    if (rows[r].change) rows[r].change(index);
    // Leaving here, with the kind read once at the top, means one call runs one row even if the
    // hook rewrites the record's kind, as Stage3FallingPart does.
    return;
  }
}

// Deduces the row count from the array, so a table can gain or lose rows without a count to keep
// in step.
template <size_t N>
void RunTable(const DefeatRow (&rows)[N], i32 index) {
  RunTable(rows, N, index);
}

// The manual player, by index; -1 (and the lost-player line) when she is gone.
i32 ManualPlayer() {
  const i32 p = PlayerFindById(ManualPlayerId);
  if (p < 0) WriteLog("▲マニュアルプレイヤーをロストしました。\n");
  return p;
}

// The angle is in radians from the first point to the second: from (100, 0) to (-100, 0) it is pi.
f32 DirectionTo(f32 fromX, f32 fromY, f32 toX, f32 toY) { return std::atan2(toY - fromY, toX - fromX); }

f32 DistanceTo(f32 fromX, f32 fromY, f32 toX, f32 toY) {
  const f32 a[2] = {fromX, fromY};
  const f32 b[2] = {toX, toY};
  return PointDistance(a, b);
}

// Sends the player walking to a point at a pace that takes 100 frames.
void WalkPlayerTo(PlayerRecord& p, f32 angleX, f32 angleY, f32 paceX, f32 paceY) {
  // The heading and the pace take separate points, so she can be aimed at one and timed by the
  // distance to another. Passing the same point twice, 200 units away, gives a speed of 2 and
  // brings her there in 100 frames.
  p.action = 2;
  p.actionFrame = 0;
  p.inputAngle = DirectionTo(p.position.x, p.position.y, angleX, angleY);
  p.scriptSpeed = DistanceTo(p.position.x, p.position.y, paceX, paceY) / 100.0f;
}

// The mid-boss falls: the player can no longer be struck and her combo holds.
void CalmPlayer(bool hittableToo) {
  const i32 p = ManualPlayer();
  if (p < 0) return;
  if (hittableToo) PlayerList[(size_t)p].hittable = 0;
  // The combo clock is cleared whether or not hittableToo is set.
  PlayerList[(size_t)p].comboClock = 0;
}

void Wreck(EnemyRecord& e) {
  e.hittable = 0;
  // The high hp is what keeps the record in play after its hook; without it the record would still
  // count as defeated.
  e.hp = 9999;
  e.status = StatusWreck;
}

// Sets both the routine and the step, but leaves stepTimer running; a caller that needs it at 0
// clears it afterwards, as Stage5Wreck1Timed does.
void WreckRoutine99(EnemyRecord& e, i32 step) {
  Wreck(e);
  e.routine = 99;
  e.step = step;
}

// The defeat hooks of the simple wrecks, for the tables.
template <i32 Step>
void WreckRoutine99At(i32 index) {
  // DefeatRow::change takes just an index, so the step is built into the function as a template
  // argument.
  WreckRoutine99(EnemyTable[(size_t)index], Step);
}

// Changes the step and keeps the routine, so the record's current routine has to know step 99.
void WreckStep99(i32 index) {
  Wreck(EnemyTable[(size_t)index]);
  EnemyTable[(size_t)index].step = 99;
}

// A wreck that plays its own defeat routine from its start.
void WreckToRoutine(EnemyRecord& e, i32 routine) {
  e.hittable = 0;
  e.hp = 9999;
  e.routine = routine;
  // The new routine counts its time from 0. The step and subStep keep their old values, so a
  // routine that needs others must have them set by the caller.
  e.stepTimer = 0;
  e.status = StatusWreck;
}

// The boss takes its defeat routine; the player and the boss gauge are done with.
void BossDefeat(i32 index, i32 routine) {
  // Shared by the boss hooks of stages 1 to 6, which pass the routine number. It creates no
  // records, so the reference stays valid to the end.
  EnemyRecord& e = EnemyTable[(size_t)index];
  e.routine = routine;
  e.stepTimer = 0;
  e.hp = 999;
  e.hittable = 0;
  e.status = StatusWreck;
  // With no manual player this is skipped, and the gauge is still hidden.
  if (PlayerRecord* p = PlayerGetManual()) p->hittable = 0;
  gPlayState.bossGaugeShown = 0;
}

bool IsMatch() { return gPlayState.mode == 2; }

// ---- Stage 0

const DefeatRow kStage0[] = {
    {100, nullptr, kBurst30, nullptr},
};

// ---- Stages 1 and 10

void Stage1MidBoss(i32 index) {
  // The mid-boss is a kind 500 record, so the loop below does not match it. Kind 506 also loses
  // its hittable flag and restarts its timer, while 501 and 505 change only step and status.
  EnemyRecord& e = EnemyTable[(size_t)index];
  e.hittable = 0;
  e.hp = 9999;
  e.step = 99;
  e.stepTimer = 0;
  e.status = StatusWreck;
  for (EnemyRecord& r : EnemyTable) {
    if (r.kind == 506) {
      r.hittable = 0;
      r.step = 99;
      r.stepTimer = 0;
      r.status = StatusWreck;
    } else if (r.kind == 501 || r.kind == 505) {
      r.step = 99;
      r.status = StatusWreck;
    }
  }
  const i32 p = ManualPlayer();
  if (p >= 0) PlayerList[(size_t)p].comboClock = 0;
}

void Stage1Boss(i32 index) {
  // Outside a match the boss takes routine 901 and nothing more happens here. In a match,
  // difficulty below 3 leads to routine 990; from 3 up it is 901 again, with the boss and the
  // player sent moving.
  if (!IsMatch()) {
    BossDefeat(index, 901);
    return;
  }
  if (gPlayState.difficulty < 3) {
    BossDefeat(index, 990);
    EnemyTable[(size_t)index].immuneMask = 0x60;
    return;
  }
  BossDefeat(index, 901);
  EnemyRecord& e = EnemyTable[(size_t)index];
  e.immuneMask = 0x60;
  e.heading = DirectionTo(e.position[0], e.position[1], -100.0f, 0.0f);
  // The speed covers the way to (-100, 0) in 100 frames: from (100, 0) the distance is 200 and the
  // speed 2.
  e.speed = DistanceTo(e.position[0], e.position[1], -100.0f, 0.0f) / 100.0f;
  e.stepTimer = 0;
  const i32 p = ManualPlayer();
  // A player in action 12 is left in it; the walk would overwrite her action and its frame count.
  if (p >= 0 && PlayerList[(size_t)p].action != 12) WalkPlayerTo(PlayerList[(size_t)p], 0.0f, 0.0f, 0.0f, 0.0f);
  // The escorts fall through this hook from their own behaviour.
  for (EnemyRecord& r : EnemyTable)
    if (r.kind == 950) r.subStep = 900;
}

// Rows without a change leave the hp at 0 or below, so those records are not kept. Kinds 302, 303
// and 506 stay as wrecks through WreckStep99.
const DefeatRow kStage1[] = {
    {100, nullptr, kBurst30, nullptr},
    {200, nullptr, {61, 10, 50.0f, 50.0f, 10, 5, 10, 50.0f, 50.0f, 32, 0}, nullptr},
    {300, nullptr, {60, 10, 50.0f, 50.0f, 10, 5, 10, 50.0f, 50.0f, 32, 0}, nullptr},
    {302, nullptr, {0, 8, 40.0f, 40.0f, 10, 5, 8, 40.0f, 40.0f, 32, 0}, WreckStep99},
    {303, nullptr, {0, 8, 40.0f, 40.0f, 10, 5, 8, 40.0f, 40.0f, 32, 0}, WreckStep99},
    {506, nullptr, {0, 8, 40.0f, 40.0f, 10, 5, 8, 40.0f, 40.0f, 32, 0}, WreckStep99},
    {500, nullptr, {60, 10, 30.0f, 30.0f, 10, 5, 10, 50.0f, 50.0f, 33, 0}, Stage1MidBoss},
    {510, nullptr, {60, 10, 100.0f, 50.0f, 10, 2, 10, 100.0f, 50.0f, 32, 0}, nullptr},
    {900, nullptr, {60, 5, 20.0f, 20.0f, 10, 5, 0, 0.0f, 0.0f, 32, 0}, nullptr},
    {950, nullptr, {60, 5, 20.0f, 20.0f, 10, 5, 0, 0.0f, 0.0f, 32, 0}, nullptr},
    {1000, nullptr, kQuiet, Stage1Boss},
};

// ---- Stages 2 and 11

void Stage2MidBoss(i32 index) {
  // The parts start routine 99 at step 0 here, whereas the table starts them at step 3 (502 and
  // 503) or 1 (505) when they are defeated by themselves. They also get no burst of their own.
  WreckToRoutine(EnemyTable[(size_t)index], 509);
  for (EnemyRecord& r : EnemyTable)
    if (r.kind == 502 || r.kind == 503 || r.kind == 505) WreckRoutine99(r, 0);
  CalmPlayer(true);
}

// A rock breaks into fragments that fly out; the sound plays once after all of them.
void RockFragments(i32 index, i32 count, f32 r) {
  for (i32 c = 0; c < count; ++c) {
    // A missing create hook counts as a failed create: the fragment is skipped without drawing
    // random numbers, and the sound after the loop still plays.
    const i32 n = gPlayState.hooks.create ? gPlayState.hooks.create(920) : -1;
    if (n < 0) continue;  // no fragment made: nothing to set
    const f32 heading = GetRandomFloat(-kPi, kPi);
    const f32 angle = GetRandomFloat(-kPi, kPi);
    const f32 dx = GetRandomFloat(-r, r);
    const f32 dy = GetRandomFloat(-r, r);
    const f32 speed = GetRandomFloat(0.0f, 2.5f);
    // The create may have moved the table: both records are found again by index.
    const EnemyRecord& rock = EnemyTable[(size_t)index];
    EnemyRecord& f = EnemyTable[(size_t)n];
    f.routine = 920;
    f.heading = heading;
    f.angle = angle;
    f.position[0] = rock.position[0] + dx;
    f.position[1] = rock.position[1] + dy;
    // The random part is 0 to 2.5, so a fragment leaves at 2.5 to 5 units.
    f.speed = 2.5f + speed;
  }
  SoundEffectPlay(14);
}

void Stage2Rock900(i32 index) { RockFragments(index, 7, 30.0f); }
void Stage2Rock910(i32 index) { RockFragments(index, 12, 50.0f); }
void Stage2Boss(i32 index) { BossDefeat(index, 990); }

// Rocks 900 and 910 have just a flash in their burst, as RockFragments plays the sound itself.
// Their fragments are kind 920, which has a row of its own and does not split again.
const DefeatRow kStage2[] = {
    {100, nullptr, kBurst50, nullptr},
    {200, nullptr, kBurst50, nullptr},
    {250, nullptr, kBurst50, nullptr},
    {252, nullptr, {0, 5, 20.0f, 20.0f, 10, 3, 5, 20.0f, 20.0f, 32, 0}, nullptr},
    {253, nullptr, {0, 5, 20.0f, 20.0f, 10, 3, 5, 20.0f, 20.0f, 32, 0}, nullptr},
    {300, nullptr, {60, 10, 80.0f, 80.0f, 10, 3, 10, 80.0f, 80.0f, 32, 0}, nullptr},
    {302, nullptr, {0, 5, 50.0f, 50.0f, 10, 3, 5, 50.0f, 50.0f, 32, 0}, WreckRoutine99At<0>},
    {500, nullptr, kMidBossBurst, Stage2MidBoss},
    {502, nullptr, {60, 8, 50.0f, 80.0f, 10, 2, 10, 50.0f, 80.0f, 32, 0}, WreckRoutine99At<3>},
    {503, nullptr, {60, 8, 50.0f, 80.0f, 10, 2, 10, 50.0f, 80.0f, 32, 0}, WreckRoutine99At<3>},
    {505, nullptr, {61, 5, 20.0f, 20.0f, 10, 2, 5, 20.0f, 20.0f, 32, 0}, WreckRoutine99At<1>},
    {900, nullptr, {66, 0, 0.0f, 0.0f, 0, 0, 0, 0.0f, 0.0f, 0, 0}, Stage2Rock900},
    {910, nullptr, {65, 0, 0.0f, 0.0f, 0, 0, 0, 0.0f, 0.0f, 0, 0}, Stage2Rock910},
    {920, nullptr, {67, 0, 0.0f, 0.0f, 0, 0, 0, 0.0f, 0.0f, 32, 0}, nullptr},
    {1000, nullptr, kQuiet, Stage2Boss},
};

// ---- Stages 3 and 12

void Stage3Wreck(i32 index) {
  // Differs from WreckRoutine99 in leaving the step alone, so routine 99 starts from whatever step
  // the part was in.
  Wreck(EnemyTable[(size_t)index]);
  EnemyTable[(size_t)index].routine = 99;
}

void Stage3MidBoss(i32 index) {
  WreckToRoutine(EnemyTable[(size_t)index], 509);
  EnemyTable[(size_t)index].speed = 0.0f;
  for (EnemyRecord& r : EnemyTable) {
    // The whole range 501 to 505 is wrecked at once, without bursts; the mid-boss itself is kind
    // 500 and outside it.
    if (r.kind >= 501 && r.kind <= 505) {
      Wreck(r);
      r.routine = 99;
    }
  }
  CalmPlayer(true);
}

void Stage3Boss(i32 index) {
  BossDefeat(index, 990);
  // Every part still hanging on the boss falls with it.
  for (i32 j = 0; j < (i32)EnemyTable.size(); ++j) {
    const i32 kind = EnemyTable[(size_t)j].kind;
    // Goes back through the stage's table, so a part gets its own burst and then
    // Stage3FallingPart. The nesting ends there, because the rows for 1100 and 1150 do not call
    // this hook.
    if (kind == 1100 || kind == 1150) EnemyDefeatedStage3(j);
  }
}

void Stage3FallingPart(i32 index) {
  EnemyRecord& e = EnemyTable[(size_t)index];
  // A kind 1150 part becomes 1100 here, so both kinds fall under the same kind and routine from
  // now on.
  e.kind = 1100;
  e.routine = 1100;
  e.subStep = 900;
  e.stepTimer = 0;
  e.hp = 999;
  e.speed = 0.0f;
  e.hittable = 0;
  e.status = StatusWreck;
}

const DefeatRow kStage3[] = {
    {100, nullptr, {61, 5, 50.0f, 50.0f, 10, 5, 5, 50.0f, 50.0f, 32, 0}, nullptr},
    {200, nullptr, {60, 5, 70.0f, 50.0f, 10, 5, 5, 70.0f, 50.0f, 32, 0}, nullptr},
    {202, nullptr, {0, 4, 30.0f, 30.0f, 10, 3, 4, 20.0f, 20.0f, 32, 0}, Stage3Wreck},
    {300, nullptr, kBurst30, nullptr},
    {400, nullptr, kBurst30, nullptr},
    {1200, nullptr, kBurst30, nullptr},
    {500, nullptr, kMidBossBurst, Stage3MidBoss},
    {1000, nullptr, kQuiet, Stage3Boss},
    {1100, nullptr, kBurst30, Stage3FallingPart},
    {1150, nullptr, kBurst30, Stage3FallingPart},
};

// ---- Stages 4 and 13

void Stage4Wreck490(i32 index) {
  // The kind 400 wreck stops where it is and plays routine 490 from time 0.
  WreckToRoutine(EnemyTable[(size_t)index], 490);
  EnemyTable[(size_t)index].speed = 0.0f;
}

void Stage4Boss(i32 index) {
  // The match and the normal game end this boss with different routines; the loop after it runs in
  // both.
  BossDefeat(index, IsMatch() ? 990 : 970);
  for (EnemyRecord& r : EnemyTable) {
    if (r.kind != 2010) continue;
    r.invulnerable = 0;
    r.hittable = 0;
    r.routine = 2190;
    // The timer starts at 100 rather than 0, so routine 2190 begins with that much time already
    // counted.
    r.stepTimer = 100;
    r.status = StatusWreck;
  }
}

const DefeatRow kStage4[] = {
    {100, nullptr, kBurst30, nullptr},
    {310, nullptr, kBurst15, nullptr},
    {3100, nullptr, kBurst15, nullptr},
    {400, nullptr, {0, 5, 50.0f, 50.0f, 0, 3, 5, 50.0f, 50.0f, 32, 0}, Stage4Wreck490},
    {405, nullptr, {0, 5, 50.0f, 50.0f, 0, 3, 5, 50.0f, 50.0f, 32, 0}, WreckRoutine99At<0>},
    {504, nullptr, {0, 5, 50.0f, 50.0f, 10, 3, 5, 50.0f, 50.0f, 32, 0}, WreckStep99},
    {1000, nullptr, kQuiet, Stage4Boss},
};

// ---- Stages 5 and 14

void Stage5Wreck1Timed(i32 index) {
  WreckRoutine99(EnemyTable[(size_t)index], 1);
  // WreckRoutine99 does not touch the timer, so it is restarted here.
  EnemyTable[(size_t)index].stepTimer = 0;
}

void Stage5MidBoss(i32 index) {
  WreckToRoutine(EnemyTable[(size_t)index], 509);
  // WreckToRoutine leaves subStep alone, so it is set separately for routine 509.
  EnemyTable[(size_t)index].subStep = 99;
  for (EnemyRecord& r : EnemyTable)
    if (r.kind == 501 || r.kind == 502) WreckRoutine99(r, 0);
  CalmPlayer(true);
}

void Stage5Boss(i32 index) { BossDefeat(index, 980); }

// Kind 501 vanishes into its wreck without flash, debris or sound, while 502, which the mid-boss
// also takes down, has a small burst when defeated by itself.
const DefeatRow kStage5[] = {
    {100, nullptr, kBurst30, nullptr},
    {150, nullptr, kBurst30, nullptr},
    {200, nullptr, kBurst15, nullptr},
    {400, nullptr, kBurst30, nullptr},
    {600, nullptr, kBurst30, nullptr},
    {3100, nullptr, kBurst30, nullptr},
    {402, nullptr, {0, 5, 20.0f, 20.0f, 10, 3, 5, 20.0f, 20.0f, 32, 0}, Stage5Wreck1Timed},
    {500, nullptr, kMidBossBurst, Stage5MidBoss},
    {501, nullptr, kQuiet, WreckRoutine99At<0>},
    {502, nullptr, {0, 4, 30.0f, 30.0f, 10, 3, 4, 20.0f, 20.0f, 32, 0}, WreckRoutine99At<0>},
    {604, nullptr, kBurst15, WreckRoutine99At<1>},
    {1000, nullptr, kQuiet, Stage5Boss},
    {3200, nullptr, {61, 3, 20.0f, 20.0f, 10, 3, 3, 20.0f, 20.0f, 32, 0}, nullptr},
    {3300, nullptr, kBurst15, nullptr},
};

// ---- Stages 6 and 15

void Stage6MidBoss(i32 index) {
  WreckToRoutine(EnemyTable[(size_t)index], 709);
  CalmPlayer(true);
}

void Stage6Boss(i32 index) {
  BossDefeat(index, IsMatch() ? 990 : 980);
  for (EnemyRecord& r : EnemyTable) {
    // Records are chosen by routine, not by kind. A subStep of 900 marks one already wound down,
    // and skipping it keeps its angle from being reset midway.
    if ((r.routine != 900 && r.routine != 901) || r.subStep == 900) continue;
    r.angle = 0.0f;
    r.subStep = 900;
    r.hittable = 0;
    r.status = StatusWreck;
  }
}

// Kinds 202, 203 and 300 have a delay of 0, so their first debris starts at once and the others
// follow at 3, 6, 9 and 12.
const DefeatRow kStage6[] = {
    {100, nullptr, kBurst30, nullptr},
    {151, nullptr, kBurst30, nullptr},
    {200, nullptr, kBurst30, nullptr},
    {202, nullptr, {61, 5, 50.0f, 30.0f, 0, 3, 5, 50.0f, 30.0f, 32, 0}, nullptr},
    {203, nullptr, {61, 5, 50.0f, 30.0f, 0, 3, 5, 50.0f, 30.0f, 32, 0}, nullptr},
    {300, nullptr, {61, 5, 30.0f, 30.0f, 0, 3, 5, 30.0f, 30.0f, 32, 0}, nullptr},
    {700, nullptr, kMidBossBurst, Stage6MidBoss},
    {710, nullptr, kBurst30, nullptr},
    {900, nullptr, kBurst30, nullptr},
    {750, nullptr, kBurst60, nullptr},
    {760, nullptr, kBurst60, nullptr},
    {761, nullptr, kBurst60, nullptr},
    {1000, nullptr, kQuiet, Stage6Boss},
};

// ---- Stages 7 and 16

void Stage7Kind1010(i32 index) {
  // The routine and its timer are not changed: the record carries on with what it was doing, but
  // can no longer be struck.
  EnemyTable[(size_t)index].hittable = 0;
  EnemyTable[(size_t)index].hp = 9999;
  gPlayState.bossGaugeShown = 0;
}

void Stage7Kind1050(i32 index) {
  EnemyRecord& e = EnemyTable[(size_t)index];
  // The step is chosen from the subStep the record was in: 500 gives 100, any other value gives 0.
  // The subStep is kept.
  e.step = e.subStep == 500 ? 100 : 0;
  e.hittable = 0;
  e.hp = 9999;
  e.routine = 1059;
  e.stepTimer = 0;
  e.motion = 2;  // no longer placed on its parent
  CalmPlayer(true);
}

// Stage7Kind2000 moves subStep on to 300, so this condition fails from then on and the reaction
// does not repeat.
bool Stage7Kind2000Ready(i32 index) { return EnemyTable[(size_t)index].subStep == 200; }

void Stage7Kind2000(i32 index) {
  EnemyRecord& e = EnemyTable[(size_t)index];
  e.hittable = 0;
  e.hp = 9999;
  e.subStep = 300;
  e.stepTimer = 0;
}

// Stage7Clear raises the hp to 9999, so a further call finds this false and the bonus is not paid
// twice.
bool Stage7Spent(i32 index) { return EnemyTable[(size_t)index].hp <= 0; }

// The stage is cleared: the rest is wound down, and the player walks off with her bonus.
void Stage7Clear(i32 index) {
  EnemyRecord& e = EnemyTable[(size_t)index];
  e.hittable = 0;
  e.hp = 9999;
  e.subStep = 100;
  gPlayState.bossGaugeShown = 0;
  for (EnemyRecord& r : EnemyTable) {
    // Some records are picked by routine and others by kind; a record that fits more than one test
    // gets each change in turn.
    if (r.routine == 2110) r.stepTimer = 1000;
    if (r.routine == 2310 || r.routine == 2311) r.subStep = 100;
    if (r.kind == 5000) {
      r.subStep = 50;
      r.stepTimer = 0;
    }
  }
  // The phase is set before the player is looked up, so the stage moves on even when she is gone.
  gPlayState.phase = 11;
  gPlayState.phaseFrames = 0;
  const i32 i = ManualPlayer();
  if (i < 0) return;
  PlayerRecord& p = PlayerList[(size_t)i];
  p.hittable = 0;
  p.comboClock = 0;
  p.action = 2;
  p.actionFrame = 0;
  p.facingLeft = 0;
  p.lockOn = 0;
  // The pace is timed by the distance to x 120 while the heading aims at x 80: from (0, 0) she
  // moves 1.2 a frame at angle 0.
  p.scriptSpeed = DistanceTo(p.position.x, p.position.y, 120.0f, 0.0f) / 100.0f;
  p.inputAngle = DirectionTo(p.position.x, p.position.y, 80.0f, 0.0f);
  p.control = 0x3E;
  // The combo points count in full here, so 2000 of them add 12000; the bosses of stage 8 add half
  // of them.
  p.score += p.comboPoints + 10000;
}

const DefeatRow kStage7[] = {
    {1010, nullptr, {0, 4, 30.0f, 30.0f, 10, 3, 4, 20.0f, 20.0f, 32, 0}, Stage7Kind1010},
    {1050, nullptr, kMidBossBurst, Stage7Kind1050},
    {1055, nullptr, kMidBossBurst, Stage7Kind1050},
    {2000, Stage7Kind2000Ready, {61, 0, 0.0f, 0.0f, 0, 0, 0, 0.0f, 0.0f, 32, 0}, Stage7Kind2000},
    {2300, nullptr, kBurst30, nullptr},
    {2350, nullptr, kBurst30, nullptr},
    {3000, nullptr, kBurst50, nullptr},
    {3005, nullptr, kBurst50, nullptr},
    {5100, Stage7Spent, {0, 4, 30.0f, 30.0f, 10, 3, 4, 20.0f, 20.0f, 33, 0}, Stage7Clear},
};

// ---- Stages 8, 17 and 18

// In a match either boss just takes its defeat routine, and the boss gauge goes.
void MatchBossDefeat(i32 index) {
  // Leaves the status and the player alone, unlike BossDefeat. Both callers have already made the
  // player unhittable by then.
  EnemyRecord& e = EnemyTable[(size_t)index];
  e.routine = 990;
  e.stepTimer = 0;
  e.hp = 999;
  e.hittable = 0;
  gPlayState.bossGaugeShown = 0;
}

void Stage8FirstBoss(i32 index) {
  i32 p = ManualPlayer();
  if (p >= 0) {
    PlayerRecord& pl = PlayerList[(size_t)p];
    pl.hittable = 0;
    // Half the combo points plus 10000, so 2000 points add 11000. This comes before the match
    // test, so it is paid in a match too.
    pl.score += pl.comboPoints / 2 + 10000;
  }
  PlayState& ps = gPlayState;
  if (IsMatch()) {
    MatchBossDefeat(index);
    return;
  }
  ps.phaseFrames = 0;
  ps.phase = 2;
  {
    // The block ends this reference before the create below, which may move the table.
    EnemyRecord& e = EnemyTable[(size_t)index];
    e.hp = 999;
    e.hittable = 0;
    e.routine = 980;
    e.stepTimer = 0;
  }
  // A failed create is tolerated: the boss has its routine already, and the player and gauges are
  // still dealt with.
  const i32 n = ps.hooks.create ? ps.hooks.create(100) : -1;
  if (n >= 0) {
    const EnemyRecord& boss = EnemyTable[(size_t)index];
    EnemyRecord& g = EnemyTable[(size_t)n];
    g.routine = 100;
    g.subStep = 10;
    g.angle = 0.0f;
    g.heading = 0.0f;
    g.mirror = 1;
    g.position[0] = boss.position[0];
    g.position[1] = boss.position[1];
    g.position[2] = boss.position[2];
    g.heading = DirectionTo(g.position[0], g.position[1], -200.0f, 0.0f);
    // The new record starts at the boss's position and reaches (-200, 0) in 100 frames; from (100,
    // 0) that is a speed of 3.
    g.speed = DistanceTo(g.position[0], g.position[1], -200.0f, 0.0f) / 100.0f;
    g.stepTimer = 0;
  }
  p = ManualPlayer();
  if (p < 0) {
    // The gauges are hidden on this path as well, so the early return leaves the same display as
    // the normal end.
    ps.playerGaugesShown = 0;
    ps.bossGaugeShown = 0;
    return;
  }
  PlayerRecord& pl = PlayerList[(size_t)p];
  if (pl.action != 12) {
    WalkPlayerTo(pl, 200.0f, 0.0f, 200.0f, 0.0f);
    pl.control = 0x3E;
  }
  ps.playerGaugesShown = 0;
  ps.bossGaugeShown = 0;
}

void Stage8SecondBoss(i32 index) {
  // The order matters: the bonus is paid before the action 12 test, and that test comes before the
  // match test. A player in action 12 therefore gets her score, but no phase change, new record or
  // defeat routine follows.
  const i32 p = ManualPlayer();
  if (p < 0) return;  // every later step hangs on the player
  {
    PlayerRecord& pl = PlayerList[(size_t)p];
    pl.hittable = 0;
    pl.score += pl.comboPoints / 2 + 10000;
    if (pl.action == 12) return;  // the hit test erases the boss
  }
  PlayState& ps = gPlayState;
  if (IsMatch()) {
    MatchBossDefeat(index);
    return;
  }
  ps.phase = 3;
  ps.phaseFrames = 0;
  ps.arenaRadius = 0.0f;
  gScreenView.followMode = 0;
  StageScript8CameraSet(10);
  // The new record takes over at the boss's position and stands still. The boss's own hp is not
  // raised here, unlike in Stage8FirstBoss, so the boss record is not kept.
  const i32 n = ps.hooks.create ? ps.hooks.create(200) : -1;
  if (n >= 0) {
    const EnemyRecord& boss = EnemyTable[(size_t)index];
    EnemyRecord& g = EnemyTable[(size_t)n];
    g.routine = 200;
    g.subStep = 500;
    g.angle = 0.0f;
    g.heading = 0.0f;
    g.speed = 0.0f;
    g.mirror = 1;
    g.position[0] = boss.position[0];
    g.position[1] = boss.position[1];
    g.position[2] = boss.position[2];
  }
  if (PlayerRecord* pl = PlayerGetManual()) {
    // A player in action 12 keeps her action, lock-on and control; the gauges, slow motion and
    // blur below apply either way.
    if (pl->action != 12) {
      pl->action = 26;
      pl->actionFrame = 0;
      pl->lockOn = 0;
      pl->control = 0x3E;
    }
  }
  ps.playerGaugesShown = 0;
  SlowSet(550);
  BlurSet(550, 128, 2, 0.0f);
  ps.bossGaugeShown = 0;
}

// Plays its burst by hand, because it adds a random effect and a circle of particles between the
// flash and the sound; its row is therefore kQuiet.
void Stage8Kind2200(i32 index) {
  Flash(index, 8750);
  const i32 pick = GetRandomInt(0, 200);
  {
    const Vector3 p = PositionOf(index);
    const EnemyRecord& e = EnemyTable[(size_t)index];
    // The remainder picks one of four neighbouring types, 8910 to 8913: a pick of 7 leaves 3 and
    // gives 8913.
    EffectCreate(8910 + pick % 4, &p, e.heading, e.uniqueId, 0);
  }
  // The flash is 0 because it has been made above. The 8 debris delays run 10, 12, 14 and so on up
  // to 24.
  const Burst b = {0, 8, 50.0f, 50.0f, 10, 2, 8, 60.0f, 60.0f, 33, 0};
  Debris(index, b);
  Smoke(index, b);
  for (i32 k = 0; k < 6; ++k) {
    const Vector3 p = PositionOf(index);
    // The six angles are a sixth of a turn apart, from 0 to 5 * pi / 3, and close the circle
    // evenly.
    ParticleCreate(0, 4, EnemyTable[(size_t)index].uniqueId, 1012, &p, (f32)k * kPi / 3.0f);
  }
  Sounds(b);
}

const DefeatRow kStage8[] = {
    {1000, nullptr, kQuiet, Stage8FirstBoss},
    {2000, nullptr, kQuiet, Stage8SecondBoss},
    {2200, nullptr, kQuiet, Stage8Kind2200},
};

}  // namespace

void EnemyDefeatedStage0(i32 index) { RunTable(kStage0, index); }
void EnemyDefeatedStage1(i32 index) { RunTable(kStage1, index); }
void EnemyDefeatedStage2(i32 index) { RunTable(kStage2, index); }
// Also called by Stage3Boss for the boss's parts, so it can run nested inside itself.
void EnemyDefeatedStage3(i32 index) { RunTable(kStage3, index); }
void EnemyDefeatedStage4(i32 index) { RunTable(kStage4, index); }
void EnemyDefeatedStage5(i32 index) { RunTable(kStage5, index); }
void EnemyDefeatedStage6(i32 index) { RunTable(kStage6, index); }
void EnemyDefeatedStage7(i32 index) { RunTable(kStage7, index); }
void EnemyDefeatedStage8(i32 index) { RunTable(kStage8, index); }
