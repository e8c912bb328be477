// The laser draw, seen through textures that record each draw call: which sheet, which cell,
// where on screen, turned how far, in which colour and blend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/texture.h"
#include "game/player/action_model_set.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shot/laser.h"
#include "game/shot/shot_draw.h"

namespace {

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
  void TearDown() override {
    std::vector<LaserRecord>().swap(LaserList);
    ActionModelSet[155].textures = savedOrb_;
    LaserPlayerTexture = savedPlayer_;
    LaserCommonTexture = savedCommon_;
    gScreenView = saved_;
    gDrawn.clear();
  }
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
  EXPECT_TRUE(Same(gDrawn[2].source, RECT{387, 40 * ((90 / 2) % 3), 511, 40 * ((90 / 2) % 3) + 39}));
}

TEST_F(LaserDrawing, EachTypeDrawsItsOwnLayers) {
  struct Case {
    i32 type, age, segments;
    size_t calls;
    const char* what;
  };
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

}  // namespace
