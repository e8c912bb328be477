// The sb2 core: the depth-tested sphere inside its render-state bracket, the four planes over
// it in their blend modes, the opposite red and blue pulses and the scrolling sphere texture.
#include "tests/game/boss/boss_draw_fixture.h"

using boss_draw_test::Fields;
using boss_draw_test::ShownPlanes;
using boss_draw_test::Timeline;

namespace {

// Each test changes only the argument it is about. The angle stays at a nonzero 0.5 because the
// first test reads it back as the z turn of the second plane.
Fields Core(u32 frameIndex, i32 age = 0, f32 scale = 1.0f, i32 kind = 1010) {
  Fields f;
  f.kind = kind;
  f.routine = 1010;
  f.frameIndex = frameIndex;
  f.age = age;
  f.scaleX = scale;
  f.angle = 0.5f;
  return f;
}

}  // namespace

class BossDrawSb2Look : public BossDrawTest {
 protected:
  void SetUp() override {
    BossDrawTest::SetUp();
    // The highest frames expected below are 152:1, 142:0 and 153:5, so these counts must stay at
    // least 2, 1 and 6.
    Fill(152, 2);
    Fill(142, 2);
    Fill(153, 6);
  }
  // The enemy pass's states, so that every change the draw makes reaches the device.
  void Draw(const Fields& f) {
    SetRenderState(DRS_ZENABLE, 0);
    // The draw turns depth writes on and leaves them on, so a second Draw in the same test needs
    // this put back to 0. Otherwise its own write of 1 would be no change and would drop out of
    // the sequence.
    SetRenderState(DRS_ZWRITEENABLE, 0);
    SetRenderState(DRS_CULLMODE, DCULL_NONE);
    // The expected list starts with the draw's own first state change, so the three writes above
    // must be made before DrawOnly and not between it and the reading of the timeline.
    Place(f);
    DrawOnly(BossDrawSb2);
  }
  // Keeps the order of the timeline but only the entries that start with one of three words;
  // rfind(word, 0) == 0 is a starts-with test. Other recorded events can then change without
  // breaking the comparison.
  static std::vector<std::string> StatesAndDraws() {
    std::vector<std::string> out;
    for (const std::string& s : Timeline())
      if (s.rfind("state", 0) == 0 || s.rfind("clear", 0) == 0 || s.rfind("draw", 0) == 0) out.push_back(s);
    return out;
  }
};

TEST_F(BossDrawSb2Look, TheSphereAloneIsDepthTestedAndThePlanesFollowInTheirBlends) {
  Draw(Core(0));
  const std::string z = std::to_string(DRS_ZENABLE), w = std::to_string(DRS_ZWRITEENABLE),
                    cull = std::to_string(DRS_CULLMODE);
  // The sphere 152:0 is the only draw between depth on and depth off, so the four planes after it
  // ignore the depth buffer. There is no second write of the depth-write state in the list, which
  // is why the cache is expected to hold 1 at the end.
  const std::vector<std::string> expected = {
      "state " + z + " 1",    "state " + w + " 1", "state " + cull + " " + std::to_string(DCULL_CCW),
      "clear " + std::to_string(DCLEAR_ZBUFFER) + " 1", "draw N 152:0", "state " + z + " 0",
      "state " + cull + " " + std::to_string(DCULL_NONE), "draw A 152:1", "draw N 142:0", "draw N 153:0",
      "draw A 153:1"};
  EXPECT_EQ(StatesAndDraws(), expected);
  EXPECT_EQ(GetRenderStateCache().renderStates[DRS_ZWRITEENABLE], 1u);
  EXPECT_EQ(boss_draw_test::BlendNow(), (u32)BLEND_NORMAL);
  // ASSERT and not EXPECT, because the lines below index planes 0 to 4 and would read past a
  // shorter list.
  ASSERT_EQ(ShownPlanes().size(), 5u);
  EXPECT_EQ(ShownPlanes()[0].turns, "rx90");
  EXPECT_EQ(ShownPlanes()[1].turns, boss_draw_test::TurnText("z", (i32)RadianToAngle(0.5f)));
  for (size_t k = 2; k < 5; ++k) EXPECT_EQ(ShownPlanes()[k].turns, "") << k;
  EXPECT_TRUE(ShownPlanes()[0].scrolled);
  for (size_t k = 1; k < 5; ++k) EXPECT_FALSE(ShownPlanes()[k].scrolled) << k;
  EXPECT_TRUE(AfterImageList.empty());
}

TEST_F(BossDrawSb2Look, RedAndBluePulseInOppositePhaseByTheScale) {
  struct Case {
    u32 f;
    f32 scale;
    f32 red, blue, v;
  };
  // The rows fit red = scale * (1 - sin(2 pi f / 500)) / 4, blue with a plus sign, and v = -(f mod
  // 500) / 500. At f = 125 the sine is 1, so red is 0 and blue 0.5. Frame 1125 leaves 125 again,
  // and scale 0.5 halves blue to 0.25. Rows 499 and 500 stand on both sides of the wrap.
  const Case cases[] = {
      {0, 1.0f, 0.25f, 0.25f, 0.0f},     {125, 1.0f, 0.0f, 0.5f, -0.25f}, {375, 1.0f, 0.5f, 0.0f, -0.75f},
      {0, 2.0f, 0.5f, 0.5f, 0.0f},       {125, 2.0f, 0.0f, 1.0f, -0.25f}, {499, 1.0f, 0.2531f, 0.2469f, -0.998f},
      {500, 1.0f, 0.25f, 0.25f, 0.0f},   {1125, 0.5f, 0.0f, 0.25f, -0.25f},
  };
  for (const Case& c : cases) {
    Draw(Core(c.f, 0, c.scale));
    ASSERT_EQ(ShownPlanes().size(), 5u) << c.f;
    const f32 s = c.scale;
    // Only the second plane, 152:1, has a factor of its own: at scale 2 it is 1.15 while the
    // others are 2.
    const f32 scales[5] = {s, 0.575f * s, s, s, s};
    for (size_t k = 0; k < 5; ++k) {
      const boss_draw_test::Shown& p = ShownPlanes()[k];
      EXPECT_FLOAT_EQ(p.sx, scales[k]) << c.f << " plane " << k;
      EXPECT_FLOAT_EQ(p.sz, scales[k]) << c.f << " plane " << k;
      EXPECT_EQ(p.a, 1.0f);
      // Plane 3 is the body frame 153:0. It takes no part in the pulse, so it is checked as an
      // even grey and skips the red and blue checks.
      if (k == 3) {
        // The body's brightness follows the scale.
        EXPECT_EQ(p.r, s);
        EXPECT_EQ(p.g, s);
        EXPECT_EQ(p.b, s);
        continue;
      }
      // The tolerance covers the four decimals of the table: at frame 499 red is about 0.25314
      // against the 0.2531 written there.
      EXPECT_NEAR(p.r, c.red, 1e-4f) << c.f << " plane " << k;
      EXPECT_EQ(p.g, 0.0f);
      EXPECT_NEAR(p.b, c.blue, 1e-4f) << c.f << " plane " << k;
    }
    EXPECT_NEAR(ShownPlanes()[0].v, c.v, 1e-6f) << c.f;
  }
}

TEST_F(BossDrawSb2Look, TheBodyPairCyclesByAgeAndOtherKindsShowNothing) {
  struct Case {
    i32 age;
    const char* pair;
  };
  // Each pair stands for 5 ages and the cycle is 20 long, so the third pair holds for ages 10 to
  // 19 and age 20 starts over.
  const Case cases[] = {{0, "153:0N 153:1A"}, {5, "153:2N 153:3A"}, {10, "153:4N 153:5A"},
                        {15, "153:4N 153:5A"}, {19, "153:4N 153:5A"}, {20, "153:0N 153:1A"}};
  for (const Case& c : cases) {
    Draw(Core(7, c.age));
    ASSERT_EQ(ShownPlanes().size(), 5u);
    const std::string pair = std::to_string(ShownPlanes()[3].set) + ":" + std::to_string(ShownPlanes()[3].frame) +
                             "N " + std::to_string(ShownPlanes()[4].set) + ":" + std::to_string(ShownPlanes()[4].frame) +
                             (ShownPlanes()[4].blend == BLEND_ADD ? "A" : "N");
    EXPECT_EQ(pair, c.pair) << c.age;
  }
  // Every routine of the core is drawn; a record of another kind only gets the blend mode.
  for (i32 routine : {0, 999, 1010}) {
    Fields f = Core(0);
    f.routine = routine;
    Draw(f);
    EXPECT_EQ(ShownPlanes().size(), 5u) << routine;
  }
  for (i32 kind : {1000, 1011, 0}) {
    Draw(Core(0, 0, 1.0f, kind));
    EXPECT_TRUE(ShownPlanes().empty()) << kind;
    // A foreign kind must not even enter the render-state bracket: no state change and no depth
    // clear.
    EXPECT_TRUE(StatesAndDraws().empty()) << kind;
    EXPECT_EQ(boss_draw_test::BlendNow(), (u32)BLEND_NORMAL);
  }
}
