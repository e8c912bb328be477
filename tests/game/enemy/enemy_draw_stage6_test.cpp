// The enemy draw of stage 6.
#include "game/shell/geometry.h"
#include "tests/game/enemy/enemy_draw_fixture.h"

// Fills the stage's model sets and builds records for EnemyDrawStage6. Unlike the stage 5 fixture
// it installs no boss hook and sets neither step nor hittable, so those fields stay as Add leaves
// them.
class StageDraw6Test : public EnemyDrawTest {
 protected:
  void SetUp() override {
    EnemyDrawTest::SetUp();
    // Set number and frame count. Set 120 needs 12 frames, as kinds 101 to 104 take three each,
    // from 0 to 11.
    const i32 counts[][2] = {{120, 12}, {121, 10}, {122, 9}, {123, 1}, {124, 11}, {125, 3}, {129, 7}, {137, 7}};
    for (const auto& c : counts) Fill(c[0], c[1]);
  }
  // Position z is 30 so that a test can tell the flat draw at z 0 from one that uses the record's
  // depth. The scales are 1, which leaves sizes unchanged until a test sets them.
  i32 Record(i32 kind, f32 angle = 0.0f, u8 mirror = 0) {
    const i32 i = Add(100 + (i32)EnemyTable.size(), kind);
    E(i).position[0] = 100.0f;
    E(i).position[1] = 200.0f;
    E(i).position[2] = 30.0f;
    E(i).angle = angle;
    E(i).mirror = mirror;
    E(i).scaleX = 1.0f;
    E(i).scaleY = 1.0f;
    return i;
  }
};

TEST_F(StageDraw6Test, KindTable) {
  struct Case {
    i32 kind, set;
    std::string frames;
    bool mirrored;
  };
  const Case cases[] = {
      {101, 120, "0N 1A 2A", false},  {102, 120, "3N 4A 5A", false}, {103, 120, "6N 7A 8A", false},
      {104, 120, "9N 10A 11A", false}, {151, 121, "0N 1A 2A", true}, {152, 121, "3N 4A 5A", true},
      {153, 121, "6N", true},          {154, 121, "7N 8A 9A", true},  {201, 122, "0N 1A 2A", false},
      {202, 122, "3N 4A 5A", false},   {203, 122, "6N 7A 8A", false}, {301, 129, "0N 1A 2A", false},
      {700, 124, "2N 3A", false},      {710, 125, "0N 1A 2A", false}, {750, 124, "4N 5A 6A", false},
      {760, 124, "7N 9A 10A", false},  {761, 124, "8N 9A 10A", false},
      // Made by the stage but never drawn.
      {100, 0, "", false}, {150, 0, "", false}, {200, 0, "", false}, {300, 0, "", false}, {703, 0, "", false},
  };
  gPlayState.frameIndex = 150;  // F mod 50 = 0: G1 0.85, G2 0.75
  const f32 angle = 0.7f;
  for (const Case& c : cases) {
    for (u8 mirror : {0, 1}) {
      const i32 i = Record(c.kind, angle, mirror);
      // A scale other than 1 shows which kinds use it at all; at 1 a kind that ignores it would
      // look the same.
      E(i).scaleX = 0.5f;
      const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage6, i);
      EXPECT_EQ(Frames(layers), c.frames) << c.kind;
      // Only the rows marked mirrored, kinds 151 to 154, add the half turn about y. For the others
      // both passes must give the same turns.
      const std::string t = TurnZ(angle) + (c.mirrored && mirror ? " y" + HalfTurn() : "");
      for (size_t k = 0; k < layers.size(); ++k) {
        const DrawnLayer& l = layers[k];
        EXPECT_EQ(l.set, c.set) << c.kind;
        EXPECT_EQ(l.turns, t) << c.kind << " mirror " << (int)mirror;
        EXPECT_EQ(l.x, 100.0f);
        EXPECT_EQ(l.z, 0.0f) << c.kind;
        // Only the anemone is scaled, (sx, sx, 1) on its glows as well.
        EXPECT_EQ(l.sx, c.kind == 301 ? 0.5f : 1.0f) << c.kind;
        EXPECT_EQ(l.sz, 1.0f) << c.kind;
        // The checks go by layer index because kinds differ in length: 153 has just a body and 700
        // has one glow. The body is drawn without a colour step.
        if (k == 0) {
          EXPECT_FALSE(l.coloured) << c.kind;
        }
        if (k == 1) {
          EXPECT_EQ(l.alpha, 0.85f) << c.kind;
        }
        if (k == 2) {
          EXPECT_EQ(l.alpha, 0.75f) << c.kind;
        }
      }
    }
  }
}

TEST_F(StageDraw6Test, QuarterTurnFramesAndAfterImage) {
  struct Case {
    i32 subStep, stepTimer, frame;
    bool afterImage;
  };
  // The frames fit one step per 5 ticks, held at the end. In sub step 100 they run down from 6:
  // timer 14 gives 6 - 2 = 4, timer 15 gives 3, and 40 still gives 3. In 300 they run up from 3 to
  // 6. Frame 3 alone does not make an after-image, since 300 at timer 0 has none.
  const Case cases[] = {{100, 0, 6, false},  {100, 10, 4, false}, {100, 14, 4, false}, {100, 15, 3, true},
                        {100, 40, 3, true},  {300, 0, 3, false},  {300, 15, 6, false}, {300, 100, 6, false},
                        {0, 0, 6, false},    {200, 15, 6, false}};
  for (const Case& c : cases) {
    // Emptied for each case, so the size below counts the after-images of one draw.
    std::vector<AfterImage>().swap(AfterImageList);
    const i32 i = Record(302);
    E(i).subStep = c.subStep;
    E(i).stepTimer = c.stepTimer;
    E(i).scaleX = 0.5f;
    Plane(129, c.frame)->SetColor(0.2f, 0.3f, 0.4f, 0.5f, -1);  // the colour step whitens it
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage6, i);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].frame, c.frame) << c.subStep << " " << c.stepTimer;
    EXPECT_EQ(layers[0].blend, (u32)BLEND_NORMAL);
    EXPECT_EQ(layers[0].alpha, 1.0f);
    EXPECT_EQ(layers[0].red, 1.0f);
    EXPECT_EQ(layers[0].sx, 0.5f);
    EXPECT_EQ(layers[0].sz, 1.0f);
    ASSERT_EQ(AfterImageList.size(), c.afterImage ? 1u : 0u) << c.subStep << " " << c.stepTimer;
    if (c.afterImage) {
      const AfterImage& a = AfterImageList[0];
      // The after-image points at the shared plane itself, not at a copy.
      EXPECT_EQ(a.model, Plane(129, 3));
      EXPECT_EQ(a.pass, 1);
      EXPECT_EQ(a.flip, 0);
      EXPECT_EQ(a.position[0], 100.0f);
      EXPECT_EQ(a.angle, 0.0f - kPi);
      // Unlike the drawn layer, which lies at z 0, the after-image keeps the record's depth.
      EXPECT_EQ(a.position[2], 30.0f);
    }
  }
  // The four kinds a quarter turn apart, in one turn; the after-image keeps the quarter.
  for (i32 kind : {302, 303, 304, 305}) {
    std::vector<AfterImage>().swap(AfterImageList);
    const i32 i = Record(kind, 0.25f);
    E(i).subStep = 100;
    E(i).stepTimer = 20;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage6, i);
    ASSERT_EQ(layers.size(), 1u);
    const i32 q = kind - 302;
    // A quarter turn is 16384 of 65536 units. Kind 304 has q = 2 and so 32768 plus the converted
    // 0.25, all in a single z entry; two separate turns would give a different text.
    EXPECT_EQ(layers[0].turns, "z" + std::to_string(16384 * q + (i32)RadianToAngle(0.25f))) << kind;
    ASSERT_EQ(AfterImageList.size(), 1u);
    // The comparison is exact, so the terms must be added in this order. Another grouping could
    // round differently in the last bits.
    EXPECT_EQ(AfterImageList[0].angle, (0.25f + (f32)q * kPi / 2.0f) - kPi) << kind;
  }
}

TEST_F(StageDraw6Test, OffsetGlowLiesBehindThePillar) {
  gPlayState.frameIndex = 0;
  for (i32 kind : {701, 702}) {
    const i32 i = Record(kind);
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage6, i);
    ASSERT_EQ(Frames(layers), "0N 0A 1A") << kind;
    EXPECT_EQ(layers[0].set, 123);
    EXPECT_EQ(layers[0].x, 100.0f);
    const std::string t = kind == 701 ? TurnZ(0.0f) : TurnZ(kPi);
    // The glow sits 265 units to the side along the turned x axis. Kind 701 puts it at 100 - 265 =
    // -165; 702 is turned by half a turn although the record's angle is 0, which puts it at 365.
    const f32 glowX = kind == 701 ? 100.0f - 265.0f : 100.0f + 265.0f;
    for (size_t k = 1; k < 3; ++k) {
      EXPECT_EQ(layers[k].set, 124);
      // Sine and cosine of a rounded pi are not exact, hence a tolerance here but not for the
      // pillar.
      EXPECT_NEAR(layers[k].x, glowX, 1e-3) << kind;
      EXPECT_NEAR(layers[k].y, 200.0f, 1e-3) << kind;
      EXPECT_EQ(layers[k].z, 0.0f);
    }
    for (const DrawnLayer& l : layers) EXPECT_EQ(l.turns, t) << kind;
    EXPECT_EQ(layers[1].alpha, 0.85f);
    EXPECT_EQ(layers[2].alpha, 0.75f);
  }
}

TEST_F(StageDraw6Test, PulsingBit) {
  struct Case {
    i32 subStep;
    std::string frames;
  };
  // The sub step picks the group of three inner frames, 0 to 2 or 3 to 5. Frame 6 is drawn first
  // in both forms.
  const Case cases[] = {{10, "6A 0N 1A 2A"}, {900, "6A 0N 1A 2A"}, {200, "6A 3N 4A 5A"}, {0, "6A 3N 4A 5A"}};
  for (const Case& c : cases) {
    const i32 i = Record(900, 0.5f);
    E(i).subStep = c.subStep;
    E(i).age = 125;  // u = 0.9 + 0.1 * sin(pi / 2) = 1
    E(i).scaleX = 0.5f;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage6, i);
    ASSERT_EQ(Frames(layers), c.frames) << c.subStep;
    // With u = 1 the inner layers fit sx and 4 - 3 * sx, that is 0.5 and 2.5. The first layer is
    // three times as large, 1.5 by 7.5.
    EXPECT_FLOAT_EQ(layers[0].sx, 1.5f);
    EXPECT_FLOAT_EQ(layers[0].sy, 7.5f);
    EXPECT_EQ(layers[0].turns, TurnZ(0.5f));
    for (size_t k = 1; k < 4; ++k) {
      EXPECT_FLOAT_EQ(layers[k].sx, 0.5f);
      EXPECT_FLOAT_EQ(layers[k].sy, 2.5f);
      EXPECT_EQ(layers[k].sz, 1.0f);
      // The inner layers are turned half a turn further than the first one.
      EXPECT_EQ(layers[k].turns, TurnZ(0.5f + kPi));
    }
    EXPECT_FALSE(layers[1].coloured);
  }
  // With sx 0 the bit has no width.
  const i32 i = Record(900);
  E(i).scaleX = 0.0f;
  for (const DrawnLayer& l : DrawWith(EnemyDrawStage6, i)) EXPECT_EQ(l.sx, 0.0f);
}

TEST_F(StageDraw6Test, MissingFrameDrawsNothing) {
  std::vector<Model*>().swap(gModelSetTable.sets[129].planes);
  std::vector<Texture*>().swap(gModelSetTable.sets[129].textures);
  const i32 i = Record(302);
  // Sub step 100 at timer 20 is a state that would leave an after-image, so the empty list shows
  // that a missing frame stops that as well.
  E(i).subStep = 100;
  E(i).stepTimer = 20;
  EXPECT_TRUE(DrawWith(EnemyDrawStage6, i).empty());
  EXPECT_TRUE(AfterImageList.empty());
}
