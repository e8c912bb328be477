// Recorders in front of the services the hit tests call out to (break and hit reactions, the
// floating words, the flash and laser reactions) and of the laser behaviours, so that the tests
// see each call in order. The calls land in ShotCalls::current's list; the real service still
// runs behind the recorder.
#pragma once
#include <functional>

#include "engine/types.h"

// The recorders write only while this is set (the hit and reaction tests set it), so that other
// shot tests keep their own call lists.
extern bool gRecordHitCalls;
// While set, LaserUpdatePlayer and LaserUpdateStage run this instead of their behaviour.
extern std::function<i32(i32 index)> gLaserBehaviourForTest;
