// The actions in which the heroine does not attack: neutral flight, the dash and its coast, and
// the poses the stage scripts put her in.
#pragma once
#include "engine/types.h"

class Model;

void NeutralUpdate(i32 playerIndex);       // 0
void ScriptMoveUpdate(i32 playerIndex);    // 2
void AbsentUpdate(i32 playerIndex);        // 3
void CoastUpdate(i32 playerIndex);         // 4
void DashUpdate(i32 playerIndex);          // 14
void RiseUpdate(i32 playerIndex);          // 17
void StandForwardUpdate(i32 playerIndex);  // 19
void NeutralDraw(i32 playerIndex);         // 0 and 2
void DashDraw(i32 playerIndex);            // 14 and 4
void RiseDraw(i32 playerIndex);            // 17
void StandForwardDraw(i32 playerIndex);    // 19

// Sets the four direction words of the frame's input to 0: the stick is dead in this action.
void PlayerClearDirections();
// The dash trail: a particle behind her and every fifth frame a slash arc (types 10 to 13).
void PlayerDashTrail(i32 playerIndex);
// Draws model m at her position, unturned, with an after-image while she moves.
void ActionFrameDrawUnturned(i32 playerIndex, Model* m);
