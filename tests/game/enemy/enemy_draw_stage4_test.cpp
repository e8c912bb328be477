// The enemy draw of stage 4.
#include <cmath>

#include "tests/game/enemy/enemy_draw_fixture.h"

// Checks the layers of the stage 4 draw, where the hittable byte, the parent, the scales and the
// age all feed into the picture. Record gives each enemy neutral values, hittable and at full
// scale, and each test then changes the fields it is about before calling DrawWith. Arms read
// their shade and glows from the body they name as parent, so those records are linked by unique
// ID. The small wisp shows the colour left on a shared plane by an earlier draw, which makes the
// order of draws part of that test.
class StageDraw4Test : public EnemyDrawTest {
 protected:
  void SetUp() override {
    EnemyDrawTest::SetUp();
    // Set 68 needs 19 planes: six poses of kind 504, two glow planes for each of them, and frame
    // 18 for kind 503.
    const i32 counts[][2] = {{60, 8}, {61, 6}, {64, 5}, {65, 6}, {66, 9}, {67, 3}, {68, 19}, {75, 2}};
    for (const auto& c : counts) Fill(c[0], c[1]);
  }
  i32 Record(i32 kind, f32 angle = 0.0f, u8 mirror = 0, i32 parent = -1) {
    const i32 i = Add(100 + (i32)EnemyTable.size(), kind, parent);
    E(i).position[0] = 100.0f;
    E(i).position[1] = 200.0f;
    E(i).angle = angle;
    E(i).mirror = mirror;
    // Glows depend on this byte for several kinds, so records start out hittable and a test clears
    // it on purpose.
    E(i).hittable = 1;
    E(i).scaleX = 1.0f;
    return i;
  }
};

TEST_F(StageDraw4Test, KindTable) {
  enum Turn { NONE, Y, ALWAYS, STILL };
  struct Case {
    i32 kind, set;
    std::string frames;
    Turn turn;
  };
  const Case cases[] = {
      {100, 60, "0N 2A 3A", Y},   {101, 60, "4N", Y},           {102, 60, "5N 6A 7A", Y},
      {310, 61, "0N 4A 5A", STILL}, {400, 64, "0N 1A 2A", NONE}, {401, 65, "0N 1A 2A", Y},
      {402, 65, "3N 4A 5A", Y},   {410, 64, "3N", Y},           {411, 64, "4N", Y},
      {501, 67, "0N 1A 2A", NONE}, {502, 67, "0N 1A 2A", ALWAYS}, {503, 68, "18N", NONE},
      {2010, 75, "0N 0A", NONE},  {2020, 75, "1N 1A", NONE},    {3000, 66, "8A 0N 0A", STILL},
      {3100, 61, "0N 4A 5A", STILL},
      {103, 0, "", NONE}, {300, 0, "", NONE}, {403, 0, "", NONE}, {500, 0, "", NONE}, {1000, 0, "", NONE},
      {2000, 0, "", NONE},
  };
  for (const Case& c : cases) {
    for (u8 mirror : {0, 1}) {
      // The parent below takes the fixed ID 100, so the table must be empty or several records
      // would share that ID.
      std::vector<EnemyRecord>().swap(EnemyTable);
      const i32 parent = Add(100, 4000);
      E(parent).hittable = 1;
      const i32 i = Record(c.kind, 0.7f, mirror, 100);
      E(i).uniqueId = 200;  // pose 0 of kind 504's cycle at age 0
      E(i).scaleX = 1.0f;
      E(i).scaleY = 1.0f;
      E(i).speed = 1.0f;
      // Kind 310 shows its glows here because sub-step 100 takes its squash from speed, which is
      // 1. In sub-step 0 it would have none.
      E(i).subStep = 100;
      const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage4, i);
      EXPECT_EQ(Frames(layers), c.frames) << c.kind;
      std::string turns = c.turn == STILL ? "" : TurnZ(0.7f);
      if (c.turn == Y && mirror) turns += " y" + HalfTurn();
      // Kind 502 is turned over whether mirror is set or not, so the mirror byte is not consulted
      // here.
      if (c.turn == ALWAYS) turns += " y32768";
      for (const DrawnLayer& l : layers) {
        EXPECT_EQ(l.set, c.set) << c.kind;
        EXPECT_EQ(l.turns, turns) << c.kind << " mirror " << (int)mirror;
      }
    }
  }
}

TEST_F(StageDraw4Test, HittableDimsAndHidesGlows) {
  struct Case {
    u8 hittable;
    f32 shade;
    std::string frames;
  };
  // Glows need exactly 1. A value of 0 also darkens the body to 0.35, while 2 drops the glows but
  // leaves the body white.
  const Case cases[] = {{1, 1.0f, "0N 1A 2A"}, {0, 0.35f, "0N"}, {2, 1.0f, "0N"}};
  for (const Case& c : cases) {
    const i32 kraken = Record(400, 0.0f, 1);
    E(kraken).hittable = c.hittable;
    std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage4, kraken);
    EXPECT_EQ(Frames(layers), c.frames) << (int)c.hittable;
    EXPECT_EQ(layers[0].red, c.shade);
    EXPECT_EQ(layers[0].alpha, 1.0f);
    // The arms follow their body's byte.
    for (i32 kind : {401, 402}) {
      const i32 arm = Record(kind, 0.0f, 0, E(kraken).uniqueId);
      // The arm's own byte is 0 in every case, so a bright arm can only have taken its shade from
      // the body.
      E(arm).hittable = 0;
      layers = DrawWith(EnemyDrawStage4, arm);
      const i32 base = kind == 401 ? 0 : 3;
      // A string longer than one two-character entry such as "0N" means that glows are expected,
      // hence three layers instead of one.
      EXPECT_EQ(layers.size(), c.frames.size() > 2 ? 3u : 1u) << kind << " " << (int)c.hittable;
      EXPECT_EQ(layers[0].frame, base);
      EXPECT_EQ(layers[0].red, c.shade);
    }
  }
  // An arm without its body is white and has no glows.
  const i32 orphan = Record(401, 0.0f, 0, 9999);
  const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage4, orphan);
  EXPECT_EQ(Frames(layers), "0N");
  EXPECT_EQ(layers[0].red, 1.0f);
}

TEST_F(StageDraw4Test, DepthShadedKindsAndTheirPoint) {
  struct Case {
    i32 kind, routine;
    f32 dx;
  };
  // Only routine 550 shifts the drawing point among these cases, by 20 to the right for kind 501
  // and to the left for 502. The shift does not shrink with the 0.5 scale, but the shade and size
  // of all three layers do.
  const Case cases[] = {{501, 550, 20.0f}, {502, 550, -20.0f}, {501, 100, 0.0f}, {502, 0, 0.0f}};
  gPlayState.frameIndex = 12;
  for (const Case& c : cases) {
    const i32 i = Record(c.kind);
    E(i).routine = c.routine;
    E(i).scaleX = 0.5f;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage4, i);
    ASSERT_EQ(layers.size(), 3u);
    for (const DrawnLayer& l : layers) {
      EXPECT_NEAR(l.x, 100.0f + c.dx, 1e-4) << c.kind << " " << c.routine;
      EXPECT_EQ(l.red, 0.5f);
      EXPECT_EQ(l.sx, 0.5f);
    }
    EXPECT_EQ(layers[0].alpha, 1.0f);
    EXPECT_EQ(layers[1].alpha, PulseA(12));
    EXPECT_EQ(layers[2].alpha, PulseB(12));
  }
}

TEST_F(StageDraw4Test, PosesOfKind504) {
  // Same age: IDs 100 and 101 agree except when 101 + age is a multiple of 4; 100 and 104 are
  // neighbours.
  for (i32 age = 0; age < 24; ++age) {
    i32 frames[3];
    const i32 ids[3] = {100, 101, 104};
    for (int k = 0; k < 3; ++k) {
      const i32 i = Record(504);
      E(i).uniqueId = ids[k];
      E(i).age = age;
      const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage4, i);
      ASSERT_EQ(layers.size(), 3u);
      frames[k] = layers[0].frame;
      EXPECT_EQ(layers[1].frame, frames[k] + 6);
      EXPECT_EQ(layers[2].frame, frames[k] + 12);
      // ID plus age moves on one pose every four ticks. At age 3, ID 100 gives 103 / 4 = 25, pose
      // 1, while ID 101 gives 104 / 4 = 26, pose 2. The 24 ages in the loop cover one whole cycle.
      EXPECT_EQ(frames[k], (i32)((((u32)ids[k] + (u32)age) >> 2) % 6u));
    }
    EXPECT_EQ(frames[0] == frames[1], (101 + age) % 4 != 0) << age;
    EXPECT_EQ(frames[2], (frames[0] + 1) % 6) << age;
  }
  // Not hittable: half the scale's shade, no glows.
  const i32 i = Record(504);
  // The shade is half the scale, 0.8 * 0.5 = 0.4, while the size stays at 0.8.
  E(i).scaleX = 0.8f;
  E(i).hittable = 0;
  const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage4, i);
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0].red, 0.4f);
  EXPECT_EQ(layers[0].sx, 0.8f);
}

TEST_F(StageDraw4Test, WispsSquashFadeAndBlink) {
  struct Case {
    i32 routine, subStep, timer;
    f32 speed;
    f32 u;
    bool glows;
  };
  // In sub-step 100 the squash u equals speed, except in routine 360, where it stays 1; below 1
  // the glows are hidden. In sub-step 200 the glows blink from timer 250 in spans of ten ticks,
  // beginning with an off span, so 250 to 259 is dark, 260 is lit and 275 is dark again.
  const Case cases[] = {
      {100, 100, 0, 0.5f, 0.5f, false}, {360, 100, 0, 0.5f, 1.0f, true},  {100, 100, 0, 1.0f, 1.0f, true},
      {100, 200, 249, 0.5f, 1.0f, true}, {100, 200, 250, 0.5f, 1.0f, false}, {100, 200, 259, 0.5f, 1.0f, false},
      {100, 200, 260, 0.5f, 1.0f, true}, {100, 200, 275, 0.5f, 1.0f, false}, {100, 0, 0, 0.5f, 1.0f, false},
  };
  gPlayState.frameIndex = 3;
  for (const Case& c : cases) {
    const i32 i = Record(310, 0.9f);
    E(i).routine = c.routine;
    E(i).subStep = c.subStep;
    E(i).stepTimer = c.timer;
    E(i).speed = c.speed;
    E(i).age = 12;  // pose 2
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage4, i);
    SCOPED_TRACE(testing::Message() << c.routine << " " << c.subStep << " t " << c.timer << " speed " << c.speed);
    EXPECT_EQ(Frames(layers), c.glows ? "2N 4A 5A" : "2N");
    EXPECT_EQ(layers[0].alpha, c.u);
    EXPECT_EQ(layers[0].red, c.u);
    EXPECT_EQ(layers[0].sx, c.u);
    // Height grows as width shrinks: u = 0.5 gives 0.5 by 1.5.
    EXPECT_EQ(layers[0].sy, 2.0f - c.u);
    EXPECT_EQ(layers[0].sz, 1.0f);
    for (const DrawnLayer& l : layers) EXPECT_EQ(l.turns, "");
    if (c.glows) {
      EXPECT_EQ(layers[1].sx, 1.0f);
      EXPECT_EQ(layers[1].alpha, PulseA(3));
      EXPECT_EQ(layers[2].alpha, PulseB(3));
    }
  }
  // The small wisp shows the colour the last wisp of its pose left, squashed by its scale.
  const i32 big = Record(310);
  // Sub-step 100 makes speed the wisp's alpha, so this draw leaves 0.25 on plane 1 of set 61. The
  // small wisp has to come after it and show the same pose, five ticks to a pose, which age 5
  // does.
  E(big).subStep = 100;
  E(big).speed = 0.25f;
  E(big).age = 7;  // pose 1
  DrawWith(EnemyDrawStage4, big);
  const i32 small = Record(3100);
  E(small).scaleX = 0.5f;
  E(small).age = 5;
  const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage4, small);
  ASSERT_EQ(Frames(layers), "1N 4A 5A");
  EXPECT_FALSE(layers[0].coloured);
  EXPECT_EQ(layers[0].alpha, 0.25f);
  for (const DrawnLayer& l : layers) {
    EXPECT_EQ(l.sx, 0.375f);
    EXPECT_EQ(l.sy, 1.125f);
    EXPECT_EQ(l.turns, "");
  }
}

TEST_F(StageDraw4Test, BlocksAndTheKrakenHead) {
  struct Case {
    i32 kind, id;
    u32 frame;
    f32 s2;
  };
  // The last column goes into scaleY, which these blocks use as opacity rather than size.
  const Case cases[] = {{2010, 100, 0, 0.0f}, {2010, 100, 0, 1.0f}, {2020, 101, 7, 0.5f}, {2010, 103, 48, 1.0f}};
  for (const Case& c : cases) {
    gPlayState.frameIndex = c.frame;
    const i32 i = Record(c.kind, 0.3f);
    E(i).uniqueId = c.id;
    E(i).scaleY = c.s2;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage4, i);
    ASSERT_EQ(layers.size(), 2u);
    // Consecutive IDs pulse ten frames apart in a 50-frame cycle. ID 101 at frame 7 gives 1017 %
    // 50 = 17, and ID 103 at frame 48 gives 1078 % 50 = 28.
    const u32 n = (c.frame + 10u * (u32)c.id) % 50u;
    const f32 g = (f32)(0.75 + 0.25 * std::sin(6.283185307179586 * (f64)(f32)n / 50.0));
    EXPECT_EQ(layers[0].alpha, c.s2);
    EXPECT_EQ(layers[0].red, 1.0f);
    EXPECT_NEAR(layers[1].alpha, g * c.s2, 1e-6) << c.kind << " " << c.id;
    EXPECT_EQ(layers[1].turns, TurnZ(0.3f));
  }
  // The head: an added halo, then the pose twice, once added, never turned.
  gPlayState.frameIndex = 0;
  const i32 i = Record(3000, 1.0f);
  E(i).scaleX = 0.5f;
  // The eight poses last five ticks each, so 37 / 5 gives 7 and age 40 starts again at pose 0.
  // Plane 8, the halo, comes after the poses in the set and is not part of the cycle.
  E(i).age = 37;  // pose 7
  const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage4, i);
  ASSERT_EQ(Frames(layers), "8A 7N 7A");
  EXPECT_EQ(layers[0].alpha, 0.85f);
  for (const DrawnLayer& l : layers) {
    EXPECT_EQ(l.sx, 0.5f);
    EXPECT_EQ(l.turns, "");
  }
  EXPECT_EQ(layers[1].alpha, 1.0f);
  EXPECT_EQ(layers[2].alpha, 1.0f);
  E(i).age = 40;
  EXPECT_EQ(Frames(DrawWith(EnemyDrawStage4, i)), "8A 0N 0A");
}
