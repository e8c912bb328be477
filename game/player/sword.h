// SWORD: three chained slashes, a spinning dash slash and a hyper sweep; and the close-range
// rules every blade weapon shares (approach, lunge, dash start and step, chain).
#pragma once
#include "engine/types.h"

class Model;

// +1 when the aim points to the screen's left half (the frames are drawn mirrored), else -1.
f32 MeleeSide(i32 playerIndex);
// lockOn is set and a target is locked.
bool MeleeLocked(i32 playerIndex);
// The angle to the first locked target's enemy (pi when it is gone).
f32 MeleeLockAngle(i32 playerIndex);
// The distance to the first locked target's enemy; false when it is gone.
bool MeleeLockDistance(i32 playerIndex, f32* distance);
// The stick direction, else the facing (0 facing the screen's left, pi otherwise).
f32 MeleeStickOrFacing(i32 playerIndex);
void MeleeApproach(i32 playerIndex, f32 divisor, f32 cap);
void MeleeLunge(i32 playerIndex, f32 divisor, f32 cap, f32 speed);
void MeleeDashStart(i32 playerIndex, f32 stickSpeed, f32 cap);
void MeleeDashStep(i32 playerIndex);
// After a hit of this step's own flash, a press of the weapon's button from frame 13 on moves
// to the next step.
void MeleeChain(i32 playerIndex, i32 nextAction, i32 firstAction);
// Model m turned to the aim plus spin, mirrored toward the screen's left, without an after-image.
void MeleeFrameDraw(i32 playerIndex, Model* m, f32 spin);
// The after-image of model m while she moves.
void MeleeAfterImage(i32 playerIndex, Model* m);

void SwordModelSet(i32 variant);
void SwordUpdate(i32 playerIndex);
void SwordHyperUpdate(i32 playerIndex);
void SwordSecondUpdate(i32 playerIndex);
void SwordThirdUpdate(i32 playerIndex);
void SwordDashUpdate(i32 playerIndex);
void SwordDraw(i32 playerIndex);
void SwordHyperDraw(i32 playerIndex);
void SwordSecondDraw(i32 playerIndex);
void SwordThirdDraw(i32 playerIndex);
void SwordDashDraw(i32 playerIndex);
// The spin of the dash slash's turning frame at draw frame f.
f32 SwordDashSpin(i32 playerIndex, i32 f);
void SwordActionRows();
