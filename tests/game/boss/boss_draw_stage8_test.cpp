// The stage-8 draws: the hime table of each form, the mrn table with its trails, and the kind
// that chooses between them.
#include "tests/game/boss/boss_draw_fixture.h"

using boss_draw_test::Fields;

namespace {

// Both tests of this file share this row type; an empty text expects nothing to be shown.
struct Case {
  void (*draw)(i32);
  Fields f;
  const char* shown;
};

// Kind 1000 is what selects the hime table, in the plain form and in the special one.
Fields Hime(i32 routine, i32 t, i32 age = 0) {
  Fields f;
  f.kind = 1000;
  f.routine = routine;
  f.stepTimer = t;
  f.age = age;
  return f;
}
// Kind 2000 leads to the mrn table. Speed and difficulty are arguments here because some rows
// depend on them: 90 and 92 are given a speed, and 781 is tried at each difficulty.
Fields Mrn(i32 routine, i32 t, i32 age = 0, f32 speed = 0.0f, u32 difficulty = 1) {
  Fields f;
  f.kind = 2000;
  f.routine = routine;
  f.stepTimer = t;
  f.age = age;
  f.speed = speed;
  f.difficulty = difficulty;
  return f;
}
// Works on a copy, so a row can wrap Hime or Mrn and override just the two directions.
Fields Facing(Fields f, f32 angle, f32 heading) {
  f.angle = angle;
  f.heading = heading;
  return f;
}

}  // namespace

class BossDrawStage8Look : public BossDrawTest {
 protected:
  void SetUp() override {
    BossDrawTest::SetUp();
    // The first eight sets serve the hime rows and the rest the mrn rows. The counts have to cover
    // the highest frames expected, such as 187:6 and 188:8.
    for (auto [set, n] : {std::pair{163, 3}, {164, 3}, {165, 3}, {166, 7}, {167, 5}, {168, 8}, {170, 2}, {180, 3},
                          {181, 2}, {182, 3}, {183, 3}, {184, 6}, {185, 6}, {186, 5}, {187, 7}, {188, 9}})
      Fill(set, n);
  }
};

TEST_F(BossDrawStage8Look, TheHimeTablesOfBothForms) {
  // Set 167 runs on stepTimer, 5 frames a step, through 0, 1, 2, 3, 2, 1: t = 4 is still frame 0,
  // 15 gives 3 and 25 gives 1. The forms differ in their gaps: the plain one shows the stand set
  // 163 for routines 123 and 800, while the special one shows nothing for 123 and set 168 for 800.
  // Routines 151 and 272 have a row in the plain form only. Routine 990 is shown up to and
  // including 100 in both.
  const Case cases[] = {
      {BossDrawStage8, Hime(10, 0, 15), "164:2N w"},
      {BossDrawStage8, Facing(Hime(272, 0, 5), 0.0f, 3.14159274f), "165:1N w ry"},
      {BossDrawStage8, Hime(100, 4), "167:0N rz0"},
      {BossDrawStage8, Hime(100, 5), "167:1N rz0"},
      {BossDrawStage8, Hime(110, 10), "167:2N rz0"},
      {BossDrawStage8, Hime(280, 15), "167:3N rz0"},
      {BossDrawStage8, Hime(100, 20), "167:2N rz0"},
      {BossDrawStage8, Hime(100, 25), "167:1N rz0"},
      {BossDrawStage8, Facing(Hime(100, 25), 0.0f, 0.0f), "167:1N rz180 rx"},
      {BossDrawStage8, Hime(150, 19), "166:3N w rz0"},
      {BossDrawStage8, Hime(151, 20), "166:4N w rz0"},
      {BossDrawStage8, Hime(600, 35), "166:5N w rz0"},
      {BossDrawStage8, Hime(360, 40), "166:4N w rz0"},
      {BossDrawStage8, Hime(400, 25), "168:5N w ry"},
      {BossDrawStage8, Facing(Hime(500, 40), 0.0f, 0.0f), "168:6N w ry"},
      {BossDrawStage8, Hime(900, 0, 5), "165:1N"},
      {BossDrawStage8, Hime(990, 100, 5), "170:1N w"},
      {BossDrawStage8, Hime(990, 101, 5), ""},
      {BossDrawStage8, Hime(980, 0), ""},
      {BossDrawStage8, Hime(999, 0), ""},
      {BossDrawStage8, Hime(123, 0, 10), "163:2N"},
      {BossDrawStage8, Hime(800, 0, 10), "163:2N"},
      {BossDrawStage8Special, Hime(250, 0, 5), "164:1N w"},
      {BossDrawStage8Special, Hime(151, 20), ""},
      {BossDrawStage8Special, Hime(251, 0), ""},
      {BossDrawStage8Special, Hime(252, 0), ""},
      {BossDrawStage8Special, Hime(271, 0), ""},
      {BossDrawStage8Special, Hime(272, 0), ""},
      {BossDrawStage8Special, Hime(280, 35), "166:5N w rz0"},
      {BossDrawStage8Special, Hime(800, 25), "168:5N w ry"},
      {BossDrawStage8Special, Hime(100, 5), "167:1N rz0"},
      {BossDrawStage8Special, Hime(900, 0), "165:0N"},
      {BossDrawStage8Special, Hime(990, 100), "170:0N w"},
      {BossDrawStage8Special, Hime(123, 0), ""},
      {BossDrawStage8Special, Hime(999, 0), ""},
  };
  for (const Case& c : cases) {
    // Names the form as well, since routines such as 100 and 280 appear in both.
    const std::string label = (c.draw == BossDrawStage8 ? "hime " : "special ") + std::to_string(c.f.routine) + " t " +
                              std::to_string(c.f.stepTimer);
    EXPECT_EQ(Show(c.draw, c.f), c.shown) << label;
    EXPECT_EQ(boss_draw_test::BlendNow(), (u32)BLEND_NORMAL) << label;
  }
}

// Routine 92 pins a strict speed limit: 5.0 still walks with set 182, and 5.01 changes to set 184
// with a trail. Set 184 lasts 4 ages a frame over six frames, so age 20 gives 5 and age 24 is back
// at 0.
TEST_F(BossDrawStage8Look, TheMrnTableWithItsTrails) {
  // In the 185 rows the first three frames last 5 ticks and the later ones 3. From 24 on the
  // four-step loop has a period of 12, so 36 shows frame 4 again, like 24. Routine 750 has timer
  // 12 and age 90 to prove which one drives it: 12 / 5 is 2, the frame expected. At timer 320
  // routine 781 shows frame 1 at difficulty 0, frame 3 at 1 and 2, and nothing at 3. Routine 670
  // falls back from frame 7 to 2 between 40 and 41, then reaches 8 by 59.
  const Case cases[] = {
      {BossDrawStage8, Mrn(10, 0), "182:0N w"},
      {BossDrawStage8, Facing(Mrn(11, 0, 15), 0.0f, 0.0f), "182:2N w ry"},
      {BossDrawStage8, Facing(Mrn(20, 0), 0.0f, 3.14159274f), "183:0N w ry"},
      {BossDrawStage8, Mrn(800, 0, 5), "182:1N w"},
      {BossDrawStage8, Mrn(92, 0, 0, 5.0f), "182:0N w"},
      {BossDrawStage8, Mrn(92, 0, 0, 5.01f), "184:0N w rz0 + trail f0"},
      {BossDrawStage8, Mrn(90, 0, 4, 6.0f), "184:1N w rz0 + trail f0"},
      {BossDrawStage8, Facing(Mrn(50, 0, 20), 0.0f, 0.0f), "184:5N w rz180 + trail f0"},
      {BossDrawStage8, Mrn(774, 0, 24), "184:0N w rz0 + trail f0"},
      // R(5, 10, 15): 0, 1, 2, then 3, 4, 5, then 4, 5, 4, 3 repeated.
      {BossDrawStage8, Mrn(100, 4), "185:0N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(100, 5), "185:1N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(110, 10), "185:2N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(100, 15), "185:3N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(100, 18), "185:4N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(100, 21), "185:5N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(100, 24), "185:4N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(100, 27), "185:5N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(100, 30), "185:4N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(100, 33), "185:3N w rz0 + trail f1"},
      {BossDrawStage8, Facing(Mrn(100, 36), 0.0f, 0.0f), "185:4N w rz180 rx + trail f1"},
      {BossDrawStage8, Mrn(190, 29), "185:1N w rz0"},
      {BossDrawStage8, Mrn(190, 32), "185:2N w rz0"},
      {BossDrawStage8, Mrn(190, 33), "185:3N w rz0"},
      {BossDrawStage8, Mrn(700, 21), "185:5N w rz0"},
      {BossDrawStage8, Mrn(200, 0, 30), "186:4N w rz0"},
      {BossDrawStage8, Mrn(450, 0, 14), "186:2N w rz0"},
      {BossDrawStage8, Mrn(750, 12, 90), "186:2N w rz0"},
      {BossDrawStage8, Mrn(801, 90), "186:4N w rz0"},
      {BossDrawStage8, Mrn(780, 0, 25), "186:3N w rz0"},
      {BossDrawStage8, Mrn(780, 0, 30), "186:3N w rz0"},
      {BossDrawStage8, Mrn(780, 0, 35), "186:4N w rz0"},
      {BossDrawStage8, Mrn(780, 0, 40), "186:3N w rz0"},
      // 781 by difficulty.
      {BossDrawStage8, Mrn(781, 249, 20, 0.0f, 0), "186:4N w rz0"},
      {BossDrawStage8, Mrn(781, 320, 0, 0.0f, 0), "185:1N w rz0"},
      {BossDrawStage8, Mrn(781, 350, 0, 0.0f, 0), "185:3N w rz0"},
      {BossDrawStage8, Mrn(781, 299, 0, 0.0f, 1), "185:1N w rz0"},
      {BossDrawStage8, Mrn(781, 320, 0, 0.0f, 1), "185:3N w rz0"},
      {BossDrawStage8, Mrn(781, 320, 0, 0.0f, 2), "185:3N w rz0"},
      {BossDrawStage8, Mrn(781, 320, 0, 0.0f, 3), ""},
      {BossDrawStage8, Mrn(781, 100, 0, 0.0f, 3), ""},
      {BossDrawStage8, Mrn(910, 0, 5), "186:1N w"},
      // The sword slashes.
      {BossDrawStage8, Mrn(650, 19), "187:0N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(650, 20), "187:1N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(650, 40), "187:6N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(660, 41), "188:8N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(670, 40), "188:7N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(670, 41), "188:2N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(670, 59), "188:8N w rz0 + trail f1"},
      {BossDrawStage8, Mrn(900, 0, 15), "180:2N w"},
      {BossDrawStage8, Mrn(990, 5, 0), "181:1N"},
      {BossDrawStage8, Mrn(990, 100, 0), "181:0N"},
      {BossDrawStage8, Mrn(990, 101, 0), ""},
      {BossDrawStage8, Mrn(123, 0), ""},
      {BossDrawStage8, Mrn(999, 0), ""},
      // Any kind but 1000 takes the mrn table, in both forms.
      {BossDrawStage8Special, Mrn(100, 15), "185:3N w rz0 + trail f1"},
      {BossDrawStage8Special, Mrn(10, 0, 5), "182:1N w"},
  };
  for (const Case& c : cases) {
    // Carries every value the rows vary except the speed and the directions, so the 781 rows at
    // timer 320 can be told apart.
    const std::string label = "mrn " + std::to_string(c.f.routine) + " t " + std::to_string(c.f.stepTimer) + " a " +
                              std::to_string(c.f.age) + " difficulty " + std::to_string(c.f.difficulty);
    EXPECT_EQ(Show(c.draw, c.f), c.shown) << label;
    EXPECT_EQ(boss_draw_test::BlendNow(), (u32)BLEND_NORMAL) << label;
  }
}

TEST_F(BossDrawStage8Look, TheTrailColourFollowsTheExtraRuns) {
  // 1 and 2 must give the same kind: what matters is whether extra runs are left, not how many.
  for (i32 extra : {0, 1, 2}) {
    // Routine 60 trails even at speed 0, unlike 92, so the speed can stay at its default.
    Fields f = Mrn(60, 0, 0);
    f.extraUpdates = extra;
    f.angle = 0.75f;
    // The returned text is dropped; this test reads the trail record itself.
    Show(BossDrawStage8, f);
    // One entry on every pass also means that the trail of the pass before is gone by now.
    ASSERT_EQ(AfterImageList.size(), 1u);
    const AfterImage& a = AfterImageList[0];
    EXPECT_EQ(TrailKind(a), extra > 0 ? 210 : 208) << extra;
    EXPECT_EQ(a.flip, 0);
    EXPECT_EQ(a.model, Plane(184, 0));
    EXPECT_EQ(a.position[2], 5.0f);
    // 0.75 is set above so that a trail that did not take the record's angle would show.
    EXPECT_EQ(a.angle, 0.75f);
  }
}
