// Beams (bullets): the pool, its update by the stage handler and its draw.
#pragma once
#include "engine/types.h"

void BeamInit();
void BeamExit();
void BeamUpdate();
void BeamDraw();
i32 BeamUpdateStage0(i32 beam);
i32 BeamUpdateStage1(i32 beam);
i32 BeamUpdateStage2(i32 beam);
i32 BeamUpdateStage3(i32 beam);
i32 BeamUpdateStage4(i32 beam);
i32 BeamUpdateStage5(i32 beam);
i32 BeamUpdateStage6(i32 beam);
i32 BeamUpdateStage7(i32 beam);
i32 BeamUpdateStage8(i32 beam);
