// FUSE: a dash that lays a fuse wire of missiles along her path while the button is held; a
// second press with the wire out lights it; the hyper attack fires four diagonal beams. Its
// dash draw also serves the flight after the last boss and EDGE.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"

// Shared by every player and reset by each wire dash: her last sampled positions (at most 3,
// oldest first) and the links the dash has laid (at most 50).
extern std::vector<Vector3> FusePath;
extern i32 FuseLinkCount;

// 1 while a wire link of type 110 of hers is on the missile list (a lone head does not count).
i32 FuseWireExists(u32 playerId);
void FuseModelSet(i32 variant);
void FuseUpdate(i32 playerIndex);
void FuseIgniteUpdate(i32 playerIndex);
void FuseHyperUpdate(i32 playerIndex);
// The dash frames turned to the aim, never mirrored.
void FuseDraw(i32 playerIndex);
void FuseHyperDraw(i32 playerIndex);
void FuseActionRows();
