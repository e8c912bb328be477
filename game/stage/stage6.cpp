// Stage 6's timeline, the burning city: the opening held under the smoke, talk 60, four waves of
// craft and carrier ships swept by single lasers, the bombardment on marked points, the boss
// sb's arrival with the view widened and talk 61, the battle, and the closing talk 62. The city
// rumbles now and then (sound 63) while the waves, the talks and the battle run.
#include <math.h>

#include "engine/random.h"
#include "game/background/background60.h"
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
#include "game/shot/missile.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

// Where barrages 3 to 5 aim: the heroine's position on each barrage's first frame.
Vector3 Stage6BarrageTarget = {0.0f, 0.0f, 0.0f};

namespace {

constexpr i32 kSoundMarker = 54;

// The cast needs p to be zero or more. StageScript6 returns on a negative one, so Phase can call
// this without a test of its own.
PlayerRecord& She(i32 p) { return PlayerList[(size_t)p]; }

// Phase works from a local copy of the frame counter, so a jump has to write both. If only the
// shared counter changed, later tests in the same call would still see the old frame.
void SetFrame(i32* pf, i32 value) {
  *pf = value;
  gPlayState.phaseFrames = (u32)value;
}

void Laser(f32 x, f32 y, f32 angle) {
  const Vector3 at = {x, y, 0.0f};
  LaserCreate(6000, &at, angle, (u32)-1, 2);
}

// For a beam fired alone. LaserPairShot calls Laser directly so that its two beams share one
// SlowSet.
void LaserShot(f32 x, f32 y, f32 angle) {
  SlowSet(150);
  Laser(x, y, angle);
}

// A marker that follows each carrier.
void CautionCarriers() {
  // The table is searched at the moment of the call, so a carrier not yet spawned or no longer in
  // the table gets no marker. Each caller does this once per carrier wave, on a fixed frame.
  for (size_t i = 0; i < EnemyTable.size(); ++i) {
    const EnemyRecord& e = EnemyTable[i];
    if (e.kind == 700) MessageAdd(e.position, 5, e.uniqueId);
  }
}

// Writes only to the record whose index StageSpawn returns, so the mirror given here replaces the
// row's 0 on that record alone. A negative result is handed back with nothing written, and callers
// that set more fields have to test for it first.
i32 Spawn(i32 event, i32 routine, f32 x, f32 y, f32 angle, f32 heading, u8 mirror, f32 speed) {
  const i32 r = StageSpawn(event, routine, x, y);
  if (r < 0) return r;
  EnemyRecord& e = EnemyTable[(size_t)r];
  e.angle = angle;
  e.heading = heading;
  e.mirror = mirror;
  e.speed = speed;
  return r;
}

// Event 70's first row is the kind-700 body, which the phases count to learn whether a carrier is
// left.
void Carrier(i32 routine, f32 x, f32 y, f32 angle) { Spawn(70, routine, x, y, angle, angle, 0, 0.0f); }

struct Craft {
  i32 frame;
  // Only 20 is told apart; WaveA spawns any other value as event 10.
  i32 event;
  i32 routine;
  // Read for event 10 only; WaveA starts event 20 with speed 0.
  f32 speed;
  f32 x, y;
};

// Wave A: craft diving from the top edge.
constexpr Craft kWaveA[] = {{50, 10, 101, 10, 0, 300},   {100, 10, 101, 12, 250, 300}, {125, 10, 100, 11, -150, 300},
                            {150, 10, 100, 9, 50, 300},  {170, 10, 101, 12, 150, 300}, {190, 10, 100, 10, -100, 300},
                            {210, 10, 101, 14, -200, 300}};
// Wave A's additions by difficulty.
constexpr Craft kWaveAEasy[] = {{400, 20, 210, 0, 260, -300}, {600, 20, 211, 0, -260, -300}};
constexpr Craft kWaveANormal[] = {{400, 20, 210, 0, 260, -300}, {450, 20, 211, 0, -260, -300},
                                  {600, 10, 101, 12, 250, 300}, {650, 10, 100, 11, -150, 300}};
// The additions of all three difficulties end by frame 750. Phase 2 may end from frame 800 on, so
// a later row might never come up.
constexpr Craft kWaveAHard[] = {{400, 20, 210, 0, 260, -300},  {450, 20, 211, 0, -260, -300},
                                {600, 20, 210, 0, 160, -300},  {650, 20, 211, 0, -160, -300},
                                {700, 10, 101, 12, 250, 300},  {750, 10, 100, 11, -150, 300}};

template <size_t N>
void WaveA(i32 pf, const Craft (&rows)[N]) {
  // Rows match on the exact frame, so their order in the table is free and two rows with the same
  // frame both spawn.
  for (const Craft& c : rows) {
    if (c.frame != pf) continue;
    // Event 20 starts at the bottom, y -300, and heads up (pi/2); the others start at the top and
    // head down (-pi/2).
    if (c.event == 20)
      Spawn(20, c.routine, c.x, c.y, kPi / 2.0f, kPi / 2.0f, 0, 0.0f);
    else
      Spawn(10, c.routine, c.x, c.y, 0.0f, -kPi / 2.0f, 0, c.speed);
  }
}

// The flyers of waves B and C: from the left edge heading down-right, or from the right mirrored.
struct Flyer {
  i32 frame;
  f32 x, y;
  // Set by hand in each row, not worked out from x, because it picks the heading, the angle's sign
  // and the mirror flag together.
  bool fromRight;
};
// The late rows need a living carrier. When it is gone phase 3 jumps to frame 10000, so a kill at
// frame 500 drops the rows at 800 and 900.
constexpr Flyer kWaveB[] = {{100, -360, 160, false}, {150, -400, 80, false}, {200, 200, 280, true}, {250, 360, 200, true},
                            {300, 400, 100, true},   {800, 360, 280, true},  {900, 420, 0, true}};
constexpr Flyer kWaveC[] = {{300, 200, 280, true}, {325, -360, 160, false}, {350, 360, 200, true},
                            {375, -400, 80, false}, {400, 400, 100, true}};

template <size_t N>
void Flyers(i32 pf, const Flyer (&rows)[N]) {
  for (const Flyer& c : rows) {
    if (c.frame != pf) continue;
    // -5pi/6 is -150 degrees, the left-right reflection of the -30 degrees used from the left
    // edge.
    if (c.fromRight)
      Spawn(15, 150, c.x, c.y, kPi / 6.0f, -5.0f * kPi / 6.0f, 1, 10.0f);
    else
      Spawn(15, 150, c.x, c.y, -kPi / 6.0f, -kPi / 6.0f, 0, 10.0f);
  }
}

// The bombardment: five barrages of markers closing in on a centre, then shells falling on it.
struct Barrage {
  f32 x, y;
  bool onHer;  // the centre is where the heroine stands on the first marker frame
  i32 markers;
  i32 shellsFrom, shellsTo;
  // Has to be a frame on which a shell falls: inside the range and with remainder 2 when divided
  // by 3. 800 is 3 * 266 + 2 and works; 801 would never sound.
  i32 loudShell;  // the shell that also booms, 0 = none
};
// The last three share Stage6BarrageTarget, so each may start marking only after the one before
// has dropped its last shell. Barrage 3 ends at 1300 and barrage 4 marks at 1400; barrage 4 ends
// at 1700 and barrage 5 marks at 1900.
constexpr Barrage kBarrages[] = {{200, 150, false, 300, 400, 600, 0},  {-200, -100, false, 700, 800, 1000, 800},
                                 {0, 0, true, 1000, 1100, 1300, 1100},  {0, 0, true, 1400, 1500, 1700, 1700},
                                 {0, 0, true, 1900, 2000, 2200, 2000}};

void Bombard(i32 pf, const PlayerRecord& she) {
  for (const Barrage& b : kBarrages) {
    // Taken before cx and cy are read, so the first marker already uses it. From then on the
    // centre stays put and she can move out of it.
    if (b.onHer && pf == b.markers) Stage6BarrageTarget = she.position;
    const f32 cx = b.onHer ? Stage6BarrageTarget.x : b.x;
    const f32 cy = b.onHer ? Stage6BarrageTarget.y : b.y;
    for (i32 i = 0; i <= 3; ++i) {
      if (pf != b.markers + 5 * i) continue;
      if (i == 0) {
        StageMarker(cx, cy);
      } else {
        // The rings follow the centre marker five frames apart, at 40, 80 and 120. For barrage 1
        // at frame 310, i is 2 and the corners are (280, 230), (280, 70), (120, 230) and (120,
        // 70).
        const f32 d = 40.0f * (f32)i;
        StageMarker(cx + d, cy + d);
        StageMarker(cx + d, cy - d);
        StageMarker(cx - d, cy + d);
        StageMarker(cx - d, cy - d);
      }
      SoundEffectPlay(kSoundMarker);
    }
    // One shell every third frame: barrage 1 drops them from frame 401 to 599, 67 in all.
    if (pf >= b.shellsFrom && pf <= b.shellsTo && pf % 3 == 2) {
      const Vector3 at = {1.5f * cx, 1.5f * cy, 0.0f};
      EffectCreate(6800, &at, 0.0f, -1, 0);
      SoundEffectPlayTimed(8, 5);
      if (pf == b.loudShell) SoundEffectPlay(17);
    }
  }
}

// Phase 7's pairs of lasers by difficulty: the range of r, x1 = r + offset, and the gap.
struct LaserPair {
  f32 lo, hi, offset, gap;
};
// Indexed by difficulty. At 0 the left beam lands between x -600 and -300 and its partner 600
// further right. With r at 0 the pair's middle is at -150, -100 or -50; in kPairs400 it is at 150,
// 100 or 50, so the second volley leans the other way.
constexpr LaserPair kPairs100[3] = {{-150, 150, -450, 600}, {-100, 100, -350, 500}, {-50, 50, -250, 400}};
constexpr LaserPair kPairs400[3] = {{-150, 150, -150, 600}, {-100, 100, -150, 500}, {-100, 100, -160, 420}};

// One random r shifts both beams, so the space between them is exactly the gap whatever is drawn.
void LaserPairShot(const LaserPair& l) {
  const f32 r = GetRandomFloat(l.lo, l.hi);
  const f32 x1 = r + l.offset;
  Laser(x1, 300.0f, -kPi / 2.0f);
  SlowSet(150);
  Laser(x1 + l.gap, 300.0f, -kPi / 2.0f);
}

// Zoom 1 gives half sizes of 320 by 240, zoom 1.25 gives 400 by 300.
void ArenaFollowsZoom() {
  gPlayState.arenaHalfWidth = gScreenView.zoom * 320.0f;
  gPlayState.arenaHalfHeight = gScreenView.zoom * 240.0f;
}

// Runs one frame of the timeline. The phases play in the order 0, 1, 10, 2 to 7, 11, 16, 12. Every
// case returns, so a phase just entered does nothing until the next call. Many events test for one
// exact frame, so a jump over that frame drops the event.
void Phase(i32 p) {
  PlayState& ps = gPlayState;
  i32 pf = (i32)ps.phaseFrames;
  const u32 d = ps.difficulty;
  switch (ps.phase) {
    case 0: {
      ps.playerGaugesShown = 0;
      ps.bossGaugeShown = 0;
      ps.phaseFrames = 0;
      ps.arenaRadius = 0.0f;
      ArenaFollowsZoom();
      ps.phase = 1;
      PlayerRecord& she = She(p);
      // At zoom 1 this is well above the arena, whose half height is 240.
      she.position.x = 50.0f;
      she.position.y = 500.0f;
      StageHeroineStart(&she, 19, 2, 1);
      she.facingLeft = 0;
      return;
    }
    case 1:
      if (pf == 300) BlurSet(300, 128, 2, 0.0f);
      if (pf == 550) {
        // The talk starts before the phase changes because phase 10 waits on g_talk.active alone
        // and would otherwise go straight on to the first wave.
        TalkInit(60);
        BgmRequest(13, true);
        StagePhaseEnter(10);
      }
      return;
    case 10:
      if (!g_talk.active) {
        ps.playerGaugesShown = 1;
        PlayerRecord& she = She(p);
        she.action = 0;
        she.actionFrame = 0;
        she.battleStance = 1;
        she.poseOverride = 6;
        she.facingLeft = 0;
        she.lockOn = 1;
        she.control = 64;
        StagePhaseEnter(2);
        Background60SetPhase(300);
        ps.playClockRunning = 1;
      }
      return;
    case 2:
      WaveA(pf, kWaveA);
      if (pf >= 200 && pf <= 270 && pf % 5 == 0) {
        // n runs from 0 to 14, so the zigzag goes from x -320 to 380; frame 205 marks (-270,
        // -180).
        const i32 n = (pf - 200) / 5;
        StageMarker((f32)(50 * n - 320), n % 2 == 1 ? -180.0f : -230.0f);
        SoundEffectPlay(kSoundMarker);
      }
      if (d == 0) WaveA(pf, kWaveAEasy);
      if (d == 1) WaveA(pf, kWaveANormal);
      if (d == 2) WaveA(pf, kWaveAHard);
      if (pf == 800) LaserShot(-320.0f, 240.0f, -kPi / 4.0f);
      if (pf >= 800 && StageTableEmpty()) {
        StagePhaseEnter(3);
        Background60SetPhase(310);
        PlayerRecord& she = She(p);
        she.battleStance = 1;
        she.poseOverride = 6;
        she.facingLeft = 0;
      }
      return;
    case 3:
      if (pf == 10) Carrier(701, -900.0f, 300.0f, 2.0f * kPi / 3.0f);
      if (pf == 1700) CautionCarriers();
      if (pf == 150) She(p).comboClock = 1;
      Flyers(pf, kWaveB);
      // The lower bound keeps the count from reading zero before the carrier spawns at frame 10,
      // and the upper one keeps the jump from repeating. The jump leaves 100 frames for the laser
      // before the phase ends.
      if (pf > 100 && pf < 10000 && EnemyCountByKind(700) == 0) {
        LaserShot(320.0f, 300.0f, -2.0f * kPi / 3.0f);
        SetFrame(&pf, 10000);
      }
      if (pf >= 10100) {
        StagePhaseEnter(4);
        Background60SetPhase(320);
        PlayerRecord& she = She(p);
        she.battleStance = 1;
        she.poseOverride = 6;
        she.facingLeft = 1;
      }
      return;
    case 4:
      if (pf == 10) Carrier(702, 900.0f, 300.0f, kPi / 3.0f);
      if (pf == 1700) CautionCarriers();
      if (pf == 300) She(p).comboClock = 1;
      Flyers(pf, kWaveC);
      if (pf == 600) LaserShot(-100.0f, 300.0f, -2.0f * kPi / 3.0f);
      if (pf == 2000) LaserShot(-500.0f, 300.0f, -kPi / 3.0f);
      // Two ways out, around the second laser at 2000. A table empty at 1500 ends the phase at
      // once; one cleared at 2100 waits until 2500.
      if (StageTableEmpty() && ((pf >= 1000 && pf <= 1999) || pf >= 2500)) {
        StagePhaseEnter(5);
        Background60SetPhase(350);
        PlayerRecord& she = She(p);
        she.battleStance = 1;
        she.poseOverride = 7;
        she.facingLeft = 0;
      }
      return;
    case 5: {
      PlayerRecord& she = She(p);
      she.facingLeft = she.position.x <= 0.0f ? 1 : 0;
      Bombard(pf, she);
      if (pf == 250) She(p).comboClock = 1;
      // Stops the clock in the lull between the event-20 craft and the hovers. The bound is above
      // 700, not at it, because the last of those craft spawns at 700 further down; the test after
      // 1750 follows the last hover in the same way.
      if (pf > 700 && pf < 1200 && StageTableEmpty()) She(p).comboClock = 0;
      if (pf == 1250) She(p).comboClock = 1;
      if (pf > 1750 && StageTableEmpty()) She(p).comboClock = 0;
      if (pf == 200) Spawn(20, 220, 450.0f, 250.0f, -kPi / 2.0f, -kPi / 2.0f, 0, 5.0f);
      if (pf == 300) Spawn(20, 220, -450.0f, -250.0f, kPi / 2.0f, kPi / 2.0f, 0, 5.0f);
      if (pf == 600) Spawn(20, 221, 450.0f, -300.0f, kPi / 2.0f, kPi / 2.0f, 0, 5.0f);
      if (pf == 700) Spawn(20, 221, -450.0f, 300.0f, -kPi / 2.0f, -kPi / 2.0f, 0, 5.0f);
      struct Hover {
        i32 frame;
        f32 x, y;
      };
      static constexpr Hover kHovers[] = {{1200, -360, -280}, {1300, 360, 280}, {1600, -250, 350},
                                          {1650, 400, 0},     {1700, 250, -350}, {1750, -400, 0}};
      for (const Hover& h : kHovers) {
        if (h.frame != pf) continue;
        const i32 r = Spawn(30, 300, h.x, h.y, 0.0f, 0.0f, 0, 0.0f);
        // Skips only this craft, so the test for the end of the phase below still runs.
        if (r < 0) continue;
        EnemyTable[(size_t)r].subStep = 10;
        EnemyTable[(size_t)r].scaleX = 2.0f;
      }
      // Bombard runs in this phase only, so leaving before frame 2200 would cut barrage 5 short.
      if (pf >= 2400 && StageTableEmpty()) {
        StagePhaseEnter(6);
        Background60SetPhase(360);
        PlayerRecord& her = She(p);
        her.battleStance = 1;
        her.poseOverride = 6;
        her.facingLeft = 0;
      }
      return;
    }
    case 6:
      if (pf == 10) Carrier(703, -600.0f, -400.0f, kPi / 2.0f);
      if (pf == 500) CautionCarriers();
      if (pf == 100) She(p).comboClock = 1;
      if (pf == 50) Spawn(10, 101, -150.0f, 300.0f, 0.0f, -kPi / 2.0f, 0, 12.0f);
      if (pf == 75) Spawn(10, 100, 200.0f, 280.0f, 0.0f, -5.0f * kPi / 6.0f, 1, 10.0f);
      if (pf == 100) Spawn(10, 100, 0.0f, 300.0f, 0.0f, -kPi / 2.0f, 0, 10.0f);
      if (pf == 125) Spawn(10, 101, 360.0f, 200.0f, 0.0f, -5.0f * kPi / 6.0f, 1, 10.0f);
      if (pf == 600) LaserShot(250.0f, 300.0f, -kPi / 2.0f);
      // Frames from 10000 on belong to the second carrier. An early kill still waits for frame
      // 1000, past the laser at 600. The local pf jumps too, so the tests for 10100 and later wait
      // for later calls.
      if (pf >= 1000 && pf <= 9999 && EnemyCountByKind(700) == 0) {
        SetFrame(&pf, 10000);
        She(p).facingLeft = 1;
        if (d == 1 || d == 2) LaserShot(0.0f, 300.0f, -kPi / 2.0f);
      }
      if (pf >= 10100 && pf <= 10150 && pf % 5 == 0) {
        const i32 n = (pf - 10100) / 5;
        StageMarker(n % 2 == 1 ? 270.0f : 320.0f, (f32)(275 - 50 * n));
        SoundEffectPlay(kSoundMarker);
      }
      if (pf == 10100) Carrier(704, 600.0f, -400.0f, kPi / 2.0f);
      if (pf == 10600) CautionCarriers();
      if (pf == 10200) She(p).comboClock = 1;
      if (pf == 10500) Spawn(10, 101, -250.0f, 300.0f, 0.0f, -kPi / 2.0f, 0, 12.0f);
      if (d == 1 || d == 2) {
        if (pf == 10600) Spawn(10, 100, -50.0f, 300.0f, 0.0f, -kPi / 2.0f, 1, 10.0f);
        if (pf == 10800) Spawn(10, 101, 50.0f, 300.0f, 0.0f, -kPi / 2.0f, 0, 14.0f);
      }
      if (pf == 10900) Spawn(10, 100, -200.0f, 300.0f, 0.0f, -kPi / 2.0f, 1, 11.0f);
      // The second carrier spawned at 10100, so the count is meaningful here. If it is gone by
      // 10500, the craft due after that frame never come.
      if (pf >= 10500 && EnemyCountByKind(700) == 0) {
        StagePhaseEnter(7);
        She(p).facingLeft = 0;
        Background60SetPhase(400);
      }
      return;
    case 7:
      // The tables have three entries; d is unsigned, so an upper bound is enough.
      if (d <= 2) {
        if (pf == 100) LaserPairShot(kPairs100[d]);
        if (pf == 400) LaserPairShot(kPairs400[d]);
      }
      // Skips frames 801 to 999 once the laser pairs are done.
      if (pf == 800) {
        SetFrame(&pf, 1000);
        return;
      }
      // From zoom 1 this takes about 250 frames, so the carriers of frame 1010 arrive while the
      // view is still widening.
      if (pf > 1000 && gScreenView.zoom < 1.25f) {
        ps.arenaRadius = 0.0f;
        gScreenView.zoom += 0.001f;
        ArenaFollowsZoom();
      }
      if (pf == 1010) {
        Carrier(705, -600.0f, 0.0f, kPi / 2.0f);
        Carrier(706, 600.0f, 0.0f, kPi / 2.0f);
      }
      if (pf == 1100) She(p).comboClock = 1;
      if (pf == 1600) CautionCarriers();
      // Tested after the spawns above, so at frame 1010 both carriers are already counted.
      if (pf >= 1010 && EnemyCountByKind(700) == 0 && She(p).action != 12) {
        StagePhaseEnter(11);
        TalkInit(61);
        BgmRequest(0, true);
        PlayerRecord& she = She(p);
        she.facingLeft = 0;
        she.battleStance = 1;
        she.poseOverride = 6;
        she.action = 2;
        she.actionFrame = 0;
        she.control = 62;
        // The 200 goes with phase 11, which sets scriptSpeed to 0 from frame 200; phase 16's walk
        // of 100 is likewise stopped at frame 99 of phase 12.
        StageWalkTo(&she, 100.0f, 0.0f, 200.0f);
        const i32 b = Spawn(1000, 900, -150.0f, 360.0f, 0.0f, 0.0f, 0, 0.0f);
        // Overrides the row's hittable 1 for the talk. This script does not set it back.
        if (b >= 0) EnemyTable[(size_t)b].hittable = 0;
        ps.playClockRunning = 0;
      }
      return;
    case 11:
      // Going from 1.25 to 1 takes about 500 frames, which fits before the earliest exit at 721.
      if (gScreenView.zoom > 1.0f) {
        ps.arenaRadius = 0.0f;
        gScreenView.zoom -= 0.0005f;
        ArenaFollowsZoom();
      }
      if (pf >= 200) She(p).scriptSpeed = 0.0f;
      if (pf > 720 && !g_talk.active) {
        StagePhaseEnter(16);
        PlayerRecord& she = She(p);
        she.action = 0;
        she.actionFrame = 0;
        she.poseOverride = 5;
        she.control = 64;
        ps.arenaRadius = 0.0f;
        // Repeated float steps need not land on exactly 1, so the zoom and arena are set outright
        // for the battle.
        gScreenView.zoom = 1.0f;
        ps.arenaHalfWidth = 320.0f;
        ps.arenaHalfHeight = 240.0f;
        ps.bossGaugeShown = 1;
        ps.playClockRunning = 1;
      }
      return;
    case 16: {
      const i32 b = EnemyFindById(BossUniqueId);
      // The battle ends only when the boss is found in routine 980. If its record vanished first,
      // this phase would wait forever.
      if (b < 0 || EnemyTable[(size_t)b].routine != 980) return;
      StagePhaseEnter(12);
      BgmRequest(0, true);
      PlayerRecord& she = She(p);
      StageBossBonus(&she);
      she.action = 2;
      she.actionFrame = 0;
      she.facingLeft = 0;
      StageWalkTo(&she, 100.0f, 0.0f, 100.0f);
      she.control = 62;
      ps.playClockRunning = 0;
      MissileDestroyType(6920);
      MissileDestroyType(6925);
      return;
    }
    case 12:
      if (pf == 99) {
        She(p).scriptSpeed = 0.0f;
        TalkInit(62);
      }
      // Comes after the talk's start at frame 99, so an inactive talk here means it has finished.
      if (pf > 100 && !g_talk.active) {
        StageEndCleared();
        ps.phaseFrames = 0;
      }
      return;
    default:
      return;
  }
}

// The city's distant rumble: every 300th frame for sure, at the other hundreds now and then.
void Rumble() {
  // Read after Phase has run, so on a change the new phase decides. Phases 3 to 7 and the talk
  // before the battle stay quiet.
  const u32 phase = gPlayState.phase;
  if (phase != 2 && phase != 10 && phase != 12 && phase != 16) return;
  StageRumble();
}

}  // namespace

// ArenaFollowsZoom comes last, so the arena matches the zoom even in phases that never touch it,
// and half sizes written by a phase are replaced.
void StageScript6() {
  const i32 p = StageManualPlayer();
  if (p < 0) return;
  Phase(p);
  Rumble();
  ArenaFollowsZoom();
}
