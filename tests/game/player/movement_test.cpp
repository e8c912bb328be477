// Neutral flight, the scripted move, the coast, the dash and the scripts' poses.
#include "game/player/movement.h"

#include "game/shell/geometry.h"
#include "player_fixture.h"

namespace {

class Movement : public PlayerTest {};

TEST_F(Movement, NeutralMovesByTheStickButFacesByTheFacingFlag) {
  struct Case {
    InputMask held;
    f32 dx, dy;
  } cases[] = {{INPUT_LEFT, 4.0f, 0.0f},  {INPUT_RIGHT, -4.0f, 0.0f}, {INPUT_UP, 0.0f, 4.0f},
               {INPUT_DOWN, 0.0f, -4.0f}, {INPUT_LEFT | INPUT_RIGHT, 0.0f, 0.0f}};
  for (u8 facing : {0, 1}) {
    for (const Case& c : cases) {
      Release();
      P().facingLeft = facing;
      P().position = {0.0f, 0.0f, 0.0f};
      P().heat = 1.0f;
      Frame(c.held);
      EXPECT_EQ(P().position.x, c.dx);
      EXPECT_EQ(P().position.y, c.dy);
      EXPECT_EQ(P().aimAngle, facing ? 0.0f : kPi);
      EXPECT_FLOAT_EQ(P().heat, 0.99f);
    }
  }
  // A knock-back's leftover speed coasts out.
  Release();
  P().position = {0.0f, 0.0f, 0.0f};
  P().moveAngle = 0.0f;
  P().speed = 2.0f;
  Frame(0);
  EXPECT_FLOAT_EQ(P().position.x, 2.0f);
  EXPECT_FLOAT_EQ(P().speed, 1.2f);

  // In battle stance with a lock she aims at the first target.
  EnemyTable = {Enemy(700, 0.0f, 100.0f)};
  P().battleStance = 1;
  P().speed = 0.0f;
  Frame(0);  // the refresh locks the enemy
  Frame(0);
  EXPECT_FLOAT_EQ(P().aimAngle, std::atan2(100.0f - P().position.y, -P().position.x));
}

TEST_F(Movement, ScriptedMoveWritesTheDirectionWordsItMovesBy) {
  P().action = 2;
  P().inputAngle = kPi / 4.0f;  // toward +x and +y: the screen's left and up
  P().scriptSpeed = 3.0f;
  Frame(INPUT_RIGHT);
  EXPECT_FLOAT_EQ(P().position.x, 3.0f * std::cos(kPi / 4.0f));
  EXPECT_FLOAT_EQ(P().position.y, 3.0f * std::sin(kPi / 4.0f));
  const u32* s = gPlayState.input.state;
  EXPECT_EQ(s[INPUT_STATE_LEFT], 2u);
  EXPECT_EQ(s[INPUT_STATE_UP], 2u);
  EXPECT_EQ(s[INPUT_STATE_RIGHT], 0u);
  EXPECT_EQ(s[INPUT_STATE_DOWN], 0u);
  EXPECT_EQ(P().hitArea.shape.radius, 0.0f);  // out of reach while scripted
  EXPECT_EQ(P().action, 2);
}

TEST_F(Movement, CoastSlowsByHalfTheFrictionThenNeutral) {
  P().action = 4;
  P().speed = 16.0f;
  P().moveAngle = 0.0f;
  int frames = 0;
  while (P().action == 4 && frames < 100) {
    Frame(0);
    ++frames;
  }
  EXPECT_NEAR(frames, 41, 1);  // 16 / 0.4 steps, give or take the float sum
  EXPECT_EQ(P().speed, 0.0f);
}

TEST_F(Movement, DashSteersAndLeavesATrail) {
  SeedRandom(5);
  Frame(INPUT_DASH | INPUT_UP);
  ASSERT_EQ(P().action, 14);
  EXPECT_FLOAT_EQ(P().inputAngle, kPi / 2.0f);  // the stick at the start
  EXPECT_EQ(P().hitArea.shape.halfWidth, 7.0f);
  EXPECT_EQ(P().hitArea.shape.halfLength, 3.0f);
  EXPECT_EQ(P().hitArea.angle, P().aimAngle);
  Frames(4, INPUT_DASH | INPUT_LEFT);  // steering toward angle 0 by 0.08 a frame
  EXPECT_FLOAT_EQ(P().inputAngle, kPi / 2.0f - 4 * 0.08f);
  EXPECT_EQ(P().moveAngle, P().inputAngle);
  EXPECT_EQ(P().aimAngle, P().inputAngle);
  // One particle a frame behind her; a slash arc on frames 0 and 5.
  Frames(1, INPUT_DASH | INPUT_LEFT);
  auto particles = ServiceCallsNamed("particle");
  ASSERT_EQ(particles.size(), 6u);
  EXPECT_EQ(particles[0].type, 0);
  EXPECT_FLOAT_EQ(particles[0].angle, kPi / 2.0f + kPi);
  auto arcs = ServiceCallsNamed("effect");
  ASSERT_EQ(arcs.size(), 2u);
  SeedRandom(5);
  const i32 first = 10 + GetRandomInt(0, 200) % 4;
  const i32 second = 10 + GetRandomInt(0, 200) % 4;
  EXPECT_EQ(arcs[0].type, first);
  EXPECT_EQ(arcs[1].type, second);
  EXPECT_EQ(arcs[0].x, 0.0f);  // at the position before the frame's move

  // Released, the stick moves her as well.
  Release();
  const f32 x = P().position.x;
  P().speed = 0.5f;
  P().inputAngle = P().moveAngle = -kPi / 2.0f;
  P().action = 14;
  Frame(INPUT_LEFT);
  EXPECT_NEAR(P().position.x, x + 4.0f + std::cos(-kPi / 2.0f + 0.08f) * 0.5f, 1e-4f);  // steered, then stepped
}

TEST_F(Movement, RiseReturnsAfterFrameFiveAndStandForwardHolds) {
  P().action = 17;
  Frames(5, 0);
  EXPECT_EQ(P().action, 17);
  Frame(0);
  EXPECT_EQ(P().action, 0);

  P().action = 19;
  Frames(30, INPUT_LEFT);
  EXPECT_EQ(P().position.x, 0.0f);
  EXPECT_EQ(P().action, 19);

  // A dash press cancels the rise.
  Release();
  P().action = 17;
  P().actionFrame = 0;
  Frame(INPUT_DASH);
  EXPECT_EQ(P().action, 14);
  EXPECT_EQ(P().switchCount, 1);

  // Absent: counted, out of reach.
  Release();
  P().action = 3;
  P().actionFrame = 0;
  P().position = {0.0f, 0.0f, 0.0f};
  Frame(INPUT_UP);
  EXPECT_EQ(P().actionFrame, 1);
  EXPECT_EQ(P().position.y, 0.0f);
  EXPECT_EQ(P().hitArea.shape.radius, 0.0f);
}

}  // namespace
