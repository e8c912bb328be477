// The play field's services: the camera follow, the view and arena tests on both sides of their
// bounds, the arena outline and the tutorial banners.
#include "game/shell/play_hud.h"

#include <cmath>

#include "../../engine/device_test_util.h"
#include "engine/primitive3d.h"

#include <cmath>
#include <cstring>
#include "engine/camera.h"
#include "engine/matrix.h"
#include "engine/primitive2d.h"
#include "game/shell/talk.h"
#include "play_fixture.h"

namespace {

// These tests only read and write numbers in global records, so the plain fixture is enough and no
// graphics device is started.
class PlayHud : public PlayFixture {};

// The view reaches 320 * zoom to each side of the centre and 240 * zoom up and down, plus the
// margin; a point exactly on a bound is outside. With zoom 2 and centre (100, -50), x must lie
// between -540 and 740 and y between -530 and 430.
TEST_F(PlayHud, ViewTestsAreStrictOnEveryBound) {
  struct Case {
    f32 zoom, cx, cy, margin, x, y;
    bool inX, inY;
  } cases[] = {
      {1.0f, 0.0f, 0.0f, 0.0f, 319.9f, 239.9f, true, true},
      {1.0f, 0.0f, 0.0f, 0.0f, 320.0f, 0.0f, false, true},
      {1.0f, 0.0f, 0.0f, 0.0f, -320.0f, -240.0f, false, false},
      {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 240.0f, true, false},
      {1.0f, 0.0f, 0.0f, 10.0f, 329.9f, -249.9f, true, true},
      {1.0f, 0.0f, 0.0f, 10.0f, 330.0f, 250.0f, false, false},
      {1.0f, 0.0f, 0.0f, -20.0f, 300.0f, 219.0f, false, true},  // a negative margin shrinks
      {1.0f, 0.0f, 0.0f, -20.0f, 299.0f, 220.0f, true, false},
      {2.0f, 100.0f, -50.0f, 0.0f, 739.0f, 429.0f, true, true},
      {2.0f, 100.0f, -50.0f, 0.0f, 740.0f, 430.0f, false, false},
      {2.0f, 100.0f, -50.0f, 0.0f, -540.0f, -530.0f, false, false},
      {2.0f, 100.0f, -50.0f, 0.0f, -539.0f, -529.0f, true, true},
  };
  for (const Case& c : cases) {
    gScreenView.zoom = c.zoom;
    gScreenView.centreX = c.cx;
    gScreenView.centreY = c.cy;
    // The array holds just two values, so the view tests may read no more than x and y.
    const f32 p[2] = {c.x, c.y};
    EXPECT_EQ(GameInViewX(p, c.margin), c.inX) << c.x << " " << c.margin;
    EXPECT_EQ(GameInViewY(p, c.margin), c.inY) << c.y << " " << c.margin;
    EXPECT_EQ(GameInView(p, c.margin), c.inX && c.inY) << c.x << "," << c.y;
  }
}

// The arena is centred on the origin and the margin is added to both half sizes: with half width
// 100, a margin of 10 puts the bound at 110 and one of -10 at 90. Points on the bound are outside.
TEST_F(PlayHud, ArenaTestsAreStrict) {
  gPlayState.arenaHalfWidth = 100.0f;
  gPlayState.arenaHalfHeight = 50.0f;
  struct Case {
    f32 margin, x, y;
    bool in;
  } cases[] = {{0.0f, 99.9f, 49.9f, true},   {0.0f, 100.0f, 0.0f, false}, {0.0f, 0.0f, -50.0f, false},
               {0.0f, -99.9f, -49.9f, true}, {10.0f, 109.9f, 59.9f, true}, {10.0f, -110.0f, 0.0f, false},
               {-10.0f, 90.0f, 0.0f, false}, {-10.0f, 0.0f, 39.9f, true}};
  for (const Case& c : cases) {
    const f32 p[2] = {c.x, c.y};
    EXPECT_EQ(GameInArena(p, c.margin), c.in) << c.x << "," << c.y << " " << c.margin;
  }
}

// A radius of 0 or less means there is no circle, so every point passes. Otherwise the distance
// must be less than radius + margin. The point (60, 80) is exactly 100 away and fails at margin 0,
// but passes at 0.5.
TEST_F(PlayHud, ArenaCircle) {
  const f32 far[2] = {1.0e6f, -1.0e6f};
  for (f32 r : {0.0f, -5.0f}) {
    gPlayState.arenaRadius = r;
    EXPECT_TRUE(GameInArenaCircle(far, 0.0f)) << "no round arena";
  }
  gPlayState.arenaRadius = 100.0f;
  const f32 onEdge[2] = {60.0f, 80.0f}, inside[2] = {60.0f, 79.9f};
  EXPECT_FALSE(GameInArenaCircle(onEdge, 0.0f));
  EXPECT_TRUE(GameInArenaCircle(inside, 0.0f));
  EXPECT_TRUE(GameInArenaCircle(onEdge, 0.5f));
  EXPECT_FALSE(GameInArenaCircle(inside, -1.0f));
  // A hair beyond the edge of a large arena.
  gPlayState.arenaRadius = 5000.0f;
  // The point (4000, 3000) would be exactly 5000 away. This one lies about 0.0001 further out,
  // less than the gap between neighbouring floats near 5000, and must still be rejected.
  const f32 justOut[2] = {4000.0f, 3000.0002f};
  EXPECT_FALSE(GameInArenaCircle(justOut, 0.0f));
}

// The banner spends 100 frames in state 100, 200 in state 200 and 50 in state 900, then turns
// inactive, which makes 350.
TEST_F(PlayHud, BannerLastsThreeHundredFiftyFrames) {
  GCommentShow(3);
  EXPECT_EQ(gGComment.active, 1);
  EXPECT_EQ(gGComment.number, 3);
  EXPECT_EQ(gGComment.state, 100);
  EXPECT_EQ(gGComment.timer, 0);
  int frames = 0;
  std::vector<std::pair<int, i32>> changes;
  i32 state = gGComment.state;
  // The limit keeps a banner that never ends from hanging the test.
  while (gGComment.active && frames < 1000) {
    GCommentUpdate();
    ++frames;
    // The assignment inside the pair both records the new state and remembers it for the next
    // comparison.
    if (gGComment.state != state) changes.push_back({frames, state = gGComment.state});
  }
  EXPECT_EQ(frames, 350);
  EXPECT_EQ(changes, (std::vector<std::pair<int, i32>>{{100, 200}, {300, 900}}));
  GCommentUpdate();
  EXPECT_EQ(gGComment.active, 0);
}

TEST_F(PlayHud, TalkFreezesTheBannerAndASecondShowRestarts) {
  GCommentShow(1);
  // The first 100 updates use up state 100. The timer restarts with each state, so the remaining
  // 50 leave it at 50 in state 200.
  for (int i = 0; i < 150; ++i) GCommentUpdate();
  EXPECT_EQ(gGComment.state, 200);
  EXPECT_EQ(gGComment.timer, 50);
  g_talk.active = 1;
  for (int i = 0; i < 500; ++i) GCommentUpdate();
  EXPECT_EQ(gGComment.state, 200);
  EXPECT_EQ(gGComment.timer, 50);
  // The talk record is not covered by ResetPlayForTest; left active, it would freeze the banner in
  // other tests as well.
  g_talk.active = 0;
  GCommentUpdate();
  EXPECT_EQ(gGComment.timer, 51);
  // A second show does not wait for the first: the number is replaced and the sequence starts
  // again from state 100.
  GCommentShow(5);
  EXPECT_EQ(gGComment.number, 5);
  EXPECT_EQ(gGComment.state, 100);
  EXPECT_EQ(gGComment.timer, 0);
  gGComment = GCommentState{};
}

// Joins the recording device with the small play and adds a camera, which GameCameraUpdate places.
// TearDown releases the camera and any banner pictures before the device goes, and clears the
// pointers, since the records holding them are global.
class HudGraphics : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    ResetPlayForTest();
    gScreenView.camera = CreateCamera();
    PlatformRecordingCalls().clear();
  }
  void TearDown() override {
    if (gScreenView.camera) gScreenView.camera->Release();
    gScreenView.camera = nullptr;
    if (gGComment.picture) gGComment.picture->Release();
    if (gGComment.glowPicture) gGComment.glowPicture->Release();
    gGComment = GCommentState{};
    ResetPlayForTest();
    RecordingGraphics::TearDown();
  }
  static ScreenVertex Plain(const RecordedCall& c, size_t i) {
    ScreenVertex v;
    memcpy(&v, c.bytes.data() + i * sizeof v, sizeof v);
    return v;
  }
};

// The centre can move by arena half size - view half size, never less than 0. Mode 1 clamps the
// player's position to that limit: half width 1000 at zoom 2 gives 1000 - 640 = 360, so 500
// becomes 360. Mode 2 scales the position by limit / half size: -500 * 360 / 1000 = -180.
TEST_F(HudGraphics, FollowModes) {
  struct Case {
    u32 mode;
    f32 zoom, hw, hh, px, py, cx, cy;
  } cases[] = {
      // An arena no wider than the view keeps the centre at 0 in both modes.
      {1, 1.0f, 320.0f, 240.0f, 200.0f, 100.0f, 0.0f, 0.0f},
      {2, 1.0f, 300.0f, 100.0f, 200.0f, 100.0f, 0.0f, 0.0f},
      // Clamped: follows until the view reaches the arena edge.
      {1, 1.0f, 640.0f, 480.0f, 100.0f, -100.0f, 100.0f, -100.0f},
      {1, 1.0f, 640.0f, 480.0f, 320.0f, 240.0f, 320.0f, 240.0f},
      {1, 1.0f, 640.0f, 480.0f, 500.0f, -300.0f, 320.0f, -240.0f},
      {1, 1.0f, 640.0f, 480.0f, -640.0f, 480.0f, -320.0f, 240.0f},
      {1, 2.0f, 1000.0f, 600.0f, 500.0f, 500.0f, 360.0f, 120.0f},
      // Proportional: half as fast as the heroine in a 640-wide arena.
      {2, 1.0f, 640.0f, 480.0f, 100.0f, -100.0f, 50.0f, -50.0f},
      {2, 1.0f, 640.0f, 480.0f, 640.0f, 480.0f, 320.0f, 240.0f},
      {2, 2.0f, 1000.0f, 600.0f, -500.0f, 300.0f, -180.0f, 60.0f},
      // Any other mode leaves the centre as it was.
      {0, 1.0f, 640.0f, 480.0f, 100.0f, 100.0f, 12.5f, -7.0f},
      {3, 1.0f, 640.0f, 480.0f, 100.0f, 100.0f, 12.5f, -7.0f},
  };
  for (const Case& c : cases) {
    gScreenView.followMode = c.mode;
    gScreenView.zoom = c.zoom;
    // A starting centre that no following case expects, so the rows for modes 0 and 3 can show
    // that it was left alone.
    gScreenView.centreX = 12.5f;
    gScreenView.centreY = -7.0f;
    gPlayState.arenaHalfWidth = c.hw;
    gPlayState.arenaHalfHeight = c.hh;
    PlayerList[0].position.x = c.px;
    PlayerList[0].position.y = c.py;
    PlatformRecordingCalls().clear();
    GameCameraUpdate();
    EXPECT_EQ(gScreenView.centreX, c.cx) << c.mode << " " << c.px;
    EXPECT_EQ(gScreenView.centreY, c.cy) << c.mode << " " << c.py;
    // The camera looks down from 500 over the centre, and is the one applied.
    Camera* cam = gScreenView.camera;
    EXPECT_EQ(cam->position.x, c.cx);
    EXPECT_EQ(cam->position.y, c.cy);
    EXPECT_EQ(cam->position.z, 500.0f);
    // The visible width is 640 * zoom, so zoom 2 shows 1280 units across: a larger zoom shows more
    // of the arena, with everything smaller.
    EXPECT_FLOAT_EQ(cam->projection.GetPointer()[0], 2.0f / (640.0f * c.zoom));
    Matrix applied;
    GetCameraView(&applied);
    // A comparison of the raw bytes: the applied view has to be the camera's own matrix, not
    // merely close to it.
    EXPECT_EQ(memcmp(applied.GetPointer(), cam->view.GetPointer(), 16 * sizeof(f32)), 0);
  }
  EXPECT_TRUE(log_.empty());
}

TEST_F(HudGraphics, CameraWithoutTheHeroineLogsAndKeepsTheCentre) {
  gScreenView.followMode = 1;
  gScreenView.centreX = 5.0f;
  gPlayState.arenaHalfWidth = 640.0f;
  // With its only entry renamed, the list has no manual player left. The new position would move
  // the centre if it were still used.
  PlayerList[0].id = 7;
  PlayerList[0].position.x = 200.0f;
  GameCameraUpdate();
  // The second call shows that the message is logged on every update, not just the first.
  GameCameraUpdate();
  EXPECT_EQ(log_, "▲マニュアルプレイヤーをロストしました。\n▲マニュアルプレイヤーをロストしました。\n");
  EXPECT_EQ(gScreenView.centreX, 5.0f);
  EXPECT_EQ(gScreenView.camera->position.z, 0.0f) << "not placed";
}

// State 100 fades in with 255 * timer / 100, truncated, so timer 50 gives 127. State 200 is full
// at any timer. State 900 fades out over 50 frames: timer 10 gives 255 * 40 / 50 = 204 and timer
// 49 gives 5.
TEST_F(HudGraphics, BannerFadesThroughItsAlphas) {
  gGComment.picture = CreateBlankTexture(512, 512, 1, nullptr);
  gGComment.glowPicture = CreateBlankTexture(512, 512, 1, nullptr);
  struct Case {
    i32 state, timer;
    u32 alpha;
  } cases[] = {{100, 0, 0}, {100, 50, 127}, {100, 99, 252}, {200, 150, 255}, {900, 10, 204}, {900, 49, 5}};
  for (const Case& c : cases) {
    GCommentShow(3);
    // Show resets state and timer, so the case's own values have to be written after it.
    gGComment.state = c.state;
    gGComment.timer = c.timer;
    PlatformRecordingCalls().clear();
    GCommentDraw();
    auto draws = Calls(RecCall::Draw);
    // One plain band, then the two pictures. The band is black at half the banner's alpha, rounded
    // down: 127 gives 63.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(Plain(draws[0], 0).colour, (c.alpha / 2) << 24) << c.state << " " << c.timer;
    EXPECT_EQ(Plain(draws[0], 0).y, 209.5f);
    EXPECT_EQ(Plain(draws[0], 2).y, 269.5f);
    for (int i = 1; i < 3; ++i) {
      auto v = TexturedVertices(draws[i].bytes);
      ASSERT_EQ(v.size(), 4u);
      EXPECT_EQ(v[0].colour, c.alpha << 24 | 0xFFFFFF) << c.state << " " << c.timer;
      EXPECT_EQ(v[0].x, 63.5f);
      EXPECT_EQ(v[0].y, 214.5f);
      EXPECT_EQ(v[2].x, 575.5f);
      EXPECT_EQ(v[2].y, 264.5f);
      // Each banner takes a strip of 50 rows, so number 3 starts at row 150. Half a texel is taken
      // off at both ends, giving 150.5 and 198.5.
      EXPECT_FLOAT_EQ(v[0].v, 150.5f / 512.0f);
      EXPECT_FLOAT_EQ(v[2].v, 198.5f / 512.0f);
      EXPECT_FLOAT_EQ(v[2].u, 510.5f / 512.0f);
    }
  }
  // Both pictures are added.
  EXPECT_EQ(GetRenderStateCache().renderStates[DRS_DESTBLEND], (u32)DBLEND_ONE);
  gGComment.active = 0;
  PlatformRecordingCalls().clear();
  GCommentDraw();
  EXPECT_TRUE(Calls(RecCall::Draw).empty());
}

// Stage 0 is the one that loads pictures. In stage 2 Init still writes its log pair but leaves
// both pointers null, and Exit has to cope with that.
TEST_F(HudGraphics, BannerInitLoadsOnlyInTheTutorial) {
  gPlayState.stage = 2;
  GCommentInit();
  EXPECT_EQ(log_,
            "-------------------------->> GComment Init start <<--------------------------\n"
            "-------------------------->> GComment Init orver <<--------------------------\n");
  EXPECT_EQ(gGComment.picture, nullptr);
  EXPECT_EQ(gGComment.glowPicture, nullptr);
  EXPECT_EQ(gGComment.active, 0);
  log_.clear();
  GCommentExit();
  EXPECT_EQ(log_,
            "-------------------------->> GComment Exit start <<--------------------------\n"
            "-------------------------->> GComment Exit orver <<--------------------------\n");
}

TEST_F(HudGraphics, TutorialBannerPicturesComeFromTheCommentPack) {
  gPlayState.stage = 0;
  GCommentInit();
  EXPECT_NE(gGComment.picture, nullptr);
  EXPECT_NE(gGComment.glowPicture, nullptr);
  EXPECT_TRUE(Contains(log_, "\"comment00\" (\"mdl\\comment.dat\") / "));
  EXPECT_TRUE(Contains(log_, "\"comment00B\" (\"mdl\\comment.dat\") / "));
  // The closing quote is part of the search text, so "comment00" cannot match inside "comment00B"
  // and the two positions can be compared.
  EXPECT_LT(log_.find("\"comment00\""), log_.find("\"comment00B\""));
  GCommentExit();
  EXPECT_EQ(gGComment.picture, nullptr);
  EXPECT_EQ(gGComment.glowPicture, nullptr);
}

// World sizes are divided by zoom: radius 400 becomes 200 pixels and the centre (100, -40) moves
// the circle by (50, -20) from the middle of the screen. The glow alpha is 92 plus 32 times a
// sine: 124, 60 and 92 for the three cases. The white line lies between two glow lines, one pixel
// apart.
TEST_F(HudGraphics, ArenaOutlinePulsesAroundTheOrigin) {
  gPlayState.arenaRadius = 0.0f;
  GameDrawArenaEdge();
  EXPECT_TRUE(Calls(RecCall::Draw).empty());
  gPlayState.arenaRadius = 400.0f;
  gScreenView.zoom = 2.0f;
  gScreenView.centreX = 100.0f;
  gScreenView.centreY = -40.0f;
  struct Case {
    u32 frame;
    u32 glow;
  } cases[] = {{25, 0x7CFF8040}, {75, 0x3CFF8040}, {0, 0x5CFF8040}};  // sine 1, -1, 0
  for (const Case& c : cases) {
    // Adding 300 is three whole periods and must not change the result.
    gPlayState.frameIndex = c.frame + 300;  // a 100-frame period
    PlatformRecordingCalls().clear();
    GameDrawArenaEdge();
    auto draws = Calls(RecCall::Draw);
    ASSERT_EQ(draws.size(), 3u);
    const u32 colours[3] = {c.glow, 0xFFFFFFFF, c.glow};
    const f32 radii[3] = {200.0f, 199.0f, 198.0f};
    for (int i = 0; i < 3; ++i) {
      // The first point lies at angle 0 of the circle around (320 + 50, 240 - 20).
      ScreenVertex v = Plain(draws[i], 0);
      EXPECT_EQ(v.colour, colours[i]) << c.frame << " " << i;
      EXPECT_FLOAT_EQ(v.x, 370.0f + radii[i]) << i;
      EXPECT_FLOAT_EQ(v.y, 220.0f) << i;
    }
    EXPECT_EQ(GetRenderStateCache().renderStates[DRS_DESTBLEND], (u32)DBLEND_ONE) << "added";
  }
}

TEST_F(HudGraphics, ArenaGlowRingIsSeventyTwoSegmentsOfFourTriangles) {
  gPlayState.arenaRadius = 300.0f;
  gPlayState.frameIndex = 25;  // sine 1: ring half width 15, glow alpha 124
  // With this batch present GameDrawArenaEdge also draws the ring, ahead of the outlines. The
  // outline test above, which has no batch, gets three draws instead of four.
  gPlayState.hudArenaEdge = CreatePrimitive3D(578, 2);
  PlatformRecordingCalls().clear();
  GameDrawArenaEdge();
  auto draws = Calls(RecCall::Draw);
  ASSERT_EQ(draws.size(), 4u);  // the ring, then the three outlines
  const RecordedCall& ring = draws[0];
  // Each triangle is stored as three vertices of its own, so 72 * 4 * 3 = 864 vertices are
  // expected.
  ASSERT_EQ(ring.bytes.size(), 72u * 4u * 3u * sizeof(Prim3DVertex));
  Prim3DVertex first[3];
  memcpy(first, ring.bytes.data(), sizeof first);
  // (R + w at angle 0, edge colour), (R + w at one segment, edge colour), (R at one segment, glow),
  // each moved by the batch's -0.5 pixel offset.
  EXPECT_FLOAT_EQ(first[0].x, 314.5f);
  EXPECT_FLOAT_EQ(first[0].y, -0.5f);
  EXPECT_EQ(first[0].colour, 0x00FF8040u);
  EXPECT_EQ(first[2].colour, 0x7CFF8040u);
  // One segment is a 72nd of a turn, 5 degrees, which puts x near 298.36. The tolerance allows for
  // rounding in the cosine.
  EXPECT_NEAR(first[2].x, 300.0f * std::cos(6.28318531f / 72.0f) - 0.5f, 1e-3);
  // The fixture does not release this batch. The pointer is cleared as well, because tests that
  // expect only the three outlines need it null.
  gPlayState.hudArenaEdge->Release();
  gPlayState.hudArenaEdge = nullptr;
}

}  // namespace
