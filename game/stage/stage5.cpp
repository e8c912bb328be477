// Stage 5's timeline: the opening talk, six waves (trolls, humps, gorgons, flying trolls and the
// bouq's two passes), two missile barrages, the boss nath's entrance with talk 52, the battle,
// and the closing talk 53 in which a laser falls and the boss departs.
#include <math.h>

#include "engine/random.h"
#include "game/background/background50.h"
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

namespace {

// Runs the stage as a state machine on gPlayState.phase: StageScript5 hands Phase to StageDirect,
// and Phase uses the phase number and its frame pf to decide what happens. Spawns and markers fire
// on exact frames, through small helpers that call StageSpawn and then overwrite fields of the new
// record. Waves end once their last spawn frame is past and the enemies are gone. From phase 4 on
// the numbers run 4, 5, 15, 7, 8, 11, 16, 12, so they are labels and not an order. The closing
// phases also wait on the talk and on the boss's routine number.
constexpr i32 kSoundMarker = 54;
constexpr i32 kSoundMissile = 20;

// Gives a reference, so a write through it lands in the live player record; p has to be a valid
// index.
PlayerRecord& She(i32 p) { return PlayerList[(size_t)p]; }

// Phase gets pf by value, so a jump in time needs two writes: the local copy, which the rest of
// the same call goes on reading, and the stored counter, which carries the jump past this call.
void SetFrame(i32* pf, i32 value) {
  *pf = value;
  gPlayState.phaseFrames = (u32)value;
}

// The speed is signed: trolls from the right come with heading kPi, a negative speed and mirrored
// set. A negative index from StageSpawn means there is no record to fill in, so the troll is
// skipped and the timeline goes on.
void Troll(f32 x, f32 y, f32 heading, f32 speed, bool mirrored) {
  const i32 r = StageSpawn(10, 100, x, y);
  if (r < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)r];
  e.angle = 0.0f;
  e.heading = heading;
  e.speed = speed;
  if (mirrored) e.mirror = 1;
}

// A spawn that starts standing: its sub-step 100, unmirrored, facing and heading 0.
void StandStill(EnemyRecord& e) {
  e.subStep = 100;
  e.mirror = 0;
  e.angle = 0.0f;
  e.heading = 0.0f;
}

void Hump(f32 x, f32 y) {
  const i32 r = StageSpawn(20, 200, x, y);
  if (r < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)r];
  StandStill(e);
  e.speed = 0.0f;
  e.hittable = 1;
}

// step < 0: the gorgon keeps the step its creation gave it.
void Gorgon(f32 x, f32 y, f32 angle, f32 heading, f32 speed, i32 step) {
  const i32 r = StageSpawn(60, 600, x, y);
  if (r < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)r];
  e.angle = angle;
  e.heading = heading;
  e.speed = speed;
  // Phase 2 passes -1 and phase 5 passes 1 or 2. A given step starts from its sub-step 0 and
  // unmirrored, whatever the creation left there.
  if (step >= 0) {
    e.step = step;
    e.subStep = 0;
    e.mirror = 0;
  }
}

void FlyingTroll(f32 x, f32 y, f32 heading) {
  const i32 r = StageSpawn(15, 150, x, y);
  if (r < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)r];
  e.angle = 0.0f;
  e.heading = heading;
  e.speed = 6.0f;
  e.scaleX = 0.5f;
  // The body's row creates it hittable; this write takes that back for the flying entrance.
  e.hittable = 0;
  e.subStep = 100;
}

// The bouq's records go to the front of the table; its kind-501 part is found again by kind.
void Bouq(f32 x, f32 y, i32 routine, bool firstPass) {
  const i32 r = StageSpawn(50, routine, x, y);
  if (r < 0) return;
  {
    EnemyRecord& e = EnemyTable[(size_t)r];
    StandStill(e);
    e.aux = 0.0125f;
    e.scaleX = 0.5f;
  }
  // The search has to follow the spawn, which creates the part. If it finds none, the body is
  // already set up and stays as it is.
  const i32 part = EnemyFindByKind(501);
  if (part < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)part];
  e.subStep = 100;
  // The part's row gives it routine 510; the first pass replaces that with 512, and the second
  // pass leaves it.
  if (firstPass) e.routine = 512;
}

// The warning sweeps: one step (all its markers) every fifth frame, then the beep. An odd step
// takes the second of the two values.
void SweepWave1(i32 pf) {
  // Frames 5 to 50 give k = 1 to 10. The right column runs from y 225 to -225 while the left runs
  // the other way: frame 5 marks (270, 225) and (-270, -225), frame 50 marks (320, -225) and
  // (-320, 225).
  if (pf < 5 || pf > 50 || pf % 5 != 0) return;
  const i32 k = pf / 5;
  const bool odd = k % 2 == 1;
  StageMarker(odd ? 270.0f : 320.0f, (f32)(275 - 50 * k));
  StageMarker(odd ? -270.0f : -320.0f, (f32)(50 * k - 275));
  SoundEffectPlay(kSoundMarker);
}

void SweepWave5(i32 pf) {
  // Fifteen markers, m = 0 to 14, run from x -320 to 380 in a zigzag between y -230 and -180,
  // ahead of the gorgons that rise from below at frame 2200.
  if (pf < 2000 || pf > 2070 || pf % 5 != 0) return;
  const i32 m = (pf - 2000) / 5;
  StageMarker((f32)(50 * m - 320), m % 2 == 1 ? -180.0f : -230.0f);
  SoundEffectPlay(kSoundMarker);
}

void SweepBarrage1(i32 pf) {
  if (pf < 200 || pf > 270 || pf % 5 != 0) return;
  const i32 m = (pf - 200) / 5;
  const bool odd = m % 2 == 1;
  StageMarker((f32)(50 * m - 295), odd ? 240.0f : 190.0f);
  // Both arms of the sweep start from one corner. At m = 0 this marker would fall on (-295, 190),
  // just where the line above has put one, so the second arm begins at m = 1.
  if (m >= 1) StageMarker(odd ? -245.0f : -295.0f, (f32)(190 - 50 * m));
  SoundEffectPlay(kSoundMarker);
}

void SweepBarrage2(i32 pf) {
  // This is the first barrage's sweep turned through the centre: m = 1 marks (245, -240) and (245,
  // -140), where the other marks (-245, 240) and (-245, 140). It starts at m = 1, so the corner
  // itself gets no marker.
  if (pf < 5 || pf > 70 || pf % 5 != 0) return;
  const i32 m = pf / 5;
  const bool odd = m % 2 == 1;
  StageMarker((f32)(295 - 50 * m), odd ? -240.0f : -190.0f);
  StageMarker(odd ? 245.0f : 295.0f, (f32)(50 * m - 190));
  SoundEffectPlay(kSoundMarker);
}

// The barrage windows by difficulty: first frame, last frame, period.
struct Window {
  // Both ends are inclusive. The period counts from frame 0 of the phase and not from the window's
  // start.
  i32 from, to, every;
};
// Indexed by difficulty 0 to 2. The row {400, 700, 30} fires first at 420, the first multiple of
// 30 inside it, and last at 690, which makes ten missiles.
constexpr Window kBarrage1[3] = {{400, 700, 30}, {300, 700, 20}, {200, 700, 15}};
constexpr Window kBarrage2[3] = {{200, 600, 30}, {100, 600, 20}, {100, 700, 15}};

// One missile from 500 units out, turned by base plus a random spread; at HARD its heading is
// spread too, drawn after the origin's.
void Barrage(i32 pf, const Window (&windows)[3], f32 base, f32 heading) {
  const u32 d = gPlayState.difficulty;
  if (d > 2) return;
  const Window& w = windows[d];
  if (pf < w.from || pf > w.to || pf % w.every != 0) return;
  const f32 r = GetRandomFloat(-0.5f, 0.5f);
  f32 v[2] = {500.0f, 0.0f};
  // Each caller's heading is its base turned by half a circle, so missiles fly back across the
  // field. The heading does not follow r: they fly parallel below HARD, up to 500 * sin(0.5),
  // about 240 units, to either side of the line through the centre.
  VectorRotate(v, base + r);
  f32 angle = heading;
  if (d == 2) {
    const f32 spread = GetRandomFloat(-0.2f, 0.2f);
    angle = heading + spread;
  }
  const Vector3 origin = {v[0], v[1], 0.0f};
  MissileCreate(origin, 5001, angle, (ObjectHandle)-1, 2);
  // The sound has its own period, so a denser barrage does not play it for each missile: with
  // period 20 all of them sound, with 30 every second one, with 15 every fourth.
  if (pf % 20 == 0) SoundEffectPlay(kSoundMissile);
}

// She faces the centre while she stands on either side of it.
void FaceCentre(PlayerRecord& she) { she.facingLeft = she.position.x <= 0.0f ? 1 : 0; }

// The barrage phases open with her standing in pose 6, facing the screen's right.
void StandFacingRight(PlayerRecord& she) {
  she.battleStance = 1;
  she.poseOverride = 6;
  she.actionFrame = 0;
  she.facingLeft = 0;
}

// The half ellipse of wave 1's hump fan.
Vector3 FanPoint(i32 i) {
  // For i = 0 to 6, t runs from -1.5 to 1.5. The middle point i = 3 is (-250, 0), and the ends are
  // about (-157, -200) and (-157, 200).
  const f32 t = (f32)(i - 3) * 0.5f;
  return {-100.0f * cosf(t) - 150.0f, 200.0f * sinf(t), 0.0f};
}

// Called with the current frame of the phase. Most events test pf for equality, so a jump must
// land before the next event it should keep: phase 1 jumps to 2000, ahead of the markers at 2100.
void Phase(i32 p, i32 pf) {
  PlayState& ps = gPlayState;
  switch (ps.phase) {
    case 0: {
      StageArenaOpen(10, true);
      PlayerRecord& she = She(p);
      she.position.x = 100.0f;
      she.position.y = 0.0f;
      StageHeroineStart(&she, 0, 64, 1);
      TalkInit(50);
      return;
    }
    case 10:
      StageFlightAfterTalk(&She(p), 1);
      return;
    case 1:
      SweepWave1(pf);
      if (pf == 100) Troll(-400.0f, 300.0f, 0.0f, 2.0f, false);
      if (pf == 150) Troll(-380.0f, 100.0f, 0.0f, 2.0f, false);
      if (pf == 350) Troll(400.0f, 300.0f, kPi, -2.0f, true);
      if (pf == 450) Troll(380.0f, 100.0f, kPi, -2.0f, true);
      // Opens at 501, after the last of these trolls at 450. It counts bodies of kind 100, and
      // once they are gone it cuts the wait short; if one lives past 1999, the fan comes all the
      // same.
      if (pf >= 501 && pf <= 1999 && EnemyCountByKind(100) == 0) {
        SetFrame(&pf, 2000);
        return;
      }
      for (i32 i = 0; i <= 6; ++i) {
        if (pf == 2100 + 5 * i) {
          const Vector3 at = FanPoint(i);
          StageMarker(at.x, at.y);
          SoundEffectPlay(kSoundMarker);
        }
        // Each hump rises 50 frames after its marker. Both take their place from FanPoint(i), so
        // marker and hump cannot drift apart.
        if (pf == 2150 + 5 * i) {
          const Vector3 at = FanPoint(i);
          Hump(at.x, at.y);
        }
      }
      if (pf == 2200) {
        Troll(-400.0f, 390.0f, 0.0f, 2.0f, false);
        Troll(-400.0f, 80.0f, 0.0f, 2.0f, false);
      }
      if (pf > 2300 && StageTableEmpty()) {
        She(p).comboClock = 0;
        StagePhaseEnter(2);
      }
      return;
    case 2:
      if (pf == 100) {
        She(p).comboClock = 1;
        Gorgon(50.0f, -300.0f, 0.0f, 0.0f, 2.0f, -1);
      }
      if (pf == 400) Gorgon(50.0f, 300.0f, 0.0f, 0.0f, -2.0f, -1);
      if (pf >= 500 && pf <= 800 && pf % 50 == 0) {
        // The x bounds stand reversed, as the hump positions always have.
        const f32 x = GetRandomFloat(0.0f, -200.0f);
        const f32 y = GetRandomFloat(-200.0f, 200.0f);
        Hump(x, y);
      }
      // The table may be empty long before the phase may end at 1001. The combo clock stops as
      // soon as it is, and the next wave's first spawn sets it to 1 again.
      if (pf > 800 && StageTableEmpty()) She(p).comboClock = 0;
      if (pf > 1000 && StageTableEmpty()) {
        She(p).comboClock = 0;
        StagePhaseEnter(3);
      }
      return;
    case 3:
      if (pf == 100) {
        She(p).comboClock = 1;
        Troll(500.0f, 350.0f, kPi, -3.5f, true);
      }
      if (pf == 150) Troll(-500.0f, 80.0f, 0.0f, 3.5f, false);
      if (pf == 200) Troll(550.0f, 200.0f, kPi, -3.5f, true);
      if (pf == 250) Troll(-550.0f, 300.0f, 0.0f, 3.5f, false);
      if (pf > 250 && StageTableEmpty()) She(p).comboClock = 0;
      // Action 12 holds the phase open, here and in phase 8, because the step that follows takes
      // over her pose or action.
      if (pf > 1000 && StageTableEmpty() && She(p).action != 12) {
        StageStandAfterWave(&She(p), 4, 6);
      }
      return;
    case 4:
      FaceCentre(She(p));
      if (pf == 350) {
        She(p).comboClock = 1;
        FlyingTroll(-360.0f, 50.0f, 0.0f);
      }
      if (pf == 400) FlyingTroll(360.0f, 50.0f, kPi);
      if (pf == 500) Bouq(0.0f, 0.0f, 502, true);
      if (pf == 770) FlyingTroll(360.0f, -100.0f, kPi);
      if (pf == 820) FlyingTroll(-360.0f, -100.0f, 0.0f);
      if (pf > 1000 && StageTableEmpty()) {
        PlayerRecord& she = She(p);
        she.comboClock = 0;
        StagePhaseEnter(5);
        she.battleStance = 1;
        she.actionFrame = 0;
        she.poseOverride = 7;
      }
      return;
    case 5:
      FaceCentre(She(p));
      if (pf == 200) {
        She(p).comboClock = 1;
        Gorgon(400.0f, 390.0f, -kPi / 2.0f, -kPi / 2.0f, -3.0f, 1);
        Gorgon(-400.0f, 390.0f, -kPi / 2.0f, -kPi / 2.0f, 3.0f, 1);
      }
      // The window opens only after the spawn at 200, since the table is empty before it and the
      // jump would skip the gorgons. There is no return: the rest of this call goes on with frame
      // 550.
      if (pf >= 201 && pf <= 549 && StageTableEmpty()) SetFrame(&pf, 550);
      for (i32 j = 0; j <= 5; ++j) {
        const f32 y = (f32)(200 - 80 * j);
        if (pf == 600 + 5 * j) {
          StageMarker(300.0f, y);
          StageMarker(-300.0f, y);
          SoundEffectPlay(kSoundMarker);
        }
        if (pf == 650 + 5 * j) {
          Hump(300.0f, y);
          Hump(-300.0f, y);
        }
      }
      if (pf >= 801 && pf <= 1899 && StageTableEmpty()) {
        SetFrame(&pf, 1900);
        She(p).comboClock = 0;
      }
      SweepWave5(pf);
      if (pf == 2200) {
        She(p).comboClock = 1;
        // The two angles lean 0.55 to either side of kPi / 2, about 1.5708 + 0.55 and 1.5708 -
        // 0.55, while both headings are kPi / 2 itself.
        Gorgon(540.0f, -350.0f, 2.1207964f, kPi / 2.0f, -3.0f, 2);
        Gorgon(-540.0f, -350.0f, 1.0207963f, kPi / 2.0f, 3.0f, 2);
      }
      if (pf == 2300) Gorgon(0.0f, -440.0f, kPi / 2.0f, kPi / 2.0f, 0.0f, 2);
      if (pf > 2300 && StageTableEmpty()) {
        She(p).comboClock = 0;
        StagePhaseEnter(15);
      }
      return;
    case 15:
      if (pf == 500) Bouq(0.0f, 1000.0f, 500, false);
      if (pf == 600)
        for (size_t i = 0; i < EnemyTable.size(); ++i) {
          // Tags the body and its four parts of kind 502, each by its own unique ID, 100 frames
          // after the spawn.
          const EnemyRecord& e = EnemyTable[i];
          if (e.kind == 500 || e.kind == 502) MessageAdd(e.position, 4, e.uniqueId);
        }
      if (pf == 700) She(p).comboClock = 1;
      FaceCentre(She(p));
      // Before frame 500 the table is empty because the bouq has not come yet, so the frame test
      // has to stand beside the empty test.
      if (pf > 500 && StageTableEmpty()) {
        StagePhaseEnter(7);
        Background50SetPhase(7);
        StandFacingRight(She(p));
      }
      return;
    case 7:
      if (pf == 300) She(p).comboClock = 1;
      SweepBarrage1(pf);
      Barrage(pf, kBarrage1, 0.75f * kPi, -kPi / 4.0f);
      if (pf == 300) Troll(-400.0f, 300.0f, 0.0f, 2.0f, false);
      if (pf == 320) Troll(-380.0f, 100.0f, 0.0f, 2.0f, false);
      if (pf == 360) Troll(-420.0f, 200.0f, 0.0f, 2.0f, false);
      if (pf > 800 && StageTableEmpty()) {
        StagePhaseEnter(8);
        Background50SetPhase(8);
        StandFacingRight(She(p));
      }
      return;
    case 8:
      SweepBarrage2(pf);
      Barrage(pf, kBarrage2, -kPi / 4.0f, 0.75f * kPi);
      // Humps come in bursts of three, where pf % 90 is 0, 15 or 30: 90, 105, 120, then 180, 195,
      // 210, up to 480. Frame 0 is left out, so the first burst is only 15 and 30.
      if (pf <= 500 && pf % 90 <= 30 && pf % 15 == 0 && pf > 0) {
        const f32 x = GetRandomFloat(-300.0f, 300.0f);
        const f32 y = GetRandomFloat(-200.0f, 200.0f);
        Hump(x, y);
      }
      if (pf > 500 && StageTableEmpty()) She(p).comboClock = 0;
      if (pf > 1000 && StageTableEmpty() && She(p).action != 12) {
        const i32 b = StageSpawn(1000, 900, -200.0f, 0.0f);
        if (b >= 0) {
          EnemyRecord& e = EnemyTable[(size_t)b];
          e.speed = 0.0f;
          e.angle = 0.0f;
          e.heading = 0.0f;
          e.mirror = 0;
        }
        TalkInit(52);
        StagePhaseEnter(11);
        PlayerRecord& she = She(p);
        she.battleStance = 1;
        she.action = 2;
        she.actionFrame = 0;
        // Control stays 0x3E while she is walked to her place in 100 frames; phase 11 stops her
        // and sets it to 64 at its frame 100.
        she.control = 0x3E;
        she.comboClock = 0;
        StageWalkTo(&she, 100.0f, 0.0f, 100.0f);
        ps.playClockRunning = 0;
      }
      return;
    case 11:
      if (pf == 100) {
        PlayerRecord& she = She(p);
        she.scriptSpeed = 0.0f;
        she.battleStance = 1;
        she.control = 64;
      }
      // Both conditions matter: a talk closed early still waits for the walk to end, and a long
      // talk holds the battle back.
      if (pf >= 100 && !g_talk.active) {
        StagePhaseEnter(16);
        BgmRequest(12, true);
        // The boss is looked up by its fixed ID each time, so no table index has to be kept from
        // one frame to the next.
        const i32 b = EnemyFindById(BossUniqueId);
        if (b >= 0) {
          EnemyRecord& e = EnemyTable[(size_t)b];
          e.routine = 810;
          e.stepTimer = 0;
          ps.bossGaugeShown = 1;
        }
        PlayerRecord& she = She(p);
        she.action = 0;
        she.actionFrame = 0;
        ps.playClockRunning = 1;
      }
      return;
    case 16: {
      const i32 b = EnemyFindById(BossUniqueId);
      if (b < 0) return;
      PlayerRecord& she = She(p);
      she.facingLeft = EnemyTable[(size_t)b].position[0] > 0.0f ? 1 : 0;
      // The boss's routine number is the signal between boss and script: 950 ends the battle here,
      // then phase 12 writes 990 and waits for 999.
      if (EnemyTable[(size_t)b].routine == 950) {
        StagePhaseEnter(12);
        BgmRequest(0, true);
        she.action = 2;
        she.actionFrame = 0;
        she.facingLeft = 0;
        StageWalkTo(&she, 80.0f, 0.0f, 100.0f);
        she.control = 0x3E;
        ps.playClockRunning = 0;
      }
      return;
    }
    case 12: {
      PlayerRecord& she = She(p);
      // Frames below 1000 are the walk and those from 1000 on are the talk. The jump at 99
      // separates them, and the return leaves the talk's checks to the next call.
      if (pf < 1000) {
        // The walk ends one frame short of its hundred.
        if (pf == 99) {
          SetFrame(&pf, 1000);
          TalkInit(53);
          she.scriptSpeed = 0.0f;
        }
        return;
      }
      const bool talking = g_talk.active != 0;
      if (talking && g_talk.line == 17) {
        if (g_talk.state == TALK_TEXT && g_talk.stateFrames == 10) {
          SlowSet(150);
          const Vector3 at = {-100.0f, 240.0f, 0.0f};
          LaserCreate(6000, &at, -kPi / 2.0f, (u32)-1, 2);
        }
        she.poseOverride = 0;
      } else {
        if (g_talk.line >= 18 || !talking) {
          const i32 b = EnemyFindById(BossUniqueId);
          if (b >= 0 && EnemyTable[(size_t)b].routine == 950) {
            EnemyTable[(size_t)b].routine = 990;
            EnemyTable[(size_t)b].stepTimer = 0;
          }
        }
        if (talking && g_talk.line == 19) {
          // After 50 frames of the line she drifts left by 0.5 a frame. From about x 80 to -50
          // that takes some 260 frames, or less if the line ends sooner.
          if (g_talk.stateFrames > 50 && she.position.x > -50.0f) {
            she.poseOverride = 6;
            she.position.x -= 0.5f;
          } else {
            she.poseOverride = 0;
          }
        } else if (g_talk.line == 18) {
          she.poseOverride = 11;
          gBackground50.lightLevel = 0.1f;
        } else {
          she.poseOverride = 0;
        }
      }
      const i32 b = EnemyFindById(BossUniqueId);
      // Waits for both the boss's departure and the end of the talk, whichever comes last.
      if (b >= 0 && EnemyTable[(size_t)b].routine == 999 && !talking) {
        StageBossBonus(&she);
        StageEndCleared();
        // pf is not read again in this call, so only the stored counter is reset. It puts the
        // phase back under the early return for frames below 1000, ahead of the bonus.
        ps.phaseFrames = 0;
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace

// Phase keeps no static data: what has to last between calls lives in gPlayState, the talk and the
// player and enemy tables.
void StageScript5() {
  StageDirect(Phase);
}
