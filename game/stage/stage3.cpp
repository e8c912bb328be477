// Stage 3's timeline: the arrival under the circling flock and the great ray, talk 30, six wave
// phases over the sand (the camera comes down into the dunes in the descent), the boss mira's
// entrance with talk 31, and the battle. Warning rows announce the waves and the lasers.
#include <math.h>

#include "engine/random.h"
#include "game/background/background30.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/message.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/bgm.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shot/laser.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

// Plays a stage from frame numbers: StageScript3 finds the player index, Phase picks a handler by
// gPlayState.phase, and the handler compares pf with fixed frames to spawn enemies, markers and
// lasers. After phase 1 the handlers pass control on through StagePhaseEnter in the order 10, 2,
// 3, 4, 5, 15, 6, 7, 9, 11, 16, so the numbers do not give the order. Most events test pf for
// equality, so code that moves the phase clock must not jump over an event it still needs. The
// handler's bool result decides whether FlockStep runs in the same frame.
constexpr u32 kNoOwner = 0xFFFFFFFFu;
constexpr i32 kEnemySide = 2;

// The index is not checked here; StageScript3 returns on a negative one before any handler can
// pass it down.
PlayerRecord& She(i32 p) { return PlayerList[(size_t)p]; }


// Vul entry: from the circle of radius 400 at a0, shifted, flying across it.
void VulEntry(i32 routine, f32 a0, f32 ox, f32 oy) {
  // With a0 = kPi and the shift (-50, -150) the start is (-450, -150), outside the marker rows at
  // x = -320.
  const i32 r = StageSpawn(10, routine, 400.0f * cosf(a0) + ox, 400.0f * sinf(a0) + oy);
  if (r < 0) return;
  // The heading is the circle's tangent: a quarter turn ahead for routine 100, a quarter turn back
  // otherwise, so the two routines set out in opposite senses. Adding to a0 = kPi gives 3/2 kPi,
  // hence the wrap before the angle is stored.
  f32 a = routine == 100 ? a0 + kPi / 2.0f : a0 - kPi / 2.0f;
  AngleWrap(&a);
  StageAim(r, a, a, 6.0f);
  EnemyTable[(size_t)r].scaleX = 1.0f;
}

// The angle serves as both facing and heading, so it has to match the side of the start: callers
// pass 0 from the left and kPi from the right.
void VulCrossing(f32 x, f32 y, f32 a) {
  const i32 r = StageSpawn(10, 120, x, y);
  if (r < 0) return;
  StageAim(r, a, a, 12.0f);
  EnemyTable[(size_t)r].scaleX = 1.0f;
}

void VulDive(f32 x, f32 y) {
  const i32 r = StageSpawn(10, 130, x, y);
  if (r < 0) return;
  StageAim(r, kPi, kPi, 7.5f);
  EnemyTable[(size_t)r].subStep = 100;
  EnemyTable[(size_t)r].mirror = 0;
}

void Slater(f32 x, f32 y) {
  const i32 r = StageSpawn(30, 300, x, y);
  if (r < 0) return;
  StageAim(r, 0.0f, 0.0f, 9.0f);
  EnemyTable[(size_t)r].subStep = 100;
  EnemyTable[(size_t)r].mirror = 1;
}

// The start is below the arena at y = -400, so an angle of kPi / 2 sends it upward.
void Squid(f32 x, f32 a) {
  const i32 r = StageSpawn(40, 400, x, -400.0f);
  if (r >= 0) {
    StageAim(r, a, a, 15.0f);
    EnemyTable[(size_t)r].mirror = 0;
  }
  // This stands outside the check, so the sound plays even when no squid was made.
  SoundEffectPlay(22);
}

// The wheel comes without an ID; it gets its own before anything else can run.
void Wheel(f32 x, f32 y) {
  const i32 r = StageSpawn(1100, 1190, x, y);
  if (r >= 0) {
    EnemyTable[(size_t)r].uniqueId = EnemyIssueUniqueId();
    StageAim(r, kPi / 2.0f, kPi / 2.0f, 20.0f);
    EnemyTable[(size_t)r].mirror = 0;
    EnemyTable[(size_t)r].subStep = 200;
  }
  SoundEffectPlay(22);
}

// The torto's legs swap motions 22 and 23 for their second pair, 24 and 25.
void LegSwitch(i32 r, bool unhittable) {
  const i32 id = EnemyTable[(size_t)r].uniqueId;
  // Legs are found through their parent's ID. The shell is a child of the body too, but its motion
  // is 0, so the motion test passes over it.
  for (EnemyRecord& e : EnemyTable) {
    if (e.parentId != id) continue;
    if (e.motion != 22 && e.motion != 23) continue;
    e.motion = e.motion == 22 ? 24 : 25;
    // Restarting at frame 0 drops the staggered start frames 60, 0, 90 and 30 of the torto's rows.
    e.motionFrame = 0;
    if (unhittable) e.hittable = 0;
  }
}

// A torto that sits small and unhittable until its step timer passes 1200.
void RestingTorto(i32 timer, u8 mirror, f32 x, f32 scale) {
  const i32 r = StageSpawn(20, 210, x, 300.0f);
  if (r < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)r];
  e.hittable = 0;
  // The start value sets how long it rests: 700 leaves 500 to count up to 1200, while 300 leaves
  // 900.
  e.stepTimer = timer;
  e.angle = 0.0f;
  e.heading = 0.0f;
  e.mirror = mirror;
  e.speed = 0.0f;
  e.scaleX = scale;
  // The rows make the legs hittable on their own, so clearing the body's flag is not enough; true
  // clears theirs as well.
  LegSwitch(r, true);
}

void DroppingTorto(f32 x, u8 mirror) {
  const i32 r = StageSpawn(20, 200, x, 300.0f);
  if (r < 0) return;
  StageAim(r, 0.0f, 0.0f, 0.0f);
  EnemyTable[(size_t)r].mirror = mirror;
  EnemyTable[(size_t)r].scaleX = 1.0f;
  LegSwitch(r, false);
}

void CreepingTorto(f32 speed) {
  const i32 r = StageSpawn(20, 250, 400.0f, -230.0f);
  if (r < 0) return;
  StageAim(r, 0.0f, 0.0f, speed);
  EnemyTable[(size_t)r].subStep = 100;
  EnemyTable[(size_t)r].mirror = 1;
}

void Marker(i32 type, f32 x, f32 y) {
  const Vector3 at = {x, y, 0.0f};
  EffectCreate(type, &at, 0.0f, -1, 0);
}

// Two markers mirrored through the centre, stepping along x (the top and bottom edges).
void TopBottomRow(i32 pf, i32 from, i32 to, bool leftward) {
  if (pf < from || pf > to || pf % 5 != 0) return;
  // Steps count from the start of the window, but the test above wants pf itself to be a multiple
  // of 5, so the start must be one too or step 0 is missed. At pf = 15 in a window from 0, k is 3:
  // x is 170 going leftward and y is 180. Over 70 frames that makes 15 steps, the last at x =
  // -380.
  const i32 k = (pf - from) / 5;
  const f32 x = leftward ? 320.0f - 50.0f * (f32)k : 50.0f * (f32)k - 320.0f;
  const f32 y = k % 2 == 0 ? 230.0f : 180.0f;
  Marker(930, x, y);
  Marker(930, -x, -y);
  SoundEffectPlay(54);
}

// One marker stepping along x on the top (y > 0) or bottom edge.
void EdgeRowX(i32 pf, i32 from, i32 to, bool leftward, f32 yEven, f32 yOdd) {
  // The caller picks the edge by the sign of the two heights; the window start must be a multiple
  // of 5 here as well.
  if (pf < from || pf > to || pf % 5 != 0) return;
  const i32 k = (pf - from) / 5;
  const f32 x = leftward ? 320.0f - 50.0f * (f32)k : 50.0f * (f32)k - 320.0f;
  Marker(930, x, k % 2 == 0 ? yEven : yOdd);
  SoundEffectPlay(54);
}

// The side edges of phases 3 and 9: the right edge downward, the left edge upward.
void SideRows(i32 pf) {
  if (pf < 0 || pf > 50 || pf % 5 != 0) return;
  // k runs from 0 to 10, so the right column goes from y = 275 to -225 while the left one mirrors
  // it through the centre.
  const i32 k = pf / 5;
  const f32 x = k % 2 == 0 ? 320.0f : 270.0f;
  Marker(930, x, 275.0f - 50.0f * (f32)k);
  Marker(930, -x, 50.0f * (f32)k - 275.0f);
  SoundEffectPlay(54);
}

// The short markers before a laser: every other frame, the sound every fourth.
void ShortRow(i32 pf, i32 from, f32 yEven, f32 yOdd) {
  if (pf < from || pf > from + 30 || pf % 2 != 0) return;
  // The window start must be even, or j would not match the frames let through. The 31 frames give
  // 16 markers, from x = -320 to 430.
  const i32 j = (pf - from) / 2;
  Marker(941, 50.0f * (f32)j - 320.0f, j % 2 == 0 ? yEven : yOdd);
  if (pf % 4 == 0) SoundEffectPlay(54);
}

// The beam starts at x = -480 with angle 0, so y is its height all the way across. Callers start a
// ShortRow 100 frames earlier with two heights that straddle it, such as 125 and 75 for a strike
// at 100; change them together.
void LaserStrike(f32 y) {
  BlurSet(120, 128, 2, 0.0f);
  SoundEffectPlay(17);
  const Vector3 at = {-480.0f, y, 0.0f};
  LaserCreate(3020, &at, 0.0f, kNoOwner, kEnemySide);
}

// Wave 5's lasers fall from above the arena at a random slant and place.
void RandomLaser() {
  const f32 a = GetRandomFloat(-0.25f, 0.25f) + kPi / 2.0f;
  const f32 x0 = GetRandomFloat(-300.0f, 300.0f);
  // The start lies 300 units back along the beam's own angle from (x0, 0), so whatever the slant,
  // the beam crosses the middle height at x0. For a = kPi / 2 it is (x0, -300).
  const Vector3 at = {x0 - 300.0f * cosf(a), -300.0f * sinf(a), 0.0f};
  LaserCreate(3909, &at, a, kNoOwner, kEnemySide);
}

// Two flock vul, circling each way on a ring of radius 350 to 450.
void FlockBird(i32 routine) {
  const i32 r = StageSpawn(11, routine, 0.0f, 0.0f);
  // The three random draws come before the failure check, so a failed spawn uses up as many
  // numbers as a good one.
  const f32 a = GetRandomFloat(-kPi, kPi);
  const f32 radius = GetRandomFloat(0.0f, 100.0f) + 350.0f;
  const i32 scale = GetRandomInt(0, 10);
  if (r < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)r];
  e.position[0] = radius * cosf(a);
  e.position[1] = radius * sinf(a);
  f32 angle = routine == 190 ? a + kPi / 2.0f : a - kPi / 2.0f;
  AngleWrap(&angle);
  e.angle = angle;
  e.heading = angle;
  e.speed = 12.0f;
  // The scale starts at 0.05 and rises in hundredths: a draw of 4 gives 0.09.
  e.scaleX = (f32)scale * 0.01f + 0.05f;
}

bool Phase1(i32 pf) {
  if (pf == 101) {
    SlowSet(400);
    return false;
  }
  if (pf == 200) {
    BlurSet(300, 128, 2, 0.0f);
    SoundEffectPlay(17);
    const Vector3 at = {-640.0f, -480.0f, 0.0f};
    LaserCreate(3000, &at, kPi / 8.0f, kNoOwner, kEnemySide);
  }
  // Twenty birds, ten for each direction. They are not erased when this phase ends, because
  // FlockStep releases them during phases 2 and 3.
  if (pf == 10)
    for (i32 i = 0; i < 10; ++i) {
      FlockBird(190);
      FlockBird(191);
    }
  if (pf > 500) {
    TalkInit(30);
    StagePhaseEnter(10);
    return false;
  }
  return true;
}

bool Phase2(i32 pf) {
  TopBottomRow(pf, 0, 70, true);
  if (pf == 100) VulEntry(100, kPi, -50.0f, -150.0f);
  if (pf == 300) VulEntry(101, 0.0f, 50.0f, 150.0f);
  // Once both vul are gone the wait for the next pair is cut short. The count is by kind because
  // the flock, of kind 110, may still be in the table. The local pf is set along with the phase
  // clock so that the spawn at 2100 below happens in this same call.
  if (pf > 300 && pf < 2000 && EnemyCountByKind(100) == 0) {
    pf = 2100;
    gPlayState.phaseFrames = 2100;
  }
  if (pf == 2100) VulEntry(100, kPi / 2.0f, -150.0f, 50.0f);
  if (pf == 2300) VulEntry(101, -kPi / 2.0f, 150.0f, -50.0f);
  // The test is for frames after 2300, since on an earlier frame the last vul would not have been
  // made yet.
  if (pf > 2300 && EnemyCountByKind(100) == 0) StagePhaseEnter(3);
  return true;
}

struct Resting {
  i32 timer;
  u8 mirror;
  f32 x, scale;
};
// Timers fall row by row, so the tortos stop resting one after another, 100 counts apart, although
// they are all made on the same frame.
const Resting kResting[] = {{700, 0, -280, 0.25f}, {600, 1, -50, 0.15f}, {500, 0, -100, 0.125f},
                            {400, 1, 150, 0.35f},  {300, 0, 250, 0.25f}};

bool Phase3(i32 p, i32 pf) {
  SideRows(pf);
  if (pf == 10)
    for (const Resting& t : kResting) RestingTorto(t.timer, t.mirror, t.x, t.scale);
  if (pf == 100) VulCrossing(-470.0f, 100.0f, 0.0f);
  if (pf == 175) VulCrossing(470.0f, -100.0f, kPi);
  if (pf == 250) VulCrossing(-470.0f, -150.0f, 0.0f);
  if (pf == 325) VulCrossing(520.0f, 50.0f, kPi);
  if (pf == 400) VulCrossing(-520.0f, 150.0f, 0.0f);
  if (pf == 600) DroppingTorto(-150.0f, 0);
  if (pf == 700) VulEntry(100, kPi, -50.0f, -150.0f);
  if (pf == 1000) VulEntry(101, 0.0f, 50.0f, 150.0f);
  if (pf == 1100) DroppingTorto(150.0f, 1);
  if (pf == 1400) DroppingTorto(-250.0f, 0);
  if (pf == 1450) DroppingTorto(250.0f, 1);
  PlayerRecord& she = She(p);
  // Time alone ends this wave; enemies still alive are carried into the next phase. Action 12
  // holds the change back until she has left it.
  if (pf > 1800 && she.action != 12) {
    StagePhaseEnter(4);
    she.battleStance = 0;
    she.comboClock = 0;
    she.poseOverride = 0;
    // Action 17 replaces action 0 alone, so any other action she is in runs on undisturbed.
    if (she.action == 0) {
      she.action = 17;
      she.actionFrame = 0;
    }
  }
  return true;
}

bool Phase4(i32 pf) {
  if (pf == 10) {
    // The band made here outlives this phase and is erased at frame 100 of phase 6.
    const i32 r = StageSpawn(900, 900, 0.0f, -480.0f);
    if (r >= 0) {
      EnemyTable[(size_t)r].angle = 0.0f;
      EnemyTable[(size_t)r].heading = 0.0f;
      EnemyTable[(size_t)r].mirror = 0;
    }
  }
  ShortRow(pf, 200, 125.0f, 75.0f);
  if (pf == 200) {
    SlowSet(250);
  } else if (pf == 300) {
    LaserStrike(100.0f);
  }
  // This phase has no last frame: it ends when the camera, set to 500 in phase 0, has come down to
  // 60.
  if (gBackground30.cameraHeight <= 60.0f) {
    StagePhaseEnter(5);
    return false;
  }
  return true;
}

bool Phase5(i32 p, i32 pf) {
  EdgeRowX(pf, 0, 70, false, -230.0f, -180.0f);
  if (pf == 100) {
    She(p).comboClock = 1;
    Slater(480.0f, -260.0f);
  }
  if (pf == 150) Slater(380.0f, -280.0f);
  if (pf == 300) Slater(620.0f, -260.0f);
  if (pf == 310) Slater(420.0f, -280.0f);
  EdgeRowX(pf, 200, 270, true, 230.0f, 180.0f);
  if (pf == 300) VulDive(-200.0f, 420.0f);
  if (pf == 380) VulDive(-250.0f, 520.0f);
  if (pf == 460) VulDive(-150.0f, 460.0f);
  if (pf == 600) VulDive(-100.0f, 500.0f);
  if (pf == 650) VulDive(-50.0f, 450.0f);
  ShortRow(pf, 600, -75.0f, -125.0f);
  if (pf == 600) {
    SlowSet(250);
    // Leaving here skips the rest of the handler for frame 600, so another event for this frame
    // has to stand above this block. The same goes for frame 1300.
    return false;
  }
  if (pf == 700) LaserStrike(-100.0f);
  if (pf == 800) CreepingTorto(0.75f);
  if (pf == 1000) CreepingTorto(0.5f);
  if (pf == 1100) VulDive(-200.0f, 400.0f);
  if (pf == 1200) VulDive(-250.0f, 550.0f);
  if (pf == 1300) VulDive(-50.0f, 460.0f);
  ShortRow(pf, 1300, 175.0f, 125.0f);
  if (pf == 1300) {
    SlowSet(250);
    return false;
  }
  if (pf == 1400) LaserStrike(150.0f);
  if (pf == 1500) Slater(560.0f, -260.0f);
  if (pf == 1550) Slater(380.0f, -280.0f);
  if (pf == 1600) Slater(440.0f, -290.0f);
  // The last slater is made on the very frame the phase changes, so it fights on in phase 15.
  if (pf >= 1600) {
    StagePhaseEnter(15);
    return false;
  }
  return true;
}

bool Phase15(i32 p, i32 pf) {
  EdgeRowX(pf, 10, 80, true, 230.0f, 180.0f);
  if (pf == 100) {
    const i32 r = StageSpawn(500, 500, -50.0f, 600.0f);
    if (r >= 0) {
      StageAim(r, 0.0f, 0.0f, 0.0f);
      EnemyTable[(size_t)r].mirror = 0;
      EnemyTable[(size_t)r].subStep = 500;
      EnemyTable[(size_t)r].stepTimer = 2000;
    }
    // A blur already running is left alone instead of being restarted.
    if (!gBlur.active) BlurSet(150, 164, 1, 0.0f);
    const i32 plate = EnemyFindByKind(502);
    // The row for kind 502 does not set this flag, unlike the row for 501, so it is set once the
    // parts exist.
    if (plate >= 0) EnemyTable[(size_t)plate].invulnerable = 1;
    She(p).comboClock = 0;
  }
  if (pf == 500) She(p).comboClock = 1;
  if (pf == 200)
    for (size_t i = 0; i < EnemyTable.size(); ++i)
      if (EnemyTable[i].kind == 500) MessageAdd(EnemyTable[i].position, 5, EnemyTable[i].uniqueId);
  // Only the core, kind 500, is counted. Frames up to 100 are left out because the core is spawned
  // at 100.
  if (pf > 100 && EnemyCountByKind(500) == 0) {
    StagePhaseEnter(6);
    return false;
  }
  return true;
}

bool Phase6(i32 p, i32 pf) {
  if (pf == 100) {
    // Both kinds of the band are named, the child box 901 first and then its parent 900.
    EnemyEraseByKind(901);
    EnemyEraseByKind(900);
  }
  EdgeRowX(pf, 100, 170, false, -230.0f, -180.0f);
  if (pf == 200) {
    She(p).comboClock = 1;
    Squid(0.0f, kPi / 2.0f);
  }
  // Difficulty 2 adds the squids at 275 and 375, making eight instead of six.
  const bool hard = gPlayState.difficulty == 2;
  if (pf == 250) Squid(-250.0f, kPi / 2.0f);
  if (pf == 275 && hard) Squid(300.0f, kPi / 2.0f);
  if (pf == 300) Squid(100.0f, kPi / 2.0f);
  if (pf == 350) Squid(-150.0f, kPi / 2.0f);
  if (pf == 375 && hard) Squid(50.0f, kPi / 2.0f);
  // The two outermost squids lean inward by 0.25: from x = -350 the heading tips to the right,
  // from x = 350 to the left.
  if (pf == 400) Squid(-350.0f, kPi / 2.0f - 0.25f);
  if (pf == 450) Squid(350.0f, kPi / 2.0f + 0.25f);
  if (pf > 450 && StageTableEmpty()) {
    StagePhaseEnter(7);
    She(p).comboClock = 0;
  }
  return true;
}

// Difficulty sets the number of lasers: two, three or five. An unknown difficulty gets none.
bool LaserFrame(i32 pf) {
  switch (gPlayState.difficulty) {
    case 0: return pf == 300 || pf == 700;
    case 1: return pf == 200 || pf == 500 || pf == 800;
    case 2: return pf == 100 || pf == 300 || pf == 500 || pf == 700 || pf == 900;
    default: return false;
  }
}

bool Phase7(i32 p, i32 pf) {
  if (LaserFrame(pf)) RandomLaser();
  if (pf == 200) {
    She(p).comboClock = 1;
    VulEntry(100, kPi, -50.0f, -150.0f);
  }
  if (pf == 400) VulEntry(101, 0.0f, 50.0f, 150.0f);
  if (pf == 700) VulEntry(100, -kPi / 2.0f, -50.0f, -150.0f);
  if (pf == 900) VulEntry(101, kPi / 2.0f, 50.0f, 150.0f);
  // Frame 1000 lies past the last laser and the last vul, both at 900, so nothing is still due
  // when the empty table ends the phase.
  if (pf >= 1000 && StageTableEmpty()) {
    StagePhaseEnter(9);
    She(p).poseOverride = 6;
    She(p).comboClock = 0;
    return false;
  }
  return true;
}

struct WheelAt {
  i32 frame;
  f32 x, y;
};
const WheelAt kWheels0[] = {{100, 400, 200}, {200, -400, 200}};
const WheelAt kWheels1[] = {{100, 400, 200}, {175, -400, 200}, {250, 500, 100}, {325, -500, 100}};
const WheelAt kWheels2[] = {{100, 400, 200}, {150, -500, 100}, {200, 500, 100}, {250, -400, 200}, {300, 380, 380}};

// The array size is deduced, so a table can gain a row without any count to update. Rows may share
// a frame, since the loop does not stop at a match.
template <size_t N>
void Wheels(i32 pf, const WheelAt (&rows)[N]) {
  for (const WheelAt& w : rows)
    if (w.frame == pf) Wheel(w.x, w.y);
}

bool Phase9(i32 p, i32 pf) {
  SideRows(pf);
  switch (gPlayState.difficulty) {
    case 0: Wheels(pf, kWheels0); break;
    case 1: Wheels(pf, kWheels1); break;
    case 2: Wheels(pf, kWheels2); break;
    default: break;
  }
  // Each wheel table starts at frame 100, so the empty table before that does not count. The phase
  // ends on the first empty frame afterwards, even if later rows are still due. Action 12 must be
  // over because the block below overwrites her action.
  if (pf > 100 && StageTableEmpty() && She(p).action != 12) {
    TalkInit(31);
    StagePhaseEnter(11);
    const i32 r = StageSpawn(1000, 900, -100.0f, 300.0f);
    if (r >= 0) {
      StageAim(r, 0.0f, 0.0f, 1.0f);
      EnemyTable[(size_t)r].mirror = 0;
      EnemyTable[(size_t)r].hittable = 0;
    }
    PlayerRecord& she = She(p);
    she.battleStance = 1;
    she.poseOverride = 5;
    she.action = 2;
    she.actionFrame = 0;
    she.control = 0x3E;
    // The walk is given 200 frames; Phase11 clears scriptSpeed from frame 200 on to match.
    StageWalkTo(&she, 100.0f, 0.0f, 200.0f);
    gPlayState.playClockRunning = 0;
    return false;
  }
  return true;
}

bool Phase11(i32 p, i32 pf) {
  PlayerRecord& she = She(p);
  if (pf >= 200) she.scriptSpeed = 0.0f;
  if (!g_talk.active) {
    StagePhaseEnter(16);
    BgmRequest(8, true);
    // Action 0 and control 0x40 undo the scripted walk that began with action 2 and control 0x3E.
    she.action = 0;
    she.actionFrame = 0;
    she.poseOverride = 5;
    she.control = 0x40;
    she.comboClock = 1;
    gPlayState.bossGaugeShown = 1;
    gPlayState.playClockRunning = 1;
    return false;
  }
  return true;
}

bool Phase16(i32 p) {
  const i32 b = EnemyFindById(BossUniqueId);
  // Routine 999 on the boss is the signal that the battle is over. The index is tested first
  // because a failed lookup gives a negative one.
  if (b < 0 || EnemyTable[(size_t)b].routine != 999) return true;
  // With the record gone, the lookup fails on the next call, so the bonus and the ending are not
  // run twice.
  EnemyTable.erase(EnemyTable.begin() + b);
  StageBossBonus(&She(p));
  StageEndCleared();
  return false;
}

// Returns false when the frame ends with the phase's case (the flock step is skipped).
bool Phase(i32 p) {
  PlayState& ps = gPlayState;
  // This is a copy: a handler that rewrites phaseFrames must change its own pf too if the same
  // call is to see the new value.
  const i32 pf = (i32)ps.phaseFrames;
  switch (ps.phase) {
    case 0: {
      StageArenaOpen(1, true);
      PlayerRecord& she = She(p);
      she.position.x = 100.0f;
      she.position.y = 0.0f;
      StageHeroineStart(&she, 18, 2, 0);
      gBackground30.cameraHeight = 500.0f;
      return false;
    }
    case 1: return Phase1(pf);
    case 10:
      if (!g_talk.active) {
        StagePhaseEnter(2);
        PlayerRecord& she = She(p);
        she.battleStance = 1;
        she.lockOn = 1;
        she.action = 0;
        she.actionFrame = 0;
        she.control = 0x40;
        she.poseOverride = 6;
        ps.playClockRunning = 1;
      }
      // True is returned even on the frame that enters phase 2, which lets FlockStep release the
      // first bird at once.
      return true;
    case 2: return Phase2(pf);
    case 3: return Phase3(p, pf);
    case 4: return Phase4(pf);
    case 5: return Phase5(p, pf);
    case 15: return Phase15(p, pf);
    case 6: return Phase6(p, pf);
    case 7: return Phase7(p, pf);
    case 9: return Phase9(p, pf);
    case 11: return Phase11(p, pf);
    case 16: return Phase16(p);
    default: return true;
  }
}

// One flock vul leaves every 120 frames of waves 1 and 2, and one as each begins.
void FlockStep() {
  const PlayState& ps = gPlayState;
  // The phase is read again after the handler, so a change made in this frame already counts.
  if (ps.phase != 2 && ps.phase != 3) return;
  if (ps.phaseFrames % 120 != 0) return;
  for (EnemyRecord& e : EnemyTable)
    if (e.routine == 190 || e.routine == 191) {
      // 190 becomes 192 and 191 becomes 193. The new numbers no longer match the test, so the next
      // release takes another bird; the return keeps it to one at a time.
      e.routine += 2;
      return;
    }
}

}  // namespace

void StageScript3() {
  const i32 p = StageManualPlayer();
  if (p < 0) return;
  if (Phase(p)) FlockStep();
}
