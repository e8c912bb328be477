// The alte draws: each row of fields against the plane it shows and the trail it leaves.
#include "tests/game/boss/boss_draw_fixture.h"

using boss_draw_test::Fields;

namespace {

// One row: the draw to call, the boss record's fields, the talk flag, which lives outside that
// record, and the summary text Show must return.
struct Case {
  void (*draw)(i32);
  Fields f;
  u8 talk;
  const char* shown;
};

// Angle and heading keep their default of pi and speed stays 0, so a bare R row faces -x and
// stands still.
Fields R(i32 routine, i32 t, i32 age = 0) {
  Fields f;
  f.routine = routine;
  f.stepTimer = t;
  f.age = age;
  return f;
}
// Takes the row by value and returns the changed copy, so the helpers nest around R inside the
// table.
Fields Facing(Fields f, f32 angle, f32 heading) {
  f.angle = angle;
  f.heading = heading;
  return f;
}
Fields Moving(Fields f, f32 speed) {
  f.speed = speed;
  return f;
}

}  // namespace

class BossDrawAlteLook : public BossDrawTest {
 protected:
  void SetUp() override {
    BossDrawTest::SetUp();
    // The base SetUp must come first because it empties the model sets. Each pair is a set and its
    // number of planes: set 12 gets 9, so 12:8 is the last picture a row can show. The first pair
    // has to name its type for the list to be deduced.
    for (auto [set, n] : {std::pair{8, 4}, {9, 4}, {11, 6}, {12, 9}, {14, 8}, {15, 4}, {16, 11}}) Fill(set, n);
  }
};

// Many rows sit on either side of a change of picture: routine 500 shows 16:0 at timer 29 and 16:1
// at 30, then 16:5 at 69 and 16:6 at 70. Moving a threshold in the draw by one frame therefore
// fails a row.
TEST_F(BossDrawAlteLook, EachRowShowsItsPlaneAndPose) {
  // The same value as the default heading, so the row that passes it turns only the angle. Angle 0
  // against heading pi shows set 9, while angle 0 with heading 0.5 stays in set 8.
  const f32 pi = 3.14159274f;
  const Case cases[] = {
      {BossDrawAlte, R(10, 0, 0), 0, "8:0N w"},
      {BossDrawAlte, R(50, 0, 19), 0, "8:3N w"},
      {BossDrawAlte, Facing(R(10, 0, 17), 0.0f, pi), 0, "9:3N w ry"},
      {BossDrawAlte, Facing(R(10, 0, 5), 0.0f, 0.5f), 0, "8:1N w ry"},
      // The turn toward the heroine between 180 and 250, aimed in and out of it.
      {BossDrawAlte, R(20, 179, 0), 0, "8:0N w rz0"},
      {BossDrawAlte, R(20, 180, 0), 0, "11:0N w rz0"},
      {BossDrawAlte, R(20, 199, 0), 0, "11:2N w rz0"},
      {BossDrawAlte, R(20, 200, 0), 0, "11:4N w rz0"},
      {BossDrawAlte, R(20, 250, 0), 0, "11:4N w rz0"},
      {BossDrawAlte, R(20, 251, 10), 0, "8:2N w rz0"},
      {BossDrawAlte, Facing(R(20, 251, 10), 0.0f, 0.0f), 0, "8:2N w rz180 rx"},
      {BossDrawAlte, Facing(R(100, 0), 0.0f, 0.0f), 0, "11:0N w rz180 rx"},
      {BossDrawAlte, R(100, 23), 0, "11:5N w rz0"},
      {BossDrawAlte, R(100, 24), 0, "11:2N w rz0"},
      {BossDrawAlte, R(100, 39), 0, "11:5N w rz0"},
      {BossDrawAlte, R(100, 40), 0, "11:2N w rz0"},
      {BossDrawAlte, R(200, 14), 0, "12:2N w"},
      {BossDrawAlte, R(210, 60), 0, "12:8N w"},
      {BossDrawAlte, R(300, 39), 0, "12:7N w"},
      // The hyper attack: wind-up, dash, strike; a trail only while the boss moves.
      {BossDrawAlte, R(500, 29), 0, "16:0N w"},
      {BossDrawAlte, R(500, 30), 0, "16:1N w"},
      {BossDrawAlte, R(500, 69), 0, "16:5N w"},
      {BossDrawAlte, R(500, 70), 0, "16:6N w"},
      {BossDrawAlte, R(500, 90), 0, "16:6N w"},
      {BossDrawAlte, Moving(R(500, 40), 0.0f), 0, "16:3N w"},
      {BossDrawAlte, Moving(R(500, 40), 0.001f), 0, "16:3N w + trail f1"},
      {BossDrawAlte, Moving(R(501, 49), 8.0f), 0, "16:5N w + trail f1"},
      {BossDrawAlte, R(501, 50), 0, "16:6N w"},
      {BossDrawAlte, R(502, 44), 0, "16:4N w"},
      {BossDrawAlte, R(502, 45), 0, "16:6N w"},
      {BossDrawAlte, R(900, 0, 12), 0, "9:2N w"},
      {BossDrawAlte, R(901, 0, 12), 1, "14:2N w"},
      {BossDrawAlte, R(901, 0, 12), 0, "14:6N w"},
      {BossDrawAlte, R(902, 0, 15), 0, "15:3N w"},
      // The defeat sets no colour and shows 0, 1, 2, 2 for 100 frames.
      {BossDrawAlte, R(990, 100, 15), 0, "14:2N"},
      {BossDrawAlte, R(990, 101, 0), 0, ""},
      {BossDrawAlte, R(999, 0), 0, ""},
      {BossDrawAlte, R(0, 0), 0, ""},
      {BossDrawAlte, R(910, 0), 0, ""},
      // The difficulty-3 form.
      {BossDrawAlteSpecial, R(10, 0, 5), 0, "8:1N w"},
      {BossDrawAlteSpecial, R(20, 180), 0, "11:0N w rz0"},
      {BossDrawAlteSpecial, R(200, 19), 0, "12:4N w"},
      {BossDrawAlteSpecial, R(200, 20), 0, "12:0N w"},
      {BossDrawAlteSpecial, R(200, 60), 0, "12:8N w"},
      {BossDrawAlteSpecial, R(400, 10), 0, "12:2N w"},
      {BossDrawAlteSpecial, R(450, 45), 0, "12:8N w"},
      {BossDrawAlteSpecial, R(500, 44), 0, "16:4N w"},
      {BossDrawAlteSpecial, Moving(R(500, 45), 2.0f), 0, "16:6N w + trail f1"},
      {BossDrawAlteSpecial, R(510, 0), 0, "16:0N w"},
      {BossDrawAlteSpecial, Moving(R(510, 1), 3.0f), 0, "16:1N w + trail f1"},
      {BossDrawAlteSpecial, R(520, 14), 0, "16:4N w"},
      {BossDrawAlteSpecial, R(520, 15), 0, "16:6N w"},
      {BossDrawAlteSpecial, R(901, 0, 5), 0, "14:5N w"},
      {BossDrawAlteSpecial, R(902, 0, 5), 1, "14:1N w"},
      {BossDrawAlteSpecial, R(910, 300, 5), 0, "15:1N w"},
      {BossDrawAlteSpecial, R(910, 301, 5), 0, ""},
      {BossDrawAlteSpecial, R(990, 100, 10), 0, "14:2N"},
      {BossDrawAlteSpecial, R(210, 0), 0, ""},
      {BossDrawAlteSpecial, R(501, 0), 0, ""},
      {BossDrawAlteSpecial, R(502, 0), 0, ""},
  };
  for (const Case& c : cases) {
    // Show does not place this flag, so it is set for each row; otherwise a row would inherit the
    // one before. Routine 901 at age 12 shows 14:2 with it and 14:6 without.
    g_talk.active = c.talk;
    const std::string label = (c.draw == BossDrawAlte ? "alte " : "special ") + std::to_string(c.f.routine) + " t " +
                              std::to_string(c.f.stepTimer) + " a " + std::to_string(c.f.age);
    // Show builds a fresh record at index 0 and starts in the Add blend, so an N in the text means
    // the draw chose Normal itself.
    EXPECT_EQ(Show(c.draw, c.f), c.shown) << label;
    // Checked after the rows that expect no plane too: a draw that returned without touching the
    // blend would leave Add behind and fail.
    EXPECT_EQ(boss_draw_test::BlendNow(), (u32)BLEND_NORMAL) << label;
  }
}

TEST_F(BossDrawAlteLook, TheTrailIsTheDashPlaneWithTheRecordsPointAndAngle) {
  Fields f = Moving(R(500, 30), 4.0f);
  // Unlike the heading, which stays at pi, so a trail made with the wrong one of the two would
  // show.
  f.angle = 0.25f;
  // Called for what it leaves behind, not for its text. It empties AfterImageList before drawing,
  // so the single image below comes from this call.
  Show(BossDrawAlte, f);
  ASSERT_EQ(AfterImageList.size(), 1u);
  const AfterImage& a = AfterImageList[0];
  // TrailKind swaps the list away and back while it makes trial images. Swapping vectors keeps
  // their elements in place, so the reference a still holds afterwards.
  EXPECT_EQ(TrailKind(a), 100);
  EXPECT_EQ(a.pass, 1);
  EXPECT_EQ(a.model, Plane(16, 1));
  EXPECT_EQ(a.flip, 1);
  EXPECT_EQ(a.position[0], 10.0f);
  EXPECT_EQ(a.position[1], 20.0f);
  // The trail keeps the record's own depth of 5, while Show expects the plane itself to be drawn
  // at z 0.
  EXPECT_EQ(a.position[2], 5.0f);
  EXPECT_EQ(a.angle, 0.25f);
}
