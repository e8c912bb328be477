// The enemy draw of stage 5.
#include <cmath>

#include "game/background/background50.h"
#include "game/background/background55.h"
#include "game/shell/game_scene.h"
#include "tests/game/enemy/enemy_draw_fixture.h"

namespace {
// The hook is a plain function pointer, as the type of saved_ shows, so the recorder cannot carry
// a fixture with it and has to write to file scope. SetUp empties the list, so one test does not
// count the calls of another.
std::vector<i32> gBossDrawn;
void RecordBossDraw(i32 index) { gBossDrawn.push_back(index); }
}  // namespace

// Gives each test filled model sets, a boss draw hook that records, and Record for an enemy ready
// to draw. The tests pass the record's index to EnemyDrawStage5 through DrawWith and compare the
// layers that come back. In the frame strings a number is the frame, N stands for normal blending
// and A for additive, in drawing order.
class StageDraw5Test : public EnemyDrawTest {
 protected:
  void SetUp() override {
    EnemyDrawTest::SetUp();
    // Pairs of set number and frame count. The count has to reach the highest frame a kind uses:
    // kinds 100 to 103 share set 80 and go up to frame 7, hence 8.
    const i32 counts[][2] = {{80, 8},  {81, 8},  {82, 2},  {83, 6},  {84, 3},  {85, 4},  {86, 4},  {87, 9},
                             {88, 1},  {90, 3},  {91, 1},  {92, 4},  {93, 6},  {98, 1},  {99, 1},  {101, 1},
                             {102, 1}, {103, 5}, {104, 3}, {105, 3}, {106, 3}, {107, 1}, {108, 1}, {109, 3},
                             {110, 6}, {111, 1}, {112, 3}, {113, 5}, {114, 3}, {115, 1}};
    for (const auto& c : counts) Fill(c[0], c[1]);
    gBossDrawn.clear();
    // The hook is global, so the old one is kept here and put back in TearDown before the base
    // class cleans up. Left in place, the recorder would also take the boss draws of later tests.
    saved_ = gPlayState.hooks.bossDraw;
    gPlayState.hooks.bossDraw = RecordBossDraw;
    gPlayState.mode = 0;
  }
  void TearDown() override {
    gPlayState.hooks.bossDraw = saved_;
    EnemyDrawTest::TearDown();
  }
  // Adds an enemy and returns its index, not a reference, since the table is a vector that can
  // move when it grows. The id is 100 plus the table size, so the first record after emptying the
  // table has id 100. Step 1, hittable 1 and scale 1 are the values at which the parts draw in
  // full; tests change single fields afterwards.
  i32 Record(i32 kind, f32 angle = 0.0f, u8 mirror = 0, i32 parent = -1) {
    const i32 i = Add(100 + (i32)EnemyTable.size(), kind, parent);
    E(i).position[0] = 100.0f;
    E(i).position[1] = 200.0f;
    E(i).position[2] = 30.0f;
    E(i).angle = angle;
    E(i).mirror = mirror;
    E(i).hittable = 1;
    E(i).step = 1;
    E(i).scaleX = 1.0f;
    E(i).scaleY = 1.0f;
    return i;
  }
  void (*saved_)(i32) = nullptr;
};

TEST_F(StageDraw5Test, KindTable) {
  // The turn expected on top of the plain turn about z. The text is compared as a whole, so the
  // order z, x, y counts too. 32768 is half of a full turn of 65536 units.
  enum Turn { NONE, MY, X180_MY, X180, PI_U, PI_UPRIME, PI, MX, STILL, ALWAYS_Y };
  struct Case {
    i32 kind, set;
    std::string frames;
    Turn turn;
  };
  const Case cases[] = {
      {100, 80, "0N 1A 2A", MY},     {101, 80, "3N", MY},          {102, 80, "4N 5A 6A", MY},
      {103, 80, "7N", MY},           {151, 81, "3A 0N 1A 2A", NONE}, {152, 82, "0N", NONE},
      {153, 82, "1N", NONE},         {300, 83, "0N 1A 2A", MY},    {301, 83, "3N 4A 5A", MY},
      {302, 83, "3N 4A 5A", X180_MY}, {401, 84, "0N 1A 2A", X180},  {402, 85, "3A 0N 1A 2A", X180},
      {500, 86, "0N", NONE},         {501, 86, "1N 2A 3A", NONE},  {502, 87, "0N 1A 2A", ALWAYS_Y},
      {503, 88, "0A", NONE},         {601, 90, "0N 1A 2A", X180_MY}, {602, 91, "0N", X180_MY},
      {603, 92, "3N", X180_MY},      {604, 92, "0N 1A 2A", X180_MY}, {1005, 103, "0N 3A 4A", PI_U},
      {2000, 98, "0N", MX},          {2005, 99, "0N", MX},         {2010, 101, "0N", PI},
      {2015, 102, "0N", PI},         {2030, 107, "0N", PI_U},      {2035, 108, "0N", PI_U},
      {2040, 110, "0N 3A", PI_U},    {2050, 105, "0N 1A 2A", PI_U}, {2051, 106, "0N 1A 2A", PI_U},
      {2055, 105, "0N 1A 2A", PI_UPRIME}, {2056, 106, "0N 1A 2A", PI_UPRIME}, {2060, 109, "0N 1A 2A", PI_U},
      {2065, 109, "0N 1A 2A", PI_UPRIME}, {2070, 112, "0N 1A 2A", MX}, {2090, 104, "0N 1A 2A", MX},
      {3100, 114, "0N 1A 2A", MX},   {3200, 113, "0N 3A 4A", NONE}, {3210, 113, "0N 3A 4A", NONE},
      {3220, 113, "0N 3A 4A", NONE}, {3300, 115, "0N", NONE},      {3500, 115, "0N", NONE},
      {99, 0, "", NONE},             {1000, 0, "", NONE},          {2001, 0, "", NONE},
  };
  const f32 angle = 0.7f;  // |angle| < pi/2: U turns, U' does not
  const std::string half = HalfTurn();
  for (const Case& c : cases) {
    for (u8 mirror : {0, 1}) {
      // Emptying the table makes the 4000 record below take id 100 again, which is the parent id
      // given to the tested record. Without it the ids would grow from case to case and the parent
      // would not be found.
      std::vector<EnemyRecord>().swap(EnemyTable);
      Record(4000);
      const i32 i = Record(c.kind, angle, mirror, 100);
      const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage5, i);
      // A kind that is not drawn gives an empty string, so the last rows check for no layers and
      // the loop over layers below has nothing to do.
      EXPECT_EQ(Frames(layers), c.frames) << c.kind;
      std::string t = TurnZ(angle);
      switch (c.turn) {
        case MY: t += mirror ? " y" + half : ""; break;
        case X180_MY: t += " x32768" + (mirror ? " y" + half : std::string()); break;
        case X180: t += " x32768"; break;
        case PI_U: t = TurnZ(angle + 3.14159274f) + " x" + half; break;
        case PI_UPRIME: t = TurnZ(angle + 3.14159274f); break;
        case PI: t = TurnZ(angle + 3.14159274f); break;
        case MX: t += mirror ? " x" + half : ""; break;
        case ALWAYS_Y: t += " y32768"; break;
        case STILL: t = ""; break;
        default: break;
      }
      for (const DrawnLayer& l : layers) {
        EXPECT_EQ(l.set, c.set) << c.kind;
        EXPECT_EQ(l.turns, t) << c.kind << " mirror " << (int)mirror;
        // The record stands at z 30, so this shows that its depth is not passed on to the draw.
        EXPECT_EQ(l.z, 0.0f) << c.kind;
        EXPECT_EQ(l.x, 100.0f) << c.kind;
      }
    }
  }
}

TEST_F(StageDraw5Test, GlowAlphasAndGates) {
  gPlayState.frameIndex = 100;  // F mod 50 = 0
  i32 i = Record(100);
  std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage5, i);
  ASSERT_EQ(layers.size(), 3u);
  // The glows pulse with the frame counter. At this phase they stand at 0.85 and 0.75, which
  // allows exact comparison.
  EXPECT_EQ(layers[1].alpha, 0.85f);
  EXPECT_EQ(layers[2].alpha, 0.75f);
  // Boss parts with step 0 are not drawn.
  for (i32 kind : {1005, 2000, 2010, 2040, 2050, 2070}) {
    i = Record(kind);
    E(i).step = 0;
    EXPECT_TRUE(DrawWith(EnemyDrawStage5, i).empty()) << kind;
  }
  // The boss itself goes to the boss draw.
  i = Record(1001);
  EXPECT_TRUE(DrawWith(EnemyDrawStage5, i).empty());
  ASSERT_EQ(gBossDrawn.size(), 1u);
  // The hook gets the index into the enemy table, not the unique id.
  EXPECT_EQ(gBossDrawn[0], i);
}

TEST_F(StageDraw5Test, BossPartsDarkTint) {
  // Without a ring fade D is 1; sy is the alpha.
  const i32 i = Record(2000);
  E(i).scaleY = 0.5f;
  for (u32 mode : {0u, 2u}) {
    gPlayState.mode = mode;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage5, i);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].alpha, 0.5f);
    // The tint is one minus the ring alpha, and the mode picks the background it comes from: mode
    // 2 asks background 55, mode 0 background 50. Reading the getters here keeps the expectation
    // right whatever the ring alpha is.
    EXPECT_EQ(layers[0].red, 1.0f - (mode == 2 ? Background55GetRingAlpha() : Background50GetRingAlpha()));
  }
}

TEST_F(StageDraw5Test, HumpFadeForm) {
  // Angle and mirror are set on purpose: the empty turns below show that this kind ignores both.
  const i32 i = Record(200, 0.9f, 1);
  E(i).subStep = 100;
  E(i).stepTimer = 25;
  gPlayState.frameIndex = 9;  // frame (9 / 4) mod 4 = 2
  std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage5, i);
  ASSERT_EQ(Frames(layers), "2N 2A");
  for (const DrawnLayer& l : layers) {
    // The fade fits stepTimer / 50, here 25 / 50 = 0.5. The same frame is drawn twice, normally
    // with a and additively with 1 - a, so at the halfway point both are 0.5.
    EXPECT_EQ(l.alpha, 0.5f);
    EXPECT_EQ(l.red, 1.0f);
    EXPECT_EQ(l.sx, 0.5f);
    // The stretch fits sx = a and sy = 4 - 3a: 4 - 1.5 = 2.5 at a = 0.5, and 1 once the fade is
    // complete.
    EXPECT_EQ(l.sy, 2.5f);
    EXPECT_EQ(l.sz, 1.0f);
    EXPECT_EQ(l.turns, "");
  }
  // Leaving, the same runs backwards; in sub step 200 it is whole and glows, unscaled.
  E(i).subStep = 400;
  E(i).stepTimer = 10;
  layers = DrawWith(EnemyDrawStage5, i);
  // Running backwards gives 1 - 10 / 50 = 0.8, with 0.2 left for the additive copy.
  EXPECT_FLOAT_EQ(layers[0].alpha, 0.8f);
  EXPECT_FLOAT_EQ(layers[1].alpha, 1.0f - 0.8f);
  E(i).subStep = 200;
  layers = DrawWith(EnemyDrawStage5, i);
  ASSERT_EQ(Frames(layers), "2N 2A 4A 5A");
  EXPECT_EQ(layers[0].alpha, 1.0f);
  // When whole, the additive copy remains in the layer list with alpha 0, so the glows start at
  // index 2.
  EXPECT_EQ(layers[1].alpha, 0.0f);
  EXPECT_EQ(layers[2].sx, 1.0f);
  EXPECT_EQ(layers[2].sy, 1.0f);
}

TEST_F(StageDraw5Test, HittableForm) {
  struct Case {
    u8 hittable;
    std::string frames402, frames604;
    f32 shade;
  };
  // Only the value 1 brings the additive layers. Both 0 and 2 leave the bare body, and 0 also
  // darkens it to 0.35.
  const Case cases[] = {{1, "3A 0N 1A 2A", "0N 1A 2A", 1.0f}, {0, "0N", "0N", 0.35f}, {2, "0N", "0N", 1.0f}};
  for (const Case& c : cases) {
    for (i32 kind : {402, 604}) {
      const i32 i = Record(kind);
      E(i).hittable = c.hittable;
      const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage5, i);
      EXPECT_EQ(Frames(layers), kind == 402 ? c.frames402 : c.frames604) << kind;
      for (const DrawnLayer& l : layers) {
        // The shade belongs to the body; the additive layers have pulsing alphas of their own.
        if (l.blend != BLEND_NORMAL) continue;
        EXPECT_EQ(l.alpha, 1.0f);
        EXPECT_EQ(l.red, c.shade) << kind << " " << (int)c.hittable;
      }
    }
  }
}

TEST_F(StageDraw5Test, ParentStateFlowerAndAfterImage) {
  struct Case {
    i32 subStep, stepTimer, frame;
  };
  // The frames come in groups of three starting at 0, 3 and 6. In the parent's sub step 200 the
  // group falls every 10 ticks, 6 at timer 9, 3 at 10, 0 at 20, and in 300 it climbs back the same
  // way. Sub step 100 holds 6 and 50 falls to the first group.
  const Case cases[] = {{100, 0, 6}, {200, 9, 6}, {200, 10, 3}, {200, 20, 0}, {300, 9, 0},
                        {300, 19, 3}, {300, 20, 6}, {50, 0, 0}};
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    const i32 parent = Record(4000);
    E(parent).subStep = c.subStep;
    E(parent).stepTimer = c.stepTimer;
    // The child's own sub step is left alone; the state that matters is read from the record whose
    // id is given as parent.
    const i32 i = Record(502, 0.0f, 0, E(parent).uniqueId);
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage5, i);
    ASSERT_FALSE(layers.empty());
    EXPECT_EQ(layers[0].frame, c.frame) << c.subStep << " " << c.stepTimer;
  }
  // Without a parent: the first group. sx 1.0 leaves one after-image a draw; 0.999 none.
  std::vector<EnemyRecord>().swap(EnemyTable);
  const i32 i = Record(502, 0.5f, 1, 9999);
  std::vector<AfterImage>().swap(AfterImageList);
  EXPECT_EQ(Frames(DrawWith(EnemyDrawStage5, i)), "0N 1A 2A");
  EXPECT_EQ(AfterImageList.size(), 1u);
  E(i).scaleX = 0.999f;
  DrawWith(EnemyDrawStage5, i);
  // The list is not emptied between the draws, so a second after-image would make the size 2.
  EXPECT_EQ(AfterImageList.size(), 1u);
  // AI routine 99: quartered brightness and no glow.
  E(i).scaleX = 1.0f;
  E(i).routine = 99;
  const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage5, i);
  EXPECT_EQ(Frames(layers), "0N");
  EXPECT_EQ(layers[0].red, 0.25f);
}

// The chain hangs between its parent, the body, and a hand found by its kind. Layer 0 lies at the
// hand and layer 10 at the body, which leaves layer 5 in the middle.
TEST_F(StageDraw5Test, Chain) {
  const i32 body = Record(1000);
  const i32 hand = Record(2010, 3.14159274f / 2.0f);  // standing across the line: bow d/2
  // Both ends are put on the x axis, so the bow shows purely in y: at distance 200 the middle link
  // is 200 / 2 = 100 away from the line.
  E(body).position[0] = 0.0f;
  E(body).position[1] = 0.0f;
  E(hand).position[0] = 200.0f;
  E(hand).position[1] = 0.0f;
  std::vector<f32> sideY[2];
  for (u8 mirror : {0, 1}) {
    const i32 chain = Record(2020, 0.0f, mirror, E(body).uniqueId);
    E(chain).scaleY = 0.5f;
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage5, chain);
    ASSERT_EQ(layers.size(), 11u);
    EXPECT_NEAR(layers[0].x, 200.0f, 1e-3);
    EXPECT_NEAR(layers[10].x, 0.0f, 1e-3);
    EXPECT_NEAR(std::fabs(layers[5].y), 100.0f, 1e-2);
    for (const DrawnLayer& l : layers) {
      EXPECT_EQ(l.set, 111);
      EXPECT_EQ(l.sx, 0.75f);
      EXPECT_EQ(l.alpha, 0.5f);
      EXPECT_EQ(l.z, 0.0f);
      sideY[mirror].push_back(l.y);
    }
  }
  // The mirror flag picks the side of the bow. The product of the two middle heights is negative
  // only if their signs differ.
  EXPECT_LT(sideY[0][5] * sideY[1][5], 0.0f);  // opposite sides
  // Both ends at one point: every link lies on it.
  E(hand).position[0] = 0.0f;
  const i32 chain = Record(2020, 0.0f, 1, E(body).uniqueId);
  for (const DrawnLayer& l : DrawWith(EnemyDrawStage5, chain)) {
    EXPECT_EQ(l.x, 0.0f);
    EXPECT_EQ(l.y, 0.0f);
  }
  // No partner of its kind: nothing.
  EXPECT_TRUE(DrawWith(EnemyDrawStage5, Record(2025, 0.0f, 1, E(body).uniqueId)).empty());
}

TEST_F(StageDraw5Test, MissingFrameDrawsNothing) {
  // Set 103 is the one kind 1005 draws from. Swapping drops the pointers without deleting the
  // models, and the draw has to cope with a frame index that the set no longer holds.
  std::vector<Model*>().swap(gModelSetTable.sets[103].planes);
  std::vector<Texture*>().swap(gModelSetTable.sets[103].textures);
  const i32 i = Record(1005);
  EXPECT_TRUE(DrawWith(EnemyDrawStage5, i).empty());
}
