// The rules every gun shares: the button of its slot, the muzzle point, the re-aim at the first
// locked target, the coasting step of the dash shots, the walk while charging, the charge word,
// the opening burst of the hyper attacks and the two draw frame rules.
#pragma once
#include "engine/matrix.h"
#include "engine/types.h"
#include "game/player/action_table.h"

// The InputState word of the slot the weapon's first action is equipped in (main, sub or
// special); a weapon that stands in no slot reads as up (0).
u32 GunButton(i32 playerIndex, i32 firstAction);
// The dash word of this frame.
u32 GunDashWord();

// The point distance ahead of the player along the angle, at height 0.
Vector3 GunMuzzlePoint(i32 playerIndex, f32 distance, f32 angle);
// Aims at the first locked target while lock-on holds one; never reads the stick.
void GunReaim(i32 playerIndex);
// The dash shots' motion step: steerable coasting at half the friction that heats the gun.
void GunDashStep(i32 playerIndex);
// Each held direction word moves the player by step at once; world x grows toward the
// screen's left. With honourTalk, nothing moves while a talk runs.
void GunWalk(i32 playerIndex, f32 step, bool honourTalk);
// The walk of a charged shot being held: half the move step, still while a talk runs.
void GunChargeWalk(i32 playerIndex);
// The charge is complete: the charge word and its sound.
void GunChargeReady(i32 playerIndex);
// Frame 0: aim and stand; frames 0 to 4: six effects and twelve particles around the player.
void HyperOpening(i32 playerIndex);
// Turns aimAngle toward the stick by at most maxStep when the stick gives a direction.
void GunAimTowardStick(i32 playerIndex, f32 maxStep);
// Coasts along moveAngle and slows by the friction (no frame count, no cooling).
void GunCoast(i32 playerIndex);

// The rifles' bullet: beam, muzzle flash and sparks thrown backwards from 20 ahead.
void GunRifleShot(i32 playerIndex, i32 beamType, i32 flashType, i32 red, i32 green, i32 blue, i32 life, i32 count);

// Draw frame rules over the action frame f: A gives 0 below a, 1 below b, then one more frame
// every 3 frames up to 6; B the same without the first frame.
i32 GunDrawRuleA(i32 f, i32 a, i32 b);
i32 GunDrawRuleB(i32 f, i32 b);
// 2, 3, 4, 3 cycling every 20 game frames, whatever the action frame.
i32 GunDrawCycle();
// Shows frame of the action's set turned to the aim.
void GunDraw(i32 playerIndex, i32 setAction, i32 frame);

// One row of the action table.
void GunRow(i32 action, ActionModelSetFunction modelSet, ActionUpdateFunction update, ActionDrawFunction draw);
// Puts the rows of every gun into the action table.
void GunActionRows();
