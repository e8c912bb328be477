// Random numbers (the C runtime's 15-bit generator, kept bit for bit so replays repeat) and the
// 16-bit angle units with their sine table.
#pragma once
#include "engine/types.h"

// The C runtime's generator: state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF.
void CrtSrand(u32 seed);
i32 CrtRand();
// The generator's state as it stands, for the replay checks (reading it draws nothing).
u32 CrtRandState();

// 65536 sine values, one per angle unit (65536 a full turn).
struct AngleTables {
  f32 sine[65536];
};

// Fills the sine table, then seeds the generator from the wall clock.
void BuildAngleTables();
void SeedRandom(u32 seed);
// (rand * rand) mod (hi - lo + 1) + lo; always two draws, in order.
i32 GetRandomInt(i32 lo, i32 hi);
// lo + rand * (about 1/32767) * (hi - lo); one draw; hi itself is reachable.
f32 GetRandomFloat(f32 lo, f32 hi);

f32 GetSin(u16 angle);
f32 GetCos(u32 angle);
void GetSinCos(u16 angle, f32* sin, f32* cos);
// radians * 10430.378 (the float 65536/(2*pi)) truncated toward zero, masked to 16 bits. The
// product is taken unrounded, as the register arithmetic it was written for did: pi gives 32767.
u32 RadianToAngle(f32 radians);
i32 DegreeToAngle(i32 degrees);
u32 WrapAngleUnits(u32 angle);
void RotatePoint(f32* x, f32* y, u16 angle);
