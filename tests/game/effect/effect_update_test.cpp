// The per-frame rules of the effect list: the frame itself, and the rules whose shots and
// timings matter to play.
#include <cmath>

#include "effect_fixture.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

// The rules put flashes, beams and missiles into global lists, so these are emptied around each
// test. With PlayerList empty, rules that look for a player find none. The base fixture is set up
// first and torn down last.
class EffectUpdateTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    EffectList.clear();
    FlashList.clear();
    BeamList.clear();
    MissileList.clear();
    PlayerList.clear();
  }
  void TearDown() override {
    EffectList.clear();
    FlashList.clear();
    BeamList.clear();
    MissileList.clear();
    PlayerList.clear();
    EffectTest::TearDown();
  }
  // Creates at (10, 20, 0) with angle 0 and source id -1, and returns the index. Tests that need a
  // source call EffectCreate themselves.
  static i32 Make(i32 type, i32 age = 0) {
    const Vector3 at = {10.0f, 20.0f, 0.0f};
    return EffectCreate(type, &at, 0.0f, -1, age);
  }
  static i32 Count(i32 type) {
    i32 n = 0;
    for (const EffectRecord& e : EffectList) n += e.type == type ? 1 : 0;
    return n;
  }
};

TEST_F(EffectUpdateTest, DelayedEffectRunsItsRuleFirstAtAgeZero) {
  ASSERT_EQ(Make(15, -30), 0);
  // From -30, 29 updates lead to -1 with the scale still at 0.5. The thirtieth reaches age 0 and
  // in that same update runs the rule, which adds 0.05.
  for (int n = 0; n < 29; ++n) EffectUpdate();
  EXPECT_EQ(EffectList[0].age, -1);
  EXPECT_FLOAT_EQ(EffectList[0].scale, 0.5f);
  EffectUpdate();
  EXPECT_EQ(EffectList[0].age, 0);
  EXPECT_FLOAT_EQ(EffectList[0].scale, 0.55f);
}

TEST_F(EffectUpdateTest, RemovalAndTypesWithoutARule) {
  // Two neighbours meet their test in the same frame; the kept type stays behind them.
  Make(660);
  Make(660);
  Make(6940);
  EffectUpdate();
  EXPECT_EQ(EffectList.size(), 3u);
  // Both 660 records go in this second update. A pass that moved on after erasing index 0 would
  // miss the neighbour that slid into its place.
  EffectUpdate();
  ASSERT_EQ(EffectList.size(), 1u);
  EXPECT_EQ(EffectList[0].type, 6940);
  // 6940 can be created but has no rule that ends it, so it must survive however long it is
  // updated.
  for (int n = 0; n < 2000; ++n) EffectUpdate();
  EXPECT_EQ(EffectList.size(), 1u);
  for (i32 type : {205, 490, 491, 492, 493}) EXPECT_EQ(Make(type), -1) << type;
}

TEST_F(EffectUpdateTest, EffectMadeByARuleIsUpdatedInTheSamePass) {
  Make(8000, -1);  // its decor comes on its first rule, at age 0
  // The age goes from -1 to 0, the rule appends 8009 at index 1, and the same pass then reaches it
  // and ages it to 1. The pass must therefore read the list size afresh, and since appending may
  // move the vector, no reference to a record may be used across a creation.
  EffectUpdate();
  ASSERT_EQ(EffectList.size(), 2u);
  EXPECT_EQ(EffectList[1].type, 8009);
  EXPECT_EQ(EffectList[1].age, 1);
  EXPECT_FLOAT_EQ(EffectList[1].alpha, 0.975f);
}

TEST_F(EffectUpdateTest, FixedLifeSpans) {
  Make(50);
  i32 updates = 0;
  // The bound of 100 keeps an effect that never ends from hanging the test.
  while (!EffectList.empty() && updates < 100) {
    EffectUpdate();
    ++updates;
  }
  EXPECT_EQ(updates, 32);
  EffectList.clear();
  Make(50);
  // One update short of the end: 31 steps of 0.02 below 1.0 give 0.38, and the next update removes
  // the record.
  for (int n = 0; n < 31; ++n) EffectUpdate();
  EXPECT_NEAR(EffectList[0].alpha, 0.38f, 1e-4f);  // 0.36 after the last step
}

TEST_F(EffectUpdateTest, SlashArcsFlickerAmongTheirFourPictures) {
  Make(10);
  for (int n = 0; n < 20; ++n) {
    EffectUpdate();
    // The flicker rewrites the record's own type, so an effect created as 10 may be 11, 12 or 13
    // on the next update.
    ASSERT_GE(EffectList[0].type, 10);
    ASSERT_LE(EffectList[0].type, 13);
  }
}

TEST_F(EffectUpdateTest, FlamethrowerFlashes) {
  Make(550);
  std::vector<i32> ages;
  size_t seen = 0;
  while (!EffectList.empty()) {
    EffectUpdate();
    // The last update erases the effect, after which EffectList[0] may not be read.
    if (EffectList.empty()) break;
    // A longer list means that this update fired. Nothing here updates the flashes, so the newest
    // is at the back and earlier ones keep their index.
    if (FlashList.size() > seen) {
      ages.push_back(EffectList[0].age);
      const FlashRecord& f = FlashList.back();
      EXPECT_EQ(f.type, 70);
      EXPECT_EQ(f.side, 1);
      // The radius follows the flame's scale at the moment of firing: a scale of 0.5 would give
      // 23.
      EXPECT_NEAR(f.shape.radius, EffectList[0].scale * 46.0f, 1e-4f);
      seen = FlashList.size();
    }
  }
  std::vector<i32> want;
  for (i32 a = 2; a <= 30; a += 2) want.push_back(a);
  EXPECT_EQ(ages, want);
  // The multiples of 4 deal one more.
  EXPECT_EQ(FlashList[1].damage, FlashList[0].damage + 1);
  // Indices 0, 1 and 2 are the flashes of ages 2, 4 and 6; of these only 4 is a multiple of 4.
  EXPECT_EQ(FlashList[2].damage, FlashList[0].damage);
}

TEST_F(EffectUpdateTest, ClosingMarkStrikesAroundItsJump) {
  Make(4310);
  std::vector<i32> ages;
  size_t seen = 0;
  // Sixty updates suffice only because the rule makes the age jump. Counting one by one, the
  // strikes at 101 and 106 would not be reached.
  for (int n = 0; n < 60 && !EffectList.empty(); ++n) {
    EffectUpdate();
    if (FlashList.size() > seen) {
      ages.push_back(EffectList[0].age);
      EXPECT_EQ(FlashList.back().type, 4200);
      EXPECT_EQ(FlashList.back().side, 2);
      seen = FlashList.size();
    }
  }
  EXPECT_EQ(ages, (std::vector<i32>{1, 6, 101, 106}));
}

TEST_F(EffectUpdateTest, HeroinesAimedStrikeWithoutHerIsDropped) {
  Make(5900);
  for (int n = 0; n < 60 && !EffectList.empty(); ++n) EffectUpdate();
  EXPECT_TRUE(EffectList.empty());
  EXPECT_TRUE(BeamList.empty());
}

TEST_F(EffectUpdateTest, CrossBurstBeams) {
  Make(8005);
  while (!EffectList.empty()) EffectUpdate();
  ASSERT_EQ(BeamList.size(), 24u);
  // Four beams per burst, six bursts. The base heading moves two fifths of a turn each time: 0, 2,
  // 4, then 6 and 8 wrap to 1 and 3, and 10 wraps to 0. For k = 1 it is 0.4 * 2 pi, about 2.513.
  const f32 bases[6] = {0, 2, 4, 1, 3, 0};
  for (int k = 0; k < 6; ++k) {
    const f32 base = bases[k] / 5.0f * kTwoPi;
    EXPECT_NEAR(BeamList[4 * k].heading, base, 1e-4f) << k;
    EXPECT_FLOAT_EQ(BeamList[4 * k].speed, BeamList[4 * k + 2].speed + 1.0f) << k;
    EXPECT_FLOAT_EQ(BeamList[4 * k + 1].speed, BeamList[4 * k + 3].speed + 1.0f) << k;
  }
}

TEST_F(EffectUpdateTest, MissileRingsByDifficulty) {
  struct Case {
    u32 difficulty;
    size_t missiles;
  };
  // A ring has 120 missiles: difficulty 2 makes three rings, difficulty 0 makes two and difficulty
  // 3 makes none.
  for (const Case c : {Case{2, 360}, Case{3, 0}, Case{0, 240}}) {
    EffectList.clear();
    MissileList.clear();
    gPlayState.difficulty = c.difficulty;
    Make(8100);
    while (!EffectList.empty()) EffectUpdate();
    ASSERT_EQ(MissileList.size(), c.missiles) << c.difficulty;
    for (size_t i = 0; i < MissileList.size(); ++i) {
      // r is the place within the ring. Missile 130 has r = 10, so its target is 10 % 9 = 1, and
      // as 10 / 5 = 2 is even, its type on difficulty 2 is 8200; places 5 to 9 get 8201.
      const i32 r = static_cast<i32>(i % 120);
      ASSERT_EQ(MissileList[i].target, static_cast<ObjectHandle>(r % 9));
      if (c.difficulty == 2) {
        ASSERT_EQ(MissileList[i].type, (r / 5) % 2 == 0 ? 8200 : 8201);
      }
    }
  }
}

TEST_F(EffectUpdateTest, RimLasersFireOncePastAgeFifty) {
  for (i32 type : {6970, 7000, 7001, 7005}) {
    EffectList.clear();
    LaserList.clear();
    Make(type);
    // After 50 updates the age is 50 and nothing has fired. The next update both fires the laser
    // and removes the effect, so there is no second shot.
    for (int n = 0; n < 50; ++n) EffectUpdate();
    EXPECT_EQ(EffectList.size(), 1u) << type;
    EXPECT_TRUE(LaserList.empty()) << type;
    EffectUpdate();
    EXPECT_TRUE(EffectList.empty()) << type;
    EXPECT_EQ(LaserList.size(), 1u) << type;
  }
  // The fixture's own TearDown leaves LaserList alone, so this test empties it.
  LaserList.clear();
}

TEST_F(EffectUpdateTest, TurningFieldGrowsFromOneAndKeepsItsSpinInRange) {
  Make(4900);
  for (int n = 0; n < 9; ++n) EffectUpdate();
  EXPECT_EQ(EffectList[0].age, 9);
  EXPECT_NEAR(EffectList[0].scale, 1.8f, 1e-4f);
  // The type is checked as well, because once the field has gone index 0 could hold a different
  // effect.
  while (!EffectList.empty() && EffectList[0].type == 4900) {
    ASSERT_LE(std::fabs(EffectList[0].spin), kPi);
    EffectUpdate();
  }
}

TEST_F(EffectUpdateTest, FollowerOfAMissingEnemyStaysPut) {
  for (i32 type : {5000, 5510, 7900, 7950}) {
    EffectList.clear();
    const Vector3 at = {10.0f, 20.0f, 0.0f};
    // The source id is 12345 and the test adds no enemy with that id. The rule must then keep the
    // stored position and must not drop the effect in this update.
    EffectCreate(type, &at, 0.0f, 12345, 0);
    EffectUpdate();
    ASSERT_FALSE(EffectList.empty()) << type;
    EXPECT_FLOAT_EQ(EffectList[0].pos.x, 10.0f) << type;
    EXPECT_FLOAT_EQ(EffectList[0].pos.y, 20.0f) << type;
  }
}

}  // namespace
