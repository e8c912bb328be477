// The enemy draws of the tutorial stage and of stage 1.
#include <cmath>

#include "tests/game/enemy/enemy_draw_fixture.h"

// Checks which sprite planes the draw functions of the tutorial and of stage 1 emit for a range of
// enemy kinds, and with what colour, scale, position and turn. SetUp fills the sprite sets with
// planes, Record puts an enemy in the table, DrawWith runs one draw function on it, and the tests
// read back the layers in drawing order. Frames turns those layers into text: a plane number, then
// N for a normal layer or A for an added one. Colours stay on the shared planes between draws and
// gPlayState.frameIndex drives the pulses, so a test that depends on either sets it first.
class StageDraw01Test : public EnemyDrawTest {
 protected:
  void SetUp() override {
    EnemyDrawTest::SetUp();
    Fill(0, 6);
    // Each pair is a set number and its plane count, which has to cover the highest frame drawn:
    // kind 505 draws frame 7 of set 4, so that set needs 8.
    const i32 counts[][2] = {{1, 7}, {2, 6}, {3, 5}, {4, 8}, {5, 3}, {6, 3}, {17, 7}, {19, 6}};
    for (const auto& c : counts) Fill(c[0], c[1]);
  }
  i32 Record(i32 kind, f32 angle = 0.0f, u8 mirror = 0) {
    const i32 i = Add(100 + (i32)EnemyTable.size(), kind);
    E(i).position[0] = 30.0f;
    E(i).position[1] = -40.0f;
    E(i).angle = angle;
    E(i).mirror = mirror;
    return i;
  }
};

TEST_F(StageDraw01Test, TutorialKindsAndTheirGlow) {
  struct Case {
    i32 kind;
    f32 radius;
    std::string frames;
  };
  // Kind 101 has no glow at radius 0 and gains it at 12. An empty string means that the kind draws
  // nothing.
  const Case cases[] = {{100, 20.0f, "0N 1A"}, {101, 0.0f, "2N"}, {101, 12.0f, "2N 3A"}, {102, 5.0f, "4N 5A"},
                        {103, 12.0f, ""}, {0, 12.0f, ""}};
  for (const Case& c : cases) {
    const i32 i = Record(c.kind, 0.5f, 1);
    E(i).hitShape.shape.radius = c.radius;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage0, i);
    EXPECT_EQ(Frames(layers), c.frames) << c.kind;
    for (const DrawnLayer& l : layers) {
      EXPECT_EQ(l.set, 0);
      EXPECT_EQ(l.turns, TurnZ(0.5f) + " y" + HalfTurn());
      EXPECT_EQ(l.x, 30.0f);
      EXPECT_EQ(l.y, -40.0f);
    }
    if (!layers.empty()) {
      EXPECT_FALSE(layers[0].coloured);
    }
  }
  // The glow pulses over 100 frames between 0.3 and 0.9.
  const i32 i = Record(101);
  E(i).hitShape.shape.radius = 12.0f;
  // The expected alpha follows 0.6 + 0.3 * sin(2 * pi * F / 100): 25 gives 0.9, 75 gives 0.3, and
  // 125 wraps round to the value at 25.
  const std::pair<u32, f32> pulses[] = {{0, 0.6f}, {25, 0.9f}, {75, 0.3f}, {125, 0.9f}};
  for (const auto& [frame, alpha] : pulses) {
    gPlayState.frameIndex = frame;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage0, i);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_NEAR(layers[1].alpha, alpha, 1e-6) << frame;
    EXPECT_EQ(layers[1].red, 1.0f);
  }
  // Without mirror there is no turn.
  const i32 plain = Record(100);
  EXPECT_EQ(DrawWith(EnemyDrawStage0, plain)[0].turns, TurnZ(0.0f));
}

TEST_F(StageDraw01Test, Stage1KindTable) {
  struct Case {
    i32 kind, set;
    std::string frames;
    bool mirrors;
  };
  // Where no layer is expected the set is just a filler 0, since the layer loop then has nothing
  // to compare it with.
  const Case cases[] = {
      {100, 1, "0N 1A 2A", true},  {101, 1, "3N", true},     {102, 1, "4N 5A 6A", true},
      {201, 2, "0N 1A 2A", false}, {202, 2, "3N 4A 5A", false}, {301, 3, "0N 1A 2A", false},
      {302, 3, "3N", false},       {303, 3, "4N", false},    {501, 4, "0N 3A 5A 4A 6A", false},
      {505, 4, "7N", false},       {510, 6, "0N 1A 2A", false}, {550, 5, "0N 1A 2A", false},
      {900, 17, "0N 1A 2A", false}, {910, 17, "3N 4A 5A", false}, {950, 19, "0N 3A", false},
      {506, 0, "", false},         {507, 0, "", false},      {103, 0, "", false},
      {1000, 0, "", false},
  };
  for (const Case& c : cases) {
    for (u8 mirror : {0, 1}) {
      const i32 i = Record(c.kind, 0.75f, mirror);
      const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage1, i);
      EXPECT_EQ(Frames(layers), c.frames) << c.kind;
      for (const DrawnLayer& l : layers) {
        EXPECT_EQ(l.set, c.set) << c.kind;
        std::string turns = c.kind == 201 ? "" : TurnZ(0.75f);
        if (c.mirrors && mirror) turns += " y" + HalfTurn();
        EXPECT_EQ(l.turns, turns) << c.kind << " mirror " << (int)mirror;
      }
    }
  }
}

TEST_F(StageDraw01Test, Stage1WalkerFramesShadeAndVents) {
  struct Case {
    i32 step, timer;
    i32 frame;
    f32 shade;
  };
  // In step 1 the timer picks the frame: 4, 7 and 15 give 0, 1 and 2. Step 0 stays on frame 0 even
  // at timer 30, and step 99 keeps frame 2 at half shade.
  const Case cases[] = {{0, 30, 0, 1.0f}, {1, 4, 0, 1.0f}, {1, 7, 1, 1.0f}, {1, 15, 2, 1.0f},
                        {2, 0, 2, 1.0f},  {99, 0, 2, 0.5f}};
  gPlayState.frameIndex = 12;
  for (const Case& c : cases) {
    const i32 i = Record(501, kPi / 2.0f);
    E(i).step = c.step;
    E(i).stepTimer = c.timer;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage1, i);
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[0].frame, c.frame) << c.step << " " << c.timer;
    EXPECT_EQ(layers[0].red, c.shade);
    EXPECT_EQ(layers[0].alpha, 1.0f);
    // The vents glow at full pulse in every step, turned with the body.
    const f32 vents[4][3] = {{-150.0f, -83.0f, 0}, {-150.0f, -83.0f, 1}, {194.0f, 24.0f, 0}, {194.0f, 24.0f, 1}};
    for (int k = 0; k < 4; ++k) {
      const DrawnLayer& g = layers[(size_t)k + 1];
      EXPECT_EQ(g.alpha, vents[k][2] == 0 ? PulseA(12) : PulseB(12));
      EXPECT_EQ(g.red, 1.0f);
      EXPECT_NEAR(g.x, 30.0f - vents[k][1], 1e-3);  // (dx, dy) turned a quarter: (-dy, dx)
      EXPECT_NEAR(g.y, -40.0f + vents[k][0], 1e-3);
      EXPECT_EQ(g.turns, TurnZ(kPi / 2.0f));
    }
  }
  // The legs share the shade.
  const i32 leg = Record(505);
  E(leg).step = 99;
  EXPECT_EQ(DrawWith(EnemyDrawStage1, leg)[0].red, 0.5f);
}

TEST_F(StageDraw01Test, Stage1ScaledAndOffsetKinds) {
  // Kind 950 at s = 0.5 and F = 9: frame 2 dark and stretched, frame 5 added over it.
  gPlayState.frameIndex = 9;
  i32 i = Record(950);
  E(i).scaleX = 0.5f;
  std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage1, i);
  ASSERT_EQ(Frames(layers), "2N 5A");
  EXPECT_EQ(layers[0].alpha, 1.0f);
  EXPECT_EQ(layers[0].red, 0.5f);
  EXPECT_EQ(layers[0].blue, 0.5f);
  for (const DrawnLayer& l : layers) {
    EXPECT_EQ(l.sx, 0.5f);
    EXPECT_EQ(l.sy, 2.5f);
    EXPECT_EQ(l.sz, 1.0f);
  }
  EXPECT_EQ(layers[1].alpha, PulseA(9));
  EXPECT_EQ(layers[1].red, 1.0f);
  // Kind 201 at a quarter turn: unrotated, its glows 10 units along the angle.
  i = Record(201, kPi / 2.0f, 1);
  layers = DrawWith(EnemyDrawStage1, i);
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0].x, 30.0f);
  EXPECT_EQ(layers[0].y, -40.0f);
  for (size_t k = 1; k < 3; ++k) {
    EXPECT_EQ(layers[k].turns, "");
    EXPECT_NEAR(layers[k].x, 30.0f, 1e-4);
    EXPECT_NEAR(layers[k].y, -30.0f, 1e-4);
  }
  // Kind 550 is shaded by (s + 1) / 2; its glows are not.
  i = Record(550);
  E(i).scaleX = 0.5f;
  layers = DrawWith(EnemyDrawStage1, i);
  EXPECT_EQ(layers[0].red, 0.75f);
  EXPECT_EQ(layers[1].red, 1.0f);
  // A kept colour is whatever the model was last given.
  Plane(1, 3)->SetColor(0.2f, 0.2f, 0.2f, 0.2f, -1);
  layers = DrawWith(EnemyDrawStage1, Record(101));
  EXPECT_FALSE(layers[0].coloured);
  EXPECT_EQ(layers[0].alpha, 0.2f);
}
