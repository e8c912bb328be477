// The flash pool: its serials across Init, Clear and unknown types, and the creation table.
#include "game/shot/flash.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app_frame.h"
#include "tests/support/call_recorder.h"

namespace {

// Different values with mixed signs, so a swapped axis or a lost sign shows in the copy.
const Vector3 kAt = {4.0f, -6.0f, 1.0f};

// Starts each test right after a FlashInit, so the serials begin at 100, with the log captured and
// a recorder installed.
class Flash : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogCapture(&log_);
    FlashInit();
    // FlashInit has just written its own lines; dropping them leaves the tests only what they
    // cause themselves.
    log_.clear();
    calls_.Install();
  }
  void TearDown() override {
    // Exit writes to the log, so it runs while the capture is still attached. The capture must
    // then end before log_ is destroyed.
    FlashExit();
    SetLogCapture(nullptr);
  }
  std::string log_;
  CallRecorder calls_;
};

// The serials run 100, 101 (lost to the unknown 174), 102, then 103 after Clear and 104 after
// Exit; only Init returns the counter to 100.
TEST_F(Flash, SerialsStartAt100AndCountOnPastUnknownTypesAndClears) {
  ASSERT_EQ(FlashCreate(30, &kAt, 0.5f, 0x4000000Bu, -1, 1), 0);
  // Valid only until the next successful FlashCreate, which may move the records, so all checks on
  // it come first.
  const FlashRecord& f = FlashList[0];
  EXPECT_EQ(f.serial, 100);
  EXPECT_EQ(f.shape.radius, 30.0f);
  EXPECT_EQ(f.damage, 15);
  EXPECT_EQ(f.dodge, 2);
  EXPECT_EQ(f.barrierOnHit, 1);
  EXPECT_EQ(FlashCreate(174, &kAt, 0.0f, 0, -1, 1), -1);
  EXPECT_EQ(FlashList.size(), 1u);
  ASSERT_EQ(FlashCreate(31, &kAt, 0.0f, 0, -1, 1), 1);
  EXPECT_EQ(FlashList[1].serial, 102);  // 174 used up 101

  FlashClear();
  EXPECT_TRUE(FlashList.empty());
  EXPECT_EQ(FlashList.capacity(), 0u);
  ASSERT_EQ(FlashCreate(80, &kAt, 0.0f, 0, -1, 1), 0);
  EXPECT_EQ(FlashList[0].serial, 103);
  EXPECT_TRUE(log_.empty());  // neither creation nor Clear writes a line
  EXPECT_TRUE(calls_.draws.empty());

  FlashExit();
  EXPECT_EQ(log_, "-------------------------->> Flash Exit start <<--------------------------\n"
                  "-------------------------->> Flash Exit orver <<--------------------------\n");
  EXPECT_TRUE(FlashList.empty());
  ASSERT_EQ(FlashCreate(80, &kAt, 0.0f, 0, -1, 1), 0);
  EXPECT_EQ(FlashList[0].serial, 104);  // Exit leaves the counter alone
  log_.clear();
  FlashInit();
  EXPECT_EQ(log_, "-------------------------->> Flash Init start <<--------------------------\n"
                  "-------------------------->> Flash Init orver <<--------------------------\n");
  EXPECT_TRUE(FlashList.empty());
  ASSERT_EQ(FlashCreate(80, &kAt, 0.0f, 0, -1, 1), 0);
  EXPECT_EQ(FlashList[0].serial, 100);
}

TEST_F(Flash, CreationCopiesTheArguments) {
  Vector3 at = kAt;
  // The arguments after the place are the angle, owner, aux and side. Type 5910 has three
  // different nonzero measures, so mixing them up would show.
  ASSERT_EQ(FlashCreate(5910, &at, 1.25f, 1234u, -1, 2), 0);
  at.x = 50.0f;
  const FlashRecord& f = FlashList[0];
  EXPECT_EQ(f.type, 5910);
  EXPECT_EQ(f.aux, -1);
  EXPECT_EQ(f.owner, 1234u);
  EXPECT_EQ(f.side, 2);
  EXPECT_EQ(f.pos.x, 4.0f);
  EXPECT_EQ(f.pos.y, -6.0f);
  EXPECT_EQ(f.pos.z, 1.0f);
  EXPECT_EQ(f.angle, 1.25f);
  EXPECT_EQ(f.shape.halfWidth, 150.0f);
  EXPECT_EQ(f.shape.halfLength, 50.0f);
  EXPECT_EQ(f.shape.radius, 100.0f);
  EXPECT_EQ(f.shapeAngle, 0.0f);
  EXPECT_EQ(f.damage, 150);
  EXPECT_EQ(f.knockBack, 7.5f);
}

TEST_F(Flash, TheTableRowsAndTheirExceptions) {
  struct Case {
    // What is asked for and what is stored can differ: 8014 is stored as type 8012 but with dodge
    // 0, where asking for 8012 itself gives 1. Types 6800 and 3510 store side 3 whatever side
    // their case passes.
    i32 asked, side;
    i32 type, storedSide, dodge, barrierOnHit;
    f32 halfWidth, halfLength, radius;
    i32 damage;
    f32 knockBack;
  };
  const Case cases[] = {
      {8014, 2, 8012, 2, 0, 1, 170, 25, 0, 70, 5.0f},   {8015, 2, 8013, 2, 1, 1, 170, 25, 0, 70, 5.0f},
      {8012, 2, 8012, 2, 1, 1, 170, 25, 0, 70, 5.0f},   {8011, 2, 8011, 2, 0, 1, 200, 35, 0, 50, 5.0f},
      {6800, 1, 6800, 3, 2, 0, 0, 0, 150, 60, 3.5f},    {3510, 2, 3510, 3, 2, 1, 170, 100, 0, 150, 7.5f},
      {3950, 2, 3950, 2, 0, 0, 40, 30, 0, 5, 2.5f},     {1900, 2, 1900, 2, 2, 0, 0, 0, 120, 5, 2.0f},
      {5900, 2, 5900, 2, 0, 1, 20, 5, 0, 70, 5.0f},     {100, 1, 100, 1, 2, 1, 100, 40, 60, 20, 0.0f},
      {60, 1, 60, 1, 2, 1, 0, 0, 0, 5, 0.0f},           {8803, 2, 8803, 2, 2, 1, 0, 0, 0, 50, 5.5f},
      {176, 1, 176, 1, 2, 1, 30, 300, 0, 300, 0.0f},    {165, 1, 165, 1, 2, 1, 0, 0, 100, 120, 7.5f},
  };
  for (const Case& c : cases) {
    // Emptying the pool first makes each case's record index 0.
    FlashClear();
    ASSERT_EQ(FlashCreate(c.asked, &kAt, 0.0f, 0, -1, c.side), 0) << c.asked;
    const FlashRecord& f = FlashList[0];
    EXPECT_EQ(f.type, c.type) << c.asked;
    EXPECT_EQ(f.side, c.storedSide) << c.asked;
    EXPECT_EQ(f.dodge, c.dodge) << c.asked;
    EXPECT_EQ(f.barrierOnHit, c.barrierOnHit) << c.asked;
    EXPECT_EQ(f.shape.halfWidth, c.halfWidth) << c.asked;
    EXPECT_EQ(f.shape.halfLength, c.halfLength) << c.asked;
    EXPECT_EQ(f.shape.radius, c.radius) << c.asked;
    EXPECT_EQ(f.damage, c.damage) << c.asked;
    EXPECT_EQ(f.knockBack, c.knockBack) << c.asked;
  }
}

TEST_F(Flash, TheTableKnowsExactlyItsNinetyFiveTypes) {
  i32 known = 0;
  for (i32 type = -10; type < 10000; ++type) {
    FlashClear();
    // Index 0 is a success, so the test is for 0 or more. The count includes 8014 and 8015, which
    // are accepted although they are stored under other types.
    if (FlashCreate(type, &kAt, 0.0f, 0, -1, 1) >= 0) ++known;
  }
  EXPECT_EQ(known, 95);
  // Names some of the gaps outright, among them 8016, right after the accepted 8015, and 0.
  for (i32 type : {174, 3900, 8016, 8808, 0, 10})
    EXPECT_EQ(FlashCreate(type, &kAt, 0.0f, 0, -1, 1), -1) << type;
}

}  // namespace
