// Knock-back with its barrier and dash cancel, defeat and the stage's end, the held pose, the
// drift with the dash blocked and the flight after the last boss.
#include "game/player/damage.h"

#include "game/shell/geometry.h"
#include "player_fixture.h"

namespace {

class Damage : public PlayerTest {
 protected:
  // What a hit test leaves behind.
  void KnockBack(f32 angle, f32 speed, i32 damageSum) {
    P().action = 11;
    P().actionFrame = 0;
    P().moveAngle = angle;
    P().speed = speed;
    P().damageSum = damageSum;
    P().damageQuietFrames = 0;
  }
};

TEST_F(Damage, HeavyDamageStartsTheBarrierOnTheFirstKnockBackUpdate) {
  KnockBack(0.0f, 4.0f, 101);
  Frame(0);
  EXPECT_EQ(P().hyperTimer, -99);  // -100, then the frame's aura step
  EXPECT_EQ(P().damageSum, 0);
  EXPECT_FLOAT_EQ(P().position.x, 4.0f);
  EXPECT_FLOAT_EQ(P().speed, 3.8f);  // a quarter of the friction
  // 100 is not above the tenth of 1000.
  Release();
  P().hyperTimer = 0;
  KnockBack(0.0f, 0.0f, 100);
  Frame(0);
  EXPECT_EQ(P().hyperTimer, 0);
}

TEST_F(Damage, KnockBackDashCancelOpensAfterFrameFifteenAndEndsAfterThirtyFive) {
  EnemyTable = {Enemy(600, 50.0f, 0.0f), Enemy(601, 60.0f, 0.0f)};
  Frames(12, 0);
  Frame(INPUT_LOCK);
  Release();
  ASSERT_FALSE(P().lockedTargets.empty());
  P().lockedTargets.push_back(P().lockedTargets[0] + 1);
  KnockBack(0.0f, 0.0f, 0);
  Frames(14, 0);
  Frame(INPUT_DASH);  // frame 15
  EXPECT_EQ(P().action, 11);
  EXPECT_EQ(P().lockedTargets.size(), 1u);  // the lock keeps only its first target
  Release();          // frames 16, 17
  KnockBack(0.0f, 0.0f, 0);
  Frames(15, 0);
  const f32 heat = P().heat;
  RecordedServiceCalls().clear();
  Frame(INPUT_DASH);  // frame 16
  EXPECT_EQ(P().action, 14);
  EXPECT_NEAR(P().heat, heat - 0.015f + 0.25f, 1e-6f);
  EXPECT_EQ(P().switchCount, 1);
  ASSERT_EQ(ServiceCallsNamed("message").size(), 1u);
  EXPECT_EQ(ServiceCallsNamed("message")[0].type, 0);

  Release();
  KnockBack(0.0f, 0.0f, 0);
  Frames(35, 0);
  EXPECT_EQ(P().action, 11);
  Frame(0);
  EXPECT_EQ(P().action, 0);
  EXPECT_EQ(P().actionFrame, 36);  // the action ended itself: the frame counts on
}

TEST_F(Damage, DefeatExplodesAtFrameHundredAndEndsTheStageOnceFromTwoHundred) {
  P().action = 12;
  P().actionFrame = 0;
  P().position = {30.0f, -20.0f, 0.0f};
  P().aimAngle = 1.0f;
  Frames(99, 0);
  EXPECT_TRUE(RecordedServiceCalls().empty());
  EXPECT_EQ(P().hitArea.shape.radius, 0.0f);
  P().hp = 500;  // healing does not help
  SeedRandom(31);
  std::vector<f32> angles, jitters;
  for (int k = 0; k < 40; ++k) angles.push_back(GetRandomFloat(-kPi, kPi));
  for (int k = 0; k < 16; ++k) jitters.push_back(GetRandomFloat(-0.2f, 0.2f));
  SeedRandom(31);
  Frame(0);
  EXPECT_EQ(P().hp, 0);
  auto particles = ServiceCallsNamed("particle");
  ASSERT_EQ(particles.size(), 40u);
  for (int k = 0; k < 40; ++k) {
    EXPECT_EQ(particles[(size_t)k].type, 0);
    EXPECT_EQ(particles[(size_t)k].b, 1);
    EXPECT_EQ(particles[(size_t)k].angle, angles[(size_t)k]);
    EXPECT_EQ(particles[(size_t)k].x, 30.0f);
  }
  auto effects = ServiceCallsNamed("effect");
  ASSERT_EQ(effects.size(), 17u);
  EXPECT_EQ(effects[0].type, 901);
  EXPECT_EQ(effects[0].angle, 1.0f);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(effects[(size_t)k + 1].type, 902);
    EXPECT_FLOAT_EQ(effects[(size_t)k + 1].angle, (f32)k / 16.0f * kTwoPi + jitters[(size_t)k]);
  }
  EXPECT_EQ(Sounds(), std::vector<i32>{11});

  log_.clear();
  Frames(99, 0);
  EXPECT_EQ(gPlayState.endRequest, 0);
  Frame(0);  // frame 200
  EXPECT_EQ(gPlayState.endRequest, 1);
  EXPECT_EQ(gPlayState.endReason, 1u);
  EXPECT_EQ(gFade.kind, 1u);
  Frames(30, 0);
  size_t fades = 0;
  for (size_t at = log_.find("●フェードをセットしました。"); at != std::string::npos;
       at = log_.find("●フェードをセットしました。", at + 1))
    ++fades;
  EXPECT_EQ(fades, 1u);
  EXPECT_EQ(ServiceCallsNamed("effect").size(), 17u);  // the explosion came once
}

TEST_F(Damage, HoldKeepsHerStillAndDeadToTheStick) {
  P().action = 13;
  Frames(50, INPUT_LEFT | INPUT_UP | INPUT_MAIN);
  EXPECT_EQ(P().position.x, 0.0f);
  EXPECT_EQ(P().action, 13);
  EXPECT_EQ(gPlayState.input.state[INPUT_STATE_LEFT], 0u);
  EXPECT_EQ(P().actionFrame, 50);
}

TEST_F(Damage, BlockedDashDriftsUntilSteeredOrThirtyFrames) {
  struct Case {
    u16 control;
    InputMask steer;
    i32 endsAfter;
    i32 next;
  } cases[] = {{1, 0, 31, 0}, {1, INPUT_DOWN, 1, 0}, {2, 0, 31, 2}};
  for (const Case& c : cases) {
    Release();
    P().action = 0;
    P().status = 1;
    P().control = c.control;
    P().speed = 2.0f;
    P().moveAngle = kPi / 2.0f;
    RecordedServiceCalls().clear();
    PlayerBlockDash(0, 300);
    EXPECT_EQ(P().action, 50);
    EXPECT_EQ(P().actionFrame, 0);
    EXPECT_EQ(P().dashBlockTimer, 300);
    EXPECT_NE(P().status & 64, 0u);
    EXPECT_EQ(P().speed, 2.0f);  // she drifts on with what she had
    EXPECT_EQ(Sounds(), std::vector<i32>{36});
    int frames = 0;
    while (P().action == 50 && frames < 100) {
      Frame(c.steer);
      ++frames;
    }
    EXPECT_EQ(frames, c.endsAfter) << c.control;
    EXPECT_EQ(P().action, c.next) << c.control;
    EXPECT_NE(P().status & 64, 0u);  // the block outlasts the drift
  }
}

TEST_F(Damage, FlyAwayHeadsForItsGoalsAtDashSpeed) {
  P().action = 26;
  P().actionFrame = 0;
  P().position = {0.0f, 100.0f, 0.0f};
  Frame(0);
  EXPECT_EQ(Sounds(), std::vector<i32>{7});
  EXPECT_FLOAT_EQ(P().moveAngle, std::atan2(-100.0f, -500.0f));  // taken at once on frame 0
  EXPECT_EQ(P().aimAngle, P().moveAngle);
  EXPECT_FLOAT_EQ(P().speed, 15.2f);
  EXPECT_EQ(ServiceCallsNamed("particle").size(), 1u);
  EXPECT_EQ(ServiceCallsNamed("effect").size(), 1u);  // frame 0 is a fifth frame
  Frames(100, 0);
  // From frame 101 the goal is far up: she turns at most 0.08 a frame toward it.
  const f32 before = P().moveAngle;
  Frame(0);
  EXPECT_NEAR(std::fabs(AngleDiff(before, P().moveAngle)), 0.08f, 1e-5f);
  for (int k = 0; k < 200; ++k) Frame(0);
  EXPECT_NEAR(P().moveAngle, std::atan2(5000.0f - P().previousPosition.y, 0.0f - P().previousPosition.x), 0.1f);
  EXPECT_GE(P().speed, 10.2f - 1e-4f);
  P().actionFrame = 5000;
  Frame(0);
  EXPECT_FLOAT_EQ(P().moveAngle, std::atan2(0.0f - P().previousPosition.y, -1000.0f - P().previousPosition.x));
}

}  // namespace
