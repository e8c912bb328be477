// The enemy draw of stage 2.
#include <cmath>

#include "tests/game/enemy/enemy_draw_fixture.h"

// Checks the layers that the stage 2 draw emits: which planes each tested kind uses, where its
// glows sit, and how step, timer, age and scale change the picture. Each test builds records with
// Record, adjusts the fields that matter, and compares what DrawWith returns, with the body as the
// first layer and the added layers after it. SetUp must fill the sprite sets first, because the
// kinds draw planes out of them by set and frame number.
class StageDraw2Test : public EnemyDrawTest {
 protected:
  void SetUp() override {
    EnemyDrawTest::SetUp();
    const i32 counts[][2] = {{20, 9}, {21, 6}, {22, 9}, {23, 21}, {24, 12}, {25, 3}, {26, 1}};
    for (const auto& c : counts) Fill(c[0], c[1]);
  }
  i32 Record(i32 kind, f32 angle = 0.0f, u8 mirror = 0) {
    const i32 i = Add(100 + (i32)EnemyTable.size(), kind);
    E(i).position[0] = 100.0f;
    E(i).position[1] = 200.0f;
    E(i).angle = angle;
    E(i).mirror = mirror;
    return i;
  }
};

TEST_F(StageDraw2Test, KindTable) {
  struct Case {
    i32 kind, set;
    std::string frames;
    bool mirrors;
  };
  const Case cases[] = {
      {101, 20, "0N 1A 2A", true},   {102, 20, "6N 7A 8A", true},    {103, 20, "3N 4A 5A", true},
      {201, 22, "0N 1A 2A", true},   {202, 22, "3N 4A 5A", true},    {203, 22, "6N 7A 8A", true},
      {251, 23, "0N 1A 2A", false},  {252, 23, "12N 13A 14A", false}, {253, 23, "3N 4A 5A", false},
      {301, 21, "0N 1A 2A", true},   {302, 21, "3N 4A 5A", true},    {501, 24, "0N 1A 2A", true},
      {502, 24, "6N 7A 8A", true},   {503, 24, "3N 4A 5A", true},    {505, 24, "9N 10A 11A", true},
      {900, 25, "0N 0A", false},     {910, 26, "0N 0A", false},      {920, 25, "0N 0A", false},
      {100, 0, "", false},           {104, 0, "", false},            {250, 0, "", false},
      {504, 0, "", false},           {1000, 0, "", false},
  };
  for (const Case& c : cases) {
    for (u8 mirror : {0, 1}) {
      const i32 i = Record(c.kind, 0.5f, mirror);
      // Kind 251 moves, shrinks and darkens with scaleX, so the table fixes it at 1; the approach
      // has its own test below.
      E(i).scaleX = 1.0f;
      const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage2, i);
      EXPECT_EQ(Frames(layers), c.frames) << c.kind;
      for (const DrawnLayer& l : layers) {
        EXPECT_EQ(l.set, c.set) << c.kind;
        EXPECT_EQ(l.turns, TurnZ(0.5f) + (c.mirrors && mirror ? " y" + HalfTurn() : "")) << c.kind;
      }
    }
  }
}

TEST_F(StageDraw2Test, GlowPointsFollowTheTurnOver) {
  struct Case {
    i32 kind;
    f32 angle;
    u8 mirror;
    f32 glowX;  // along world x, the glows' offset from the body
  };
  // Unmirrored, kind 101's glows turn with the body, from x = 110 at angle 0 to x = 90 at pi.
  // Mirrored, they stay at x = 90 for 0, pi and -pi alike. Kind 201's glows are at x = 90 with or
  // without mirror.
  const Case cases[] = {
      {101, 0.0f, 0, 10.0f}, {101, 0.0f, 1, -10.0f}, {101, kPi, 1, -10.0f}, {101, -kPi, 1, -10.0f},
      {101, kPi, 0, -10.0f}, {201, 0.0f, 0, -10.0f}, {201, 0.0f, 1, -10.0f},
  };
  for (const Case& c : cases) {
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage2, Record(c.kind, c.angle, c.mirror));
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].x, 100.0f);
    for (size_t k = 1; k < 3; ++k) {
      EXPECT_NEAR(layers[k].x, 100.0f + c.glowX, 1e-3) << c.kind << " " << c.angle << " " << (int)c.mirror;
      EXPECT_NEAR(layers[k].y, 200.0f, 1e-3);
    }
  }
}

TEST_F(StageDraw2Test, SwarmApproachAndOpeningFrames) {
  struct Case {
    f32 s;
    f32 x, y, shade;
  };
  // The position is scaled by 0.1 + 0.9 * s and the shade is (1 + s) / 2. At s = 0.5 that gives
  // 0.55, so (100, 200) is drawn at (55, 110) with shade 0.75.
  const Case cases[] = {{1.0f, 100.0f, 200.0f, 1.0f}, {0.5f, 55.0f, 110.0f, 0.75f}, {0.0f, 10.0f, 20.0f, 0.5f}};
  for (const Case& c : cases) {
    const i32 i = Record(251, 0.3f, 1);
    E(i).scaleX = c.s;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage2, i);
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].red, c.shade);
    for (const DrawnLayer& l : layers) {
      EXPECT_NEAR(l.x, c.x, 1e-4);
      EXPECT_NEAR(l.y, c.y, 1e-4);
      EXPECT_EQ(l.sx, c.s);
      EXPECT_EQ(l.sz, c.s);
      EXPECT_EQ(l.turns, TurnZ(0.3f));
    }
  }
  struct Opening {
    i32 kind, step, timer, frame;
  };
  // In step 1 a new pose comes every 8 ticks and the third is held. Poses are three planes apart,
  // so kind 252 at timer 15 shows 12 + 3 * 1 = 15 and from 16 on shows 18. A negative timer or
  // another step gives the first pose.
  const Opening openings[] = {
      {252, 1, 0, 12}, {252, 1, 7, 12}, {252, 1, 8, 15}, {252, 1, 15, 15}, {252, 1, 16, 18}, {252, 1, 90, 18},
      {252, 0, 16, 12}, {252, 2, 16, 12}, {252, 1, -9, 12},
      {253, 1, 0, 3},  {253, 1, 8, 6},   {253, 1, 16, 9},  {253, 1, 400, 9}, {253, 3, 16, 3}, {253, 1, -20, 3},
  };
  for (const Opening& o : openings) {
    const i32 i = Record(o.kind);
    E(i).step = o.step;
    E(i).stepTimer = o.timer;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage2, i);
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].frame, o.frame) << o.kind << " step " << o.step << " t " << o.timer;
    EXPECT_EQ(layers[1].frame, o.frame + 1);
    EXPECT_EQ(layers[2].frame, o.frame + 2);
  }
}

TEST_F(StageDraw2Test, WrecksRocksAndFragments) {
  i32 i = Record(302);
  // Routine 99 is the wrecked state: the body is still drawn but both glows are dropped.
  E(i).routine = 99;
  EXPECT_EQ(Frames(DrawWith(EnemyDrawStage2, i)), "3N");
  i = Record(505);
  E(i).routine = 99;
  std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage2, i);
  ASSERT_EQ(Frames(layers), "9N");
  EXPECT_EQ(layers[0].red, 0.25f);
  EXPECT_EQ(layers[0].alpha, 1.0f);
  // The dark shade belongs to routine 99 exactly; one higher is white again.
  E(i).routine = 100;
  EXPECT_EQ(DrawWith(EnemyDrawStage2, i)[0].red, 1.0f);
  // Rocks: white, the copy pulsing with the rock's own age.
  struct Case {
    i32 kind, step, age;
    f32 alpha, copy, scale;
  };
  // Kind 920 fades as (100 - age) / 50 after age 50: 75 gives 0.5 and 90 gives 0.2. The copy's
  // pulse repeats every 50 ticks, so age 62 pulses like age 12.
  const Case cases[] = {
      {900, 2, 0, 1.0f, 0.5f, 1.0f},    {900, 1, 62, 1.0f, 0.5f + 0.45f * 0.998027f, 1.0f}, {910, 0, 0, 1.0f, 0.5f, 1.0f},
      {920, 0, 50, 1.0f, 0.5f, 0.5f},   {920, 2, 75, 0.5f, 0.25f, 0.5f}, {920, 1, 90, 0.2f, 0.2f * (0.5f + 0.45f * -0.951057f), 0.5f},
  };
  for (const Case& c : cases) {
    i = Record(c.kind, 0.4f, 1);
    E(i).step = c.step;
    E(i).age = c.age;
    layers = DrawWith(EnemyDrawStage2, i);
    ASSERT_EQ(layers.size(), 2u);
    const f32 pulse = 0.5f + 0.45f * (f32)std::sin(2.0 * 3.141592653589793 * (c.age % 50) / 50.0);
    const f32 fade = c.alpha;
    for (size_t k = 0; k < 2; ++k) {
      // The step selects the rock's plane, except for kind 910, whose set holds a single one.
      EXPECT_EQ(layers[k].frame, c.kind == 910 ? 0 : c.step);
      EXPECT_EQ(layers[k].sx, c.scale);
      EXPECT_EQ(layers[k].turns, TurnZ(0.4f));
      EXPECT_EQ(layers[k].red, 1.0f);
    }
    EXPECT_NEAR(layers[0].alpha, fade, 1e-6) << c.kind << " age " << c.age;
    EXPECT_NEAR(layers[1].alpha, pulse * fade, 1e-6) << c.kind << " age " << c.age;
    // The literal in the table backs up the formula above, so a slip in either one shows.
    EXPECT_NEAR(layers[1].alpha, c.copy, 1e-5);
  }
}
