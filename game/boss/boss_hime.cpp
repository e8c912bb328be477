// The hime boss: it hops between the arena's halves firing scatters, fans and aimed shots, and
// stands behind its barrier ring while emitters and laser fans do the attacking.
#include "game/boss/boss_hime.h"

#include <cmath>

#include "engine/random.h"
#include "game/background/background81.h"
#include "game/boss/boss.h"
#include "game/boss/boss_alte.h"
#include "game/boss/boss_frame.h"
#include "game/boss/boss_stage8.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/enemy/barrier_ring.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

// Index into the three-column settings below. Difficulty 3 shares column 2, which keeps the index
// inside the arrays.
i32 Column() { return gPlayState.difficulty < 2 ? (i32)gPlayState.difficulty : 2; }

EnemyRecord& Boss(i32 i) { return EnemyTable[(size_t)i]; }
PlayerRecord& Heroine(i32 p) { return PlayerList[(size_t)p]; }
// Shots and effects are tied to the boss by its uniqueId, not by its index in EnemyTable.
ObjectHandle Owner(i32 i) { return (ObjectHandle)Boss(i).uniqueId; }
// k/n of a turn, in single precision in that order.
f32 Turn(i32 k, i32 n) { return (f32)k / (f32)n * (2.0f * kPi); }

// ---- The hime operations --------------------------------------------------------------------

void HimeFacePlayer(i32 i, i32 p) { Boss(i).angle = Boss(i).position[0] > Heroine(p).position.x ? kPi : 0.0f; }
// Sets a level heading, 0 or pi, and turns the figure with it. At equal x this gives pi, while
// HimeFacePlayer, which writes the angle alone, gives 0.
void HimeTurnToPlayer(i32 i, i32 p) {
  Boss(i).heading = Heroine(p).position.x > Boss(i).position[0] ? 0.0f : kPi;
  Boss(i).angle = Boss(i).heading;
}
// Writes the heading too, and HimeStep moves along the heading. A hopping pattern that wants to
// aim must therefore write only the angle, as Pattern270 does, or the hop is bent toward the
// heroine.
void HimeAimAtPlayer(i32 i, i32 p) {
  Boss(i).heading = std::atan2(Heroine(p).position.y - Boss(i).position[1], Heroine(p).position.x - Boss(i).position[0]);
  Boss(i).angle = Boss(i).heading;
}
void HimeStep(i32 i) {
  EnemyRecord& e = Boss(i);
  e.position[0] += std::cos(e.heading) * e.speed;
  e.position[1] += std::sin(e.heading) * e.speed;
}
// The speed is held to `cap` when it is positive.
void HimeHopTo(i32 i, f32 tx, f32 ty, i32 n, f32 cap) {
  EnemyRecord& e = Boss(i);
  const f32 a[2] = {e.position[0], e.position[1]};
  const f32 b[2] = {tx, ty};
  e.heading = std::atan2(ty - e.position[1], tx - e.position[0]);
  // The hop covers the distance in n steps, so n must be above 0. A capped hop falls short: 400
  // units in 20 steps asks for 20 a step, and a cap of 16 covers only 320.
  e.speed = PointDistance(a, b) / (f32)n;
  if (cap > 0.0f && e.speed > cap) e.speed = cap;
}
f32 AngleToPlayer(i32 p, f32 x, f32 y) { return std::atan2(Heroine(p).position.y - y, Heroine(p).position.x - x); }
void HimeMuzzleEffect(i32 i, const Vector3& at, f32 angle) {
  // Takes one of the four kinds 10 to 13. The draw moves the random sequence on, so adding or
  // dropping a flash changes the draws that come after it.
  const i32 pick = GetRandomInt(0, 200);
  EffectCreate(10 + pick % 4, &at, angle, (i32)Owner(i), 0);
}
void HimeSpray(i32 i) { AlteSpray(i); }
// `count` sets of beams 8100 over a `divisor`-way division from straight up; each set is
// `copies` beams delayed 0, 3, 6 (and 9) frames. The first ring of the lowest difficulty makes
// 18 sets over 16 ways, so its first two ways are fired twice; that ring is kept as it plays.
void HimeBeamRing(i32 i, i32 count, i32 divisor, i32 copies) {
  const Vector3 at = BossPosition(i);
  for (i32 k = 0; k < count; ++k) {
    const f32 d = Turn(k, divisor) + kPi / 2.0f;
    // The delay goes in as a negative count: 0, -3, -6 and, for a fourth copy, -9.
    for (i32 c = 0; c < copies; ++c) BeamCreate(8100, &at, d, Owner(i), -3 * c, 2);
  }
}
// Meant for frame 1 of a pattern only: each call makes another effect 25 and starts the slow
// motion, the blur and the barrier ring again.
void HimeSummonStart(i32 i, i32 slow, i32 blurFrames, i32 blurAlpha, i32 barrier) {
  SoundEffectPlay(6);
  SlowSet(slow);
  BlurSet(blurFrames, blurAlpha, 2, 0.0f);
  const Vector3 at = BossPosition(i);
  EffectCreate(25, &at, 0.0f, (i32)Owner(i), 0);
  BarrierRingStart(i, barrier);
}

// ---- Movement, opening, entry and defeat ------------------------------------------------------

void Pattern10(i32 i, i32 p) {
  if (Boss(i).stepTimer == 1) {
    f32 tx = 0.0f, ty = 0.0f;
    BossCrossTarget(i, &tx, &ty);
    i32 n = GetRandomInt(0, 50);
    n += 50;
    HimeHopTo(i, tx, ty, n, 0.0f);
    // The timer jumps so that a hop of any length ends at frame 300. With n = 70 it is set to 230
    // and the boss steps on frames 230 to 300. As n is 50 to 100, the count resumes between 200
    // and 250, ahead of the frames on which Special10 fires.
    Boss(i).stepTimer = 300 - n;
  }
  // A step on every run, frame 300 included: the hop takes n + 1 steps.
  HimeStep(i);
  // Done on each run because the hop can carry her past the heroine. It turns the angle only, so
  // the heading of the hop is kept.
  HimeFacePlayer(i, p);
  if (Boss(i).stepTimer >= 300) Boss(i).routine = -1;
}
// A hop to a fixed point, timed like Pattern10 but always from frame 200. With frames 200 and 300
// both counted it takes 101 steps of a hundredth of the way, ending one step past the target.
void PatternGlide(i32 i, i32 p, f32 tx, f32 ty) {
  if (Boss(i).stepTimer == 1) {
    HimeHopTo(i, tx, ty, 100, 0.0f);
    Boss(i).stepTimer = 200;
  }
  HimeStep(i);
  HimeFacePlayer(i, p);
  if (Boss(i).stepTimer >= 300) Boss(i).routine = -1;
}
void Pattern151(i32 i, i32 p) {
  if (Boss(i).stepTimer == 1) HimeTurnToPlayer(i, p);
  if (Boss(i).stepTimer == 10) {
    const Vector3 at = BossPosition(i);
    BeamCreate(8300, &at, 2.0f * kPi / 3.0f, Owner(i), 0, 2);
    BeamCreate(8300, &at, -2.0f * kPi / 3.0f, Owner(i), 0, 2);
    SoundEffectPlay(6);
  }
  if (Boss(i).stepTimer >= 100) Boss(i).routine = -1;
}
// Lowers her by 1 a run until y is 0 or less. It does not end itself: the routine stays 900 until
// something else changes it.
void Pattern900(i32 i) {
  if (Boss(i).position[1] > 0.0f) Boss(i).position[1] -= 1.0f;
}
// The blast and the shards are tied to exact frames so that each is made once. Routine 999 has no
// case in the two behaviour functions and is not -1, so no further pattern is chosen after it.
void Defeat(i32 i) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) BossDefeatBlast(i);
  if (t == 101) {
    BossDefeatShards(i);
    // Her ring alternates two kinds, at k/20 of a turn taken in that order (it rounds apart
    // from the other bosses' n times a turn over 20).
    const Vector3 at = BossPosition(i);
    const i32 owner = (i32)Owner(i);
    for (i32 k = 0; k < 20; ++k) ParticleCreate(0, 5, owner, k % 2 == 0 ? 1001 : 1007, &at, Turn(k, 20));
    SoundEffectPlay(11);
  }
  // At or past: the frames run on while the heroine is missing.
  if (t >= 300) Boss(i).routine = 999;
}

// ---- Standing volleys -------------------------------------------------------------------------

// One arm of a volley: the muzzle drawn within 50 of her on each axis (x first), the shot and
// its muzzle flash.
void HimeArmShot(i32 i, TypeId kind, f32 arm) {
  // Each offset is drawn in its own statement, which fixes the order of the draws. As arguments of
  // a single call their order would be left to the compiler.
  const f32 dx = GetRandomFloat(-50.0f, 50.0f);
  const f32 dy = GetRandomFloat(-50.0f, 50.0f);
  const Vector3 at = {Boss(i).position[0] + dx, Boss(i).position[1] + dy, Boss(i).position[2]};
  MissileCreate(at, kind, arm, Owner(i), 2);
  HimeMuzzleEffect(i, at, arm);
}
// The opening of a summoning pattern: level at frame 1 with the summon started, the spray
// over frames 1 to 9.
void HimeSummonOpening(i32 i, i32 t) {
  if (t == 1) {
    Boss(i).heading = 0.0f;
    Boss(i).angle = 0.0f;
    HimeSummonStart(i, 700, 100, 100, 800);
  }
  if (t >= 1 && t <= 9) HimeSpray(i);
}
// A star of n laser pairs from q: laser a at each n-th of a turn from angle, a + 1 half a step
// behind it.
void HimeLaserStar(i32 i, const Vector3& q, f32 angle, TypeId a, i32 n) {
  // n must be even. For n = 6, k runs from -3 to 2 and gives six arms 60 degrees apart, each
  // partner 30 degrees behind; for n = 5 it would run from -2 to 1 and leave one arm out.
  for (i32 k = -n / 2; k < n / 2; ++k) {
    const f32 d = angle + Turn(k, n);
    LaserCreate(a, &q, d, Owner(i), 2);
    LaserCreate(a + 1, &q, d - kPi / (f32)n, Owner(i), 2);
  }
}
// The period counts from frame 0, not from `from`: 10 to 60 with period 4 fires first at 12 and
// last at 60.
bool Multiple(i32 t, i32 from, i32 to, i32 period) { return t >= from && t <= to && t % period == 0; }
Vector3 Around(i32 i, f32 a, f32 r) {
  return {Boss(i).position[0] + std::cos(a) * r, Boss(i).position[1] + std::sin(a) * r, Boss(i).position[2]};
}
// A row of emitters on the frames from, from + step, ...: the k-th at the offset
// ((k + shift) div 2) * turn + base from the facing, negated for odd k.
struct EmitterRow {
  i32 from, step, count;
  f32 base, turn;
  i32 shift;
};
void EmitterOfRow(i32 i, TypeId kind, const EmitterRow& row, f32 r, i32 t) {
  // The first test must stay in front. For a row from 10 with step 10, t = 0 gives a remainder of
  // 0 and k = -1, which the other two tests would let through.
  if (t < row.from || (t - row.from) % row.step != 0 || (t - row.from) / row.step >= row.count) return;
  const i32 k = (t - row.from) / row.step;
  // With base 45 and turn 90 degrees and no shift, k = 0 to 3 gives +45, -45, +135, -135. With
  // base 0, turn 72 and shift 1 it gives 0, -72, +72, -144, +144: the shift makes k = 0 the single
  // middle emitter and pairs the rest.
  f32 offset = (f32)((k + row.shift) / 2) * row.turn + row.base;
  if (k % 2 != 0) offset = -offset;
  const f32 a = Boss(i).angle + offset;
  const Vector3 at = Around(i, a, r);
  f32 facing = 0.0f;
  // Only kind 8001 gets a random facing, so only that kind uses up a draw here.
  if (kind == 8001) facing = GetRandomFloat(-kPi, kPi);
  EffectCreate(kind, &at, facing, (i32)Owner(i), 0);
}
void Pattern100(i32 i, i32 p, i32 column) {
  struct Setting {
    f32 r;
    EmitterRow a, b;
  };
  // Row `a` spaces its emitters evenly about her: four at 90 degrees, six at 60 or ten at 36. The
  // latest of them comes at frame 100, in the last column, well inside the 150 frames of the
  // pattern.
  static const Setting kSetting[3] = {
      {60.0f, {10, 20, 4, kPi / 4.0f, kPi / 2.0f, 0}, {10, 20, 4, kPi / 4.0f, kPi / 2.0f, 0}},
      {80.0f, {10, 15, 6, kPi / 6.0f, kPi / 3.0f, 0}, {10, 20, 4, kPi / 4.0f, kPi / 2.0f, 0}},
      {100.0f, {10, 10, 10, kPi / 10.0f, kPi / 5.0f, 0}, {10, 20, 5, 0.0f, 2.0f * kPi / 5.0f, 1}},
  };
  const Setting& s = kSetting[column];
  const i32 t = Boss(i).stepTimer;
  if (t == 1) HimeAimAtPlayer(i, p);
  EmitterOfRow(i, 8001, s.a, s.r, t);
  EmitterOfRow(i, 8005, s.b, s.r, t);
  if (Boss(i).stepTimer >= 150) Boss(i).routine = -1;
}
void Pattern110(i32 i, i32 p, i32 column) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) HimeTurnToPlayer(i, p);
  if (t == 20) {
    // The ranges stop short of one end because both ends would point the same way: in the middle
    // column k = -3 is already the backward direction, so k = 3 is left out. The columns give 5, 6
    // and 8 emitters.
    static const i32 kFrom[3] = {-2, -3, -4};
    static const i32 kTo[3] = {2, 2, 3};
    static const f32 kRadius[3] = {80.0f, 90.0f, 100.0f};
    for (i32 k = kFrom[column]; k <= kTo[column]; ++k) {
      const f32 offset = column == 0 ? Turn(k, 5) : (f32)k * kPi / (column == 1 ? 3.0f : 4.0f);
      const f32 a = Boss(i).angle + offset;
      const Vector3 at = Around(i, a, kRadius[column]);
      EffectCreate(8000, &at, a, (i32)Owner(i), 0);
      // Column 0 adds an 8005 at each point. The others add it at even k only, which makes three
      // (-2, 0, 2) or four (-4, -2, 0, 2).
      if (column == 0 || k % 2 == 0) EffectCreate(8005, &at, a, (i32)Owner(i), 0);
    }
  }
  if (Boss(i).stepTimer >= 70) Boss(i).routine = -1;
}
void Pattern150(i32 i, i32 p, i32 column) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) HimeTurnToPlayer(i, p);
  if (t == 10) {
    // Beam directions on the screen, not relative to her facing. Column c uses the first 4 + c
    // entries; the zeros at the end of the shorter rows are padding and are not fired.
    static const f32 kCross[3][6] = {
        {kPi / 4.0f, -kPi / 4.0f, 3.0f * kPi / 4.0f, -3.0f * kPi / 4.0f, 0.0f, 0.0f},
        {0.0f, 2.0f * kPi / 5.0f, -2.0f * kPi / 5.0f, 4.0f * kPi / 5.0f, -4.0f * kPi / 5.0f, 0.0f},
        {0.0f, kPi, kPi / 3.0f, -kPi / 3.0f, 2.0f * kPi / 3.0f, -2.0f * kPi / 3.0f},
    };
    const Vector3 at = BossPosition(i);
    for (i32 n = 0; n < 4 + column; ++n) BeamCreate(8300, &at, kCross[column][n], Owner(i), 0, 2);
    SoundEffectPlay(6);
  }
  if (Boss(i).stepTimer >= 50) Boss(i).routine = -1;
}
// The stream's muzzle: u behind the boss along its heading and v to the side, turned by the
// shared rotation so that it rounds as every other turned offset does.
Vector3 Behind(i32 i, f32 u, f32 v) {
  // The offset is given in the heading's own frame, backward and sideways, and then turned: at
  // heading 0, u = 60 and v = 20 put the muzzle at (-60, 20) from her.
  f32 d[2] = {-u, v};
  VectorRotate(d, Boss(i).heading);
  return {Boss(i).position[0] + d[0], Boss(i).position[1] + d[1], Boss(i).position[2]};
}
void Pattern200(i32 i, i32 p, i32 column) {
  static const i32 kPeriod[3] = {5, 4, 3};
  static const i32 kTo[3] = {50, 60, 60};
  static const f32 kWidth[3] = {150.0f, 175.0f, 200.0f};
  // Twice the period in each column, so the two kinds take turns: in column 0, frame 10 fires 8120
  // and frame 15 fires 8125.
  static const i32 kEvery[3] = {10, 8, 6};
  const i32 t = Boss(i).stepTimer;
  if (t == 1) HimeAimAtPlayer(i, p);
  if (Multiple(t, 10, kTo[column], kPeriod[column])) {
    const f32 u = GetRandomFloat(50.0f, 100.0f);
    const f32 v = GetRandomFloat(-kWidth[column], kWidth[column]);
    // The heading was taken at frame 1 and is not aimed again, so the shots of the stream fly
    // parallel from their scattered muzzles.
    const f32 h = Boss(i).heading;
    const Vector3 m = Behind(i, u, v);
    MissileCreate(m, t % kEvery[column] == 0 ? 8120 : 8125, h, Owner(i), 2);
    HimeMuzzleEffect(i, m, h);
    SoundEffectPlayTimed(29, 4);
  }
  if (Boss(i).stepTimer >= 100) Boss(i).routine = -1;
}
void Pattern280(i32 i, i32 p, i32 column) {
  static const i32 kFrom[3] = {10, 12, 12};
  static const i32 kTo[3] = {40, 40, 39};
  static const i32 kPeriod[3] = {5, 4, 3};
  static const i32 kEvery[3] = {10, 8, 6};
  const i32 t = Boss(i).stepTimer;
  if (t == 1) HimeAimAtPlayer(i, p);
  if (Multiple(t, kFrom[column], kTo[column], kPeriod[column])) {
    // Swings the two arms inward and across each other. In column 0 the offset s + 0.5 is 1.75
    // radians at frame 10, 0.5 at frame 30 and about -0.38 at frame 40, where each arm has passed
    // to the other side of the aim.
    const f32 s = 1.25f * std::cos((f32)(t - 10) / 40.0f * kPi);
    const TypeId kind = t % kEvery[column] == 0 ? 8160 : 8165;
    const Vector3 at = BossPosition(i);
    MissileCreate(at, kind, Boss(i).angle + s + 0.5f, Owner(i), 2);
    SoundEffectPlay(29);
    MissileCreate(at, kind, Boss(i).angle - s - 0.5f, Owner(i), 2);
    SoundEffectPlay(29);
  }
  if (Boss(i).stepTimer >= 50) Boss(i).routine = -1;
}
// A fan over the whole turn from -pi to pi: the backward direction gets two pairs.
void FullFan(i32 i, i32 k, TypeId a, TypeId b) {
  const Vector3 at = BossPosition(i);
  // k must be above 0. For k = 4 there are nine steps of 45 degrees and 18 shots, but only eight
  // directions, as -pi and pi coincide.
  for (i32 n = -k; n <= k; ++n) {
    const f32 d = (f32)n * kPi / (f32)k;
    MissileCreate(at, a, d, Owner(i), 2);
    MissileCreate(at, b, d, Owner(i), 2);
  }
  SoundEffectPlay(29);
}
void Pattern300(i32 i, i32 p, i32 column) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) HimeFacePlayer(i, p);
  // Column 2 repeats the fan at frame 50. The fans and the ring are laid out in fixed directions;
  // facing the heroine at frame 1 only turns the figure.
  if (t == 10 || (column == 2 && t == 50)) FullFan(i, column == 0 ? 4 : 5, 8130, 8135);
  if (t == 80) {
    const i32 n = column == 0 ? 18 : 20;
    HimeBeamRing(i, n, n, 4);
    SoundEffectPlay(30);
  }
  if (Boss(i).stepTimer >= 100) Boss(i).routine = -1;
}
// Patterns 350 and 360 (turned by `turn`): four arms from jittered points.
void PatternCross(i32 i, i32 p, i32 column, f32 turn) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    // The order matters. The first call stores the aim in both heading and angle, and the second
    // puts a level facing back into the angle, leaving the aim in the heading for the lasers and
    // arms. Swapped, the figure would be tilted by the aim.
    HimeAimAtPlayer(i, p);
    HimeFacePlayer(i, p);
  }
  if (column == 2 && t == 5) {
    const f32 h = Boss(i).heading;
    const Vector3 at = BossPosition(i);
    // The lasers turn by -turn and the arms below by +turn. For four arms a quarter turn apart and
    // a turn of 45 degrees, both give the same four directions, so before jitter the volleys
    // follow the laser lines.
    for (f32 d : {h, h - kPi, h + kPi / 2.0f, h - kPi / 2.0f}) LaserCreate(8000, &at, d - turn, Owner(i), 2);
  }
  // Seven volleys in column 2, at frames 12 to 30, and six in the others, at 12 to 32. The divisor
  // in the next choice is twice the period, so the kinds alternate from volley to volley.
  const bool volley = column == 2 ? Multiple(t, 12, 30, 3) : Multiple(t, 12, 32, 4);
  if (volley) {
    const TypeId kind = t % (column == 2 ? 6 : 8) == 0 ? 8150 : 8155;
    const f32 h = Boss(i).heading;
    for (f32 arm : {h, h + kPi / 2.0f, h - kPi / 2.0f, h - kPi}) {
      // Each arm gets its own jitter, up to 0.5 or 0.75 radians either way. Column 0 has none and
      // makes no draw for it.
      if (column == 1) arm += GetRandomFloat(-0.5f, 0.5f);
      if (column == 2) arm += GetRandomFloat(-0.75f, 0.75f);
      arm += turn;
      HimeArmShot(i, kind, arm);
    }
    SoundEffectPlayTimed(29, 4);
  }
  if (Boss(i).stepTimer >= 100) Boss(i).routine = -1;
}

// ---- Hopping volleys --------------------------------------------------------------------------

// A hop target: x in [x0, x1] (negated when `negateX`), y toward the other half of the arena.
struct HopTarget {
  f32 x0, x1;
  bool negateX;
  f32 yRange;  // the y reaches yRange into the other half, 10 past the middle
};
void DrawHopTarget(i32 i, const HopTarget& h, f32* tx, f32* ty) {
  f32 x = GetRandomFloat(h.x0, h.x1);
  if (h.negateX) x = -x;
  *tx = x;
  // The side is judged by her position now. A landing between 0 and 10 still counts as above, so
  // the next hop aims down again.
  if (Boss(i).position[1] > 0.0f)
    *ty = GetRandomFloat(-h.yRange, 10.0f);
  else
    *ty = GetRandomFloat(10.0f, h.yRange);
}
// Counts from frame 1, with `end` left out: h = 30 and end = 90 give hops at 1, 31 and 61. If
// `end` is not a multiple of h, the last hop is cut short.
bool HopFrame(i32 t, i32 h, i32 end) { return t >= 1 && t < end && (t - 1) % h == 0; }

struct ScatterSetting {
  i32 hop;
  HopTarget target;
  f32 spread;
  i32 ringCount, ringDivisor;
};
// Columns for routines 250, 251 and 252: the hops get shorter while the reach and the spread of
// the shots grow.
constexpr ScatterSetting kScatter[3] = {
    {30, {0.0f, -200.0f, false, 100.0f}, 100.0f, 18, 16},
    {24, {0.0f, -200.0f, false, 125.0f}, 125.0f, 18, 18},
    {20, {-50.0f, 200.0f, true, 150.0f}, 150.0f, 20, 20},
};
void ScatterShot(i32 i, i32 p, TypeId kind, f32 s) {
  const f32 dx = GetRandomFloat(-s, s);
  const f32 dy = GetRandomFloat(-s, s);
  const Vector3 at = {Boss(i).position[0] + dx, Boss(i).position[1] + dy, Boss(i).position[2]};
  // Aimed from the shot's own point, so the two scattered shots converge on the heroine.
  const f32 a = AngleToPlayer(p, at.x, at.y);
  MissileCreate(at, kind, a, Owner(i), 2);
  HimeMuzzleEffect(i, at, a);
}
void Pattern250(i32 i, i32 p, const ScatterSetting& s) {
  const i32 t = Boss(i).stepTimer;
  if (HopFrame(t, s.hop, 3 * s.hop)) {
    f32 tx, ty;
    DrawHopTarget(i, s.target, &tx, &ty);
    // The hop sets only heading and speed; she has not moved yet. The shots and the ring below
    // therefore start from where the hop begins.
    HimeHopTo(i, tx, ty, s.hop, 0.0f);
    ScatterShot(i, p, 8120, s.spread);
    ScatterShot(i, p, 8125, s.spread);
    SoundEffectPlay(29);
    SoundEffectPlay(30);
    HimeBeamRing(i, s.ringCount, s.ringDivisor, 3);
  }
  // Runs on the hop frames as well, so a 30-frame hop gets exactly 30 steps and reaches its target
  // before the next one is drawn.
  HimeStep(i);
  if (Boss(i).stepTimer >= 3 * s.hop) Boss(i).routine = -1;
}
void Pattern260(i32 i, i32 column) {
  static const TypeId kA[3] = {8125, 8120, 8120};
  static const TypeId kB[3] = {8125, 8125, 8120};
  const i32 t = Boss(i).stepTimer;
  if (HopFrame(t, 20, 60)) {
    f32 tx, ty;
    DrawHopTarget(i, {0.0f, -200.0f, false, 100.0f}, &tx, &ty);
    HimeHopTo(i, tx, ty, 20, 0.0f);
    const Vector3 at = BossPosition(i);
    // Ten fixed directions: 2.1991148 is 0.7 pi, 36 degrees past straight up. As the five ways lie
    // 72 degrees apart, the second shot falls midway between two of the first kind.
    for (i32 k = -2; k <= 2; ++k) {
      const f32 b = Turn(k, 5);
      MissileCreate(at, kA[column], b + kPi / 2.0f, Owner(i), 2);
      HimeMuzzleEffect(i, at, b + kPi / 2.0f);
      MissileCreate(at, kB[column], b + 2.1991148f, Owner(i), 2);
      HimeMuzzleEffect(i, at, b + 2.1991148f);
    }
    SoundEffectPlay(29);
    SoundEffectPlay(30);
    HimeBeamRing(i, 15, 15, 3);
  }
  HimeStep(i);
  if (Boss(i).stepTimer >= 60) Boss(i).routine = -1;
}
struct AimedHopSetting {
  i32 hop;
  HopTarget target;
  i32 end;
};
// Columns for routines 270, 271 and 272, with three, four and five hops. In the middle one the
// hops start at 1, 19, 37 and 55, and the pattern ends at 64, so the last hop gets 10 of its 18
// steps.
constexpr AimedHopSetting kAimedHop[3] = {
    {20, {-200.0f, 100.0f, false, 100.0f}, 60},
    {18, {-200.0f, 150.0f, false, 150.0f}, 64},
    {16, {-200.0f, 150.0f, false, 150.0f}, 80},
};
// `kindShift` is added to both kinds; the fourth difficulty passes 2 to fire 8162 and 8167 while
// its shot set is on.
void Pattern270(i32 i, i32 p, const AimedHopSetting& s, i32 kindShift = 0) {
  const i32 t = Boss(i).stepTimer;
  if (HopFrame(t, s.hop, s.end)) {
    const i32 c = (t - 1) / s.hop;
    f32 tx, ty;
    DrawHopTarget(i, s.target, &tx, &ty);
    HimeHopTo(i, tx, ty, s.hop, 16.0f);
    // Aims the angle and the shot but leaves the heading alone, because HimeStep still needs it
    // for the hop.
    Boss(i).angle = AngleToPlayer(p, Boss(i).position[0], Boss(i).position[1]);
    const Vector3 at = BossPosition(i);
    MissileCreate(at, (c % 2 == 0 ? 8160 : 8165) + kindShift, Boss(i).angle, Owner(i), 2);
    HimeMuzzleEffect(i, at, Boss(i).angle);
    SoundEffectPlay(29);
  }
  HimeStep(i);
  if (Boss(i).stepTimer >= s.end) Boss(i).routine = -1;
}

// ---- Barrier summons --------------------------------------------------------------------------

void Emitter(i32 i, TypeId kind, f32 x, f32 y, f32 angle, f32 rate, bool setRate) {
  const Vector3 at = {x, y, 0.0f};
  // With `setRate` false the effect keeps the rate it was created with, and the `rate` argument is
  // ignored.
  const i32 e = EffectCreate(kind, &at, angle, (i32)Owner(i), 0);
  if (setRate) BossEffectRate(e, rate);
}
void Pattern400(i32 i, i32 column) {
  const i32 t = Boss(i).stepTimer;
  // The attack is all set up here: the emitters are placed once, and the boss then only sprays for
  // nine frames and waits until frame 1000.
  if (t == 1) {
    switch (column) {
      case 0:
        Emitter(i, 8500, 320.0f, 300.0f, kPi / 2.0f, 0.0125f, true);
        Emitter(i, 8500, -320.0f, 300.0f, -kPi / 2.0f, -0.0125f, true);
        break;
      case 1:
        Emitter(i, 8505, 320.0f, 50.0f, 0.0f, 0.0125f, true);
        Emitter(i, 8505, -320.0f, 50.0f, -kPi / 4.0f, -0.0125f, true);
        break;
      default:
        Emitter(i, 8506, 400.0f, 0.0f, kPi / 2.0f, 0.01f, true);
        Emitter(i, 8506, -400.0f, 0.0f, -kPi / 2.0f, 0.01f, true);
        Emitter(i, 8506, 0.0f, 400.0f, kPi / 2.0f, 0.01f, true);
        Emitter(i, 8506, 0.0f, -400.0f, kPi / 2.0f, 0.01f, true);
        break;
    }
    HimeSummonStart(i, 120, 100, 100, 900);
  }
  if (t >= 1 && t <= 9) HimeSpray(i);
  if (t >= 1000) Boss(i).routine = -1;
}
void Pattern500(i32 i) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    // The two emitters mirror each other, and their angles lean 0.1 radian from straight down
    // toward the middle.
    Emitter(i, 8520, 180.0f, 220.0f, -kPi / 2.0f - 0.1f, 0.0f, false);
    Emitter(i, 8520, -180.0f, 220.0f, -kPi / 2.0f + 0.1f, 0.0f, false);
    HimeSummonStart(i, 120, 100, 100, 700);
  }
  if (t >= 1 && t <= 9) HimeSpray(i);
  if (t >= 800) Boss(i).routine = -1;
}
void Pattern600(i32 i, i32 column) {
  const i32 t = Boss(i).stepTimer;
  HimeSummonOpening(i, t);
  if (t == 50 || t == 150 || t == 350 || t == 450) {
    // The stars alternate above and below the middle on the left side, 200 to 300 out, and the
    // lower ones use the 8015 pair. HimeSummonOpening has set the angle to 0, so the arms start
    // level.
    const bool below = t == 150 || t == 450;
    const f32 x = GetRandomFloat(200.0f, 300.0f);
    f32 y = GetRandomFloat(100.0f, 230.0f);
    if (below) y = -y;
    const Vector3 q = {-x, y, 0.0f};
    const f32 angle = Boss(i).angle;
    EffectCreate(8100, &q, angle, (i32)Owner(i), 0);
    // 6, 8 or 10 pairs; the count must stay even for HimeLaserStar.
    const i32 n = 6 + 2 * column;
    const TypeId a = below ? 8015 : 8010;
    HimeLaserStar(i, q, angle, a, n);
    SoundEffectPlay(6);
  }
  if (t >= 800) Boss(i).routine = -1;
}

// ---- The fourth difficulty ------------------------------------------------------------------

// The shot-set bit of `status`: 800 toggles it, and while it is set the variant fires its
// second set of kinds.
constexpr u32 kShotSet = 0x10;
bool ShotSet(i32 i) { return (Boss(i).status & kShotSet) != 0; }
// Asks for the kind with the bit clear first, then the one with it set. The bit is read when the
// shot is made, so it needs no copy in the pattern.
TypeId Pick(i32 i, TypeId clear, TypeId set) { return ShotSet(i) ? set : clear; }

void Special800(i32 i) {
  if (Boss(i).stepTimer == 1) {
    Background81StartRingFade();
    SoundEffectPlay(62);
    // Flips rather than sets, so it must happen once a pattern, hence the test for frame 1. The
    // choice then holds through the following patterns until the next 800.
    Boss(i).status ^= kShotSet;
    Boss(i).heading = 0.0f;
    Boss(i).angle = 0.0f;
    SoundEffectPlay(6);
    SlowSet(300);
    BlurSet(200, 100, 2, 0.0f);
    const Vector3 at = BossPosition(i);
    EffectCreate(25, &at, 0.0f, (i32)Owner(i), 0);
    BarrierRingStart(i, 300);
  }
  if (Boss(i).stepTimer >= 300) Boss(i).routine = -1;
}
// A shot from a point up to 100 to either side, aimed from the boss.
void SpecialJitterShot(i32 i, TypeId kind, f32 a, bool slow) {
  // The direction is handed in, so shots given the same one fly parallel however far apart they
  // start.
  const f32 dx = GetRandomFloat(-100.0f, 100.0f);
  const f32 dy = GetRandomFloat(-100.0f, 100.0f);
  const Vector3 at = {Boss(i).position[0] + dx, Boss(i).position[1] + dy, Boss(i).position[2]};
  const i32 m = MissileCreate(at, kind, a, Owner(i), 2);
  // A negative index means that no shot was made and there is no record to write to.
  if (slow && m >= 0) MissileList[(size_t)m].workValue1 = 0.75f;
  HimeMuzzleEffect(i, at, a);
}
void Special10(i32 i, i32 p) {
  Pattern10(i, p);
  const i32 t = Boss(i).stepTimer;
  // Only while her hit points are above two thirds: for maxHp 1000 that is above 666. Pattern10
  // resumes its count at 250 or earlier, so all three frames come up in a hop of any length.
  if ((t == 260 || t == 270 || t == 280) && Boss(i).hp > 2 * (Boss(i).maxHp / 3)) {
    const f32 a = AngleToPlayer(p, Boss(i).position[0], Boss(i).position[1]);
    SpecialJitterShot(i, Pick(i, 8140, 8142), a, true);
    SpecialJitterShot(i, Pick(i, 8145, 8147), a, true);
    SoundEffectPlay(29);
    SoundEffectPlay(30);
  }
}
void Special100(i32 i, i32 p) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) HimeAimAtPlayer(i, p);
  // Eight emitters 45 degrees apart at frames 10 to 52, and five 72 degrees apart at frames 10 to
  // 50, all 150 away from her.
  EmitterOfRow(i, 8001, {10, 6, 8, kPi / 8.0f, kPi / 4.0f, 0}, 150.0f, t);
  EmitterOfRow(i, 8005, {10, 10, 5, 0.0f, 2.0f * kPi / 5.0f, 1}, 150.0f, t);
  if (Boss(i).stepTimer >= 100) Boss(i).routine = -1;
}
void Special110(i32 i, i32 p) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) HimeAimAtPlayer(i, p);
  if (t == 20) {
    // Ten emitters 36 degrees apart. k = 5 is left out because it would fall on the same point as
    // k = -5.
    for (i32 k = -5; k <= 4; ++k) {
      const f32 a = Boss(i).angle + (f32)k * kPi / 5.0f;
      const Vector3 at = Around(i, a, 80.0f);
      EffectCreate(8000, &at, a, (i32)Owner(i), 0);
    }
  }
  if (Boss(i).stepTimer >= 50) Boss(i).routine = -1;
}
void Special150(i32 i, i32 p) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    HimeTurnToPlayer(i, p);
    SlowSet(100);
    BlurSet(100, 100, 2, 0.0f);
    SoundEffectPlay(6);
    const Vector3 at = BossPosition(i);
    EffectCreate(25, &at, 0.0f, (i32)Owner(i), 0);
  }
  if (t >= 1 && t <= 9) HimeSpray(i);
  const Vector3 at = BossPosition(i);
  // The diagonals come first and the level and upright beams 50 frames later, which together cover
  // eight directions. None of them is aimed.
  if (t == 10)
    for (f32 a : {kPi / 4.0f, -kPi / 4.0f, 3.0f * kPi / 4.0f, -3.0f * kPi / 4.0f}) BeamCreate(8300, &at, a, Owner(i), 0, 2);
  if (t == 60)
    for (f32 a : {kPi / 2.0f, -kPi / 2.0f, 0.0f, kPi}) BeamCreate(8300, &at, a, Owner(i), 0, 2);
  if (Boss(i).stepTimer >= 120) Boss(i).routine = -1;
}
void Special200(i32 i, i32 p) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) HimeAimAtPlayer(i, p);
  if (Multiple(t, 12, 60, 3)) {
    const f32 u = GetRandomFloat(50.0f, 150.0f);
    const f32 v = GetRandomFloat(-250.0f, 250.0f);
    const f32 h = Boss(i).heading;
    const Vector3 m = Behind(i, u, v);
    // The shots come every third frame, so the two kinds alternate: frame 12 takes the first pair
    // and frame 15 the second.
    const TypeId kind = t % 6 == 0 ? Pick(i, 8120, 8122) : Pick(i, 8125, 8127);
    MissileCreate(m, kind, h, Owner(i), 2);
    HimeMuzzleEffect(i, m, h);
    SoundEffectPlayTimed(29, 4);
  }
  if (Boss(i).stepTimer >= 120) Boss(i).routine = -1;
}
void SpecialHopTarget(i32 i, f32* tx, f32* ty) {
  *tx = GetRandomFloat(100.0f, -200.0f);
  // From above, y can land anywhere from -200 to 100, so a hop may stay in the upper half. From 0
  // or below it goes up to between 100 and 200.
  if (Boss(i).position[1] > 0.0f)
    *ty = GetRandomFloat(-200.0f, 100.0f);
  else
    *ty = GetRandomFloat(100.0f, 200.0f);
}
void Special250(i32 i, i32 p) {
  const i32 t = Boss(i).stepTimer;
  if (HopFrame(t, 20, 60)) {
    f32 tx, ty;
    SpecialHopTarget(i, &tx, &ty);
    // Twenty steps at no more than 16 cover at most 320 units, so a farther target is not reached.
    HimeHopTo(i, tx, ty, 20, 16.0f);
    for (i32 n = 0; n < 4; ++n) {
      // Aimed from the boss, not from the shot's point: the eight fly parallel.
      const f32 a1 = AngleToPlayer(p, Boss(i).position[0], Boss(i).position[1]);
      const f32 dx1 = GetRandomFloat(-100.0f, 100.0f);
      const f32 dy1 = GetRandomFloat(-100.0f, 100.0f);
      const Vector3 p1 = {Boss(i).position[0] + dx1, Boss(i).position[1] + dy1, Boss(i).position[2]};
      MissileCreate(p1, Pick(i, 8120, 8122), a1, Owner(i), 2);
      HimeMuzzleEffect(i, p1, a1);
      const f32 dx2 = GetRandomFloat(-100.0f, 100.0f);
      const f32 dy2 = GetRandomFloat(-100.0f, 100.0f);
      const Vector3 p2 = {Boss(i).position[0] + dx2, Boss(i).position[1] + dy2, Boss(i).position[2]};
      MissileCreate(p2, Pick(i, 8125, 8127), a1, Owner(i), 2);
      HimeMuzzleEffect(i, p2, a1);
    }
    SoundEffectPlay(29);
    SoundEffectPlay(30);
    HimeBeamRing(i, 18, 18, 3);
  }
  HimeStep(i);
  if (Boss(i).stepTimer >= 60) Boss(i).routine = -1;
}
void Special260(i32 i) {
  const i32 t = Boss(i).stepTimer;
  // Hops at frames 1, 19 and 37, each with a ring of twelve shots 30 degrees apart in fixed
  // directions.
  if (HopFrame(t, 18, 54)) {
    f32 tx, ty;
    SpecialHopTarget(i, &tx, &ty);
    HimeHopTo(i, tx, ty, 18, 0.0f);
    const Vector3 at = BossPosition(i);
    // Kept as it plays: 8120 with the bit clear but 8127 with it set.
    for (i32 k = -6; k <= 5; ++k) {
      const f32 a = (f32)k * kPi / 6.0f;
      MissileCreate(at, Pick(i, 8120, 8127), a, Owner(i), 2);
      HimeMuzzleEffect(i, at, a);
    }
    SoundEffectPlay(29);
    SoundEffectPlay(30);
    HimeBeamRing(i, 15, 15, 3);
  }
  HimeStep(i);
  if (Boss(i).stepTimer >= 54) Boss(i).routine = -1;
}
void Special280(i32 i, i32 p) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) HimeAimAtPlayer(i, p);
  // The last frame that fits each burst is a multiple of 3; between 42 and 63 nothing is fired.
  const bool first = Multiple(t, 12, 42, 3);
  const bool second = Multiple(t, 63, 90, 3);
  if (first || second) {
    const f32 s = 1.5f * std::cos((f32)(t - 10) / 40.0f * kPi);
    const TypeId kind = t % 6 == 0 ? Pick(i, 8160, 8162) : Pick(i, 8165, 8167);
    const f32 h = Boss(i).angle;
    const Vector3 at = BossPosition(i);
    // The second burst turns the sign of s so that the arms again start wide and swing inward. At
    // frame 63, s is about -0.78 and the offset 0.75 - s is 1.53; with the plus sign it would be
    // near 0 and open outward instead.
    MissileCreate(at, kind, first ? h + s + 0.75f : h - s + 0.75f, Owner(i), 2);
    SoundEffectPlay(29);
    MissileCreate(at, kind, first ? h - s - 0.75f : h + s - 0.75f, Owner(i), 2);
    SoundEffectPlay(29);
  }
  if (Boss(i).stepTimer >= 180) Boss(i).routine = -1;
}
void Special300(i32 i, i32 p) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) HimeFacePlayer(i, p);
  if (t == 20 || t == 60) FullFan(i, 5, Pick(i, 8130, 8131), Pick(i, 8135, 8136));
  if (t == 80) {
    HimeBeamRing(i, 18, 18, 3);
    SoundEffectPlay(30);
  }
  if (Boss(i).stepTimer >= 120) Boss(i).routine = -1;
}
// The fourth-difficulty form of PatternCross, with six lasers 60 degrees apart. Lasers and arms
// have separate turns because six lines and four arms do not fall on the same directions.
void SpecialCross(i32 i, i32 p, f32 laserTurn, f32 armTurn) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    HimeAimAtPlayer(i, p);
    HimeFacePlayer(i, p);
  }
  if (t == 5) {
    const f32 h = Boss(i).heading;
    const Vector3 at = BossPosition(i);
    for (f32 d : {h, h - kPi, h + kPi / 3.0f, h - kPi / 3.0f, h + 2.0f * kPi / 3.0f, h - 2.0f * kPi / 3.0f})
      LaserCreate(8000, &at, d - laserTurn, Owner(i), 2);
  }
  if (Multiple(t, 12, 30, 3)) {
    const TypeId kind = t % 6 == 0 ? Pick(i, 8150, 8151) : Pick(i, 8155, 8156);
    const f32 h = Boss(i).heading;
    for (f32 arm : {h, h + kPi / 2.0f, h - kPi / 2.0f, h - kPi}) {
      arm += GetRandomFloat(-0.75f, 0.75f);
      arm += armTurn;
      HimeArmShot(i, kind, arm);
    }
    SoundEffectPlayTimed(29, 4);
  }
  if (Boss(i).stepTimer >= 50) Boss(i).routine = -1;
}
void Special400(i32 i) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    SoundEffectPlay(6);
    SlowSet(900);
    BlurSet(100, 164, 2, 0.0f);
    const Vector3 at = BossPosition(i);
    EffectCreate(25, &at, 0.0f, (i32)Owner(i), 0);
    BarrierRingStart(i, 900);
    Background81SetPhase(210);
    Emitter(i, 8522, 180.0f, 200.0f, -kPi / 2.0f - 0.1f, 0.0f, false);
    Emitter(i, 8522, -180.0f, 200.0f, -kPi / 2.0f + 0.1f, 0.0f, false);
  }
  if (t >= 1 && t <= 9) HimeSpray(i);
  for (i32 k = 0; k < 14; ++k) {
    // The gaps shrink by two frames each time: k = 0, 1, 2 fall on frames 50, 109 and 166, and k =
    // 13 on 661, 35 frames after the one before. The frames keep rising over this range, so at
    // most one k matches a run.
    if (t != k * (60 - k) + 50) continue;
    const f32 x = GetRandomFloat(100.0f, 200.0f);
    // The comets come from alternate sides, mirrored with the shot set.
    const bool right = (k % 2 == 0) != ShotSet(i);
    Emitter(i, Pick(i, 8400, 8401), right ? x : -x, 800.0f, right ? -kPi / 2.0f + 0.125f : -kPi / 2.0f - 0.125f, 0.0f,
            false);
    SoundEffectPlay(6);
  }
  if (Boss(i).stepTimer >= 1000) Boss(i).routine = -1;
}
void Special500(i32 i) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    // Placed like the pair in Pattern500, but 20 lower.
    Emitter(i, 8520, 180.0f, 200.0f, -kPi / 2.0f - 0.1f, 0.0f, false);
    Emitter(i, 8520, -180.0f, 200.0f, -kPi / 2.0f + 0.1f, 0.0f, false);
    HimeSummonStart(i, 120, 100, 100, 700);
  }
  if (t >= 1 && t <= 9) HimeSpray(i);
  if (t >= 800) Boss(i).routine = -1;
}
void Special600(i32 i) {
  const i32 t = Boss(i).stepTimer;
  HimeSummonOpening(i, t);
  static const f32 kPoint[6][2] = {{-300.0f, 220.0f}, {-300.0f, -220.0f}, {0.0f, 220.0f},
                                   {0.0f, -220.0f},   {-180.0f, 150.0f},  {-180.0f, -150.0f}};
  // Frames 50, 130, 210, 290, 370 and 450 give v = 0 to 5. The upper limit keeps v inside the six
  // points of the table.
  if (t >= 50 && t <= 450 && (t - 50) % 80 == 0) {
    const i32 v = (t - 50) / 80;
    const Vector3 q = {kPoint[v][0], kPoint[v][1], 0.0f};
    const f32 angle = Boss(i).angle;
    EffectCreate(Pick(i, 8105, 8106), &q, angle, (i32)Owner(i), 0);
    // Even v are the points above the middle and odd v those below, so the kinds are split by
    // height as in Pattern600.
    const TypeId a = v % 2 == 0 ? Pick(i, 8010, 8030) : Pick(i, 8015, 8035);
    HimeLaserStar(i, q, angle, a, 8);
    SoundEffectPlay(6);
  }
  if (t >= 800) Boss(i).routine = -1;
}

// ---- The table and choice -----------------------------------------------------------------

constexpr PatternSequenceTable MakeHimeTable() {
  // Positions no list fills stay 0, which does not end a section; each list needs its own -1. The
  // sections start at 0, 20 and 40, so a list may hold at most 20 entries, marker included.
  PatternSequenceTable t{};
  const i32 first[] = {10, 250, 200, 10, 100, 250, 90, 500, 10, 280, 200, 250, 10, 100, 200, -1};
  const i32 second[] = {260, 110, 250, 200, 150, 10, 300, 100, 80, 600, 260, 10, 270, 10, 110, 280, -1};
  const i32 third[] = {90, 400, 270, 250, 360, 260, 10, 300, 350, 250, 10, 270, 360, 350, 260, 280, -1};
  // The loop bounds are the lengths of the three lists and must be changed with them, or the
  // marker at the end is not copied.
  for (i32 n = 0; n < 16; ++n) t.entry[n] = first[n];
  for (i32 n = 0; n < 17; ++n) t.entry[20 + n] = second[n];
  for (i32 n = 0; n < 17; ++n) t.entry[40 + n] = third[n];
  return t;
}
// Early in the first section the emitter circle may come as its other form.
void OtherCircle(i32 boss) {
  EnemyRecord& e = EnemyTable[(size_t)boss];
  // In kHimeTable this leaves only the 100 at position 4; the one at 13 and those of the later
  // sections keep their form.
  if (e.step >= 10 || e.routine != 100) return;
  const i32 r = GetRandomInt(0, 100);
  if (r > 50) EnemyTable[(size_t)boss].routine = 110;
}
void DifficultyForms(i32 boss) {
  EnemyRecord& e = EnemyTable[(size_t)boss];
  const i32 c = Column();
  if (c == 0) return;
  // The table names only the base routines. Column 1 turns 250 into 251 and 270 into 271, and
  // column 2 gives 252 and 272.
  if (e.routine == 250) e.routine = 250 + c;
  if (e.routine == 270) e.routine = 270 + c;
}

constexpr PatternSequenceTable MakeHimeSpecialTable() {
  PatternSequenceTable t{};
  // The 800 before the marker flips the shot set once a round. The lower sections begin with 800,
  // so they flip it again each time they wrap.
  const i32 first[] = {10, 250, 200, 10, 100, 250, 90, 500, 10, 110, 280, 10, 250, 10, 100, 200, 800, -1};
  const i32 second[] = {800, 260, 110, 270, 200, 150, 300, 100, 80, 600, 260, 10, 270, 10, -1};
  const i32 third[] = {800, 90, 400, 270, 250, 360, 260, 10, 300, 350, 250, 10, 270, 360, 350, 10, 300, 280, 10, -1};
  for (i32 n = 0; n < 18; ++n) t.entry[n] = first[n];
  for (i32 n = 0; n < 15; ++n) t.entry[20 + n] = second[n];
  for (i32 n = 0; n < 20; ++n) t.entry[40 + n] = third[n];
  return t;
}
// Every entry into a lower third opens with the shot-set toggle.
void SectionOpener(i32 boss, i32) { EnemyTable[(size_t)boss].routine = 800; }

}  // namespace

// The constexpr table is there for the compile-time check below; kHimeSpecialTable is a copy of it
// under the name the chooser is given.
constexpr PatternSequenceTable kHimeSpecialTableData = MakeHimeSpecialTable();
const PatternSequenceTable kHimeSpecialTable = kHimeSpecialTableData;
const BossChoiceRule kHimeSpecialRule = {{0, 20, 40}, {-1, -1, -1}, false, 0, SectionOpener, {}};
// The rule's numbers are written out again because a const struct cannot be read in a constant
// expression. A change to the starts or ends in the rule must be made here too, or the check tests
// the old layout.
static_assert(BossTableEnds(kHimeSpecialTableData, {{0, 20, 40}, {-1, -1, -1}, false, 0, nullptr, {}}));

constexpr PatternSequenceTable kHimeTableData = MakeHimeTable();
const PatternSequenceTable kHimeTable = kHimeTableData;
// The adjustments run in this order, after the routine has come from the table.
const BossChoiceRule kHimeRule = {{0, 20, 40}, {-1, -1, -1}, false, 0, nullptr, {OtherCircle, DifficultyForms}};
static_assert(BossTableEnds(kHimeTableData, {{0, 20, 40}, {-1, -1, -1}, false, 0, nullptr, {}}));

void BossAiHime(i32 i) {
  const i32 p = BossFindPlayer();
  if (p < 0) return;
  switch (Boss(i).routine) {
    case 10: Pattern10(i, p); break;
    case 80: PatternGlide(i, p, -280.0f, 0.0f); break;
    case 90: PatternGlide(i, p, 0.0f, 150.0f); break;
    case 100: Pattern100(i, p, Column()); break;
    case 110: Pattern110(i, p, Column()); break;
    case 150: Pattern150(i, p, Column()); break;
    case 151: Pattern151(i, p); break;
    case 200: Pattern200(i, p, Column()); break;
    case 280: Pattern280(i, p, Column()); break;
    case 300: Pattern300(i, p, Column()); break;
    case 350: PatternCross(i, p, Column(), 0.0f); break;
    case 360: PatternCross(i, p, Column(), kPi / 4.0f); break;
    // These six cases take a fixed setting instead of Column(), since DifficultyForms has already
    // turned the difficulty into the routine number.
    case 250: Pattern250(i, p, kScatter[0]); break;
    case 251: Pattern250(i, p, kScatter[1]); break;
    case 252: Pattern250(i, p, kScatter[2]); break;
    case 260: Pattern260(i, Column()); break;
    case 270: Pattern270(i, p, kAimedHop[0]); break;
    case 271: Pattern270(i, p, kAimedHop[1]); break;
    case 272: Pattern270(i, p, kAimedHop[2]); break;
    case 400: Pattern400(i, Column()); break;
    case 500: Pattern500(i); break;
    case 600: Pattern600(i, Column()); break;
    case 900: Pattern900(i); break;
    case 990: Defeat(i); break;
    default: break;
  }
  // A pattern that set -1 above is replaced within the same run, so the boss is not left idle for
  // a run; the new pattern begins on the next one with stepTimer counted from 0.
  if (Boss(i).routine == -1) BossChoosePattern(i, kHimeTable, kHimeRule);
}

i32 BossAiHimeSpecial(i32 i) {
  const i32 p = BossFindPlayer();
  if (p < 0) return i;
  // Hops at frames 1, 16, 31, 46 and 61, fifteen steps each.
  static const AimedHopSetting kSpecialAimedHop = {15, {-200.0f, 150.0f, false, 150.0f}, 75};
  switch (Boss(i).routine) {
    case 10: Special10(i, p); break;
    case 80: PatternGlide(i, p, -280.0f, 0.0f); break;
    case 90: PatternGlide(i, p, 0.0f, 150.0f); break;
    case 100: Special100(i, p); break;
    case 110: Special110(i, p); break;
    case 150: Special150(i, p); break;
    case 200: Special200(i, p); break;
    case 250: Special250(i, p); break;
    case 260: Special260(i); break;
    case 270: Pattern270(i, p, kSpecialAimedHop, ShotSet(i) ? 2 : 0); break;
    case 280: Special280(i, p); break;
    case 300: Special300(i, p); break;
    case 350: SpecialCross(i, p, 0.0f, 0.0f); break;
    // Both turns differ from 0 here: the lasers turn back by 30 degrees and the arms forward by
    // 45.
    case 360: SpecialCross(i, p, kPi / 6.0f, kPi / 4.0f); break;
    case 400: Special400(i); break;
    case 500: Special500(i); break;
    case 600: Special600(i); break;
    case 800: Special800(i); break;
    case 900: Pattern900(i); break;
    case 990: Defeat(i); break;
    default: break;
  }
  if (Boss(i).routine == -1) BossChoosePattern(i, kHimeSpecialTable, kHimeSpecialRule);
  return i;
}
