// What every stage's behaviour function shares: the player lookup and the small moves, aims and
// firing tests the behaviours repeat. Records are always addressed by index: a create call may
// move EnemyTable.
#pragma once
#include "engine/matrix.h"
#include "engine/types.h"

// The manual player's index in PlayerList, looked up once per behaviour call; logs the lost-player
// line and gives -1 when she is missing.
i32 EnemyAiFindPlayer();

// position += (cos heading, sin heading) * speed.
void EnemyAiSpeedStep(i32 enemy);
// Adds step to angle and folds it back once it passes pi (and below -pi when foldLow is set).
void EnemyAiSpin(i32 enemy, f32 step, bool foldLow);
// The angle from the record to the player at that index in PlayerList.
f32 EnemyAiAimAt(i32 enemy, i32 player);
// The record's position plus the offset (dx, dy) turned by its angle; z is the record's.
Vector3 EnemyAiMuzzle(i32 enemy, f32 dx, f32 dy);
// A beam on the enemy side with the record as owner, the effect at the same point and angle,
// then the sound (played timed when frames > 0).
void EnemyAiBeamWithFlash(i32 enemy, i32 beamType, const Vector3& point, f32 angle, i32 effectType, i32 sound,
                          i32 frames);
// first <= counter <= last and counter a multiple of period (signed remainders).
bool EnemyAiWindow(i32 counter, i32 first, i32 last, i32 period);
// The same window on counter mod cycle.
bool EnemyAiCycleWindow(i32 counter, i32 cycle, i32 first, i32 last, i32 period);
// One value for EASY, one for NORMAL, one for HARD and the fourth difficulty alike.
i32 EnemyAiPick3(i32 easy, i32 normal, i32 hard);
f32 EnemyAiPick3f(f32 easy, f32 normal, f32 hard);
// Values by difficulty 0 to 3; a difficulty outside the table gets the last one.
i32 EnemyAiPick4(i32 easy, i32 normal, i32 hard, i32 fourth);
// Whether a talk runs.
bool EnemyAiTalkActive();
// Whether the stage script's phase is that value.
bool EnemyAiPhaseIs(i32 phase);
// Whether the record lies strictly inside the view grown by margin.
bool EnemyAiInView(i32 enemy, f32 margin);
// Removes the record and gives the index the walk goes on from.
i32 EnemyAiSelfErase(i32 enemy);
// Runs the stage's defeat reaction for the record, then erases it.
i32 EnemyAiDefeatAndErase(i32 enemy);
// The boss's index, the parent's index: -1 when gone.
i32 EnemyAiFindBoss();
i32 EnemyAiFindParent(i32 enemy);
// Asks the stage's create hook for that event and returns the first new record's index (-1 when
// the stage has no create hook). The new records must be appended: the walk's indexes stay valid.
i32 EnemyAiSpawnChild(i32 event);
// Index of the first record of that kind whose parent is parentId; -1 when none.
i32 EnemyAiFindChild(i32 parentId, i32 kind);
// Sets routine, step and stepTimer of every record under parentId (of that kind, or any kind when
// kind is -1); a field given as NoChange keeps its value.
constexpr i32 NoChange = -0x7FFFFFFF;
void EnemyAiCommandChildren(i32 parentId, i32 kind, i32 routine, i32 step, i32 stepTimer);
// Records under parentId that are not wrecks (routine 99).
i32 EnemyAiCountLiveChildren(i32 parentId, i32 kind);
// A start delay: true (and the record not hittable) while stepTimer is below 0.
bool EnemyAiStartDelay(i32 enemy);

// The long death of a large enemy, run by t = the record's stepTimer: a slowed, blurred glow at
// the start, a window of flames (effect 51), a particle stream and a debris window (effect 903),
// the rumble (sound 35) on its frames, then the final burst and the self-erase. A stream's window
// is after < t < before on multiples of period.
struct DeathBurstWindow {
  i32 after;
  i32 before;
  i32 period;
};
struct DeathBurst {
  i32 startFrame;      // SlowSet, BlurSet and the glow (effect 911)
  i32 slowFrames;
  i32 blurFrames;
  f32 glowRate;        // the glow's rate
  DeathBurstWindow flames;     // effect 51, angle then rate drawn
  DeathBurstWindow particles;  // three of type 1012
  DeathBurstWindow debris;     // effect 903
  bool debrisBeforeParticles;  // the order of the last two streams
  i32 rumbleFrames[4];
  i32 rumbleCount;
  i32 finalFrame;
  void (*atStart)(i32 enemy);      // the caller's own steps at the start frame, or null
  void (*beforeErase)(i32 enemy);  // the caller's own steps just before the self-erase, or null
};
// One frame of the sequence; gives index - 1 once the record has erased itself.
i32 EnemyAiDeathBurst(i32 enemy, const DeathBurst& burst);
// Its pieces: the start and the streams of one frame, without the final burst ...
void EnemyAiDeathBurstFrame(i32 enemy, const DeathBurst& burst);
// ... and the final burst: twelve flames, the blast (921 unless withGlow is false, 45), sixteen
// pairs 902/903, sound 33, the heroine hittable again, the caller's last steps and the self-erase.
i32 EnemyAiDeathFinalBurst(i32 enemy, void (*beforeErase)(i32 enemy), bool withGlow = true);
