// The camera of the two battles with the last boss (stage 8's second battle and stage 18): a
// framing of the heroine and the boss with an opening swell, the plain framing, and the return to
// the arena centre at zoom 1. Each battle has its own instance; the boss's behaviour and the
// stage-8 defeat hook change the mode through the stage's setter.
#pragma once
#include "engine/types.h"

struct BattleCamera {
  i32 mode;   // 0 pair framing with the swell, 1 pair framing, 10 back to the centre; else idle
  f32 blend;  // 0 at each mode change, grown toward 1: the new framing's weight
  f32 start[3];  // the view centre when the mode was set
};

extern BattleCamera gStage8Camera;
extern BattleCamera gStage18Camera;

// Starts a mode from where the view stands: the centre is kept as the start, the blend is 0.
void BattleCameraSet(BattleCamera* camera, i32 mode);
// One frame of the camera, `phaseFrame` being the battle phase's frame (the swell's clock) and
// `player` the heroine's index in PlayerList. Modes 0 and 1 act only while the boss exists.
void BattleCameraStep(BattleCamera* camera, i32 phaseFrame, i32 player);

// The setters the directors, the stage-8 defeat hook and the last boss call.
void StageScript8CameraSet(i32 mode);
void StageScript18CameraSet(i32 mode);
