/*
 * Checks how sparks are created, flown, drawn and released. The tests read the shared SparkList
 * straight after SparkCreate and SparkUpdate, and judge SparkDraw by the draw calls the recording
 * platform kept. Expected random values come from seeding the generator, drawing them by hand,
 * then seeding it again before the create. The recorded calls pile up, so a test clears them just
 * before the draw it wants to measure.
 */
#include <cmath>

#include "effect_fixture.h"

namespace {

using Sparks = EffectTest;

const Vector3 kAt = {5.0f, -5.0f, 0.0f};

// The lines SparkDraw hands the device, as (alpha byte of the colour) per line.
std::vector<u32> DrawnLineAlphas() {
  std::vector<u32> out;
  for (const RecordedCall& c : PlatformRecordingCalls()) {
    // Skips calls that are not draws and draws too short for two vertices, so the copy below stays
    // inside the recorded bytes.
    if (c.call != RecCall::Draw || c.bytes.size() < 2 * sizeof(ScreenVertex)) continue;
    ScreenVertex v;
    std::memcpy(&v, c.bytes.data(), sizeof v);
    // Only the first vertex of a line is read, so the result holds one entry per segment, in
    // drawing order.
    out.push_back(v.colour >> 24);
  }
  return out;
}

TEST_F(Sparks, StraightTypesFlyAlongTheAngleAtDifferentSpeeds) {
  SparkCreate(&kAt, 201, 255, 128, 0, 6, 5, 0.75f, 9);
  ASSERT_EQ(SparkList.size(), 5u);
  for (const SparkRecord& s : SparkList) {
    EXPECT_EQ(s.direction, 0.75f);
    EXPECT_EQ(s.targetDirection, 0.75f);
    EXPECT_GE(s.speed, 8.0f);
    EXPECT_LE(s.speed, 15.0f);
    ASSERT_EQ(s.trail.size(), 1u);
    EXPECT_EQ(s.trail[0].x, kAt.x);
  }
  // The speed is drawn per spark, not once per call.
  EXPECT_NE(SparkList[0].speed, SparkList[1].speed);
  SparkUpdate();
  for (const SparkRecord& s : SparkList) {
    EXPECT_FLOAT_EQ(s.trail[0].x, kAt.x + std::cos(0.75f) * s.speed);
    EXPECT_FLOAT_EQ(s.trail[0].y, kAt.y + std::sin(0.75f) * s.speed);
    EXPECT_EQ(s.direction, 0.75f);
  }
}

TEST_F(Sparks, CreationDrawsTheSpreadThenTheSpeedAndUnknownTypesMakeNothing) {
  // Per spark: the spread (when the type has one), then the speed.
  SeedRandom(31);
  // The two ranges differ, so drawing the speed before the spread would change both expected
  // values.
  f32 spread = GetRandomFloat(-kPi / 2.0f, kPi / 2.0f);
  f32 speed = GetRandomFloat(-2.0f, 4.0f);
  SeedRandom(31);
  SparkCreate(&kAt, 100, 1, 2, 3, 4, 1, 3.0f, 0);
  ASSERT_EQ(SparkList.size(), 1u);
  // The sum can pass pi, as 3.0 + 1.0 = 4.0 does, so the expected value goes through the same
  // wrapping.
  EXPECT_EQ(SparkList[0].direction, AngleWrapped(3.0f + spread));
  EXPECT_EQ(SparkList[0].targetDirection, 3.0f);  // turns back toward the angle
  EXPECT_EQ(SparkList[0].turnStep, 0.01f);
  EXPECT_EQ(SparkList[0].speed, 6.0f + speed);

  for (i32 type : {64, 128, 0, 202}) SparkCreate(&kAt, type, 1, 2, 3, 4, 3, 0.0f, 0);
  SparkCreate(&kAt, 10, 1, 2, 3, 4, 0, 0.0f, 0);
  SparkCreate(&kAt, 10, 1, 2, 3, 4, -2, 0.0f, 0);
  EXPECT_EQ(SparkList.size(), 1u);
}

TEST_F(Sparks, SpreadSparkCurvesBackTowardTheAngle) {
  SparkCreate(&kAt, 10, 255, 255, 255, 4, 1, 0.0f, 0);
  // Replaces the random spread with a known offset. The target is still 0, so each update turns
  // the spark 0.02 back.
  SparkList[0].direction = 1.0f;
  SparkUpdate();
  EXPECT_FLOAT_EQ(SparkList[0].direction, 0.98f);
  SparkUpdate();
  EXPECT_FLOAT_EQ(SparkList[0].direction, 0.96f);
}

TEST_F(Sparks, TrailGrowsAfterTwoUpdatesFadesTowardTheTailAndTheSparkEndsOnItsFortyFirst) {
  gScreenView.zoom = 1.0f;
  SparkCreate(&kAt, 201, 10, 20, 30, 4, 1, 0.0f, 0);
  // Segments drawn after each update: none for two, then one more a frame up to three.
  const size_t segments[] = {0, 0, 1, 2, 3, 3, 3};
  for (size_t u = 0; u < 7; ++u) {
    SparkUpdate();
    PlatformRecordingCalls().clear();
    SparkDraw();
    std::vector<u32> alphas = DrawnLineAlphas();
    ASSERT_EQ(alphas.size(), segments[u]) << "after update " << u + 1;
    f32 alpha = SparkList[0].alpha;
    // With four trail points the three segments get 1, 0.75 and 0.5 of the spark's alpha, newest
    // first.
    for (size_t j = 1; j <= alphas.size(); ++j)
      EXPECT_EQ(alphas[j - 1], (u32)(i32)((1.0f - (f32)(j - 1) / (f32)SparkList[0].trail.size()) * alpha * 255.0f))
          << "segment " << j;
  }
  // The oldest of three segments: 1 - 2/4 of the alpha.
  PlatformRecordingCalls().clear();
  SparkDraw();
  EXPECT_EQ(DrawnLineAlphas().back(), (u32)(i32)(0.5f * SparkList[0].alpha * 255.0f));

  // Seven updates were already made above. The limit of 100 only ends the loop if the spark
  // outlives its time.
  int updates = 7;
  while (!SparkList.empty() && updates < 100) {
    SparkUpdate();
    ++updates;
  }
  EXPECT_EQ(updates, 41);
}

TEST_F(Sparks, LineEndsAreScreenPointsOfTheTrail) {
  gScreenView.zoom = 2.0f;
  gScreenView.centreX = 100.0f;
  gScreenView.centreY = -40.0f;
  SparkCreate(&kAt, 201, 255, 255, 255, 8, 1, 0.0f, 0);
  // Three updates leave two trail points, the fewest that make a line.
  for (int i = 0; i < 3; ++i) SparkUpdate();
  PlatformRecordingCalls().clear();
  SparkDraw();
  const SparkRecord& s = SparkList[0];
  ASSERT_EQ(s.trail.size(), 2u);
  bool found = false;
  for (const RecordedCall& c : PlatformRecordingCalls()) {
    if (c.call != RecCall::Draw || c.bytes.size() < 2 * sizeof(ScreenVertex)) continue;
    ScreenVertex v[2];
    std::memcpy(v, c.bytes.data(), sizeof v);
    // Both axes are flipped about (320, 240): a world x of 5 would land at 320 - (5 - 100) / 2 =
    // 367.5.
    EXPECT_FLOAT_EQ(v[0].x, 320.0f - (s.trail[0].x - 100.0f) / 2.0f);
    EXPECT_FLOAT_EQ(v[0].y, 240.0f - (s.trail[0].y + 40.0f) / 2.0f);
    EXPECT_FLOAT_EQ(v[1].x, 320.0f - (s.trail[1].x - 100.0f) / 2.0f);
    EXPECT_EQ(v[0].colour & 0xFFFFFFu, 0xFFFFFFu);
    found = true;
  }
  // Without this the test would pass when no line was drawn.
  EXPECT_TRUE(found);
}

TEST_F(Sparks, InitAndExitLogTheirPairsAndFreeEveryTrail) {
  SparkCreate(&kAt, 10, 1, 1, 1, 4, 3, 0.0f, 0);
  SparkInit();
  EXPECT_TRUE(SparkList.empty());
  SparkCreate(&kAt, 10, 1, 1, 1, 4, 3, 0.0f, 0);
  SparkExit();
  EXPECT_TRUE(SparkList.empty());
  // Exit must give back the list's storage too, not just empty it.
  EXPECT_EQ(SparkList.capacity(), 0u);
  EXPECT_TRUE(LoggedPair("Spark", "Init"));
  EXPECT_TRUE(LoggedPair("Spark", "Exit"));
  SparkRecord r;
  r.type = 5;
  r.alpha = 1.0f;
  r.trail.assign(3, kAt);
  SparkRecordReset(&r);
  EXPECT_EQ(r.type, 0);
  EXPECT_EQ(r.alpha, 0.0f);
  EXPECT_TRUE(r.trail.empty());
}

}  // namespace
