// The stage directors: one timeline script per stage and battle, and one creation function per
// stage family that makes the enemies of a numbered event.
#pragma once
#include "engine/matrix.h"
#include "engine/types.h"

void StageScript0();
void StageScript1();
void StageScript2();
void StageScript3();
void StageScript4();
void StageScript5();
void StageScript6();
void StageScript7();
void StageScript8();
void StageScript10();
void StageScript11();
void StageScript12();
void StageScript13();
void StageScript14();
void StageScript15();
void StageScript16();
void StageScript17();
void StageScript18();

i32 EnemyCreateStage0(i32 event);
i32 EnemyCreateStage1(i32 event);
i32 EnemyCreateStage2(i32 event);
i32 EnemyCreateStage3(i32 event);
i32 EnemyCreateStage4(i32 event);
i32 EnemyCreateStage5(i32 event);
i32 EnemyCreateStage6(i32 event);
i32 EnemyCreateStage7(i32 event);
i32 EnemyCreateStage8(i32 event);

// Starts a camera blend of stage 8 from where the camera is: mode 0, 1, or 10 (back to the arena
// centre at zoom 1).
void StageScript8CameraSet(i32 mode);

// Where stage 6's later barrages aim: the heroine's position on each barrage's first frame.
extern Vector3 Stage6BarrageTarget;
