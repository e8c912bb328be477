#include "engine/random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"

namespace {

// Seeds whose first draw is 0 and 32767.
constexpr u32 kSeedFirstDrawZero = 0xA170F641u;
constexpr u32 kSeedFirstDrawMax = 0xF01BF641u;

struct AngleTablesBuilt : ::testing::Test {
  static void SetUpTestSuite() { BuildAngleTables(); }
};

}  // namespace

TEST(CrtRand, RuntimeSequence) {
  CrtSrand(1);
  const i32 want[] = {41, 18467, 6334, 26500, 19169, 15724};
  for (i32 w : want) EXPECT_EQ(CrtRand(), w);
  CrtSrand(kSeedFirstDrawZero);
  EXPECT_EQ(CrtRand(), 0);
  CrtSrand(kSeedFirstDrawMax);
  EXPECT_EQ(CrtRand(), 32767);
  SeedRandom(1);
  EXPECT_EQ(CrtRand(), 41);
}

TEST(GetRandomInt, ValuesAndTwoDrawsEach) {
  // Seed 1 draws 41, 18467, 6334, 26500, 19169, 15724.
  struct Case {
    i32 lo, hi, want;
  } cases[] = {
      {0, 99, 47},                  // 41 * 18467 = 757147
      {-10, 10, 6},                 // 6334 * 26500 = 167851000; mod 21 = 16
      {1000, 1000 + 65535, 14292},  // 19169 * 15724 = 301413356; mod 65536 = 13292
  };
  SeedRandom(1);
  for (const Case& c : cases) EXPECT_EQ(GetRandomInt(c.lo, c.hi), c.want) << c.lo << ".." << c.hi;

  // A one-value range is always lo and still takes two draws.
  SeedRandom(1);
  EXPECT_EQ(GetRandomInt(5, 5), 5);
  EXPECT_EQ(CrtRand(), 6334);
  // hi = lo - 1 (an empty range) gives lo instead of dividing by zero; two draws as always.
  SeedRandom(1);
  EXPECT_EQ(GetRandomInt(7, 6), 7);
  EXPECT_EQ(CrtRand(), 6334);
  // The whole 32-bit span wraps to the same empty range.
  EXPECT_EQ(GetRandomInt(INT32_MIN, INT32_MAX), INT32_MIN);
}

TEST(GetRandomInt, StaysInRange) {
  SeedRandom(12345);
  for (int i = 0; i < 2000; ++i) {
    const i32 v = GetRandomInt(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 4);
  }
}

TEST(GetRandomFloat, ValuesAndOneDrawEach) {
  SeedRandom(1);
  // 41 * 0x38000100 is exact in single precision: 41 * 32769 / 2^30.
  EXPECT_EQ(GetRandomFloat(0.0f, 1.0f), 1343529.0f / 1073741824.0f);
  EXPECT_EQ(CrtRand(), 18467);  // one draw only

  CrtSrand(kSeedFirstDrawMax);
  EXPECT_EQ(GetRandomFloat(10.0f, 20.0f), 20.0f);  // hi is reachable
  CrtSrand(kSeedFirstDrawZero);
  EXPECT_EQ(GetRandomFloat(-2.5f, 7.0f), -2.5f);
  // Single precision throughout: lo + (draw * factor) * (hi - lo), each step rounded to f32.
  SeedRandom(1);
  CrtRand();
  const f32 factor = std::bit_cast<f32>(0x38000100u);
  volatile f32 step = 18467.0f * factor;
  volatile f32 scaled = step * (3.3f - 0.1f);
  EXPECT_EQ(GetRandomFloat(0.1f, 3.3f), 0.1f + scaled);
}

TEST_F(AngleTablesBuilt, SineTableCardinalPoints) {
  EXPECT_EQ(GetCos(0), 1.0f);
  EXPECT_EQ(GetSin(16384), 1.0f);
  EXPECT_EQ(GetSin(0), 0.0f);
  EXPECT_EQ(GetSin(49152), -1.0f);
  EXPECT_EQ(GetCos(65536), 1.0f);  // cosine wraps on the full 32-bit angle
  // Entries come from the single-precision step, not exact multiples of pi.
  const f32 step = std::bit_cast<f32>(0x38C90FDBu);
  EXPECT_EQ(GetSin(32768), (f32)std::sin((double)(32768.0f * step)));
  EXPECT_NE(GetSin(32768), 0.0f);
  f32 s = 0, c = 0;
  GetSinCos(8192, &s, &c);
  EXPECT_EQ(s, GetSin(8192));
  EXPECT_EQ(c, GetSin(16384 + 8192));
  EXPECT_NEAR(s, 0.70710678f, 1e-6f);
}

TEST_F(AngleTablesBuilt, RotatePointQuarterTurns) {
  f32 x = 2.0f, y = 0.0f;
  RotatePoint(&x, &y, 16384);
  EXPECT_NEAR(x, 0.0f, 1e-6f);
  EXPECT_EQ(y, 2.0f);
  RotatePoint(&x, &y, 16384);  // uses the old x for y' (both from the point before the turn)
  EXPECT_EQ(x, -2.0f);
  EXPECT_NEAR(y, 0.0f, 1e-6f);
}

TEST(AngleUnits, RadianAndDegreeConversions) {
  const f32 pi = 3.14159265358979f;
  struct Case {
    f32 radians;
    u32 want;
  } radianCases[] = {
      {pi, 32767},           // 32767.9996, which a float product would round up to 32768
      {-pi / 2, 49153},      // -16383.9998 truncates to -16383, then wraps
      {0.0f, 0},
      {2 * pi, 65535},
      {-0.00001f, 0},        // truncates toward zero
      {1e30f, 0},            // out of range: no undefined conversion
      {NAN, 0},
  };
  for (const Case& c : radianCases) EXPECT_EQ(RadianToAngle(c.radians), c.want) << c.radians;

  struct DegCase {
    i32 degrees, want;
  } degreeCases[] = {{1, 182}, {-1, -182}, {360, 65536}, {-90, -16384}, {45, 8192}, {0, 0}};
  for (const DegCase& c : degreeCases) EXPECT_EQ(DegreeToAngle(c.degrees), c.want) << c.degrees;

  EXPECT_EQ(WrapAngleUnits(65536 + 5), 5u);
  EXPECT_EQ(WrapAngleUnits((u32)DegreeToAngle(-90)), 49152u);
}

// The generator is seeded from the wall clock at start. Headless, that clock is the virtual one,
// so two runs that start at the same virtual time draw the same numbers (the replay tests' live
// plays then give the same digests in every run), and a later start draws others.
TEST(HeadlessStart, SeedsTheGeneratorFromTheVirtualClock) {
  const PlatformBackend before = PlatformIsHeadless() ? PlatformBackend::Headless : PlatformBackend::Real;
  PlatformSelectBackend(PlatformBackend::Headless);
  auto firstDrawsAt = [](u32 ms) {
    PlatformHeadlessSetMilliseconds(ms);
    BuildAngleTables();
    std::vector<i32> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(CrtRand());
    return draws;
  };
  EXPECT_EQ(firstDrawsAt(1000), firstDrawsAt(1000));
  EXPECT_EQ(firstDrawsAt(1999), firstDrawsAt(1000));  // the clock counts whole seconds
  EXPECT_NE(firstDrawsAt(5000), firstDrawsAt(1000));
  PlatformSelectBackend(before);
}
