// Stage 5's boss attachments (also the stage-14 battle): the frame parts, the hands, the cowls, the
// cannon and its singularity bomb, the funnels, the reflectors and the bomb containers.
#pragma once
#include "engine/types.h"

// Runs the attachment routine of the record (1500 to 4000); she is the manual player's index (-1
// when missing). Gives the index the walk goes on from; a routine it does not know keeps the record.
i32 EnemyAiStage5Boss(i32 enemy, i32 she);
