// The steps every beam behaviour is built from. They take the beam's index, never a reference:
// a step that creates a beam may move the whole pool.
#pragma once
#include <cstddef>

#include "game/shot/beam.h"

inline BeamRecord& BeamAt(i32 i) { return BeamList[(size_t)i]; }

// Position += (cos, sin)(heading) * speed; z stays.
void BeamMove(i32 i);
// A trail piece of that kind at the beam, along its heading, with its owner and side; the new index.
i32 BeamTrail(i32 i, TypeId kind);
// Alpha -= a, and the beam is removed at 0 or below; the index to continue from.
i32 BeamFade(i32 i, f32 a);
// True when the beam is outside the view widened by m.
bool BeamOut(i32 i, f32 m);
// Erases the beam and answers the index to continue from.
i32 BeamRemove(i32 i);
// The index of the player the beam homes on, or -1.
i32 BeamTargetPlayer(i32 i);
// The direction from the beam to that player.
f32 BeamAimAt(i32 i, i32 player);
// Heading toward the target player by at most s; nothing without a target.
void BeamTurn(i32 i, f32 s);
// Scale := 1 + a draw from -0.15 to 0.15.
void BeamFlicker(i32 i);
// Facing += a, kept below pi.
void BeamSpin(i32 i, f32 a);
// An effect, a flash, sparks or particles at the beam, made by its owner.
i32 BeamEffect(i32 i, i32 kind, f32 angle);
i32 BeamFlash(i32 i, i32 kind, f32 angle, ShotSide side);
void BeamSparks(i32 i, i32 kind, i32 red, i32 green, i32 blue, i32 life, i32 count, f32 angle);
void BeamParticles(i32 i, i32 kind, i32 count, f32 angle);
// Pulls the beam's x and y toward the point by the factor: p := c + (p - c) * factor.
void BeamPull(i32 i, const f32* centre, f32 factor);
