/*
 * Checks on-screen messages: words that rise and vanish, and caution markers that follow an enemy.
 * MessageAdd appends to MessageList, MessageUpdate ages, moves and removes the entries and plays
 * the beeps, and MessageDraw sends quads to the device, which DrawnQuads reads back from the
 * recorded calls. Where one moment matters, a test writes the age straight into the list instead
 * of updating up to it. Recorded calls pile up across draws, so they have to be cleared ahead of
 * the draw that is measured.
 */
#include <algorithm>
#include <cmath>

#include "effect_fixture.h"

namespace {

// The quads the texture draws handed the device: (left, top, right, bottom, alpha byte).
struct Quad {
  f32 left, top, right, bottom;
  u32 alpha;
};
// Reduces each recorded draw of at least four vertices to its bounding box, so the vertex order
// does not matter. For a turned picture the box is larger than the picture, but its centre is the
// same.
std::vector<Quad> DrawnQuads() {
  std::vector<Quad> out;
  for (const RecordedCall& c : PlatformRecordingCalls()) {
    if (c.call != RecCall::Draw) continue;
    std::vector<TexturedScreenVertex> v = TexturedVertices(c.bytes);
    if (v.size() < 4) continue;
    // The colour keeps alpha in its top byte; the first vertex speaks for the whole quad.
    Quad q = {v[0].x, v[0].y, v[0].x, v[0].y, v[0].colour >> 24};
    for (const TexturedScreenVertex& p : v) {
      q.left = std::min(q.left, p.x);
      q.top = std::min(q.top, p.y);
      q.right = std::max(q.right, p.x);
      q.bottom = std::max(q.bottom, p.y);
    }
    out.push_back(q);
  }
  return out;
}

// Gives the messages valid blank pictures and switches the assist displays on in a stage other
// than the tutorial, stage 0. Tests that want them off change these globals themselves.
class Messages : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    for (int i = 0; i < 4; ++i) MessageTextures[i] = CreateBlankTexture(128, 128, 1, nullptr);
    EffectTextures.shotit = CreateBlankTexture(256, 256, 1, nullptr);
    EffectTextures.shotitB = CreateBlankTexture(256, 256, 1, nullptr);
    EffectTextures.shotitC = CreateBlankTexture(256, 256, 1, nullptr);
    gConfigRecord.skit = 1;
    gPlayState.stage = 1;
  }
  void TearDown() override {
    // Releases the three shotit pictures made in SetUp and must run before the base fixture is
    // torn down.
    EffectExit();
    gConfigRecord.skit = 0;
    EffectTest::TearDown();
  }
};

const f32 kWordAt[3] = {40.0f, -60.0f, 3.0f};

TEST_F(Messages, WordRisesIsDrawnLastAtAgeFortyOneAndGoesWithTheNextUpdate) {
  MessageAdd(kWordAt, 3, 123);
  ASSERT_EQ(MessageList.size(), 1u);
  EXPECT_EQ(MessageList[0].age, 0);
  EXPECT_EQ(MessageList[0].enemyId, 123);
  for (int i = 0; i < 41; ++i) MessageUpdate();
  ASSERT_EQ(MessageList.size(), 1u);
  EXPECT_EQ(MessageList[0].age, 41);
  // 41 updates of 1.5 lift the word by 61.5, from -60 to 1.5. The forty-second update removes it.
  EXPECT_FLOAT_EQ(MessageList[0].position[1], -60.0f + 41 * 1.5f);
  PlatformRecordingCalls().clear();
  MessageDraw();
  EXPECT_EQ(DrawnQuads().size(), 1u);
  MessageUpdate();
  EXPECT_TRUE(MessageList.empty());
}

TEST_F(Messages, WordSizeAndFlickerFollowItsAge) {
  // w and h are half sizes in pixels. Past age 20 the word widens by 1.5 and flattens by 2.5 per
  // update: at age 30 that is 50 + 15 = 65 by 50 - 25 = 25. A zoom of 2 halves both.
  struct Case {
    i32 age;
    f32 zoom;
    f32 w, h;
    u32 alpha;
  };
  const Case cases[] = {
      {0, 1.0f, 50, 50, 0xE1}, {20, 1.0f, 50, 50, 0xE1}, {30, 1.0f, 65, 25, 0xE1},
      {31, 1.0f, 66.5f, 22.5f, 0x60}, {30, 2.0f, 32.5f, 12.5f, 0xE1},
  };
  for (const Case& c : cases) {
    ClearPools();
    gScreenView.zoom = c.zoom;
    gScreenView.centreX = 10.0f;
    gScreenView.centreY = 20.0f;
    MessageAdd(kWordAt, 0, 0);
    MessageList[0].age = c.age;
    PlatformRecordingCalls().clear();
    MessageDraw();
    std::vector<Quad> q = DrawnQuads();
    ASSERT_EQ(q.size(), 1u) << c.age;
    // Both world axes run against the screen's. At zoom 1, sx = 320 - (40 - 10) = 290 and sy = 240
    // - (-60 - 20) = 320.
    f32 sx = 320.0f - (kWordAt[0] - 10.0f) / c.zoom, sy = 240.0f - (kWordAt[1] - 20.0f) / c.zoom;
    // Edges are cut to whole pixels; the engine adds its own half-pixel offset.
    f32 offset = q[0].left - (f32)(i32)(sx - c.w);
    // The offset found on the left edge has to fit the other three edges as well. At age 31 the
    // right edge is 290 + 66.5 = 356.5, cut to 356.
    EXPECT_EQ(q[0].top - offset, (f32)(i32)(sy - c.h)) << c.age;
    EXPECT_EQ(q[0].right - offset, (f32)(i32)(sx + c.w)) << c.age;
    EXPECT_EQ(q[0].bottom - offset, (f32)(i32)(sy + c.h)) << c.age;
    EXPECT_LE(std::abs(offset), 0.5f);
    EXPECT_EQ(q[0].alpha, c.alpha) << c.age;
  }
}

TEST_F(Messages, CautionMarkerFollowsItsEnemyBeepsFourTimesAndGoesAfterIt) {
  EnemyTable.push_back(MakeEnemy(150, 100.0f, 50.0f));
  MessageAdd(kWordAt, 4, 150);
  std::vector<int> beeps;
  for (int u = 0; u < 70; ++u) {
    ReopenSoundGates();
    MessageUpdate();
    std::vector<i32> played = PlayedSounds();
    if (std::find(played.begin(), played.end(), 54) != played.end()) beeps.push_back(u);
    // The enemy moves after the update, so the last of the 70 updates has seen 69 moves, and the
    // marker ends at 169 and not at 170.
    EnemyTable[0].position[0] += 1.0f;
  }
  EXPECT_EQ(beeps, (std::vector<int>{0, 15, 30, 45}));
  ASSERT_EQ(MessageList.size(), 1u);
  EXPECT_EQ(MessageList[0].position[0], 100.0f + 69.0f);
  EXPECT_EQ(MessageList[0].position[2], 7.0f);
  PlatformRecordingCalls().clear();
  MessageDraw();
  EXPECT_EQ(DrawnQuads().size(), 1u + 3u * 2u);  // the ring, then three marks of two pictures

  // Without its enemy the marker goes at the next update, well before its time is up.
  EnemyTable.clear();
  MessageUpdate();
  EXPECT_TRUE(MessageList.empty());

  // With the assist displays off: no beep, but the marker still lives out its 150 updates.
  gConfigRecord.skit = 0;
  EnemyTable.push_back(MakeEnemy(151, 0.0f, 0.0f));
  MessageAdd(kWordAt, 5, 151);
  ReopenSoundGates();
  int updates = 0;
  for (; !MessageList.empty() && updates < 400; ++updates) MessageUpdate();
  // The count includes the update that removes the marker: 150 that it lives through and one more.
  EXPECT_EQ(updates, 151);
  EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(Messages, CautionRingAndMarksShrinkInHoldAndGrowOut) {
  gScreenView.zoom = 1.0f;
  EnemyTable.push_back(MakeEnemy(160, 0.0f, 0.0f));
  // At age 10 the strength is 0.5: the ring's alpha is 64 * 0.5 = 32, a mark's 255 * 0.5 cut to
  // 127, and the radius 30 + 50 = 80. For kind 5 at age 140 the pulse and the fade multiply to
  // 0.375, giving 24 and 95, with the radius at 60 + 75 = 135.
  struct Case {
    i32 kind, age;
    f32 ringHalf;
    u32 ringAlpha, markAlpha;
    f32 radius;
  };
  // age 60: trunc(60 / 2) even, so the pulse lowers the strength to 0.75.
  const Case cases[] = {
      {4, 10, 48, 32, 127, 30 + 0.5f * 100},  // trunc(10 / 2) odd: no pulse
      {4, 62, 48, 64, 255, 30},
      {4, 60, 48, 48, (u32)(i32)(255 * 0.75f), 30},
      {5, 140, 96, (u32)(i32)(64 * 0.75f * 0.5f), (u32)(i32)(255 * 0.75f * 0.5f), 60 + 0.75f * 100},
  };
  for (const Case& c : cases) {
    ClearPools();
    MessageAdd(kWordAt, c.kind, 160);
    // Replaces the position given to MessageAdd, so that the marks are measured around the screen
    // centre at 320, 240.
    MessageList[0].position[0] = 0.0f;
    MessageList[0].position[1] = 0.0f;
    MessageList[0].age = c.age;
    PlatformRecordingCalls().clear();
    MessageDraw();
    std::vector<Quad> q = DrawnQuads();
    ASSERT_EQ(q.size(), 7u);
    EXPECT_NEAR(q[0].right - q[0].left, 2 * c.ringHalf, 0.01f) << c.age;
    EXPECT_EQ(q[0].alpha, c.ringAlpha) << c.age;
    EXPECT_EQ(q[1].alpha, c.markAlpha) << c.age;
    // The middle mark (i = 0) sits at the angle 2 pi u from the centre, r away.
    f32 u = (c.age >= 20 && c.age <= 130) ? (f32)(c.age - 20) / 110.0f : 0.0f;
    // The turn happens between ages 20 and 130: at age 62, u = 42 / 110, about 0.38 of a full
    // circle. Outside that span u is 0 and the mark sits straight left of the centre.
    f32 t = 2.0f * kPi * u;
    // Quad 0 is the ring and quads 1 and 2 are the first mark's two pictures, so quad 3 belongs to
    // the middle mark.
    f32 cx = (q[3].left + q[3].right) / 2.0f, cy = (q[3].top + q[3].bottom) / 2.0f;
    EXPECT_NEAR(cx, 320.0f - c.radius * std::cos(t), 1.5f) << c.age;
    EXPECT_NEAR(cy, 240.0f - c.radius * std::sin(t), 1.5f) << c.age;
  }
}

TEST_F(Messages, AssistDisplaysOffShowNothingOutsideTheTutorial) {
  MessageAdd(kWordAt, 1, 0);
  gConfigRecord.skit = 0;
  gPlayState.stage = 2;
  PlatformRecordingCalls().clear();
  MessageDraw();
  EXPECT_TRUE(DrawnQuads().empty());
  MessageUpdate();
  EXPECT_EQ(MessageList[0].age, 1);  // still ages
  // Stage 0 draws the word although the assist displays are still off.
  gPlayState.stage = 0;
  MessageDraw();
  EXPECT_EQ(DrawnQuads().size(), 1u);
}

TEST_F(Messages, OtherKindsOnlyAgeAndMissingTexturesDrawNothing) {
  MessageAdd(kWordAt, 9, 0);
  MessageAdd(kWordAt, -1, 0);
  // Kinds without a rule are neither moved nor removed, however old they get.
  for (int i = 0; i < 300; ++i) MessageUpdate();
  ASSERT_EQ(MessageList.size(), 2u);
  EXPECT_EQ(MessageList[0].age, 300);
  EXPECT_EQ(MessageList[0].position[1], kWordAt[1]);
  PlatformRecordingCalls().clear();
  MessageDraw();
  EXPECT_TRUE(DrawnQuads().empty());

  // A pack without the word pictures: the textures are invalid and nothing is drawn.
  MessageExit();
  MessageInit();
  // The first four pointers are set even though the pictures did not load, so a null check alone
  // would not stop the draw.
  for (int i = 0; i < 4; ++i) ASSERT_NE(MessageTextures[i], nullptr);
  EXPECT_EQ(MessageTextures[4], nullptr);
  MessageAdd(kWordAt, 2, 0);
  PlatformRecordingCalls().clear();
  MessageDraw();
  EXPECT_TRUE(DrawnQuads().empty());
  EXPECT_TRUE(LoggedPair("Message", "Init"));
  EXPECT_TRUE(LoggedPair("Message", "Exit"));
}

}  // namespace
