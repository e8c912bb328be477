// The effect draw, seen through textures that record each call (sheet, cell, destination, turn,
// colour, blend, depth) and through the recording device for the blend state and screen fills.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "effect_fixture.h"
#include "game/effect/effect_draw.h"
#include "game/enemy/model_set.h"
#include "game/player/action_model_set.h"
#include "game/shot/beam.h"

namespace {

enum class Kind { Upright, Rotated, Quad };

struct Drawn {
  const Texture* texture;
  Kind kind;
  RECT dest, source;
  i32 angle;
  u32 colour, blend;
  f32 depth;
  i32 corners[8];
};
std::vector<Drawn> gDrawn;

class SpyTexture : public Texture {
 public:
  void Draw(const RECT* d, f32 z, const RECT* s, u32 colour, u32 blend) override {
    gDrawn.push_back({this, Kind::Upright, *d, *s, 0, colour, blend, z, {}});
  }
  void DrawRotate(const RECT* d, f32 z, const RECT* s, i32 angle, u32 colour, u32 blend) override {
    gDrawn.push_back({this, Kind::Rotated, *d, *s, angle, colour, blend, z, {}});
  }
  void DrawQuad(const i32 c[8], f32 z, const RECT* s, u32 colour, u32 blend) override {
    Drawn d{this, Kind::Quad, {}, *s, 0, colour, blend, z, {}};
    memcpy(d.corners, c, sizeof d.corners);
    gDrawn.push_back(d);
  }
};

void ExpectRect(const RECT& r, i32 l, i32 t, i32 rt, i32 b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rt);
  EXPECT_EQ(r.bottom, b);
}

constexpr i32 kSets[] = {17, 18, 42, 55, 62, 70, 88, 138, 139, 160, 178, 196};
constexpr i32 kActions[] = {97, 114, 117, 174};

class EffectDrawing : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    Texture** slots = reinterpret_cast<Texture**>(&EffectTextures);
    for (size_t i = 0; i < sizeof(EffectTextureSet) / sizeof(Texture*); ++i) slots[i] = &sheets_[i];
    for (size_t i = 0; i < BEAM_TEXTURE_COUNT; ++i) {
      savedBeam_[i] = BeamTextures[i];
      BeamTextures[i] = &beam_[i];
    }
    for (i32 s : kSets) Fill(s, 9);
    for (i32 a : kActions) {
      savedActions_.push_back(ActionModelSet[a].textures);
      ActionModelSet[a].textures.clear();
      for (i32 k = 0; k < 9; ++k) ActionModelSet[a].textures.push_back(&frames_[k]);
    }
    gDrawn.clear();
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kActions); ++i) ActionModelSet[kActions[i]].textures = savedActions_[i];
    for (i32 s : kSets) Fill(s, 0);
    for (size_t i = 0; i < BEAM_TEXTURE_COUNT; ++i) BeamTextures[i] = savedBeam_[i];
    EffectTextures = EffectTextureSet{};
    std::vector<EffectRecord>().swap(EffectList);
    gDrawn.clear();
    EffectTest::TearDown();
  }
  // Set s holds n frames, frame k drawn by setFrames_[k].
  void Fill(i32 s, i32 n) {
    gModelSetTable.sets[s].planes.assign((size_t)n, nullptr);
    gModelSetTable.sets[s].textures.clear();
    for (i32 k = 0; k < n; ++k) gModelSetTable.sets[s].textures.push_back(&setFrames_[k]);
  }
  static EffectRecord& Add(i32 type, f32 x = 0.0f, f32 y = 0.0f, i32 age = 0) {
    Vector3 at{x, y, 0.0f};
    i32 i = EffectCreate(type, &at, 0.0f, 0, age);
    if (i < 0) {
      EffectRecord e{};
      e.type = type;
      e.age = age;
      e.layer = 0x40;
      e.pos = at;
      e.scale = e.alpha = 1.0f;
      EffectList.push_back(e);
      i = (i32)EffectList.size() - 1;
    }
    return EffectList[(size_t)i];
  }
  static std::vector<Drawn> Pass(u32 layer) {
    gDrawn.clear();
    EffectDraw(layer);
    return gDrawn;
  }
  SpyTexture sheets_[32], beam_[BEAM_TEXTURE_COUNT], frames_[9], setFrames_[9];
  Texture* savedBeam_[BEAM_TEXTURE_COUNT] = {};
  std::vector<std::vector<Texture*>> savedActions_;
};

TEST_F(EffectDrawing, ARecordShowsFromAgeZeroInThePassEqualToItsLayerOnly) {
  struct Case {
    i32 age;
    u32 layer;
    size_t in10, in20, in40, in80;
  };
  for (const Case& c : {Case{-1, 0x40, 0, 0, 0, 0}, Case{0, 0x40, 0, 0, 2, 0}, Case{0, 0x10, 2, 0, 0, 0},
                        Case{3, 0x80, 0, 0, 0, 2}, Case{0, 0x60, 0, 0, 0, 0}, Case{0, 0x08, 0, 0, 0, 0}}) {
    std::vector<EffectRecord>().swap(EffectList);
    EffectRecord& e = Add(10, 0, 0, c.age);
    e.layer = c.layer;
    EXPECT_EQ(Pass(0x10).size(), c.in10) << c.age << " " << c.layer;
    EXPECT_EQ(Pass(0x20).size(), c.in20) << c.age << " " << c.layer;
    EXPECT_EQ(Pass(0x40).size(), c.in40) << c.age << " " << c.layer;
    EXPECT_EQ(Pass(0x80).size(), c.in80) << c.age << " " << c.layer;
  }
}

TEST_F(EffectDrawing, TypesWithoutAPictureDrawNothingAndTheWalkGoesOn) {
  for (i32 type : {14, 6950, 7200, 8000, 8522, 99999}) Add(type);
  Add(15);
  std::vector<Drawn> d = Pass(0x40);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].texture, EffectTextures.message);
}

TEST_F(EffectDrawing, EveryPassEndsInTheNormalBlend) {
  // A real sheet, so that its additive draw reaches the device.
  EffectTextures.ring = CreateBlankTexture(2, 2, 1, nullptr);
  EffectTextures.ring2 = CreateBlankTexture(2, 2, 1, nullptr);
  Add(10);
  for (u32 layer : {0x40u, 0x10u}) {
    SetBlendMode(2);
    PlatformRecordingCalls().clear();
    EffectDraw(layer);
    const std::vector<RecordedCall>& calls = PlatformRecordingCalls();
    if (layer == 0x40) {
      EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const RecordedCall& c) { return c.call == RecCall::Draw; }));
    }
    // Add and Normal share the source factor, so only the destination factor changes.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().call, RecCall::SetRenderState);
    EXPECT_EQ(calls.back().a, (u32)DRS_DESTBLEND);
    EXPECT_EQ(calls.back().b, (u32)DBLEND_INVSRCALPHA);
  }
  EffectTextures.ring->Release();
  EffectTextures.ring2->Release();
}

TEST_F(EffectDrawing, SlashArcsPickTheirCellByVariantAndFade) {
  struct Case {
    i32 type;
    f32 alpha;
    i32 left, top;
    u32 colour;
  };
  for (const Case& c : {Case{10, 0.4f, 384, 0, 0x66FFFFFFu}, Case{10, 0.1f, 384, 250, 0x19FFFFFFu},
                        Case{8912, 1.0f, 0, 0, 0xFFFFFFFFu}, Case{8922, 0.3f, 128, 250, 0x4CFFFFFFu},
                        Case{13, 0.49f, 320, 0, 0x7CFFFFFFu}}) {
    std::vector<EffectRecord>().swap(EffectList);
    EffectRecord& e = Add(c.type);
    e.alpha = c.alpha;
    std::vector<Drawn> d = Pass(0x40);
    ASSERT_EQ(d.size(), 2u) << c.type;
    EXPECT_EQ(d[0].texture, EffectTextures.ring2);
    EXPECT_EQ(d[1].texture, EffectTextures.ring);
    for (const Drawn& x : d) {
      ExpectRect(x.source, c.left, c.top, c.left + 63, c.top + 249);
      EXPECT_EQ(x.depth, 0.0f);
      EXPECT_EQ(x.colour, c.colour) << c.type;
      EXPECT_EQ(x.blend, 2u);
    }
  }
}

TEST_F(EffectDrawing, BlastGlowTurnsRedAsItFadesWhileTheCoreKeepsItsAlpha) {
  for (i32 type : {60, 61, 62, 65, 66, 67}) {
    std::vector<EffectRecord>().swap(EffectList);
    EffectRecord& e = Add(type);
    e.alpha = 0.4f;
    std::vector<Drawn> d = Pass(e.layer);
    ASSERT_EQ(d.size(), 2u) << type;
    EXPECT_EQ(d[0].colour, 0x66FF0000u) << type;
    EXPECT_EQ(d[1].colour, 0xC3FFFFFFu) << type;
    EXPECT_EQ(d[0].source.top, type >= 65 ? 256 : 0);
  }
  // Nearly opaque, the glow is still almost white.
  std::vector<EffectRecord>().swap(EffectList);
  EffectRecord& e = Add(60);
  e.alpha = 0.9f;
  std::vector<Drawn> d = Pass(e.layer);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].colour, 0xE5FFCCCCu);
}

TEST_F(EffectDrawing, NarrowFlamesTakeTheirHeadingAndAMinimumWidth) {
  struct Case {
    i32 type;
    f32 scale;
    i32 hw, hh;
    bool turned;
    u32 layer;
  };
  for (const Case& c : {Case{550, 0.1f, 30, 8, true, 0x20}, Case{550, 0.5f, 40, 40, false, 0x20},
                        Case{551, 0.1f, 25, 6, true, 0x40}, Case{6920, 0.1f, 30, 8, true, 0x20},
                        Case{6920, 0.5f, 40, 40, false, 0x20}, Case{6941, 0.4f, 50, 40, true, 0x40},
                        Case{7310, 0.1f, 48, 48, false, 0x40}, Case{7300, 0.0f, 60, 60, false, 0x20}}) {
    std::vector<EffectRecord>().swap(EffectList);
    EffectRecord& e = Add(c.type, 0, 0, 7);
    e.scale = c.scale;
    e.angle = 1.0f;
    e.spin = -2.0f;
    std::vector<Drawn> d = Pass(c.layer);
    ASSERT_EQ(d.size(), 1u) << c.type;
    ExpectRect(d[0].dest, 320 - c.hw, 240 - c.hh, 320 + c.hw, 240 + c.hh);
    EXPECT_EQ(EffectList[0].spin, c.turned ? 1.0f : -2.0f) << c.type << " " << c.scale;
    EXPECT_EQ(d[0].angle, (i32)RadianToAngle(c.turned ? 1.0f : -2.0f));
    // Age 7 is past the young frames: 4 + 7 % 2.
    EXPECT_TRUE(d[0].texture == &frames_[5] || d[0].texture == &setFrames_[5]) << c.type;
  }
}

TEST_F(EffectDrawing, CautionSignsStayUprightAndTheBigOneIgnoresTheCamera) {
  gScreenView.centreX = 500.0f;
  gScreenView.centreY = -300.0f;
  EffectRecord& big = Add(930);
  big.scale = 1.0f;
  std::vector<Drawn> d = Pass(big.layer);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].texture, EffectTextures.caution1);
  EXPECT_EQ(d[1].texture, EffectTextures.caution0);
  ExpectRect(d[0].dest, 264, 184, 376, 296);
  struct Case {
    f32 spin, turn;
  };
  for (const Case& c : {Case{2.0f, 2.0f + kPi}, Case{-1.0f, -1.0f}, Case{-1.6f, -1.6f + kPi}}) {
    std::vector<EffectRecord>().swap(EffectList);
    EffectRecord& e = Add(941);
    e.spin = c.spin;
    d = Pass(e.layer);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].angle, (i32)RadianToAngle(c.turn)) << c.spin;
  }
}

TEST_F(EffectDrawing, WispFieldSpansExactlyThreeChildrenThreeTimes) {
  for (i32 children : {2, 3, 4}) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<EffectRecord>().swap(EffectList);
    EnemyTable.push_back(MakeEnemy(500, 0, 0));
    EnemyTable.push_back(MakeEnemy(600, 10, 10));  // someone else's part
    EnemyTable.back().parentId = 777;
    for (i32 k = 0; k < children; ++k) {
      EnemyTable.push_back(MakeEnemy(501 + k, 10.0f * (f32)k, -20.0f * (f32)k));
      EnemyTable.back().parentId = 500;
    }
    EffectRecord& e = Add(4300);
    e.sourceId = 500;
    e.alpha = 1.0f;
    std::vector<Drawn> d = Pass(e.layer);
    if (children != 3) {
      EXPECT_TRUE(d.empty()) << children;
      continue;
    }
    ASSERT_EQ(d.size(), 3u);
    const i32 px[3] = {320, 310, 300}, py[3] = {240, 260, 280};
    for (i32 k = 0; k < 3; ++k) {
      EXPECT_EQ(d[(size_t)k].kind, Kind::Quad);
      EXPECT_EQ(d[(size_t)k].texture, &setFrames_[0]);
      EXPECT_EQ(d[(size_t)k].depth, 0.0f);
      const i32 order[4] = {k, (k + 1) % 3, (k + 2) % 3, k};
      for (i32 n = 0; n < 4; ++n) {
        EXPECT_EQ(d[(size_t)k].corners[2 * n], px[order[n]]) << k << " " << n;
        EXPECT_EQ(d[(size_t)k].corners[2 * n + 1], py[order[n]]) << k << " " << n;
      }
      // Frame 0 of the pulse: three quarters of 164.
      EXPECT_EQ(d[(size_t)k].colour, (123u << 24) | 0x00FF80u);
    }
  }
  // Its source gone, the field draws nothing and stays.
  EffectList[0].sourceId = 12345;
  EXPECT_TRUE(Pass(EffectList[0].layer).empty());
  EXPECT_EQ(EffectList.size(), 1u);
}

TEST_F(EffectDrawing, BeamChainGrowsPieceByPieceAlongItsSpin) {
  gScreenView.zoom = 2.0f;
  EffectRecord& e = Add(6970, 0, 0, 6);
  e.spin = 0.0f;
  std::vector<Drawn> d = Pass(e.layer);
  ASSERT_EQ(d.size(), 38u);
  auto halfHeight = [&](size_t i) { return (d[i].dest.bottom - d[i].dest.top) / 2; };
  // Piece 1 (t = 5): full width, (2 + 200) / 2 and (0.5 + 60) / 2.
  EXPECT_EQ(d[0].texture, &setFrames_[0]);
  EXPECT_EQ(d[1].texture, &setFrames_[1]);
  EXPECT_NEAR(halfHeight(0), 101, 1);
  EXPECT_NEAR(halfHeight(1), 30, 1);
  // Piece 5 (t = 1): a fifth of (50 + 200) / 2.
  EXPECT_NEAR(halfHeight(8), 25, 1);
  // Pieces from 6 on have no height yet but are still drawn; each is 50 further along.
  EXPECT_EQ(halfHeight(10), 0);
  EXPECT_EQ((d[2].dest.left + d[2].dest.right) / 2, 320 - 50);
  // Piece 19 at full width: (2 x 361 + 200) / zoom.
  std::vector<EffectRecord>().swap(EffectList);
  Add(7000, 0, 0, 24);
  d = Pass(EffectList[0].layer);
  ASSERT_EQ(d.size(), 38u);
  EXPECT_NEAR(halfHeight(36), 461, 1);
  EXPECT_EQ(d[36].colour, 0x40FFFFFFu);
}

TEST_F(EffectDrawing, TheLowerElectricSparkIsTheUpperOneUpsideDown) {
  Add(511, 0, 0, 2);
  Add(521, 0, 0, 2);
  for (EffectRecord& e : EffectList) e.scale = 1.0f;
  std::vector<Drawn> d = Pass(EffectList[0].layer);
  ASSERT_EQ(d.size(), 2u);
  ExpectRect(d[0].dest, 290, 210, 350, 270);
  ExpectRect(d[1].dest, 290, 270, 350, 210);
  ExpectRect(d[0].source, 128, 256, 255, 383);
  ExpectRect(d[1].source, 128, 256, 255, 383);
}

TEST_F(EffectDrawing, MissingFramesAndActionTexturesDrawNothing) {
  Fill(42, 0);
  Fill(18, 1);
  ActionModelSet[97].textures.resize(3);
  struct Case {
    i32 type, age;
    size_t drawn;
  };
  for (const Case& c : {Case{3600, 0, 0}, Case{1900, 0, 1}, Case{552, 0, 0}, Case{550, 2, 1}, Case{550, 3, 0}}) {
    std::vector<EffectRecord>().swap(EffectList);
    EffectRecord& e = Add(c.type, 0, 0, c.age);
    std::vector<Drawn> d = Pass(e.layer);
    EXPECT_EQ(d.size(), c.drawn) << c.type << " " << c.age;
  }
  // The boss fire's glow: a fixed orange under the opaque white core.
  Fill(18, 2);
  std::vector<EffectRecord>().swap(EffectList);
  Add(1900);
  std::vector<Drawn> d = Pass(EffectList[0].layer);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].colour, 0xFFFF8080u);
  EXPECT_EQ(d[1].colour, 0xFFFFFFFFu);
}

TEST_F(EffectDrawing, StageCellsAndSizesFollowTheirRules) {
  struct Case {
    i32 type, age;
    f32 scale, alpha;
    size_t layer;  // which sprite of the type
    RECT source;
    i32 hw, hh;
    u32 colour;
  };
  const Case cases[] = {
      {1001, 0, 1.0f, 1.0f, 0, {0, 0, 255, 255}, 70, 70, 0x80FF8080u},
      {1001, 0, 1.0f, 0.5f, 0, {0, 0, 255, 255}, 70, 70, 0x40FF0000u},
      {1910, 4, 1.0f, 1.0f, 1, {128, 128, 255, 255}, 160, 160, 0xFFFFFFFFu},
      {1910, 7, 1.0f, 1.0f, 1, {0, 128, 127, 255}, 120, 120, 0xFFFFFFFFu},
      {1920, 5, 1.0f, 1.0f, 0, {256, 0, 383, 127}, 60, 60, 0xFFFFFFFFu},
      {3910, 0, 0.5f, 1.0f, 0, {240, 80, 359, 159}, 16, 16, 0x80FFFFFFu},
      {3920, 0, 0.5f, 1.0f, 0, {0, 0, 127, 127}, 24, 48, 0x801020FFu},
      {4900, 0, 1.0f, 1.0f, 0, {0, 0, 255, 255}, 27, 27, 0x80FFFFFFu},
      {4900, 4, 1.0f, 1.0f, 1, {0, 0, 255, 255}, 32, 32, 0x40FFFFFFu},
      {4900, 4, 1.0f, 1.0f, 3, {0, 200, 49, 249}, 10, 10, 0xE1FFFFFFu},
      {5310, 0, 1.0f, 1.0f, 1, {128, 128, 255, 255}, 153, 153, 0xFFFFFFFFu},
      {5310, 1, 1.0f, 1.0f, 1, {128, 128, 255, 255}, 180, 180, 0xFFFFFFFFu},
      {5510, 0, 0.5f, 1.0f, 0, {0, 0, 255, 255}, 120, 120, 0xFFFFFFFFu},
      {5510, 0, 0.5f, 1.0f, 1, {0, 0, 255, 255}, 60, 60, 0xFFFFFFFFu},
      {6900, 0, 1.0f, 1.0f, 0, {0, 64, 127, 192}, 64, 64, 0x64FFFFFFu},
      {6900, 30, 1.0f, 1.0f, 0, {128, 192, 255, 320}, 64, 64, 0x64FFFFFFu},
      {6900, 30, 1.0f, 1.0f, 1, {320, 0, 383, 63}, 48, 48, 0xFFFFFFFFu},
      {6900, 0, 0.5f, 1.0f, 0, {0, 64, 127, 192}, -32, -32, 0x64FFFFFFu},
      {8510, 0, 0.5f, 0.74f, 0, {0, 0, 255, 255}, 240, 100, 0x2F8080FFu},
      {8510, 0, 0.5f, 0.75f, 0, {0, 0, 255, 255}, 240, 100, 0xBF8080FFu},
      {8721, 1, 1.0f, 1.0f, 0, {128, 0, 255, 127}, 800, 800, 0x40FF4000u},
      {8721, 1, 1.0f, 1.0f, 1, {128, 0, 255, 127}, 600, 600, 0xFFFFC0FFu},
      {8700, 2, 1.0f, 1.0f, 0, {0, 0, 127, 127}, 160, 160, 0x800080FFu},
      {7950, 1, 0.5f, 1.0f, 0, {0, 0, 255, 255}, 1200, 1200, 0x80FF8080u},
      {3600, 14, 1.0f, 1.0f, 0, {0, 0, 127, 127}, 64, 64, 0x40FFFFFFu},
  };
  for (const Case& c : cases) {
    std::vector<EffectRecord>().swap(EffectList);
    EffectRecord& e = Add(c.type, 0, 0, c.age);
    e.scale = c.scale;
    e.alpha = c.alpha;
    e.spin = 0.0f;
    std::vector<Drawn> d = Pass(e.layer);
    ASSERT_GT(d.size(), c.layer) << c.type << " layer " << std::hex << e.layer;
    const Drawn& x = d[c.layer];
    ExpectRect(x.source, c.source.left, c.source.top, c.source.right, c.source.bottom);
    EXPECT_EQ(x.dest.right - 320, c.hw) << c.type << " age " << c.age;
    EXPECT_EQ(x.dest.bottom - 240, c.hh) << c.type << " age " << c.age;
    EXPECT_EQ(x.colour, c.colour) << c.type << " age " << c.age;
  }
  // 3600 at age 14 and 15: frames 8 and 6.
  std::vector<EffectRecord>().swap(EffectList);
  Add(3600, 0, 0, 14);
  Add(3600, 0, 0, 15);
  std::vector<Drawn> d = Pass(EffectList[0].layer);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].texture, &setFrames_[8]);
  EXPECT_EQ(d[1].texture, &setFrames_[6]);
  // 3920 turned half a turn; the ball layers of 4900 upright.
  std::vector<EffectRecord>().swap(EffectList);
  Add(3920).spin = 0.0f;
  d = Pass(EffectList[0].layer);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].angle, (i32)RadianToAngle(3.1415927f));
  std::vector<EffectRecord>().swap(EffectList);
  Add(4900);
  d = Pass(EffectList[0].layer);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[1].kind, Kind::Rotated);
  EXPECT_EQ(d[2].kind, Kind::Upright);
  EXPECT_EQ(d[3].kind, Kind::Upright);
}

TEST_F(EffectDrawing, StageOneConesAdvanceTheirPhasesOnlyWhileRunning) {
  gPlayState.stage = 1;
  gPlayState.difficulty = 3;
  EnemyTable.push_back(MakeEnemy(12, 0, 0));
  EnemyTable.back().step = 1;
  EnemyTable.back().stepTimer = 50;
  EnemyTable.push_back(MakeEnemy(300, 0, 0));
  EnemyTable.back().kind = 950;
  EnemyTable.back().subStep = 200;
  f32 stage = ConeStagePhase, hard = ConeHardPhase;
  std::vector<Drawn> d = Pass(0x40);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(ConeStagePhase, stage + 0.15f);
  EXPECT_EQ(ConeHardPhase, hard + 0.04f);
  EXPECT_EQ(d[0].kind, Kind::Quad);
  EXPECT_EQ(d[0].colour, ((u32)(i32)(std::sin(ConeStagePhase) * 48.0f + 64.0f) << 24) | 0xFFFFFFu);
  // Angle 0, half opening 5 degrees: the cone opens toward the screen's left... of x minus R cos.
  EXPECT_EQ(d[0].corners[0], 320);
  EXPECT_EQ(d[0].corners[2], (i32)(320.0f - std::cos(-0.5f * 0.1745329f) * 1000.0f));
  EXPECT_EQ(d[0].corners[6], 320);
  gPause.active = 1;
  Pass(0x40);
  EXPECT_EQ(ConeStagePhase, stage + 0.15f);
  gPause.active = 0;
  EXPECT_EQ(Pass(0x20).size(), 0u);
  gPlayState.stage = 2;
  EXPECT_EQ(Pass(0x40).size(), 0u);
  gPlayState.stage = 10;
  gPlayState.difficulty = 2;
  EXPECT_EQ(Pass(0x40).size(), 1u);
}

TEST_F(EffectDrawing, ScreenFlashesFillTheScreen) {
  EffectRecord& e = Add(911);
  e.alpha = 1.0f;
  PlatformRecordingCalls().clear();
  EffectDraw(e.layer);
  size_t fills = 0;
  for (const RecordedCall& c : PlatformRecordingCalls()) {
    if (c.call != RecCall::Draw) continue;
    ++fills;
    ASSERT_GE(c.bytes.size(), sizeof(ScreenVertex));
    ScreenVertex v;
    memcpy(&v, c.bytes.data(), sizeof v);
    EXPECT_EQ(v.colour, 0x40FFFFFFu);
  }
  EXPECT_EQ(fills, 1u);
  EXPECT_TRUE(gDrawn.empty());
}

}  // namespace
