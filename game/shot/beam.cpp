// The beam pool is empty until the weapons and enemies that fire beams are built.
#include "game/shot/beam.h"

void BeamInit() {}
void BeamExit() {}
void BeamUpdate() {}
void BeamDraw() {}
i32 BeamUpdateStage0(i32 beam) { return beam; }
i32 BeamUpdateStage1(i32 beam) { return beam; }
i32 BeamUpdateStage2(i32 beam) { return beam; }
i32 BeamUpdateStage3(i32 beam) { return beam; }
i32 BeamUpdateStage4(i32 beam) { return beam; }
i32 BeamUpdateStage5(i32 beam) { return beam; }
i32 BeamUpdateStage6(i32 beam) { return beam; }
i32 BeamUpdateStage7(i32 beam) { return beam; }
i32 BeamUpdateStage8(i32 beam) { return beam; }
