// The sb boss: it flies between points, lays mines around the heroine, sends out orbiting
// shells and minions, and at the fourth difficulty powers up, rushes out of the view and fills
// the arena with orbiters, returning arcs and laser emitters.
#include "game/boss/boss_sb.h"

#include <cmath>

#include "engine/random.h"
#include "game/boss/boss.h"
#include "game/boss/boss_alte.h"
#include "game/boss/boss_frame.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/bgm.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"

namespace {

// Runs the sb boss one call at a time: both entry points find a player, switch on the boss
// record's routine, and let one pattern act by the record's stepTimer. A pattern ends by writing
// -1 into routine, and the same call then has BossChoosePattern pick the next one from the
// sequence table and rule. What must last between calls, such as heading, speed and the status
// bits, lives in the enemy record. Patterns make their random draws before testing whether a
// missile was made, so a refused missile does not shift later draws. Column folds the difficulty
// into the three columns of the per-pattern tables.
i32 Column() { return gPlayState.difficulty < 2 ? (i32)gPlayState.difficulty : 2; }

// Looks the record up afresh on each call. Creating a minion may move the table, so keep the
// index, not this reference, across SbMinion.
EnemyRecord& Boss(i32 i) { return EnemyTable[(size_t)i]; }
PlayerRecord& Heroine(i32 p) { return PlayerList[(size_t)p]; }
// The unique id, not the table index: indices shift when an earlier record is erased, so they
// cannot identify the owner of a shot that outlives the frame.
ObjectHandle Owner(i32 i) { return (ObjectHandle)Boss(i).uniqueId; }

// True when `t` is one of the first `count` frames of from, from + step, ...; `n` is its number.
bool OnFrame(i32 t, i32 from, i32 step, i32 count, i32* n = nullptr) {
  // The test against `from` comes first, so the remainder and the quotient see no negative
  // difference. With from 15, step 15 and count 4 the hits are 15, 30, 45 and 60; frame 75 gives
  // quotient 4 and is refused.
  if (t < from || (t - from) % step != 0 || (t - from) / step >= count) return false;
  // Written only on a hit, so a caller must not read its `n` after a false result.
  if (n) *n = (t - from) / step;
  return true;
}
// Returns an index into MissileList. Callers take a negative one to mean that no missile was made
// and skip their field writes.
i32 Missile(i32 i, TypeId kind, f32 angle) { return MissileCreate(BossPosition(i), kind, angle, Owner(i), 2); }

// ---- The sb operations ----------------------------------------------------------------------

void SbFacePlayer(i32 i, i32 p) { Boss(i).angle = Boss(i).position[0] > Heroine(p).position.x ? kPi : 0.0f; }
// The set-up of a flight to (tx, ty) in 100 frames, the speed held to `cap` when it is positive.
void SbFlyToStart(i32 i, f32 tx, f32 ty, f32 cap) {
  // Runs on the pattern's first frame. Heading and speed stay in the record, and SbFlyStep uses
  // them on every later frame without looking at the target again.
  EnemyRecord& e = Boss(i);
  const f32 a[2] = {e.position[0], e.position[1]};
  const f32 b[2] = {tx, ty};
  e.heading = std::atan2(ty - e.position[1], tx - e.position[0]);
  // The first step is taken in the same call as the set-up, so frames 1 to 100 make 100 steps. A
  // flight of 250 units moves 2.5 a frame and lands on its target at frame 100.
  e.speed = PointDistance(a, b) / 100.0f;
  // A capped flight stops short instead of taking longer: at cap 5 a 600-unit flight covers 500
  // units in its 100 frames. A cap of zero means no limit.
  if (cap > 0.0f && e.speed > cap) e.speed = cap;
}
// Travel follows heading while angle only turns left or right toward the heroine, so the boss can
// back away while still facing her.
void SbFlyStep(i32 i, i32 p) {
  EnemyRecord& e = Boss(i);
  e.position[0] += std::cos(e.heading) * e.speed;
  e.position[1] += std::sin(e.heading) * e.speed;
  SbFacePlayer(i, p);
}
void SbFlyTo(i32 i, i32 p, f32 tx, f32 ty, f32 cap) {
  // The target counts only on frame 1; on later frames tx and ty are ignored.
  if (Boss(i).stepTimer == 1) SbFlyToStart(i, tx, ty, cap);
  SbFlyStep(i, p);
}

// Makes one minion of kind 900; the boss is found again by its index by the caller.
void SbMinion(i32 routine, f32 heading, f32 x, f32 y) {
  // With no creation hook set, the result is the same as a refused creation: nothing is written.
  const i32 m = gPlayState.hooks.create ? gPlayState.hooks.create(900) : -1;
  if (m < 0) return;
  // Taken only after the creation, which may have moved the table.
  EnemyRecord& e = EnemyTable[(size_t)m];
  e.routine = routine;
  e.subStep = 10;
  e.angle = 0.0f;
  e.heading = heading;
  e.scaleX = 0.0f;
  e.position[0] = x;
  e.position[1] = y;
}
void SbDismissMinions() {
  for (EnemyRecord& e : EnemyTable) {
    // Selects by kind alone, whoever made the minion. Those already at 900 are passed over so that
    // their stepTimer is not restarted by a second dismissal.
    if (e.kind != 900 || e.subStep == 900) continue;
    e.subStep = 900;
    e.stepTimer = 0;
    e.angle = 0.0f;
  }
}

// What a `place` callback returns to SbMine, which lets each mine pattern bring its own draws for
// the point.
struct MinePoint {
  f32 x, y;
};
// A mine of kind 6900: the missile (its angle drawn) comes first, then the point is drawn by
// `place`, so the draws run angle, then the point's own.
template <class Place>
void SbMine(i32 i, Place place) {
  const f32 a = GetRandomFloat(-kPi, kPi);
  const i32 m = Missile(i, 6900, a);
  const MinePoint q = place();
  // Checked only after place() has run, so a refused mine still uses up the draws for its point.
  if (m < 0) return;
  MissileRecord& r = MissileList[(size_t)m];
  // The missile was made at the boss. Anchor and position are both moved to the drawn point, so
  // the mine starts there and has no way to travel.
  r.anchorPoint.x = q.x;
  r.anchorPoint.y = q.y;
  r.position.x = q.x;
  r.position.y = q.y;
  r.workValue2 = 1.0f;
  r.alpha = 0.0f;
  r.age = 2000;
  const Vector3 at = r.position;
  EffectCreate(941, &at, 0.0f, (i32)r.owner, 0);
}

void SbOrbiterPair(i32 i, TypeId kindA, TypeId kindB) {
  const f32 r = GetRandomFloat(-0.5f, 0.5f);
  const i32 a = Missile(i, kindA, r);
  // Mirrors the first angle across the vertical axis: r = 0.3 pairs with about 2.84, which has the
  // same rise but the opposite sideways direction.
  const i32 b = Missile(i, kindB, kPi - r);
  // The spin's sign depends on the frame. Pairs on 10, 20, 30 alternate +, -, +, whereas pairs on
  // 15, 30 and 45 all turn the positive way, since none of those is a multiple of 20.
  const f32 spin = Boss(i).stepTimer % 20 == 0 ? -0.075f : 0.075f;
  // These eight draws are made before either index is tested. The second missile draws its point
  // before its angles, the reverse of the first, so reordering the lines changes which value lands
  // where.
  const f32 aAngle = GetRandomFloat(-kPi, kPi);
  const f32 aHeading = GetRandomFloat(-kPi, kPi);
  // The first anchor falls in the left half of the arena and the second in the right, so a pair is
  // spread over both sides.
  const f32 aX = GetRandomFloat(-320.0f, 0.0f);
  const f32 aY = GetRandomFloat(-240.0f, 240.0f);
  const f32 bX = GetRandomFloat(0.0f, 320.0f);
  const f32 bY = GetRandomFloat(-240.0f, 240.0f);
  const f32 bAngle = GetRandomFloat(-kPi, kPi);
  const f32 bHeading = GetRandomFloat(-kPi, kPi);
  if (a >= 0) {
    MissileRecord& m = MissileList[(size_t)a];
    m.facing = aAngle;
    m.heading = aHeading;
    m.workValue2 = spin;
    m.speed = 0.0f;
    m.anchorPoint.x = aX;
    m.anchorPoint.y = aY;
  }
  if (b >= 0) {
    MissileRecord& m = MissileList[(size_t)b];
    m.anchorPoint.x = bX;
    m.anchorPoint.y = bY;
    m.facing = bAngle;
    m.heading = bHeading;
    m.workValue2 = spin;
    m.speed = 0.0f;
  }
  SoundEffectPlayTimed(25, 5);
}

void SbSpray(i32 i) { AlteSpray(i); }

// The power-up's first frame: the flash, slow motion, its sound and the blur.
void PowerUp(i32 i, i32 slow, i32 blurFrames, i32 blurAlpha) {
  // A local copy, because EffectCreate wants an address and BossPosition returns a value.
  const Vector3 at = BossPosition(i);
  EffectCreate(25, &at, 0.0f, (i32)Owner(i), 0);
  SlowSet(slow);
  SoundEffectPlay(6);
  BlurSet(blurFrames, blurAlpha, 2, 0.0f);
}

// ---- Movement, entry and defeat -----------------------------------------------------------

void Pattern10(i32 i, i32 p, f32 cap) {
  if (Boss(i).stepTimer == 1) {
    // Drawn into named values because C++ leaves the order of evaluating function arguments open;
    // this fixes x before y.
    const f32 tx = GetRandomFloat(-250.0f, 250.0f);
    const f32 ty = GetRandomFloat(-150.0f, 150.0f);
    SbFlyToStart(i, tx, ty, cap);
  }
  SbFlyStep(i, p);
  // The test is "at or past", since a call that finds no player skips the pattern and could miss
  // frame 100 itself.
  if (Boss(i).stepTimer >= 100) Boss(i).routine = -1;
}
void Pattern90(i32 i, i32 p) {
  // Uncapped, so the flight reaches (0, 50) at frame 100 from any distance.
  SbFlyTo(i, p, 0.0f, 50.0f, 0.0f);
  if (Boss(i).stepTimer >= 100) Boss(i).routine = -1;
}
void Entry(i32 i) {
  if (Boss(i).position[1] > 0.0f) Boss(i).position[1] -= 0.5f;
  // The boss sinks half a unit a call and then waits at the line until the talk is over. It goes
  // straight to 190 without passing through -1, so no table entry is chosen yet; the zeroed timer
  // puts all of 190's frames ahead.
  if (Boss(i).position[1] <= 0.0f && !g_talk.active) {
    Boss(i).routine = 190;
    Boss(i).stepTimer = 0;
  }
}

// The mines of the opening: A on the turns of `step`, B anywhere around the heroine, C (the
// widest column) in fixed regions of the arena.
void MineA(i32 i, i32 p, f32 step, i32 k) {
  SbMine(i, [&] {
    const f32 d = GetRandomFloat(90.0f, 150.0f);
    // The turn is given and only the distance is drawn: k = 3 with a step of pi/2 puts the mine
    // straight below her. At 90 units or more, it cannot land on top of her.
    const f32 a = (f32)k * step;
    return MinePoint{Heroine(p).position.x + std::cos(a) * d, Heroine(p).position.y + std::sin(a) * d};
  });
}
void MineB(i32 i, i32 p) {
  SbMine(i, [&] {
    // Distance before angle; the minimum of 100 keeps this mine off the heroine as well.
    const f32 d = GetRandomFloat(100.0f, 250.0f);
    const f32 a = GetRandomFloat(-kPi, kPi);
    return MinePoint{Heroine(p).position.x + std::cos(a) * d, Heroine(p).position.y + std::sin(a) * d};
  });
}
void MineC(i32 i, i32 t) {
  SbMine(i, [&] {
    MinePoint q;
    // Of the six frames 5 to 30, frame 15 takes the upper right, 25 the lower right, and the other
    // four the left side.
    if (t == 15) {
      q.x = GetRandomFloat(50.0f, 320.0f);
      q.y = GetRandomFloat(100.0f, 200.0f);
    } else if (t == 25) {
      q.x = GetRandomFloat(50.0f, 320.0f);
      q.y = -GetRandomFloat(100.0f, 200.0f);
    } else {
      q.x = -GetRandomFloat(0.0f, 320.0f);
      q.y = GetRandomFloat(-200.0f, 200.0f);
    }
    return q;
  });
}
// Patterns 190 (with the opening's music and hand-over of the fight) and 195 (without).
void Pattern190(i32 i, i32 p, i32 column, bool opening) {
  const i32 t = Boss(i).stepTimer;
  // Multiples of the step, ordered to jump across the ring: quarter turns land at 90, 270, 180 and
  // 360 degrees, fifths at 72, 288, 144, 360 and 216.
  static const i32 kTurnsOfFour[4] = {1, 3, 2, 4};
  static const i32 kTurnsOfFive[5] = {1, 4, 2, 5, 3};
  i32 n;
  // The count has to match the length of the turn table that `n` indexes, four or five.
  if (OnFrame(t, 5, 5, column == 0 ? 4 : 5, &n)) {
    if (column == 0)
      MineA(i, p, kPi / 2.0f, kTurnsOfFour[n]);
    else
      MineA(i, p, 2.0f * kPi / 5.0f, kTurnsOfFive[n]);
    MineB(i, p);
  }
  // One frame more than the ring: the last region mine comes at frame 30, after the fifth pair at
  // 25.
  if (column == 2 && OnFrame(t, 5, 5, 6)) MineC(i, t);
  // The boss becomes hittable here, at frame 50, well after the last mine. Routine 195 passes
  // false because the fight is already running when it plays.
  if (opening && t == 50) {
    BgmRequest(14, true);
    Boss(i).hittable = 1;
    Heroine(p).comboClock = 1;
  }
  if (t >= 100) Boss(i).routine = -1;
}

void Defeat(i32 i) {
  // Read before BossDefeatStep, so the frame 1 test below does not depend on what that call does
  // to the record.
  const i32 t = Boss(i).stepTimer;
  BossDefeatStep(i, t, 1002);
  if (t == 1) SbDismissMinions();
}
// The story's defeat: the boss drifts aside and waits for the stage script.
void Defeat980(i32 i, i32 p) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    SbFlyToStart(i, -100.0f, 0.0f, 0.0f);
    SbDismissMinions();
  }
  // A hundred steps bring the boss to (-100, 0). After that only the facing is kept up, and the
  // routine is left unchanged.
  if (t >= 1 && t <= 100) SbFlyStep(i, p);
  SbFacePlayer(i, p);
}

// ---- Attack patterns --------------------------------------------------------------------------

struct Frames {
  // The arguments of OnFrame; the last hit falls on from + step * (count - 1), so {10, 5, 16} runs
  // from frame 10 to 85. A pattern's end frame must lie beyond that or shots are lost.
  i32 from, step, count;
};
void Pattern110(i32 i, Frames f, i32 end) {
  if (OnFrame(Boss(i).stepTimer, f.from, f.step, f.count)) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    const i32 m = Missile(i, 6900, a);
    const f32 x = GetRandomFloat(-300.0f, 300.0f);
    const f32 y = GetRandomFloat(-200.0f, 200.0f);
    f32 speed = GetRandomFloat(0.0f, 3.0f);
    // Gives a speed of 2 to 5.
    speed += 2.0f;
    const f32 heading = GetRandomFloat(-kPi, kPi);
    if (m >= 0) {
      MissileRecord& r = MissileList[(size_t)m];
      r.anchorPoint.x = x;
      r.anchorPoint.y = y;
      r.speed = speed;
      r.heading = heading;
    }
  }
  if (Boss(i).stepTimer >= end) Boss(i).routine = -1;
}
// One returning arc, the n-th shot: it starts almost backwards, turned to alternate sides.
void ReturningArc(i32 i, i32 n) {
  // Kept as the missile's creation angle and again in workValue1, so the drawn direction survives
  // the turn given to its heading.
  const f32 r = GetRandomFloat(-kPi, kPi);
  const i32 m = Missile(i, 6110, r);
  if (m >= 0) {
    MissileRecord& s = MissileList[(size_t)m];
    // Both turns end 0.25 radians from a full reversal, one on either side: from heading 0 they
    // give about 2.89 and -2.89.
    if (n % 2 == 0)
      s.heading += kPi - 0.25f;
    else
      s.heading -= kPi - 0.25f;
    s.facing = s.heading;
    s.workValue1 = r;
  }
  SoundEffectPlay(16);
}
void Pattern150(i32 i, Frames f) {
  i32 n;
  if (OnFrame(Boss(i).stepTimer, f.from, f.step, f.count, &n)) ReturningArc(i, n);
  if (Boss(i).stepTimer >= 100) Boss(i).routine = -1;
}
void PatternOrbiters(i32 i, Frames f, TypeId a, TypeId b, i32 end) {
  // The first kind gets the left-hand anchor and the second the right, so routine 220 puts 6920 on
  // the left and 6925 on the right.
  if (OnFrame(Boss(i).stepTimer, f.from, f.step, f.count)) SbOrbiterPair(i, a, b);
  if (Boss(i).stepTimer >= end) Boss(i).routine = -1;
}
void Pattern300(i32 i) {
  if (Boss(i).stepTimer == 20) {
    // Copied before the first creation, so the second minion is placed from the same point even if
    // the table moves.
    const f32 x = Boss(i).position[0];
    const f32 y = Boss(i).position[1];
    SbMinion(901, 0.0f, x - 50.0f, y);
    SbMinion(900, 0.0f, x + 50.0f, y);
  }
  if (Boss(i).stepTimer >= 100) Boss(i).routine = -1;
}

// A shell's destination: a sign of F (x) or G (y), or 0 for the wide draw over the arena.
struct ShellPoint {
  i32 frame;
  i32 xSign, ySign;
};
struct ShellRow {
  // Only this many points are used; the rest of the six are zero-filled and the loop does not
  // reach them.
  i32 count;
  ShellPoint point[6];
};
// Picked by difficulty column, except that the variant uses the middle row for both of its shell
// routines. Its last shell leaves at frame 70, inside the variant's 80-frame pattern.
constexpr ShellRow kShellRows[3] = {
    {3, {{40, 1, 0}, {50, 0, 0}, {60, -1, 0}}},
    {4, {{40, 1, 1}, {50, -1, -1}, {60, -1, 1}, {70, 1, -1}}},
    {6, {{40, 1, 1}, {50, -1, -1}, {60, 0, 0}, {70, -1, 1}, {80, 1, -1}, {90, 0, 0}}},
};
void PatternShells(i32 i, const ShellRow& row, TypeId kind, i32 end) {
  const i32 t = Boss(i).stepTimer;
  for (i32 n = 0; n < row.count; ++n) {
    const ShellPoint& s = row.point[n];
    // Frames within a row differ, so a call launches one shell at most.
    if (s.frame != t) continue;
    f32 x, y;
    if (s.xSign == 0) {
      x = GetRandomFloat(-300.0f, 300.0f);
    } else {
      // A signed draw starts at 50, which keeps the shell's destination off the centre line; a
      // sign of -1 turns 50 to 300 into -300 to -50. The y draw does the same from 20.
      x = GetRandomFloat(50.0f, 300.0f);
      x *= (f32)s.xSign;
    }
    if (s.ySign == 0) {
      y = GetRandomFloat(-200.0f, 200.0f);
    } else {
      y = GetRandomFloat(20.0f, 200.0f);
      y *= (f32)s.ySign;
    }
    // Creation sits between the draws for the point and those for heading and speed, and the index
    // is tested only after the last of them.
    const i32 m = Missile(i, kind, 0.0f);
    const f32 heading = GetRandomFloat(-kPi, kPi);
    f32 speed = GetRandomFloat(0.0f, 5.0f);
    speed += 5.0f;
    if (m >= 0) {
      MissileRecord& r = MissileList[(size_t)m];
      r.heading = heading;
      r.speed = speed;
      r.anchorPoint.x = x;
      r.anchorPoint.y = y;
    }
  }
  if (t >= end) Boss(i).routine = -1;
}

struct RingRow {
  i32 inner[5], outer[5];  // ring frames of kinds 6935 and 6930 (0: none)
  i32 n;
  // Growth goes into each missile's speed and spin into its workValue1; outer rings get the spin
  // negated.
  f32 growth, spin;
};
// Each outer ring follows its inner one by 80, 80 or 75 frames, by column, so the two directions
// of spin alternate.
constexpr RingRow kRingRows[3] = {
    {{100, 280, 460, 640, 0}, {180, 360, 540, 720, 0}, 6, 2.0f, 16.0f},
    {{100, 260, 420, 580, 740}, {180, 340, 500, 660, 820}, 7, 2.5f, 16.0f},
    {{100, 250, 400, 550, 700}, {175, 325, 475, 625, 775}, 7, 2.25f, 15.0f},
};
void Ring(i32 i, TypeId kind, i32 n, f32 growth, f32 spin) {
  for (i32 k = 0; k < n; ++k) {
    const i32 m = Missile(i, kind, (f32)k * 2.0f * kPi / (f32)n);
    // A refused missile leaves a gap; the others keep their even spacing, since the angle depends
    // on k alone.
    if (m < 0) continue;
    MissileList[(size_t)m].speed = growth;
    MissileList[(size_t)m].workValue1 = spin;
  }
  SoundEffectPlay(25);
}
void Pattern800(i32 i, i32 column) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    PowerUp(i, 150, 150, 128);
    // Old minions are dismissed on frame 1, well before the new set is made at frame 20.
    SbDismissMinions();
  }
  if (t >= 1 && t <= 9) SbSpray(i);
  if (t == 20) {
    const f32 x = Boss(i).position[0];
    const f32 y = Boss(i).position[1];
    switch (column) {
      case 0:
        SbMinion(910, -kPi / 2.0f, x - 50.0f, y + 20.0f);
        SbMinion(911, -kPi / 2.0f, x + 50.0f, y + 20.0f);
        break;
      case 1:
        SbMinion(910, -3.0f * kPi / 4.0f, x - 50.0f, y - 50.0f);
        SbMinion(911, -kPi / 4.0f, x + 50.0f, y - 50.0f);
        SbMinion(911, 3.0f * kPi / 4.0f, x - 50.0f, y + 50.0f);
        SbMinion(910, kPi / 4.0f, x + 50.0f, y + 50.0f);
        break;
      default:
        // Six angles from -180 to 120 degrees, 60 apart. In C++ -3 % 2 is -1, so the test below
        // compares with 0 and the two routines alternate properly across negative k.
        for (i32 k = -3; k <= 2; ++k) {
          const f32 a = (f32)k * kPi / 3.0f;
          SbMinion(k % 2 == 0 ? 910 : 911, a, x + std::cos(a) * 80.0f, y + std::sin(a) * 80.0f);
        }
        break;
    }
  }
  const RingRow& r = kRingRows[column];
  for (i32 k = 0; k < 5; ++k) {
    if (r.inner[k] == t) Ring(i, 6935, r.n, r.growth, r.spin);
    if (r.outer[k] == t) Ring(i, 6930, r.n, r.growth, -r.spin);
  }
  if (t >= 1000) Boss(i).routine = -1;
}

// ---- The variant's own patterns ---------------------------------------------------------------

void Pattern80(i32 i, i32 p) {
  SbFlyTo(i, p, 0.0f, 150.0f, 0.0f);
  // Goes directly to routine 800 with a fresh timer. The variant's table does not list 800, so
  // this flight is the way into it.
  if (Boss(i).stepTimer >= 100) {
    Boss(i).routine = 800;
    Boss(i).stepTimer = 0;
  }
}
void Pattern500(i32 i) {
  if (Boss(i).stepTimer == 20) {
    const f32 x = Boss(i).position[0];
    const f32 y = Boss(i).position[1];
    // Eight minions 45 degrees apart, the two routines alternating around the circle.
    for (i32 k = 0; k < 8; ++k) {
      const f32 a = (f32)k * 2.0f * kPi / 8.0f;
      SbMinion(k % 2 == 0 ? 911 : 910, a, x + std::cos(a) * 50.0f, y + std::sin(a) * 50.0f);
    }
  }
  if (Boss(i).stepTimer >= 100) Boss(i).routine = -1;
}
// Patterns 600 and 650: the power-up that lights one trail bit.
void PatternPowerUp(i32 i, u32 trail, TypeId orbiter) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    PowerUp(i, 150, 150, 128);
    // Plain assignment drops any trail bit from an earlier power-up, so at frame 30 exactly one is
    // lit: the status becomes 0x101 or 0x201.
    Boss(i).status = 1;
  }
  if (t >= 1 && t <= 9) SbSpray(i);
  if (t == 30) Boss(i).status |= trail;
  if (OnFrame(t, 10, 10, 5)) SbOrbiterPair(i, orbiter, orbiter);
  if (t >= 60) Boss(i).routine = -1;
}
void Pattern690(i32 i) {
  // Puts out the trail bits; the table plays it after the last rush of the third section.
  if (Boss(i).stepTimer == 1) Boss(i).status = 1;
  if (Boss(i).stepTimer >= 10) Boss(i).routine = -1;
}
// The rush's beam pair once the boss has left the view across one axis.
void RushExit(i32 i, f32 a, f32 b) {
  // The 0x200 bit lit by routine 650 selects the second beam kind; after 600 or 690 the rush fires
  // the first.
  const TypeId kind = (Boss(i).status & 0x200) ? 6971 : 6970;
  const Vector3 at = BossPosition(i);
  for (f32 angle : {a, b}) {
    const i32 m = BeamCreate(kind, &at, angle, Owner(i), 0, 2);
    if (m < 0) continue;
    BeamList[(size_t)m].facing = 0.0f;
    BeamList[(size_t)m].speed = 20.0f;
  }
  SoundEffectPlay(33);
  SlowSet(60);
  // A blur that is already running is left alone rather than restarted.
  if (!gBlur.active) BlurSet(30, 164, 1, 0.0f);
  // Jumping to 1000 stops the movement in Pattern700 and leaves about a hundred frames before its
  // end at 1100.
  Boss(i).stepTimer = 1000;
}
void Pattern700(i32 i, i32 p) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    EnemyRecord& e = Boss(i);
    // The direction is fixed on frame 1, so the rush does not follow a heroine who moves. Here
    // angle takes the heading too, unlike in the flights.
    e.heading = std::atan2(Heroine(p).position.y - e.position[1], Heroine(p).position.x - e.position[0]);
    e.speed = 1.0f;
    e.angle = e.heading;
    SoundEffectPlay(22);
  }
  if (t < 1000) {
    EnemyRecord& e = Boss(i);
    e.position[0] += std::cos(e.heading) * e.speed;
    e.position[1] += std::sin(e.heading) * e.speed;
    // Grows 2.5 percent a frame from 1, reaching nearly 12 units a frame after a hundred.
    e.speed *= 1.025f;
    // The table follows one rush by an orbiter pattern and then another rush, so this one can
    // begin outside the view. The exit test therefore waits until the boss has had time to move.
    if (t > 20) {
      if (!GameInViewX(Boss(i).position, 50.0f)) RushExit(i, -kPi / 2.0f, kPi / 2.0f);
      // Tested also after the first pair: a boss leaving past a corner fires both.
      if (!GameInViewY(Boss(i).position, 50.0f)) RushExit(i, 0.0f, kPi);
    }
  }
  // Reads the record again instead of `t`, because RushExit may just have changed the timer.
  if (Boss(i).stepTimer >= 1100) Boss(i).routine = -1;
}
void PatternSpecial800(i32 i) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    SlowSet(900);
    BlurSet(100, 100, 2, 0.0f);
    SoundEffectPlay(6);
    const Vector3 at = BossPosition(i);
    EffectCreate(25, &at, 0.0f, (i32)Owner(i), 0);
  }
  if (t >= 1 && t <= 9) SbSpray(i);
  // Fifteen pairs, on 10, 60, 110 and so on to 710; being 50 apart, their spin changes sign each
  // time.
  if (OnFrame(t, 10, 50, 15)) SbOrbiterPair(i, 6920, 6925);
  // Five bursts of ten arcs, each 45 frames long and starting 150 apart, so bursts do not overlap
  // and `n` restarts the alternation in each.
  for (i32 start : {10, 160, 310, 460, 610}) {
    i32 n;
    if (OnFrame(t, start, 5, 10, &n)) ReturningArc(i, n);
  }
  if (t == 100 || t == 300 || t == 500 || t == 700) {
    f32 a = GetRandomFloat(kPi / 6.0f, kPi / 3.0f);
    // Both cases point downward, mirrored: a draw of 45 degrees becomes -45, down and right, at
    // frames 100 and 500, and -135, down and left, at 300 and 700.
    a = (t == 100 || t == 500) ? -a : a - kPi;
    const Vector3 at = BossPosition(i);
    EffectCreate(6970, &at, a, (i32)Owner(i), 0);
    SoundEffectPlay(17);
  }
  if (t >= 1000) Boss(i).routine = -1;
}

// ---- The tables and choices -----------------------------------------------------------------

constexpr PatternSequenceTable MakeSbTable() {
  PatternSequenceTable t{};
  // A -1 closes each section, and the copy loops place the sections at 0, 10 and 20, the starts
  // named in kSbRule.
  const i32 first[] = {90, 210, 10, 110, 10, 210, 150, 10, 400, -1};
  const i32 second[] = {90, 200, 10, 300, 400, 10, 110, -1, -1, -1};
  const i32 third[] = {90, 800, 10, 210, 300, 10, 200, 10, 150, -1};
  for (i32 n = 0; n < 10; ++n) t.entry[n] = first[n];
  for (i32 n = 0; n < 10; ++n) t.entry[10 + n] = second[n];
  for (i32 n = 0; n < 10; ++n) t.entry[20 + n] = third[n];
  return t;
}
constexpr PatternSequenceTable MakeSbSpecialTable() {
  PatternSequenceTable t{};
  const i32 first[] = {90, 220, 10, 110, 10, 220, 150, 10, 410, -1};
  const i32 second[] = {90, 220, 10, 410, 10, 400, 150, 10, 110, -1};
  // Order matters here: 650 lights the 0x200 trail for the first two rushes, 600 swaps it for
  // 0x100 before the next two, and 690 clears it. The sections stand 20 apart, leaving room for
  // these sixteen entries.
  const i32 third[] = {10, 650, 500, 700, 210, 700, 10, 600, 500, 700, 200, 700, 690, 10, 195, -1};
  for (i32 n = 0; n < 10; ++n) t.entry[n] = first[n];
  for (i32 n = 0; n < 10; ++n) t.entry[20 + n] = second[n];
  for (i32 n = 0; n < 16; ++n) t.entry[40 + n] = third[n];
  return t;
}

// The first drop into each lower third plays its transition instead of the table's entry.
void Transition(i32 boss, i32 section) { EnemyTable[(size_t)boss].routine = section == 1 ? 195 : 80; }

}  // namespace

// Kept as constexpr so that the static_asserts below can examine it; the exported const table is a
// copy.
constexpr PatternSequenceTable kSbTableData = MakeSbTable();
constexpr PatternSequenceTable kSbSpecialTableData = MakeSbSpecialTable();
const PatternSequenceTable kSbTable = kSbTableData;
const BossChoiceRule kSbRule = {{0, 10, 20}, {-1, -1, -1}, false, 0, nullptr, {}};
const PatternSequenceTable kSbSpecialTable = kSbSpecialTableData;
// Transition sends the second section to 195 and the third to 80, which leads on to 800.
const BossChoiceRule kSbSpecialRule = {{0, 20, 40}, {-1, -1, -1}, false, 0, Transition, {}};
static_assert(BossTableEnds(kSbTableData, {{0, 10, 20}, {-1, -1, -1}, false, 0, nullptr, {}}));
// The rule is written out again, without Transition, because the exported one is not constexpr. A
// change to the section starts must be made in both places.
static_assert(BossTableEnds(kSbSpecialTableData, {{0, 20, 40}, {-1, -1, -1}, false, 0, nullptr, {}}));

i32 BossAiSb(i32 i) {
  const i32 p = BossFindPlayer();
  // With no player found the boss does nothing this call: no movement, no shots and no choice.
  if (p < 0) return i;
  const i32 c = Column();
  static const Frames k110[3] = {{15, 15, 4}, {15, 15, 5}, {10, 10, 8}};
  static const Frames k150[3] = {{20, 5, 8}, {20, 5, 10}, {10, 5, 14}};
  static const Frames k200[3] = {{15, 15, 3}, {10, 10, 4}, {10, 10, 5}};
  static const Frames k210[3] = {{20, 10, 3}, {10, 10, 4}, {10, 10, 5}};
  switch (Boss(i).routine) {
    case 10: Pattern10(i, p, 0.0f); break;
    case 90: Pattern90(i, p); break;
    case 110: Pattern110(i, k110[c], 100); break;
    case 150: Pattern150(i, k150[c]); break;
    case 190: Pattern190(i, p, c, true); break;
    case 200: PatternOrbiters(i, k200[c], 6920, 6920, 150); break;
    case 210: PatternOrbiters(i, k210[c], 6925, 6925, 150); break;
    case 300: Pattern300(i); break;
    case 400: PatternShells(i, kShellRows[c], 6940, 100); break;
    case 800: Pattern800(i, c); break;
    case 900: Entry(i); break;
    case 980: Defeat980(i, p); break;
    case 990: Defeat(i); break;
    default: break;
  }
  // Tested after the switch, so a pattern that ends in this call has its successor chosen at once
  // and -1 does not wait for another frame.
  if (Boss(i).routine == -1) BossChoosePattern(i, kSbTable, kSbRule);
  return i;
}

i32 BossAiSbSpecial(i32 i) {
  const i32 p = BossFindPlayer();
  if (p < 0) return i;
  // The variant writes its timings here instead of indexing by Column().
  const Frames everyTen = {10, 10, 5};
  switch (Boss(i).routine) {
    // Wandering flights are held to 5 units a frame, so a long one ends before its target.
    case 10: Pattern10(i, p, 5.0f); break;
    case 80: Pattern80(i, p); break;
    case 90: Pattern90(i, p); break;
    case 110: Pattern110(i, {10, 10, 8}, 150); break;
    case 150: Pattern150(i, {10, 5, 16}); break;
    case 190: Pattern190(i, p, 2, true); break;
    case 195: Pattern190(i, p, 2, false); break;
    case 200: PatternOrbiters(i, everyTen, 6920, 6920, 100); break;
    case 210: PatternOrbiters(i, everyTen, 6925, 6925, 100); break;
    case 220: PatternOrbiters(i, everyTen, 6920, 6925, 100); break;
    case 400: PatternShells(i, kShellRows[1], 6940, 80); break;
    case 410: PatternShells(i, kShellRows[1], 6950, 80); break;
    case 500: Pattern500(i); break;
    case 600: PatternPowerUp(i, 0x100, 6920); break;
    case 650: PatternPowerUp(i, 0x200, 6925); break;
    case 690: Pattern690(i); break;
    case 700: Pattern700(i, p); break;
    case 800: PatternSpecial800(i); break;
    case 900: Entry(i); break;
    case 990: Defeat(i); break;
    default: break;
  }
  if (Boss(i).routine == -1) BossChoosePattern(i, kSbSpecialTable, kSbSpecialRule);
  return i;
}
