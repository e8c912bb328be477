// The mira draws: the rows, the poses at the edges of facing, the warp and the trails.
#include "tests/game/boss/boss_draw_fixture.h"

using boss_draw_test::Fields;

namespace {

constexpr f32 kHalfPi = 1.5707964f;

struct Case {
  void (*draw)(i32);
  Fields f;
  const char* shown;
};

Fields R(i32 routine, i32 t, i32 age = 0) {
  Fields f;
  f.routine = routine;
  f.stepTimer = t;
  f.age = age;
  return f;
}
Fields Facing(Fields f, f32 angle, f32 heading) {
  f.angle = angle;
  f.heading = heading;
  return f;
}
Fields Moving(Fields f, f32 speed) {
  f.speed = speed;
  return f;
}
Fields At(Fields f, f32 y) {
  f.y = y;
  return f;
}
Fields Warp(Fields f, f32 scale, u8 mirror) {
  f.scaleX = scale;
  f.mirror = mirror;
  return f;
}

}  // namespace

class BossDrawMiraLook : public BossDrawTest {
 protected:
  void SetUp() override {
    BossDrawTest::SetUp();
    for (i32 set = 48; set <= 52; ++set) Fill(set, 4);
    Fill(53, 2);
  }
};

TEST_F(BossDrawMiraLook, EachRowShowsItsPlanePoseAndTrail) {
  const Case cases[] = {
      {BossDrawMira, R(10, 0, 0), "49:0N w"},
      {BossDrawMira, R(50, 0, 15), "49:3N w"},
      // Facing and heading: exactly pi/2 faces neither way.
      {BossDrawMira, Facing(R(10, 0), 0.0f, kHalfPi), "50:0N w ry"},
      {BossDrawMira, Facing(R(10, 0), kPi, kHalfPi), "49:0N w"},
      {BossDrawMira, Facing(R(10, 0), kHalfPi, kHalfPi), "49:0N w"},
      {BossDrawMira, Facing(R(10, 0), -kHalfPi, kPi), "49:0N w"},
      {BossDrawMira, Facing(R(10, 0), 0.0f, -0.5f), "49:0N w ry"},
      {BossDrawMira, Facing(R(60, 0), kHalfPi, kHalfPi), "49:0N w rz270"},
      {BossDrawMira, Facing(R(60, 0), 0.0f, 0.0f), "49:0N w rz180 rx"},
      // Routines without a row walk.
      {BossDrawMira, R(0, 0, 5), "49:1N w"},
      {BossDrawMira, R(2000, 0, 5), "49:1N w"},
      {BossDrawMira, R(860, 0, 5), "49:1N w"},
      // The dash and the lunge trail only above speed 1.
      {BossDrawMira, Moving(R(60, 0, 5), 1.0f), "49:1N w rz0"},
      {BossDrawMira, Moving(R(60, 0, 5), 1.01f), "49:1N w rz0 + trail f1"},
      {BossDrawMira, Moving(R(300, 9), 10.0f), "51:0N w rz0 + trail f1"},
      {BossDrawMira, Moving(R(300, 12), 1.0f), "51:1N w rz0"},
      {BossDrawMira, R(300, 49), "51:3N w rz0"},
      {BossDrawMira, R(300, 50), "51:3N w rz0"},
      // Hold with delay 5 on t / 5, no colour.
      {BossDrawMira, R(100, 29), "51:0N rz0"},
      {BossDrawMira, R(100, 30), "51:1N rz0"},
      {BossDrawMira, R(100, 35), "51:2N rz0"},
      {BossDrawMira, R(100, 40), "51:3N rz0"},
      {BossDrawMira, R(100, 49), "51:3N rz0"},
      {BossDrawMira, R(100, 50), "51:2N rz0"},
      {BossDrawMira, R(100, 55), "51:3N rz0"},
      {BossDrawMira, R(100, 60), "51:2N rz0"},
      {BossDrawMira, R(400, 79), "51:0N rz0"},
      {BossDrawMira, R(400, 80), "51:1N rz0"},
      {BossDrawMira, R(700, 45), "52:3N"},
      {BossDrawMira, R(750, 30), "52:1N"},
      {BossDrawMira, R(800, 50), "52:2N"},
      {BossDrawMira, R(810, 144), "51:0N rz0"},
      {BossDrawMira, R(810, 145), "51:1N rz0"},
      {BossDrawMira, R(850, 19), "52:0N"},
      {BossDrawMira, R(850, 20), "52:1N"},
      // The entry descends on the cast set and stands from y = 0.
      {BossDrawMira, At(R(900, 5, 10), 0.5f), "52:3N"},
      {BossDrawMira, At(R(900, 10, 10), 0.5f), "52:2N"},
      {BossDrawMira, At(R(900, 5, 10), 0.0f), "48:2N"},
      {BossDrawMira, R(990, 5), "53:1N"},
      {BossDrawMira, R(990, 100), "53:0N"},
      {BossDrawMira, R(990, 101), ""},
      {BossDrawMira, R(999, 0), ""},
      // The warp, squashed and darkened by scaleX, mirrored by the mirror byte.
      {BossDrawMira, Warp(R(90, 0), 0.5f, 1), "52:0N c(1,0.5,0.5,0.5) s(0.5,2,1) ry"},
      {BossDrawMira, Warp(R(90, 19), 0.0f, 1), "52:3N c(1,0,0,0) s(0,3,1) ry"},
      {BossDrawMira, Warp(R(90, 20), 0.0f, 0), "52:0N c(1,0,0,0) s(0,3,1)"},
      {BossDrawMira, Warp(R(90, 44), 1.0f, 0), "52:3N w s(1,1,1)"},
      {BossDrawMira, Warp(R(90, 48), 1.0f, 0), "52:2N w s(1,1,1)"},
      // The difficulty-3 form.
      {BossDrawMiraSpecial, R(15, 0, 10), "49:2N w"},
      {BossDrawMiraSpecial, R(650, 0, 10), "49:2N w"},
      {BossDrawMiraSpecial, R(400, 0, 10), "49:2N w"},
      {BossDrawMiraSpecial, R(59, 300), "52:0N"},
      {BossDrawMiraSpecial, Moving(R(60, 0), 2.0f), "49:0N w rz0 + trail f1"},
      {BossDrawMiraSpecial, Moving(R(300, 20), 2.0f), "52:1N"},
      {BossDrawMiraSpecial, R(365, 20), "52:1N"},
      {BossDrawMiraSpecial, R(550, 30), "52:1N"},
      {BossDrawMiraSpecial, R(600, 145), "51:1N rz0"},
      {BossDrawMiraSpecial, R(610, 19), "51:0N rz0"},
      {BossDrawMiraSpecial, R(610, 25), "51:1N rz0"},
      {BossDrawMiraSpecial, R(710, 40), "52:3N"},
      {BossDrawMiraSpecial, Warp(R(95, 10), 0.5f, 1), "52:2N c(1,0.5,0.5,0.5) s(0.5,2,1) ry"},
      {BossDrawMiraSpecial, Warp(R(800, 700), 1.0f, 0), "52:3N w s(1,1,1)"},
      {BossDrawMiraSpecial, At(R(900, 0, 5), -1.0f), "48:1N"},
      {BossDrawMiraSpecial, R(990, 101), ""},
      {BossDrawMiraSpecial, R(999, 0), ""},
  };
  for (const Case& c : cases) {
    const std::string label = (c.draw == BossDrawMira ? "mira " : "special ") + std::to_string(c.f.routine) + " t " +
                              std::to_string(c.f.stepTimer) + " angle " + std::to_string(c.f.angle);
    EXPECT_EQ(Show(c.draw, c.f), c.shown) << label;
    EXPECT_EQ(boss_draw_test::BlendNow(), (u32)BLEND_NORMAL) << label;
    for (const AfterImage& a : AfterImageList) EXPECT_EQ(TrailKind(a), 100) << label;
  }
}

TEST_F(BossDrawMiraLook, TheWarpGivesThePlaneItsWhiteBack) {
  Show(BossDrawMira, Warp(R(90, 0), 0.5f, 1));
  std::vector<std::string> colours;
  bool drawn = false;
  for (const std::string& s : boss_draw_test::Timeline()) {
    if (s.rfind("draw", 0) == 0) drawn = true;
    if (s.rfind("colour", 0) == 0) colours.push_back(std::string(drawn ? "after " : "before ") + s);
  }
  EXPECT_EQ(colours, (std::vector<std::string>{"before colour 1 0.5 0.5 0.5 52:0", "after colour 1 1 1 1 52:0"}));
  boss_draw_test::LoggingPlane* p = Plane(52, 0);
  EXPECT_EQ(p->R(), 1.0f);
  EXPECT_EQ(p->G(), 1.0f);
  EXPECT_EQ(p->B(), 1.0f);
}
