// Until their own timelines are built, the scripts of stages 3 to 6 open an
// empty arena and run the play clock; the stage ends through the pause menu. Their events make
// no enemies yet.
#include "game/stage/stage.h"

#include "game/shell/game_scene.h"

namespace {

void EmptyArena() {
  if (gPlayState.phase == 0) {
    gPlayState.arenaHalfWidth = 640.0f;
    gPlayState.arenaHalfHeight = 480.0f;
    gPlayState.arenaRadius = 0.0f;
    gPlayState.playClockRunning = 1;
    gPlayState.playerGaugesShown = 1;
    gPlayState.phase = 1;
    gPlayState.phaseFrames = 0;
  }
}

}  // namespace

void StageScript3() { EmptyArena(); }
void StageScript4() { EmptyArena(); }
void StageScript5() { EmptyArena(); }
void StageScript6() { EmptyArena(); }

i32 EnemyCreateStage3(i32) { return -1; }
i32 EnemyCreateStage4(i32) { return -1; }
i32 EnemyCreateStage5(i32) { return -1; }
i32 EnemyCreateStage6(i32) { return -1; }
