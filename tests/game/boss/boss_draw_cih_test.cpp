// The cih draws: the rows, the ghost look of a phantom with its swelling copy, and the blend
// mode every call ends in.
#include "tests/game/boss/boss_draw_fixture.h"

using boss_draw_test::Fields;

namespace {

// Has no talk column: the flag stays 0 from the fixture's SetUp for the whole table.
struct Case {
  void (*draw)(i32);
  Fields f;
  const char* shown;
};

// Difficulty is a parameter because it moves the timing of routine 800: at difficulty 0 the held
// picture 31:5 is reached by timer 200, while at difficulty 2 timer 249 still shows 31:4 and 250
// shows 31:0.
Fields R(i32 routine, i32 t, i32 age = 0, u32 difficulty = 1) {
  Fields f;
  f.routine = routine;
  f.stepTimer = t;
  f.age = age;
  f.difficulty = difficulty;
  return f;
}
// The frame index is the play state's counter, separate from the boss's stepTimer and age. It
// drives the swell of the copy, so a row can hold its picture still and vary only the scale.
Fields Ghost(Fields f, u32 frameIndex) {
  f.visible = 0;
  f.frameIndex = frameIndex;
  return f;
}
// Only the angle changes; the heading stays at pi, so the boss faces one way and heads the other.
Fields FacingPlusX(Fields f) {
  f.angle = 0.0f;
  return f;
}

}  // namespace

class BossDrawCihLook : public BossDrawTest {
 protected:
  void SetUp() override {
    BossDrawTest::SetUp();
    // Runs after the base SetUp, which empties the sets. Set 27 gets eight planes, enough for the
    // standing loop to be seen wrapping from 27:7 to 27:0.
    for (auto [set, n] : {std::pair{27, 8}, {28, 4}, {29, 4}, {30, 8}, {31, 6}, {32, 6}, {33, 6}, {34, 2}}) Fill(set, n);
  }
};

TEST_F(BossDrawCihLook, EachRowShowsItsPlaneAndEveryCallEndsNormal) {
  // The standing rows change picture every seven frames of age over eight pictures: 55 / 7 gives
  // 7, and 56 / 7 gives 8, which wraps to 0. Ghost colours read alpha first, so c(0.75,0.5,1,1) is
  // alpha 0.75 with red halved.
  const Case cases[] = {
      {BossDrawCih, R(10, 0, 4), "28:0N w"},
      {BossDrawCih, R(50, 0, 15), "28:3N w"},
      {BossDrawCih, FacingPlusX(R(20, 0, 5)), "29:1N w ry"},
      {BossDrawCih, R(200, 99), "32:0N w"},
      {BossDrawCih, R(200, 100), "32:0N w"},
      {BossDrawCih, R(200, 105), "32:1N w"},
      {BossDrawCih, R(200, 125), "32:5N w"},
      {BossDrawCih, R(200, 400), "32:5N w"},
      {BossDrawCih, R(210, 110), "33:2N w"},
      {BossDrawCih, R(300, 9), "30:0N w"},
      {BossDrawCih, R(300, 15), "30:1N w"},
      {BossDrawCih, R(300, 60), "30:7N w"},
      {BossDrawCih, R(400, 5), "32:0N w"},
      {BossDrawCih, R(400, 10), "32:1N w"},
      // The paired fans follow the 50-frame cycle, then hold picture 5.
      {BossDrawCih, R(800, 49, 0, 0), "31:0N w"},
      {BossDrawCih, R(800, 80, 0, 0), "31:0N w"},
      {BossDrawCih, R(800, 84, 0, 0), "31:1N w"},
      {BossDrawCih, R(800, 99, 0, 0), "31:4N w"},
      {BossDrawCih, R(800, 100, 0, 0), "31:0N w"},
      {BossDrawCih, R(800, 199, 0, 0), "31:4N w"},
      {BossDrawCih, R(800, 200, 0, 0), "31:5N w"},
      {BossDrawCih, R(800, 250, 0, 2), "31:0N w"},
      {BossDrawCih, R(800, 249, 0, 2), "31:4N w"},
      {BossDrawCih, R(990, 100, 5), "34:1N w"},
      {BossDrawCih, R(990, 101, 5), ""},
      {BossDrawCih, R(999, 0), ""},
      // The standing default, aimed.
      {BossDrawCih, R(900, 0, 6), "27:0N w rz0"},
      {BossDrawCih, R(105, 0, 55), "27:7N w rz0"},
      {BossDrawCih, R(109, 0, 56), "27:0N w rz0"},
      {BossDrawCih, FacingPlusX(R(30, 0, 7)), "27:1N w rz180 rx"},
      {BossDrawCih, R(100, 10, 0), "27:0N w rz0"},
      {BossDrawCih, R(700, 10, 0), "27:0N w rz0"},
      // The difficulty-3 form.
      {BossDrawCihSpecial, R(30, 0, 5), "28:1N w"},
      {BossDrawCihSpecial, R(100, 12), "30:2N w"},
      {BossDrawCihSpecial, R(100, 80), "30:7N w"},
      {BossDrawCihSpecial, R(220, 130), "32:5N w"},
      {BossDrawCihSpecial, R(350, 20), "30:2N w"},
      {BossDrawCihSpecial, R(700, 99), "31:5N w"},
      {BossDrawCihSpecial, R(700, 100), "32:0N w"},
      {BossDrawCihSpecial, R(700, 399), "32:5N w"},
      {BossDrawCihSpecial, R(700, 400), "31:0N w"},
      {BossDrawCihSpecial, R(800, 100, 14), "27:2N w rz0"},
      {BossDrawCihSpecial, R(990, 50, 0), "34:0N w"},
      {BossDrawCihSpecial, R(999, 0), ""},
      // The ghost look: additive, tinted, with a copy scaled by the 50-frame swell.
      {BossDrawCih, Ghost(R(200, 0), 0), "32:0A c(0.75,0.5,1,1) | 32:0A c(0.75,0.5,1,1) s(1,1,1)"},
      {BossDrawCih, Ghost(R(200, 0), 50), "32:0A c(0.75,0.5,1,1) | 32:0A c(0.75,0.5,1,1) s(1,1,1)"},
      {BossDrawCih, Ghost(R(200, 0), 25), "32:0A c(0.75,0.5,1,1) | 32:0A c(0.75,0.5,1,1) s(1.2,1.2,1.2)"},
      {BossDrawCih, Ghost(R(900, 0, 7), 75),
       "27:1A c(0.75,0.5,1,1) rz0 | 27:1A c(0.75,0.5,1,1) s(1.2,1.2,1.2) rz0"},
      {BossDrawCihSpecial, Ghost(R(100, 40), 25), "30:7A c(0.75,0.5,1,1) | 30:7A c(0.75,0.5,1,1) s(1.2,1.2,1.2)"},
      // The defeat stays white and single, in the Add blend.
      {BossDrawCih, Ghost(R(990, 0), 25), "34:0A w"},
      {BossDrawCihSpecial, Ghost(R(990, 100, 5), 25), "34:1A w"},
      {BossDrawCih, Ghost(R(990, 101), 25), ""},
      {BossDrawCih, Ghost(R(999, 0), 25), ""},
  };
  for (const Case& c : cases) {
    // Visibility is in the label because ghost rows can share routine and timer with plain ones.
    // Ghost rows that differ only in frame index still share a label, and the shown text tells
    // them apart.
    const std::string label = (c.draw == BossDrawCih ? "cih " : "special ") + std::to_string(c.f.routine) + " t " +
                              std::to_string(c.f.stepTimer) + " visible " + std::to_string(c.f.visible);
    EXPECT_EQ(Show(c.draw, c.f), c.shown) << label;
    // The ghost rows draw in Add, so here the draw has to put Normal back after its last plane.
    EXPECT_EQ(boss_draw_test::BlendNow(), (u32)BLEND_NORMAL) << label;
    // Show empties the list before each draw, so an image found here was added by this row.
    EXPECT_TRUE(AfterImageList.empty()) << label;
  }
}

TEST_F(BossDrawCihLook, TheSwellRisesAndFallsOverFiftyFrames) {
  f32 last = 0.0f;
  for (u32 f = 0; f <= 50; ++f) {
    // Routine and timer stay fixed, so any change in scale comes from the frame index alone.
    Show(BossDrawCih, Ghost(R(10, 0), f));
    // Must stop the test on failure, since the next line reads the second plane. That one is the
    // swelling copy; the first is the boss at its own size.
    ASSERT_EQ(boss_draw_test::ShownPlanes().size(), 2u);
    const f32 s = boss_draw_test::ShownPlanes()[1].sx;
    // Bounds the raw float, where the table compares text rounded to four digits.
    EXPECT_GE(s, 1.0f) << f;
    EXPECT_LE(s, 1.2f) << f;
    // Frame 0 has no earlier value to compare with. Frame 25 is the peak and belongs to the rising
    // half: it must exceed 24, and 26 must already be lower. Both comparisons are strict, so a
    // flat step fails.
    if (f > 0 && f <= 25) {
      EXPECT_GT(s, last) << f;
    }
    if (f > 25) {
      EXPECT_LT(s, last) << f;
    }
    // Updated only after both comparisons, which need the previous frame's scale.
    last = s;
  }
}
