// Until their own timelines are built, the scripts of stages 7 and 8 and of the battles open an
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

void StageScript7() { EmptyArena(); }
void StageScript8() { EmptyArena(); }
void StageScript10() { EmptyArena(); }
void StageScript11() { EmptyArena(); }
void StageScript12() { EmptyArena(); }
void StageScript13() { EmptyArena(); }
void StageScript14() { EmptyArena(); }
void StageScript15() { EmptyArena(); }
void StageScript16() { EmptyArena(); }
void StageScript17() { EmptyArena(); }
void StageScript18() { EmptyArena(); }

i32 EnemyCreateStage7(i32) { return -1; }
i32 EnemyCreateStage8(i32) { return -1; }

void StageScript8CameraSet(i32) {}
