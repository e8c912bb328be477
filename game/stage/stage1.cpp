// Stage 1's timeline: the opening under stray missiles, six wave phases with the launcher, the
// boss alte's entrance and battle, the two closing talks, and the finale of the introductory run.
// Distant explosions flash on the horizon throughout the waves.
#include <math.h>

#include "engine/random.h"
#include "game/background/background.h"
#include "game/background/background10.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/message.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/bgm.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/main_loop.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shell/target.h"
#include "game/shot/missile.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

// Runs the stage as a state machine: StageScript1 reads gPlayState.phase, passes the phase's frame
// count to one handler, then lets the horizon flashes run. Handlers spawn on exact frame counts,
// and the wave phases move on only when a minimum count has passed and the enemy table is empty. A
// handler that changes the phase also sets phaseFrames, because the next handler counts from
// there. Play follows the order of the cases in the switch, not their numbers: 4 leads to 15 and
// then 5, for example. Later steps look the boss up afresh by BossUniqueId.
constexpr TypeId kStrayMissile = 1800;

// The index is not checked here; StageScript1 returns on a negative p before any handler runs.
PlayerRecord& She(i32 p) { return PlayerList[(size_t)p]; }

void Fire(const Vector3& from, f32 angle, ObjectHandle target) {
  // The missile is created first and given its target afterwards, through the index that
  // MissileCreate returns.
  const i32 m = MissileCreate(from, kStrayMissile, angle, (ObjectHandle)-1, 3);
  // Both ends of the index are tested, so a creation that yields no valid index leaves MissileList
  // untouched.
  if (m >= 0 && m < (i32)MissileList.size()) MissileList[(size_t)m].target = target;
}

// A stray missile from (400, sign * y) toward the right, homing on a random target.
void StrayFromRight(f32 sign, f32 lo, f32 hi) {
  // The sign picks the side and lo..hi the distance from the axis: sign -1 with 200..300 gives a
  // start y between -300 and -200.
  const f32 y = GetRandomFloat(lo, hi);
  // Up to 20 degrees either way, taken off pi below.
  const f32 turn = GetRandomFloat(-kPi / 9.0f, kPi / 9.0f);
  const Vector3 from = {400.0f, sign * y, 0.0f};
  const i32 m = MissileCreate(from, kStrayMissile, kPi - turn, (ObjectHandle)-1, 3);
  // The target is drawn after the missile exists, and drawn even when creation failed.
  const i32 target = TargetAcquireRandom();
  if (m >= 0 && m < (i32)MissileList.size()) MissileList[(size_t)m].target = (ObjectHandle)target;
}

// An event-10 enemy of the wave phases: heading up, angle 0.
void Spawn10(i32 routine, f32 speed, f32 x, f32 y) {
  // StageSpawn takes only event, routine and position, so heading, angle and speed have to be
  // written to the new record afterwards. A negative result means there is no record to write to.
  const i32 r = StageSpawn(10, routine, x, y);
  if (r < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)r];
  e.heading = kPi / 2.0f;
  e.angle = 0.0f;
  e.speed = speed;
}

// The event-10 pairs of phases 4 and 5: the routine-110 cells first, then the routine-111 ones.
struct PairRow {
  // One frame number triggers both halves of a row. Only the routine-110 half has a speed of its
  // own; SpawnPairs starts the other at 0.
  i32 frame;
  f32 speed110, x110, y110;
  f32 x111, y111;
};
void SpawnPairs(i32 pf, const PairRow* rows, i32 count) {
  // Rows are taken two at a time, and the j < count test keeps an odd last row in bounds. At frame
  // 100 of kPairs4 only row 0 matches: routine 110 starts at (-200, -350) with speed 5, then
  // routine 111 at (-200, 450) with speed 0.
  for (i32 i = 0; i < count; i += 2) {
    for (i32 j = i; j < i + 2 && j < count; ++j)
      if (pf == rows[j].frame) Spawn10(110, rows[j].speed110, rows[j].x110, rows[j].y110);
    for (i32 j = i; j < i + 2 && j < count; ++j)
      if (pf == rows[j].frame) Spawn10(111, 0.0f, rows[j].x111, rows[j].y111);
  }
}

const PairRow kPairs4[] = {{100, 5.0f, -200, -350, -200, 450},
                           {120, 6.0f, -250, -350, -250, 400},
                           {200, 5.0f, -250, -300, -250, 400},
                           {220, 6.0f, -300, -300, -300, 350}};
// The same positions and speeds as kPairs4, 2000 frames later.
const PairRow kPairs5a[] = {{2100, 5.0f, -200, -350, -200, 450},
                            {2120, 6.0f, -250, -350, -250, 400},
                            {2200, 5.0f, -250, -300, -250, 400},
                            {2220, 6.0f, -300, -300, -300, 350}};
// Repeats the first two rows' positions, 50 frames apart instead of 20.
const PairRow kPairs5b[] = {{5200, 5.0f, -200, -350, -200, 450}, {5250, 6.0f, -250, -350, -250, 400}};

void Phase1(i32 p, i32 pf) {
  if (pf == 100) StageSpawn(20, 200, -400.0f, 60.0f);
  if (pf == 150) StageSpawn(20, 201, -400.0f, -60.0f);
  if (pf == 250) StageSpawn(20, 200, -450.0f, 0.0f);
  // One missile every tenth frame from 210 on, for as long as enemies remain; clearing the field
  // ends the fire at once.
  if (pf > 200 && pf % 10 == 0 && !StageTableEmpty()) {
    const f32 a = GetRandomFloat(-kPi / 3.0f, kPi / 3.0f);
    const f32 turn = GetRandomFloat(-kPi / 9.0f, kPi / 9.0f);
    // The start point lies 450 from the centre and is turned by up to 60 degrees either way. The
    // flight angle is drawn separately, so it does not depend on where on that arc the missile
    // starts.
    f32 from[3] = {450.0f, 0.0f, 0.0f};
    VectorRotate(from, a);
    // The target handle cycles through three values: frame 210 gives 100, 220 gives 104, 230 gives
    // 108, and 240 gives 100 again. The step of four equals the number of records in an event-20
    // group.
    Fire({from[0], from[1], 0.0f}, kPi + turn, (ObjectHandle)(100 + 4 * ((pf / 10) % 3)));
    if (pf % 20 == 0) SoundEffectPlay(20);
  }
  // Happens whether or not enemies are left. The exit below needs more than 650 frames, so this
  // entry from the right always comes before the talk.
  if (pf == 600) {
    PlayerRecord& she = She(p);
    she.position.x = 400.0f;
    she.position.y = 0.0f;
    she.action = 4;
    she.actionFrame = 0;
    she.moveAngle = kPi;
    she.speed = 16.0f;
    she.aimAngle = kPi;
    she.inputAngle = kPi;
  }
  // An early clear still waits for frame 651, and a late one holds the talk back until the last
  // enemy is gone.
  if (pf > 650 && StageTableEmpty()) {
    TalkInit(11);
    PlayerRecord& she = She(p);
    she.action = 0;
    she.actionFrame = 0;
    she.lockOn = 1;
    she.control = 0x40;
    gPlayState.phase = 10;
    gPlayState.phaseFrames = 0;
  }
}

void Phase2(i32 p, i32 pf) {
  if (pf == 150) StageSpawn(20, 200, -400.0f, 100.0f);
  if (pf == 200) StageSpawn(20, 200, -400.0f, -100.0f);
  if (pf == 250) StageSpawn(20, 200, -400.0f, 0.0f);
  // The third group arrives at 250, so the test starts after it. A clear field moves the count to
  // 1000, which leaves 50 frames before the next spawn; otherwise the count runs on to 1050 with
  // the old enemies still in play.
  if (pf > 250 && pf < 1000 && StageTableEmpty()) {
    gPlayState.phaseFrames = 1000;
    return;
  }
  if (pf == 1050) {
    StageSpawn(20, 200, -400.0f, 80.0f);
    StageSpawn(20, 201, -400.0f, -80.0f);
  }
  if (pf == 1200) StageSpawn(30, 300, -440.0f, 0.0f);
  // Strictly greater than the frame of the last spawn, so the phase cannot end before that group
  // has been sent.
  if (pf > 1200 && StageTableEmpty()) {
    // The combo clock stands still during the gap; Phase3 starts it again at frame 100 with its
    // first enemy.
    She(p).comboClock = 0;
    gPlayState.phase = 3;
    gPlayState.phaseFrames = 0;
  }
}

void Phase3(i32 p, i32 pf) {
  if (pf == 100) {
    Spawn10(110, 5.0f, -200.0f, -300.0f);
    She(p).comboClock = 1;
  }
  if (pf == 140) Spawn10(110, 5.0f, -300.0f, -320.0f);
  if (pf == 190) Spawn10(110, 6.0f, -260.0f, -300.0f);
  if (pf == 240) Spawn10(110, 6.0f, -180.0f, -320.0f);
  if (pf == 300) StageSpawn(20, 200, -420.0f, 100.0f);
  if (pf == 350) StageSpawn(20, 200, -450.0f, 0.0f);
  // Divides the phase into halves: an early clear goes to 2000, 40 frames ahead of the first
  // routine-111 enemy.
  if (pf > 350 && pf < 2000 && StageTableEmpty()) {
    gPlayState.phaseFrames = 2000;
    return;
  }
  if (pf == 2040) Spawn10(111, 0.0f, -300.0f, 420.0f);
  if (pf == 2090) Spawn10(111, 0.0f, -200.0f, 330.0f);
  if (pf == 2140) Spawn10(111, 0.0f, -220.0f, 380.0f);
  if (pf == 2300) StageSpawn(20, 200, -420.0f, -100.0f);
  if (pf == 2350) StageSpawn(20, 200, -450.0f, 0.0f);
  if (pf > 2400 && StageTableEmpty()) {
    gPlayState.phase = 4;
    // Starts phase 4 at 90 rather than 0, so its first pair, due at frame 100, follows after ten
    // frames instead of a hundred.
    gPlayState.phaseFrames = 90;
  }
}

void Phase4(i32 p, i32 pf) {
  // The last argument must match the number of rows in the table, since SpawnPairs sees only a
  // pointer.
  SpawnPairs(pf, kPairs4, 4);
  if (pf == 350) {
    StageSpawn(20, 200, -430.0f, 40.0f);
    StageSpawn(20, 201, -430.0f, -40.0f);
  }
  if (pf == 500) {
    StageSpawn(20, 200, -370.0f, 80.0f);
    StageSpawn(20, 201, -370.0f, -80.0f);
  }
  // At most eleven shots, at 300, 320 and so on to 500, and only while enemies are alive.
  if (pf >= 300 && pf <= 500 && !StageTableEmpty() && pf % 20 == 0) {
    StrayFromRight(1.0f, 100.0f, 300.0f);
    SoundEffectPlay(20);
  }
  if (pf >= 200 && pf <= 270 && pf % 5 == 0) {
    // k runs from 0 to 14 and walks the markers leftward in a zigzag: k = 0 gives (320, 230), k =
    // 1 gives (270, 180), and k = 14 gives (-380, 230).
    const i32 k = (pf - 200) / 5;
    StageMarker(320.0f - 50.0f * (f32)k, k % 2 == 0 ? 230.0f : 180.0f);
    SoundEffectPlay(54);
  }
  // This can end the phase before the groups at 350 and 500. They appear only if something is
  // still alive when their frame comes.
  if (pf > 300 && StageTableEmpty()) {
    She(p).comboClock = 0;
    gPlayState.phase = 15;
    gPlayState.phaseFrames = 0;
  }
}

void Phase15(i32 p, i32 pf) {
  // The large enemy comes first and stays in the table during the small groups, so the exit test
  // below cannot pass until it is gone too.
  if (pf == 1) {
    const i32 r = StageSpawn(50, 500, -100.0f, -500.0f);
    if (r >= 0) {
      EnemyRecord& e = EnemyTable[(size_t)r];
      e.speed = 1.0f;
      e.angle = 0.0f;
      e.mirror = 0;
      e.heading = kPi / 2.0f;
    }
  }
  if (pf == 100) StageSpawn(20, 200, -400.0f, 50.0f);
  if (pf == 150) StageSpawn(20, 201, -380.0f, -50.0f);
  if (pf == 200) StageSpawn(20, 200, -450.0f, -150.0f);
  if (pf == 250) StageSpawn(20, 201, -420.0f, 150.0f);
  if (pf == 450) {
    // Puts a message on each main body and each kind-506 part still in the table, tied to the
    // record by its unique ID. Kinds 501, 505 and 507 of the same event get none.
    for (size_t i = 0; i < EnemyTable.size(); ++i) {
      const EnemyRecord& e = EnemyTable[i];
      if (e.kind == 500 || e.kind == 506) MessageAdd(e.position, 4, e.uniqueId);
    }
  }
  // If the field is cleared before frame 600 this line is never reached; Phase5 sets the clock
  // itself at frame 100.
  if (pf == 600) She(p).comboClock = 1;
  if (pf > 100 && StageTableEmpty()) {
    gPlayState.phase = 5;
    gPlayState.phaseFrames = 0;
  }
}

void Phase5(i32 p, i32 pf) {
  // The first four groups end at frame 400, so a clear after that goes to 2000, 100 frames before
  // the first pair.
  if (pf > 400 && pf < 2000 && StageTableEmpty()) {
    gPlayState.phaseFrames = 2000;
    return;
  }
  // The later skips jump to a spawn frame whose rows then run in this same frame.
  if (pf > 2400 && pf < 5000 && StageTableEmpty()) {
    // Both copies must change: the local one lets the frame-5000 spawns below match during this
    // call, and the global one carries the new count into the next.
    pf = 5000;
    gPlayState.phaseFrames = 5000;
  }
  // No skip is possible from 5000 to 5300, because groups are still due at 5100, 5200 and 5250.
  if (pf > 5300 && pf < 5500 && StageTableEmpty()) {
    pf = 5500;
    gPlayState.phaseFrames = 5500;
  }
  if (pf == 100) {
    She(p).comboClock = 1;
    StageSpawn(20, 200, -400.0f, 50.0f);
  }
  if (pf == 200) StageSpawn(20, 201, -380.0f, -50.0f);
  if (pf == 300) StageSpawn(20, 200, -450.0f, -150.0f);
  if (pf == 400) StageSpawn(20, 201, -420.0f, 150.0f);
  SpawnPairs(pf, kPairs5a, 4);
  if (pf == 2400) StageSpawn(30, 300, -440.0f, 0.0f);
  if (pf == 5000) {
    StageSpawn(20, 200, -400.0f, 100.0f);
    StageSpawn(20, 201, -400.0f, -100.0f);
  }
  if (pf == 5100) {
    StageSpawn(20, 200, -450.0f, -60.0f);
    StageSpawn(20, 201, -450.0f, 60.0f);
  }
  SpawnPairs(pf, kPairs5b, 2);
  if (pf == 5500) {
    StageSpawn(20, 200, -370.0f, 80.0f);
    StageSpawn(20, 201, -370.0f, -80.0f);
  }
  if (pf == 5650) {
    StageSpawn(30, 300, -420.0f, 120.0f);
    StageSpawn(30, 300, -420.0f, -120.0f);
  }
  // Same volley as in phase 4 but from the negative y side. Clearing the field after 2400 jumps to
  // 5000 and so cuts it short.
  if (pf >= 2300 && pf <= 2500 && !StageTableEmpty() && pf % 20 == 0) {
    StrayFromRight(-1.0f, 200.0f, 300.0f);
    SoundEffectPlay(20);
  }
  if (pf >= 2200 && pf <= 2270 && pf % 5 == 0) {
    const i32 k = (pf - 2200) / 5;
    StageMarker(320.0f - 50.0f * (f32)k, k % 2 == 0 ? -230.0f : -180.0f);
    // Markers come every five frames but the sound only every ten, so every second marker is
    // silent.
    if (pf % 10 == 0) SoundEffectPlay(54);
  }
  // The two event-30 groups of frame 5650 must be sent and destroyed first.
  if (pf > 5700 && StageTableEmpty()) {
    gPlayState.phase = 6;
    gPlayState.phaseFrames = 0;
  }
}

void Phase6(i32 p, i32 pf) {
  // Amounts to every multiple of 25. Multiples of 50 use routine 115 and those between use 116:
  // frame 100 gives 115, 125 gives 116, 150 gives 115, for 17 spawns in all.
  if (pf >= 100 && pf <= 500 && (pf % 50 == 0 || pf % 25 == 0)) {
    const i32 r = StageSpawn(10, pf % 50 == 0 ? 115 : 116, 400.0f, 0.0f);
    // Drawn before the result is checked, so a failed spawn uses up the same number of random
    // values as a good one.
    const f32 y = GetRandomFloat(-100.0f, 200.0f);
    if (r >= 0) {
      EnemyRecord& e = EnemyTable[(size_t)r];
      e.speed = 0.0f;
      e.heading = 0.0f;
      e.angle = 0.0f;
      e.mirror = 1;
      // Replaces the y of 0 passed to StageSpawn; only the record at the returned index is moved
      // here.
      e.position[1] = y;
    }
  }
  if (pf >= 200 && pf <= 270 && pf % 5 == 0) {
    const i32 k = (pf - 200) / 5;
    const f32 y = k % 2 == 0 ? 230.0f : 180.0f;
    StageMarker(320.0f - 50.0f * (f32)k, -y);
    StageMarker(320.0f - 50.0f * (f32)k, y);
    if (pf % 10 == 0) SoundEffectPlay(54);
  }
  if (pf >= 300 && pf <= 500 && !StageTableEmpty() && pf % 20 == 0) {
    StrayFromRight(-1.0f, 200.0f, 300.0f);
    // The table is tested again before the second missile of the pair, which comes from the
    // opposite side.
    if (!StageTableEmpty()) StrayFromRight(1.0f, 200.0f, 300.0f);
    SoundEffectPlay(20);
  }
  // Besides an empty field, the exit waits until the player has left action 12, since the lines
  // below overwrite her action.
  if (pf > 500 && StageTableEmpty() && She(p).action != 12) {
    gPlayState.phase = 8;
    gPlayState.phaseFrames = 0;
    PlayerRecord& she = She(p);
    she.control = 0x3E;
    she.action = 2;
    she.actionFrame = 0;
    she.scriptSpeed = 3.0f;
    she.inputAngle = 0.0f;
    she.aimAngle = kPi;
    she.comboClock = 0;
    // Both clocks stop for the boss's entrance and the talk. Phase11 turns them on again when the
    // battle begins.
    gPlayState.playClockRunning = 0;
  }
}

void Phase8(i32 pf) {
  if (pf == 200) {
    const i32 r = StageSpawn(1000, 900, -400.0f, 0.0f);
    // The boss's table row says hittable, so this has to be cleared after the spawn to keep her
    // from being hit during the entrance.
    if (r >= 0) EnemyTable[(size_t)r].hittable = 0;
  }
  if (pf == 350) {
    gPlayState.phase = 11;
    gPlayState.phaseFrames = 0;
    TalkInit(12);
  }
}

void Phase11(i32 p) {
  PlayerRecord& she = She(p);
  if (g_talk.active) {
    if (g_talk.line >= 1 && she.action == 2) {
      she.control = 0x40;
      she.battleStance = 1;
      StageHeroineFlyIn(&she);
    }
    return;
  }
  gPlayState.phase = 16;
  gPlayState.phaseFrames = 0;
  BgmRequest(4, true);
  she.comboClock = 1;
  gPlayState.bossGaugeShown = 1;
  gPlayState.playClockRunning = 1;
}

void Phase16(i32 p) {
  const i32 b = EnemyFindById(BossUniqueId);
  // The boss was spawned with routine 900, and a number above that is the signal that the battle
  // is over. If she is not in the table, the phase keeps waiting.
  if (b < 0 || EnemyTable[(size_t)b].routine <= 900) return;
  gPlayState.phase = 12;
  gPlayState.phaseFrames = 0;
  PlayerRecord& she = She(p);
  she.action = 2;
  she.actionFrame = 0;
  she.control = 0x3E;
  StageWalkTo(&she, 10.0f, 0.0f, 100.0f);
  StageBossBonus(&she);
}

// Moves the boss a share of the way toward (x, y) so that it arrives on the frame `arrive`.
void PullBoss(f32 x, f32 y, i32 pf, i32 arrive) {
  const i32 b = EnemyFindById(BossUniqueId);
  // Frames left, counting this one. With arrive = 99, frame 98 covers half of the remaining
  // distance and frame 99 all of it, which gives equal steps if nothing else moves the boss. After
  // the arrival frame the value is zero or less, and the return avoids a division by zero.
  const i32 left = arrive + 1 - pf;
  if (b < 0 || left <= 0) return;
  EnemyRecord& e = EnemyTable[(size_t)b];
  e.position[0] += (x - e.position[0]) / (f32)left;
  e.position[1] += (y - e.position[1]) / (f32)left;
}

void SetBossRoutine(i32 routine) {
  const i32 b = EnemyFindById(BossUniqueId);
  if (b < 0) return;
  EnemyTable[(size_t)b].routine = routine;
  // Only routine 901 resets the angle; 902 keeps whatever the boss has.
  if (routine == 901) EnemyTable[(size_t)b].angle = 0.0f;
}

void Phase12(i32 p, i32 pf) {
  // Counts below 1000 are the approach and those from 1000 on the talk. Frame 99 jumps across, so
  // the pull cannot resume while the talk runs.
  if (pf < 1000) {
    PullBoss(-100.0f, 0.0f, pf, 99);
    if (pf == 99) {
      TalkInit(13);
      gPlayState.phaseFrames = 1000;
      SetBossRoutine(901);
      She(p).scriptSpeed = 0.0f;
    }
    return;
  }
  if (pf > 1000 && !g_talk.active) {
    gPlayState.phase = 13;
    gPlayState.phaseFrames = 0;
  }
}

void Phase13(i32 p, i32 pf) {
  // Split like phase 12, but the pull goes to the centre and takes until frame 199.
  if (pf < 1000) {
    PullBoss(0.0f, 0.0f, pf, 199);
    if (pf == 199) {
      TalkInit(14);
      PlayerRecord& she = She(p);
      she.scriptSpeed = 0.0f;
      she.action = 13;
      gPlayState.hideHud = 1;
      gPlayState.phaseFrames = 1000;
      SetBossRoutine(902);
      BgmRequest(0, true);
    }
    return;
  }
  if (g_talk.active) {
    // The talk's line number triggers the events, and phaseFrames records which have happened:
    // moving it to 5000 stops a second spawn on the next frame, and 6000 does the same for the two
    // effects below.
    if (g_talk.line >= 3 && pf < 5000) {
      StageSpawn(55, 550, 0.0f, 0.0f);
      SlowSet(200);
      gPlayState.phaseFrames = 5000;
      pf = 5000;
    }
    if (g_talk.line >= 5 && pf < 6000) {
      for (int i = 0; i < 2; ++i) {
        const Vector3 at = She(p).position;
        const i32 fx = EffectCreate(910, &at, 0.0f, -1, 0);
        if (fx >= 0) EffectList[(size_t)fx].rate = 0.01f;
      }
      gPlayState.phaseFrames = 6000;
    }
    return;
  }
  // Reset before the branch, because Phase9 does its setup when the count is exactly 1.
  gPlayState.phaseFrames = 0;
  if (gMenuSelection.introRun) {
    gPlayState.phase = 9;
    return;
  }
  StageEndCleared();
  SoundEffectPlay(33);
}

void Phase9(i32 p, i32 pf) {
  const Vector3 centre = {0.0f, 0.0f, 0.0f};
  if (pf == 1) {
    const Vector3 at = She(p).position;
    const i32 fx = EffectCreate(920, &at, 0.0f, -1, 0);
    if (fx >= 0) EffectList[(size_t)fx].rate = 0.025f;
    She(p).action = 3;
    She(p).actionFrame = 0;
    BackgroundStopAll();
    BackgroundStart(15);
    BlurSet(150, 128, 2, 0.0f);
    SlowSet(150);
    // Empties the whole table, boss included, so an index or reference taken earlier is no longer
    // valid.
    EnemyTable.clear();
    SoundEffectPlay(33);
  }
  // Sixteen effects, on frames 3, 6 and so on to 48, each with a random direction and rate.
  if (pf > 1 && pf < 50 && pf % 3 == 0) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    const i32 fx = EffectCreate(51, &centre, a, -1, 0);
    const f32 v = GetRandomFloat(1.0f, 3.0f);
    if (fx >= 0) EffectList[(size_t)fx].rate = v;
  }
  if (pf > 1 && pf < 70) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    ParticleCreate(0, 5, -1, 1012, &centre, a);
  }
  if (pf == 50) {
    // Twelve directions 30 degrees apart, from -180 to 150. The loop stops at 5 because k = 6
    // would repeat the direction of k = -6.
    for (i32 k = -6; k <= 5; ++k) {
      const i32 fx = EffectCreate(51, &centre, (f32)k * kPi / 6.0f, -1, 0);
      if (fx >= 0) EffectList[(size_t)fx].rate = 4.5f;
    }
    const i32 fx = EffectCreate(45, &centre, 0.0f, -1, 0);
    if (fx >= 0) EffectList[(size_t)fx].rate = 0.15f;
  }
  // Does nothing if an end has already been requested by then.
  if (pf == 2000 && !gPlayState.endRequest) {
    StageEndCleared();
    gPlayState.phaseFrames = 0;
  }
}

// Flashes on the horizon: often at the ends of each 300-frame cycle, rarely in its middle.
void DistantExplosions() {
  switch (gPlayState.phase) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 10: case 15: break;
    default: return;
  }
  const u32 fi = gPlayState.frameIndex;
  if (fi <= 100 || fi % 5 != 0) return;
  // The higher this threshold, the rarer the flash. At the start of a cycle it is 0 and each draw
  // passes; at frame 50 it is 50, so about 58 percent pass; at frame 150 it is 100, and only one
  // draw in six does.
  const f32 s = 100.0f * sinf(kPi * (f32)(fi % 300) / 300.0f);
  const f32 r = GetRandomFloat(0.0f, 120.0f);
  if (r < s) return;
  const f32 x = GetRandomFloat(-420.0f, 220.0f);
  const f32 y = GetRandomFloat(-240.0f, 240.0f);
  const Vector3 at = {x, y, 0.0f};
  const i32 fx = EffectCreate(1001, &at, 0.0f, -1, 0);
  // Scales the rate that the effect already has by the background's cloud speed, rather than
  // replacing it.
  if (fx >= 0) EffectList[(size_t)fx].rate *= gBackground10.cloudSpeed;
  // Reached only when a flash was made, so sound and sky colour change on some multiples of 100:
  // surely at multiples of 300, and with a chance of about 28 percent at the other two.
  if (fi % 100 == 0) {
    SoundEffectPlay(52);
    Background10SetSkyColor();
  }
}

}  // namespace

void StageScript1() {
  const i32 p = StageManualPlayer();
  if (p < 0) return;
  PlayState& ps = gPlayState;
  // A signed copy taken once per call. Handlers that change phaseFrames do not alter this value,
  // so a jump takes effect on the next call unless the handler also updates its own pf.
  const i32 pf = (i32)ps.phaseFrames;
  switch (ps.phase) {
    case 0: {
      // The zoom is left as it stands.
      StageArenaOpen(1, false);
      PlayerRecord& she = She(p);
      StageHeroineStart(&she, 3, 0x3E, 0);
      she.position.x = 1000.0f;
      she.position.y = 0.0f;
      break;
    }
    case 1: Phase1(p, pf); break;
    case 10:
      StageFlightAfterTalk(&She(p), 2);
      break;
    case 2: Phase2(p, pf); break;
    case 3: Phase3(p, pf); break;
    case 4: Phase4(p, pf); break;
    case 15: Phase15(p, pf); break;
    case 5: Phase5(p, pf); break;
    case 6: Phase6(p, pf); break;
    case 8: Phase8(pf); break;
    case 11: Phase11(p); break;
    case 16: Phase16(p); break;
    case 12: Phase12(p, pf); break;
    case 13: Phase13(p, pf); break;
    case 9: Phase9(p, pf); break;
    default: break;
  }
  // Runs after the handler and reads the phase again, so the flashes stop in the same call in
  // which phase 6 hands over to 8.
  DistantExplosions();
}
