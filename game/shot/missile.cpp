// The missile pool is empty until the weapons and enemies that fire missiles are built.
#include "game/shot/missile.h"

void MissileInit() {}
void MissileExit() {}
void MissileUpdate() {}
void MissileDraw(u32) {}
i32 MissileUpdateStage0(i32 m, i32, i32, i32, i32) { return m; }
i32 MissileUpdateStage1(i32 m, i32, i32, i32, i32) { return m; }
i32 MissileUpdateStage2(i32 m, i32, i32, i32, i32) { return m; }
i32 MissileUpdateStage3(i32 m, i32, i32, i32, i32) { return m; }
i32 MissileUpdateStage4(i32 m, i32, i32, i32, i32) { return m; }
i32 MissileUpdateStage5(i32 m, i32, i32, i32, i32) { return m; }
i32 MissileUpdateStage6(i32 m, i32, i32, i32, i32) { return m; }
i32 MissileUpdateStage7(i32 m, i32, i32, i32, i32) { return m; }
i32 MissileUpdateStage8(i32 m, i32, i32, i32, i32) { return m; }
