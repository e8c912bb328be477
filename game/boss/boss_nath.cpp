// The nath boss: a gunship with many part records. It glides and jumps across the arena, sets
// shield bits, laser pods and launchers, sprays bullets, fans shells, fires drifting and tracked
// missiles, and in its last third leaps out of the arena to charge across it. Its parts show and
// act when it writes their step or subStep; everything it fires is a shot or a record made
// through the stage's create hook. At the fourth difficulty it plays one harder version of each
// pattern, a few patterns of its own and three charges in a row.
#include "game/boss/boss_nath.h"

#include <cmath>

#include "engine/random.h"
#include "game/background/background50.h"
#include "game/background/background55.h"
#include "game/boss/boss_frame.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/effect/spark.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/missile.h"

namespace {

// One run of the boss: its index, the heroine's, the difficulty column (0 to 2) and whether
// this is the fourth-difficulty behaviour (which always plays the hardest column).
struct Run {
  // Index into EnemyTable; p below indexes PlayerList and col indexes the three-row pattern
  // tables, so col has to stay within 0 to 2.
  i32 i;
  i32 p;
  i32 col;
  bool variant;
};

// Hands out the live table record, so a write through the reference is seen at once by every later
// Boss(i) or Frame(i) call in the same body.
EnemyRecord& Boss(i32 i) { return EnemyTable[(size_t)i]; }
PlayerRecord& Heroine(i32 p) { return PlayerList[(size_t)p]; }
ObjectHandle Owner(i32 i) { return (ObjectHandle)Boss(i).uniqueId; }
// Reads the timer afresh on each call. Patterns that move their own timer part-way rely on this:
// their later checks see the new value, while a copy taken earlier does not.
i32 Frame(i32 i) { return Boss(i).stepTimer; }
// The end of a pattern: the next choice, the boss open to hits again.
void End(i32 i) {
  // The behaviour functions at the bottom test for -1 right after the body has run, so the next
  // pattern is chosen within the same call.
  Boss(i).routine = -1;
  Boss(i).hittable = 1;
}
void Move(i32 i) {
  EnemyRecord& e = Boss(i);
  e.position[0] += std::cos(e.heading) * e.speed;
  e.position[1] += std::sin(e.heading) * e.speed;
}
// Used as 0, 1 and 2 for the first, second and third part of the fight, with hit points as the
// only input.
i32 Section(i32 i) { return BossSection(Boss(i).hp, Boss(i).maxHp, true); }
// Gives -1 when no hook is installed. The launch code tests for a negative index before it touches
// EnemyTable.
i32 Create(i32 event) { return gPlayState.hooks.create ? gPlayState.hooks.create(event) : -1; }

// Frames from, from + step, ... (count of them); `n` is the number of the frame in the list.
struct Frames {
  i32 from;
  i32 step;
  i32 count;
};
// {200, 10, 4} matches 200, 210, 220 and 230 and numbers them 0 to 3. A count of 0 matches
// nothing. The t < f.from test is needed because t = 190 would otherwise pass: -10 % 10 is 0 and
// -1 is below the count. On a miss n is left untouched.
bool OnFrame(i32 t, Frames f, i32* n = nullptr) {
  if (f.count <= 0 || t < f.from || (t - f.from) % f.step != 0 || (t - f.from) / f.step >= f.count) return false;
  if (n) *n = (t - f.from) / f.step;
  return true;
}

// Matches on kind alone and visits each slot once, so a callback may rewrite the kind of the
// record it is given, as the 1001 and 1005 swaps do.
template <class Fn>
void ForKind(i32 kind, Fn fn) {
  for (EnemyRecord& e : EnemyTable)
    if (e.kind == kind) fn(e);
}
// The timer goes back to 0 together with the subStep, so the part starts the commanded action from
// its beginning even if it was in the middle of another one.
void CommandKind(i32 kind, i32 subStep) {
  ForKind(kind, [&](EnemyRecord& e) {
    e.subStep = subStep;
    e.stepTimer = 0;
  });
}
void ShowKind(i32 kind) {
  ForKind(kind, [](EnemyRecord& e) { e.step = 100; });
}
// Laser pods and shield bits shrink away.
void DismissLaunched() {
  // The test is on routine, not kind: small bits are created as 3101 but given routine 3100, and
  // pattern 215 can rewrite a pod's kind to 3220. A test on the created kinds would miss both.
  for (EnemyRecord& e : EnemyTable)
    if (e.routine == 3200 || e.routine == 3210 || e.routine == 3100) e.subStep = 900;
}
void RingFade() {
  if (gPlayState.mode == 2) {
    Background55StartRingFade();
  } else {
    Background50StartRingFade();
  }
  SoundEffectPlay(62);
}
// The boss turns about: its figure, its facing, the guns that follow the facing and the look of
// the kind-2090 part.
void TurnAbout(i32 i) {
  // Mirror and angle change as a pair: 0 goes with angle 0, facing right, and 1 with kPi, facing
  // left. Patterns read either one for the facing, so they must not drift apart.
  if (Boss(i).mirror == 1) {
    Boss(i).mirror = 0;
    Boss(i).angle = 0.0f;
  } else {
    Boss(i).mirror = 1;
    Boss(i).angle = kPi;
  }
  const u8 mirror = Boss(i).mirror;
  for (EnemyRecord& e : EnemyTable) {
    if (e.kind == 2010 || e.kind == 2015) {
      // Reflects the gun across the vertical axis: 0.5 becomes about 2.64, which keeps the height
      // it points to and swaps left for right.
      e.angle = kPi - e.angle;
      AngleWrap(&e.angle);
      e.stepTimer = 0;
    }
    if (e.kind == 2090) e.motion = mirror != 0 ? 67 : 66;
  }
}
// The point 50 ahead of the boss along `a`.
Vector3 Ahead(i32 i, f32 a) {
  // Starts from the boss position, so z is carried over unchanged. With a = 0 the point is simply
  // 50 to the right.
  Vector3 m = BossPosition(i);
  m.x += 50.0f * std::cos(a);
  m.y += 50.0f * std::sin(a);
  return m;
}

// ---- The launch procedures ------------------------------------------------------------------

// A missile of kind 5910 that drifts up (even n) or down (odd n) to a drawn height.
void NathDriftMissile(i32 i, i32 n) {
  const i32 m = MissileCreate(BossPosition(i), 5910, Boss(i).angle, Owner(i), 2);
  // Drawn before the missile index is checked, so this function uses one random number whether or
  // not a missile was made.
  f32 ty = GetRandomFloat(0.0f, 240.0f);
  if (n % 2 != 0) ty = -ty;
  // This speed is the vertical rate that covers the height difference in 50 frames: from y = 40 to
  // a drawn 140 it is 2 a frame, and a negative value moves it down.
  if (m >= 0) MissileList[(size_t)m].speed = (ty - Boss(i).position[1]) / 50.0f;
  SoundEffectPlay(16);
}
// A laser pod made 100 from the boss along `a`, flying to (tx, ty) in 50 frames; the returned
// index is the pod's, or -1.
i32 NathPod(i32 i, f32 a, f32 tx, f32 ty, bool aiming) {
  const i32 d = Create(3200);
  if (d >= 0) {
    const EnemyRecord& boss = Boss(i);
    // The boss's values are copied before the pod's record is filled in.
    const f32 bx = boss.position[0];
    const f32 by = boss.position[1];
    const u8 mirror = boss.mirror;
    EnemyRecord& e = EnemyTable[(size_t)d];
    e.subStep = 100;
    e.hittable = 0;
    // Zero scale on both axes means the pod starts invisible; bits and launchers are set up the
    // same way.
    e.scaleY = 0.0f;
    e.scaleX = 0.0f;
    if (aiming) {
      e.routine = 3210;
    } else {
      // Only the pod that does not aim copies the boss's mirror; the aiming one is told apart by
      // routine 3210.
      e.mirror = mirror;
    }
    e.position[0] = bx + 100.0f * std::cos(a);
    e.position[1] = by + 100.0f * std::sin(a);
    // Heading and speed are measured from the start position just written, so the two position
    // lines have to come first. Heading is the way the pod travels; angle is the way it points.
    e.heading = std::atan2(ty - e.position[1], tx - e.position[0]);
    e.angle = a;
    const f32 target[2] = {tx, ty};
    // A target 250 away gives 5 a frame.
    e.speed = PointDistance(target, e.position) / 50.0f;
    // Keeps the sign of the start angle. Exactly 0 counts as negative, so a pod launched straight
    // right gets -1 and one launched at kPi gets 1.
    e.aux = a > 0.0f ? 1.0f : -1.0f;
  }
  SoundEffectPlayTimed(48, 10);
  return d;
}
// A pod to a drawn point, made on the far side of the boss from the heroine's view of it.
void NathRandomPod(i32 i, i32 p, bool aiming) {
  const f32 tx = GetRandomFloat(-300.0f, 300.0f);
  const f32 ty = GetRandomFloat(-220.0f, 220.0f);
  // This is the direction from the heroine to the drawn point. With her at (0, 0) and the point at
  // (100, 100), atan2 gives -3/4 kPi and the half turn makes it kPi / 4, so the pod starts up and
  // to the right of the boss.
  f32 a = std::atan2(Heroine(p).position.y - ty, Heroine(p).position.x - tx) + kPi;
  AngleWrap(&a);
  NathPod(i, a, tx, ty, aiming);
}
// A homing missile of kind 5915 that leaves to alternate sides of the facing, owned by a tracker
// record that shows the edge arrow while it flies.
void NathTrackedMissile(i32 i, i32 n, f32 lo, f32 hi) {
  const i32 t = Create(4100);
  // With no free tracker record the boss itself becomes the owner, so the missile is still fired.
  const ObjectHandle owner = t >= 0 ? (ObjectHandle)EnemyTable[(size_t)t].uniqueId : Owner(i);
  const i32 m = MissileCreate(BossPosition(i), 5915, Boss(i).angle, owner, 2);
  const f32 off = GetRandomFloat(lo, hi);
  // Callers pass offsets around 1.4 to 2.6 radians. Those above a quarter turn (about 1.57) send
  // the missile off backward before it curves round.
  f32 h = n % 2 == 0 ? Boss(i).angle + off : Boss(i).angle - off;
  AngleWrap(&h);
  if (m >= 0) {
    MissileRecord& r = MissileList[(size_t)m];
    r.heading = h;
    r.facing = h;
    r.speed = 2.0f;
    r.workValue1 = 0.075f;
    // The tracker starts where the missile is, which needs both creations to have succeeded; hence
    // this test sits inside the one on m.
    if (t >= 0) {
      EnemyRecord& e = EnemyTable[(size_t)t];
      e.position[0] = r.position.x;
      e.position[1] = r.position.y;
      e.position[2] = r.position.z;
    }
  }
  SoundEffectPlay(16);
}

// ---- Glide and jump -------------------------------------------------------------------------

const Frames kGlideDrift[3] = {{200, 10, 4}, {200, 8, 6}, {200, 6, 10}};
// One row per difficulty column. The hardest row gives 200, 220, 240, 260 and 280, all before the
// glide ends at 300.
const Frames kGlidePods[3] = {{200, 50, 2}, {200, 30, 3}, {200, 20, 5}};
// These frames count from the start of the jump. They must fall before the boss passes the top,
// since the timer is then set to 1000 and the rest of the list would be skipped.
const Frames kJumpPods[3] = {{20, 40, 2}, {20, 25, 3}, {10, 10, 5}};
const Frames kJumpDrift[3] = {{50, 10, 4}, {50, 8, 6}, {50, 6, 8}};

// Glides to a drawn point on the boss's own side of the arena but in the other vertical half,
// firing from timer 200 on. The first section gets drifting missiles, the second aiming pods and
// the third both.
void Pattern10(const Run& r) {
  const i32 i = r.i;
  if (Frame(i) == 1) {
    const EnemyRecord& e = Boss(i);
    const f32 bx = e.position[0];
    const f32 by = e.position[1];
    f32 tx = GetRandomFloat(-50.0f, 50.0f);
    // Keeps the side: a boss at x = -150 gets a target between -280 and -180.
    tx += bx <= 0.0f ? -230.0f : 230.0f;
    f32 ty = 0.0f;
    if (by <= 0.0f) {
      ty = GetRandomFloat(-60.0f, 60.0f);
      ty += 100.0f;
    } else {
      ty = GetRandomFloat(-100.0f, 100.0f);
      ty -= 120.0f;
    }
    // One draw sets both the length of the glide and its speed. With n = 40 the timer jumps to
    // 160, which leaves 140 frames to 300, and the speed is the distance divided by 140.
    const i32 n = GetRandomInt(0, 100);
    EnemyRecord& b = Boss(i);
    b.heading = std::atan2(ty - by, tx - bx);
    const f32 target[2] = {tx, ty};
    b.speed = PointDistance(target, b.position) / (f32)(n + 100);
    // The cap wins over arrival: 210 to cover in 140 frames would need 1.5 a frame, so at 1 the
    // boss stops short of the point.
    if (b.speed > 1.0f) b.speed = 1.0f;
    b.stepTimer = 200 - n;
    CommandKind(2010, 100);
    CommandKind(2015, 100);
  }
  Move(i);
  // Read after the set-up, which has moved the timer. With n = 0 it is already 200 here, and the
  // first volley goes off on the same call.
  const i32 t = Frame(i);
  const i32 section = Section(i);
  Frames pods = kGlidePods[r.col];
  if (r.variant) pods = section == 1 ? Frames{200, 20, 4} : Frames{200, 20, 3};
  if (section > 0 && OnFrame(t, pods)) NathRandomPod(i, r.p, true);
  i32 n = 0;
  if (section != 1 && OnFrame(t, kGlideDrift[r.col], &n)) NathDriftMissile(i, n);
  // Ends without End(), so hittable stays as it was; the glide never changes it.
  if (Frame(i) >= 300) Boss(i).routine = -1;
}

// Dips, speeds upward out of the arena, then drops back in on the other side facing the other way.
// The charge also ends through here, entering with the timer at 900.
void Pattern90(const Run& r) {
  const i32 i = r.i;
  if (Frame(i) == 1) {
    // The small downward speed is the crouch before the jump: gaining 0.075 a frame, it turns
    // upward after about 27 frames.
    Boss(i).speed = -2.0f;
    Boss(i).hittable = 0;
  }
  Boss(i).position[1] += Boss(i).speed;
  Boss(i).speed += 0.075f;
  // The timer test lets this happen once per jump, because the block itself sets the timer to
  // 1000.
  if (Frame(i) < 1000 && Boss(i).position[1] > 400.0f) {
    EnemyRecord& e = Boss(i);
    e.position[0] = -e.position[0];
    e.position[1] = 400.0f;
    e.stepTimer = 1000;
    // Slowing by 0.075 a frame, the fall takes about 100 frames and drops roughly 379, so the boss
    // settles near y = 21.
    e.speed = -7.5f;
    TurnAbout(i);
  }
  const i32 t = Frame(i);
  i32 n = 0;
  // The weapons are the reverse of the glide's here: pods in the first section, drifting missiles
  // in the later ones.
  if (Section(i) == 0) {
    if (OnFrame(t, kJumpPods[r.col])) NathRandomPod(i, r.p, true);
  } else if (OnFrame(t, kJumpDrift[r.col], &n)) {
    NathDriftMissile(i, n);
  }
  // Landing is the moment the downward speed is used up; there is no test on height.
  if (Frame(i) > 1000 && Boss(i).speed >= 0.0f) End(i);
}

// ---- Launchers ------------------------------------------------------------------------------

void Pattern200(const Run& r) {
  const i32 i = r.i;
  const i32 t = Frame(i);
  i32 n = 0;
  // The columns give 2, 4 and 6 bits. The last of six comes on frame 120, before the pattern ends
  // at 150.
  if (OnFrame(t, {20, 20, 2 + 2 * r.col}, &n)) {
    // In the middle column the first two bits are small; in the hardest, numbers 0, 1, 4 and 5 are
    // small and only 2 and 3 are large.
    const bool small = (r.col == 1 && n < 2) || (r.col == 2 && n != 2 && n != 3);
    const i32 s = Create(small ? 3101 : 3100);
    const f32 dx = GetRandomFloat(50.0f, 150.0f);
    const f32 g = r.col == 2 ? GetRandomFloat(30.0f, 130.0f) : GetRandomFloat(50.0f, 100.0f);
    if (s >= 0) {
      const f32 bx = Boss(i).position[0];
      const f32 by = Boss(i).position[1];
      const u8 mirror = Boss(i).mirror;
      EnemyRecord& e = EnemyTable[(size_t)s];
      // Written for both kinds, so the small 3101 bit behaves as, and is dismissed with, the 3100
      // one.
      e.routine = 3100;
      e.subStep = 100;
      e.scaleY = 0.0f;
      e.scaleX = 0.0f;
      e.angle = mirror == 0 ? 0.0f : kPi;
      e.position[0] = mirror == 0 ? bx + dx : bx - dx;
      // Moves the third pair 50 back toward the boss, whichever way it faces.
      if (r.col == 2 && n >= 4) e.position[0] += mirror == 0 ? -50.0f : 50.0f;
      e.heading = 0.0f;
      // Even numbers go above the boss and odd ones below, so each pair covers both sides.
      e.position[1] = n % 2 == 0 ? by + g : by - g;
    }
    SoundEffectPlay(40);
  }
  if (Frame(i) >= 150) End(i);
}

void PatternSpecial200(const Run& r) {
  const i32 i = r.i;
  const i32 t = Frame(i);
  i32 n = 0;
  // Fires on 20, 35, 50, 65, 80, 95, 110 and 125. The tests on t below name these frames directly,
  // so changing the step or start here means changing them too.
  if (OnFrame(t, {20, 15, 8}, &n)) {
    const bool small = t == 20 || t == 35 || t == 80 || t == 95;
    const i32 s = Create(small ? 3101 : 3100);
    const f32 dx = GetRandomFloat(50.0f, 150.0f);
    const f32 g = GetRandomFloat(30.0f, 130.0f);
    if (s >= 0) {
      const f32 bx = Boss(i).position[0];
      const f32 by = Boss(i).position[1];
      const u8 mirror = Boss(i).mirror;
      EnemyRecord& e = EnemyTable[(size_t)s];
      e.routine = 3100;
      e.subStep = 100;
      e.scaleY = 0.0f;
      e.scaleX = 0.0f;
      // The last two bits stand across the arena, turned back toward the boss; their angles are
      // kept unwrapped (the bit's draw reads them as they are).
      if (mirror == 0) {
        e.angle = 0.0f;
        e.position[0] = bx + dx;
        // The third pair is set closer to the boss, as in the hardest column of the normal
        // pattern.
        if (t == 80 || t == 95) e.position[0] -= 50.0f;
        if (t == 110 || t == 125) {
          e.position[0] = 250.0f;
          e.angle = -kPi;
        }
      } else {
        e.angle = kPi;
        e.position[0] = bx - dx;
        if (t == 80 || t == 95) e.position[0] += 50.0f;
        if (t == 110 || t == 125) {
          e.position[0] = -250.0f;
          e.angle = 2.0f * kPi;
        }
      }
      e.heading = 0.0f;
      e.position[1] = n % 2 == 0 ? by + g : by - g;
    }
    SoundEffectPlay(40);
  }
  if (Frame(i) >= 150) End(i);
}

// Shared by patterns 210 and 215. The hardest row runs from 10 to 65, so there is a pause before
// both end at 100.
const Frames kPodBurst[3] = {{20, 5, 8}, {20, 5, 10}, {10, 5, 12}};

void Pattern210(const Run& r) {
  if (OnFrame(Frame(r.i), kPodBurst[r.col])) NathRandomPod(r.i, r.p, false);
  if (Frame(r.i) >= 100) End(r.i);
}

void Pattern215(const Run& r) {
  const i32 i = r.i;
  if (OnFrame(Frame(i), kPodBurst[r.col])) {
    // Pods go out to the boss's own side: at x = -100 the target x lies between -320 and -240, and
    // the pod starts 100 to the left of the boss.
    const bool left = Boss(i).position[0] <= 0.0f;
    f32 tx = GetRandomFloat(240.0f, 320.0f);
    if (left) tx = -tx;
    const f32 ty = GetRandomFloat(-240.0f, 240.0f);
    const i32 d = NathPod(i, left ? kPi : 0.0f, tx, ty, false);
    // Only the kind changes; the routine stays as it was, and that is what DismissLaunched() goes
    // by.
    if (r.variant && d >= 0) EnemyTable[(size_t)d].kind = 3220;
  }
  if (Frame(i) >= 100) End(i);
}

enum LauncherTurn { kStraight, kJitter, kInwardUp, kInwardDown };
// One launcher: it appears when both the column and the exact frame match. lo and hi bound the
// distance from the centre line, and the sign comes from below.
struct LauncherRow {
  i32 col;
  i32 frame;
  f32 lo, hi;
  bool below;  // y is minus the drawn value
  LauncherTurn turn;
};
// Launchers come in pairs, one below and one above the centre line. Several rows may share a
// frame, since the loop that reads the table does not stop at the first match.
const LauncherRow kLaunchers[] = {
    {0, 30, 100.0f, 150.0f, true, kStraight},  {0, 80, 100.0f, 150.0f, false, kStraight},
    {1, 20, 40.0f, 120.0f, true, kStraight},   {1, 40, 40.0f, 120.0f, false, kStraight},
    {1, 80, 160.0f, 200.0f, true, kStraight},  {1, 100, 160.0f, 200.0f, false, kStraight},
    {2, 40, 40.0f, 120.0f, true, kJitter},     {2, 41, 160.0f, 200.0f, false, kJitter},
    {2, 70, 160.0f, 200.0f, true, kJitter},    {2, 71, 40.0f, 120.0f, false, kJitter},
    {2, 100, 220.0f, 260.0f, true, kInwardUp}, {2, 101, 220.0f, 260.0f, false, kInwardDown},
};

void Pattern220(const Run& r) {
  const i32 i = r.i;
  const i32 t = Frame(i);
  for (const LauncherRow& row : kLaunchers) {
    if (row.col != r.col || row.frame != t) continue;
    const i32 l = Create(3300);
    const u8 mirror = Boss(i).mirror;
    f32 y = GetRandomFloat(row.lo, row.hi);
    if (row.below) y = -y;
    // The launcher stands on the side behind the boss and points the way the boss faces: a boss
    // facing left gets x = 320 and heading kPi.
    f32 x = mirror == 1 ? 320.0f : -320.0f;
    f32 heading = mirror == 1 ? kPi : 0.0f;
    if (row.turn == kInwardUp || row.turn == kInwardDown) {
      x += mirror == 1 ? -150.0f : 150.0f;
      // The low launcher points up and the high one down, so both aim inward. With the boss facing
      // right, one at (-170, -240) heads along kPi / 4, up and to the right.
      const f32 up = mirror == 1 ? 3.0f * kPi / 4.0f : kPi / 4.0f;
      heading = row.turn == kInwardUp ? up : -up;
    }
    if (row.turn != kStraight) heading += GetRandomFloat(-0.25f, 0.25f);
    // Tested only after the draws, so a failed creation uses as many random numbers here as a good
    // one.
    if (l < 0) continue;
    EnemyRecord& e = EnemyTable[(size_t)l];
    e.subStep = 100;
    e.hittable = 0;
    e.scaleY = 0.0f;
    e.scaleX = 0.0f;
    e.position[0] = x;
    e.position[1] = y;
    e.heading = heading;
    e.angle = heading;
  }
  if (Frame(i) >= 120) End(i);
}

// ---- Guns -----------------------------------------------------------------------------------

void Bullet(i32 i, TypeId type, const Vector3& at, f32 a) { BeamCreate(type, &at, a, Owner(i), 0, 2); }

// The angle from (x, y) to the heroine.
f32 ToHeroine(i32 p, f32 x, f32 y) { return std::atan2(Heroine(p).position.y - y, Heroine(p).position.x - x); }

// One round of the boss's gun at `at` along `a`: the shot, its muzzle flash and the shot sound.
void GunRound(i32 i, const Vector3& at, f32 a) {
  Bullet(i, 5940, at, a);
  EffectCreate(122, &at, a, (i32)Owner(i), 0);
  SoundEffectPlayTimed(30, 4);
}

void Pattern300(const Run& r) {
  const i32 i = r.i;
  const i32 t = Frame(i);
  static const i32 kLast[3] = {40, 50, 80};
  static const f32 kLo[3] = {-0.2f, -0.25f, -0.5f};
  static const f32 kHi[3] = {0.5f, 0.75f, 1.0f};
  // Every second frame: 16, 21 or 36 rounds by column.
  if (t >= 10 && t <= kLast[r.col] && t % 2 == 0) {
    const Vector3 m = Ahead(i, Boss(i).angle);
    const f32 a = ToHeroine(r.p, m.x, m.y);
    const f32 d = GetRandomFloat(kLo[r.col], kHi[r.col]);
    // Shots alternate sides. In the easiest column one reaches from 0.2 below the aimed angle to
    // 0.5 above it and the next from 0.5 below to 0.2 above. The negative lower bound makes the
    // two overlap on the heroine.
    GunRound(i, m, t % 4 == 0 ? a + d : a - d);
  }
  if (Frame(i) >= 120) End(i);
}

void PatternSpecial300(const Run& r) {
  const i32 i = r.i;
  const i32 t = Frame(i);
  if (t >= 10 && t <= 100 && t % 2 == 0) {
    // Aimed from the boss's centre, unlike the normal pattern, because the muzzle point depends on
    // the final angle and is found after it. Rounds can therefore leave from any side of the boss.
    const f32 a = ToHeroine(r.p, Boss(i).position[0], Boss(i).position[1]);
    const f32 d = GetRandomFloat(-0.75f, 1.25f);
    const f32 s = t % 4 == 0 ? a + d : a - d;
    GunRound(i, Ahead(i, s), s);
  }
  if (Frame(i) >= 120) End(i);
}

// Shots fired together on one frame. Unset turns are zero, and count may not exceed the four
// slots.
struct FanVolley {
  i32 frame;
  f32 offsets[4];
  f32 turns[4];  // a half turn added after the offset, for the shots fired backward
  i32 count;
};
// Fires the volleys whose frame has come, all from one point ahead of the boss and measured from
// its facing. The muzzle flashes have their own frame list, so they begin before the first shot.
// Every volley frame must be below 120 to be reached.
void Fans(const Run& r, const FanVolley* volleys, i32 volleyCount, Frames flashes) {
  const i32 i = r.i;
  const i32 t = Frame(i);
  for (i32 v = 0; v < volleyCount; ++v) {
    if (volleys[v].frame != t) continue;
    const f32 facing = Boss(i).angle;
    const Vector3 m = Ahead(i, facing);
    for (i32 k = 0; k < volleys[v].count; ++k) Bullet(i, 5930, m, facing + volleys[v].offsets[k] + volleys[v].turns[k]);
    SoundEffectPlay(47);
  }
  if (OnFrame(t, flashes)) {
    const Vector3 m = Ahead(i, Boss(i).angle);
    EffectCreate(125, &m, Boss(i).angle, (i32)Owner(i), 0);
  }
  if (Frame(i) >= 120) End(i);
}
void Pattern305(const Run& r) {
  static const FanVolley kEasy[] = {{30, {-0.9f, 0.9f}, {}, 2}};
  // The second pair is the first turned half round: -0.9 + kPi is about 2.24 and 0.9 - kPi about
  // -2.24, so the backward shots are symmetric too.
  static const FanVolley kNormal[] = {{30, {-0.9f, 0.9f, -0.9f, 0.9f}, {0.0f, 0.0f, kPi, -kPi}, 4}};
  static const FanVolley kHard[] = {
      {25, {-0.6f, 0.6f}, {}, 2}, {35, {-1.2f, 1.2f}, {}, 2}, {45, {-1.8f, 1.8f}, {}, 2}};
  switch (r.col) {
    case 0: Fans(r, kEasy, 1, {25, 5, 5}); break;
    case 1: Fans(r, kNormal, 1, {25, 5, 5}); break;
    default: Fans(r, kHard, 3, {20, 5, 10}); break;
  }
}
void PatternSpecial305(const Run& r) {
  static const FanVolley kFans[] = {
      {25, {-0.6f, 0.6f}, {}, 2}, {35, {-1.2f, 1.2f}, {}, 2}, {45, {-1.8f, 1.8f}, {}, 2}, {60, {-2.4f, 2.4f}, {}, 2}};
  // The extra volley at ±2.4 is well past a quarter turn and covers the space behind the boss.
  // Flashes run from 20 to 65, past that volley on 60.
  Fans(r, kFans, 4, {20, 5, 10});
}

void Pattern310(const Run& r) {
  // The last missiles leave on frames 80, 100 and 98, so the closing wait is about the same in
  // each column.
  static const Frames kDrift[3] = {{10, 10, 8}, {10, 10, 10}, {10, 8, 12}};
  i32 n = 0;
  if (OnFrame(Frame(r.i), kDrift[r.col], &n)) NathDriftMissile(r.i, n);
  if (Frame(r.i) >= 120) End(r.i);
}

// A volley of tracked missiles; lo and hi bound the angle off the facing, in radians.
struct Trackers {
  Frames frames;
  f32 lo, hi;
};
void TrackedVolley(const Run& r, const Trackers& v) {
  i32 n = 0;
  // The number in the list picks the side, so consecutive missiles leave left and right of the
  // facing.
  if (OnFrame(Frame(r.i), v.frames, &n)) NathTrackedMissile(r.i, n, v.lo, v.hi);
}
void Pattern320(const Run& r) {
  static const Trackers kVolley[3] = {
      {{10, 20, 4}, 1.6f, 2.4f}, {{10, 15, 6}, 1.6f, 2.4f}, {{10, 12, 8}, 1.4f, 2.6f}};
  TrackedVolley(r, kVolley[r.col]);
  if (Frame(r.i) >= 120) End(r.i);
}

// ---- Part commands --------------------------------------------------------------------------

void Pattern500(const Run& r) {
  static const Trackers kVolley[3] = {
      {{10, 30, 6}, 1.6f, 2.4f}, {{10, 25, 8}, 1.6f, 2.4f}, {{10, 20, 10}, 1.4f, 2.6f}};
  // Commands go out once, on the first frame. Repeating them would keep resetting the parts'
  // timers and hold them at their start.
  if (Frame(r.i) == 1) {
    CommandKind(2010, 200);
    CommandKind(2070, 200);
  }
  TrackedVolley(r, kVolley[r.col]);
  // The last missile leaves by frame 190; the remaining time belongs to the commanded parts.
  if (Frame(r.i) >= 500) End(r.i);
}

void Pattern505(const Run& r) {
  // The pods begin at 50, after the parts have had their command, and the longest list ends on
  // 248.
  static const Frames kPods[3] = {{50, 20, 8}, {50, 20, 10}, {50, 18, 12}};
  if (Frame(r.i) == 1) {
    CommandKind(2010, 200);
    CommandKind(2070, 100);
  }
  if (OnFrame(Frame(r.i), kPods[r.col])) NathRandomPod(r.i, r.p, true);
  if (Frame(r.i) >= 500) End(r.i);
}

// The variant's part-command patterns: the commands on frame 1, then only the wait.
void PatternCommand(const Run& r, i32 gun, i32 arm, i32 last) {
  if (Frame(r.i) == 1) {
    CommandKind(2010, gun);
    CommandKind(2070, arm);
  }
  if (Frame(r.i) >= last) End(r.i);
}

void PatternSpecial500(const Run& r) {
  if (Frame(r.i) == 1) {
    CommandKind(2010, 200);
    CommandKind(2070, 120);
  }
  // Ten missiles from 50 to 185, just inside the 220-frame limit.
  TrackedVolley(r, {{50, 15, 10}, 1.4f, 2.6f});
  if (Frame(r.i) >= 220) End(r.i);
}

void PatternSpecial550(const Run& r) {
  const i32 i = r.i;
  const i32 t = Frame(i);
  if (t == 1) {
    CommandKind(2010, 200);
    CommandKind(2070, 110);
  }
  i32 n = 0;
  // Missiles run from 50 to 170 and the gun below from 100 to 200, so for 70 frames both are
  // firing.
  if (OnFrame(t, {50, 8, 16}, &n)) NathDriftMissile(i, n);
  if (t >= 100 && t <= 200 && t % 2 == 0) {
    f32 a = ToHeroine(r.p, Boss(i).position[0], Boss(i).position[1]);
    // The range is lopsided, so the spray leans to the positive side of the heroine and does not
    // switch sides as in pattern 300.
    a += GetRandomFloat(-0.25f, 0.75f);
    GunRound(i, Ahead(i, a), a);
  }
  if (Frame(i) >= 220) End(i);
}

// ---- The charge -----------------------------------------------------------------------------

struct ChargeRow {
  // The easiest row has a count of 0, which OnFrame() never matches, so that charge drops no
  // missiles.
  Frames shells;
  // Used as a divisor, so it must not be 0.
  i32 blastEvery;
  // Half extents: a blast lands up to w to either side and h above or below the boss.
  f32 w, h;
  // Height correction per frame toward the heroine, added on top of the normal movement.
  f32 steer;
};
const ChargeRow kCharge[3] = {
    {{1050, 2, 0}, 5, 40.0f, 80.0f, 1.0f},
    {{1050, 2, 8}, 4, 40.0f, 120.0f, 2.0f},
    {{1040, 2, 16}, 3, 50.0f, 150.0f, 3.0f},
};

// Out above the arena on the far side, to fall back in through the jump's landing.
void ChargeOut(i32 i) {
  EnemyRecord& e = Boss(i);
  e.position[1] = 500.0f;
  e.position[0] = e.position[0] > 0.0f ? -250.0f : 250.0f;
  e.routine = 90;
  e.stepTimer = 900;
}

// Backs out of the arena with growing speed, then places the boss for the charge. speed is the
// horizontal rate here and aux the vertical one.
void Leap(const Run& r) {
  const i32 i = r.i;
  if (Frame(i) == 1) {
    // The leap goes backward: a boss facing left moves right.
    Boss(i).speed = Boss(i).mirror == 1 ? 1.0f : -1.0f;
    Boss(i).aux = -4.0f;
    CommandKind(2010, 200);
    for (EnemyRecord& e : EnemyTable) {
      if (e.kind != 2060 && e.kind != 2065) continue;
      e.step = 100;
      e.stepTimer = 0;
      e.motionFrame = 0;
    }
    SoundEffectPlay(46);
  }
  EnemyRecord& e = Boss(i);
  // Growth of 2.5 percent a frame keeps the start slow, while aux turns the first dip into a climb
  // after about 40 frames.
  e.speed *= 1.025f;
  e.aux += 0.1f;
  e.position[0] += e.speed;
  e.position[1] += e.aux;
  if (std::fabs(e.position[0]) >= 600.0f) {
    const PlayerRecord& her = Heroine(r.p);
    // Pattern510() reads this as the switch to Charge(), which takes over on the next call.
    e.stepTimer = 1000;
    // Placed just inside the 600 limit on the side it left by, at rest, so the charge builds its
    // speed from zero.
    e.position[0] = e.mirror == 1 ? 590.0f : -590.0f;
    e.speed = 0.0f;
    // One and a half times the heroine's height: at y = 100 the boss starts at 150 and comes down
    // at her, while at y = 0 it charges level.
    e.position[1] = her.position.y / 2.0f + her.position.y;
    // Fixed here for the whole charge; later only the height is corrected, not the heading.
    e.heading = std::atan2(her.position.y - e.position[1], her.position.x - e.position[0]);
    e.angle = e.heading;
  }
}

void Charge(const Run& r) {
  const i32 i = r.i;
  const i32 t = Frame(i);
  const ChargeRow& row = kCharge[r.col];
  i32 k = 0;
  if (OnFrame(t, row.shells, &k)) NathDriftMissile(i, k);
  if (t % row.blastEvery == 0) {
    Vector3 at = BossPosition(i);
    at.x += GetRandomFloat(-row.w, row.w);
    at.y += GetRandomFloat(-row.h, row.h);
    EffectCreate(5930, &at, Boss(i).heading, (i32)Owner(i), 0);
    SoundEffectPlayTimed(15, 10);
  }
  {
    EnemyRecord& e = Boss(i);
    // From rest it takes 80 frames to reach 20 a frame.
    if (e.speed < 20.0f) e.speed += 0.25f;
    Move(i);
    const f32 herY = Heroine(r.p).position.y;
    const f32 s = std::sin(e.heading);
    // Steers only until the boss draws level with her: rising toward her it is lifted faster,
    // descending it is pushed down faster, and once past her height, or when level, nothing is
    // added.
    if (s > 0.0f && e.position[1] < herY) e.position[1] += row.steer;
    if (s < 0.0f && e.position[1] > herY) e.position[1] -= row.steer;
  }
  // Taken after the move, so the flash, sparks and trail sit on the new position; the blast above
  // still used the old one.
  const Vector3 at = BossPosition(i);
  const f32 heading = Boss(i).heading;
  FlashCreate(5910, &at, heading, Owner(i), -1, 2);
  for (i32 n = 0; n < 2; ++n) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    const f32 d = GetRandomFloat(10.0f, 120.0f);
    const Vector3 spark = {at.x + std::cos(a) * d, at.y + std::sin(a) * d, at.z};
    SparkCreate(&spark, 201, 64, 255, 200, 15, 1, heading + kPi, (i32)Owner(i));
  }
  if (t % 2 == 0) {
    // A vector 100 long turned to the heading, which puts the effect ahead of the boss.
    f32 v[2] = {100.0f, 0.0f};
    VectorRotate(v, heading);
    const Vector3 trail = {at.x + v[0], at.y + v[1], at.z};
    EffectCreate(5920, &trail, heading, (i32)Owner(i), 0);
  }
  const f32 x = std::fabs(Boss(i).position[0]);
  if (!r.variant) {
    if (x >= 1500.0f) ChargeOut(i);
    return;
  }
  if (x < 1350.0f) return;
  // Counts the charges through the routine number: 510 becomes 511, then 512, and after the third
  // it reaches 513 and the boss leaves. This is why the variant's switch lists 511 and 512.
  Boss(i).routine += 1;
  if (Boss(i).routine > 512) {
    ChargeOut(i);
    return;
  }
  // Back into the leap past its set-up: beyond 600 already, it re-enters at once on its new side.
  Boss(i).stepTimer = 900;
  // Flipping the mirror makes Leap() place the boss on the side it has just crossed to. After
  // charging off to the left it starts again from x = -590.
  TurnAbout(i);
  SoundEffectPlay(46);
}

void Pattern510(const Run& r) {
  // The timer is the phase: below 1000 the leap, from 1000 on the charge.
  if (Frame(r.i) < 1000) {
    Leap(r);
  } else {
    Charge(r);
  }
}

// ---- Battle start and section changes -------------------------------------------------------

void Pattern810(const Run& r) {
  const i32 i = r.i;
  const i32 t = Frame(i);
  if (t == 10) {
    RingFade();
    Boss(i).hittable = 0;
  }
  if (t == 50) {
    for (i32 kind : {2000, 2005, 2010, 2015, 2020, 2025, 2090}) ShowKind(kind);
    // These parts change kind as the battle starts; Defeat980() turns 1005 back into 1001 if a
    // withdrawal follows.
    ForKind(1001, [](EnemyRecord& e) {
      e.kind = 1005;
      e.scaleY = 0.0f;
      e.step = 100;
    });
    // The variant's choice rule has no section-entry step, so parts that the normal boss brings
    // out later are shown here at once.
    if (r.variant)
      for (i32 kind : {2030, 2035, 2040, 2050, 2051, 2055, 2056, 2070}) ShowKind(kind);
  }
  if (Frame(i) >= 250) {
    End(i);
    Heroine(r.p).comboClock = 1;
  }
}

// 820 (third = false) and 830: the boss flies to its side of the centre, shakes off what it has
// launched, brings out the section's parts and refills its hit points up to the section's cap.
void SectionChange(const Run& r, bool third) {
  const i32 i = r.i;
  const i32 t = Frame(i);
  const i32 cap = third ? 3000 : 6000;
  if (t == 1) {
    Boss(i).hittable = 0;
    if (!third) Heroine(r.p).hittable = 0;
    {
      EnemyRecord& e = Boss(i);
      const f32 tx = e.mirror == 1 ? 200.0f : -200.0f;
      e.heading = std::atan2(0.0f - e.position[1], tx - e.position[0]);
      const f32 target[2] = {tx, 0.0f};
      // Frames 1 to 100 each call Move(), so a hundredth of the distance per frame ends on the
      // target point.
      e.speed = PointDistance(target, e.position) / 100.0f;
    }
    const Vector3 at = BossPosition(i);
    const i32 owner = (i32)Owner(i);
    EffectCreate(61, &at, 0.0f, owner, 0);
    for (i32 n = 0; n < 5; ++n) {
      Vector3 q = at;
      q.x += GetRandomFloat(-50.0f, 50.0f);
      q.y += GetRandomFloat(-50.0f, 50.0f);
      EffectCreate(50, &q, 0.0f, owner, -10 - 3 * n);
    }
    for (i32 n = 0; n < 5; ++n) {
      Vector3 q = at;
      q.x += GetRandomFloat(-50.0f, 50.0f);
      q.y += GetRandomFloat(-50.0f, 50.0f);
      SmokeCreate(&q, 20, 0.0f, owner, 0);
    }
    EffectCreate(45, &at, 0.0f, -1, 0);
    SoundEffectPlay(33);
    // Both missile kinds and the launched pods and bits are cleared, so nothing fired earlier
    // carries over into the new section.
    MissileDestroyType(5910);
    MissileDestroyType(5915);
    DismissLaunched();
    // Held at 0 during the change and set to 1 again when it ends, as at the battle start.
    Heroine(r.p).comboClock = 0;
  }
  if (t >= 1 && t <= 100) Move(i);
  if (t == 110) {
    RingFade();
    if (third) Boss(i).hittable = 0;
  }
  if (t == 150) {
    if (third) {
      for (i32 kind : {2050, 2051, 2055, 2056, 2040}) ShowKind(kind);
    } else {
      for (i32 kind : {2030, 2035, 2070}) ShowKind(kind);
    }
  }
  EnemyRecord& e = Boss(i);
  // From frame 111 to 350 this can give back at most 240 times 5, or 1200. The clamp below runs
  // from the first frame, so hit points above the cap are cut at once and the last step cannot
  // overshoot.
  if (e.hp < cap && t > 110) e.hp += 5;
  if (e.hp > cap) e.hp = cap;
  if (Frame(i) >= 350) {
    End(i);
    Heroine(r.p).hittable = 1;
    Heroine(r.p).comboClock = 1;
  }
}

// ---- Entry and defeat -----------------------------------------------------------------------

void Entry(i32 i) {
  // The entry never changes the routine itself, so the boss stays in it until something else
  // starts the battle.
  if (Frame(i) == 10) RingFade();
  if (Frame(i) == 50) ShowKind(1001);
}

// The sixteen pairs of wide bursts around the boss.
void Bursts(i32 i) {
  for (i32 k = 0; k < 16; ++k) {
    // Sixteen even directions, kPi / 8 apart; k = 4 is straight up. Each of the pair gets its own
    // scatter of up to 0.2, about half the gap to the next direction.
    const f32 b = (f32)k / 16.0f * 2.0f * kPi;
    const Vector3 at = BossPosition(i);
    f32 a = GetRandomFloat(-0.2f, 0.2f);
    EffectCreate(902, &at, b + a, (i32)Owner(i), 0);
    a = GetRandomFloat(-0.2f, 0.2f);
    EffectCreate(903, &at, b + a, (i32)Owner(i), 0);
  }
}

void Defeat980(const Run& r) {
  const i32 i = r.i;
  const i32 t = Frame(i);
  // Pods, bits and missiles go first, before the slow-down on frame 10 begins.
  if (t == 1) {
    MissileDestroyType(5910);
    MissileDestroyType(5915);
    DismissLaunched();
  }
  if (t == 10) {
    SlowSet(200);
    BlurSet(200, 128, 2, 0.0f);
    const Vector3 at = BossPosition(i);
    BossEffectRate(EffectCreate(911, &at, 0.0f, -1, 0), 0.005f);
  }
  if (t >= 11 && t <= 149 && t % 5 == 0) {
    const Vector3 at = BossPosition(i);
    const f32 a = GetRandomFloat(-kPi, kPi);
    const i32 fx = EffectCreate(51, &at, a, -1, 0);
    const f32 rate = GetRandomFloat(1.0f, 3.0f);
    BossEffectRate(fx, rate);
  }
  if (t >= 11 && t <= 169) {
    const Vector3 at = BossPosition(i);
    const f32 a = GetRandomFloat(-kPi, kPi);
    ParticleCreate(0, 3, -1, 1012, &at, a);
  }
  if (t == 30 || t == 70 || t == 120 || t == 180) SoundEffectPlay(35);
  if (t == 100) {
    const Vector3 at = BossPosition(i);
    EffectCreate(900, &at, Boss(i).angle, (i32)Owner(i), 0);
  }
  // Everything below runs once, on the final frame.
  if (t != 200) return;
  const Vector3 at = BossPosition(i);
  // Twelve directions kPi / 6 apart. The loop stops at 5 because 6 would give kPi, the same
  // direction as -kPi.
  for (i32 n = -6; n <= 5; ++n) {
    const f32 a = GetRandomFloat(-0.25f, 0.25f);
    const i32 fx = EffectCreate(51, &at, (f32)n / 6.0f * kPi + a, -1, 0);
    const f32 rate = GetRandomFloat(3.5f, 4.5f);
    BossEffectRate(fx, rate);
  }
  BossEffectRate(EffectCreate(921, &at, 0.0f, -1, 0), 0.01f);
  EffectCreate(45, &at, 0.0f, -1, 0);
  SoundEffectPlay(33);
  EffectCreate(901, &at, Boss(i).angle, (i32)Owner(i), 0);
  Bursts(i);
  // Hides every record in the table, the boss's own included. It must come before the 1005 records
  // are shown again below, or it would hide them too.
  for (EnemyRecord& e : EnemyTable) {
    e.step = 0;
    e.scaleY = 0.0f;
  }
  if (r.variant || gPlayState.mode == 2) {
    Boss(i).routine = 998;
  } else {
    ForKind(1005, [](EnemyRecord& e) {
      e.kind = 1001;
      e.scaleY = 1.0f;
      e.step = 100;
    });
    Boss(i).routine = 950;
  }
  // The follow-up routine acts on frame 1, so it needs its timer restarted.
  Boss(i).stepTimer = 0;
}

void Withdraw(const Run& r) {
  const i32 i = r.i;
  const i32 t = Frame(i);
  EnemyRecord& e = Boss(i);
  // Sets a course to (-100, 0) at a hundredth of the distance per frame.
  if (t == 1) {
    const f32 target[2] = {-100.0f, 0.0f};
    e.speed = PointDistance(e.position, target) / 100.0f;
    e.heading = std::atan2(0.0f - e.position[1], -100.0f - e.position[0]);
  }
  if (t >= 1 && t <= 99) {
    Move(i);
    // Turns toward the heroine while flying, through angle alone; mirror is left as it is.
    e.angle = e.position[0] <= Heroine(r.p).position.x ? 0.0f : kPi;
  }
}

void LastExplosion(i32 i) {
  const i32 t = Frame(i);
  const Vector3 at = BossPosition(i);
  if (t == 1) {
    EffectCreate(900, &at, Boss(i).angle, (i32)Owner(i), 0);
    SlowSet(200);
    BlurSet(200, 128, 2, 0.0f);
  }
  if (t == 101) {
    EffectCreate(901, &at, Boss(i).angle, (i32)Owner(i), 0);
    Bursts(i);
    // Twenty particles in an even ring, 18 degrees apart.
    for (i32 k = 0; k < 20; ++k) ParticleCreate(0, 5, (i32)Owner(i), 1001, &at, (f32)k / 20.0f * 2.0f * kPi);
    SoundEffectPlay(11);
  }
  if (Frame(i) >= 300) Boss(i).routine = 999;
}

void BattleEnd(i32 i) {
  if (Frame(i) >= 200) Boss(i).routine = 999;
}

// ---- The choice -----------------------------------------------------------------------------

// The first drop into a lower section plays its section-change pattern before the table.
void SectionEntry(i32 boss, i32 section) { EnemyTable[(size_t)boss].routine = section == 2 ? 830 : 820; }
// The entry 99: the pod burst or the jump, about even.
void PodsOrJump(i32 boss) {
  // 99 has no body of its own, so it must be replaced here before the next call. Any other choice
  // passes through unchanged.
  if (EnemyTable[(size_t)boss].routine != 99) return;
  const i32 r = GetRandomInt(0, 100);
  EnemyTable[(size_t)boss].routine = r <= 50 ? 210 : 90;
}

// Lays the three sections out from positions 0, 20 and 40, the same starts as in the choice rules.
// Each list closes with -1, and the gaps between them stay 0 from the value initialisation.
constexpr PatternSequenceTable MakeTable(const i32 (&first)[17], const i32 (&second)[16], const i32 (&third)[17]) {
  PatternSequenceTable t{};
  for (i32 n = 0; n < 17; ++n) t.entry[n] = first[n];
  for (i32 n = 0; n < 16; ++n) t.entry[20 + n] = second[n];
  for (i32 n = 0; n < 17; ++n) t.entry[40 + n] = third[n];
  return t;
}
// The normal table's first section is one entry shorter; its position 16 is never read.
constexpr PatternSequenceTable kNathTableData =
    MakeTable({10, 200, 10, 300, 320, 99, 10, 300, 10, 320, 215, 200, 10, 300, 90, -1, 0},
              {10, 505, 10, 305, 320, 10, 99, 10, 220, 310, 10, 320, 210, 10, 90, -1},
              {200, 10, 210, 310, 10, 320, 510, 200, 10, 305, 310, 10, 210, 10, 300, 500, -1});
constexpr PatternSequenceTable kNathSpecialTableData =
    MakeTable({10, 200, 10, 300, 320, 99, 10, 550, 522, 10, 200, 320, 215, 10, 300, 90, -1},
              {10, 500, 521, 10, 305, 320, 10, 99, 200, 310, 10, 210, 310, 10, 90, -1},
              {10, 510, 200, 10, 310, 522, 320, 521, 310, 520, 10, 99, 305, 310, 10, 300, -1});
constexpr BossChoiceRule kNathRuleData = {{0, 20, 40}, {-1, -1, -1}, true, 0, SectionEntry, {PodsOrJump}};
// Without a section-entry step, routines 820 and 830 are not started for the variant, and its
// switch has no case for them.
constexpr BossChoiceRule kNathSpecialRuleData = {{0, 20, 40}, {-1, -1, -1}, true, 0, nullptr, {PodsOrJump}};
// The build stops if a table fails this check against its rule, so an edited list must still be
// closed properly.
static_assert(BossTableEnds(kNathTableData, kNathRuleData));
static_assert(BossTableEnds(kNathSpecialTableData, kNathSpecialRuleData));

// The bodies both behaviours share; false when the routine is not one of them.
bool SharedBody(const Run& r) {
  switch (Boss(r.i).routine) {
    case 10: Pattern10(r); return true;
    case 90: Pattern90(r); return true;
    case 210: Pattern210(r); return true;
    case 215: Pattern215(r); return true;
    case 310: Pattern310(r); return true;
    case 320: Pattern320(r); return true;
    case 510: Pattern510(r); return true;
    case 810: Pattern810(r); return true;
    case 900: Entry(r.i); return true;
    case 980: Defeat980(r); return true;
    case 998: BattleEnd(r.i); return true;
    default: return false;
  }
}

}  // namespace

// The static_asserts need the constexpr data; the behaviour functions below pass these objects to
// the chooser.
const PatternSequenceTable kNathTable = kNathTableData;
const BossChoiceRule kNathRule = kNathRuleData;
const PatternSequenceTable kNathSpecialTable = kNathSpecialTableData;
const BossChoiceRule kNathSpecialRule = kNathSpecialRuleData;

i32 BossAiNath(i32 i) {
  const PlayerRecord* her = PlayerGetManual();
  if (!her) return i;
  // Difficulties of 2 and above share the last column, which keeps the index inside the three-row
  // tables.
  const i32 col = gPlayState.difficulty < 2 ? (i32)gPlayState.difficulty : 2;
  // The pointer is turned into an index by subtraction, so it has to point into PlayerList.
  const Run r = {i, (i32)(her - PlayerList.data()), col, false};
  if (!SharedBody(r)) {
    switch (Boss(i).routine) {
      case 200: Pattern200(r); break;
      case 220: Pattern220(r); break;
      case 300: Pattern300(r); break;
      case 305: Pattern305(r); break;
      case 500: Pattern500(r); break;
      case 505: Pattern505(r); break;
      case 820: SectionChange(r, false); break;
      case 830: SectionChange(r, true); break;
      case 950: Withdraw(r); break;
      case 990: LastExplosion(i); break;
      default: break;
    }
  }
  // Checked after the body, so a pattern that ended on this call has its successor chosen now and
  // run on the next one. A routine without a case, such as 999, leaves the boss idle.
  if (Boss(i).routine == -1) BossChoosePattern(i, kNathTable, kNathRule);
  return i;
}

i32 BossAiNathSpecial(i32 i) {
  const i32 p = BossFindPlayer();
  if (p < 0) return i;
  // The column is fixed at 2, so the shared bodies play their hardest rows whatever the difficulty
  // setting is.
  const Run r = {i, p, 2, true};
  if (!SharedBody(r)) {
    switch (Boss(i).routine) {
      case 200: PatternSpecial200(r); break;
      case 300: PatternSpecial300(r); break;
      case 305: PatternSpecial305(r); break;
      case 500: PatternSpecial500(r); break;
      case 511:
      case 512: Pattern510(r); break;
      // Patterns 520 to 522 send the kind-2070 parts the same command and differ in what the guns
      // do and in how long the boss waits.
      case 520: PatternCommand(r, 200, 210, 500); break;
      case 521: PatternCommand(r, 210, 210, 250); break;
      case 522: PatternCommand(r, 220, 210, 250); break;
      case 550: PatternSpecial550(r); break;
      default: break;
    }
  }
  if (Boss(i).routine == -1) BossChoosePattern(i, kNathSpecialTable, kNathSpecialRule);
  return i;
}
