#include <cmath>

#include "effect_fixture.h"

namespace {

using Smoke = EffectTest;

const Vector3 kOrigin = {10.0f, 20.0f, 5.0f};

// How many updates a puff of each type survives: the one that erases it is given.
TEST_F(Smoke, EachTypeIsErasedOnItsOwnUpdate) {
  struct Case {
    i32 type;
    int erasedOn;
  };
  const Case cases[] = {{10, 41}, {11, 41}, {100, 51}, {20, 101}, {301, 41}};
  for (const Case& c : cases) {
    ClearPools();
    ASSERT_EQ(SmokeCreate(&kOrigin, c.type, 0.5f, 7, 0), 0) << c.type;
    int updates = 0;
    while (!SmokeList.empty() && updates < 1000) {
      SmokeUpdate();
      ++updates;
    }
    EXPECT_EQ(updates, c.erasedOn) << "type " << c.type;
  }
}

TEST_F(Smoke, CreateAcceptsOnlyItsTypesAndDrawsWhatItsTypeNames) {
  for (i32 type : {0, 1, 12, 21, 300, 401, 405, 500}) {
    SeedRandom(1);
    EXPECT_EQ(SmokeCreate(&kOrigin, type, 0.0f, 0, 0), -1) << type;
    i32 after = CrtRand();
    SeedRandom(1);
    EXPECT_EQ(after, CrtRand()) << "type " << type << " drew a number";
  }
  EXPECT_TRUE(SmokeList.empty());

  // 400: one GetRandomInt and two GetRandomFloat, in that order, and nothing else.
  SeedRandom(555);
  i32 pick = GetRandomInt(0, 100);
  f32 alpha = GetRandomFloat(0.15f, 0.45f);
  f32 rise = GetRandomFloat(0.75f, 1.5f);
  i32 next = CrtRand();
  SeedRandom(555);
  ASSERT_EQ(SmokeCreate(&kOrigin, 400, 1.25f, 3, 0), 0);
  EXPECT_EQ(CrtRand(), next);
  const SmokeRecord& b = SmokeList[0];
  EXPECT_EQ(b.type, 400 + pick % 6);
  EXPECT_GE(b.type, 400);
  EXPECT_LE(b.type, 405);
  EXPECT_EQ(b.layer, 0x10u);
  EXPECT_EQ(b.alpha, alpha);
  EXPECT_EQ(b.rate, rise);
  EXPECT_EQ(b.scale, 0.5f);
  EXPECT_EQ(b.spin, 1.25f);
  EXPECT_EQ(b.tone, 1.0f);
  EXPECT_EQ(b.blendMode, 1u);

  // 20: the spin, then the drift direction.
  SeedRandom(556);
  f32 spin = GetRandomFloat(-kPi, kPi);
  f32 drift = GetRandomFloat(-kPi, kPi);
  SeedRandom(556);
  ASSERT_EQ(SmokeCreate(&kOrigin, 20, 0.0f, 0, -4), 1);
  EXPECT_EQ(SmokeList[1].spin, spin);
  EXPECT_EQ(SmokeList[1].rate, drift);
  EXPECT_EQ(SmokeList[1].age, -4);
  EXPECT_EQ(SmokeList[1].scale, 0.5f);
  EXPECT_EQ(SmokeList[1].layer, 0x40u);

  // 301 draws nothing and throws along the angle.
  SeedRandom(557);
  i32 before = CrtRand();
  SeedRandom(557);
  ASSERT_EQ(SmokeCreate(&kOrigin, 301, 2.0f, 0, 0), 2);
  EXPECT_EQ(CrtRand(), before);
  EXPECT_EQ(SmokeList[2].spin, 2.0f);
  EXPECT_EQ(SmokeList[2].rate, 10.0f);
}

TEST_F(Smoke, BubbleRisesUntilItLeavesTheTopAndADelayHoldsAPuff) {
  Vector3 top = {0.0f, 240.0f, 0.0f};
  ASSERT_EQ(SmokeCreate(&top, 400, 0.0f, 0, 0), 0);
  SmokeList[0].rate = 0.0f;  // no rise: exactly 240 stays
  SmokeUpdate();
  ASSERT_EQ(SmokeList.size(), 1u);
  EXPECT_EQ(SmokeList[0].position.y, 240.0f);
  SmokeList[0].rate = 1.0f;
  SmokeUpdate();
  EXPECT_TRUE(SmokeList.empty());

  // Scale grows by 0.01 while below 1.0: it stops after 51 steps, just above 1.
  ASSERT_EQ(SmokeCreate(&kOrigin, 400, 0.0f, 0, 0), 0);
  SmokeList[0].position.y = -1.0e9f;
  for (int i = 0; i < 60; ++i) SmokeUpdate();
  EXPECT_GT(SmokeList[0].scale, 1.0f);
  EXPECT_LT(SmokeList[0].scale, 1.02f);
  ClearPools();

  ASSERT_EQ(SmokeCreate(&kOrigin, 10, 0.0f, 0, -30), 0);
  for (int i = 0; i < 30; ++i) SmokeUpdate();
  EXPECT_EQ(SmokeList[0].age, 0);
  EXPECT_EQ(SmokeList[0].alpha, 1.0f);
  EXPECT_EQ(SmokeList[0].position.x, kOrigin.x);
}

TEST_F(Smoke, BlackSmokeKeepsOneRandomPicture) {
  ASSERT_EQ(SmokeCreate(&kOrigin, 20, 0.0f, 0, 0), 0);
  SmokeUpdate();
  // A multiple of 3 is drawn anew next frame; any other value stays for the puff's life.
  for (int i = 0; i < 5 && SmokeList[0].age % 3 == 0; ++i) SmokeUpdate();
  i32 picked = SmokeList[0].age;
  ASSERT_NE(picked % 3, 0);
  for (int i = 0; i < 50; ++i) SmokeUpdate();
  EXPECT_EQ(SmokeList[0].age, picked);
}

TEST_F(Smoke, DrawShowsEachPuffInTheLayersItHoldsWithItsColourFrameAndTurn) {
  LoadValidSmoke();
  ASSERT_EQ(SmokeWhite.planes.size(), 8u);
  ASSERT_EQ(SmokeBlack.planes.size(), 4u);
  ASSERT_EQ(SmokeSand.planes.size(), 4u);
  ASSERT_EQ(SmokeBubbles.planes.size(), 6u);

  ASSERT_EQ(SmokeCreate(&kOrigin, 10, 0.0f, 0, 0), 0);
  SmokeList[0].age = 13;
  SmokeList[0].alpha = 0.6f;
  SmokeList[0].spin = 0.3f;
  SmokeList[0].scale = 1.5f;
  SmokeList[0].layer = 0x10 | 0x40;
  PlatformRecordingCalls().clear();
  SmokeDraw(0x10);
  size_t first = DeviceDraws();
  SmokeDraw(0x40);
  EXPECT_GT(first, 0u);
  EXPECT_EQ(DeviceDraws(), 2 * first);  // drawn by both calls
  SmokeDraw(0x80);
  EXPECT_EQ(DeviceDraws(), 2 * first);

  Model* frame2 = SmokeWhite.planes[2];  // min(13 / 6, 7)
  std::array<f32, 4> c = Colour(frame2);
  EXPECT_FLOAT_EQ(c[0], 0.6f);
  for (int i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(c[i], 0.6f / 2.0f + 0.5f);
  ExpectSameMatrix(frame2->world,
                   Placed((i32)RadianToAngle(0.3f + kPi), 0, 0, 1.5f, 1.5f, kOrigin.x, kOrigin.y));

  // Old white smoke stays on the last frame; sand smoke is tone x alpha in all four channels,
  // stretched and turned a quarter back.
  ClearPools();
  ASSERT_EQ(SmokeCreate(&kOrigin, 10, 0.0f, 0, 0), 0);
  SmokeList[0].age = 500;
  SmokeList[0].alpha = 0.25f;
  ASSERT_EQ(SmokeCreate(&kOrigin, 301, 0.0f, 0, 0), 1);
  SmokeList[1].age = 5;
  SmokeList[1].tone = 0.5f;
  SmokeList[1].scale = 2.0f;
  SmokeDraw(0x40);
  EXPECT_FLOAT_EQ(Colour(SmokeWhite.planes[7])[0], 0.25f);
  std::array<f32, 4> sand = Colour(SmokeSand.planes[2]);  // (5 / 2) mod 4
  for (f32 v : sand) EXPECT_FLOAT_EQ(v, 0.5f);
  ExpectSameMatrix(SmokeSand.planes[2]->world,
                   Placed((i32)RadianToAngle(-kPi / 2.0f), 0, 0, 2.0f, 3.0f, kOrigin.x, kOrigin.y));

  // A delayed puff and one in no drawn layer are not drawn.
  ClearPools();
  ASSERT_EQ(SmokeCreate(&kOrigin, 10, 0.0f, 0, -1), 0);
  ASSERT_EQ(SmokeCreate(&kOrigin, 10, 0.0f, 0, 0), 1);
  SmokeList[1].layer = 0x20;
  PlatformRecordingCalls().clear();
  SmokeDraw(0x10 | 0x40);
  EXPECT_EQ(DeviceDraws(), 0u);
}

TEST_F(Smoke, BubblesAreAddedAndTheStatesStaySet) {
  LoadValidSmoke();
  ASSERT_EQ(SmokeCreate(&kOrigin, 400, 0.0f, 0, 0), 0);
  SmokeList[0].age = 25;
  i32 type = SmokeList[0].type;
  PlatformRecordingCalls().clear();
  SmokeDraw(0x10);
  f32 v = (0.75f + 0.25f * std::sin(2.0f * kPi * 25.0f / 100.0f)) * SmokeList[0].rate * SmokeList[0].scale;
  ExpectSameMatrix(SmokeBubbles.planes[(size_t)(type % 6)]->world, Placed(0, 0, 0, v, v, kOrigin.x, kOrigin.y));
  ExpectEffectStates();
  EXPECT_EQ(GetRenderStateCache().renderStates[DRS_DESTBLEND], (u32)DBLEND_INVSRCALPHA);  // Normal again after the bubble
}

TEST_F(Smoke, InitAndExitLogTheirPairsAndEmptyThePool) {
  SmokeInit();
  ASSERT_EQ(SmokeCreate(&kOrigin, 10, 0.0f, 0, 0), 0);
  SmokeExit();
  EXPECT_TRUE(SmokeList.empty());
  EXPECT_TRUE(SmokeWhite.planes.empty());
  EXPECT_TRUE(LoggedPair("Smoke", "Init"));
  EXPECT_TRUE(LoggedPair("Smoke", "Exit"));
}

}  // namespace

namespace {

// A missing pack leaves invalid textures: the puffs still live, and nothing is drawn for them.
TEST_F(Smoke, MissingPackDrawsNothing) {
  SmokeLoadModels();
  ASSERT_EQ(SmokeWhite.textures.size(), 8u);
  EXPECT_EQ(SmokeWhite.textures[0]->IsValid(), 0u);
  for (i32 type : {10, 11, 20, 100, 301, 400}) ASSERT_GE(SmokeCreate(&kOrigin, type, 0.0f, 0, 0), 0);
  PlatformRecordingCalls().clear();
  SmokeDraw(0x10 | 0x40);
  EXPECT_EQ(DeviceDraws(), 0u);
  for (int i = 0; i < 5; ++i) SmokeUpdate();
  EXPECT_EQ(SmokeList.size(), 6u);
  // A set left short (nothing loaded at all) is not read past either.
  SmokeReleaseModels();
  SmokeDraw(0x10 | 0x40);
  EXPECT_EQ(DeviceDraws(), 0u);
}

}  // namespace
