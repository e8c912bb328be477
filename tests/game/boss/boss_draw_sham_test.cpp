// The sham draws: the gesture sets by routine, their loops on the record's age, the walk, the
// beaten rock, and what each form shows for a routine without a row.
#include "tests/game/boss/boss_draw_fixture.h"

using boss_draw_test::Fields;

namespace {

// Slightly above half pi once rounded to a float, so both kHalfPi and -kHalfPi have a tiny
// negative cosine and fall on the same side as kPi. The walk rows rely on this.
constexpr f32 kHalfPi = 1.5707964f;

// The function pointer lets one table and one loop cover both forms.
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

}  // namespace

class BossDrawShamLook : public BossDrawTest {
 protected:
  void SetUp() override {
    BossDrawTest::SetUp();
    // The frame counts bound the loops: sets 76, 78 and 79 reach frame 4, sets 74 and 77 frame 3,
    // and the others frame 2.
    for (auto [set, n] : {std::pair{71, 3}, {72, 3}, {73, 3}, {74, 4}, {76, 5}, {77, 4}, {78, 5}, {79, 5}}) Fill(set, n);
  }
};

// The walk rows fit one rule: set 72 when angle and heading have cosines of the same sign, 73 when
// the signs differ, and ry when the angle's cosine is positive. Angle 0 with heading kHalfPi gives
// 73 with ry; angle kPi with the same heading gives 72 without it.
TEST_F(BossDrawShamLook, EachRowShowsItsGestureSetUncoloured) {
  // Gesture frames last 5 ages. At age 25 the step is 5, and a loop from 2 gives 2 + (5 - 2) mod 3
  // = 2; at age 20 the step is 4, and a loop from 1 gives 1 + (4 - 1) mod 3 = 1. Timer limits
  // differ: the special form's 650 has already left its gesture at 100, while 950 changes after
  // 150 and 990 vanishes after 100. The plain form falls back to set 71 for routines 0, 95 and
  // 2000, but the special form shows nothing for 0 and 2000.
  const Case cases[] = {
      {BossDrawSham, R(10, 0, 0), "72:0N"},
      {BossDrawSham, R(10, 0, 15), "72:2N"},
      {BossDrawSham, Facing(R(10, 0), 0.0f, kHalfPi), "73:0N ry"},
      {BossDrawSham, Facing(R(200, 0), kPi, kHalfPi), "72:0N"},
      {BossDrawSham, Facing(R(90, 0), kHalfPi, 0.0f), "73:0N"},
      {BossDrawSham, Facing(R(970, 0), -kHalfPi, -kHalfPi), "72:0N"},
      // Gesture from 2: 0, 1 once, then 2, 3, 4.
      {BossDrawSham, R(100, 0, 4), "76:0N"},
      {BossDrawSham, R(300, 0, 5), "76:1N"},
      {BossDrawSham, R(400, 0, 10), "76:2N"},
      {BossDrawSham, R(410, 0, 20), "76:4N"},
      {BossDrawSham, R(100, 0, 25), "76:2N"},
      {BossDrawSham, Facing(R(100, 0, 25), 0.5f, kPi), "76:2N ry"},
      // Gesture from 1: 0 once, then 1, 2, 3.
      {BossDrawSham, R(500, 0, 4), "77:0N"},
      {BossDrawSham, R(550, 0, 5), "77:1N"},
      {BossDrawSham, R(650, 0, 19), "77:3N"},
      {BossDrawSham, R(650, 0, 20), "77:1N"},
      {BossDrawSham, R(600, 99, 5), "77:1N"},
      {BossDrawSham, R(610, 100, 5), "72:1N"},
      {BossDrawSham, R(690, 0, 12), "79:2N"},
      {BossDrawSham, R(700, 0, 30), "78:3N"},
      {BossDrawSham, R(900, 0, 15), "73:2N"},
      {BossDrawSham, R(950, 150, 5), "72:1N"},
      {BossDrawSham, R(950, 151, 15), "71:2N"},
      {BossDrawSham, R(960, 0, 10), "73:2N"},
      // The beaten rock: 0, 1, 2, 3, 3, 2, 1 every 8 frames.
      {BossDrawSham, R(980, 0, 0), "74:0N"},
      {BossDrawSham, R(980, 0, 8), "74:1N"},
      {BossDrawSham, R(980, 0, 16), "74:2N"},
      {BossDrawSham, R(980, 0, 24), "74:3N"},
      {BossDrawSham, R(980, 0, 32), "74:3N"},
      {BossDrawSham, R(980, 0, 40), "74:2N"},
      {BossDrawSham, R(980, 0, 48), "74:1N"},
      {BossDrawSham, R(980, 0, 56), "74:0N"},
      {BossDrawSham, R(990, 100, 15), "74:2N"},
      {BossDrawSham, R(990, 101, 15), ""},
      {BossDrawSham, R(999, 0), ""},
      // The stand set for a routine without a row: 0, 1, 2, 1.
      {BossDrawSham, R(0, 0, 15), "71:1N"},
      {BossDrawSham, R(2000, 0, 10), "71:2N"},
      {BossDrawSham, R(95, 0, 0), "71:0N"},
      // The difficulty-3 form.
      {BossDrawShamSpecial, R(95, 0, 5), "72:1N"},
      {BossDrawShamSpecial, R(100, 0, 10), "76:2N"},
      {BossDrawShamSpecial, R(400, 0, 10), ""},
      {BossDrawShamSpecial, R(560, 0, 10), "79:2N"},
      {BossDrawShamSpecial, R(565, 0, 0), "79:0N"},
      {BossDrawShamSpecial, R(800, 0, 20), "79:4N"},
      {BossDrawShamSpecial, R(650, 99, 5), "77:1N"},
      {BossDrawShamSpecial, R(650, 100, 5), "72:1N"},
      {BossDrawShamSpecial, R(700, 0, 5), "78:1N"},
      {BossDrawShamSpecial, R(900, 0, 5), "73:1N"},
      {BossDrawShamSpecial, R(990, 100, 0), "74:0N"},
      {BossDrawShamSpecial, R(990, 101, 0), ""},
      {BossDrawShamSpecial, R(690, 0), ""},
      {BossDrawShamSpecial, R(950, 0), ""},
      {BossDrawShamSpecial, R(980, 0), ""},
      {BossDrawShamSpecial, R(0, 0), ""},
      {BossDrawShamSpecial, R(2000, 0), ""},
      {BossDrawShamSpecial, R(999, 0), ""},
  };
  for (const Case& c : cases) {
    // The age belongs in the label because many rows share routine and stepTimer: the eight rows
    // of routine 980 differ in age alone.
    const std::string label = (c.draw == BossDrawSham ? "sham " : "special ") + std::to_string(c.f.routine) + " t " +
                              std::to_string(c.f.stepTimer) + " a " + std::to_string(c.f.age);
    EXPECT_EQ(Show(c.draw, c.f), c.shown) << label;
    // Checked for empty rows too, so a routine that shows nothing must still end in the normal
    // blend.
    EXPECT_EQ(boss_draw_test::BlendNow(), (u32)BLEND_NORMAL) << label;
  }
}
