// The laser draw, seen through textures that record each draw call: which sheet, which cell,
// where on screen, turned how far, in which colour and blend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/texture.h"
#include "game/effect/effect.h"
#include "game/enemy/model_set.h"
#include "game/player/action_model_set.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"
#include "game/shot/shot_draw.h"

namespace {

// One recorded call. The texture pointer says which spy was drawn; Draw carries no angle, so its
// entry keeps 0, and the unnamed f32 argument is not kept.
struct DrawCall {
  const Texture* texture;
  bool rotated;
  RECT dest, source;
  i32 angle;
  u32 colour, blend;
};
std::vector<DrawCall> gDrawn;

class SpyTexture : public Texture {
 public:
  void Draw(const RECT* d, f32, const RECT* s, u32 colour, u32 blend) override {
    gDrawn.push_back({this, false, *d, *s, 0, colour, blend});
  }
  void DrawRotate(const RECT* d, f32, const RECT* s, i32 angle, u32 colour, u32 blend) override {
    gDrawn.push_back({this, true, *d, *s, angle, colour, blend});
  }
};

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Swaps spies into the laser textures and sets a plain camera: zoom 1, centre at 0, so world x 0
// falls on screen x 320 and y 0 on 240. A test adds lasers with Add, runs LaserDraw and reads
// gDrawn in drawing order.
class LaserDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gScreenView;
    gScreenView.zoom = 1.0f;
    gScreenView.centreX = gScreenView.centreY = 0.0f;
    gPlayState.frameIndex = 0;
    savedPlayer_ = LaserPlayerTexture;
    savedCommon_ = LaserCommonTexture;
    LaserPlayerTexture = &player_;
    LaserCommonTexture = &common_;
    savedOrb_ = ActionModelSet[155].textures;
    ActionModelSet[155].textures = {&orb_[0], &orb_[1], &orb_[2], &orb_[3]};
    std::vector<LaserRecord>().swap(LaserList);
    gDrawn.clear();
  }
  // The spies are members of the fixture, so the globals must get their old pointers back before
  // it is destroyed.
  void TearDown() override {
    std::vector<LaserRecord>().swap(LaserList);
    ActionModelSet[155].textures = savedOrb_;
    LaserPlayerTexture = savedPlayer_;
    LaserCommonTexture = savedCommon_;
    gScreenView = saved_;
    gDrawn.clear();
  }
  // Segments lie 20 apart along world x from the origin. The age is written after LaserCreate so
  // that a test can ask for one frame of the laser's life without stepping to it.
  static void Add(i32 type, i32 age, i32 segments) {
    Vector3 at = {0.0f, 0.0f, 0.0f};
    LaserCreate(type, &at, 0.0f, ManualPlayerId, 1);
    LaserList.back().age = age;
    for (i32 k = 0; k < segments; ++k) {
      LaserSegment s{};
      s.pos = {20.0f * (f32)k, 0.0f, 0.0f};
      LaserList.back().segments.push_back(s);
    }
  }
  ScreenView saved_;
  Texture *savedPlayer_ = nullptr, *savedCommon_ = nullptr;
  std::vector<Texture*> savedOrb_;
  SpyTexture player_, common_, orb_[4];
};

TEST(WorldToScreenTest, ProjectsAboutTheCameraCentre) {
  ScreenView saved = gScreenView;
  gScreenView.zoom = 2.0f;
  gScreenView.centreX = 100.0f;
  gScreenView.centreY = -50.0f;
  // For x, 320 - (140 - 100) / 2 = 300; for y, 240 - (30 + 50) / 2 = 200.
  f32 p[2] = {140.0f, 30.0f};
  WorldToScreen(p);
  EXPECT_FLOAT_EQ(p[0], 300.0f);  // world x grows toward the screen's left
  EXPECT_FLOAT_EQ(p[1], 200.0f);
  gScreenView = saved;
}

TEST_F(LaserDrawing, LongBeamIsThreeLayersAlongItsChain) {
  Add(10, 0, 30);
  LaserDraw();
  ASSERT_EQ(gDrawn.size(), 3u);
  for (const DrawCall& c : gDrawn) {
    EXPECT_EQ(c.texture, &player_);
    EXPECT_TRUE(c.rotated);
    EXPECT_EQ(c.angle, 0);
    EXPECT_EQ(c.blend, 2u);
    // 30 segments 20 apart give a strip 600 long; its middle is world x 300, so screen 320 - 300 =
    // 20.
    EXPECT_EQ((c.dest.left + c.dest.right) / 2, 20);
    EXPECT_EQ((c.dest.top + c.dest.bottom) / 2, 240);
  }
  EXPECT_TRUE(Same(gDrawn[0].dest, RECT{-280, 150, 320, 330}));
  EXPECT_TRUE(Same(gDrawn[0].source, RECT{0, 0, 255, 79}));
  EXPECT_EQ(gDrawn[0].colour, 0x80FFFFFFu);
  EXPECT_TRUE(Same(gDrawn[1].dest, RECT{-280, 170, 320, 310}));
  EXPECT_TRUE(Same(gDrawn[2].source, RECT{387, 0, 511, 39}));
  EXPECT_TRUE(Same(gDrawn[2].dest, RECT{-280, 200, 320, 280}));
  EXPECT_EQ(gDrawn[2].colour, 0xFFFFFFFFu);

  // At age 90 the fade halves the flickered sizes across: 40, 25 and 20.
  gDrawn.clear();
  LaserList[0].age = 90;
  LaserDraw();
  ASSERT_EQ(gDrawn.size(), 3u);
  EXPECT_EQ(gDrawn[0].dest.bottom - 240, 40);
  EXPECT_EQ(gDrawn[1].dest.bottom - 240, 25);
  EXPECT_EQ(gDrawn[2].dest.bottom - 240, 20);
  // The source row steps every second frame through three rows; at age 90, 45 % 3 = 0 picks the
  // top one.
  EXPECT_TRUE(Same(gDrawn[2].source, RECT{387, 40 * ((90 / 2) % 3), 511, 40 * ((90 / 2) % 3) + 39}));
}

TEST_F(LaserDrawing, EachTypeDrawsItsOwnLayers) {
  struct Case {
    i32 type, age, segments;
    size_t calls;
    const char* what;
  };
  // The counts add up by layer: type 20 has one glow and 2 sprites for each of 3 segments, 7 in
  // all; type 70 has the orb's 4 frames, a strip and a core, 6 in all.
  const Case cases[] = {
      {20, 0, 3, 7, "origin glow and two sprites a segment"},
      {40, 0, 38, 1, "one fixed strip"},
      {70, 0, 28, 6, "orb, strip and core"},
      {73, 0, 0, 4, "the orb only"},
      {3909, 0, 5, 0, "a type without pictures"},
      {11, 0, 5, 0, "an unlisted player type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LaserRecord>().swap(LaserList);
    gDrawn.clear();
    Add(c.type, c.age, c.segments);
    LaserDraw();
    EXPECT_EQ(gDrawn.size(), c.calls);
  }

  // The flash beam's origin sprite is upright, in pixels whatever the zoom.
  std::vector<LaserRecord>().swap(LaserList);
  gDrawn.clear();
  gScreenView.zoom = 2.0f;
  Add(20, 0, 1);
  LaserDraw();
  ASSERT_EQ(gDrawn.size(), 3u);
  EXPECT_FALSE(gDrawn[0].rotated);
  EXPECT_EQ(gDrawn[0].texture, &common_);
  EXPECT_TRUE(Same(gDrawn[0].dest, RECT{276, 196, 364, 284}));
  EXPECT_TRUE(Same(gDrawn[0].source, RECT{448, 64, 512, 127}));

  // A held beam of age 0 is 80 across; the orb takes the player action's frames 1, 0, 3, 2.
  std::vector<LaserRecord>().swap(LaserList);
  gDrawn.clear();
  gScreenView.zoom = 1.0f;
  Add(40, 0, 0);
  Add(73, 0, 0);
  LaserDraw();
  ASSERT_EQ(gDrawn.size(), 5u);
  EXPECT_EQ(gDrawn[0].dest.bottom - gDrawn[0].dest.top, 160);
  EXPECT_TRUE(Same(gDrawn[0].source, RECT{0, 120, 511, 219}));
  EXPECT_EQ(gDrawn[1].texture, &orb_[1]);
  EXPECT_EQ(gDrawn[2].texture, &orb_[0]);
  EXPECT_EQ(gDrawn[3].texture, &orb_[3]);
  EXPECT_EQ(gDrawn[4].texture, &orb_[2]);
  EXPECT_EQ(gDrawn[1].colour, (108u << 24) | 0x8080FFu);  // (0.85 + 0.15 sin 0) x 128
  EXPECT_EQ(gDrawn[2].colour, (96u << 24) | 0x8080FFu);
}

// The stage lasers draw also from the bosses' sprite sets, the effect sheet and the beam sheet.
class StageLaserDrawing : public LaserDrawing {
 protected:
  // Position i here goes with sets_[i], so set 179 draws through sets_[2] and set 195 through
  // sets_[3].
  static constexpr i32 kSets[] = {58, 160, 179, 195};
  void SetUp() override {
    LaserDrawing::SetUp();
    for (size_t i = 0; i < 4; ++i) {
      ModelSet& set = gModelSetTable.sets[kSets[i]];
      // The old set is copied before the reference is used to overwrite it, since TearDown puts it
      // back whole.
      savedSets_[i] = set;
      set.planes.assign(4, nullptr);
      set.textures.clear();
      for (i32 f = 0; f < 4; ++f) set.textures.push_back(&sets_[i][f]);
    }
    savedFlare_ = EffectTextures.explosion3;
    EffectTextures.explosion3 = &flare_;
    savedBall_ = BeamTextures[BEAM_TEXTURE_BALL];
    BeamTextures[BEAM_TEXTURE_BALL] = &ball_;
  }
  void TearDown() override {
    for (size_t i = 0; i < 4; ++i) gModelSetTable.sets[kSets[i]] = savedSets_[i];
    EffectTextures.explosion3 = savedFlare_;
    BeamTextures[BEAM_TEXTURE_BALL] = savedBall_;
    LaserDrawing::TearDown();
  }
  static i32 Across(const DrawCall& c) { return c.dest.bottom - c.dest.top; }
  static i32 Along(const DrawCall& c) { return c.dest.right - c.dest.left; }
  static i32 CentreX(const DrawCall& c) { return (c.dest.left + c.dest.right) / 2; }
  ModelSet savedSets_[4];
  Texture *savedFlare_ = nullptr, *savedBall_ = nullptr;
  SpyTexture sets_[4][4], flare_, ball_;
};

TEST_F(StageLaserDrawing, EachStageTypeDrawsItsLayers) {
  struct Case {
    i32 type, age, segments;
    size_t calls;
  };
  // Repeated types show what depends on length: 7300 gives 10 calls for 3 segments and 4 for 1, so
  // 3 a segment and 1 more. 5990 gives 8 for 5 and 2 for 2, as its first two segments draw nothing
  // and the 2 flare calls remain. The last three rows expect no calls.
  const Case cases[] = {
      {2000, 0, 3, 6},    {3000, 2, 3, 6},    {3900, 0, 4, 8},     {4500, 0, 5, 5},   {4900, 0, 24, 48},
      {5004, 0, 5, 5},    {5013, 0, 5, 10},   {5901, 0, 5, 11},    {5990, 20, 5, 8},  {5990, 20, 2, 2},
      {6000, 1100, 20, 40}, {6100, 0, 8, 6},  {6110, 0, 4, 8},     {6901, 0, 4, 8},   {7110, 0, 0, 2},
      {7110, 0, 5, 11},   {7201, 0, 3, 6},    {7300, 65, 3, 10},   {7300, 65, 1, 4},  {7350, 60, 3, 8},
      {7400, 50, 3, 3},   {7401, 51, 3, 7},   {8001, 0, 2, 4},     {8011, 0, 8, 6},   {8021, 0, 10, 20},
      {8600, 0, 0, 2},    {8602, 0, 20, 4},   {8700, 0, 60, 3},    {8710, 0, 60, 3},  {7100, 0, 5, 0},
      {3909, 0, 5, 0},    {4902, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<LaserRecord>().swap(LaserList);
    gDrawn.clear();
    Add(c.type, c.age, c.segments);
    LaserDraw();
    EXPECT_EQ(gDrawn.size(), c.calls);
  }
}

TEST_F(StageLaserDrawing, GiantBeamOpensShimmersAndCloses) {
  struct Case {
    i32 age;
    u32 frameIndex;
    i32 across, coreAlong;
  };
  // The width opens to 520 and closes again: 208 is 0.4 of it at age 1002, 260 is half at 1225.
  // The core's length follows the frame index instead, 680 at 0 and 800 at 1 for the same age.
  const Case cases[] = {{1002, 0, 208, 680}, {1002, 1, 208, 800}, {1200, 0, 520, 680}, {1225, 0, 260, 680}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    std::vector<LaserRecord>().swap(LaserList);
    gDrawn.clear();
    gPlayState.frameIndex = c.frameIndex;
    Add(6000, c.age, 20);
    LaserDraw();
    ASSERT_EQ(gDrawn.size(), 40u);
    EXPECT_EQ(Across(gDrawn[0]), c.across);
    EXPECT_EQ(Across(gDrawn[1]), c.across);
    EXPECT_EQ(Along(gDrawn[0]), 1000);
    EXPECT_EQ(Along(gDrawn[1]), c.coreAlong);
    EXPECT_EQ(gDrawn[0].colour, 0x10FFFFFFu);
    EXPECT_EQ(gDrawn[1].colour, 0x80FFFFFFu);
    // Segment 3: frame (age / 2 + 3) % 4 of beam row 256, the frames read from the right.
    i32 f = (c.age / 2 + 3) % 4;
    // Each segment makes two calls, so index 6 is the first layer of segment 3. At age 1002, (501
    // + 3) % 4 = 0 gives a left edge of 192; at 1200, (600 + 3) % 4 = 3 gives 0.
    EXPECT_TRUE(Same(gDrawn[6].source, RECT{(3 - f) * 64, 256, (3 - f) * 64 + 63, 319}));
  }
}

TEST_F(StageLaserDrawing, CannonsLeaveTheirFirstTwoSegmentsToTheFlare) {
  struct Case {
    i32 type;
    i32 across;
    u32 flareColour;
  };
  for (const Case& c : {Case{7391, 1200, 0xFFFF0000u}, Case{7390, 800, 0xFFFF0000u}, Case{5990, 800, 0xFF0000FFu}}) {
    SCOPED_TRACE(c.type);
    std::vector<LaserRecord>().swap(LaserList);
    gDrawn.clear();
    Add(c.type, 100, 20);
    LaserDraw();
    // Two flare calls, then two layers for each of the 18 segments left after the first two: 38.
    ASSERT_EQ(gDrawn.size(), 2u + 18u * 2u);
    EXPECT_EQ(gDrawn[0].texture, &flare_);
    EXPECT_FALSE(gDrawn[0].rotated);
    EXPECT_EQ(gDrawn[1].colour, c.flareColour);
    EXPECT_EQ(Along(gDrawn[1]), 2 * (i32)(300.0f * 0.85f));  // age 100 is even
    EXPECT_EQ(CentreX(gDrawn[2]), 320 - 40);  // segment 2 comes first
    for (size_t k = 2; k < gDrawn.size(); ++k) EXPECT_EQ(Across(gDrawn[k]), c.across);
  }
}

TEST_F(StageLaserDrawing, GuestStripsTakeTheirFramesFromTheDrawCode) {
  Add(8601, 10, 20);
  LaserList[0].drawVariant = 352;
  LaserDraw();
  ASSERT_EQ(gDrawn.size(), 3u);
  for (const DrawCall& c : gDrawn) EXPECT_EQ(c.texture, &sets_[3][0]);
  // The frames sit in two columns of 256 and rows of 80: frame 2 is column 0 of row 1, frame 5
  // column 1 of row 2.
  EXPECT_TRUE(Same(gDrawn[0].source, RECT{0, 80, 255, 159}));     // frame 2
  EXPECT_TRUE(Same(gDrawn[1].source, RECT{256, 160, 511, 239}));  // frame 5
  EXPECT_TRUE(Same(gDrawn[2].source, RECT{0, 240, 255, 319}));    // the core
  // The 20 segments end at world x 380, yet the strip is 1800 long about world x 800, so neither
  // comes from the chain.
  EXPECT_EQ(Along(gDrawn[0]), 1800);
  EXPECT_EQ(CentreX(gDrawn[0]), 320 - 800);
  EXPECT_EQ(Across(gDrawn[0]), 640);  // age 10: the 320 of the flicker
}

TEST_F(StageLaserDrawing, HimeLineBrightensAsItAims) {
  // The alphas fit age x 32 / 50 cut to a whole number: 25 gives 16, and 49 gives 31.36, so 31. At
  // age 0 the four calls are still made, with alpha 0.
  for (auto [age, alpha] : {std::pair<i32, u32>{0, 0}, {25, 16}, {49, 31}}) {
    SCOPED_TRACE(age);
    std::vector<LaserRecord>().swap(LaserList);
    gDrawn.clear();
    Add(8000, age, 2);
    LaserDraw();
    ASSERT_EQ(gDrawn.size(), 4u);
    for (const DrawCall& c : gDrawn) {
      EXPECT_EQ(c.texture, &sets_[2][0]);
      EXPECT_EQ(c.colour >> 24, alpha);
    }
  }
}

TEST_F(StageLaserDrawing, WallAimingLineNeverDrawsItsFirstSegment) {
  for (i32 age = 0; age < 12; ++age) {
    SCOPED_TRACE(age);
    std::vector<LaserRecord>().swap(LaserList);
    gDrawn.clear();
    Add(6900, age, 9);
    LaserDraw();
    size_t drawn = 0;
    // A segment blinks out when k % 4 equals age % 3. At age 0 that is 4 and 8, so 6 of 8 are
    // drawn; segments 3 and 7 never match, as age % 3 stops at 2.
    for (size_t k = 1; k < 9; ++k) drawn += (age % 3) == (i32)(k % 4) ? 0 : 1;
    EXPECT_EQ(gDrawn.size(), drawn);
    // Segment 0 lies at world x 0, screen 320, so no call may be centred there.
    for (const DrawCall& c : gDrawn) EXPECT_NE(CentreX(c), 320);
  }
}

TEST_F(StageLaserDrawing, AimedShotShrinksWhileItsOriginStaysInPixels) {
  for (f32 zoom : {1.0f, 2.0f}) {
    SCOPED_TRACE(zoom);
    std::vector<LaserRecord>().swap(LaserList);
    gDrawn.clear();
    gScreenView.zoom = zoom;
    Add(4501, 10, 3);
    LaserDraw();
    ASSERT_EQ(gDrawn.size(), 7u);
    EXPECT_FALSE(gDrawn[0].rotated);
    EXPECT_EQ(Across(gDrawn[0]), 240);  // age 10: the 120 of the flicker
    EXPECT_EQ(Along(gDrawn[0]), 240);
    // The segment layers shrink with the zoom, 120 becoming 60 at zoom 2, while the origin sprite
    // above stays at 240.
    EXPECT_EQ(Along(gDrawn[1]), (i32)(120.0f / zoom));
    EXPECT_EQ(Across(gDrawn[1]), (i32)(160.0f / zoom));
    EXPECT_EQ(Across(gDrawn[2]), (i32)(80.0f / zoom));
  }
  std::vector<LaserRecord>().swap(LaserList);
  gDrawn.clear();
  gScreenView.zoom = 1.0f;
  // Without segments only the origin sprite is left. At age 0 its flicker makes it 272, against
  // 240 at age 10.
  Add(4501, 0, 0);
  LaserDraw();
  ASSERT_EQ(gDrawn.size(), 1u);
  EXPECT_EQ(Across(gDrawn[0]), 272);
}

}  // namespace
