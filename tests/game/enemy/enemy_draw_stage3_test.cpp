// The enemy draw of stage 3.
#include "game/shell/pause.h"
#include "tests/game/enemy/enemy_draw_fixture.h"

// Checks the layers of the stage 3 draw, including kinds whose picture depends on more than their
// own record. The shell takes its frame from the hub it names as parent, the squid borrows the
// missile back-fire planes for its flame and adds to AfterImageList, and the wheels run their
// frames forwards or backwards by sub-step. Records are therefore linked by unique ID, and tests
// empty EnemyTable where an earlier hub could interfere. The remaining tests compare frames,
// turns, shades and glow offsets kind by kind.
class StageDraw3Test : public EnemyDrawTest {
 protected:
  void SetUp() override {
    EnemyDrawTest::SetUp();
    // The pause flag is global, so each test starts by clearing it.
    gPause.active = 0;
    const i32 counts[][2] = {{35, 12}, {36, 6}, {37, 3}, {39, 7}, {40, 18}, {41, 3},
                             {44, 3},  {45, 3}, {46, 6}, {47, 3}, {54, 5}};
    for (const auto& c : counts) Fill(c[0], c[1]);
    // The flame comes from a missile sprite set rather than an enemy set; the number 1000 keeps
    // its layers distinct from those of the enemy sets filled above.
    FillSet(MissileSpriteSets[MISSILE_SET_BACK_FIRE], kBackFire, 2);
  }
  i32 Record(i32 kind, f32 angle = 0.0f, u8 mirror = 0, i32 parent = -1) {
    const i32 i = Add(100 + (i32)EnemyTable.size(), kind, parent);
    E(i).position[0] = 100.0f;
    E(i).position[1] = 200.0f;
    // A depth other than zero shows that the layers are drawn at z = 0 while the after-image keeps
    // the record's own depth.
    E(i).position[2] = 7.0f;
    E(i).angle = angle;
    E(i).mirror = mirror;
    return i;
  }
  static constexpr i32 kBackFire = 1000;  // the back-fire pair's planes, by this set number here
};

TEST_F(StageDraw3Test, KindTable) {
  enum Turn { NONE, Y, X };
  struct Case {
    i32 kind, set;
    std::string frames;
    Turn turn;
    bool white;
  };
  const Case cases[] = {
      {101, 35, "0N 1A 2A", Y, true},   {102, 35, "3N 4A 5A", Y, true},    {103, 35, "6N 7A 8A", Y, true},
      {104, 35, "9N 10A 11A", Y, true}, {111, 35, "0N 1A 2A", NONE, false}, {112, 35, "3N 4A 5A", NONE, false},
      {113, 35, "6N 7A 8A", NONE, false}, {114, 35, "9N 10A 11A", NONE, false},
      {201, 36, "0N 1A 2A", Y, false},  {202, 37, "0N 1A 2A", Y, false},  {301, 39, "0N 1A 2A", Y, false},
      {302, 39, "3N", Y, false},        {303, 39, "4N 5A 6A", Y, false},  {501, 44, "0N 1A 2A", X, false},
      {502, 45, "0N 1A 2A", X, true},   {503, 47, "0N 1A 2A", X, false},  {504, 46, "0N 1A 2A", X, false},
      {505, 46, "3N 4A 5A", X, false},
      {100, 0, "", NONE, false}, {105, 0, "", NONE, false}, {110, 0, "", NONE, false},
      {200, 0, "", NONE, false}, {300, 0, "", NONE, false}, {500, 0, "", NONE, false},
      {900, 0, "", NONE, false}, {901, 0, "", NONE, false}, {1000, 0, "", NONE, false},
  };
  for (const Case& c : cases) {
    for (u8 mirror : {0, 1}) {
      const i32 i = Record(c.kind, 0.6f, mirror);
      // Half scale separates the kinds that use scaleX, as size and shade, from those that ignore
      // it and stay at size 1.
      E(i).scaleX = 0.5f;
      const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage3, i);
      EXPECT_EQ(Frames(layers), c.frames) << c.kind;
      std::string turns = TurnZ(0.6f);
      if (mirror && c.turn == Y) turns += " y" + HalfTurn();
      if (mirror && c.turn == X) turns += " x" + HalfTurn();
      for (const DrawnLayer& l : layers) {
        EXPECT_EQ(l.set, c.set) << c.kind;
        EXPECT_EQ(l.turns, turns) << c.kind;
        EXPECT_EQ(l.z, 0.0f);
      }
      if (layers.empty()) continue;
      // Kinds 111 to 114 use the same planes as 101 to 104, but are shaded and scaled by scaleX
      // and ignore mirror. A kind that is neither white nor shaded must set no colour at all.
      const bool shaded = (c.kind >= 111 && c.kind <= 114) || c.kind == 201 || c.kind == 202;
      EXPECT_EQ(layers[0].coloured, c.white || shaded) << c.kind;
      if (c.white || shaded) {
        EXPECT_EQ(layers[0].red, shaded ? 0.5f : 1.0f) << c.kind;
      }
      for (const DrawnLayer& l : layers) EXPECT_EQ(l.sx, shaded ? 0.5f : 1.0f) << c.kind;
    }
  }
}

TEST_F(StageDraw3Test, OffsetGlowsAndWreckedShell) {
  // Both kinds have scaleX 0.5. Kind 104 keeps its full offset of 15, while kind 114 scales it: 15
  // * 0.5 = 7.5.
  const std::pair<i32, f32> offsets[] = {{104, 15.0f}, {114, 7.5f}};
  for (const auto& [kind, d] : offsets) {
    const i32 i = Record(kind);
    E(i).scaleX = 0.5f;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage3, i);
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].x, 100.0f);
    EXPECT_NEAR(layers[1].x, 100.0f + d, 1e-4) << kind;
    EXPECT_NEAR(layers[2].x, 100.0f + d, 1e-4) << kind;
  }
  const i32 i = Record(202);
  E(i).routine = 99;
  EXPECT_EQ(Frames(DrawWith(EnemyDrawStage3, i)), "0N");
}

TEST_F(StageDraw3Test, ShellFollowsItsHub) {
  struct Case {
    i32 routine, step, subStep, timer, frame;
  };
  // The shell's body runs through frames 0, 3, 4, 5 as the hub opens and back as it closes. In
  // routine 200, step 1 opens it from timer 18 and step 2 closes it, reaching 0 by timer 9. In
  // routine 250 the sub-step 200 opens it from 80 and drops it back to 3 at 200. Negative timers
  // hold the starting frame, and routine 300 leaves it shut.
  const Case cases[] = {
      {200, 1, 0, 17, 0},   {200, 1, 0, 18, 3},   {200, 1, 0, 22, 3},   {200, 1, 0, 23, 4},  {200, 1, 0, 26, 5},
      {200, 1, 0, 300, 5},  {200, 1, 0, -40, 0},  {200, 2, 0, 0, 5},    {200, 2, 0, 3, 4},   {200, 2, 0, 6, 3},
      {200, 2, 0, 9, 0},    {200, 2, 0, -9, 5},   {200, 0, 0, 30, 0},   {250, 0, 100, 150, 0},
      {250, 0, 200, 79, 0}, {250, 0, 200, 80, 3}, {250, 0, 200, 86, 5}, {250, 0, 200, 199, 5},
      {250, 0, 200, 200, 3}, {250, 0, 200, 260, 3}, {250, 0, 200, -5, 0}, {300, 1, 200, 100, 0},
  };
  for (const Case& c : cases) {
    // Emptying the table restarts the IDs at 100, so without it the shell's parent ID could match
    // a hub from an earlier case.
    std::vector<EnemyRecord>().swap(EnemyTable);
    const i32 hub = Record(200);
    E(hub).routine = c.routine;
    E(hub).step = c.step;
    E(hub).subStep = c.subStep;
    E(hub).stepTimer = c.timer;
    const i32 shell = Record(201, 0.0f, 0, E(hub).uniqueId);
    E(shell).scaleX = 1.0f;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage3, shell);
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].frame, c.frame) << c.routine << " " << c.step << " " << c.subStep << " t " << c.timer;
    EXPECT_EQ(layers[1].frame, 1);
    EXPECT_EQ(layers[2].frame, 2);
  }
  std::vector<EnemyRecord>().swap(EnemyTable);
  // No record has the ID 555, so the shell falls back to its closed frame.
  const i32 orphan = Record(201, 0.0f, 0, 555);
  EXPECT_EQ(DrawWith(EnemyDrawStage3, orphan)[0].frame, 0);
}

TEST_F(StageDraw3Test, SquidFlameAndAfterImages) {
  // In step 100: the exhaust flame behind it, no after-image.
  i32 i = Record(400);
  E(i).step = 100;
  E(i).stepTimer = 7;
  // The second flame plane flickers in height every two ticks: ages 0 and 1 give 0.3, 2 and 3 give
  // 1, and 4 gives 0.3 again. Both flame planes lie 55 units behind the body, at x = 45, and face
  // backwards.
  for (i32 age : {0, 1, 2, 3, 4}) {
    E(i).age = age;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage3, i);
    ASSERT_EQ(Frames(layers), "1A 0A 1N 1A 2A");
    EXPECT_EQ(layers[0].set, kBackFire);
    EXPECT_EQ(layers[1].set, kBackFire);
    EXPECT_EQ(layers[2].set, 41);
    EXPECT_EQ(layers[3].set, 40);
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_NEAR(layers[k].x, 45.0f, 1e-3);
      EXPECT_NEAR(layers[k].y, 200.0f, 1e-3);
      EXPECT_EQ(layers[k].turns, TurnZ(kPi));
      EXPECT_FALSE(layers[k].coloured);
    }
    EXPECT_EQ(layers[0].sy, 1.0f);
    EXPECT_EQ(layers[1].sy, (age / 2) % 2 == 0 ? 0.3f : 1.0f) << age;
    EXPECT_EQ(layers[2].turns, TurnZ(0.0f));
  }
  EXPECT_TRUE(AfterImageList.empty());
  // The body advances every five ticks and stops at frame 2, so 9 gives 1 while 10 and 60 give 2.
  // It is read at index 2 because the two flame layers are drawn first.
  const std::pair<i32, i32> squid2[] = {{0, 0}, {9, 1}, {10, 2}, {60, 2}, {-8, 0}};
  for (const auto& [timer, frame] : squid2) {
    E(i).stepTimer = timer;
    EXPECT_EQ(DrawWith(EnemyDrawStage3, i)[2].frame, frame) << timer;
  }
  // Out of step 100: the body cycles with F, is recoloured white, and leaves an after-image.
  E(i).step = 0;
  E(i).angle = 0.5f;
  gPlayState.frameIndex = 7;  // pose 2
  // Dirtying the plane first proves that the draw sets white itself; a colour left from before
  // would show up as 0.3.
  Plane(40, 6)->SetColor(0.3f, 0.3f, 0.3f, 0.3f, -1);
  std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage3, i);
  ASSERT_EQ(Frames(layers), "6N 7A 8A");
  EXPECT_EQ(layers[0].alpha, 1.0f);
  EXPECT_EQ(layers[0].red, 1.0f);
  ASSERT_EQ(AfterImageList.size(), 1u);
  const AfterImage& a = AfterImageList[0];
  EXPECT_EQ(a.model, Plane(40, 6));
  EXPECT_EQ(a.pass, 1);
  EXPECT_EQ(a.flip, 1);
  EXPECT_EQ(a.position[0], 100.0f);
  EXPECT_EQ(a.position[1], 200.0f);
  EXPECT_EQ(a.position[2], 7.0f);
  EXPECT_EQ(a.angle, 0.5f + kPi);
  // Each pose lasts three frames and spans three planes: 17 / 3 = 5 starts at plane 15, and 18
  // wraps round to pose 0.
  gPlayState.frameIndex = 17;  // pose 5, a cycle of 18 frames
  EXPECT_EQ(Frames(DrawWith(EnemyDrawStage3, i)), "15N 16A 17A");
  gPlayState.frameIndex = 18;
  EXPECT_EQ(Frames(DrawWith(EnemyDrawStage3, i)), "0N 1A 2A");
  // Each of the three draws outside step 100 has added one after-image.
  EXPECT_EQ(AfterImageList.size(), 3u);
}

TEST_F(StageDraw3Test, WheelsAndTheirHalo) {
  struct Case {
    i32 kind, subStep, timer;
    std::string frames;
  };
  // Sub-step 100 moves one frame forward every 30 ticks, up to 3, with the halo; 900 runs back
  // from 3 to 0 without it. So timer 30 gives frame 1 in the first and 2 in the second, and
  // negative timers hold the starting frame. Kinds 1150 and 1200 show frame 3 and the halo, even
  // in sub-step 900.
  const Case cases[] = {
      {1100, 100, 0, "0A 0N"},  {1100, 100, 30, "1A 1N"}, {1100, 100, 89, "2A 2N"}, {1100, 100, 90, "3A 3N"},
      {1100, 100, 500, "3A 3N"}, {1100, 100, -30, "0A 0N"}, {1100, 200, 0, "3A 3N"},
      {1100, 900, 0, "3N"},     {1100, 900, 30, "2N"},    {1100, 900, 90, "0N"},   {1100, 900, 400, "0N"},
      {1100, 900, -60, "3N"},   {1100, 0, 0, ""},         {1100, 300, 0, ""},
      {1150, 0, 0, "3A 3N"},    {1200, 900, 0, "3A 3N"},
  };
  for (const Case& c : cases) {
    const i32 i = Record(c.kind, 0.2f);
    E(i).subStep = c.subStep;
    E(i).stepTimer = c.timer;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage3, i);
    EXPECT_EQ(Frames(layers), c.frames) << c.kind << " " << c.subStep << " t " << c.timer;
    for (const DrawnLayer& l : layers) {
      EXPECT_EQ(l.set, 54);
      EXPECT_EQ(l.turns, TurnZ(0.2f));
      // The halo is the same plane drawn first and 1.35 times as large, so it shows round the edge
      // of the wheel.
      EXPECT_EQ(l.sx, l.blend == BLEND_ADD ? 1.35f : 1.0f);
      EXPECT_FALSE(l.coloured);
    }
  }
}
