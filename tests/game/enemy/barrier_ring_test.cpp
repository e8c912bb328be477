// The barrier ring: starting, growing, holding, shrinking and drawing.
#include "engine/texture.h"
#include "game/effect/effect.h"
#include "tests/game/enemy/enemy_fixture.h"

namespace {

// A texture that keeps the rectangles and colours it is drawn with.
class RingTexture : public Texture {
 public:
  struct Drawn {
    RECT dst, src;
    u32 colour, blend;
  };
  std::vector<Drawn> drawn;
  void Draw(const RECT* d, f32, const RECT* s, u32 colour, u32 blend) override {
    // The rectangles are copied because the caller's pointers need not outlive the call.
    drawn.push_back({*d, *s, colour, blend});
  }
};

class BarrierRingTest : public EnemyTest {};

TEST_F(BarrierRingTest, ARingOf300FramesGrowsHoldsAndShrinks) {
  const i32 i = Add(100);
  BarrierRingStart(i, 300);
  struct Step {
    i32 updates;  // counted from the start
    i32 counter;
    f32 size;
  };
  // The size grows by 5.625 an update, so 19 give 106.875 and 20 give the full 112.5. From counter
  // 49 down it is the counter times 2.25: 49 gives 110.25 and 1 gives 2.25.
  const Step steps[] = {{1, 299, 5.625f}, {19, 281, 106.875f}, {20, 280, 112.5f}, {21, 279, 112.5f},
                        {250, 50, 112.5f}, {251, 49, 110.25f}, {299, 1, 2.25f}, {300, 0, 2.25f},
                        {301, 0, 2.25f}};
  // Carries over between rows, so the update numbers are totals for one ring, not fresh starts.
  i32 done = 0;
  for (const Step& s : steps) {
    for (; done < s.updates; ++done)
      if (E(i).barrierCounter != 0) BarrierRingUpdate(i);
    EXPECT_EQ(E(i).barrierCounter, s.counter) << s.updates;
    EXPECT_FLOAT_EQ(E(i).barrierSize, s.size) << s.updates;
  }
}

TEST_F(BarrierRingTest, ShortAndNegativeRings) {
  struct Case {
    i32 start;
    i32 updates;
    f32 size;
  };
  // A negative counter climbs toward zero: from -100, 51 updates reach -49, whose size is 49 *
  // 2.25 = 110.25, and 99 reach -1. A ring of 130 starts too low to grow, so it jumps from 0 to
  // 110.25 when shrinking begins.
  const Case cases[] = {
      {130, 80, 0.0f},      // counter 50: never grew
      {130, 81, 110.25f},   // counter 49
      {-100, 1, 112.5f},    // -99: the formula is capped
      {-100, 51, 110.25f},  // -49
      {-100, 99, 2.25f},
  };
  for (const Case& c : cases) {
    Clear();
    const i32 i = Add(100);
    // Written directly, since BarrierRingStart takes only a request above the current counter and
    // would ignore -100.
    E(i).barrierCounter = c.start;
    for (i32 u = 0; u < c.updates; ++u) BarrierRingUpdate(i);
    EXPECT_FLOAT_EQ(E(i).barrierSize, c.size) << c.start << " after " << c.updates;
  }
}

TEST_F(BarrierRingTest, StartOnlyLengthens) {
  const i32 i = Add(100);
  E(i).barrierCounter = 500;
  E(i).barrierSize = 112.5f;
  BarrierRingStart(i, 200);
  EXPECT_EQ(E(i).barrierCounter, 500);
  EXPECT_EQ(E(i).barrierSize, 112.5f);
  BarrierRingStart(i, 500);
  EXPECT_EQ(E(i).barrierCounter, 500);
  BarrierRingStart(i, 900);
  EXPECT_EQ(E(i).barrierCounter, 900);
  // A restart begins again from size 0, while the refused requests above left the size alone.
  EXPECT_EQ(E(i).barrierSize, 0.0f);
  E(i).barrierCounter = -100;  // a signed comparison: any positive request restarts it
  BarrierRingStart(i, 150);
  EXPECT_EQ(E(i).barrierCounter, 150);
}

TEST_F(BarrierRingTest, TheUpdateLoopStepsLiveRingsOnly) {
  const i32 live = Add(100);
  const i32 dying = Add(101);
  for (i32 i : {live, dying}) {
    E(i).routine = 100;
    E(i).barrierCounter = 300;
  }
  // Both rings start at 300, so the one still at 300 after the update shows that a dying owner's
  // ring is not stepped.
  E(dying).status = StatusDying;
  E(dying).immuneMask = 0;
  EnemyUpdate();
  EXPECT_EQ(E(live).barrierCounter, 299);
  EXPECT_EQ(E(dying).barrierCounter, 300);
}

TEST_F(BarrierRingTest, DrawnWithTheShieldCellOfTheCountersSign) {
  RingTexture shield;
  // The global points at a texture on this test's stack, so it is set back to null at the end.
  EffectTextures.shield = &shield;
  const i32 a = Add(100);
  const i32 none = Add(101);
  const i32 b = Add(102);
  E(a).barrierCounter = 40;
  E(a).barrierSize = 112.5f;
  E(none).barrierSize = 112.5f;  // no counter, no ring
  E(b).barrierCounter = -100;
  E(b).barrierSize = 50.0f;
  E(b).position[0] = 100.0f;  // the screen's left
  E(b).position[1] = -40.0f;
  BarrierRingDraw();
  ASSERT_EQ(shield.drawn.size(), 2u);
  // This ring is centred on (320, 240): 320 - 129.375 = 190.625 gives 190, and 320 + 129.375 =
  // 449.375 gives 449.
  const auto& d = shield.drawn[0];
  // Radius 112.5 * 1.15 = 129.375, the corners truncated toward zero.
  EXPECT_EQ(d.dst.left, 190);
  EXPECT_EQ(d.dst.top, 110);
  EXPECT_EQ(d.dst.right, 449);
  EXPECT_EQ(d.dst.bottom, 369);
  EXPECT_EQ(d.src.left, 0);
  EXPECT_EQ(d.src.top, 0);
  EXPECT_EQ(d.src.right, 199);
  EXPECT_EQ(d.src.bottom, 199);
  EXPECT_EQ(d.colour, 0xFFFFFFFFu);
  EXPECT_EQ(d.blend, 2u);
  // A negative counter picks the cell to the right, 200 to 399.
  const auto& n = shield.drawn[1];
  EXPECT_EQ(n.src.left, 200);
  EXPECT_EQ(n.src.right, 399);
  // At zoom 2 the centre is (270, 260) and the radius 28.75.
  shield.drawn.clear();
  // The world offset is halved along with the radius: x is 320 - 100 / 2 = 270, and 270 - 28.75 =
  // 241.25 is cut to 241.
  gScreenView.zoom = 2.0f;
  BarrierRingDraw();
  ASSERT_EQ(shield.drawn.size(), 2u);
  EXPECT_EQ(shield.drawn[1].dst.left, 241);
  EXPECT_EQ(shield.drawn[1].dst.top, 231);
  EXPECT_EQ(shield.drawn[1].dst.right, 298);
  EXPECT_EQ(shield.drawn[1].dst.bottom, 288);
  EffectTextures.shield = nullptr;
}

}  // namespace
