// The hit-shape overlay on the recording device: which lines reach the screen, in which colour,
// and that the records themselves are left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../../engine/device_test_util.h"
#include "engine/primitive2d.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/mode3d.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/hit_shape_draw.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

// One drawn line in screen coordinates. The colour is taken from the first vertex only.
struct Line {
  f32 x0, y0, x1, y1;
  u32 colour;
};

// The camera looks at the world point (100, -50) with zoom 1, so that point lands on the screen at
// (320, 240) and one world unit is one pixel. The view and the options are global, so TearDown
// puts them back before the base class closes down.
class HitShapeOverlay : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    savedView_ = gScreenView;
    gScreenView.zoom = 1.0f;
    gScreenView.centreX = 100.0f;
    gScreenView.centreY = -50.0f;
    Clear();
    ExtraOptionInit();
  }
  void TearDown() override {
    Clear();
    ExtraOptionInit();
    gScreenView = savedView_;
    RecordingGraphics::TearDown();
  }
  static void Clear() {
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<FlashRecord>().swap(FlashList);
    std::vector<LaserRecord>().swap(LaserList);
  }
  // A line is recognised by its size alone: a draw whose data is exactly two ScreenVertex. The
  // recording holds plain bytes, so they are copied into real vertices before they are read.
  static std::vector<Line> Lines() {
    std::vector<Line> out;
    for (const RecordedCall& c : PlatformRecordingCalls()) {
      if (c.call != RecCall::Draw || c.bytes.size() != 2 * sizeof(ScreenVertex)) continue;
      ScreenVertex v[2];
      std::memcpy(v, c.bytes.data(), sizeof v);
      out.push_back({v[0].x, v[0].y, v[1].x, v[1].y, v[0].colour});
    }
    return out;
  }
  // Emptying the recording first keeps the draws of earlier passes out of the count.
  static std::vector<Line> Overlay() {
    PlatformRecordingCalls().clear();
    HitShapeDrawAll();
    return Lines();
  }
  ScreenView savedView_;
};

TEST_F(HitShapeOverlay, OffItTouchesNeitherTheScreenNorTheRenderStates) {
  PlayerRecord p{};
  // The player has a shape and is hittable, so with the overlay on it would give a ring. Nothing
  // but the option left off in SetUp keeps the recording empty.
  p.hitArea.shape.radius = 5.0f;
  p.hittable = 1;
  PlayerList.push_back(p);
  PlatformRecordingCalls().clear();
  HitShapeDrawAll();
  EXPECT_TRUE(PlatformRecordingCalls().empty());
}

TEST_F(HitShapeOverlay, AFlashCircleAtTheCameraIsA36SidedRingAboutTheScreenCentre) {
  ExtraOptionSetByte(1, 1);
  Vector3 at{100.0f, -50.0f, 0.0f};
  struct Case {
    i32 dodge;
    u32 colour;
  };
  for (const Case& c : {Case{0, 0xFFFF8080u}, Case{1, 0xFF8080FFu}, Case{2, 0xFFFFFF00u}}) {
    std::vector<FlashRecord>().swap(FlashList);
    i32 i = FlashCreate(8019, &at, 0.7f, ManualPlayerId, 0, 1);
    ASSERT_GE(i, 0);
    ASSERT_EQ(FlashList[(size_t)i].shape.radius, 80.0f);
    FlashList[(size_t)i].dodge = c.dodge;
    FlashRecord before = FlashList[(size_t)i];
    std::vector<Line> lines = Overlay();
    ASSERT_EQ(lines.size(), 36u) << c.dodge;
    for (size_t k = 0; k < lines.size(); ++k) {
      EXPECT_EQ(lines[k].colour, c.colour);
      EXPECT_NEAR(std::hypot(lines[k].x0 - 320.0f, lines[k].y0 - 240.0f), 80.0f, 1e-3f);
      // The index wraps at the end, so the last side must close on the first point and the ring
      // has no gap.
      const Line& next = lines[(k + 1) % lines.size()];
      EXPECT_NEAR(lines[k].x1, next.x0, 1e-3f);
      EXPECT_NEAR(lines[k].y1, next.y0, 1e-3f);
    }
    // The ring starts at 320 + 80 = 400 although the flash's angle is 0.7: a circle is not turned.
    EXPECT_NEAR(lines[0].x0, 400.0f, 1e-3f);
    EXPECT_EQ(std::memcmp(&before, &FlashList[(size_t)i], sizeof before), 0);
  }
  // The overlay turns the depth test off, whatever the scene left.
  SetRenderState(DRS_ZENABLE, 1);
  Overlay();
  bool depthOff = false;
  for (const RecordedCall& c : PlatformRecordingCalls())
    if (c.call == RecCall::SetRenderState && c.a == (u32)DRS_ZENABLE && c.b == 0) depthOff = true;
  EXPECT_TRUE(depthOff);
}

TEST_F(HitShapeOverlay, PlayersAreColouredByTheirHyperAndBarrierState) {
  ExtraOptionSetByte(1, 1);
  struct Case {
    u8 hittable;
    i32 hyperTimer;
    u32 colour;
  };
  // The grey of a player who is not hittable wins over the hyper colour: both the first and the
  // third case have hyperTimer 30.
  for (const Case& c : {Case{1, 30, 0xFF80FF80u}, Case{1, -100, 0xFFFF8080u}, Case{0, 30, 0xFFC8C8C8u},
                        Case{1, 0, 0xFFFFFFFFu}}) {
    std::vector<PlayerRecord>().swap(PlayerList);
    PlayerRecord p{};
    p.hitArea.shape.radius = 5.0f;
    p.hittable = c.hittable;
    p.hyperTimer = c.hyperTimer;
    // An angle other than 0, so that a draw that stored the heading in the player's own hitArea
    // would be caught below.
    p.aimAngle = 1.0f;
    PlayerList.push_back(p);
    std::vector<Line> lines = Overlay();
    ASSERT_EQ(lines.size(), 36u);
    EXPECT_EQ(lines[0].colour, c.colour) << c.hyperTimer;
    EXPECT_EQ(PlayerList[0].hitArea.angle, 0.0f);  // the slot is not written
  }
}

TEST_F(HitShapeOverlay, BoxesTurnByTheHeadingNotTheSpriteAngle) {
  ExtraOptionSetByte(1, 1);
  BeamRecord b{};
  b.position = {100.0f, -50.0f, 0.0f};
  b.side = 2;
  b.heading = 1.5707964f;
  b.facing = 0.3f;
  // The first two numbers are half sides and the third is the radius. With radius 0 the beam gives
  // only its box of four lines, while the enemy gives a ring and a box.
  b.hitArea.shape = {20.0f, 4.0f, 0.0f};
  BeamList.push_back(b);
  EnemyRecord e;
  e.position[0] = 100.0f;
  e.position[1] = -50.0f;
  e.hitShape.shape = {10.0f, 10.0f, 6.0f};
  EnemyTable.push_back(e);
  std::vector<Line> lines = Overlay();
  // The enemy first: its circle and its box, grey while not hittable; then the beam's box.
  ASSERT_EQ(lines.size(), 36u + 4u + 4u);
  EXPECT_EQ(lines[0].colour, 0xFFC8C8C8u);
  EXPECT_EQ(lines[36].colour, 0xFFC8C8C8u);
  for (size_t k = 40; k < 44; ++k) {
    EXPECT_EQ(lines[k].colour, 0xFFFFFF00u);
    // Turned a quarter: the long side (20) runs along y, the short one (4) along x.
    EXPECT_NEAR(std::fabs(lines[k].x0 - 320.0f), 4.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(lines[k].y0 - 240.0f), 20.0f, 1e-3f);
  }
  EXPECT_EQ(BeamList[0].hitArea.angle, 0.0f);
  EXPECT_EQ(EnemyTable[0].hitShape.angle, 0.0f);
}

TEST_F(HitShapeOverlay, MissilesAndLaserSegmentsFollowTheirOwnColourRules) {
  ExtraOptionSetByte(1, 1);
  MissileRecord m{};
  m.mainArea.shape.radius = 3.0f;
  m.secondArea.shape.radius = 30.0f;  // only the shape that strikes is shown
  m.hitsDashing = 0;
  MissileList.push_back(m);
  m.hitsDashing = 1;
  MissileList.push_back(m);
  LaserRecord l{};
  l.side = 1;
  LaserSegment s{};
  s.shape.radius = 2.0f;
  l.segments = {s, s};
  LaserList.push_back(l);
  std::vector<Line> lines = Overlay();
  // Two missiles and two laser segments with one ring each make 144 lines, the missiles' in the
  // first 72.
  ASSERT_EQ(lines.size(), 4u * 36u);
  EXPECT_EQ(lines[0].colour, 0xFFFF8080u);
  EXPECT_EQ(lines[36].colour, 0xFF8080FFu);
  EXPECT_EQ(lines[72].colour, 0xFF00FFFFu);
  EXPECT_EQ(lines[108].colour, 0xFF00FFFFu);
  // One side of the ring is 2 x 3 x sin(pi / 36), about 0.52. The second area's radius of 30 would
  // make it about 5.2.
  EXPECT_NEAR(std::hypot(lines[0].x0 - lines[0].x1, lines[0].y0 - lines[0].y1), 2.0f * 3.0f * std::sin(kPi / 36.0f),
              1e-3f);
}

}  // namespace
