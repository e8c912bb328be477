// The on-hit reaction: sand plumes where a kind-900 record is struck.
#include "tests/game/enemy/enemy_fixture.h"

namespace {

// Checks what a hit leaves behind by comparing the recorded smoke calls and random draws with the
// records that end up in the smoke list. Setup turns on the recorder's smoke pool, so accepted
// plumes can be inspected, and scripted floats stand in for the random numbers.
class EnemyHitTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    calls_.smokePool = true;
  }
};

TEST_F(EnemyHitTest, BeamsThrowFivePlumesLasersOneMissilesNone) {
  const i32 i = Add(100, 900);
  const f32 hit[3] = {30.0f, 40.0f, 5.0f};
  // The scripted 2 is added to the hit's y: 40 + 2 = 42 for all five plumes.
  calls_.scriptedFloats = {2.0f};
  EnemyHitSparks(i, hit, 1);
  EXPECT_EQ(calls_.draws, std::vector<std::string>{"f(-10,10)"});  // one point for all five
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"smoke 301 @30,42 a0 s100 age0", "smoke 301 @30,42 a0 s100 age-3",
                                                    "smoke 301 @30,42 a0 s100 age-6", "smoke 301 @30,42 a0 s100 age-9",
                                                    "smoke 301 @30,42 a0 s100 age-12"}));
  ASSERT_EQ(SmokeList.size(), 5u);
  // Each plume is 0.4 smaller and 0.15 fainter than the one before, and starts three frames later
  // through its negative age.
  const f32 scales[5] = {2.5f, 2.1f, 1.7f, 1.3f, 0.9f};
  const f32 tones[5] = {1.0f, 0.85f, 0.7f, 0.55f, 0.4f};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(SmokeList[k].scale, scales[k], 1e-6f) << k;
    EXPECT_NEAR(SmokeList[k].tone, tones[k], 1e-6f) << k;
  }
  calls_.calls.clear();
  calls_.draws.clear();
  SmokeList.clear();
  calls_.scriptedFloats = {-1.0f};
  EnemyHitSparks(i, hit, 3);
  EXPECT_EQ(calls_.calls, std::vector<std::string>{"smoke 301 @30,39 a0 s100 age0"});
  ASSERT_EQ(SmokeList.size(), 1u);
  EXPECT_FLOAT_EQ(SmokeList[0].tone, 0.25f);
  EXPECT_FLOAT_EQ(SmokeList[0].scale, 0.5f);
  calls_.calls.clear();
  calls_.draws.clear();
  EnemyHitSparks(i, hit, 2);
  E(i).kind = 901;
  EnemyHitSparks(i, hit, 1);
  EnemyHitNothing(i, hit, 1);
  EXPECT_TRUE(calls_.calls.empty());
  EXPECT_TRUE(calls_.draws.empty());
}

TEST_F(EnemyHitTest, APlumeTheSmokeModuleRefusesIsSkipped) {
  calls_.Refuse(CallKind::Smoke);
  const i32 i = Add(100, 900);
  const f32 hit[3] = {0.0f, 0.0f, 0.0f};
  EnemyHitSparks(i, hit, 1);
  EnemyHitSparks(i, hit, 3);
  // Five attempts from the first hit and one from the second: a refusal does not end the loop.
  EXPECT_EQ(calls_.Starting("smoke 301").size(), 6u);
  EXPECT_TRUE(SmokeList.empty());
}

}  // namespace
