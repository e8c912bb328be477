// Stage 4's enemies (stages 4 and 13): the uro serpent (head 500, tail, joints and segments 502 to
// 504), its death run (509) and falling parts (590), the uro train (550, 565), the kraken gunship
// (400, 490, 495) and its missile pods (450, 451), the wisp trio (300, 350) and lone wisps (360),
// the dwarf gunner (100, 110, 120) and its gun (150), and the boss's markers (2000, 2005), blocks
// (2010, 2011, 2110, 2120, 2130, 2135, 2190) and wisps (3100). Routines not handled here keep their
// record as it is.
#include <cmath>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/smoke.h"
#include "game/enemy/enemy_motion.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/enemy_ai/enemy_ai_frame.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

// The serpent head's pattern sequence: one row of ten per difficulty, -1 ends a row.
const i32 SerpentPatternTable[40] = {
    500, 600, 300, 400, 100, 200, -1, 0, 0, 0,  //
    500, 600, 300, 400, 100, 200, -1, 0, 0, 0,  //
    100, 200, 100, 200, 100, 200, -1, 0, 0, 0,  //
    0,   0,   0,   0,   0,   0,   0,  0, 0, 0,
};

namespace {

// Returns a copy, so callers can pass its address to the create calls and still hold the old
// position after the record has moved or been erased.
Vector3 PositionOf(i32 i) {
  const EnemyRecord& e = EnemyTable[(size_t)i];
  return Vector3{e.position[0], e.position[1], e.position[2]};
}

i32 Difficulty() { return (i32)gPlayState.difficulty; }

// The aim from the record to a point.
f32 AimAtPoint(i32 i, f32 x, f32 y) {
  const EnemyRecord& e = EnemyTable[(size_t)i];
  return std::atan2(y - e.position[1], x - e.position[0]);
}

// ---- The serpent -----------------------------------------------------------------------------

bool IsSerpentBody(i32 routine) { return routine == 502 || routine == 503 || routine == 504; }

// The final leg of a pattern: accelerate away on a slow curve. Gives the lag; on its last frame
// the pattern ends and the lag is 0 (patterns 300 to 600 sound the change there as well).
f32 SerpentFinalLeg(i32 i, f32 turn, i32 end, bool sound) {
  // The leg before this one sets speed to 3, so the lag starts near 20 and shrinks as the head
  // gains speed: speed 5 gives 20 - 2 * 2 = 16, speed 10 gives 6.
  EnemyRecord& e = EnemyTable[(size_t)i];
  e.heading += turn;
  e.angle += turn;
  EnemyAiSpeedStep(i);
  if (e.speed < 10.0f) e.speed += 0.1f;
  f32 lag = 20.0f - 2.0f * (e.speed - 3.0f);
  // Sub-step -1 is the signal SerpentHead looks for right after the move, so the next pattern is
  // chosen within the same call.
  if (e.stepTimer > end) {
    e.subStep = -1;
    lag = 0.0f;
    if (sound) SoundEffectPlay(39);
  }
  return lag;
}

// A leg that turns and moves with a fixed lag.
void SerpentTurnMove(i32 i, f32 turn) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  e.heading += turn;
  e.angle += turn;
  EnemyAiSpeedStep(i);
}

// The movement of the head's current pattern; gives the lag the body takes this frame.
f32 SerpentMove(i32 i) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  // The sub-step holds the pattern number. Patterns work in pairs that share their legs and differ
  // in their entry point, and a number outside the three pairs leaves the head where it is with
  // lag 1.
  const i32 pattern = e.subStep;
  const bool bend = pattern == 100 || pattern == 200;
  const bool sweep = pattern == 300 || pattern == 400;
  const bool loop = pattern == 500 || pattern == 600;
  if (!bend && !sweep && !loop) return 1.0f;
  // The timer also encodes the leg: each leg starts at a multiple of 1000, and a leg ends by
  // writing the next multiple. SerpentFire depends on these numbers, so a changed leg boundary
  // must be changed there as well.
  const i32 t = e.stepTimer;
  if (t < 1000) {
    // A short wait at the entry point, where SerpentPatternChange left the speed at 0, before the
    // head shoots in at speed 10.
    if (t > 10) {
      e.stepTimer = 1000;
      e.speed = 10.0f;
    }
    return 1.0f;
  }
  if (t < 2000) {
    // Going from 10 to 4 in steps of 0.1 takes about 60 frames, which is the length of this leg.
    if (e.speed > 4.0f) e.speed -= 0.1f;
    EnemyAiSpeedStep(i);
    if (t > 1060) e.stepTimer = 2000;
    return 1.0f;
  }
  if (t < 3000) {
    if (bend) {
      // About 150 frames of 0.035 bend the path by some 5.2 radians. The sweep below turns 0.025
      // over about 250 frames, close to a full circle, and the loop's first curve of 0.04 over
      // about 80 frames is roughly half a turn.
      SerpentTurnMove(i, -0.035f);
      if (t > 2150) {
        EnemyTable[(size_t)i].stepTimer = 3000;
        return 10000.0f;
      }
      return 12.0f;
    }
    if (sweep) {
      SerpentTurnMove(i, 0.025f);
      if (t > 2250) {
        EnemyTable[(size_t)i].stepTimer = 3000;
        return 10000.0f;
      }
      return 16.0f;
    }
    SerpentTurnMove(i, -0.04f);
    if (t > 2080) EnemyTable[(size_t)i].stepTimer = 3000;
    return 15.0f;
  }
  if (t < 4000) {
    // The loop patterns fly straight here to link their two opposite curves, while bend and sweep
    // patterns make their firing stop.
    if (loop) {
      EnemyAiSpeedStep(i);
      if (t > 3050) e.stepTimer = 4000;
      return 12.0f;
    }
    // The head stands for about 200 frames, as no speed step is made, and SerpentFire places its
    // volleys inside this window. The speed of 3 is the starting value SerpentFinalLeg builds its
    // lag on.
    if (t > 3200) {
      e.stepTimer = 4000;
      e.speed = 3.0f;
    }
    return 10000.0f;
  }
  if (t < 5000) {
    if (bend) return SerpentFinalLeg(i, 0.01f, 4200, false);
    if (sweep) return SerpentFinalLeg(i, -0.02f, 4200, true);
    SerpentTurnMove(i, 0.04f);
    if (t > 4100) {
      EnemyTable[(size_t)i].stepTimer = 5000;
      return 10000.0f;
    }
    return 18.0f;
  }
  // Bend and sweep patterns end in their final leg at 4200, so the legs from 5000 on belong to the
  // loop patterns, whose firing stop comes here instead of at 3000.
  if (!loop) return 1.0f;
  if (t < 6000) {
    if (t > 5200) {
      e.stepTimer = 6000;
      e.speed = 3.0f;
    }
    return 10000.0f;
  }
  return SerpentFinalLeg(i, -0.02f, 6200, true);
}

// Where a pattern puts the head at its start, with the angle used for both facing and flight.
struct SerpentEntry {
  i32 pattern;
  f32 x, y, angle;
};
// The two patterns of a pair mirror each other through the origin: 100 starts at the bottom going
// up, 200 at the top going down, with angles half a turn apart. That is why a pair can share one
// set of legs.
const SerpentEntry kSerpentEntries[] = {
    {100, 0.0f, -400.0f, 1.5707964f},   {200, 0.0f, 400.0f, -1.5707964f},
    {300, 400.0f, -200.0f, 2.3561945f}, {400, -400.0f, 200.0f, -0.7853982f},
    {500, -400.0f, 200.0f, 0.0f},       {600, 400.0f, -200.0f, kPi},
};

// The next entry of the row; an index outside the table reads as the end of a row.
i32 SerpentPatternAt(i32 step) { return step >= 0 && step < 40 ? SerpentPatternTable[step] : -1; }

// Step is an index into the whole flat table, not into a row. On difficulty 1 it runs from 10 to
// 15, reads -1 at 16, and goes back to 10 to read 500 again, leaving step at 11 for the next
// change.
void SerpentPatternChange(i32 i) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  e.subStep = SerpentPatternAt(e.step);
  e.step += 1;
  e.stepTimer = 0;
  SoundEffectPlay(39);
  if (e.subStep == -1) {
    e.step = Difficulty() * 10;
    e.subStep = SerpentPatternAt(e.step);
    e.step += 1;
  }
  for (const SerpentEntry& entry : kSerpentEntries) {
    // The position jumps to the entry point without any travel. A pattern with no entry in the
    // list keeps the head's position, angle and speed.
    if (entry.pattern != e.subStep) continue;
    e.position[0] = entry.x;
    e.position[1] = entry.y;
    e.angle = entry.angle;
    e.heading = entry.angle;
    e.speed = 0.0f;
  }
}

// Every kind-504 record whose hittable byte is `hittable` fires: a ring of n bullets, or four
// lasers; then sound 31.
void SerpentRings(i32 n) {
  for (size_t s = 0; s < EnemyTable.size(); ++s) {
    // For a segment the hittable byte also selects its weapon: segments at 1 answer with rings and
    // those at 0 with lasers in SerpentLasers.
    if (EnemyTable[s].kind != 504 || EnemyTable[s].hittable != 1) continue;
    const Vector3 p = PositionOf((i32)s);
    const i32 owner = EnemyTable[s].uniqueId;
    // With n = 32, k runs from -16 to 15, so the angles start at -pi and stop one step short of
    // pi. Going on to n / 2 would put two shots on the same line. The counts passed in are even,
    // which makes n / 2 exact.
    for (i32 k = -n / 2; k <= n / 2 - 1; ++k)
      BeamCreate(4500, &p, kTwoPi * (f32)k / (f32)n, (ObjectHandle)owner, 0, 2);
    EffectCreate(122, &p, EnemyTable[s].heading, owner, 0);
  }
  SoundEffectPlay(31);
}

void SerpentLasers() {
  const f32 sides[4] = {kPi / 2.0f, -kPi / 2.0f, kPi / 2.0f, -kPi / 2.0f};
  for (size_t s = 0; s < EnemyTable.size(); ++s) {
    if (EnemyTable[s].kind != 504 || EnemyTable[s].hittable != 0) continue;
    const Vector3 p = PositionOf((i32)s);
    for (f32 side : sides) {
      f32 r = GetRandomFloat(-1.5f, 1.5f);
      LaserCreate(4500, &p, EnemyTable[s].angle + side + r, (u32)EnemyTable[s].uniqueId, 2);
    }
  }
  SoundEffectPlay(31);
}

// The rings and lasers of the head's stops; t is the head's timer as the call found it.
void SerpentFire(i32 i, i32 t) {
  // The pattern may have been replaced earlier in the same call while t is still the old timer.
  // That does no harm, because a pattern ends past 4200 or 6200 and no volley time lies there.
  const i32 pattern = EnemyTable[(size_t)i].subStep;
  i32 base = 0;
  if (pattern >= 100 && pattern <= 400) base = 3000;
  if (pattern == 500 || pattern == 600) base = 5000;
  if (base == 0) return;
  const i32 d = Difficulty();
  // The tests are for exact frames, so each volley falls once per stop. On difficulty 1, pattern
  // 300 fires rings at 3050 and 3150 and lasers at 3100; on difficulty 2 the frame 3050 brings
  // both, and on difficulty 0 there is a single ring volley at 3150.
  const bool rings = (d == 0 && t == base + 150) || ((d == 1 || d == 2) && (t == base + 50 || t == base + 150));
  const bool lasers = (d == 1 && t == base + 100) || (d == 2 && (t == base + 50 || t == base + 100));
  if (rings) SerpentRings(EnemyAiPick3(32, 36, 40));
  if (lasers) SerpentLasers();
}

// The last thing of the head's call: once no segment is whole, the serpent dies.
void SerpentDestructionCheck(i32 player) {
  // A segment counts as destroyed when its step is 99. One remaining segment is enough to keep the
  // serpent going, and a table with no routine-504 record passes as well.
  for (const EnemyRecord& e : EnemyTable)
    if (e.routine == 504 && e.step != 99) return;
  for (EnemyRecord& e : EnemyTable) {
    // Routine 99 has no case in EnemyAiStage4, so the parts stop being moved and fired here until
    // SerpentPartsFall gives them routine 590. The head leaves routine 500, which keeps this check
    // from running again.
    if (e.routine >= 501 && e.routine <= 504)
      e.routine = 99;
    else if (e.routine == 500)
      e.routine = 509;
    // The reset applies to every record in the table, not just the serpent's parts. Routine 509
    // needs it, since the frame numbers in kSerpentDeath are counted from 0.
    e.stepTimer = 0;
    if (e.kind == 503) e.hittable = 0;
  }
  MissileDestroyType(4500);
  // The player index is negative when no player was found, so it has to be tested before it is
  // used on the list.
  if (player >= 0) {
    PlayerList[(size_t)player].hittable = 0;
    PlayerList[(size_t)player].comboClock = 0;
  }
}

// The order matters. The timer is saved first because SerpentMove may jump it to the next leg, the
// lag is written before the pattern can change, and the destruction check comes last because it
// rewrites routines and timers that the steps before it read.
i32 SerpentHead(i32 i, i32 player) {
  const i32 t = EnemyTable[(size_t)i].stepTimer;
  f32 lag = 1.0f;
  if (EnemyTable[(size_t)i].subStep != -1) lag = SerpentMove(i);
  // In body parts the speed field carries the lag rather than a speed. SerpentBody reads it from
  // there, so nothing else may use that field on a part while the serpent lives.
  for (EnemyRecord& e : EnemyTable)
    if (IsSerpentBody(e.routine)) e.speed = lag;
  if (EnemyTable[(size_t)i].subStep == -1) SerpentPatternChange(i);
  SerpentFire(i, t);
  SerpentDestructionCheck(player);
  return i;
}

// Tail, joints and segments follow their parent with the lag the head wrote; segments then fire
// their own weapons.
i32 SerpentBody(i32 i) {
  // A part whose parent is gone stays where it is, but a segment still goes on to its weapons
  // below.
  if (EnemyAiFindParent(i) >= 0) EnemyPartPlaceLagging(i, EnemyTable[(size_t)i].speed);
  if (EnemyTable[(size_t)i].routine != 504) return i;
  const EnemyRecord& e = EnemyTable[(size_t)i];
  const i32 t = e.stepTimer;
  const i32 d = Difficulty();
  if (d > 2) return i;
  const Vector3 p = PositionOf(i);
  const i32 owner = e.uniqueId;
  if (e.hittable == 0) {
    const i32 period = EnemyAiPick3(200, 150, 120);
    // With a period of 200 the missiles leave at timer 199, 399 and 599, so a fresh segment waits
    // almost a full period before its first shot.
    if (t % period != period - 1) return i;
    MissileCreate(p, 4500, kPi, (ObjectHandle)owner, 2);
    MissileCreate(p, 4500, -kPi, (ObjectHandle)owner, 2);
    SoundEffectPlay(16);
    return i;
  }
  // The remainder is compared with its own pick: period 450 with 399 gives frames 399 and 849,
  // while 400 with 399 and 350 with 349 hit the last frame of the period.
  if (e.hittable == 1 && t % EnemyAiPick3(450, 400, 350) == EnemyAiPick3(399, 399, 349))
    EffectCreate(4500, &p, 0.0f, owner, 0);
  return i;
}

// The final blast's last step: every former part of the serpent flies up and falls.
void SerpentPartsFall(i32) {
  for (EnemyRecord& e : EnemyTable) {
    // The parts are found by kind, because SerpentDestructionCheck has already replaced their
    // routines with 99.
    if (e.kind < 501 || e.kind > 504) continue;
    e.routine = 590;
    e.stepTimer = 0;
    // The range is 36 to 144 degrees, so each part starts upward, leaning left or right.
    f32 heading = GetRandomFloat(0.6283185f, 2.5132742f);
    e.heading = heading;
    f32 speed = GetRandomFloat(3.0f, 6.0f);
    e.speed = speed;
  }
}

const DeathBurst kSerpentDeath = {
    10, 200, 200, 0.005f,  // start: slow motion, blur and the glow's rate
    {10, 150, 5},          // flames
    {10, 170, 1},          // particles
    {10, 170, 5},          // debris
    false,                 // particles before debris
    {30, 70, 120, 180}, 4,  // the rumbles
    200,                   // the final blast
    nullptr, SerpentPartsFall,
};

// Flies a part along its heading while a growing drop is added, so it arcs over and falls out of
// the arena, shrinking to about half width on the way.
i32 SerpentFall(i32 i) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  const i32 t = e.stepTimer;
  if (e.speed > 2.0f) e.speed -= 0.02f;
  if (e.scaleX > 0.5f) e.scaleX -= 0.005f;
  EnemyAiSpeedStep(i);
  // The drop per frame grows with the timer: 0.75 at frame 10, 3 at frame 40. It soon outweighs
  // the upward flight, whose speed decays to about 2.
  e.position[1] -= (f32)t * 0.075f;
  e.angle += e.speed * 0.0075f;
  // Speed stays positive, so the angle can only grow and wrapping at the upper end is enough.
  if (e.angle > kPi) e.angle -= kTwoPi;
  if (t % 2 == 0) {
    f32 dx = GetRandomFloat(-10.0f, 10.0f);
    f32 dy = GetRandomFloat(-10.0f, 10.0f);
    const EnemyRecord& f = EnemyTable[(size_t)i];
    Vector3 p{f.position[0] + dx, f.position[1] + dy, f.position[2]};
    SmokeCreate(&p, 20, 0.0f, f.uniqueId, 0);
  }
  if (EnemyTable[(size_t)i].position[1] < -gPlayState.arenaHalfHeight - 200.0f) {
    i32 r = EnemyAiSelfErase(i);
    SoundEffectPlayTimed(59, 10);
    return r;
  }
  return i;
}

// ---- The uro train ---------------------------------------------------------------------------

i32 Train(i32 i) {
  // Cars wait out their start delay before anything else happens, including becoming hittable.
  if (EnemyAiStartDelay(i)) return i;
  EnemyRecord& e = EnemyTable[(size_t)i];
  const i32 t = e.stepTimer;
  e.hittable = 1;
  if (e.routine == 550) {
    // The cosine adds up to zero over 100 frames, so the train weaves around its original course.
    // The heading is about 0.56 radians off at frame 25, back at 50 and equally far to the other
    // side at 75.
    f32 c = std::cos(kTwoPi * (f32)(t % 100) / 100.0f) * 0.035f;
    e.heading += c;
    e.angle += c;
  } else {
    // A steady turn of 0.0125 over the 500 frames of life is 6.25 radians, nearly one full circle.
    e.heading += 0.0125f;
    e.angle = e.heading;
  }
  EnemyAiSpeedStep(i);
  if (e.kind == 504 && t == (e.routine == 550 ? 15 : 40)) {
    const Vector3 p = PositionOf(i);
    EffectCreate(4500, &p, 0.0f, e.uniqueId, 0);
  }
  // The kind-501 car fires for the whole train: when its own timer reaches 150, each kind-504
  // record in the table sends out a ring, whatever its own timer or hittable byte says. A count of
  // 0 skips the rings but not the sound.
  if (EnemyTable[(size_t)i].kind == 501 && t == 150) {
    const i32 n = EnemyAiPick4(24, 32, 36, 0);
    if (n > 0) {
      for (size_t s = 0; s < EnemyTable.size(); ++s) {
        if (EnemyTable[s].kind != 504) continue;
        const Vector3 p = PositionOf((i32)s);
        const i32 owner = EnemyTable[s].uniqueId;
        for (i32 k = -n / 2; k <= n / 2 - 1; ++k)
          BeamCreate(4500, &p, kTwoPi * (f32)k / (f32)n, (ObjectHandle)owner, 0, 2);
        EffectCreate(122, &p, EnemyTable[s].heading, owner, 0);
      }
    }
    SoundEffectPlay(31);
  }
  if (t == 500) return EnemyAiSelfErase(i);
  return i;
}

// ---- The kraken gunship ----------------------------------------------------------------------

bool KrakenHasPod(i32 i) {
  // A pod counts while its hittable byte is 1, so a pod record that is still in the table with
  // another value no longer keeps the gunship up.
  const i32 self = EnemyTable[(size_t)i].uniqueId;
  for (const EnemyRecord& e : EnemyTable)
    if (e.parentId == self && e.kind == 405 && e.hittable == 1) return true;
  return false;
}

// The fan's angle on this frame, or false when no shot falls.
bool KrakenFanAngle(i32 t, f32 angle, f32* a) {
  switch (Difficulty()) {
    case 0: {
      if (t % 5 != 0) return false;
      i32 ph = t % 350;
      // The sweep covers 2 radians in 40 frames: phase 100 gives angle - 0.5, phase 120 gives +
      // 0.5 and phase 140 gives + 1.5. With a shot every 5 frames that makes 9 shots, and the
      // second sweep runs the other way.
      if (ph >= 100 && ph <= 140) *a = angle - 0.5f + 2.0f * (f32)(ph - 100) / 40.0f;
      else if (ph >= 200 && ph <= 240) *a = angle + 0.5f - 2.0f * (f32)(ph - 200) / 40.0f;
      else return false;
      return true;
    }
    case 1: {
      if (t % 5 != 0) return false;
      i32 ph = t % 300;
      if (ph >= 50 && ph <= 100) *a = angle - 0.5f + 1.8f * (f32)(ph - 50) / 50.0f;
      else if (ph >= 150 && ph <= 200) *a = angle + 0.5f - 1.8f * (f32)(ph - 150) / 50.0f;
      else return false;
      return true;
    }
    case 2: {
      // The period of 250 is not a multiple of 4, so the shots shift by two frames between cycles.
      // The first cycle fires at phases 40, 44 up to 96, the next at 42, 46 up to 94.
      if (t % 4 != 0) return false;
      i32 ph = t % 250;
      if (ph >= 40 && ph <= 96) *a = angle - 0.75f + 2.25f * (f32)(ph - 40) / 56.0f;
      else if (ph >= 140 && ph <= 196) *a = angle + 0.75f - 2.25f * (f32)(ph - 140) / 56.0f;
      else return false;
      return true;
    }
    default: return false;
  }
}

i32 Kraken(i32 i, i32 player) {
  // Losing the last pod moves the gunship to routine 495. The speed is cleared because KrakenSink
  // uses the same field as its falling speed and must start from rest.
  if (!KrakenHasPod(i)) {
    EnemyRecord& e = EnemyTable[(size_t)i];
    e.routine = 495;
    e.stepTimer = 0;
    e.speed = 0.0f;
    return i;
  }
  f32 a = 0.0f;
  if (KrakenFanAngle(EnemyTable[(size_t)i].stepTimer, EnemyTable[(size_t)i].angle, &a))
    EnemyAiBeamWithFlash(i, 4400, PositionOf(i), a, 123, 29, 0);
  EnemyRecord& e = EnemyTable[(size_t)i];
  // Sub-step 100 is a series of surges: speed drops from 3 to 1 in about 80 frames and jumps back
  // to 3. Step counts the surges, and after the third the gunship changes to sub-step 200.
  if (e.subStep == 100) {
    e.speed -= 0.025f;
    if (e.speed < 1.0f) {
      e.speed = 3.0f;
      e.step += 1;
      if (e.step == 3) {
        e.subStep = 200;
        e.step = 0;
        return i;
      }
    }
    if (player >= 0) AngleTurnToward(&e.heading, EnemyAiAimAt(i, player), 0.0075f);
    e.angle = e.heading;
    EnemyAiSpeedStep(i);
  } else if (e.subStep == 200) {
    // Here the gunship stands and turns, faster than during a surge. Step now counts frames
    // instead of surges, so both changes of sub-step have to set it back to 0.
    if (player >= 0) AngleTurnToward(&e.heading, EnemyAiAimAt(i, player), 0.01f);
    e.angle = e.heading;
    e.step += 1;
    if (e.step > 100) {
      e.subStep = 100;
      e.step = 0;
      e.speed = 3.0f;
    }
  }
  return i;
}

i32 KrakenPod(i32 i) {
  const i32 t = EnemyTable[(size_t)i].stepTimer;
  const i32 period = EnemyAiPick4(150, 100, 75, 0);
  // Period 0 means the pod does not fire, and testing it first also avoids a division by zero.
  // With period 150 the missiles leave at 10, 160 and 310.
  if (period == 0 || t % period != 10) return i;
  f32 spread = GetRandomFloat(-0.5f, 0.5f);
  const EnemyRecord& e = EnemyTable[(size_t)i];
  i32 m = MissileCreate(PositionOf(i), 4400, e.angle + kPi + spread, (ObjectHandle)e.uniqueId, 2);
  // The stage's missile handler turns type 4400 toward this angle.
  if (m >= 0) MissileList[(size_t)m].workValue2 = EnemyAngleToPlayer(ManualPlayerId, i);
  return i;
}

// Sinking, smoking: the part common to the shot-down and the crippled gunship.
void KrakenSink(i32 i) {
  // Speed is the fall per frame and grows by 0.025 each time, so from rest it reaches 1 after 40
  // frames. The sideways drift per frame is taken from scaleX.
  EnemyRecord& e = EnemyTable[(size_t)i];
  e.speed += 0.025f;
  e.position[0] += e.scaleX;
  e.position[1] -= e.speed;
  f32 dx = GetRandomFloat(-100.0f, 100.0f);
  f32 dy = GetRandomFloat(-100.0f, 100.0f);
  i32 age = GetRandomInt(0, 100);
  Vector3 p{e.position[0] + dx, e.position[1] + dy, e.position[2]};
  SmokeCreate(&p, 400, 0.0f, e.uniqueId, age);
}

i32 KrakenDown(i32 i) {
  KrakenSink(i);
  if (EnemyTable[(size_t)i].stepTimer <= 150) return i;
  // The centre and the id are copied once for the burst, and the record is erased as the very last
  // step, since the effects are built from its data.
  const Vector3 c = PositionOf(i);
  const i32 self = EnemyTable[(size_t)i].uniqueId;
  for (i32 k = 0; k < 10; ++k) {
    f32 dx = GetRandomFloat(-100.0f, 100.0f);
    f32 dy = GetRandomFloat(-100.0f, 100.0f);
    Vector3 p{c.x + dx, c.y + dy, c.z};
    EffectCreate(50, &p, 0.0f, self, -3 * k);
  }
  for (i32 k = 0; k < 5; ++k) {
    f32 dx = GetRandomFloat(-50.0f, 50.0f);
    f32 dy = GetRandomFloat(-50.0f, 50.0f);
    Vector3 p{c.x + dx, c.y + dy, c.z};
    SmokeCreate(&p, 20, 0.0f, self, 0);
  }
  SoundEffectPlay(32);
  return EnemyAiSelfErase(i);
}

// Unlike KrakenDown this has no time limit and no burst: the wreck sinks until it is below -500
// and then disappears.
i32 KrakenCrippled(i32 i) {
  KrakenSink(i);
  if (EnemyTable[(size_t)i].position[1] < -500.0f) return EnemyAiSelfErase(i);
  return i;
}

// ---- Wisps -----------------------------------------------------------------------------------

// The wisps' aimed volleys, shared by the trio's, the lone and the boss's wisps.
void WispFire(i32 i, i32 t) {
  // Difficulty 0 fires three shots at 50, 54 and 58 of each 60 frames, and difficulty 1 at 30, 34
  // and 38 of each 40. Difficulty 2 fires once per 40 frames but as a fan of three, 0.2 radians
  // apart. Other values do not fire.
  const i32 d = Difficulty();
  bool fires = false;
  if (d == 0) fires = t % 60 == 50 || t % 60 == 54 || t % 60 == 58;
  if (d == 1) fires = t % 40 == 30 || t % 40 == 34 || t % 40 == 38;
  if (d == 2) fires = t % 40 == 30;
  if (!fires) return;
  const f32 a = EnemyAngleToPlayer(ManualPlayerId, i);
  const Vector3 p = PositionOf(i);
  const ObjectHandle owner = (ObjectHandle)EnemyTable[(size_t)i].uniqueId;
  BeamCreate(4350, &p, a, owner, 0, 2);
  if (d == 2) {
    BeamCreate(4350, &p, a + 0.2f, owner, 0, 2);
    BeamCreate(4350, &p, a - 0.2f, owner, 0, 2);
  }
  EffectCreate(110, &p, a, (i32)owner, 0);
  SoundEffectPlayTimed(30, 4);
}

// Holds three wisps in a ring that closes in and drifts toward the player. As soon as the number
// of children is not three, it frees the remaining ones and erases itself.
i32 WispAnchor(i32 i, i32 player) {
  const i32 self = EnemyTable[(size_t)i].uniqueId;
  i32 wisps[3] = {-1, -1, -1};
  i32 found = 0;
  i32 count = 0;
  for (size_t k = 0; k < EnemyTable.size(); ++k) {
    if (EnemyTable[k].parentId != self) continue;
    ++count;
    // All children are counted but at most three are stored, so a surplus cannot run past the
    // array and still shows up in the count.
    if (found < 3) wisps[found++] = (i32)k;
  }
  if (count != 3) {
    const f32 ring = EnemyTable[(size_t)i].angle;
    for (i32 k = 0; k < found; ++k) {
      EnemyRecord& w = EnemyTable[(size_t)wisps[k]];
      // Parent -1 is the release signal TrioWisp waits for. The angles are set a third of a turn
      // apart because WispFree uses them as places around the player: with a ring angle of 0.5,
      // two wisps get 0.5 and about 2.59.
      w.parentId = -1;
      w.angle = (f32)k * 2.0943952f + ring;
    }
    return EnemyAiSelfErase(i);
  }
  EnemyRecord& e = EnemyTable[(size_t)i];
  for (i32 k = 0; k < 3; ++k) {
    const f32 place = kTwoPi * (f32)k / 3.0f + kPi / 2.0f;
    EnemyRecord& w = EnemyTable[(size_t)wisps[k]];
    // The anchor's speed is the radius of the ring, not a motion. It shrinks by 0.25 per frame
    // down to 150, so a start at 200 would take 200 frames.
    w.pivotOffset[0] = std::cos(place) * e.speed;
    w.pivotOffset[1] = std::sin(place) * e.speed;
  }
  // The effect comes at frames 50, 350, 650 and so on.
  if (e.stepTimer == 50 || (e.stepTimer > 50 && (e.stepTimer - 50) % 300 == 0)) {
    const Vector3 p = PositionOf(i);
    EffectCreate(4300, &p, 0.0f, self, 0);
  }
  if (e.speed > 150.0f) e.speed -= 0.25f;
  EnemyAiSpin(i, 0.0125f, false);
  if (player >= 0) {
    const PlayerRecord& she = PlayerList[(size_t)player];
    const f32 target[2] = {she.position.x, she.position.y};
    for (i32 axis = 0; axis < 2; ++axis) {
      // Within one unit of the target the two steps cancel out: 10.4 with target 10 goes to 9.4
      // and back to 10.4. The anchor then rests instead of jittering.
      if (e.position[axis] > target[axis]) e.position[axis] -= 1.0f;
      if (e.position[axis] < target[axis]) e.position[axis] += 1.0f;
    }
  }
  return i;
}

// The free flight of a wisp around the heroine; `lone` adds the lone wisp's speed ramp.
i32 WispFree(i32 i, i32 player, bool lone) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  const i32 t = e.stepTimer;
  // The flight has three stages by timer: steering up to 250, gliding to a halt up to 300, then
  // bursting into effect 4310 and being erased.
  if (t > 300) {
    const Vector3 p = PositionOf(i);
    EffectCreate(4310, &p, e.angle, e.uniqueId, 0);
    SoundEffectPlay(14);
    return EnemyAiSelfErase(i);
  }
  if (t > 250) {
    e.speed *= 0.95f;
    EnemyAiSpeedStep(i);
  } else {
    EnemyAiSpin(i, 0.0075f, false);
    if (player < 0) {
      // Without a player the flight is cut short. A lone wisp is sent to the gliding stage, while
      // a trio wisp's timer is put past 300 so that it bursts on its next call.
      e.stepTimer = lone ? 250 : 500;
    } else {
      if (lone) {
        switch (Difficulty()) {
          // This ramp comes on top of the gain of 0.025 below. On difficulty 2 a wisp flying
          // toward its target gains 0.045 per frame up to speed 2, then 0.02 up to 4.
          case 0: if (e.speed < 2.0f) e.speed += 0.01f; break;
          case 1: if (e.speed < 3.0f) e.speed += 0.015f; break;
          case 2: if (e.speed < 4.0f) e.speed += 0.02f; break;
          default: break;
        }
      }
      const PlayerRecord& she = PlayerList[(size_t)player];
      // The wisp steers for a point 150 units from the player, not for the player. EnemyAiSpin
      // keeps changing the angle, so that point circles and the wisp circles with it.
      f32 v[2] = {150.0f, 0.0f};
      VectorRotate(v, e.angle);
      const f32 aim = AimAtPoint(i, she.position.x + v[0], she.position.y + v[1]);
      const f32 d = AngleTurnTowardDiff(&e.heading, aim, 0.075f);
      // It speeds up while the target is less than a quarter turn off its heading and brakes
      // otherwise, which tightens the turn back.
      if (std::fabs(d) < kPi / 2.0f) {
        if (e.speed < 2.0f) e.speed += 0.025f;
      } else {
        e.speed -= 0.035f;
      }
      EnemyAiSpeedStep(i);
    }
  }
  WispFire(i, t);
  return i;
}

i32 TrioWisp(i32 i, i32 player) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.subStep == 200) return WispFree(i, player, false);
  if (e.subStep != 100) return i;
  if (e.speed < 1.0f) e.speed += 0.025f;
  if (e.speed > 1.0f) e.speed = 1.0f;
  // Set by WispAnchor when the trio breaks up. The timer has to restart because WispFree measures
  // its stages from 0, and it also keeps the volley test below from passing in this call.
  if (e.parentId == -1) {
    e.subStep = 200;
    e.stepTimer = 0;
    e.speed = 0.0f;
  }
  if (!EnemyAiTalkActive() && e.stepTimer >= 360) WispFire(i, e.stepTimer);
  return i;
}

i32 LoneWisp(i32 i, i32 player) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  switch (e.subStep) {
    case 100:
      if (e.speed > 1.0f) e.speed -= 0.12f;
      EnemyAiSpeedStep(i);
      if (e.stepTimer > 50) {
        e.subStep = 200;
        e.stepTimer = 0;
        e.speed = 0.0f;
      }
      return i;
    case 200: return WispFree(i, player, true);
    // The exit: the wisp rises faster and faster and slides against its heading, to the left when
    // it faces right, until it is above 300.
    case 300:
      if (e.speed < 10.0f) e.speed += 0.25f;
      if (std::fabs(e.heading) <= kPi / 2.0f)
        e.position[0] -= 2.0f;
      else
        e.position[0] += 2.0f;
      e.position[1] += e.speed;
      if (e.position[1] > 300.0f) return EnemyAiSelfErase(i);
      return i;
    default: return i;
  }
}

i32 BossWisp(i32 i, i32 player) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  switch (e.subStep) {
    case 100:
      // The wisp grows by 0.05 per frame, 20 frames from nothing, and becomes hittable and mobile
      // once it has full width.
      e.scaleX += 0.05f;
      if (e.scaleX >= 1.0f) {
        e.scaleX = 1.0f;
        e.subStep = 200;
        f32 heading = GetRandomFloat(-kPi, kPi);
        e.heading = heading;
        e.speed = 7.5f;
        e.stepTimer = 0;
        e.hittable = 1;
        // Odd ids circle one way and even ids the other, so wisps made in sequence do not all move
        // together.
        e.aux = (e.uniqueId % 2 != 0) ? -1.0f : 1.0f;
      }
      return i;
    case 200: {
      const i32 t = e.stepTimer;
      if (player >= 0) {
        // The last digit of the id picks one of ten evenly spaced places around the player. The
        // radius closes in from 120 at frame 0 through 70 at frame 100 to 20 at frame 200, where
        // this sub-step ends.
        const f32 a = (f32)t * e.aux * 0.05f + (f32)(e.uniqueId % 10) * 0.6283185f;
        const f32 r = 20.0f + 100.0f * (f32)(200 - t) / 200.0f;
        f32 v[2] = {r, 0.0f};
        VectorRotate(v, a);
        const PlayerRecord& she = PlayerList[(size_t)player];
        const f32 aim = AimAtPoint(i, she.position.x + v[0], she.position.y + v[1]);
        // The turning rate follows the speed: about 0.094 at the launch speed of 7.5 and 0.0375
        // once it has slowed to 3.
        AngleTurnToward(&e.heading, aim, e.speed * 0.0125f);
      }
      if (e.speed > 3.0f) e.speed -= 0.25f;
      EnemyAiSpeedStep(i);
      WispFire(i, t);
      EnemyRecord& f = EnemyTable[(size_t)i];
      if (t >= 200) {
        f.subStep = 300;
        f.stepTimer = 0;
      }
      return i;
    }
    case 300:
      if (e.stepTimer > 5) {
        const Vector3 p = PositionOf(i);
        EffectCreate(4310, &p, e.angle, e.uniqueId, 0);
        SoundEffectPlayTimed(15, 10);
        return EnemyAiSelfErase(i);
      }
      return i;
    default: return i;
  }
}

// ---- The dwarf gunner ------------------------------------------------------------------------

void DwarfSmoke(i32 i) {
  f32 dx = GetRandomFloat(-50.0f, 50.0f);
  f32 dy = GetRandomFloat(-50.0f, 50.0f);
  i32 age = GetRandomInt(0, 100);
  const EnemyRecord& e = EnemyTable[(size_t)i];
  Vector3 p{e.position[0] + dx, e.position[1] + dy, e.position[2]};
  SmokeCreate(&p, 400, 0.0f, e.uniqueId, age);
}

void DwarfHop(i32 i) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  // The hop is planned on the frame where the timer is exactly 1, so whoever sets step 100 must
  // also set the timer to 0, as Dwarf does.
  if (e.stepTimer == 1) {
    const i32 n = GetRandomInt(0, 50) + 100;
    f32 tx = 0.0f;
    if (e.routine == 110) {
      tx = GetRandomFloat(200.0f, 300.0f);
      if (e.position[0] < 0.0f) tx = -tx;
    } else if (e.routine == 120) {
      tx = e.position[0] > 0.0f ? GetRandomFloat(200.0f, 300.0f) : GetRandomFloat(-200.0f, -300.0f);
    } else {
      tx = GetRandomFloat(-200.0f, -300.0f);
    }
    f32 ty = GetRandomFloat(0.0f, 200.0f);
    // The target lies in the other vertical half, so successive hops alternate between above and
    // below the middle.
    if (e.position[1] > 0.0f) ty = -ty;
    e.heading = std::atan2(ty - e.position[1], tx - e.position[0]);
    const f32 target[2] = {tx, ty};
    // Speed is chosen so that the hop takes n frames: a distance of 240 with n = 120 gives 2. For
    // routine 120 the cap below can make the hop end short of its target.
    e.speed = PointDistance(e.position, target) / (f32)n;
    if (e.routine == 120 && e.speed > 2.0f) e.speed = 2.0f;
    // The timer is moved forward so that it reaches 500 after n frames: n = 120 starts it at 380.
    // The end test then needs no stored length.
    e.stepTimer = 500 - n;
  } else {
    EnemyAiSpeedStep(i);
  }
  if (e.stepTimer >= 500) {
    e.step = 200;
    e.stepTimer = 0;
  }
}

i32 Dwarf(i32 i) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  const i32 t = e.stepTimer;
  switch (e.step) {
    case 0:
      // Step 0 is the entrance, different for each routine. For 110 speed is a downward motion
      // that loses 0.125 per frame, so the dwarf drops, slows and rises a little before hopping
      // starts at -1.
      if (e.routine == 110) {
        if (e.speed <= -1.0f) {
          e.step = 100;
          e.stepTimer = 0;
          return i;
        }
        e.speed -= 0.125f;
        e.position[1] -= e.speed;
        DwarfSmoke(i);
      } else if (e.routine == 120) {
        if (e.position[0] > 0.0f)
          e.position[0] -= e.speed;
        else
          e.position[0] += e.speed;
        // The descent starts at 5 units per frame and fades to 0 at timer 100, about 250 units in
        // all.
        e.position[1] -= (f32)(100 - t) * 0.05f;
        if (t >= 100) {
          e.step = 100;
          e.stepTimer = 0;
        }
      } else {
        // Position is computed from the angle each frame: an ellipse around the origin, 0.35 as
        // high as it is wide, with speed as its half width, shrinking to 300.
        e.position[0] = std::cos(e.heading) * e.speed;
        e.position[1] = std::sin(e.heading) * e.speed * 0.35f;
        e.heading += 0.015f;
        // The wrap keeps the heading within pi, which the mirror test on the next line needs to
        // tell the right half from the left.
        if (e.heading > kPi) e.heading -= kTwoPi;
        e.mirror = std::fabs(e.heading) < kPi / 2.0f ? 1 : 0;
        if (e.speed > 300.0f) e.speed -= 1.0f;
      }
      return i;
    case 100:
      DwarfHop(i);
      // The smoke goes by age because DwarfHop jumps the step timer, while age is not written in
      // these methods.
      if (EnemyTable[(size_t)i].routine == 110 && EnemyTable[(size_t)i].age % 2 == 0) DwarfSmoke(i);
      return i;
    case 200:
      if (t >= 50) {
        e.step = 100;
        e.stepTimer = 0;
      }
      return i;
    default: return i;
  }
}

bool DwarfGunFires(i32 t) {
  switch (Difficulty()) {
    // Difficulties 0 and 1 fire three shots 5 frames apart, every 320 or 160 frames. Difficulty 2
    // fires five shots 3 frames apart, from 125 to 137.
    case 0: return t % 320 == 124 || t % 320 == 129 || t % 320 == 134;
    case 1: return t % 160 == 124 || t % 160 == 129 || t % 160 == 134;
    case 2: {
      const i32 r = t % 160;
      return r == 125 || r == 128 || r == 131 || r == 134 || r == 137;
    }
    default: return false;
  }
}

i32 DwarfGun(i32 i) {
  // Shots are tied to exact frames, so one that falls within a talk is dropped, not fired
  // afterwards.
  if (EnemyAiTalkActive() || !DwarfGunFires(EnemyTable[(size_t)i].stepTimer)) return i;
  const Vector3 muzzle = EnemyAiMuzzle(i, 0.0f, -20.0f);
  // The barrel points along the gun's own negative y, matching the muzzle offset of -20, so a gun
  // at angle 0 shoots straight down.
  const f32 a = EnemyTable[(size_t)i].angle - kPi / 2.0f;
  const i32 owner = EnemyTable[(size_t)i].uniqueId;
  BeamCreate(4100, &muzzle, a, (ObjectHandle)owner, 0, 2);
  MissileCreate(muzzle, 4000, a, (ObjectHandle)owner, 2);
  EffectCreate(104, &muzzle, a, owner, 0);
  return i;
}

// ---- The boss's blocks and markers -----------------------------------------------------------

void BlockUnfold(EnemyRecord& e) {
  // Opens from flat to full height, 40 frames from 0, with the second line catching any overshoot.
  if (e.scaleY < 1.0f) e.scaleY += 0.025f;
  if (e.scaleY > 1.0f) e.scaleY = 1.0f;
}

i32 BlockBurst(i32 i) {
  const Vector3 p = PositionOf(i);
  EffectCreate(4910, &p, EnemyTable[(size_t)i].angle, EnemyTable[(size_t)i].uniqueId, 0);
  SoundEffectPlayTimed(15, 10);
  return EnemyAiSelfErase(i);
}

i32 CageBlock(i32 i) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  BlockUnfold(e);
  // ScaleX also multiplies the joint offset below, so the block starts far out and closes in on
  // its place as it narrows to 1. From 3 this takes 80 frames.
  if (e.scaleX > 1.0f) e.scaleX -= 0.025f;
  if (e.scaleX < 1.0f) e.scaleX = 1.0f;
  // The two routines turn in opposite directions. The spin goes on without a parent, but the
  // position is then left alone.
  EnemyAiSpin(i, e.routine == 2010 ? 0.01f : -0.01f, e.routine == 2011);
  const i32 parent = EnemyAiFindParent(i);
  if (parent < 0) return i;
  f32 v[2] = {e.jointOffset[0], e.jointOffset[1]};
  VectorRotate(v, e.angle);
  e.position[0] = EnemyTable[(size_t)parent].position[0] + v[0] * e.scaleX;
  e.position[1] = EnemyTable[(size_t)parent].position[1] + v[1] * e.scaleX;
  return i;
}

i32 ThrownBlock(i32 i) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.routine == 2135) {
    // Routine 2135 loses 5 percent of its speed per frame, nearly stopping by frame 100, and then
    // accelerates. The other thrown blocks brake to the speed stored in aux.
    if (e.stepTimer < 100)
      e.speed *= 0.95f;
    else
      e.speed += 0.1f;
  } else if (e.speed > e.aux) {
    e.speed -= 0.1f;
  }
  BlockUnfold(e);
  EnemyAiSpeedStep(i);
  // The view test waits 100 frames, so a block that starts outside the view has time to enter
  // before it can burst.
  if (e.stepTimer <= 100) return i;
  bool out = false;
  switch (e.routine) {
    // Routine 2110 is tested on x alone and 2120 on y alone, so each may be out of view on the
    // other axis without bursting.
    case 2110: out = !GameInViewX(e.position, 0.0f); break;
    case 2120: out = !GameInViewY(e.position, 0.0f); break;
    default: out = !GameInView(e.position, 0.0f); break;
  }
  return out ? BlockBurst(i) : i;
}

i32 DefeatBlock(i32 i) {
  EnemyTable[(size_t)i].hittable = 0;
  if (EnemyTable[(size_t)i].stepTimer > 100) return BlockBurst(i);
  return i;
}

i32 Marker(i32 i, i32 player) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.routine == 2000) {
    // The marker follows the player for its first 40 frames and then stays at the last position,
    // while routine 2005 follows the boss for its whole life. If the one it follows is not found,
    // it keeps its place.
    if (player >= 0 && e.stepTimer < 40) {
      const PlayerRecord& she = PlayerList[(size_t)player];
      e.position[0] = she.position.x;
      e.position[1] = she.position.y;
      e.position[2] = she.position.z;
    }
  } else {
    const i32 boss = EnemyAiFindBoss();
    if (boss >= 0)
      for (i32 k = 0; k < 3; ++k) e.position[k] = EnemyTable[(size_t)boss].position[k];
  }
  if (e.stepTimer > 300) return EnemyAiSelfErase(i);
  return i;
}

}  // namespace

// Runs one enemy for one frame. The result is the index passed in, or the value from
// EnemyAiSelfErase when the record was removed during the call. The player is looked up once here,
// and handlers must expect a negative index.
i32 EnemyAiStage4(i32 enemy) {
  const i32 player = EnemyAiFindPlayer();
  switch (EnemyTable[(size_t)enemy].routine) {
    case 100:
    case 110:
    case 120: return Dwarf(enemy);
    case 150: return DwarfGun(enemy);
    case 300: return WispAnchor(enemy, player);
    case 350: return TrioWisp(enemy, player);
    case 360: return LoneWisp(enemy, player);
    case 400: return Kraken(enemy, player);
    case 450:
    case 451: return KrakenPod(enemy);
    case 490: return KrakenDown(enemy);
    case 495: return KrakenCrippled(enemy);
    case 500: return SerpentHead(enemy, player);
    case 502:
    case 503:
    case 504: return SerpentBody(enemy);
    case 509: return EnemyAiDeathBurst(enemy, kSerpentDeath);
    case 590: return SerpentFall(enemy);
    case 550:
    case 565: return Train(enemy);
    case 2000:
    case 2005: return Marker(enemy, player);
    case 2010:
    case 2011: return CageBlock(enemy);
    case 2110:
    case 2120:
    case 2130:
    case 2135: return ThrownBlock(enemy);
    case 2190: return DefeatBlock(enemy);
    case 3100: return BossWisp(enemy, player);
    default: return enemy;
  }
}
