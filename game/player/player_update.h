// The player side of the Game frame: input into actions, the action update, and the rules that
// hold in every action (arena, aura, status bits, clamps); the draw of every player and of the
// aura; and the aiming, motion and drawing steps that nearly every action repeats.
#pragma once
#include "engine/types.h"

class Model;

void PlayerListUpdate();
void PlayerListDraw();
void PlayerAuraDraw();
// fromAction 0: the dash button; 1: a dash cancel out of an action.
void PlayerDashStart(i32 playerIndex, i32 fromAction);

// Aim at the first locked target, else along the stick, else by the facing.
void WeaponAimResolve(i32 playerIndex);
// Coast along moveAngle, slow by the friction, cool the heat, count the frame.
void ActionMotionStep(i32 playerIndex);
// Draws model m turned to the aim (mirrored when facing the screen's left), with an after-image
// while she moves.
void ActionFrameDraw(i32 playerIndex, Model* m);
// The frame turned to the aim with no flip, and the after-image with flip while she moves.
void ActionFrameDrawTurned(i32 playerIndex, Model* m, i32 flip);
