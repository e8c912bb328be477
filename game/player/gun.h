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

// The normal attack's opening: at frame 0 a dash word hands it to the dash attack (aims
// otherwise), at frame chargeFrame a held button to the charge from its frame 0. A null update
// leaves the handed action to run from the next frame. True when the action was handed on.
bool GunAttackOpening(i32 playerIndex, i32 firstAction, i32 dashAction, ActionUpdateFunction dashUpdate,
                      i32 chargeFrame, i32 chargeAction, ActionUpdateFunction chargeUpdate);
// Frames below 50 of a charge: aims, faces the aim, and from frame 20 shows the charge effect
// every fifth frame.
void GunChargeAim(i32 playerIndex, i32 effectType);
// The close of a gun action's frame: over endFrame it is done, over cancelFrame (none when
// negative) another action may cut in, over dashFrame a dash word of 3 starts the dash.
void GunActionClose(i32 playerIndex, i32 endFrame, i32 cancelFrame, i32 dashFrame);

// The hyper shot's muzzle flashes 30 ahead along the aim; returns the muzzle point.
Vector3 GunHyperMuzzleFlash(i32 playerIndex);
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
