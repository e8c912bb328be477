// The cih boss: it sways as it glides, lets shots fall while it moves, and cloaks; cloaked it
// rains fans of beams onto the floor's columns. At the fourth difficulty it drops falling
// records instead, guides a ring in its second third and turns the background with its thirds.
#include "game/boss/boss_cih.h"

#include <algorithm>
#include <cmath>

#include "engine/matrix.h"
#include "engine/random.h"
#include "game/background/background25.h"
#include "game/boss/boss.h"
#include "game/boss/boss_alte.h"
#include "game/boss/boss_frame.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shot/beam.h"

// Runs the cih boss frame by frame: two entry points find the heroine, dispatch on the record's
// routine number and let that pattern move the boss or fire by its step timer. A finished pattern
// writes -1 into routine, and the same call has BossChoosePattern pick the next from a sequence
// table, with hooks that swap a choice by whether the boss is cloaked. State lives in the boss's
// EnemyRecord, except for the two column tables, which the rain and the drops refill on their
// first frame and read later.
i32 CihRainColumns[8];
i32 CihDropColumns[6];

namespace {

// Caps the difficulty at 2, the last index of the three-entry setting tables. The cap also bounds
// the rain: at 2 its last volley reads slots 6 and 7, the end of CihRainColumns.
i32 Column() { return std::min<i32>((i32)gPlayState.difficulty, 2); }

EnemyRecord& Boss(i32 i) { return EnemyTable[(size_t)i]; }
PlayerRecord& Heroine(i32 p) { return PlayerList[(size_t)p]; }
ObjectHandle Owner(i32 i) { return (ObjectHandle)Boss(i).uniqueId; }

// Callers that index BeamList with the result must first check that it is not negative.
i32 Beam(i32 i, TypeId kind, f32 angle) {
  const Vector3 at = BossPosition(i);
  return BeamCreate(kind, &at, angle, Owner(i), 0, 2);
}

// The angle is pi when the heroine is to the left and 0 otherwise. The standing patterns do not
// call this, so the facing triples use whatever angle the record already holds.
void CihFacePlayer(i32 i, i32 p) { Boss(i).angle = Boss(i).position[0] > Heroine(p).position.x ? kPi : 0.0f; }
// Sets only heading and speed; CihSwayStep does the moving. A path of 300 units in 150 frames
// gives a speed of 2, and n must not be 0.
void CihGlide(i32 i, f32 tx, f32 ty, i32 n) {
  EnemyRecord& e = Boss(i);
  const f32 a[2] = {e.position[0], e.position[1]};
  const f32 b[2] = {tx, ty};
  e.heading = std::atan2(ty - e.position[1], tx - e.position[0]);
  e.speed = PointDistance(a, b) / (f32)n;
}
// The values index position directly, so x must stay 0 and y 1.
enum SwayAxis { SwayX = 0, SwayY = 1 };
// Adds a sine of amplitude 1.5 to the straight glide. Over frames 1 to period the sine sums to
// zero, so the boss still ends on its target, provided period equals the n given to CihGlide.
void CihSwayStep(i32 i, SwayAxis axis, i32 period, i32 phaseFrame) {
  EnemyRecord& e = Boss(i);
  const f32 w = 1.5f * std::sin(2.0f * kPi * (f32)phaseFrame / (f32)period);
  e.position[0] += std::cos(e.heading) * e.speed;
  e.position[1] += std::sin(e.heading) * e.speed;
  e.position[axis] += w;
}
struct DropPeriods {
  i32 large, small;
};
// The large period is tested first because it is twice the small one in the settings used here, so
// its frames match both. With 70 and 35, frames 35 and 105 fire 2913, while 70 and 140 fire 2911.
void CihDrop(i32 i, DropPeriods d) {
  const i32 t = Boss(i).stepTimer;
  if (t % d.large == 0) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    Beam(i, 2911, a);
    SoundEffectPlay(30);
  } else if (t % d.small == 0) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    Beam(i, 2913, a);
    SoundEffectPlay(30);
  }
}
// A homing shot that leaves away from the heroine, on the side the volley number picks.
void CihHoming(i32 i, i32 p, f32 spread, i32 period) {
  const f32 a = std::atan2(Heroine(p).position.y - Boss(i).position[1], Heroine(p).position.x - Boss(i).position[0]);
  const f32 r = GetRandomFloat(0.0f, spread);
  const i32 volley = Boss(i).stepTimer / period;
  // Both branches start directly away from the heroine and turn by r to opposite sides. At period
  // 10, frame 10 is volley 1 and takes a + kPi - r; frame 20 is volley 2 and takes a - kPi + r.
  const f32 launch = volley % 2 == 0 ? a - kPi + r : a + kPi - r;
  const i32 b = Beam(i, 2931, launch);
  if (b >= 0) BeamList[(size_t)b].target = ManualPlayerId;
}
void CihTriple(i32 i, f32 a) {
  Beam(i, 2901, a);
  Beam(i, 2903, a + 0.1f);
  Beam(i, 2903, a - 0.1f);
}
// A centre beam with six side beams 2903 at +-step, +-2 step, +-3 step.
void Fan(i32 i, TypeId centre, f32 c, f32 step) {
  Beam(i, centre, c);
  for (i32 n = 1; n <= 3; ++n) {
    Beam(i, 2903, c + (f32)n * step);
    Beam(i, 2903, c - (f32)n * step);
  }
}

// ---- Moving patterns ------------------------------------------------------------------------

void Pattern10(i32 i, i32 p, DropPeriods drop) {
  if (Boss(i).stepTimer == 1) {
    f32 tx = 0.0f, ty = 0.0f;
    BossCrossTarget(i, &tx, &ty);
    CihGlide(i, tx, ty, 150);
  }
  CihSwayStep(i, SwayX, 150, Boss(i).stepTimer);
  CihDrop(i, drop);
  CihFacePlayer(i, p);
  // Tested after the move, so frame 150 still takes its step and the glide covers its full length.
  if (Boss(i).stepTimer >= 150) Boss(i).routine = -1;
}
void GlideAnywhere(i32 i) {
  const f32 tx = GetRandomFloat(-250.0f, 250.0f);
  const f32 ty = GetRandomFloat(-150.0f, 150.0f);
  CihGlide(i, tx, ty, 150);
}
void Pattern20(i32 i, i32 p, DropPeriods drop) {
  if (Boss(i).stepTimer == 1) GlideAnywhere(i);
  CihSwayStep(i, SwayY, 150, Boss(i).stepTimer);
  CihDrop(i, drop);
  CihFacePlayer(i, p);
  if (Boss(i).stepTimer >= 150) Boss(i).routine = -1;
}
void Pattern30(i32 i, i32 p, i32 period) {
  if (Boss(i).stepTimer == 1) GlideAnywhere(i);
  CihSwayStep(i, SwayY, 150, Boss(i).stepTimer);
  // At period 35 the shots leave on frames 35, 70, 105 and 140, which are volleys 1 to 4, so the
  // launch side alternates.
  if (Boss(i).stepTimer % period == 0) {
    CihHoming(i, p, 1.0f, period);
    SoundEffectPlay(30);
  }
  CihFacePlayer(i, p);
  if (Boss(i).stepTimer >= 150) Boss(i).routine = -1;
}
void Pattern50(i32 i, i32 p) {
  if (Boss(i).stepTimer == 1) CihGlide(i, 0.0f, 180.0f, 100);
  CihSwayStep(i, SwayY, 100, Boss(i).stepTimer);
  CihFacePlayer(i, p);
  if (Boss(i).stepTimer >= 100) Boss(i).routine = -1;
}

// ---- The cloak --------------------------------------------------------------------------------

void Cloak(i32 i) {
  // The choice hooks test this flag, and among the patterns here only Pattern105 sets it back to
  // 1, so the cloak lasts across patterns.
  Boss(i).visible = 0;
  Boss(i).immuneMask = 0;
  SoundEffectPlay(40);
}
void Pattern100(i32 i) {
  if (Boss(i).stepTimer == 20) Cloak(i);
  if (Boss(i).stepTimer > 50) Boss(i).routine = -1;
}
void Pattern105(i32 i) {
  if (Boss(i).stepTimer == 20) {
    Boss(i).visible = 1;
    // Added with an or, so bits already set, such as those from WindUpEnd, survive.
    Boss(i).immuneMask |= 0x20;
    SoundEffectPlay(41);
  }
  if (Boss(i).stepTimer > 50) Boss(i).routine = -1;
}
// Cloaks before the rain; the normal boss reads the same position again, the variant goes on
// to its drops at once.
void Pattern109(i32 i, bool special) {
  if (Boss(i).stepTimer == 20) Cloak(i);
  if (Boss(i).stepTimer <= 50) return;
  if (special) {
    // The routine is set without going through BossChoosePattern, so the timer is cleared by hand;
    // Pattern700 fills its columns only on frame 1.
    Boss(i).routine = 700;
    Boss(i).stepTimer = 0;
  } else {
    // Stepping back makes the choice read the 800 entry again. The boss is invisible by then, so
    // CloakForRain lets the rain through.
    Boss(i).step -= 1;
    Boss(i).routine = -1;
  }
}

// ---- Standing patterns ------------------------------------------------------------------------

// Patterns 200, 210 and 220: a pair of triples on the even frames from `from` to 60.
enum TripleAim { TripleFacing, TripleLow, TripleHigh };
// Each firing frame sends two triples, six beams. Starting at 54 fires on 54, 56, 58 and 60,
// giving 24 beams; starting at 50 gives 36 and at 46 gives 48. Only the facing aim reads spread;
// the other two draw from -1 to 1 whatever is passed.
void PatternTriples(i32 i, TripleAim aim, i32 from, f32 spread) {
  const i32 t = Boss(i).stepTimer;
  if (t >= from && t <= 60 && t % 2 == 0) {
    const f32 facing = Boss(i).angle;
    f32 a, b;
    switch (aim) {
      case TripleFacing:
        a = GetRandomFloat(-spread, spread);
        a += facing;
        CihTriple(i, a);
        b = GetRandomFloat(-spread, spread);
        // Adding pi sends the second triple out behind the boss.
        b = facing + b + kPi;
        CihTriple(i, b);
        break;
      case TripleLow:
        a = GetRandomFloat(-1.0f, 1.0f);
        // Negative angles point down, so the low pair centres on -45 and -135 degrees; the high
        // pair mirrors it upward.
        CihTriple(i, a - kPi / 4.0f);
        b = GetRandomFloat(-1.0f, 1.0f);
        CihTriple(i, b - 3.0f * kPi / 4.0f);
        break;
      case TripleHigh:
        a = GetRandomFloat(-1.0f, 1.0f);
        CihTriple(i, a + kPi / 4.0f);
        b = GetRandomFloat(-1.0f, 1.0f);
        CihTriple(i, b + 3.0f * kPi / 4.0f);
        break;
    }
  }
  if (t == 100) SoundEffectPlay(43);
  if (t > 200) Boss(i).routine = -1;
}

void Pattern290(i32 i) {
  if (Boss(i).stepTimer == 50) {
    Fan(i, 2904, -kPi / 3.0f, 0.1f);
    Fan(i, 2904, -2.0f * kPi / 3.0f, 0.1f);
  }
  if (Boss(i).stepTimer > 200) Boss(i).routine = -1;
}

// Variant pattern 250: three volleys of twin fans downward.
void Pattern250(i32 i) {
  const i32 t = Boss(i).stepTimer;
  if (t == 30 || t == 35 || t == 40) {
    const f32 a = GetRandomFloat(-0.75f, 0.75f);
    Fan(i, 2906, a - kPi / 3.0f, 0.05f);
    const f32 b = GetRandomFloat(-0.75f, 0.75f);
    Fan(i, 2906, b - 2.0f * kPi / 3.0f, 0.05f);
  }
  if (t == 80) SoundEffectPlay(43);
  if (t > 80) Boss(i).routine = -1;
}

// The ring: `count` beams 2921/2922, each followed by 2925/2926 when doubled.
void Ring(i32 i, i32 count, bool doubled) {
  for (i32 n = 0; n < count; ++n) {
    const f32 a = (f32)n * 2.0f * kPi / (f32)count;
    // The kind alternates with n. The counts passed are even, so the alternation also holds where
    // the last beam meets the first.
    Beam(i, 2921 + n % 2, a);
    if (doubled) Beam(i, 2925 + n % 2, a);
  }
}
void Pattern300(i32 i, i32 column, i32 end) {
  if (Boss(i).stepTimer == 12) {
    // Doubling starts at column 1, so the totals are 40, 72 and 108 beams even though the second
    // count is the smallest.
    static const i32 kCount[3] = {40, 36, 54};
    Ring(i, kCount[column], column > 0);
    SoundEffectPlay(31);
  }
  if (Boss(i).stepTimer > end) Boss(i).routine = -1;
}

// Variant pattern 350: a 20-beam ring, guided only from the second section, and a double ring.
void Pattern350(i32 i) {
  if (Boss(i).stepTimer == 12) {
    // Steps 20 to 39 are the second section of the variant's table, whose sections start at 0, 20
    // and 40. Moving those starts means changing this test too.
    const bool guided = Boss(i).step >= 20 && Boss(i).step <= 39;
    for (i32 n = 0; n < 20; ++n) {
      const i32 b = Beam(i, n % 2 == 0 ? 2915 : 2917, (f32)n * 2.0f * kPi / 20.0f);
      if (guided && b >= 0) BeamList[(size_t)b].target = ManualPlayerId;
    }
    SoundEffectPlay(30);
    Ring(i, 36, true);
    SoundEffectPlay(31);
  }
  if (Boss(i).stepTimer > 100) Boss(i).routine = -1;
}

// The sound is tested only on a firing frame, so soundPeriod should be a multiple of period. From
// 12 to 48 with period 3 there are 13 shots, and a soundPeriod of 6 sounds on 7 of them.
struct SalvoSetting {
  i32 from, to, period;
  f32 spread;
  i32 soundPeriod;
  i32 end;
};
void Pattern400(i32 i, i32 p, const SalvoSetting& s) {
  const i32 t = Boss(i).stepTimer;
  if (t >= s.from && t <= s.to && t % s.period == 0) {
    CihHoming(i, p, s.spread, s.period);
    if (t % s.soundPeriod == 0) SoundEffectPlay(30);
  }
  if (t > s.end) Boss(i).routine = -1;
}

// The wind-up of the rain and the drops.
void WindUp(i32 i, i32 slow, i32 blurFrames) {
  // The last glide leaves its speed in the record, so it is cleared here.
  Boss(i).speed = 0.0f;
  SlowSet(slow);
  BlurSet(blurFrames, 100, 2, 0.0f);
}
// The count is half the table's length: 4 with odd 1 yields slot 1, 3, 5 or 7.
i32 Slot(i32 count, i32 odd) {
  const i32 r = GetRandomInt(0, 100);
  return 2 * (r % count) + odd;
}
// 20 passes; each swaps two even slots, then two odd ones.
void Shuffle(i32* table, i32 count) {
  // Even slots trade only with even ones and odd with odd, so each half keeps its own values and
  // only their order changes. Drawing the same slot twice changes nothing.
  for (i32 pass = 0; pass < 20; ++pass) {
    for (i32 odd = 0; odd < 2; ++odd) {
      const i32 a = Slot(count, odd);
      const i32 b = Slot(count, odd);
      std::swap(table[a], table[b]);
    }
  }
}
void WindUpEnd(i32 i) {
  SoundEffectPlay(6);
  // A plain assignment, which replaces the 0 that Cloak left.
  Boss(i).immuneMask = 0x60;
}

void Pattern800(i32 i) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    WindUp(i, 150, 100);
    // Fills 0 0 1 1 2 2 3 3, so the even and the odd slots each hold 0 to 3 once, and no side
    // repeats a column within one rain.
    for (i32 n = 0; n < 8; ++n) CihRainColumns[n] = n / 2;
    Shuffle(CihRainColumns, 4);
    WindUpEnd(i);
  }
  if (t >= 1 && t <= 9) AlteSpray(i);
  // Column 0 fires at 50 and 100, column 1 up to 150 and column 2 up to 200. Each volley reads the
  // next pair of slots.
  if (t >= 50 && t <= (Column() + 2) * 50 && t % 50 == 0) {
    const i32 k = t / 50 - 1;
    const f32 x = Boss(i).position[0];
    const f32 y = Boss(i).position[1];
    // Both fans aim at points on y = -400. Columns 0 to 3 give x = -320, -230, -140 and -50 for
    // this fan, and the same values with the sign turned for the other.
    const f32 a = std::atan2(-400.0f - y, (f32)CihRainColumns[2 * k] * 90.0f - 320.0f - x);
    Fan(i, 2905, a, 0.05f);
    const f32 b = std::atan2(-400.0f - y, 320.0f - (f32)CihRainColumns[2 * k + 1] * 90.0f - x);
    Fan(i, 2905, b, 0.05f);
  }
  // The sound comes 30 frames after each multiple of 50 and outlasts the volleys: column 0 sounds
  // at 80, 130 and 180. At column 2 the limit is 300, but the pattern ends first, so the last is
  // at 230.
  if (t >= 50 && t <= (Column() + 4) * 50 && t % 50 == 30) SoundEffectPlay(43);
  if (t > 250) Boss(i).routine = -1;
}

// Variant pattern 700: twelve beams upward, then six drops, one per column.
void Pattern700(i32 i) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    WindUp(i, 600, 200);
    // Even slots start with columns 0, 2, 4 and odd slots with 1, 3, 5. The shuffle keeps them
    // apart, so successive drops alternate between the two sets.
    for (i32 n = 0; n < 6; ++n) CihDropColumns[n] = n;
    Shuffle(CihDropColumns, 3);
    WindUpEnd(i);
  }
  if (t >= 1 && t <= 9) AlteSpray(i);
  if (t == 20) {
    for (i32 n = -1; n <= 0; ++n) {
      const f32 a = kPi / 4.0f + 0.25f * (f32)n;
      Beam(i, 2903, a);
      Beam(i, 2903, a + 0.1f);
      Beam(i, 2903, a - 0.1f);
      const f32 b = 3.0f * kPi / 4.0f + 0.25f * (f32)n;
      Beam(i, 2903, b);
      Beam(i, 2903, b + 0.1f);
      Beam(i, 2903, b - 0.1f);
    }
  }
  // Fires at 100, 175, 250, 325, 400 and 475, so k runs from 0 to 5 and matches the table's six
  // slots.
  if (t >= 100 && t <= 475 && (t - 100) % 75 == 0) {
    const i32 k = (t - 100) / 75;
    // With no hook set, or a negative result, this drop is left out. Since k comes from the timer,
    // later drops keep their columns.
    const i32 d = gPlayState.hooks.create ? gPlayState.hooks.create(910) : -1;
    const f32 spin = GetRandomFloat(-kPi, kPi);
    if (d >= 0) {
      EnemyRecord& e = EnemyTable[(size_t)d];
      e.routine = 950;
      e.angle = spin;
      e.mirror = 0;
      e.heading = -kPi / 2.0f;
      e.speed = 0.0f;
      // Columns 0 to 5 map to x = -250 to 250 in steps of 100.
      e.position[0] = (f32)CihDropColumns[k] * 100.0f - 250.0f;
      e.position[1] = 300.0f;
    }
  }
  if (Boss(i).stepTimer >= 800) Boss(i).routine = -1;
}

// ---- Entry and defeat -------------------------------------------------------------------------

// Routine 900: the sway down from the top; true once the boss is in place.
bool EntryStep(i32 i) {
  EnemyRecord& e = Boss(i);
  // Heading and speed must be set before this routine starts. Once y reaches 0 the boss is no
  // longer moved here.
  if (e.position[1] <= 0.0f) return true;
  const f32 w = 1.5f * std::sin(2.0f * kPi * (f32)(e.stepTimer % 100) / 100.0f);
  e.position[0] += std::cos(e.heading) * e.speed + w;
  e.position[1] += std::sin(e.heading) * e.speed;
  return false;
}
void Entry(i32 i) {
  // The step runs first, so the boss keeps descending during a talk, then waits in place and
  // becomes hittable only when the talk is over.
  if (EntryStep(i) && !g_talk.active) {
    Boss(i).routine = -1;
    Boss(i).hittable = 1;
  }
}
void SpecialEntry(i32 i) {
  if (!EntryStep(i)) return;
  // Starts the cloak without consulting the table, so the timer is cleared by hand for Pattern100
  // to count to 20.
  Boss(i).routine = 100;
  Boss(i).stepTimer = 0;
  Boss(i).hittable = 1;
  gBackground25.BackgroundPhase = 200;
}

void Defeat(i32 i) { BossDefeatStep(i, Boss(i).stepTimer, 1003); }

// ---- The tables and choices -----------------------------------------------------------------

constexpr PatternSequenceTable MakeCihTable() {
  // Sections start at 0, 10 and 20, and unfilled slots stay 0. The ends in kCihRule, 9, 19 and 27,
  // are one past each last entry, so a longer section needs a new loop bound and a new end.
  PatternSequenceTable t{};
  const i32 first[] = {300, 100, 10, 200, 100, 20, 300, 200, 50};
  const i32 second[] = {20, 400, 10, 210, 100, 30, 200, 10, 100};
  const i32 third[] = {50, 300, 800, 20, 200, 100, 20};
  for (i32 n = 0; n < 9; ++n) t.entry[n] = first[n];
  for (i32 n = 0; n < 9; ++n) t.entry[10 + n] = second[n];
  for (i32 n = 0; n < 7; ++n) t.entry[20 + n] = third[n];
  return t;
}
constexpr PatternSequenceTable MakeCihSpecialTable() {
  // Sections lie 20 apart because the second needs 12 slots. Each closes with its own -1, and the
  // rule's ends are all -1.
  PatternSequenceTable t{};
  const i32 first[] = {100, 350, 10, 200, 20, 100, 350, 210, 10, -1};
  const i32 second[] = {20, 400, 10, 100, 350, 210, 220, 10, 100, 30, 200, -1};
  const i32 third[] = {50, 350, 700, 20, 100, 30, 210, 200, -1};
  for (i32 n = 0; n < 10; ++n) t.entry[n] = first[n];
  for (i32 n = 0; n < 12; ++n) t.entry[20 + n] = second[n];
  for (i32 n = 0; n < 9; ++n) t.entry[40 + n] = third[n];
  return t;
}

// A cloaked boss uncloaks instead of cloaking again.
void Uncloak(i32 i) {
  // This makes a 100 entry a toggle: it cloaks a visible boss and uncloaks a hidden one.
  if (Boss(i).routine == 100 && Boss(i).visible == 0) Boss(i).routine = 105;
}
// The rain is played only cloaked.
void CloakForRain(i32 i) {
  if (Boss(i).routine == 800 && Boss(i).visible == 1) Boss(i).routine = 109;
}
// Pattern109 then goes on to routine 700 itself, without a second choice.
void CloakForDrops(i32 i) {
  if (Boss(i).routine == 700 && Boss(i).visible == 1) Boss(i).routine = 109;
}
// Each lower third turns the background once, on entering it.
void TurnBackground(i32, i32 section) { gBackground25.BackgroundPhase = section == 1 ? 300 : 100; }

}  // namespace

constexpr PatternSequenceTable kCihTableData = MakeCihTable();
constexpr PatternSequenceTable kCihSpecialTableData = MakeCihSpecialTable();
const PatternSequenceTable kCihTable = kCihTableData;
const BossChoiceRule kCihRule = {{0, 10, 20}, {9, 19, 27}, false, 0, nullptr, {Uncloak, CloakForRain}};
const PatternSequenceTable kCihSpecialTable = kCihSpecialTableData;
const BossChoiceRule kCihSpecialRule = {{0, 20, 40}, {-1, -1, -1}, false, 0, TurnBackground, {Uncloak, CloakForDrops}};
// The bounds are written out again because kCihRule is const, not constexpr, and cannot be read at
// compile time. Keep both copies in step.
static_assert(BossTableEnds(kCihTableData, {{0, 10, 20}, {9, 19, 27}, false, 0, nullptr, {}}));
static_assert(BossTableEnds(kCihSpecialTableData, {{0, 20, 40}, {-1, -1, -1}, false, 0, nullptr, {}}));

i32 BossAiCih(i32 i) {
  const i32 p = BossFindPlayer();
  // Without a heroine no pattern runs and no choice is made.
  if (p < 0) return i;
  const i32 c = Column();
  static const DropPeriods kDrop[3] = {{70, 35}, {50, 25}, {30, 15}};
  static const i32 kVolley[3] = {35, 20, 15};
  static const SalvoSetting kSalvo[3] = {{10, 50, 10, 1.0f, 10, 50}, {10, 50, 5, 1.0f, 5, 50}, {12, 48, 3, 1.75f, 6, 50}};
  static const i32 kTripleFrom[3] = {54, 50, 46};
  switch (Boss(i).routine) {
    case 10: Pattern10(i, p, kDrop[c]); break;
    case 20: Pattern20(i, p, kDrop[c]); break;
    case 30: Pattern30(i, p, kVolley[c]); break;
    case 50: Pattern50(i, p); break;
    case 100: Pattern100(i); break;
    case 105: Pattern105(i); break;
    case 109: Pattern109(i, false); break;
    case 200: PatternTriples(i, TripleFacing, kTripleFrom[c], 1.5f); break;
    case 210: PatternTriples(i, TripleLow, kTripleFrom[c], 1.0f); break;
    case 290: Pattern290(i); break;
    case 300: Pattern300(i, c, 50); break;
    case 400: Pattern400(i, p, kSalvo[c]); break;
    case 800: Pattern800(i); break;
    case 900: Entry(i); break;
    case 990: Defeat(i); break;
    default: break;
  }
  // Tested after the switch, so a pattern that ends in this call is replaced at once; the new one
  // first runs on the next call.
  if (Boss(i).routine == -1) BossChoosePattern(i, kCihTable, kCihRule);
  return i;
}

i32 BossAiCihSpecial(i32 i) {
  const i32 p = BossFindPlayer();
  if (p < 0) return i;
  switch (Boss(i).routine) {
    case 10: Pattern10(i, p, {40, 20}); break;
    case 20: Pattern20(i, p, {40, 20}); break;
    case 30: Pattern30(i, p, 20); break;
    case 50: Pattern50(i, p); break;
    case 100: Pattern100(i); break;
    case 105: Pattern105(i); break;
    case 109: Pattern109(i, true); break;
    case 200: PatternTriples(i, TripleFacing, 46, 0.5f); break;
    case 210: PatternTriples(i, TripleLow, 46, 1.0f); break;
    case 220: PatternTriples(i, TripleHigh, 46, 1.0f); break;
    case 250: Pattern250(i); break;
    case 300: Pattern300(i, 2, 30); break;
    case 350: Pattern350(i); break;
    // The shots match the hardest normal salvo, but the boss stays in the pattern until 150
    // instead of 50.
    case 400: Pattern400(i, p, {12, 48, 3, 1.75f, 6, 150}); break;
    case 700: Pattern700(i); break;
    case 900: SpecialEntry(i); break;
    case 990: Defeat(i); break;
    default: break;
  }
  if (Boss(i).routine == -1) BossChoosePattern(i, kCihSpecialTable, kCihSpecialRule);
  return i;
}
