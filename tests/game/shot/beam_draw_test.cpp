// The beam draw, seen through textures that record each rotated quad: which sheet, which cell,
// where on screen, in which colour and blend. The line kinds are checked on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../../engine/device_test_util.h"
#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/texture.h"
#include "game/effect/effect.h"
#include "game/enemy/model_set.h"
#include "game/shell/mode3d.h"
#include "game/shot/beam.h"
#include "game/shot/shot_draw.h"

namespace {

// One recorded draw. The texture pointer is kept for its identity, as each sheet in the fixture is
// an object of its own.
struct Quad {
  const Texture* texture;
  RECT dest, source;
  i32 angle;
  u32 colour, blend;
};
// Shared by all the spy textures, so it holds the draws of different sheets in the order they were
// made.
std::vector<Quad> gQuads;

class SpyTexture : public Texture {
 public:
  void DrawRotate(const RECT* d, f32, const RECT* s, i32 angle, u32 colour, u32 blend) override {
    // The unnamed float argument isn't recorded, so no test here can check it.
    gQuads.push_back({this, *d, *s, angle, colour, blend});
  }
};

RECT R(i32 l, i32 t, i32 r, i32 b) { return RECT{l, t, r, b}; }
// RECT is a plain struct without a comparison operator, so the edges are compared one by one.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Whole-number division drops an odd pixel: edges 260 and 380 give 60, and so would 260 and 381.
i32 HalfWidth(const Quad& q) { return (q.dest.right - q.dest.left) / 2; }
i32 HalfHeight(const Quad& q) { return (q.dest.bottom - q.dest.top) / 2; }
// The alpha is the top byte of the colour, so 0x0AFFFFFF gives 10.
u32 Byte(const Quad& q) { return q.colour >> 24; }

// The draw reads its view, sheets and beams from globals. Each global replaced in SetUp is saved
// there and put back in TearDown, so no pointer to a spy outlives the fixture.
class BeamDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    savedView_ = gScreenView;
    // With this view a beam at the world origin lands on pixel 320,240, the centre used by the
    // expected rectangles.
    gScreenView.zoom = 1.0f;
    gScreenView.centreX = gScreenView.centreY = 0.0f;
    for (u32 i = 0; i < BEAM_TEXTURE_COUNT; ++i) {
      saved_[i] = BeamTextures[i];
      BeamTextures[i] = &sheets_[i];
    }
    savedEffects_ = EffectTextures;
    EffectTextures.explosion = &explosion_;
    EffectTextures.explosion3 = &explosion3_;
    savedSlash_ = gModelSetTable.sets[59];
    // One texture beside a single null plane is enough for the slash kinds to draw.
    gModelSetTable.sets[59].planes = {nullptr};
    gModelSetTable.sets[59].textures = {&slash_};
    // Swapping with an empty vector gives back the storage too, which clear() would not.
    std::vector<BeamRecord>().swap(BeamList);
    gQuads.clear();
  }
  void TearDown() override {
    std::vector<BeamRecord>().swap(BeamList);
    for (u32 i = 0; i < BEAM_TEXTURE_COUNT; ++i) BeamTextures[i] = saved_[i];
    EffectTextures = savedEffects_;
    gModelSetTable.sets[59] = savedSlash_;
    gScreenView = savedView_;
  }
  // The reference points into BeamList, so another Add or a call of One can leave it dangling.
  // Fields not set here are zero, which puts the beam at the origin with no speed.
  BeamRecord& Add(TypeId type, i32 age = 0, f32 alpha = 1.0f, f32 scale = 1.0f) {
    BeamRecord b{};
    b.type = type;
    b.age = age;
    b.alpha = alpha;
    b.scale = scale;
    b.factor = 1.0f;
    BeamList.push_back(b);
    return BeamList.back();
  }
  // Draws one beam of the kind alone and returns its quads.
  std::vector<Quad> One(TypeId type, i32 age = 0, f32 alpha = 1.0f, f32 scale = 1.0f) {
    // Starts from an empty list, so the result holds this beam's layers and nothing of an earlier
    // call.
    std::vector<BeamRecord>().swap(BeamList);
    gQuads.clear();
    Add(type, age, alpha, scale);
    BeamDraw();
    return gQuads;
  }
  ScreenView savedView_;
  Texture* saved_[BEAM_TEXTURE_COUNT];
  EffectTextureSet savedEffects_;
  ModelSet savedSlash_;
  SpyTexture sheets_[BEAM_TEXTURE_COUNT], explosion_, explosion3_, slash_;
};

// Both axes are mirrored about the centre and divided by the zoom: x is 320-(x-centre)/zoom and y
// is 240-(y-centre)/zoom. So x 100 at zoom 2 gives 320-50=270, and y -50 at zoom 0.5 gives
// 240+100=340.
TEST(WorldToScreenTest, ProjectsAboutTheCameraCentre) {
  ScreenView saved = gScreenView;
  gScreenView.centreX = gScreenView.centreY = 0.0f;
  struct Case {
    f32 zoom, x, y, sx, sy;
  } cases[] = {{1.0f, 100.0f, 0.0f, 220.0f, 240.0f}, {2.0f, 100.0f, 0.0f, 270.0f, 240.0f},
               {1.0f, 0.0f, 0.0f, 320.0f, 240.0f},   {0.5f, 0.0f, -50.0f, 320.0f, 340.0f}};
  for (const Case& c : cases) {
    gScreenView.zoom = c.zoom;
    f32 p[2] = {c.x, c.y};
    WorldToScreen(p);
    EXPECT_EQ(p[0], c.sx) << c.zoom << " " << c.x;
    EXPECT_EQ(p[1], c.sy) << c.zoom << " " << c.y;
  }
  // A point at the camera centre lands mid-screen, wherever that centre lies.
  gScreenView.centreX = 100.0f;
  gScreenView.zoom = 1.0f;
  f32 p[2] = {100.0f, 0.0f};
  WorldToScreen(p);
  EXPECT_EQ(p[0], 320.0f);
  gScreenView = saved;
}

TEST_F(BeamDrawing, LayersAreCentredTurnedAndSizedByTheZoom) {
  BeamRecord& b = Add(11);
  b.facing = 1.0f;
  BeamDraw();
  ASSERT_EQ(gQuads.size(), 2u);
  EXPECT_EQ(gQuads[0].texture, &sheets_[BEAM_TEXTURE_BEAM]);
  // The glow is 120 by 40 around 320,240 and the core below is 80 by 20. Both are centred on the
  // beam.
  EXPECT_TRUE(Same(gQuads[0].dest, R(260, 220, 380, 260)));
  EXPECT_TRUE(Same(gQuads[0].source, R(0, 0, 119, 79)));
  EXPECT_EQ(gQuads[0].angle, (i32)RadianToAngle(1.0f));
  EXPECT_EQ(gQuads[0].colour, 0x0AFFFFFFu);
  EXPECT_EQ(gQuads[0].blend, 2u);
  EXPECT_TRUE(Same(gQuads[1].dest, R(280, 230, 360, 250)));
  EXPECT_EQ(gQuads[1].colour, 0xFFFFFFFFu);

  gScreenView.zoom = 2.0f;
  gQuads.clear();
  BeamList[0].position.x = 100.0f;
  BeamDraw();
  ASSERT_EQ(gQuads.size(), 2u);
  // Zoom 2 halves the offset as well as the size: the centre is 320-100/2=270 and the glow is 60
  // by 20.
  EXPECT_TRUE(Same(gQuads[0].dest, R(240, 230, 300, 250)));
}

TEST_F(BeamDrawing, EdgesAreTruncatedEachOnItsOwn) {
  BeamRecord& b = Add(11);
  b.position.x = -0.5f;  // screen x 320.5
  b.position.y = 0.25f;  // screen y 239.75
  BeamDraw();
  ASSERT_EQ(gQuads.size(), 2u);
  // The centre is 320.5,239.75, so the top edge 219.75 becomes 219 and the bottom 259.75 becomes
  // 259. Rounding would give 220 and 260.
  EXPECT_TRUE(Same(gQuads[0].dest, R(260, 219, 380, 259)));
}

TEST_F(BeamDrawing, DelayedBeamsAndKindsWithoutARowDrawNothing) {
  // A negative age means the beam is still waiting to appear. Raising it to 0 below brings out its
  // two layers, while the other kinds still add none.
  Add(11, -1);
  for (TypeId t : {10, 15, 20, 30, 40, 900, 1010, 2901, 4400, 5100, 8643, 99999}) Add(t);
  BeamDraw();
  EXPECT_TRUE(gQuads.empty());
  BeamList[0].age = 0;
  BeamDraw();
  EXPECT_EQ(gQuads.size(), 2u);
}

// Each of these kinds draws two layers, so the second beam begins at quad 2.
TEST_F(BeamDrawing, ListOrderIsDrawOrder) {
  Add(21);
  Add(11);
  BeamDraw();
  ASSERT_EQ(gQuads.size(), 4u);
  EXPECT_EQ(gQuads[0].texture, &sheets_[BEAM_TEXTURE_ENEMY]);
  EXPECT_EQ(gQuads[2].texture, &sheets_[BEAM_TEXTURE_BEAM]);
}

TEST_F(BeamDrawing, AlphaBytesTruncateAndKeepTheirLowBits) {
  // The core byte of kind 11 is alpha*255 cut to a whole number, of which the low eight bits are
  // kept. So 1.2 gives 306-256=50, 0.5 gives 127, and -0.5 gives -127, which reads as 129. The
  // glow of 11 scales from 10, but that of 21 keeps its 10 at alpha 0.
  struct Case {
    TypeId type;
    f32 alpha;
    size_t layer;
    u32 byte;
  } cases[] = {{11, 1.2f, 1, 50}, {11, 1.0f, 1, 255}, {11, 0.5f, 1, 127}, {11, 1.0f, 0, 10}, {11, 0.5f, 0, 5},
               {31, 1.0f, 1, 127}, {21, 0.0f, 0, 10}, {11, -0.5f, 1, 129}, {11, 1e30f, 1, 0}};
  for (const Case& c : cases) {
    std::vector<Quad> q = One(c.type, 0, c.alpha);
    ASSERT_GT(q.size(), c.layer) << c.type << " " << c.alpha;
    EXPECT_EQ(Byte(q[c.layer]), c.byte) << c.type << " " << c.alpha;
  }
}

// The core byte is (alpha-0.5)*255, and the layer is left out when that comes to 0. So 0.503 gives
// 0.765, cut to 0 and not drawn, while 0.505 gives 1.275, cut to 1 and drawn.
TEST_F(BeamDrawing, HalfAlphaCoresShowOnlyAboveHalf) {
  EXPECT_EQ(One(31, 0, 0.5f).size(), 1u);
  EXPECT_EQ(One(38, 0, 0.503f).size(), 1u);
  std::vector<Quad> q = One(38, 0, 0.505f);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(Byte(q[1]), 1u);
}

TEST_F(BeamDrawing, ExplosionKindsStepTheirCoreCell) {
  std::vector<Quad> q = One(35);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].texture, &explosion_);
  EXPECT_TRUE(Same(q[0].source, R(256, 256, 383, 383)));
  EXPECT_EQ(HalfWidth(q[0]), 240);
  EXPECT_EQ(q[0].colour, 0xC8FFFFFFu);
  EXPECT_EQ(q[0].blend, 1u);
  EXPECT_EQ(q[1].blend, 2u);
  for (i32 age = 0; age < 12; ++age) {
    q = One(35, age, 1.0f, 0.5f);
    ASSERT_EQ(q.size(), 2u);
    // The cell changes every three frames between left edges 0 and 128: ages 0 to 2 show the first
    // and 3 to 5 the second.
    EXPECT_EQ(q[1].source.left, (age / 3) % 2 == 0 ? 0 : 128) << age;
    EXPECT_EQ(q[1].source.right, q[1].source.left + 127);
    EXPECT_EQ(HalfWidth(q[0]), 120);
    EXPECT_EQ(HalfWidth(q[1]), 105);
  }
  // The glow byte is 200-4*age and the core byte 255 less the whole part of 5.1*age. Both wrap
  // below zero after age 50: at 60 the glow is -40, read as 216, and the core -51, read as 205.
  // The core's half size is 210 instead of 200 when age/3 is odd, as at 3 and 63.
  struct Case {
    i32 age;
    u32 glow, core;
    i32 coreHalf;
  } cases[] = {{0, 200, 255, 200}, {25, 100, 128, 200}, {3, 188, 240, 210}, {50, 0, 0, 200}, {60, 216, 205, 200}, {63, 204, 190, 210}};
  for (const Case& c : cases) {
    q = One(36, c.age);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(Byte(q[0]), c.glow) << c.age;
    EXPECT_EQ(Byte(q[1]), c.core) << c.age;
    EXPECT_EQ(HalfWidth(q[1]), c.coreHalf) << c.age;
  }
}

TEST_F(BeamDrawing, ScaleAndFactorSizes) {
  // Columns w0 and h0 are half sizes of the glow, w1 and h1 of the core. Factor 4 takes 5910 from
  // 32 to 128. Speed stretches 8101 only in width: at speed 10 the glow goes from 70 to 100 and
  // the core from 30 to 40.
  struct Case {
    TypeId type;
    f32 scale, factor, speed;
    i32 w0, h0, w1, h1;
  } cases[] = {{5910, 1, 1, 0, 32, 32, 10, 10}, {5910, 1, 4, 0, 128, 128, 40, 40}, {60, 0.5f, 1, 0, 20, 20, 7, 7},
               {7400, 0.5f, 1, 0, 300, 300, 300, 300}, {8101, 1, 1, 10, 100, 35, 40, 12}, {8101, 1, 1, 0, 70, 35, 30, 12},
               {5510, 2, 1, 0, 128, 72, 80, 40}};
  for (const Case& c : cases) {
    std::vector<BeamRecord>().swap(BeamList);
    gQuads.clear();
    BeamRecord& b = Add(c.type, 0, 1.0f, c.scale);
    b.factor = c.factor;
    b.speed = c.speed;
    BeamDraw();
    ASSERT_EQ(gQuads.size(), 2u) << c.type;
    EXPECT_EQ(HalfWidth(gQuads[0]), c.w0) << c.type;
    EXPECT_EQ(HalfHeight(gQuads[0]), c.h0) << c.type;
    EXPECT_EQ(HalfWidth(gQuads[1]), c.w1) << c.type;
    EXPECT_EQ(HalfHeight(gQuads[1]), c.h1) << c.type;
  }
  std::vector<Quad> q = One(7400, 0, 1.0f, 0.5f);
  EXPECT_EQ(Byte(q[1]), 127u);
  EXPECT_EQ(q[0].texture, &explosion3_);
  q = One(60, 0, 1.0f, 0.0f);
  // At scale 0 the quad is still sent, with no area.
  EXPECT_TRUE(Same(q[0].dest, R(320, 240, 320, 240)));
}

TEST_F(BeamDrawing, KindsWithTheirOwnColourRules) {
  std::vector<BeamRecord>().swap(BeamList);
  BeamRecord& b = Add(8101);
  b.speed = 10.0f;
  BeamDraw();
  ASSERT_EQ(gQuads.size(), 2u);
  EXPECT_EQ(Byte(gQuads[0]), 3u);

  std::vector<Quad> q = One(7002, 0, 1.0f);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].colour, 0x800080FFu);
  EXPECT_EQ(q[1].colour, 0x800080FFu);
  // Halving the alpha halves the alpha byte and the green, from 80 to 40 in hex, while the blue
  // stays full.
  EXPECT_EQ(One(7002, 0, 0.5f)[1].colour, 0x400040FFu);
  EXPECT_EQ(One(60)[0].colour, 0x62FF0000u);

  q = One(3951);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].texture, &slash_);
  EXPECT_EQ(q[0].colour, 0x406040FFu);
  EXPECT_EQ(One(3950)[0].colour, 0xFFFFFFFFu);
  // With no plane or texture in the set, the slash kinds draw nothing. TearDown restores the set.
  gModelSetTable.sets[59].planes.clear();
  gModelSetTable.sets[59].textures.clear();
  EXPECT_TRUE(One(3950).empty());

  // The ring's alpha swings about 165 over 50 frames: 89 above at ages 12 and 13, 89 below at 37
  // and 38, and back at 50. The beam's own alpha of 0.1 doesn't dim it.
  struct Pulse {
    i32 age;
    u32 byte;
  } pulses[] = {{0, 165}, {12, 254}, {13, 254}, {37, 76}, {38, 76}, {50, 165}};
  for (const Pulse& p : pulses) {
    q = One(4100, p.age, 0.1f);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1].texture, &sheets_[BEAM_TEXTURE_RING]);
    EXPECT_EQ(Byte(q[1]), p.byte) << p.age;
  }
}

TEST_F(BeamDrawing, FlashLayersByAge) {
  for (i32 age = 0; age < 5; ++age) {
    std::vector<Quad> q = One(8601, age);
    // The bar is a third layer of 8601 at ages 0 to 2 and is gone from age 3.
    ASSERT_EQ(q.size(), age < 3 ? 3u : 2u) << age;
    if (age < 3) {
      EXPECT_EQ(q[2].texture, &sheets_[BEAM_TEXTURE_BAR]);
      EXPECT_EQ(q[2].colour, 0xFF4080FFu);
      EXPECT_EQ(HalfWidth(q[2]), 64);
    }
  }
  for (i32 age = 0; age < 10; ++age) {
    std::vector<Quad> q = One(8642, age);
    ASSERT_EQ(q.size(), 2u) << age;
    // Kind 8642 keeps two layers throughout, but its second one changes: the bar at ages 0 and 1,
    // the enemy sheet from 2, tinted blue from 8.
    if (age < 2) {
      EXPECT_EQ(q[1].texture, &sheets_[BEAM_TEXTURE_BAR]);
      EXPECT_EQ(HalfWidth(q[1]), 46);
      EXPECT_EQ(HalfHeight(q[1]), 36);
      EXPECT_EQ(q[1].colour, 0xFFFFFFFFu);
    } else {
      EXPECT_EQ(q[1].texture, &sheets_[BEAM_TEXTURE_ENEMY]);
      EXPECT_EQ(q[1].colour, age < 8 ? 0xFFFFFFFFu : 0xFF0080FFu) << age;
    }
  }
}

// The line kinds draw through the 2-D layer onto the device.
class BeamLine : public RecordingGraphics {
 protected:
  struct Line {
    f32 x0, y0, x1, y1;
    u32 colour;
  };
  std::vector<Line> Lines() {
    std::vector<Line> out;
    for (const RecordedCall& c : PlatformRecordingCalls()) {
      // A line is told from other draws by its size alone, exactly two vertices.
      if (c.call != RecCall::Draw || c.bytes.size() != 2 * sizeof(ScreenVertex)) continue;
      ScreenVertex v[2];
      // Copied out because the recording holds raw bytes, not vertex objects.
      std::memcpy(v, c.bytes.data(), sizeof v);
      out.push_back({v[0].x, v[0].y, v[1].x, v[1].y, v[0].colour});
    }
    return out;
  }
};

TEST_F(BeamLine, PulsingLineAlongTheFacing) {
  Start();
  ScreenView saved = gScreenView;
  gScreenView.centreX = gScreenView.centreY = 0.0f;
  gScreenView.zoom = 2.0f;
  std::vector<BeamRecord>().swap(BeamList);
  // The alpha byte of 2902 pulses with age, 50 at age 0 and 100 at age 5. The last row shows that
  // a line with alpha 0 is still drawn.
  struct Case {
    TypeId type;
    i32 age;
    f32 alpha;
    u32 colour;
  } cases[] = {{2902, 0, 1.0f, 0x32AFD6FFu}, {2902, 5, 1.0f, 0x6496C5FFu}, {2950, 0, 0.0f, 0x00C8E6FFu}};
  for (const Case& c : cases) {
    std::vector<BeamRecord>().swap(BeamList);
    BeamRecord b{};
    b.type = c.type;
    b.age = c.age;
    b.alpha = c.alpha;
    b.scale = 1.0f;
    b.facing = 1.5707964f;
    BeamList.push_back(b);
    // Drops earlier calls, so that the count below covers this beam alone.
    PlatformRecordingCalls().clear();
    BeamDraw();
    std::vector<Line> lines = Lines();
    ASSERT_EQ(lines.size(), 1u) << c.type;
    EXPECT_EQ(lines[0].colour, c.colour) << c.type << " " << c.age;
    // 10 / zoom along the facing (a quarter turn), both ways from the centre pixel.
    EXPECT_NEAR(lines[0].x0, 320.0f, 1e-4f);
    EXPECT_NEAR(lines[0].x1, 320.0f, 1e-4f);
    EXPECT_NEAR(lines[0].y0 - 240.0f, -(lines[0].y1 - 240.0f), 1e-4f);
    // Zoom 2 makes each arm 10/2=5 pixels, so the whole line is 10 long.
    EXPECT_NEAR(std::fabs(lines[0].y0 - lines[0].y1), 10.0f, 1e-4f);
  }
  std::vector<BeamRecord>().swap(BeamList);
  gScreenView = saved;
}

}  // namespace
