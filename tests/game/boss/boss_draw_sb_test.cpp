// The sb draws: the attack sequences, the walks, the two defeats and the difficulty-3 dash.
#include "tests/game/boss/boss_draw_fixture.h"

using boss_draw_test::Fields;

namespace {

// The float nearest to half pi lies slightly above it, so a heading of this value has a tiny
// negative cosine. With angle 0 it therefore counts as moving away from the facing side, and
// routine 90 shows set 132 instead of 131.
constexpr f32 kHalfPi = 1.5707964f;

// The expected text is the set and frame, the blend letter, then the turns and the trail if there
// are some. An empty string means that nothing is shown.
struct Case {
  void (*draw)(i32);
  Fields f;
  const char* shown;
};

Fields R(i32 routine, i32 t, i32 age = 0, f32 speed = 0.0f) {
  Fields f;
  f.routine = routine;
  f.stepTimer = t;
  f.age = age;
  f.speed = speed;
  return f;
}
// Takes the record by value, so it can wrap a call of R inside a table row.
Fields Facing(Fields f, f32 angle, f32 heading) {
  f.angle = angle;
  f.heading = heading;
  return f;
}

}  // namespace

class BossDrawSbLook : public BossDrawTest {
 protected:
  void SetUp() override {
    BossDrawTest::SetUp();
    // Highest frames expected below are 2 for sets 130 to 132, 6 for 133 and 5 for 134.
    for (auto [set, n] : {std::pair{130, 3}, {131, 3}, {132, 3}, {133, 7}, {134, 7}}) Fill(set, n);
  }
};

TEST_F(BossDrawSbLook, EachRowShowsItsSequence) {
  // Some rows run on age and others on stepTimer, so each row sets the one that drives it. Set 131
  // at age 15 is back on frame 1, while routine 990 shows frame 2 at that age. Rows in pairs pin a
  // switch: routine 200 goes from frame 3 to 5 between 19 and 20, 980 changes set after 100, and
  // 990 vanishes after 100. Routine 700 in the special form leaves a trail at speed 1.5 but not at
  // 1.0.
  const Case cases[] = {
      {BossDrawSb, R(10, 0, 15), "131:1N w"},
      {BossDrawSb, Facing(R(90, 0, 10), 0.0f, kHalfPi), "132:2N w ry"},
      {BossDrawSb, R(100, 0), "134:0N w"},
      {BossDrawSb, R(110, 15), "134:3N w"},
      {BossDrawSb, R(200, 19), "133:3N w"},
      {BossDrawSb, R(200, 20), "133:5N w"},
      {BossDrawSb, R(210, 25), "133:6N w"},
      {BossDrawSb, R(300, 30), "133:5N w"},
      {BossDrawSb, R(800, 35), "133:4N w"},
      {BossDrawSb, R(150, 40), "133:5N w"},
      {BossDrawSb, R(190, 0), "134:0N w"},
      {BossDrawSb, R(400, 0), "134:0N w"},
      {BossDrawSb, R(900, 0, 5), "132:1N w"},
      {BossDrawSb, R(980, 100, 5), "131:1N w"},
      {BossDrawSb, R(980, 101, 5), "130:1N w"},
      {BossDrawSb, R(990, 100, 15), "130:2N"},
      {BossDrawSb, R(990, 101, 15), ""},
      {BossDrawSb, R(700, 0, 0, 5.0f), ""},
      {BossDrawSb, R(999, 0), ""},
      {BossDrawSb, R(0, 0), ""},
      {BossDrawSbSpecial, R(80, 0, 5), "131:1N w"},
      {BossDrawSbSpecial, R(150, 20), "134:5N w"},
      {BossDrawSbSpecial, R(195, 0), "134:0N w"},
      {BossDrawSbSpecial, R(690, 0), "134:0N w"},
      {BossDrawSbSpecial, R(220, 0), "133:0N w"},
      {BossDrawSbSpecial, R(650, 0), "133:0N w"},
      {BossDrawSbSpecial, R(700, 0, 5, 1.0f), "131:1N w rz0"},
      {BossDrawSbSpecial, R(700, 0, 5, 1.5f), "131:1N w rz0 + trail f1"},
      {BossDrawSbSpecial, Facing(R(700, 0, 0, 3.0f), 0.0f, 0.0f), "131:0N w rz180 rx + trail f1"},
      {BossDrawSbSpecial, R(900, 0), "132:0N w"},
      {BossDrawSbSpecial, R(990, 100), "130:0N"},
      {BossDrawSbSpecial, R(980, 0), ""},
      {BossDrawSbSpecial, R(100, 0), ""},
      {BossDrawSbSpecial, R(999, 0), ""},
  };
  for (const Case& c : cases) {
    const std::string label = (c.draw == BossDrawSb ? "sb " : "special ") + std::to_string(c.f.routine) + " t " +
                              std::to_string(c.f.stepTimer);
    EXPECT_EQ(Show(c.draw, c.f), c.shown) << label;
    EXPECT_EQ(boss_draw_test::BlendNow(), (u32)BLEND_NORMAL) << label;
    // Rows without a trail in their text pass through here with an empty list.
    for (const AfterImage& a : AfterImageList) {
      EXPECT_EQ(TrailKind(a), 100) << label;
      // Stops before the index below if the list of planes is not exactly one long.
      ASSERT_EQ(boss_draw_test::ShownPlanes().size(), 1u);
      EXPECT_EQ(a.model, Plane(131, boss_draw_test::ShownPlanes()[0].frame)) << label;  // the dash plane itself
    }
  }
}
