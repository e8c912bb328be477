// The missile draw, seen through plane models that keep what they were drawn with: which set and
// frame, the colour, scale, point, turns and texture scroll, and the blend mode in force.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../engine/device_test_util.h"
#include "engine/model.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "game/enemy/model_set.h"
#include "game/player/action_model_set.h"
#include "game/shell/game_scene.h"
#include "game/shell/pause.h"
#include "game/shot/missile.h"

namespace {

// Where a plane lives: a missile set, a player action's set or a numbered sprite set.
enum Owner { OWN_MISSILE, OWN_ACTION, OWN_TABLE };

// What a Plane held at the moment it was drawn, with the blend mode read at that same moment. The
// colour values belong to this draw only if coloured is true, and v only if scrolled is true,
// because a reset clears those flags but keeps the old numbers.
struct Drawn {
  i32 owner, set, frame;
  bool coloured;
  i32 colourCalls;  // since the reset: the globe resets the colour before giving its own
  f32 alpha, red, green, blue;
  f32 sx, sy, sz;
  f32 x, y;
  std::string turns;
  bool scrolled;
  f32 v;
  u32 blend;
};
// Global because the planes are called from inside MissileDraw and have no other way to reach the
// test; the order of entries is the order of drawing.
std::vector<Drawn> gDrawn;

// Turns the cached source and destination factors back into a blend mode; 0 stands for a pair that
// is neither Normal nor Add.
u32 BlendNow() {
  const RenderStateCache& c = GetRenderStateCache();
  u32 s = c.renderStates[DRS_SRCBLEND], d = c.renderStates[DRS_DESTBLEND];
  if (s == DBLEND_SRCALPHA && d == DBLEND_INVSRCALPHA) return BLEND_NORMAL;
  if (s == DBLEND_SRCALPHA && d == DBLEND_ONE) return BLEND_ADD;
  return 0;
}

// A model that draws nothing and only remembers. The setters store their values, UpdateTransform
// marks them as applied, and Draw appends the lot to gDrawn.
class Plane : public Model {
 public:
  Plane(i32 owner, i32 set, i32 frame) : owner_(owner), set_(set), frame_(frame) {}
  u32 ResetTransform() override {
    coloured_ = scrolled_ = false;
    colourCalls_ = 0;
    sx_ = sy_ = sz_ = 1.0f;
    x_ = y_ = 0.0f;
    turns_.clear();
    return 0;
  }
  void SetColor(f32 a, f32 r, f32 g, f32 b, i32 mesh) override {
    EXPECT_EQ(mesh, -1);
    coloured_ = true;
    ++colourCalls_;
    a_ = a, r_ = r, g_ = g, b_ = b;
  }
  void SetScale(f32 x, f32 y, f32 z) override { sx_ = x, sy_ = y, sz_ = z; }
  void SetPosition(f32 x, f32 y, f32) override { x_ = x, y_ = y; }
  void RotateX(i32 a) override { Turn("x", a); }
  void RotateY(i32 a) override { Turn("y", a); }
  void RotateZ(i32 a) override { Turn("z", a); }
  void SetTextureOffsetV(f32 v, i32 mesh) override {
    EXPECT_EQ(mesh, -1);
    scrolled_ = true;
    v_ = v;
  }
  void UpdateTransform(f32) override { updated_ = true; }
  void Draw() override {
    // Draw consumes the mark, so each drawing needs an UpdateTransform of its own before it.
    EXPECT_TRUE(updated_);
    updated_ = false;
    gDrawn.push_back({owner_, set_, frame_, coloured_, colourCalls_, a_, r_, g_, b_, sx_, sy_, sz_, x_, y_, turns_,
                      scrolled_, v_, BlendNow()});
  }

 private:
  // Joins the turns in call order, as in "y0 z0 x0", because rotations about different axes give
  // another result in another order.
  void Turn(const char* axis, i32 a) {
    if (!turns_.empty()) turns_ += " ";
    turns_ += axis + std::to_string(a);
  }
  i32 owner_, set_, frame_;
  bool coloured_ = false, scrolled_ = false, updated_ = false;
  i32 colourCalls_ = 0;
  f32 a_ = 1.0f, r_ = 1.0f, g_ = 1.0f, b_ = 1.0f, v_ = 0.0f;
  f32 sx_ = 1.0f, sy_ = 1.0f, sz_ = 1.0f, x_ = 0.0f, y_ = 0.0f;
  std::string turns_;
};

// The text Plane records for a single turn about z, built with the same angle conversion so that
// the rounding agrees.
std::string Z(f32 radians) { return "z" + std::to_string((i32)RadianToAngle(radians)); }
const f32 kPiF = 3.14159274f;

// Fills the global model tables with recording planes, so MissileDraw finds sprites without
// loading a file. The tables hold raw pointers while planes_ owns the objects, which is why
// TearDown empties the tables before the fixture is destroyed.
class MissileDrawing : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    std::vector<MissileRecord>().swap(MissileList);
    Forget();
    for (u32 s = 0; s < MISSILE_SET_COUNT; ++s) Fill(OWN_MISSILE, (i32)s, 5);
    for (i32 a : {72, 77, 78, 82, 88, 101, 105, 110, 117, 118, 155, 163, 168, 169, 187}) Fill(OWN_ACTION, a, 18);
    for (i32 k : {13, 38, 55, 56, 57, 63, 66, 69, 89, 116, 117, 122, 127, 135, 136, 161, 172, 173, 174, 175, 176,
                  190, 191, 193})
      Fill(OWN_TABLE, k, 36);
    gPlayState.frameIndex = 0;
    gPause.active = 0;
    // The globe's texture offsets live on from draw to draw, so without this they would depend on
    // the tests run before.
    MissileGlobeResetForTest();
    gDrawn.clear();
  }
  void TearDown() override {
    std::vector<MissileRecord>().swap(MissileList);
    Forget();
    MissileGlobeResetForTest();
    RecordingGraphics::TearDown();
  }
  static void Forget() {
    for (ModelSet& s : gModelSetTable.sets) {
      std::vector<Model*>().swap(s.planes);
      std::vector<Texture*>().swap(s.textures);
    }
    for (ModelSet& s : MissileSpriteSets) {
      std::vector<Model*>().swap(s.planes);
      std::vector<Texture*>().swap(s.textures);
    }
    for (ActionModelSetEntry& e : ActionModelSet) {
      std::vector<Model*>().swap(e.models);
      std::vector<Texture*>().swap(e.textures);
    }
  }
  // Replaces the frames of one set in the table chosen by owner, giving the texture list one null
  // entry per frame to keep both lists equally long. Planes it replaces stay alive in planes_
  // until the test ends.
  void Fill(i32 owner, i32 set, i32 frames) {
    std::vector<Model*>* list = owner == OWN_MISSILE ? &MissileSpriteSets[set].planes
                                : owner == OWN_ACTION ? &ActionModelSet[set].models
                                                      : &gModelSetTable.sets[set].planes;
    std::vector<Texture*>* textures = owner == OWN_MISSILE ? &MissileSpriteSets[set].textures
                                      : owner == OWN_ACTION ? &ActionModelSet[set].textures
                                                            : &gModelSetTable.sets[set].textures;
    list->clear();
    textures->clear();
    for (i32 f = 0; f < frames; ++f) {
      // Each plane is allocated on its own, so its address holds when planes_ grows and the raw
      // pointers in the tables stay valid.
      planes_.push_back(std::make_unique<Plane>(owner, set, f));
      list->push_back(planes_.back().get());
      textures->push_back(nullptr);
    }
  }
  // The returned reference is good until the next Add, since push_back may move the records.
  // Scale, alpha and the work values start at 1 because a zeroed record would be drawn with no
  // size or opacity.
  MissileRecord& Add(TypeId type, i32 age = 0) {
    MissileRecord m{};
    m.type = type;
    m.drawLayer = 0x40;
    m.age = age;
    m.scale = 1.0f;
    m.alpha = 1.0f;
    m.workValue1 = 1.0f;
    m.workValue2 = 1.0f;
    MissileList.push_back(m);
    return MissileList.back();
  }
  // Draws the list in one pass of that layer from a fresh log, starting in the Add mode; the
  // pass leaves Normal behind.
  std::vector<Drawn> Draw(u32 layer = 0x40) {
    gDrawn.clear();
    // Starting in Add exposes a layer that relies on Normal without the pass having set it.
    SetBlendMode(BLEND_ADD);
    MissileDraw(layer);
    EXPECT_EQ(BlendNow(), (u32)BLEND_NORMAL);
    return gDrawn;
  }
  // One missile of the type alone.
  std::vector<Drawn> One(TypeId type, i32 age = 0, f32 speed = 0.0f, f32 scale = 1.0f, f32 alpha = 1.0f) {
    std::vector<MissileRecord>().swap(MissileList);
    MissileRecord& m = Add(type, age);
    m.speed = speed;
    m.scale = scale;
    m.alpha = alpha;
    return Draw();
  }
  // "owner:set:frame blend" of each layer.
  static std::string Frames(const std::vector<Drawn>& d) {
    std::string out;
    for (const Drawn& l : d) {
      if (!out.empty()) out += " ";
      // "3:1A" reads as set 3, frame 1, additive. The owner is not part of the text, and any mode
      // other than Add is written as N.
      out += std::to_string(l.set) + ":" + std::to_string(l.frame) + (l.blend == BLEND_ADD ? "A" : "N");
    }
    return out;
  }
  std::vector<std::unique_ptr<Plane>> planes_;
};

TEST_F(MissileDrawing, PassSetsItsStatesInOrderAndDrawsOnlyItsLayer) {
  // States the pass must change, so each reaches the device.
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_FOGENABLE, 1);
  SetRenderState(DRS_ALPHABLENDENABLE, 0);
  // The three records cover one layer bit, none, and both, so the counts below show that the layer
  // is tested as a bit mask.
  Add(110).drawLayer = 0x08;
  Add(110).drawLayer = 0;
  Add(110).drawLayer = 0x08 | 0x40;
  // Drops the calls made by the setup above, so the first states recorded are those of the pass.
  PlatformRecordingCalls().clear();
  std::vector<Drawn> first = Draw(0x08);
  std::vector<std::pair<u32, u32>> states;
  // The pass also changes blend factors; just the four states whose order matters are kept.
  for (const auto& st : StateCalls())
    if (st.first == DRS_ZWRITEENABLE || st.first == DRS_ZENABLE || st.first == DRS_FOGENABLE ||
        st.first == DRS_ALPHABLENDENABLE)
      states.push_back(st);
  ASSERT_GE(states.size(), 4u);
  EXPECT_EQ(states[0], (std::pair<u32, u32>{DRS_ZWRITEENABLE, 0}));
  EXPECT_EQ(states[1], (std::pair<u32, u32>{DRS_ZENABLE, 0}));
  EXPECT_EQ(states[2], (std::pair<u32, u32>{DRS_FOGENABLE, 0}));
  EXPECT_EQ(states[3], (std::pair<u32, u32>{DRS_ALPHABLENDENABLE, 1}));
  EXPECT_EQ(first.size(), 2u);  // the 0x08 missile and the one of both bits
  EXPECT_EQ(Draw(0x10).size(), 0u);
  EXPECT_EQ(Draw(0x40).size(), 1u);
  EXPECT_EQ(Draw(0x20).size(), 0u);
}

TEST_F(MissileDrawing, EveryRecordStartsInNormalAndUnseenTypesDrawNothing) {
  Add(4000);  // ends on an additive glow
  Add(30);    // its first layer names no blend
  Add(70);
  Add(4950);
  Add(8122);
  std::vector<Drawn> d = Draw();
  ASSERT_EQ(d.size(), 5u);
  // 4000 gives the first three layers and 30 the last two. 88:0N directly after the additive 63:2A
  // shows that the mode returns to Normal between records.
  EXPECT_EQ(Frames(d), "63:0N 63:1A 63:2A 88:0N 88:0A");
}

TEST_F(MissileDrawing, RocketFlamesSitBehindAndFlicker) {
  std::vector<MissileRecord>().swap(MissileList);
  MissileRecord& m = Add(20);
  m.position = {100.0f, 50.0f, 0.0f};
  std::vector<Drawn> d = Draw();
  ASSERT_EQ(Frames(d), "3:1A 72:0N 3:0A");
  // The record's heading is 0, so behind means smaller x: 100 - 45 = 55.
  EXPECT_NEAR(d[0].x, 55.0f, 1e-4f);
  EXPECT_NEAR(d[0].y, 50.0f, 1e-4f);
  EXPECT_EQ(d[0].turns, Z(kPiF));
  EXPECT_NEAR(d[1].x, 100.0f, 1e-6f);
  // The small flame: squeezed at ages 0, 1, 4, 5, full at 2, 3; the body's frame by age / 3.
  struct Case {
    i32 age;
    f32 sy;
    i32 body;
  } cases[] = {{0, 0.3f, 0}, {1, 0.3f, 0}, {2, 1.0f, 0}, {3, 1.0f, 1}, {4, 0.3f, 1}, {5, 0.3f, 1}, {6, 1.0f, 2},
               {9, 0.3f, 0}};
  // Age 6 is 2 in the cycle of four, so the flame is full, and 6 / 3 = 2 picks the body frame. Age
  // 9 is 1 in that cycle, so it is squeezed, and 9 / 3 = 3 wraps round to frame 0.
  for (const Case& c : cases) {
    d = One(20, c.age);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_FLOAT_EQ(d[2].sy, c.sy) << c.age;
    EXPECT_FLOAT_EQ(d[2].sx, 1.0f);
    EXPECT_EQ(d[1].frame, c.body) << c.age;
  }
  // Other lengths behind the centre.
  struct Length {
    TypeId type;
    f32 length;
  } lengths[] = {{900, 45.0f}, {1800, 57.0f}, {1900, 40.0f}, {5600, 30.0f}};
  for (const Length& l : lengths) {
    d = One(l.type);
    ASSERT_EQ(d.size(), 3u) << l.type;
    // One leaves the missile at the origin, so x is the flame's length with its sign turned.
    EXPECT_NEAR(d[0].x, -l.length, 1e-4f) << l.type;
  }
}

TEST_F(MissileDrawing, ConditionalFlames) {
  // The pairs sit on both sides of each limit. Type 40 at age 50 is a bare body and at 51 gains
  // two flame layers; 4500 gains two more once its speed passes 1.0.
  struct Case {
    TypeId type;
    i32 age;
    f32 speed;
    size_t layers;
  } cases[] = {{40, 50, 0.0f, 1},   {40, 51, 0.0f, 3},   {3200, 0, 0.0f, 1}, {3510, 0, 0.5f, 3},
               {4500, 0, 1.0f, 3},  {4500, 0, 1.5f, 5},  {5910, 50, 0.0f, 1}, {5910, 51, 0.0f, 3},
               {8600, 50, 0.0f, 1}, {8600, 51, 0.0f, 3}, {8610, 10, 0.0f, 2}, {8610, 11, 0.0f, 4},
               {8630, 50, 0.0f, 1}, {8630, 51, 0.0f, 3}};
  for (const Case& c : cases) EXPECT_EQ(One(c.type, c.age, c.speed).size(), c.layers) << c.type << " " << c.age;
  // 5910's flames are of the narrow set and half as wide.
  std::vector<Drawn> d = One(5910, 52);
  // Age 52 is 0 in the flame's cycle of four, hence the squeezed 0.3 below, and 52 / 3 = 17 leaves
  // 2 after wrapping at three body frames.
  ASSERT_EQ(Frames(d), "4:1A 117:2N 4:0A");
  EXPECT_FLOAT_EQ(d[0].sx, 0.5f);
  EXPECT_FLOAT_EQ(d[2].sx, 0.5f);
  EXPECT_FLOAT_EQ(d[2].sy, 0.3f);
  EXPECT_FLOAT_EQ(d[1].sx, 0.75f);
}

TEST_F(MissileDrawing, ShellAndMineSizesFollowTheAge) {
  // Type 90 grows by a fifth per frame up to age 5, then shrinks and fades over ages 40 to 50: at
  // 45 it is (50 - 45) / 10 = 0.5. Type 91 fades the same way 50 frames later, and 105 shrinks
  // while its alpha stays 1.
  struct Case {
    TypeId type;
    i32 age;
    f32 sx, alpha;
  } cases[] = {{90, 0, 0.0f, 1.0f},  {90, 4, 0.8f, 1.0f},   {90, 5, 1.0f, 1.0f},   {90, 40, 1.0f, 1.0f},
               {90, 45, 0.5f, 0.5f}, {90, 50, 0.0f, 0.0f},  {91, 45, 1.0f, 1.0f},  {91, 95, 0.5f, 0.5f},
               {105, 5, 0.5f, 1.0f}, {105, 560, 0.0f, 1.0f}};
  for (const Case& c : cases) {
    std::vector<Drawn> d = One(c.type, c.age);
    ASSERT_FALSE(d.empty());
    EXPECT_NEAR(d[0].sx, c.sx, 1e-6f) << c.type << " " << c.age;
    EXPECT_NEAR(d[0].alpha, c.alpha, 1e-6f) << c.type << " " << c.age;
  }
  // 8700's shell: (3 - 2s, s, 1) with alpha s after age 40.
  std::vector<Drawn> d = One(8700, 45);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_FLOAT_EQ(d[0].sx, 2.0f);
  EXPECT_FLOAT_EQ(d[0].sy, 0.5f);
  EXPECT_FLOAT_EQ(d[1].alpha, 0.5f);
  d = One(8700, 50);
  EXPECT_FLOAT_EQ(d[0].sx, 3.0f);
  EXPECT_FLOAT_EQ(d[0].sy, 0.0f);
  EXPECT_FLOAT_EQ(d[0].alpha, 0.0f);
  // The thrown trap grows to full size at age 20; armed, it is its scale with the AS 78 glows.
  struct Trap {
    i32 age;
    f32 scale, size;
    size_t layers;
  } traps[] = {{10, 1.0f, 0.5f, 3}, {20, 1.0f, 1.0f, 3}, {1000, 0.4f, 0.4f, 5}, {1000, 3.0f, 1.0f, 5}};
  // Before age 20 the size is age / 20, so 10 gives 0.5. Once armed the scale counts instead, but
  // no further than 1: 3.0 is drawn at 1.0.
  for (const Trap& t : traps) {
    d = One(51, t.age, 0.0f, t.scale);
    ASSERT_EQ(d.size(), t.layers) << t.age;
    EXPECT_FLOAT_EQ(d[0].sx, t.size) << t.age;
    EXPECT_FLOAT_EQ(d[0].sz, 0.0f);
  }
  // Shock 81: half of w at 10 and at 130, nothing at 140.
  for (i32 age : {10, 130, 140}) {
    d = One(81, age);
    ASSERT_EQ(d.size(), 4u);
    f32 w = 1.5f;  // P10 is 0 at frame index 0
    // With w at 1.5 the fourth layer has alpha 0.75 at ages 10 and 130, the middle of its rise and
    // of its fall.
    EXPECT_NEAR(d[3].alpha, age == 140 ? 0.0f : 0.5f * w, 1e-6f) << age;
  }
}

TEST_F(MissileDrawing, BomberSizesAndSpinsBySerial) {
  struct Case {
    f32 scale, size;
  } cases[] = {{0.25f, 1.0f}, {1.0f, 2.0f}};
  for (const Case& c : cases) {
    std::vector<Drawn> d = One(135, 0, 0.0f, c.scale);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_FLOAT_EQ(d[0].sx, c.size);
  }
  std::vector<MissileRecord>().swap(MissileList);
  Add(135, 7).serial = 1;
  Add(135, 7).serial = 2;
  gPlayState.frameIndex = 4;
  std::vector<Drawn> d = Draw();
  // Three layers per record: d[0] to d[2] belong to serial 1 and d[3] to d[5] to serial 2.
  ASSERT_EQ(d.size(), 6u);
  // f = ((4 + 3 serial) / 3) mod 6; spin (5 serial + 21) degrees.
  EXPECT_EQ(d[0].frame, 2);
  // For serial 2, (4 + 6) / 3 gives 3, one frame ahead of serial 1 at (4 + 3) / 3 = 2, so bombers
  // of the same age do not move in step.
  EXPECT_EQ(d[3].frame, 3);
  EXPECT_EQ(d[0].turns, "z" + std::to_string(DegreeToAngle(26)));
  EXPECT_EQ(d[3].turns, "z" + std::to_string(DegreeToAngle(31)));
  // The upper layers of the same bomber use its body frame moved on by 6 and by 12: 3 + 6 = 9 and
  // 3 + 12 = 15.
  EXPECT_EQ(d[4].frame, 9);
  EXPECT_EQ(d[5].frame, 15);
}

TEST_F(MissileDrawing, StageFrameRules) {
  // Type 4400 holds each frame for five ages and wraps after eight: 35 / 5 and 39 / 5 give 7,
  // while 40 / 5 = 8 returns to 0.
  struct Case {
    TypeId type;
    i32 age;
    i32 set, frame;  // of the layer looked at
    size_t layer;
  } cases[] = {{4400, 0, 66, 0, 1}, {4400, 4, 66, 0, 1}, {4400, 35, 66, 7, 1}, {4400, 39, 66, 7, 2},
               {4400, 40, 66, 0, 1}, {3925, 9, 57, 0, 0}, {3925, 10, 57, 1, 0}, {7000, 100, 161, 4, 0},
               {8120, 5, 173, 2, 0}, {8125, 3, 174, 1, 0}};
  for (const Case& c : cases) {
    std::vector<Drawn> d = One(c.type, c.age);
    // Makes sure the layer exists before it is indexed.
    ASSERT_GT(d.size(), c.layer) << c.type;
    EXPECT_EQ(d[c.layer].set, c.set) << c.type << " " << c.age;
    EXPECT_EQ(d[c.layer].frame, c.frame) << c.type << " " << c.age;
  }
  EXPECT_EQ(Frames(One(4400, 0)), "66:8A 66:0N 66:0A");
  // 7000 after age 100 picks its frames by speed; 7050 has no age condition.
  struct Speed {
    TypeId type;
    i32 age;
    f32 speed;
    i32 body;
  } speeds[] = {{7000, 105, 3.0f, 6}, {7000, 105, 5.0f, 12}, {7000, 105, 1.0f, 0}, {7000, 90, 5.0f, 0},
                {7050, 0, 2.5f, 6},   {7050, 0, 5.0f, 12},   {7050, 0, 2.0f, 0}};
  // The steps lie above the limits, not on them: 7050 at speed 2.0 keeps frame 0 and at 2.5 takes
  // 6. 7000 at age 90 ignores even speed 5.0.
  for (const Speed& s : speeds) {
    std::vector<Drawn> d = One(s.type, s.age, s.speed);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].frame, s.body) << s.type << " " << s.speed;
    EXPECT_EQ(d[1].frame, s.body + 1);
  }
}

TEST_F(MissileDrawing, StageEightCountersAndPassLayer) {
  // For these types target serves as a counter and a frame lasts three counts: 2 / 3 is 0 and 3 /
  // 3 is 1. The largest value must be divided as unsigned; read as a signed -1 it would give frame
  // 0 instead of 1.
  struct Case {
    TypeId type;
    u32 target;
    i32 set, frame;
  } cases[] = {{8200, 0, 175, 0}, {8200, 2, 175, 0}, {8200, 3, 175, 1}, {8200, 0xFFFFFFFFu, 175, 1},
               {8201, 6, 176, 2}, {8210, 0, 175, 0}, {8211, 4, 176, 1}};
  for (const Case& c : cases) {
    std::vector<MissileRecord>().swap(MissileList);
    Add(c.type).target = c.target;
    std::vector<Drawn> d = Draw();
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d[0].set, c.set);
    EXPECT_EQ(d[0].frame, c.frame) << c.type << " " << c.target;
  }
  std::vector<MissileRecord>().swap(MissileList);
  // One record in two layers is drawn once in each pass, and the frame follows the layer of the
  // pass: 1 for 0x40, 2 for 0x20.
  Add(8101).drawLayer = 0x40 | 0x20;
  std::vector<Drawn> d = Draw(0x40);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].frame, 1);
  d = Draw(0x20);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].frame, 2);
  // 5500 under the enemies is grey.
  for (u32 layer : {0x08u, 0x40u}) {
    std::vector<MissileRecord>().swap(MissileList);
    Add(5500).drawLayer = layer;
    d = Draw(layer);
    ASSERT_EQ(Frames(d), "89:0N 89:1N 89:2A 89:3A");
    f32 grey = layer == 0x08 ? 0.85f : 1.0f;
    EXPECT_FLOAT_EQ(d[0].red, grey);
    EXPECT_FLOAT_EQ(d[1].blue, grey);
    // The additive layers keep full brightness in both passes; the grey applies to the two Normal
    // ones.
    EXPECT_FLOAT_EQ(d[2].red, 1.0f);
  }
}

TEST_F(MissileDrawing, BombColoursAndGlowFade) {
  // As workValue1 falls to 0, 6940 turns from white to pure red and 6950 to pure blue. The glow of
  // 6100 is 0.85 * (2 * alpha - 1), so alpha 0.75 gives 0.425 and alpha 0.5 puts it out.
  struct Case {
    TypeId type;
    f32 work, alpha;
    f32 red, green, blue, glow;
  } cases[] = {{6940, 1.0f, 1.0f, 1, 1, 1, 0.85f}, {6940, 0.0f, 1.0f, 1, 0, 0, 0.85f},
               {6950, 0.0f, 1.0f, 0, 0, 1, 0.85f}, {6100, 1.0f, 0.5f, 1, 1, 1, 0.0f},
               {6100, 1.0f, 0.75f, 1, 1, 1, 0.425f}, {6100, 1.0f, 1.0f, 1, 1, 1, 0.85f}};
  for (const Case& c : cases) {
    std::vector<MissileRecord>().swap(MissileList);
    MissileRecord& m = Add(c.type);
    m.workValue1 = c.work;
    m.alpha = c.alpha;
    std::vector<Drawn> d = Draw();
    ASSERT_EQ(d.size(), 3u);
    // The rows of 6100 are there for the glow, so their colours are not compared.
    if (c.type != 6100) {
      EXPECT_FLOAT_EQ(d[0].red, c.red) << c.type;
      EXPECT_FLOAT_EQ(d[0].green, c.green) << c.type;
      EXPECT_FLOAT_EQ(d[0].blue, c.blue) << c.type;
    }
    EXPECT_NEAR(d[1].alpha, c.glow, 1e-6f) << c.type << " " << c.alpha;
  }
  EXPECT_EQ(One(6950)[0].frame, 18);
}

TEST_F(MissileDrawing, PulsesGlowInStep) {
  // At F mod 50 = 0, G1 is 0.85 and G2 is 0.75; a quarter period on they peak together.
  gPlayState.frameIndex = 100;
  std::vector<Drawn> d = One(3910);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_FLOAT_EQ(d[1].alpha, 0.85f);
  EXPECT_FLOAT_EQ(d[2].alpha, 0.75f);
  // 12 of 50 frames is just short of the quarter period, so the expected values use the sine
  // itself instead of the peak.
  gPlayState.frameIndex = 12;
  d = One(3910);
  f32 p = sinf(6.2831855f * 12.0f / 50.0f);
  EXPECT_FLOAT_EQ(d[1].alpha, 0.85f + 0.15f * p);
  EXPECT_FLOAT_EQ(d[2].alpha, 0.75f + 0.25f * p);
  // 3905's glow grows from age 3000 to full size at 3010.
  gPlayState.frameIndex = 0;
  EXPECT_EQ(One(3905, 2999).size(), 1u);
  d = One(3905, 3005);
  ASSERT_EQ(d.size(), 3u);
  // Age 3005 is halfway through the ten frames of growth, which gives the factor 0.5; the rest is
  // the full size, 0.95 * 1.5 = 1.425.
  EXPECT_FLOAT_EQ(d[1].sx, 0.5f * 0.95f * 1.5f);
  d = One(3905, 3020);
  // Past 3010 the growth factor stays at 1, so age 3020 is no larger than 3010.
  EXPECT_FLOAT_EQ(d[2].sx, 0.95f * 1.5f);
}

TEST_F(MissileDrawing, MissingFramesDrawNothingAndTheRecordGoesOn) {
  Forget();
  Fill(OWN_MISSILE, MISSILE_SET_BACK_FIRE, 2);
  Add(20);    // its weapon's sprites were never loaded
  Add(1900);  // nor its stage's
  std::vector<Drawn> d = Draw();
  // Each missile still shows its two flames, and its absent body between them is passed over
  // without ending the record or the pass.
  EXPECT_EQ(Frames(d), "3:1A 3:0A 3:1A 3:0A");
}

TEST_F(MissileDrawing, GlobeScrollsPerDrawnRecordUnlessPaused) {
  Add(8640).age = 0;
  Add(8640).age = 0;
  std::vector<Drawn> d = Draw();
  // Five layers per globe, so d[5] is the first layer of the second record.
  ASSERT_EQ(d.size(), 10u);
  EXPECT_EQ(d[0].colourCalls, 2);
  EXPECT_EQ(d[3].colourCalls, 2);
  EXPECT_TRUE(d[0].scrolled);
  EXPECT_FLOAT_EQ(d[0].v, 0.0125f);
  EXPECT_FLOAT_EQ(d[1].v, -0.0135f);
  // The offset is shared by the records and moves on by 0.0125 for each one drawn: 0.0125 for the
  // first and 0.025 for the second.
  EXPECT_FLOAT_EQ(d[5].v, 0.025f);
  EXPECT_FALSE(d[2].scrolled);
  EXPECT_EQ(d[0].turns, "y0 z0 x0");
  EXPECT_EQ(d[3].turns, "");
  EXPECT_FLOAT_EQ(d[0].sx, 0.1f);
  EXPECT_FLOAT_EQ(d[0].alpha, 0.6f);
  EXPECT_FLOAT_EQ(d[4].green, 0.25f);
  d = Draw();
  // Two more records were drawn, so the offset has gone from 0.025 through 0.0375 to 0.05.
  EXPECT_FLOAT_EQ(d[5].v, 0.05f);
  gPause.active = 1;
  d = Draw();
  // While paused the globe is still drawn, but with the offset it had reached.
  EXPECT_FLOAT_EQ(d[5].v, 0.05f);
  gPause.active = 0;
  // The second row has its own offsets and colours.
  std::vector<MissileRecord>().swap(MissileList);
  Add(8641);
  gPlayState.frameIndex = 3;
  d = Draw();
  ASSERT_EQ(d.size(), 5u);
  // 8641 begins at its own first step although the offset of 8640 already stands at 0.05.
  EXPECT_FLOAT_EQ(d[0].v, 0.0125f);
  EXPECT_FLOAT_EQ(d[0].red, 0.5f);
  // The expected turn multiplies the converted angle by 10 instead of converting 30 degrees; with
  // whole-number angles the two can differ by rounding.
  EXPECT_EQ(d[0].turns, "y" + std::to_string(10 * DegreeToAngle(3)) + " z" + std::to_string(10 * DegreeToAngle(3)) +
                            " x" + std::to_string(10 * DegreeToAngle(3)));
  for (const Drawn& l : d) EXPECT_EQ(l.blend, (u32)BLEND_ADD);
}

}  // namespace
