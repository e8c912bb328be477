#include "engine/random.h"

#include <bit>
#include <cmath>

#include "platform/clock.h"

namespace {

u32 g_randState = 1;
AngleTables g_angleTables;

// Constants by their bit patterns, so the rounding is the one the replays were made with.
const f32 kAngleStep = std::bit_cast<f32>(0x38C90FDBu);      // 2*pi / 65536
const f32 kRandToUnit = std::bit_cast<f32>(0x38000100u);     // about 1 / 32767
const f32 kRadianToUnits = std::bit_cast<f32>(0x4622F983u);  // 65536 / (2*pi)

}  // namespace

void CrtSrand(u32 seed) { g_randState = seed; }

u32 CrtRandState() { return g_randState; }

i32 CrtRand() {
  g_randState = g_randState * 214013u + 2531011u;
  return (i32)((g_randState >> 16) & 0x7FFF);
}

void BuildAngleTables() {
  for (u32 i = 0; i < 65536; ++i) {
    const f32 radians = (f32)i * kAngleStep;
    g_angleTables.sine[i] = (f32)std::sin((f64)radians);
  }
  CrtSrand((u32)PlatformWallClockSeconds());
}

void SeedRandom(u32 seed) { CrtSrand(seed); }

i32 GetRandomInt(i32 lo, i32 hi) {
  const i32 first = CrtRand();
  const i32 second = CrtRand();
  const i32 product = first * second;  // at most 32767 * 32767, never negative
  // The range wraps like the 32-bit arithmetic it was written for; an empty range (hi = lo - 1,
  // or a full 2^32 span) would divide by zero, so it gives lo.
  const i32 range = (i32)((u32)hi - (u32)lo + 1u);
  if (range == 0) return lo;
  return (i32)((u32)(product % range) + (u32)lo);
}

f32 GetRandomFloat(f32 lo, f32 hi) {
  const i32 draw = CrtRand();
  return lo + (f32)draw * kRandToUnit * (hi - lo);
}

f32 GetSin(u16 angle) { return g_angleTables.sine[angle]; }

f32 GetCos(u32 angle) { return g_angleTables.sine[(angle + 16384u) & 0xFFFF]; }

void GetSinCos(u16 angle, f32* sin, f32* cos) {
  *sin = GetSin(angle);
  *cos = GetCos(angle);
}

u32 RadianToAngle(f32 radians) {
  // Two 24-bit mantissas: the product is exact in double, so nothing is rounded before truncation.
  const f64 units = (f64)radians * (f64)kRadianToUnits;
  // Truncate through a 64-bit integer (as the float-to-unsigned conversion it replaces did);
  // out-of-range values and NaN give the integer-indefinite pattern, whose low bits are 0.
  if (!(std::fabs(units) < 9.2e18)) return 0;
  return (u32)(u64)(i64)units & 0xFFFF;
}

i32 DegreeToAngle(i32 degrees) { return (i32)((u32)degrees * 65536u) / 360; }

u32 WrapAngleUnits(u32 angle) { return angle & 0xFFFF; }

void RotatePoint(f32* x, f32* y, u16 angle) {
  const f32 s = GetSin(angle);
  const f32 c = GetCos(angle);
  const f32 px = *x;
  const f32 py = *y;
  *x = c * px - s * py;
  *y = s * px + c * py;
}
