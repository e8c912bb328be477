// Stage 2's timeline: the opening talk, five wave phases (flyers, pairs, heavies, the large
// enemy and the appearing enemies), the boss cih's entrance with its talk, and the battle.
#include <math.h>

#include "game/effect/message.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/bgm.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/talk.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

// Plays the stage from tables of timed spawns and a switch over gPlayState.phase. StageScript2
// gives Phase to StageDirect as a callback; Phase compares the frame count with the rows, spawns
// the matches and moves on when the field is clear. Skip shortens the wait between groups by
// changing both the caller's count and the shared one. Because of that, the order of Rows and Skip
// calls in a case matters: rows listed after a Skip can spawn in the same call.
PlayerRecord& She(i32 p) { return PlayerList[(size_t)p]; }

// Names the side an enemy comes from: kRight sets mirror 1 and heading pi, kLeft mirror 0 and
// heading 0.
enum Form { kRight, kLeft };

struct WaveRow {
  i32 frame;
  i32 event;
  Form form;
  i32 routine;
  f32 speed;
  f32 x, y;
};

void SpawnRow(const WaveRow& w) {
  const i32 r = StageSpawn(w.event, w.routine, w.x, w.y);
  // Without a record there is nothing to set up, and the row is not tried again.
  if (r < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)r];
  e.angle = 0.0f;
  e.mirror = w.form == kRight ? 1 : 0;
  e.heading = w.form == kRight ? kPi : 0.0f;
  e.speed = w.speed;
}

void SpawnRows(i32 pf, const WaveRow* rows, size_t count) {
  // Goes through the whole table instead of stopping at the first match, since rows may share a
  // frame: kWave2a sends two enemies at 100 and two at 450.
  for (size_t i = 0; i < count; ++i)
    if (rows[i].frame == pf) SpawnRow(rows[i]);
}

bool FieldClear() { return StageTableEmpty(); }

// Skip ahead: (a < f < b) on a clear field jumps to b.
bool Skip(i32* pf, i32 a, i32 b) {
  // Both bounds are exclusive. With a = 500, the group of frame 500 has been sent before a clear
  // field counts, and at b itself the jump cannot repeat.
  if (*pf > a && *pf < b && FieldClear()) {
    *pf = b;
    gPlayState.phaseFrames = (u32)b;
    return true;
  }
  return false;
}

const WaveRow kWave1a[] = {{400, 20, kRight, 200, 8.0f, 300, -300}, {450, 20, kRight, 200, 8.0f, 200, -400}, {500, 20, kRight, 200, 9.0f, 300, -300}};
const WaveRow kWave1b[] = {{1010, 20, kRight, 200, 9.0f, 400, -350}, {1050, 20, kRight, 200, 8.0f, 100, -450},
                           {1200, 20, kRight, 200, 8.0f, 200, -350}, {1250, 20, kRight, 200, 9.0f, 200, -300}};
// Routines 100 and 105 come in pairs at opposite y on the same frame.
const WaveRow kWave2a[] = {{100, 10, kLeft, 100, 7.5f, -360, 50}, {100, 10, kLeft, 105, 7.5f, -360, -50},
                           {300, 30, kLeft, 300, 2.4f, -450, 0}, {450, 10, kLeft, 100, 7.5f, -550, 20},
                           {450, 10, kLeft, 105, 7.5f, -550, -20}};
const WaveRow kWave2b[] = {{1050, 20, kRight, 200, 9.0f, 300, -300}, {1100, 20, kRight, 200, 9.0f, 300, -500},
                           {1200, 20, kRight, 200, 8.0f, 300, -300}};
// The first frame, 3500, is also the target of the Skip before it, so the two numbers must be
// changed together. The same holds for kWave2d at 4500 and kWave4b at 3000.
const WaveRow kWave2c[] = {{3500, 10, kRight, 100, 7.5f, 460, 50}, {3510, 10, kRight, 105, 7.5f, 460, -50},
                           {3700, 30, kRight, 300, 2.4f, 450, 0}};
const WaveRow kWave2d[] = {{4500, 30, kRight, 300, 2.4f, 450, 150}, {4500, 30, kRight, 300, 2.4f, 450, -150}};
const WaveRow kWave4a[] = {{100, 20, kRight, 200, 9.0f, 250, -350}, {120, 20, kRight, 205, 9.0f, 250, 350},
                           {140, 20, kRight, 200, 8.0f, 300, -480}, {160, 20, kRight, 205, 8.0f, 300, 480}};
const WaveRow kWave4b[] = {{3000, 30, kRight, 300, 2.4f, 520, 0}, {3050, 10, kRight, 100, 7.5f, 380, 20},
                           {3050, 10, kRight, 105, 7.5f, 380, -20}, {3150, 10, kRight, 100, 7.5f, 440, 80},
                           {3150, 10, kRight, 105, 7.5f, 440, -80}};
// Holds only time and place, as phase 5 uses event 25 with routine 250 for each of these.
struct Appear {
  i32 frame;
  f32 x, y;
};
const Appear kWave5[] = {{400, -200, 160}, {450, 300, -100}, {550, 0, -200}, {600, 200, 100},
                         {700, -320, -150}, {850, 50, 10}, {900, -350, 60}, {1000, -90, -60}};

template <size_t N>
void Rows(i32 pf, const WaveRow (&rows)[N]) {
  SpawnRows(pf, rows, N);
}

// The flag depends only on which side of x = 0 she is; exactly 0 counts with the negative side.
void FaceBoss(PlayerRecord& she) { she.facingLeft = she.position.x <= 0.0f ? 1 : 0; }

void Phase(i32 p, i32 pf) {
  PlayState& ps = gPlayState;
  switch (ps.phase) {
    case 0: {
      StageArenaOpen(10, true);
      StageHeroineStart(&She(p), 0, 64, 1);
      TalkInit(21);
      return;
    }
    case 10:
      StageFlightAfterTalk(&She(p), 1);
      return;
    case 1:
      Rows(pf, kWave1a);
      // Returning is fine here because no row is due at 1000; the next one comes at 1010.
      if (Skip(&pf, 500, 1000)) return;
      Rows(pf, kWave1b);
      if (pf > 1300 && FieldClear()) {
        She(p).comboClock = 0;
        ps.phase = 2;
        ps.phaseFrames = 0;
      }
      return;
    case 2:
      if (pf == 150) She(p).comboClock = 1;
      Rows(pf, kWave2a);
      if (Skip(&pf, 500, 1000)) return;
      Rows(pf, kWave2b);
      // No return after this jump: it lands on 3500, and the rows for that frame have to be
      // matched by the next call with the updated pf.
      Skip(&pf, 1200, 3500);
      Rows(pf, kWave2c);
      Skip(&pf, 3700, 4500);
      Rows(pf, kWave2d);
      // Strictly greater, so a jump to 4500 in this same call cannot also end the phase.
      if (pf > 4500 && FieldClear()) {
        She(p).comboClock = 0;
        ps.phase = 3;
        ps.phaseFrames = 0;
      }
      return;
    case 3:
      if (pf == 100) {
        const i32 r = StageSpawn(50, 500, 400.0f, -250.0f);
        if (r >= 0) {
          EnemyRecord& e = EnemyTable[(size_t)r];
          e.angle = kPi;
          e.mirror = 0;
          e.heading = kPi;
          e.speed = 0.0f;
        }
      }
      if (pf == 300) {
        // If the large enemy is already gone there is nothing to label.
        if (FieldClear()) return;
        for (size_t i = 0; i < EnemyTable.size(); ++i) {
          const EnemyRecord& e = EnemyTable[i];
          if (e.kind == 500 || e.kind == 505) MessageAdd(e.position, 4, e.uniqueId);
        }
      }
      if (pf == 500) She(p).comboClock = 1;
      // Even a quick win waits until frame 1001 before the next phase.
      if (pf > 1000 && FieldClear()) {
        ps.phase = 4;
        ps.phaseFrames = 0;
      }
      return;
    case 4:
      if (pf == 150) She(p).comboClock = 1;
      Rows(pf, kWave4a);
      Skip(&pf, 200, 3000);
      Rows(pf, kWave4b);
      if (pf > 3150 && FieldClear()) {
        StageStandAfterWave(&She(p), 5, 6);
      }
      return;
    case 5:
      FaceBoss(She(p));
      if (pf == 650) She(p).comboClock = 1;
      for (const Appear& a : kWave5) {
        // An exact match, so each entry appears on its own frame; a failed spawn moves on to the
        // next entry.
        if (a.frame != pf) continue;
        const i32 r = StageSpawn(25, 250, a.x, a.y);
        if (r < 0) continue;
        EnemyRecord& e = EnemyTable[(size_t)r];
        e.angle = 0.0f;
        e.heading = kPi;
        // Starts with no width, and its horizontal scale has to grow before it can be seen.
        e.scaleX = 0.0f;
        e.speed = 0.0f;
      }
      // Waits for the player to leave action 12 as well, then stops both clocks until the boss
      // battle starts them again.
      if (pf > 1000 && FieldClear() && She(p).action != 12) {
        She(p).comboClock = 0;
        ps.phase = 11;
        ps.phaseFrames = 0;
        ps.playClockRunning = 0;
      }
      return;
    case 11:
      // A short window instead of one exact frame. Once the boss is in the table the field is no
      // longer clear, which keeps this block from running a second time.
      if (pf < 10 && FieldClear()) {
        const i32 r = StageSpawn(1000, 900, 0.0f, 300.0f);
        if (r >= 0) {
          EnemyRecord& e = EnemyTable[(size_t)r];
          e.angle = 0.0f;
          e.heading = -2.0f;
          e.speed = 1.0f;
          e.mirror = 0;
          // Overrides the boss row's hittable setting for the entrance.
          e.hittable = 0;
        }
        PlayerRecord& she = She(p);
        she.battleStance = 1;
        she.poseOverride = 5;
        she.action = 2;
        she.actionFrame = 0;
        she.facingLeft = 0;
        she.control = 62;
        StageWalkTo(&she, 100.0f, 0.0f, 100.0f);
      }
      // The walk gets about 100 frames before the talk opens. Moving the count to 1000 closes this
      // window, so the talk cannot be started twice.
      if (pf > 100 && pf < 1000 && !g_talk.active) {
        TalkInit(22);
        ps.phaseFrames = 1000;
        pf = 1000;
        PlayerRecord& she = She(p);
        she.action = 0;
        she.actionFrame = 0;
        she.control = 64;
      }
      // Strictly greater than 1000, so the battle cannot begin in the call that opens the talk.
      if (pf > 1000 && !g_talk.active) {
        ps.phase = 16;
        ps.phaseFrames = 0;
        BgmRequest(6, true);
        She(p).comboClock = 1;
        ps.bossGaugeShown = 1;
        ps.playClockRunning = 1;
      }
      return;
    case 16: {
      FaceBoss(She(p));
      const i32 b = EnemyFindById(BossUniqueId);
      // Here exactly 999 marks the end of the battle, while stage 1 accepts any routine above 900.
      if (b < 0 || EnemyTable[(size_t)b].routine != 999) return;
      // Erasing shifts the records behind the boss down by one, so b must not be used after this
      // line.
      EnemyTable.erase(EnemyTable.begin() + b);
      StageBossBonus(&She(p));
      StageEndCleared();
      return;
    }
    default:
      return;
  }
}

}  // namespace

void StageScript2() {
  // When StageDirect returns false, the arena keeps its last size.
  if (!StageDirect(Phase)) return;
  // The arena follows the zoom every frame, talks included.
  gPlayState.arenaHalfWidth = gScreenView.zoom * 320.0f;
  // At a zoom of 1.5 the half sizes are 480 and 360, which keeps the arena at four to three.
  gPlayState.arenaHalfHeight = gScreenView.zoom * 240.0f;
}
