// The nath figure: drawn for the figure part from its boss's pattern and counters, faded in by
// the part's scaleY, darkened by the ring fade of the background the mode runs.
#include "game/background/background50.h"
#include "game/background/background55.h"
#include "tests/game/boss/boss_draw_fixture.h"

using boss_draw_test::Fields;

namespace {

constexpr f32 kHalfPi = 1.5707964f;

struct Case {
  Fields boss;
  f32 partAlpha;  // the part's scaleY
  u32 mode;
  f32 ring50, ring55;  // the alphas of the two ring fades (0: off)
  const char* shown;
};

Fields B(i32 routine, i32 t, i32 age = 0) {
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

void Ring(RingFade& fade, f32 alpha) {
  fade.on = alpha > 0.0f ? 1 : 0;
  fade.alpha = alpha;
}

}  // namespace

class BossDrawNathLook : public BossDrawTest {
 protected:
  void SetUp() override {
    BossDrawTest::SetUp();
    for (i32 set = 94; set <= 96; ++set) Fill(set, 3);
    Fill(97, 2);
  }
  void TearDown() override {
    Ring(gBackground50.ringFade, 0.0f);
    Ring(gBackground55.ringFade, 0.0f);
    BossDrawTest::TearDown();
  }
  // The boss record at index 0 (at (10, 20)) and the figure part at index 1, elsewhere.
  i32 PlaceWithPart(const Fields& boss, f32 partAlpha, i32 parentId = BossUniqueId) {
    Place(boss);
    EnemyRecord part;
    EnemyRecordReset(&part);
    part.uniqueId = 140;
    part.kind = 1001;
    part.parentId = parentId;
    part.drawLayer = 128;
    part.scaleY = partAlpha;
    part.routine = 1500;
    part.age = 3;
    part.stepTimer = 7;
    part.position[0] = -50.0f;
    part.position[1] = -60.0f;
    EnemyTable.push_back(part);
    return 1;
  }
};

TEST_F(BossDrawNathLook, TheFigureFollowsItsBossAndTheRingFadeOfTheMode) {
  const Case cases[] = {
      // The entry fades in with the part.
      {B(900, 0, 15), 0.0f, 0, 0.0f, 0.0f, "94:2N c(0,1,1,1)"},
      {B(900, 60, 15), 0.3f, 0, 0.0f, 0.0f, "94:2N c(0.3,1,1,1)"},
      {B(900, 10, 5), 1.0f, 0, 0.25f, 0.5f, "94:1N c(1,0.75,0.75,0.75)"},
      {B(900, 10, 5), 1.0f, 2, 0.25f, 0.5f, "94:1N c(1,0.5,0.5,0.5)"},
      {B(900, 10, 5), 0.5f, 1, 0.0f, 0.5f, "94:1N c(0.5,1,1,1)"},
      // The walk to the resting point.
      {B(950, 99, 15), 0.8f, 0, 0.0f, 0.0f, "95:2N c(0.8,1,1,1)"},
      {Facing(B(950, 99, 0), 0.0f, 3.14159274f), 1.0f, 0, 0.0f, 0.0f, "96:0N w ry"},
      {Facing(B(950, 50, 0), 0.0f, 0.0f), 1.0f, 0, 0.0f, 0.0f, "95:0N w ry"},
      {B(950, 100, 15), 0.8f, 0, 0.0f, 0.0f, "94:2N c(0.8,1,1,1)"},
      {B(980, 0, 15), 0.0f, 2, 0.0f, 0.2f, "94:2N c(1,0.8,0.8,0.8)"},
      // The fade-out: black by t = 40, gone after 100, the ring fade no longer counted.
      {B(990, 0, 0), 0.0f, 0, 0.5f, 0.0f, "97:0N w"},
      {B(990, 20, 0), 0.0f, 0, 0.5f, 0.0f, "97:0N c(1,0.5,0.5,0.5)"},
      {B(990, 40, 0), 0.0f, 0, 0.0f, 0.0f, "97:0N c(1,0,0,0)"},
      {B(990, 55, 0), 0.0f, 0, 0.0f, 0.0f, "97:1N c(1,0,0,0)"},
      {B(990, 100, 0), 0.0f, 0, 0.0f, 0.0f, "97:0N c(1,0,0,0)"},
      {B(990, 101, 0), 0.0f, 0, 0.0f, 0.0f, ""},
      {B(999, 0, 0), 1.0f, 0, 0.0f, 0.0f, ""},
      // The attack patterns stand: 0, 1, 2, 1.
      {B(200, 0, 15), 0.0f, 0, 0.0f, 0.0f, "94:1N w"},
      {B(810, 0, 10), 0.0f, 2, 0.0f, 0.75f, "94:2N c(1,0.25,0.25,0.25)"},
      {Facing(B(300, 0, 0), 0.0f, 0.0f), 0.0f, 0, 0.0f, 0.0f, "94:0N w ry"},
      {Facing(B(300, 0, 0), kHalfPi, 0.0f), 0.0f, 0, 0.0f, 0.0f, "94:0N w"},
      {Facing(B(300, 0, 0), -kHalfPi, 0.0f), 0.0f, 0, 0.0f, 0.0f, "94:0N w"},
  };
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.boss.routine) + " t " + std::to_string(c.boss.stepTimer) + " mode " +
                              std::to_string(c.mode);
    gPlayState.mode = c.mode;
    Ring(gBackground50.ringFade, c.ring50);
    Ring(gBackground55.ringFade, c.ring55);
    const i32 part = PlaceWithPart(c.boss, c.partAlpha);
    DrawOnly(BossDrawNath, part);
    std::string shown;
    for (const boss_draw_test::Shown& s : boss_draw_test::ShownPlanes()) {
      shown += s.Text();
      EXPECT_EQ(s.x, 10.0f) << label;  // at the boss, not at the part
      EXPECT_EQ(s.y, 20.0f) << label;
      EXPECT_EQ(s.z, 0.0f) << label;
    }
    EXPECT_EQ(shown, c.shown) << label;
    EXPECT_EQ(boss_draw_test::BlendNow(), (u32)BLEND_NORMAL) << label;
    EXPECT_TRUE(AfterImageList.empty()) << label;
  }
}

TEST_F(BossDrawNathLook, TheBossRecordAndAnOrphanPartMakeNoCall) {
  std::vector<PlayerRecord>().swap(PlayerList);  // a lost-player line would show a lookup
  struct Case {
    const char* what;
    i32 parentId;
    i32 index;
  };
  const Case cases[] = {{"the boss record", BossUniqueId, 0}, {"a part without a boss", 999, 1}};
  for (const Case& c : cases) {
    PlaceWithPart(B(200, 0), 1.0f, c.parentId);
    log_.clear();
    DrawOnly(BossDrawNath, c.index);
    EXPECT_TRUE(boss_draw_test::ShownPlanes().empty()) << c.what;
    EXPECT_TRUE(boss_draw_test::Timeline().empty()) << c.what;
    EXPECT_EQ(boss_draw_test::BlendNow(), (u32)BLEND_ADD) << c.what << ": the blend mode is not touched";
    EXPECT_EQ(log_, "") << c.what;
  }
}
