// Stage 4's timeline: talk 40 with its scripted scene (dwarves, the boss sham and a wisp frame
// pass through), five wave phases in the rain announced by warning sweeps, the uro chain, the
// walk to the meeting point, talk 41, the battle, talk 42 and the end.
#include <math.h>

#include "engine/random.h"
#include "game/background/background40.h"
#include "game/effect/effect.h"
#include "game/effect/message.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/bgm.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

// Drives a stage through one callback: StageScript4 gives Phase to StageDirect, and Phase sends
// the player index and the phase's frame to the handler for gPlayState.phase. After the opening
// talk in phase 10 the order is 1, 2, 3, 4, 5, 15, 9, 11, 16, 17, 12. Wave handlers fire spawns on
// exact frames and then wait for a minimum frame or an empty enemy table, some moving the phase
// clock forward when a wave is beaten early. They also switch her comboClock off in the lulls and
// on again before or as the next enemies come.
PlayerRecord& She(i32 p) { return PlayerList[(size_t)p]; }


void WispDive(f32 x, f32 y) {
  const i32 r = StageSpawn(31, 360, x, y);
  if (r < 0) return;
  const f32 a = AngleWrapped(-kPi / 2.0f);
  StageAim(r, a, a, 7.0f);
  EnemyTable[(size_t)r].subStep = 100;
}

void DwarfDive(f32 x, f32 y, u8 mirror) {
  const i32 r = StageSpawn(10, 110, x, y);
  if (r >= 0) {
    StageAim(r, 0.0f, 0.0f, 11.0f);
    EnemyTable[(size_t)r].mirror = mirror;
  }
  // The sound does not depend on the spawn and plays even when that failed.
  SoundEffectPlay(60);
}

void DwarfDrift(f32 x, f32 y, f32 heading) {
  const i32 r = StageSpawn(10, 120, x, y);
  if (r < 0) return;
  StageAim(r, 0.0f, heading, 2.0f);
  // Exact comparison works because callers pass kPi itself; an angle computed to be nearly kPi
  // would leave the dwarf unmirrored. The facing angle stays 0 in both directions.
  if (heading == kPi) EnemyTable[(size_t)r].mirror = 1;
}

void Kraken(f32 x, f32 y, f32 a) {
  const i32 r = StageSpawn(40, 400, x, y);
  if (r < 0) return;
  StageAim(r, a, a, 3.0f);
  EnemyTable[(size_t)r].subStep = 100;
  EnemyTable[(size_t)r].mirror = 0;
}

// The head starts at once; the others follow 15 frames apart, the tail last.
const i32 kDelaysA[11] = {-22, -52, -82, -112, -142, 0, -37, -67, -97, -127, -164};
// Used with routine 565, where the gap behind the head and the one before the tail are 28 frames
// instead of 22. By delay the parts follow in the index order 5, 0, 6, 1, 7, 2, 8, 3, 9, 4, 10, so
// the two halves of the array interleave.
const i32 kDelaysB[11] = {-28, -58, -88, -118, -148, 0, -43, -73, -103, -133, -176};

void UroTrain(i32 routine, f32 a, f32 x, f32 y, const i32 (&delays)[11]) {
  // An unset hook counts as a failed spawn and no train appears.
  const i32 r = gPlayState.hooks.create ? gPlayState.hooks.create(55) : -1;
  if (r < 0) return;
  // The eleven parts are taken to lie in a row from the returned index; the size test stops the
  // loop at the end of the table.
  for (i32 i = 0; i < 11 && r + i < (i32)EnemyTable.size(); ++i) {
    EnemyRecord& e = EnemyTable[(size_t)(r + i)];
    e.routine = routine;
    e.subStep = -1;
    e.step = 0;
    e.angle = a;
    e.heading = a;
    e.speed = 4.0f;
    // All parts start at one point and are spread by their delays alone: at speed 4, a gap of 15
    // frames comes to 60 units.
    e.position[0] = x;
    e.position[1] = y;
    e.stepTimer = delays[i];
  }
}

// A warning sweep on one side edge: k = (f - base) / 5 on the multiples of 5 in the window, the
// marker stepping in on odd k; y runs up (rising) or down from 275.
void SideSweep(i32 pf, i32 from, i32 to, i32 base, f32 x, bool rising) {
  if (pf < from || pf > to || pf % 5 != 0) return;
  // Counting from base and not from the window's start lets a sweep show part of an edge. With
  // base 800 and a window of 825 to 850, k runs from 5 to 10 and y falls from 25 to -225, the half
  // where the train then enters at y = -150.
  const i32 k = (pf - base) / 5;
  // copysignf makes the step point inward on either side: 320 becomes 270 and -320 becomes -270.
  const f32 side = k % 2 == 0 ? x : x - copysignf(50.0f, x);
  StageMarker(side, rising ? 50.0f * (f32)k - 275.0f : 275.0f - 50.0f * (f32)k);
  SoundEffectPlay(54);
}

void TopBottomSweep(i32 pf) {
  if (pf < 2000 || pf > 2070 || pf % 5 != 0) return;
  // k runs from 0 to 14, and the two markers mirror each other through the centre.
  const i32 k = (pf - 2000) / 5;
  const bool odd = k % 2 != 0;
  StageMarker(320.0f - 50.0f * (f32)k, odd ? 180.0f : 230.0f);
  StageMarker(50.0f * (f32)k - 320.0f, odd ? -180.0f : -230.0f);
  SoundEffectPlay(54);
}

// The ring of wisps on the circle through the arena's corners: one every `gap` frames from 2100.
void RingWisp(i32 pf) {
  i32 count = 0, gap = 0;
  switch (gPlayState.difficulty) {
    case 0: count = 12; gap = 24; break;
    case 1: count = 15; gap = 20; break;
    case 2: count = 17; gap = 18; break;
    default: return;
  }
  // The last wisp comes at 2364, 2380 or 2388 by difficulty, all before Phase1 ends after 2400. A
  // larger count or gap has to stay within that limit.
  if (pf < 2100 || (pf - 2100) % gap != 0 || (pf - 2100) / gap >= count) return;
  const f32 r = GetRandomFloat(-kPi, kPi);
  const i32 w = StageSpawn(31, 360, 400.0f * cosf(r), 400.0f * sinf(r));
  if (w < 0) return;
  // Half a turn from its place on the circle points the wisp at the centre.
  const f32 a = AngleWrapped(r + kPi);
  StageAim(w, a, a, 7.0f);
  EnemyTable[(size_t)w].subStep = 100;
}

struct At {
  f32 x, y;
};
const At kWispDives[7] = {{-280, 300}, {100, 280}, {250, 320}, {50, 300}, {-100, 280}, {200, 320}, {-230, 260}};

// Seven wisp dives, 20 frames apart from `first`.
void WispDives(i32 pf, i32 first) {
  // The window of 120 frames also keeps the index within the seven entries, 0 to 6. Another entry
  // needs 20 more frames here, and the frame 1130 in Phase5 has to move with it.
  if (pf < first || pf > first + 120 || (pf - first) % 20 != 0) return;
  const At& a = kWispDives[(pf - first) / 20];
  WispDive(a.x, a.y);
}

// The scene of talk 40, keyed on the line on show and the frames it has been shown.
void TalkScene(i32 p) {
  // Events need an exact line and frame, so a line that is left before its frame comes does not
  // set off its event.
  if (g_talk.state != TALK_TEXT) return;
  const i32 line = g_talk.line;
  const i32 sf = g_talk.stateFrames;
  if (line == 7 && sf == 10) {
    i32 r = StageSpawn(10, 100, 250.0f, 50.0f);
    if (r >= 0) {
      StageAim(r, 0.0f, 0.0f, 450.0f);
      EnemyTable[(size_t)r].mirror = 1;
    }
    r = StageSpawn(10, 100, -250.0f, 50.0f);
    if (r >= 0) StageAim(r, 0.0f, kPi, 500.0f);
    She(p).facingLeft = 1;
  }
  if (line == 7 && sf == 90) She(p).facingLeft = 0;
  if (line == 9 && sf == 10) {
    const i32 r = StageSpawn(1000, 950, -300.0f, 300.0f);
    if (r >= 0) {
      StageAim(r, 0.0f, 0.0f, 0.0f);
      EnemyTable[(size_t)r].mirror = 0;
      EnemyTable[(size_t)r].hittable = 0;
    }
  }
  if (line == 57 && sf == 10) {
    const i32 r = StageSpawn(30, 300, 50.0f, 0.0f);
    if (r >= 0) {
      EnemyTable[(size_t)r].angle = 0.0f;
      EnemyTable[(size_t)r].heading = 0.0f;
    }
  }
  if (line == 58 && sf == 10) {
    const i32 b = EnemyFindById(BossUniqueId);
    if (b >= 0) EnemyTable[(size_t)b].routine = 960;
    for (EnemyRecord& e : EnemyTable)
      if (e.routine == 100) {
        e.stepTimer = 0;
        e.step = 100;
        e.speed = 0.0f;
        e.mirror = 0;
      }
  }
}

void Phase1(i32 p, i32 pf) {
  // Nothing is spawned here before 2100, so the enemies waited for are those left over from the
  // talk scene. When they are gone the clock jumps to 1900, and pf with it, so the rest of this
  // call agrees. If they stay, the clock reaches 1900 by itself.
  if (pf < 1900 && StageTableEmpty()) {
    pf = 1900;
    gPlayState.phaseFrames = 1900;
  }
  TopBottomSweep(pf);
  RingWisp(pf);
  if (pf > 2400) {
    StagePhaseEnter(2);
    She(p).battleStance = 0;
  }
}

void Phase2(i32 pf) {
  if (pf == 10) DwarfDrift(-400.0f, 300.0f, 0.0f);
  if (pf == 110) DwarfDrift(400.0f, 300.0f, kPi);
  if (pf == 260) DwarfDrift(-400.0f, 250.0f, 0.0f);
  if (pf == 360) DwarfDrift(400.0f, 150.0f, kPi);
  // Frame 500 is well past the last dwarf at 360, so a gap between two dwarves cannot end the
  // wave.
  if (pf > 500 && StageTableEmpty()) StagePhaseEnter(3);
}

void Phase3(i32 p, i32 pf) {
  PlayerRecord& she = She(p);
  WispDives(pf, 10);
  if (pf == 200)
    for (EnemyRecord& e : EnemyTable)
      if (e.kind == 310) e.subStep = 300;
  // This runs before the block for frame 600, so on that frame the clock ends up switched on even
  // if the table was empty.
  if (pf >= 200 && StageTableEmpty()) she.comboClock = 0;
  if (pf == 600) {
    she.comboClock = 1;
    DwarfDive(-200.0f, 400.0f, 0);
  }
  if (pf == 650) DwarfDive(-250.0f, 350.0f, 0);
  SideSweep(pf, 825, 850, 800, -320.0f, false);
  if (pf == 900) UroTrain(550, 0.0f, -400.0f, -150.0f, kDelaysA);
  if (pf == 1200) DwarfDive(200.0f, 400.0f, 1);
  if (pf == 1250) DwarfDive(250.0f, 350.0f, 1);
  SideSweep(pf, 1425, 1450, 1400, 320.0f, true);
  if (pf == 1500) UroTrain(550, kPi, 400.0f, 150.0f, kDelaysA);
  if (pf >= 1800 && EnemyCountByKind(100) == 0) she.comboClock = 0;
  if (pf > 1700 && StageTableEmpty()) StagePhaseEnter(4);
}

void Phase4(i32 p, i32 pf) {
  PlayerRecord& she = She(p);
  if (pf == 100) she.comboClock = 1;
  if (pf == 10) Kraken(-360.0f, -360.0f, kPi / 4.0f);
  if (pf == 500) DwarfDive(250.0f, 350.0f, 1);
  if (pf == 550) DwarfDive(-250.0f, 350.0f, 0);
  // The range starts after the last dive at 550. Only the phase clock is moved, not pf, so the
  // handler returns at once; the next event, the sweep, begins at 1025.
  if (pf >= 601 && pf <= 999 && StageTableEmpty()) {
    gPlayState.phaseFrames = 1000;
    return;
  }
  SideSweep(pf, 1025, 1050, 1000, -320.0f, true);
  // This train comes in from above at y = 300, after a sweep that climbed the same side from -25
  // to 225.
  if (pf == 1110) UroTrain(565, -kPi / 2.0f, -400.0f, 300.0f, kDelaysB);
  if (pf == 1200) Kraken(-360.0f, 360.0f, -kPi / 4.0f);
  if (pf == 1500) Kraken(360.0f, 360.0f, -3.0f * kPi / 4.0f);
  if (pf >= 1500 && StageTableEmpty()) she.comboClock = 0;
  if (pf > 2000 && StageTableEmpty()) StagePhaseEnter(5);
}

void Phase5(i32 p, i32 pf) {
  PlayerRecord& she = She(p);
  SideSweep(pf, 25, 50, 0, 320.0f, false);
  if (pf == 100) {
    she.comboClock = 1;
    UroTrain(565, kPi / 2.0f, 400.0f, -300.0f, kDelaysB);
  }
  if (pf == 310) DwarfDive(-250.0f, 350.0f, 0);
  if (pf == 410) DwarfDive(-150.0f, 400.0f, 0);
  if (pf == 510) DwarfDive(-200.0f, 375.0f, 0);
  // Kind 100 is counted after the dive at 510 has been made, so the last dwarf is included.
  if (pf >= 510 && pf <= 999 && EnemyCountByKind(100) == 0) she.comboClock = 0;
  if (pf == 1000) she.comboClock = 1;
  WispDives(pf, 1010);
  // 1130 is the frame of the seventh dive, 1010 + 6 * 20.
  if (pf >= 1130 && StageTableEmpty()) she.comboClock = 0;
  if (pf > 1500 && StageTableEmpty()) StagePhaseEnter(15);
}

void Phase15(i32 p, i32 pf) {
  PlayerRecord& she = She(p);
  if (pf == 200) she.comboClock = 1;
  if (pf == 100) {
    const i32 r = StageSpawn(50, 500, -1000.0f, -1000.0f);
    if (r >= 0) {
      StageAim(r, 0.0f, 0.0f, 0.0f);
      EnemyTable[(size_t)r].subStep = -1;
      EnemyTable[(size_t)r].step = 0;
    }
  }
  if (pf == 400)
    for (size_t i = 0; i < EnemyTable.size(); ++i)
      if (EnemyTable[i].kind == 504) MessageAdd(EnemyTable[i].position, 4, EnemyTable[i].uniqueId);
  // The spawn happens at frame 100, hence the later start. Action 12 must also be over before the
  // phase can change.
  if (pf > 100 && StageTableEmpty() && she.action != 12) {
    StagePhaseEnter(9);
    Background40StartRainLayer();
    BgmRequest(0, true);
    she.battleStance = 1;
    she.poseOverride = 6;
    gPlayState.playClockRunning = 0;
  }
}

// She walks to the meeting point at (100, 0) in 100 frames, every button blocked.
void WalkToMeeting(PlayerRecord& she) {
  she.action = 2;
  she.actionFrame = 0;
  she.control = 62;
  StageWalkTo(&she, 100.0f, 0.0f, 100.0f);
}

void Phase9(i32 p, i32 pf) {
  PlayerRecord& she = She(p);
  if (pf == 400) WalkToMeeting(she);
  // The walk begun at 400 takes 100 frames, so she has arrived when the talk starts and
  // scriptSpeed is cleared.
  if (pf > 500) {
    StagePhaseEnter(11);
    TalkInit(41);
    const i32 r = StageSpawn(1000, 900, -150.0f, 400.0f);
    if (r >= 0) {
      StageAim(r, 0.0f, 0.0f, 0.0f);
      EnemyTable[(size_t)r].mirror = 0;
      EnemyTable[(size_t)r].hittable = 0;
    }
    she.scriptSpeed = 0.0f;
    she.battleStance = 1;
    she.poseOverride = 0;
  }
}

void Phase11(i32 p, i32 pf) {
  // Both must hold: the talk is over and at least 400 frames have passed, however quickly the talk
  // was read.
  if (g_talk.active || pf < 400) return;
  StagePhaseEnter(16);
  BgmRequest(10, true);
  gBackground40.frameCounter = 0;
  const i32 b = EnemyFindById(BossUniqueId);
  if (b >= 0) {
    EnemyRecord& boss = EnemyTable[(size_t)b];
    // The boss was made unhittable for the talk; a fresh routine, step and timer start the battle
    // along with the hittable flag.
    boss.routine = 100;
    boss.stepTimer = 0;
    boss.step = 0;
    boss.hittable = 1;
  }
  gPlayState.bossGaugeShown = 1;
  PlayerRecord& she = She(p);
  she.action = 0;
  she.actionFrame = 0;
  she.control = 64;
  gPlayState.playClockRunning = 1;
}

void Phase17(i32 p) {
  const i32 b = EnemyFindById(BossUniqueId);
  PlayerRecord& she = She(p);
  // Routine 970 on the boss marks the end of the battle. The index is tested before it is used,
  // and the walk waits until action 12 is over because it overwrites her action.
  if (b < 0 || EnemyTable[(size_t)b].routine != 970 || she.action == 12) return;
  StagePhaseEnter(12);
  she.action = 2;
  she.actionFrame = 0;
  StageBossBonus(&she);
  WalkToMeeting(she);
}

void Phase12(i32 p, i32 pf) {
  // Done once, at the first frame of the closing phase: records of kind 3100 go to subStep 300 and
  // can no longer be hit, except those already at 100.
  if (pf == 1)
    for (EnemyRecord& e : EnemyTable)
      if (e.kind == 3100 && e.subStep != 100) {
        e.subStep = 300;
        e.stepTimer = 0;
        e.hittable = 0;
      }
  // Her walk of 100 frames began as this phase was entered, so it is stopped here just as the talk
  // opens.
  if (pf == 99) {
    She(p).scriptSpeed = 0.0f;
    TalkInit(42);
  }
  // Waiting until after 100 keeps the frames before the talk, when it is not active either, from
  // ending the stage.
  if (pf > 100 && !g_talk.active) StageEndCleared();
}

void Phase(i32 p, const i32 pf) {
  PlayState& ps = gPlayState;
  switch (ps.phase) {
    case 0: {
      StageArenaOpen(10, true);
      PlayerRecord& she = She(p);
      she.position.x = 50.0f;
      she.position.y = 0.0f;
      StageHeroineStart(&she, 2, 66, 0);
      TalkInit(40);
      return;
    }
    case 10:
      // While the talk runs, its scene is the only thing handled; the first frame without it
      // starts the waves and gives back control.
      if (g_talk.active) {
        TalkScene(p);
        return;
      }
      {
        StagePhaseEnter(1);
        BgmRequest(9, true);
        PlayerRecord& she = She(p);
        she.battleStance = 1;
        she.action = 0;
        she.actionFrame = 0;
        she.control = 64;
        she.lockOn = 1;
        ps.playClockRunning = 1;
      }
      return;
    case 1: Phase1(p, pf); return;
    case 2: Phase2(pf); return;
    case 3: Phase3(p, pf); return;
    case 4: Phase4(p, pf); return;
    case 5: Phase5(p, pf); return;
    case 15: Phase15(p, pf); return;
    case 9: Phase9(p, pf); return;
    case 11: Phase11(p, pf); return;
    // Phase 16 lasts a single call and passes straight on to 17, which watches the boss.
    case 16: StagePhaseEnter(17); return;
    case 17: Phase17(p); return;
    case 12: Phase12(p, pf); return;
    default: return;
  }
}

}  // namespace

void StageScript4() {
  StageDirect(Phase);
}
