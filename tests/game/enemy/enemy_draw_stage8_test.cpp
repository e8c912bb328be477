// The enemy draw of stage 8.
#include <cmath>

#include "game/shell/geometry.h"
#include "game/shell/pause.h"
#include "tests/game/enemy/enemy_draw_fixture.h"

namespace {
// Drives the stage 8 enemy draw with one hand-made record at a time and checks the recorded sprite
// layers: set, frame, blend, scale, colour and turns. Setup gives each set the test expects to see
// a known number of planes, a record is appended with a chosen kind and sub step, and the draw's
// layers are compared with expected values. The figure tests reduce a single layer to a short
// string, while the missile and planet tests look at whole stacks of layers. Pause state and
// planet scroll offsets live in globals that outlast a draw, so they are reset on both sides of
// each test.
constexpr f32 kHalf = 1.57079637f;
constexpr i32 kBackFire = 1004;  // how the fixture names the missile module's back_fireBL set
}  // namespace

class StageDraw8Test : public EnemyDrawTest {
 protected:
  void SetUp() override {
    EnemyDrawTest::SetUp();
    // Each pair is a set number and how many planes it gets. The counts matter to the clamping and
    // wrapping cases: set 169 has 7 planes, so 6 is its last frame, and set 184 has 6, so its
    // frames run 0 to 5.
    const i32 counts[][2] = {{163, 3}, {164, 3}, {165, 3}, {169, 7}, {171, 1}, {180, 3},
                             {182, 3}, {183, 3}, {184, 6}, {189, 4}, {190, 5}, {192, 3}};
    for (const auto& c : counts) Fill(c[0], c[1]);
    FillSet(MissileSpriteSets[MISSILE_SET_BACK_FIRE_BL], kBackFire, 2);
    gPause = PauseState{};
    EnemyPlanetScrollReset();
  }
  void TearDown() override {
    // The scroll test leaves advanced offsets behind and a failed assertion can leave the pause
    // on, so both are put back before the next test runs.
    gPause = PauseState{};
    EnemyPlanetScrollReset();
    EnemyDrawTest::TearDown();
  }
  i32 Record(i32 kind, i32 subStep, f32 angle = 0.0f, f32 heading = 0.0f, u8 mirror = 0) {
    // The id grows with the table, so several records made in one test keep different ids: the
    // first is 100, the next 101.
    const i32 i = Add(100 + (i32)EnemyTable.size(), kind);
    E(i).position[0] = 100.0f;
    E(i).position[1] = 200.0f;
    // Depth is set to 30 on purpose: the figure and planet checks expect layers at z 0, which
    // shows that the record's own depth is not passed on.
    E(i).position[2] = 30.0f;
    E(i).subStep = subStep;
    E(i).angle = angle;
    E(i).heading = heading;
    E(i).mirror = mirror;
    E(i).scaleX = 1.0f;
    E(i).scaleY = 1.0f;
    return i;
  }
  // The one part of a figure as "set:frame turns".
  std::string Figure(i32 i) {
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage8, i);
    // An empty string stands for "nothing drawn", and the case tables use it for sub steps and
    // kinds without a figure.
    if (layers.empty()) return "";
    // These are EXPECT checks because the fatal ASSERT forms can only be used in functions
    // returning void.
    EXPECT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].blend, (u32)BLEND_NORMAL);
    EXPECT_EQ(layers[0].sx, 1.0f);
    EXPECT_EQ(layers[0].z, 0.0f);
    std::string out = std::to_string(layers[0].set) + ":" + std::to_string(layers[0].frame);
    if (!layers[0].turns.empty()) out += " " + layers[0].turns;
    return out;
  }
};

TEST_F(StageDraw8Test, WalkFrame) {
  // Pairs of age and frame. Each frame is held for five ages, but frame 2 is held for ten (10 to
  // 19), and age 20 starts the cycle again at 0.
  const i32 ages[][2] = {{0, 0}, {4, 0}, {5, 1}, {10, 2}, {15, 2}, {19, 2}, {20, 0}};
  for (const auto& a : ages) {
    const i32 i = Record(100, 100);
    E(i).age = a[0];
    EXPECT_EQ(Figure(i), "163:" + std::to_string(a[1])) << a[0];
  }
}

TEST_F(StageDraw8Test, FigureOnTheMove) {
  const std::string uy = " y" + HalfTurn();
  struct Case {
    i32 kind;
    f32 angle, heading;
    std::string drawn;
  };
  // The angle decides the turn: 1.5 is just under a quarter turn and gets it, kHalf does not. The
  // heading decides the set: 164 (182 for kind 200) when it points to the same side as the angle,
  // otherwise 165 (183). An angle of exactly kHalf counts with the far side, so heading kPi gives
  // 164 and heading 0 gives 165.
  const Case cases[] = {
      {100, 0.0f, 0.0f, "164:0" + uy},    {100, 0.0f, kPi, "165:0" + uy},       {100, kPi, kPi, "164:0"},
      {100, kPi, 0.0f, "165:0"},          {100, kHalf, kPi, "164:0"},           {100, kHalf, 0.0f, "165:0"},
      {100, -kHalf, -kPi, "164:0"},       {100, 1.5f, 1.5f, "164:0" + uy},      {200, 0.0f, 0.0f, "182:0" + uy},
      {200, 0.0f, kPi, "183:0" + uy},     {200, kPi, kPi, "182:0"},             {200, kHalf, 0.0f, "183:0"},
  };
  for (const Case& c : cases) {
    for (i32 subStep : {10, 20}) {
      const i32 i = Record(c.kind, subStep, c.angle, c.heading, 1);  // the mirror flag plays no part
      EXPECT_EQ(Figure(i), c.drawn) << c.kind << " angle " << c.angle << " heading " << c.heading;
    }
  }
}

TEST_F(StageDraw8Test, FigureBySubStep) {
  // This half turn is 32768, one unit more than the 32767 of HalfTurn() used for figures on the
  // move. The strings are compared exactly, so the two cannot be exchanged.
  const std::string m1y = " y32768";
  struct Case {
    i32 kind, subStep, stepTimer, age;
    u8 mirror;
    std::string drawn;
  };
  // Only mirror value 1 turns a figure; 0 and 2 leave it alone. Timer-driven frames stop at the
  // last plane: in set 169 timer 9 gives frame 2 and both 24 and 99 give 6, and in set 189 timer
  // 14 gives 2 while 15 and 90 give 3. The dash in set 184 runs on age and wraps instead: age 9
  // gives frame 2 and age 24 is back at 0. It also ignores the mirror flag and is turned by the
  // angle plus kPi.
  const Case cases[] = {
      {100, 100, 0, 5, 1, "163:1" + m1y},  {100, 100, 0, 5, 2, "163:1"},           {100, 100, 0, 5, 0, "163:1"},
      {100, 200, 9, 0, 1, "169:2" + m1y},  {100, 200, 24, 0, 0, "169:6"},          {100, 200, 99, 0, 0, "169:6"},
      {100, 300, 0, 10, 1, "164:2" + m1y}, {100, 310, 40, 0, 1, "171:0" + m1y + " " + TurnZ(0.6f)},
      {100, 400, 0, 15, 1, "165:2" + m1y}, {100, 500, 0, 0, 0, ""},            {100, 0, 0, 0, 0, ""},
      {200, 100, 0, 5, 1, "180:1" + m1y},  {200, 200, 9, 5, 2, "183:1"},        {200, 300, 0, 10, 1, "182:2" + m1y},
      {200, 310, 14, 0, 1, "189:2" + m1y}, {200, 310, 15, 0, 0, "189:3"},       {200, 310, 90, 0, 0, "189:3"},
      {200, 400, 0, 0, 0, ""},             {200, 500, 0, 9, 1, "184:2 " + TurnZ(0.6f + kPi)},
      {200, 500, 0, 24, 0, "184:0 " + TurnZ(0.6f + kPi)}, {300, 100, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const i32 i = Record(c.kind, c.subStep, 0.6f, 0.0f, c.mirror);
    E(i).stepTimer = c.stepTimer;
    E(i).age = c.age;
    EXPECT_EQ(Figure(i), c.drawn) << c.kind << " sub step " << c.subStep << " timer " << c.stepTimer;
  }
  // The dash is white whatever its plane was tinted last; the others keep the plane's colour.
  Plane(184, 0)->SetColor(0.5f, 0.1f, 0.2f, 0.3f, -1);
  Plane(180, 0)->SetColor(0.5f, 0.1f, 0.2f, 0.3f, -1);
  std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage8, Record(200, 500));
  EXPECT_EQ(layers[0].alpha, 1.0f);
  EXPECT_EQ(layers[0].red, 1.0f);
  layers = DrawWith(EnemyDrawStage8, Record(200, 100));
  EXPECT_EQ(layers[0].red, 0.1f);
}

TEST_F(StageDraw8Test, MissileForm) {
  // In flight: the small flame half length at ages 0 and 1, full at 2 and 3.
  for (i32 age : {0, 1, 2, 3, 4}) {
    const i32 i = Record(2200, 200);
    E(i).age = age;
    E(i).scaleX = 0.5f;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage8, i);
    // Each entry is a frame number and a blend letter, A for additive and N for normal, in drawing
    // order. The body lies between the two flames, and it moves on to frame 1 at age 4. Stopping
    // here on a mismatch keeps the indexed reads below within the vector.
    ASSERT_EQ(Frames(layers), age == 4 ? "1A 1N 0A" : "1A 0N 0A") << age;
    EXPECT_EQ(layers[0].set, kBackFire);
    EXPECT_EQ(layers[1].set, 192);
    EXPECT_EQ(layers[2].set, kBackFire);
    for (size_t k : {0u, 2u}) {
      // With the record's angle at 0 the flames sit 60 units to the minus-x side of the body and
      // are turned half way round.
      EXPECT_NEAR(layers[k].x, 100.0f - 60.0f, 1e-3);
      EXPECT_NEAR(layers[k].y, 200.0f, 1e-3);
      EXPECT_EQ(layers[k].turns, TurnZ(kPi));
      EXPECT_FALSE(layers[k].coloured);
    }
    EXPECT_EQ(layers[0].sx, 1.25f);
    EXPECT_EQ(layers[0].sy, 0.75f);
    EXPECT_EQ(layers[1].x, 100.0f);
    EXPECT_EQ(layers[1].sx, 0.5f);
    EXPECT_EQ(layers[1].sz, 1.0f);
    EXPECT_EQ(layers[1].red, 1.0f);
    EXPECT_EQ(layers[1].turns, TurnZ(0.0f));
    // The flicker repeats every four ages, so age 4 is back at half length like age 0.
    EXPECT_EQ(layers[2].sy, age % 4 < 2 ? 0.5f : 1.0f) << age;
  }
  // Launching: stretched and dimmed by sx.
  for (f32 sx : {1.0f, 0.5f}) {
    const i32 i = Record(2200, 100);
    E(i).scaleX = sx;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage8, i);
    ASSERT_EQ(Frames(layers), "0N");
    EXPECT_EQ(layers[0].set, 192);
    EXPECT_EQ(layers[0].red, sx);
    // Width grows as height shrinks: at sx 0.5 the body is 1.5 wide, 0.5 tall and has red 0.5,
    // while at sx 1 all three are 1.
    EXPECT_EQ(layers[0].sx, 2.0f - sx);
    EXPECT_EQ(layers[0].sy, sx);
    EXPECT_EQ(layers[0].sz, 1.0f);
  }
  for (i32 subStep : {0, 10, 300}) EXPECT_TRUE(DrawWith(EnemyDrawStage8, Record(2200, subStep)).empty());
  // Without the missile module's flames only the body shows.
  for (ModelSet& s : MissileSpriteSets) std::vector<Model*>().swap(s.planes);
  EXPECT_EQ(Frames(DrawWith(EnemyDrawStage8, Record(2200, 200))), "0N");
}

TEST_F(StageDraw8Test, PlanetLayers) {
  struct Case {
    i32 kind;
    f32 factor;
    std::string frames;
    f32 c1[3], c3[3];
  };
  // The factor multiplies the record's scale, so kind 2300 at scale 2 is drawn at 1.6. c1 is the
  // colour of layer 0 and c3 that of layer 4. Only kind 2300 has a sixth layer.
  const Case cases[] = {
      {2300, 0.8f, "0A 0A 1A 2A 3A 4A", {0.0f, 0.5f, 1.0f}, {0.0f, 0.25f, 1.0f}},
      {2301, 1.25f, "0A 0A 1A 2A 3A", {1.0f, 0.5f, 0.0f}, {1.0f, 0.25f, 0.0f}},
      {2302, 0.5f, "0A 0A 1A 2A 3A", {1.0f, 0.25f, 0.0f}, {1.0f, 0.0f, 0.0f}},
      {2303, 0.3f, "0A 0A 1A 2A 3A", {0.5f, 0.75f, 1.0f}, {0.0f, 0.75f, 1.0f}},
      {2304, 1.0f, "0A 0A 1A 2A 3A", {0.5f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}},
      {2305, 0.75f, "0A 0A 1A 2A 3A", {0.75f, 0.5f, 0.25f}, {0.95f, 0.9f, 0.5f}},
      {2306, 0.6f, "0A 0A 1A 2A 3A", {0.5f, 0.0f, 0.75f}, {0.45f, 0.0f, 0.75f}},
      {2307, 0.75f, "0A 0A 1A 2A 3A", {0.25f, 0.25f, 0.5f}, {0.0f, 0.0f, 0.75f}},
  };
  gPlayState.frameIndex = 0;  // a1 0.6, a2 0.7
  for (const Case& c : cases) {
    const i32 i = Record(c.kind, 0, 1.0f);
    E(i).scaleX = 2.0f;
    E(i).age = 30;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage8, i);
    // The count must be right before going on, because layers 0 to 4 are read by index below.
    ASSERT_EQ(Frames(layers), c.frames) << c.kind;
    for (size_t k = 0; k < layers.size(); ++k) {
      const DrawnLayer& l = layers[k];
      EXPECT_EQ(l.set, 190);
      EXPECT_EQ(l.sx, 2.0f * c.factor) << c.kind;
      EXPECT_EQ(l.x, 100.0f);
      EXPECT_EQ(l.z, 0.0f);
      EXPECT_TRUE(l.coloured);
      // The first two layers, both frame 0, have a moving texture. The third sphere tumbles with
      // them but does not scroll.
      EXPECT_EQ(l.scrolled, k < 2) << c.kind << " layer " << k;
      // Only the spheres tumble, and by no angle of the record's own.
      EXPECT_EQ(l.turns.empty(), k >= 3) << c.kind << " layer " << k;
    }
    EXPECT_EQ(layers[0].alpha, 0.6f);
    EXPECT_EQ(layers[1].alpha, 0.7f);
    EXPECT_EQ(layers[0].red, c.c1[0]);
    EXPECT_EQ(layers[0].green, c.c1[1]);
    EXPECT_EQ(layers[0].blue, c.c1[2]);
    EXPECT_EQ(layers[4].red, c.c3[0]);
    EXPECT_EQ(layers[4].green, c.c3[1]);
    EXPECT_EQ(layers[4].blue, c.c3[2]);
    EXPECT_EQ(layers[2].red, 1.0f);
    EXPECT_EQ(layers[3].alpha, 1.0f);
  }
}

TEST_F(StageDraw8Test, PlanetTumbles) {
  gPlayState.frameIndex = 400;  // f360 = 40 degrees, f720 = 400
  // The names carry the source and the degrees: f values come from the frame counter of 400 and e
  // values from the record's age of 390. Wrapped at 360 they are 40 and 30; wrapped at 720 they
  // stay 400 and 390.
  const std::string e30 = std::to_string(DegreeToAngle(30)), f40 = std::to_string(DegreeToAngle(40)),
                    f400 = std::to_string(DegreeToAngle(400)), e390 = std::to_string(DegreeToAngle(390));
  struct Case {
    i32 kind;
    std::string outer, inner;
  };
  // Outer is layer 0; inner covers layers 1 and 2. Kind 2301 is the one here whose outer sphere
  // follows the frame counter while the inner ones follow age. Kind 2304 mixes periods, with 390
  // degrees on y and z but 30 on x.
  const Case cases[] = {
      {2300, "y" + f40 + " z" + f40 + " x" + f40, "y" + f40 + " z" + f40 + " x" + f40},
      {2301, "y" + f400 + " z" + f400 + " x" + f400, "y" + e390 + " z" + e390 + " x" + e390},
      {2302, "y" + e30 + " z-" + e30 + " x" + e30, "y" + e30 + " z-" + e30 + " x" + e30},
      {2303, "y-" + e30 + " z" + e30 + " x" + e30, "y-" + e30 + " z" + e30 + " x" + e30},
      {2304, "y" + e390 + " z-" + e390 + " x" + e30, "y" + e390 + " z-" + e390 + " x" + e30},
      {2306, "y-" + e30 + " z-" + e30 + " x-" + e30, "y-" + e30 + " z-" + e30 + " x-" + e30},
  };
  for (const Case& c : cases) {
    const i32 i = Record(c.kind, 0);
    E(i).age = 390;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage8, i);
    ASSERT_GE(layers.size(), 3u);
    EXPECT_EQ(layers[0].turns, c.outer) << c.kind;
    EXPECT_EQ(layers[1].turns, c.inner) << c.kind;
    EXPECT_EQ(layers[2].turns, c.inner) << c.kind;
  }
}

TEST_F(StageDraw8Test, PlanetScrollOffsets) {
  const i32 i = Record(2303, 0);
  std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage8, i);
  // The offset advances before it is used, so the very first draw after a reset already shows one
  // full step.
  EXPECT_EQ(layers[0].offsetV, 0.0225f);
  EXPECT_EQ(layers[1].offsetV, -0.0175f);
  // Two planets of one kind advance it twice a frame; another kind keeps its own.
  const i32 j = Record(2303, 0);
  DrawWith(EnemyDrawStage8, i);
  layers = DrawWith(EnemyDrawStage8, j);
  // Three draws of kind 2303 have happened by now, two with record i and one with j, so three
  // steps have added up.
  EXPECT_FLOAT_EQ(layers[0].offsetV, 0.0225f * 3.0f);
  EXPECT_FLOAT_EQ(layers[1].offsetV, -0.0175f * 3.0f);
  layers = DrawWith(EnemyDrawStage8, Record(2300, 0));
  EXPECT_EQ(layers[0].offsetV, 0.0125f);
  // Paused: drawn with the offsets standing still.
  gPause.active = 1;
  layers = DrawWith(EnemyDrawStage8, i);
  ASSERT_EQ(layers.size(), 5u);
  EXPECT_FLOAT_EQ(layers[0].offsetV, 0.0225f * 3.0f);
  gPause.active = 0;
  // Passing above 1 loses 1 at once; the kind's u2 passes 1 by its own steps.
  EnemyPlanetScrollReset();
  f32 u1 = 0.0f, u2 = 0.0f;
  for (i32 n = 0; n < 100; ++n) {
    layers = DrawWith(EnemyDrawStage8, i);
    u1 += 0.0225f;
    if (u1 > 1.0f) u1 -= 1.0f;
    u2 += 0.0175f;
    if (u2 > 1.0f) u2 -= 1.0f;
    ASSERT_EQ(layers[0].offsetV, u1) << n;
    ASSERT_EQ(layers[1].offsetV, -u2) << n;
    ASSERT_GT(layers[0].offsetV, 0.0f);
    ASSERT_LE(layers[0].offsetV, 1.0f);
  }
}

TEST_F(StageDraw8Test, UnlistedKindsAndMissingFrames) {
  // 2299 and 2308 are the neighbours just outside the planet range of 2300 to 2307.
  for (i32 kind : {0, 101, 2201, 2299, 2308, 1000}) EXPECT_TRUE(DrawWith(EnemyDrawStage8, Record(kind, 10)).empty());
  // Sub step 200 of kind 100 takes its frame from set 169, so with that set emptied the draw has
  // to end without a layer.
  std::vector<Model*>().swap(gModelSetTable.sets[169].planes);
  EXPECT_TRUE(DrawWith(EnemyDrawStage8, Record(100, 200)).empty());
}
