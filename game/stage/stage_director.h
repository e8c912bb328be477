// What every stage director and creation function share: the manual-player check, spawning
// through the create slot, the heroine's scripted walk, the boss bonus, the end of a cleared
// stage, and the builder that turns an event's rows into enemy records.
#pragma once
#include "engine/types.h"
#include "game/enemy/enemy_record.h"

struct PlayerRecord;

// One record of an event as its wave table gives it; every field not named keeps the value of
// EnemyRecordReset. `parent` is the row (within the event) whose unique ID becomes the parent
// link, -1 for a body; `fixedId` is 0 to issue an ID; rows with `append` 0 are built and get
// their ID but are not added to the table.
struct StageEnemyRow {
  i32 kind = 0;
  i32 parent = -1;
  i32 routine = 0;
  i32 hp = 0;
  u8 hittable = 0;
  f32 halfWidth = 0.0f, halfLength = 0.0f, radius = 0.0f;
  i32 score = 0, reward = 0;
  u32 immune = 0x60;
  i32 size = 2;
  i32 motion = -1;
  u8 mirror = 1;
  f32 jointX = 0.0f, jointY = 0.0f;
  f32 pivotX = 0.0f, pivotY = 0.0f;
  u8 visible = 1;
  f32 scaleX = 1.0f;
  u8 edgeArrow = 0;
  i32 step = 0;
  i32 fixedId = 0;
  f32 x = 0.0f, y = 0.0f;
  u8 append = 1;
  i32 drawLayer = 64;
  u8 invulnerable = 0;
  u8 guard = 0;
  f32 scaleY = 1.0f;
  i32 motionFrame = 0;
  u8 result = 0;  // the row whose index is returned; the first row when none is marked
};

// Builds the rows of an event: reset records, the rows' fields, unique IDs in `idOrder` (row
// indices; null = row order), parent links, then appends them in row order (result: the index
// of the row marked `result`, else of the first row) or, with `front`, inserts them one by one at index 0 so the first row ends up
// first (result 0). Logs the event and the result.
i32 StageCreateRows(i32 event, const StageEnemyRow* rows, i32 count, const i32* idOrder, bool front);
// A row of the waves whose records take a few more fields right after the build: the layer,
// the invulnerability and the guard again, the hit mask, the sub-step and the speed.
struct StageLateRow {
  StageEnemyRow r;
  i32 drawLayer = 64;
  u8 invulnerable = 0;
  u8 guard = 0;
  u32 hitMask = 30;
  i32 subStep = 0;
  f32 speed = 0.0f;
};
// StageCreateRows over the rows' shared part, then the late fields on the records it made.
i32 StageCreateLateRows(i32 event, const StageLateRow* rows, i32 count, const i32* idOrder, bool front);

// The log line and result of an event the creation function does not know.
i32 StageCreateUnknown(i32 event);

// The heroine's index in PlayerList, or -1 after logging that she is lost.
i32 StageManualPlayer();
// Asks the create slot for an event and writes the routine and position on the new record;
// -1 (nothing written) when the event made nothing.
i32 StageSpawn(i32 event, i32 routine, f32 x, f32 y);
bool StageTableEmpty();
// The next phase, from its frame 0.
void StagePhaseEnter(u32 phase);
// The opening frame of a stage on the 640 x 480 arena: the phase from its frame 0, her gauges
// shown, the boss's hidden, no round arena, and with zoomReset the zoom back at 1.
void StageArenaOpen(u32 phase, bool zoomReset);
// Her start in battle stance: the action from its frame 0, the control word and the lock.
void StageHeroineStart(PlayerRecord* she, i32 action, u16 control, u8 lockOn);
// Once the opening talk is over: the phase from its frame 0, her flight poses from action 17's
// frame 0, and the play clock running. Nothing while the talk runs.
void StageFlightAfterTalk(PlayerRecord* she, u32 phase);
// A wave is over: the combo clock stops, the next phase from its frame 0, and she stands in
// the pose from action 17's frame 0.
void StageStandAfterWave(PlayerRecord* she, u32 phase, i32 pose);
// She flies in from the right: action 4 from its frame 0 at (400, 0), moving left at 12.
void StageHeroineFlyIn(PlayerRecord* she);
// The distant rumble: past frame 100, on each hundredth frame, a draw against a sine over 300
// frames decides whether sound 63 plays.
void StageRumble();
// A spawned record's facing angle, heading and speed.
void StageAim(i32 record, f32 angle, f32 heading, f32 speed);
// One frame of a director: the phase step for her index and the phase's frame, none when she
// is lost. False then.
bool StageDirect(void (*phase)(i32 playerIndex, i32 phaseFrame));
// A caution marker (effect 930) at (x, y).
void StageMarker(f32 x, f32 y);
// Sets her scripted speed and input angle so she reaches (x, y) in that many frames.
void StageWalkTo(PlayerRecord* she, f32 x, f32 y, f32 frames);
// Score + 10000 + half her combo points (toward zero); the play clock stops.
void StageBossBonus(PlayerRecord* she);
// End request with reason 0, phase 29 and the fade to black.
void StageEndCleared();
