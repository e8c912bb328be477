// The beams' break reactions are not built yet: a break shows nothing.
#include "game/shot/beam.h"

void BeamBreak(i32) {}
