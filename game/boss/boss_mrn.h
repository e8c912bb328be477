// The mrn boss of stage 8 and of battle 18: circling dashes in a round arena, missile volleys,
// and a final sequence at the fourth difficulty.
#pragma once
#include "engine/types.h"
#include "engine/matrix.h"
#include "game/shot/beam.h"

// Puts the boss at `enemy` back on the arena's circle when it stands outside it.
void MrnArenaClamp(i32 enemy);
i32 BossAiMrnSpecial(i32 enemy);

// The operations the mrn patterns are built from. `enemy` is the boss's index, `player` the
// heroine's; every shot and flash belongs to the boss on side 2.

// Faces +x when the boss stands left of (or level with) the heroine, else -x.
void MrnFacePlayer(i32 enemy, i32 player);
// Heading and facing straight at the heroine.
void MrnAimAtPlayer(i32 enemy, i32 player);
// One frame's move along the heading.
void MrnGlide(i32 enemy);
// Heads for (tx, ty) at the speed that gets there in n frames.
void MrnGlideTo(i32 enemy, f32 tx, f32 ty, i32 n);
// Faster than 5 a frame is a dash: face the heading and keep the speed in aux; else aux 0 and
// face the heroine.
void MrnDashRule(i32 enemy, i32 player);
void MrnTrailEffect(const Vector3& at, f32 angle, i32 source);
void MrnSpray(i32 enemy);
// Pushes the heroine away when she is closer than 100.
void MrnKnockBack(i32 enemy, i32 player);
// The stage script's camera mode: stage 8's, else battle 18's.
void MrnCameraSet(i32 mode);
// A kind-2200 minion at r from the boss along facing + dA, facing + dF, launched 1000 - preset
// frames on. Returns its index or -1; the enemy pool may have moved.
i32 MrnMinion(i32 enemy, f32 dA, f32 r, f32 dF, i32 preset);
// The body attack of a dashing boss.
void MrnDashEffects(i32 enemy);
// A missile from the muzzle offset (ox, oy) turned by the facing, along heading + dA.
i32 MrnMuzzleMissile(i32 enemy, f32 ox, f32 oy, TypeId type, f32 dA);
// The backward barrages; s (+1 or -1) picks the side. A missile or beam leaves backward,
// turned by a random pi/12 to pi/3 (beams to the other side); a flank missile starts behind the
// boss to side s and leaves ahead, angled outward by 0.75 of its draw from rLo to rHi.
void MrnBackMissile(i32 enemy, TypeId type, f32 s);
void MrnBackBeam(i32 enemy, TypeId type, f32 s);
void MrnFlankMissile(i32 enemy, TypeId type, f32 rLo, f32 rHi, f32 s);

// The final sequence of the fourth-difficulty fight: 800 gathers at the centre and raises the
// orbiter ring, 801 holds out through three stages of beams and ends in the defeat 990.
void MrnGathering(i32 enemy, i32 player);
void MrnSurvival(i32 enemy, i32 player);
// Eight orbiters around the arena's centre, the hub first; the pool may have moved.
void MrnOrbiterRing();
