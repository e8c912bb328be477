// The player weapons' missiles: bazooka, pulse gun, pods, sprites, and the rule that a type
// without a behaviour is left alone.
#include "tests/game/shot/missile_behaviour_fixture.h"

#include <cmath>

#include "game/shell/geometry.h"

namespace {

using MissileCommonTest = MissileBehaviourTest;

TEST_F(MissileCommonTest, BazookaShotLosesDamageAtAgeFifteenAndGoesWithoutBlastPastAgeHundred) {
  ASSERT_EQ(Make(20, 0.0f, 0.0f, 0.0f, ManualPlayerId, 1), 0);
  ASSERT_EQ(MissileList[0].damage, 320);
  for (i32 frame = 1; frame <= 101; ++frame) {
    // Put back at the centre before each update, so the shot cannot leave the view and its age
    // alone ends it.
    MissileList[0].position = {0.0f, 0.0f, 0.0f};
    // The second argument is the missile's index and the third the owner's index in PlayerList,
    // here -1 for none. A result of -1 for index 0 means the record was erased and the walk should
    // step back.
    EXPECT_EQ(MissileUpdateCommon(-1, 0, -1), frame == 101 ? -1 : 0) << frame;
    // The list is empty after the last update, so the checks on MissileList[0] below must not run.
    if (frame == 101) break;
    EXPECT_EQ(MissileList[0].age, frame);
    EXPECT_EQ(MissileList[0].damage, frame < 15 ? 320 : 250) << frame;
  }
  EXPECT_TRUE(MissileList.empty());
  EXPECT_EQ(Count("sound 15"), 0);  // erased, not exploded
  // One puff for each of the 101 updates, the erasing one included.
  EXPECT_EQ(Count("smoke 10"), 101);
}

// The age cannot reach 1005 by counting up from 0 within 400 updates, so the shot has to jump into
// the 1000 range on its way.
TEST_F(MissileCommonTest, PulseShotFiresItsFourLasersAtAge1005Only) {
  ASSERT_EQ(Make(140, 0.0f, 0.0f, 0.3f, ManualPlayerId, 1), 0);
  i32 firedAt = -1;
  for (i32 frame = 0; frame < 400 && !MissileList.empty(); ++frame) {
    // Read before the update, which may advance the age or erase the record.
    const i32 age = MissileList[0].age;
    const size_t before = LaserList.size();
    const i32 sounds = Count("sound 17");
    MissileUpdateCommon(-1, 0, -1);
    if (LaserList.size() != before) {
      EXPECT_EQ(firedAt, -1) << "fired twice";
      firedAt = age;
      ASSERT_EQ(LaserList.size(), 4u);
      const i32 types[4] = {74, 75, 74, 75};
      for (size_t k = 0; k < 4; ++k) EXPECT_EQ(LaserList[k].type, types[k]);
      EXPECT_EQ(Count("sound 17"), sounds + 1);
    }
  }
  EXPECT_EQ(firedAt, 1005);
  EXPECT_TRUE(MissileList.empty());
  // Its flashes carry the burst's radius and damage.
  ASSERT_FALSE(FlashList.empty());
  EXPECT_EQ(FlashList.back().shape.radius, 70.0f);
  EXPECT_EQ(FlashList.back().damage, 12);
}

TEST_F(MissileCommonTest, PodsOfTheFiveSlotsSteerToTheirPlaceOnTheOwnersCircle) {
  const i32 owner = AddPlayer(40.0f, -30.0f);
  // 637 mod 250 is 137, so slot 0 aims at 137 / 250 of a full turn, about 3.44 radians, and each
  // further slot lies a fifth of a turn on.
  gPlayState.frameIndex = 637;
  for (i32 slot = 0; slot < 5; ++slot) {
    std::vector<MissileRecord>().swap(MissileList);
    ASSERT_EQ(Make(60, 40.0f, -30.0f, 0.0f, ManualPlayerId, 1), 0);
    MissileRecord& m = MissileList[0];
    // The slot number travels in hitPoints, here with 1000 added to it.
    m.hitPoints = 1000 + slot;
    const f32 t = (f32)(637 % 250) / 250.0f * kTwoPi + (f32)slot * kTwoPi / 5.0f;
    m.heading = AngleWrapped(t) + 0.03f;  // within one turn step of the goal
    m.speed = 0.0f;
    MissileUpdateCommon(-1, 0, owner);
    EXPECT_NEAR(MissileList[0].heading, AngleWrapped(t), 1e-4f) << slot;
    EXPECT_EQ(MissileList[0].age, 1);
  }
}

TEST_F(MissileCommonTest, SpriteWithoutTargetOrbitsUntilAge300AndExplodes) {
  const i32 owner = AddPlayer(0.0f, 0.0f);
  ASSERT_EQ(Make(120, 0.0f, 0.0f, 0.0f, ManualPlayerId, 1), 0);
  bool front = false, back = false;
  // The age equals the frame number before each update, so the 301st update sees age 300 and is
  // the one that erases the sprite.
  for (i32 frame = 0; frame <= 300; ++frame) {
    ASSERT_EQ(MissileList.size(), 1u);
    ASSERT_LT(MissileList[0].age, 1000) << "launched without a target";
    ASSERT_EQ(MissileList[0].age, frame);
    const i32 result = MissileUpdateCommon(-1, 0, owner);
    if (frame == 300) {
      EXPECT_EQ(result, -1);
      break;
    }
    // The draw layer changes as the sprite circles; both 0x40 and 0x08 must turn up before it
    // ends.
    front |= MissileList[0].drawLayer == 0x40;
    back |= MissileList[0].drawLayer == 0x08;
  }
  EXPECT_TRUE(MissileList.empty());
  EXPECT_TRUE(front && back);
  EXPECT_EQ(Count("sound 15"), 1);  // its explosion
}

TEST_F(MissileCommonTest, SpriteWithoutOwnerExplodesAtOnce) {
  ASSERT_EQ(Make(121, 0.0f, 0.0f, 0.0f, ManualPlayerId, 1), 0);
  EXPECT_EQ(MissileUpdateCommon(-1, 0, -1), -1);
  EXPECT_TRUE(MissileList.empty());
}

TEST_F(MissileCommonTest, HyperStandReturnsPodToItsSlotAge) {
  const i32 owner = AddPlayer(0.0f, 0.0f);
  for (i32 slot = 0; slot < 5; ++slot) {
    std::vector<MissileRecord>().swap(MissileList);
    ASSERT_EQ(Make(60, 0.0f, 0.0f, 0.0f, ManualPlayerId, 1), 0);
    // The pod is put straight into its type 62 state at age 49, so a single update brings it back;
    // slot 3, for example, returns at age 3 * 15 + 200 = 245.
    MissileList[0].type = 62;
    MissileList[0].age = 49;
    MissileList[0].hitPoints = slot;
    MissileUpdateCommon(-1, 0, owner);
    EXPECT_EQ(MissileList[0].type, 60);
    EXPECT_EQ(MissileList[0].age, slot * 15 + 200);
  }
}

TEST_F(MissileCommonTest, ShockEmissionCounterRunsOneToHundredAcrossMissiles) {
  // The counter is a global shared by the missiles. Starting at 99, the first emission makes it
  // 100 and the next wraps it to 1, not 0 or 101.
  MissileEmissionCounter80 = 99;
  ASSERT_EQ(Make(80, 0.0f, 0.0f, 0.0f, ManualPlayerId, 1), 0);
  MissileUpdateCommon(-1, 0, -1);  // age 0: an emission step
  EXPECT_EQ(MissileEmissionCounter80, 100);
  EXPECT_EQ(Count("effect 511"), 1);  // even
  MissileUpdateCommon(-1, 0, -1);  // age 1: none
  MissileUpdateCommon(-1, 0, -1);  // age 2
  EXPECT_EQ(MissileEmissionCounter80, 1);
  EXPECT_EQ(Count("effect 521"), 1);  // odd
  // Each draw in its own step: the facing, then the angle and the radius of the spark.
  ASSERT_GE(calls_.draws.size(), 3u);
  EXPECT_EQ(calls_.draws[0], "f(-3.14159,3.14159)");
  EXPECT_EQ(calls_.draws[1], "f(-3.14159,3.14159)");
  EXPECT_EQ(calls_.draws[2], "f(0,20)");
  // The fixture does not reset this counter, so the test puts it back itself.
  MissileEmissionCounter80 = 0;
}

TEST_F(MissileCommonTest, BouncingBulletGoesBackOntoTheRimAndBouncesAtMostTwice) {
  gScreenView.zoom = 2.0f;  // the view is wider than the round arena
  ASSERT_EQ(Make(33, 470.0f, 0.0f, 0.0f, ManualPlayerId, 1), 0);
  MissileUpdateCommon(-1, 0, -1);  // 488 from the centre: outside the arena
  const MissileRecord& m = MissileList[0];
  EXPECT_FLOAT_EQ(m.position.x, 480.0f);
  EXPECT_NEAR(m.position.y, 0.0f, 1e-4f);
  // A heading of pi and one of -pi point the same way, so the sign is dropped before comparing.
  EXPECT_NEAR(std::fabs(m.heading), kPi, 1e-5f);
  EXPECT_EQ(m.facing, m.heading);
  // The age doubles as the bounce counter: each bounce sets it to the next thousand, 1000 and then
  // 2000.
  EXPECT_EQ(m.age, 1000);
  EXPECT_EQ(Count("sound 28 for 4"), 1);
  MissileList[0].position = {-470.0f, 0.0f, 0.0f};
  MissileUpdateCommon(-1, 0, -1);
  EXPECT_EQ(MissileList[0].age, 2000);
  EXPECT_NEAR(MissileList[0].heading, 0.0f, 1e-5f);
  // No third bounce: it flies out and goes once it is 50 outside the view.
  MissileList[0].position = {-470.0f, 0.0f, 0.0f};
  MissileList[0].heading = kPi;
  MissileUpdateCommon(-1, 0, -1);
  // An ordinary step of ageing from 2000, where a third bounce would have shown 3000.
  EXPECT_EQ(MissileList[0].age, 2001);
  MissileList[0].position = {-2000.0f, 0.0f, 0.0f};
  EXPECT_EQ(MissileUpdateCommon(-1, 0, -1), -1);
  EXPECT_EQ(Count("sound 28 for 4"), 2);
}

}  // namespace
