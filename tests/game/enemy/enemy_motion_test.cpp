// The joint-motion table and the placement of parts on their parents.
#include <cmath>

#include "game/shell/geometry.h"
#include "tests/game/enemy/enemy_fixture.h"

namespace {

class EnemyMotionTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    EnemyMotionInit();
  }
  void TearDown() override {
    EnemyMotionExit();
    EnemyTest::TearDown();
  }
  // A root at (100, 50) and one part of it; returns the part's index (the root is 0).
  static i32 RootAndPart(f32 rootAngle, i32 motion, i32 frame = 0) {
    const i32 root = Add(100);
    E(root).position[0] = 100.0f;
    E(root).position[1] = 50.0f;
    E(root).angle = rootAngle;
    const i32 part = Add(101, 0, 100);
    E(part).motion = motion;
    E(part).motionFrame = frame;
    return part;
  }
};

TEST_F(EnemyMotionTest, InitBuildsTheSeventyTwoMotionsExitFreesTheirKeys) {
  EXPECT_EQ(LogCount("-------------------------->> EnemyMotion Init start <<--------------------------\n"), 1u);
  EXPECT_EQ(LogCount("-------------------------->> EnemyMotion Init orver <<--------------------------\n"), 1u);
  i32 filled = 0;
  for (i32 n = 0; n < kEnemyMotionCount; ++n) {
    const JointMotion& m = EnemyMotionTable[n];
    const bool empty = n <= 2 || n == 33 || n == 36;
    EXPECT_EQ(m.keys.empty(), empty) << n;
    if (empty) continue;
    ++filled;
    EXPECT_GT(m.length, 0) << n;
    EXPECT_EQ(m.keys.front().time, 0.0f) << n;
    EXPECT_EQ(m.keys.back().time, 1.0f) << n;
    for (size_t k = 1; k < m.keys.size(); ++k) EXPECT_GT(m.keys[k].time, m.keys[k - 1].time) << n;
  }
  EXPECT_EQ(filled, 72);
  // A few rows as written.
  EXPECT_EQ(EnemyMotionTable[3].length, 160);
  EXPECT_EQ(EnemyMotionTable[3].loop, 1);
  EXPECT_EQ(EnemyMotionTable[3].keys.size(), 6u);
  EXPECT_EQ(EnemyMotionTable[5].loop, 0);
  EXPECT_EQ(EnemyMotionTable[24].keys[0].offsetY, 10.0f);
  EXPECT_EQ(EnemyMotionTable[49].keys[1].jointAngle, -1.57079637f);
  EXPECT_EQ(EnemyMotionTable[50].keys[2].jointAngle, kPi);
  EXPECT_EQ(EnemyMotionTable[72].keys[1].offsetX, 5.0f);
  EXPECT_EQ(EnemyMotionTable[76].length, 150);
  // Built again, nothing doubles.
  EnemyMotionInit();
  EXPECT_EQ(EnemyMotionTable[3].keys.size(), 6u);
  EnemyMotionExit();
  EXPECT_EQ(LogCount("-------------------------->> EnemyMotion Exit start <<--------------------------\n"), 1u);
  EXPECT_EQ(LogCount("-------------------------->> EnemyMotion Exit orver <<--------------------------\n"), 1u);
  for (const JointMotion& m : EnemyMotionTable) EXPECT_TRUE(m.keys.empty());
  EXPECT_EQ(EnemyMotionTable[3].length, 160);  // length and loop stay
  EnemyMotionInit();
}

TEST_F(EnemyMotionTest, KeysAreSampledAtTheMotionFrameAndTheFrameCountsOn) {
  struct Case {
    i32 motion, frame;
    f32 jointAngle, offsetX, offsetY;
    i32 nextFrame;
  };
  const Case cases[] = {
      {3, 0, 0.0f, 0.0f, 0.0f, 1},
      {3, 20, -0.25f, 0.0f, 0.0f, 21},  // halfway to the key at 40
      {3, 40, -0.5f, 0.0f, 0.0f, 41},   // exactly a key
      {3, 110, 0.9f, 0.0f, 0.0f, 111},  // between the keys at 100 and 120
      {3, 160, 0.0f, 0.0f, 0.0f, 1},    // the last key; a loop starts over at 1
      {5, 30, 0.4f, 0.0f, 0.0f, 31},
      {5, 75, -0.2f, 0.0f, 0.0f, 76},  // played once: the last key holds and the frame counts on
      {12, 37, 0.0f, 5.0f, 5.0f, 38},  // trunc(150 * 0.25) = 37 is the key frame
      {12, 18, 0.0f, 2.4f, 2.4f, 19},
      {68, 50, 0.0f, 0.0f, 0.0f, 51},
  };
  for (const Case& c : cases) {
    Clear();
    const i32 part = RootAndPart(0.0f, c.motion, c.frame);
    E(0).mirror = 0;
    EnemyPartPlace(part, 0, 0);
    EXPECT_NEAR(E(part).angle, c.jointAngle, 1e-5f) << c.motion << "@" << c.frame;
    EXPECT_NEAR(E(part).heading, c.jointAngle, 1e-5f) << c.motion << "@" << c.frame;
    EXPECT_NEAR(E(part).position[0], 100.0f + std::cos(c.jointAngle) * c.offsetX - std::sin(c.jointAngle) * c.offsetY,
                1e-4f)
        << c.motion << "@" << c.frame;
    EXPECT_NEAR(E(part).position[1], 50.0f + std::sin(c.jointAngle) * c.offsetX + std::cos(c.jointAngle) * c.offsetY,
                1e-4f)
        << c.motion << "@" << c.frame;
    EXPECT_EQ(E(part).motionFrame, c.nextFrame) << c.motion << "@" << c.frame;
  }
}

TEST_F(EnemyMotionTest, PivotJointAndMirrorPlaceThePart) {
  struct Case {
    f32 rootAngle;
    u8 mirror;
    i32 motion, frame;
    f32 angle;
    f32 pivotX, pivotY, jointX, jointY;  // the offsets after the flip, before turning
  };
  const Case cases[] = {
      {1.0f, 0, 0, 0, 1.0f, 10.0f, 4.0f, 2.0f, 1.0f},
      {1.0f, 1, 0, 0, 1.0f, -10.0f, 4.0f, -2.0f, 1.0f},  // |angle| below pi/2: x turns over
      {2.0f, 1, 0, 0, 2.0f, 10.0f, -4.0f, 2.0f, -1.0f},  // otherwise y, and the joint angle keeps its sign
      {1.0f, 1, 3, 40, 1.5f, -10.0f, 4.0f, -2.0f, 1.0f},  // 1.0 - (-0.5)
      {2.0f, 1, 3, 40, 1.5f, 10.0f, -4.0f, 2.0f, -1.0f},  // 2.0 + (-0.5)
      {3.0f, 0, 3, 120, 3.0f + 1.2f - 2.0f * kPi, 10.0f, 4.0f, 2.0f, 1.0f},  // wrapped
  };
  for (const Case& c : cases) {
    Clear();
    const i32 part = RootAndPart(c.rootAngle, c.motion, c.frame);
    E(0).scaleX = 2.0f;
    E(part).pivotOffset[0] = 5.0f;
    E(part).pivotOffset[1] = 2.0f;
    E(part).jointOffset[0] = 1.0f;
    E(part).jointOffset[1] = 0.5f;
    E(part).position[2] = 9.0f;
    EnemyPartPlace(part, 0, c.mirror);
    EXPECT_NEAR(E(part).angle, c.angle, 1e-5f) << c.rootAngle << "/" << (int)c.mirror << "/" << c.motion;
    EXPECT_EQ(E(part).mirror, c.mirror);
    EXPECT_EQ(E(part).scaleX, 2.0f);  // offsets scale with the parent's scale
    f32 pivot[2] = {c.pivotX, c.pivotY};
    VectorRotate(pivot, c.rootAngle);
    f32 joint[2] = {c.jointX, c.jointY};
    VectorRotate(joint, c.angle);
    EXPECT_NEAR(E(part).position[0], 100.0f + pivot[0] - joint[0], 1e-4f) << c.rootAngle << "/" << (int)c.mirror;
    EXPECT_NEAR(E(part).position[1], 50.0f + pivot[1] - joint[1], 1e-4f) << c.rootAngle << "/" << (int)c.mirror;
    EXPECT_EQ(E(part).position[2], 9.0f);
  }
}

TEST_F(EnemyMotionTest, ModesOneAndTwoAndTheTreeBelow) {
  const i32 part = RootAndPart(1.0f, 1);
  const i32 grand = Add(102, 0, 101);
  E(grand).motion = 0;
  E(part).angle = 0.3f;
  EnemyPartPlace(part, 0, 0);
  EXPECT_FLOAT_EQ(E(part).angle, 0.3f);  // mode 1 keeps its angle
  EXPECT_FLOAT_EQ(E(part).position[0], 100.0f);
  EXPECT_FLOAT_EQ(E(grand).angle, 0.3f);  // and its part follows it
  EXPECT_EQ(E(part).motionFrame, 0);
  // Mode 2: neither the part nor its own parts move.
  E(part).motion = 2;
  E(part).position[0] = -7.0f;
  E(grand).position[0] = -8.0f;
  E(0).angle = 2.5f;
  EnemyPartPlace(part, 0, 0);
  EXPECT_FLOAT_EQ(E(part).position[0], -7.0f);
  EXPECT_FLOAT_EQ(E(grand).position[0], -8.0f);
  EXPECT_FLOAT_EQ(E(grand).angle, 0.3f);
}

TEST_F(EnemyMotionTest, MotionWithoutKeysKeepsThePartsAngleAndSaysSo) {
  for (i32 motion : {-1, 33, 36, 77, 500}) {
    Clear();
    log_.clear();
    const i32 part = RootAndPart(1.0f, motion, 4);
    E(part).angle = -0.4f;
    E(part).pivotOffset[0] = 10.0f;
    EnemyPartPlace(part, 0, 0);
    EXPECT_FLOAT_EQ(E(part).angle, -0.4f) << motion;
    EXPECT_NEAR(E(part).position[0], 100.0f + 10.0f * std::cos(1.0f), 1e-4f) << motion;
    EXPECT_EQ(E(part).motionFrame, 4) << motion;
    char line[96];
    std::snprintf(line, sizeof line, "▲関節モーション %d にキーがありません (敵ユニークID 101)\n", motion);
    EXPECT_EQ(log_, line) << motion;
  }
}

TEST_F(EnemyMotionTest, LaggingPartTurnsByTheDifferenceOverTheLag) {
  const i32 part = RootAndPart(0.8f, 0);
  E(part).pivotOffset[0] = 10.0f;
  E(part).jointOffset[0] = 4.0f;
  E(part).angle = 0.0f;
  E(part).heading = 0.6f;
  EnemyPartPlaceLagging(part, 4.0f);
  EXPECT_NEAR(E(part).angle, 0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(E(part).heading, 0.6f);  // nothing but the angle and position
  EXPECT_NEAR(E(part).position[0], 100.0f + 10.0f * std::cos(0.8f) - 4.0f * std::cos(0.2f), 1e-4f);
  EXPECT_NEAR(E(part).position[1], 50.0f + 10.0f * std::sin(0.8f) - 4.0f * std::sin(0.2f), 1e-4f);
  // The shortest way round: from 3.0 to -3.0 is a turn of about +0.283.
  E(0).angle = -3.0f;
  E(part).angle = 3.0f;
  EnemyPartPlaceLagging(part, 2.0f);
  EXPECT_NEAR(E(part).angle, AngleWrapped(3.0f + (2.0f * kPi - 6.0f) / 2.0f), 1e-5f);
  // No lag, or no parent any more: nothing moves.
  const f32 x = E(part).position[0];
  EnemyPartPlaceLagging(part, 0.0f);
  EXPECT_EQ(E(part).position[0], x);
  E(part).parentId = 555;
  EnemyPartPlaceLagging(part, 4.0f);
  EXPECT_EQ(E(part).position[0], x);
}

}  // namespace
