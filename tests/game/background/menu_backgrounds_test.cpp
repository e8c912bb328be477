// The menu backgrounds of stages 1 and 2 (18, 28, 29) and the unused cloud sky 19: their scrolls,
// loops and gusts, and what each layer draws and leaves as it stands.
#include <algorithm>

#include "game/background/background18.h"
#include "game/background/background19.h"
#include "game/background/background28.h"
#include "game/background/background29.h"
#include "snow_canyon_fixture.h"

namespace {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class MenuBackgrounds : public SnowCanyonFixture {};

// The expected values repeat the additions one by one, so they round as the running scroll does
// and can be compared exactly.
TEST_F(MenuBackgrounds, Background28SnowStreamsAndWrapsOnlyAboveOne) {
  BackgroundStart(28);
  Background28State& s = gBackground28;
  EXPECT_EQ(s.snowScroll, 0.1f);
  Frame();
  EXPECT_EQ(s.snowScroll, 0.1f + 0.005f);
  Frame();
  EXPECT_EQ(s.snowScroll, 0.1f + 0.005f + 0.005f);
  struct Case {
    f32 before, after;
  } cases[] = {{0.99f, 0.99f + 0.005f}, {0.996f, (0.996f + 0.005f) - 1.0f}};
  for (const Case& c : cases) {
    s.snowScroll = c.before;
    Frame();
    EXPECT_EQ(s.snowScroll, c.after) << c.before;
    EXPECT_LE(s.snowScroll, 1.0f);
  }
}

TEST_F(MenuBackgrounds, Background28DrawsTheTubesAroundItsFixedCamera) {
  BackgroundStart(28);
  Background28State& s = gBackground28;
  // With frustum culling off, what is drawn does not depend on where the camera looks.
  for (Model* m : {s.backSnowTube, s.frontSnowTube}) m->SetFrustumCull(0, -1);
  // Emptied so that the states read below come from this draw and not from an earlier one.
  EmptyRenderStateCache();
  ClearCalls();
  DrawPass(1);
  EXPECT_EQ(TargetClears(), (std::vector<u32>{0xFF5A646E}));
  EXPECT_EQ(StateValue(DRS_ZENABLE), 0u);
  EXPECT_EQ(StateValue(DRS_CULLMODE), (u32)DCULL_NONE);
  EXPECT_EQ(gScreenView.camera->position.z, -500.0f);
  std::vector<ModelDraw> back = ModelDraws();
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(Translation(back[0]).z, 0.0f) << "at the origin, around the camera";
  // No frame has run, so the scroll still has its start value of 0.1; the drawing uses it negated.
  EXPECT_EQ(OffsetV(s.backSnowTube), -0.1f);
  ClearCalls();
  DrawPass(0);
  EXPECT_EQ(Calls(RecCall::SetTransform).size(), 1u) << "the world only: no camera";
  EXPECT_EQ(Alpha(s.frontSnowTube), 0.5f);
  EXPECT_EQ(OffsetU(s.frontSnowTube), 0.5f);
  EXPECT_EQ(StateValue(DRS_FOGENABLE), 0u);
}

TEST_F(MenuBackgrounds, Background29SilhouettesLoopAndGustsKeepTheRunsRhythm) {
  AddHeroine(3.0f, 0.0f);
  BackgroundStart(29);
  Background29State& s = gBackground29;
  s.enemySpeed[0] = 5.5f;
  // A speed of 5.5 moves a silhouette by 0.5 a frame here. Past 1000 it goes back by 2000, so
  // 1000.5 becomes -999.5, while exactly 1000 is not yet past the limit.
  s.enemies[0].z = 1000.0f;  // becomes 1000.5: jumps back by 2000
  s.enemySpeed[1] = 5.5f;
  s.enemies[1].z = 999.5f;  // becomes 1000: stays
  s.frameCounter = 0;
  Frame();
  EXPECT_EQ(s.enemies[0].z, -999.5f);
  EXPECT_EQ(s.enemies[1].z, 1000.0f);
  EXPECT_EQ(s.snowScroll, 1.0f * 5.0f * 0.0001f);

  std::vector<i32> starts, soundTimers;
  // Set by hand because a start does not reset this counter, as the end of the test shows.
  s.frameCounter = 0;
  for (int n = 0; n < 2400; ++n) {
    // Counter, timer and flag are read before the frame changes them, so the lists hold the values
    // on which the frame decided.
    const i32 counter = s.frameCounter;
    const i32 timer = s.gustTimer;
    const u8 was = s.gustActive;
    if (Frame()) soundTimers.push_back(timer);
    if (!was && s.gustActive) starts.push_back(counter);
    if (counter == 200) {
      EXPECT_EQ(s.gustTimer, 500) << "the first step comes on the next frame";
    }
  }
  // A gust begins every 1000 frames from 200, which makes three within 2400 frames.
  EXPECT_EQ(starts, (std::vector<i32>{200, 1200, 2200}));
  EXPECT_EQ(soundTimers, (std::vector<i32>{400, 400, 400})) << "once a gust, at timer 400";
  EXPECT_EQ(PlayerList[0].position.x, 3.0f) << "no push";
  // The counter runs on across starts.
  BackgroundStopAll();
  BackgroundStart(29);
  EXPECT_EQ(s.frameCounter, 2400);
}

TEST_F(MenuBackgrounds, Background29FrontLayerLeavesCullingAndBlendAsTheBackLayerLeftThem) {
  BackgroundStart(29);
  Background29State& s = gBackground29;
  for (Model* m : {s.backSnowTube, s.frontSnowTube, s.enemyPlanes[0], s.enemyPlanes[1], s.enemyPlanes[2]})
    m->SetFrustumCull(0, -1);
  for (BackgroundEnemy& e : s.enemies) e.z = -200.0f;
  EmptyRenderStateCache();
  ClearCalls();
  DrawPass(1);
  EXPECT_EQ(TargetClears(), (std::vector<u32>{0xFF5A646E}));
  EXPECT_EQ(ModelDraws().size(), 31u) << "ten silhouettes of three planes, then the back tube";
  EXPECT_EQ(StateValue(DRS_FOGCOLOR) & 0xFFFFFF, 0x5A646Eu) << "fog at factor 1";
  gSlow = SlowState{1, 0.5f, 10};
  // Only the recorded calls are cleared. The state cache is not emptied again, because the front
  // layer follows directly on what the back layer set.
  ClearCalls();
  DrawPass(0);
  EXPECT_EQ(FirstStateValue(DRS_CULLMODE), RENDER_STATE_EMPTY) << "culling is left as it stood until the end";
  EXPECT_EQ(FirstStateValue(DRS_DESTBLEND), RENDER_STATE_EMPTY);
  EXPECT_EQ(StateValue(DRS_FOGCOLOR) & 0xFFFFFF, 0x5A646Eu) << "not slowed";
  EXPECT_EQ(Calls(RecCall::SetTransform).size(), 1u);
  EXPECT_NEAR(Alpha(s.frontSnowTube), 1.0f, 1e-4);
  // The slow state is global, so it is put back to off with factor 1.
  gSlow = SlowState{0, 1.0f, 0};
}

TEST_F(MenuBackgrounds, Background18DrawsBothSkiesInTheBackLayerOnly) {
  BackgroundStart(18);
  Background18State& s = gBackground18;
  for (Model* m : {s.skySphere1, s.skySphere2}) m->SetFrustumCull(0, -1);
  Frame();
  EXPECT_EQ(s.skyScrollU1, 0.25f + 0.00015f);
  EXPECT_EQ(s.skyScrollU2, 0.5f + 0.00055f);
  // Chosen just under the limit: 0.9999 + 0.00055 = 1.00045 wraps to about 0.00045.
  s.skyScrollU2 = 0.9999f;
  Frame();
  EXPECT_EQ(s.skyScrollU2, (0.9999f + 0.00055f) - 1.0f);
  ClearCalls();
  DrawPass(0);
  EXPECT_TRUE(PlatformRecordingCalls().size() <= 2u) << "the front layer draws nothing";
  EXPECT_TRUE(ModelDraws().empty());
  EmptyRenderStateCache();
  ClearCalls();
  DrawPass(1);
  EXPECT_EQ(TargetClears(), (std::vector<u32>{0xFF5A646E}));
  EXPECT_EQ(StateValue(DRS_ZENABLE), 0u) << "background 28's states";
  EXPECT_EQ(gScreenView.camera->position.y, 150.0f);
  EXPECT_EQ(LightTable.ambient, 0.55f);
  EXPECT_EQ(ModelDraws().size(), 2u);
  EXPECT_EQ(OffsetU(s.skySphere1), s.skyScrollU1) << "not negated";
  EXPECT_EQ(OffsetV(s.skySphere1), 0.25f);
  EXPECT_EQ(OffsetU(s.skySphere2), s.skyScrollU2);
  EXPECT_EQ(OffsetV(s.skySphere2), 0.3f);
}

// Runs 3000 frames with a fixed seed and notes the counter at each flash. Then it checks how many
// random numbers were used, since an extra or missing draw would shift whatever else reads the
// same generator.
TEST_F(MenuBackgrounds, Background19FlashesOnlyOnHundredsFromTwoHundred) {
  BackgroundStart(19);
  Background19State& s = gBackground19;
  CrtSrand(77);
  std::vector<i32> flashes;
  i32 draws = 0;
  for (int n = 0; n < 3000; ++n) {
    const i32 c = s.frameCounter;
    if (c > 100 && c % 5 == 0) ++draws;
    if (Frame(52)) {
      flashes.push_back(c);
      // The flash sets the light to 1 and the same frame already takes off the first 0.005.
      EXPECT_EQ(s.ambient, 1.0f - 0.005f) << c;
    }
  }
  ASSERT_FALSE(flashes.empty());
  for (i32 c : flashes) {
    EXPECT_EQ(c % 100, 0) << c;
    EXPECT_GE(c, 200) << c;
  }
  // The multiples of 300 must flash whatever the random numbers are; the other hundreds may or may
  // not.
  for (i32 c : {300, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700})
    EXPECT_NE(std::find(flashes.begin(), flashes.end(), c), flashes.end()) << c << ": a certain flash";
  // One draw on every fifth counter after 100, whether it flashes or not.
  CrtSrand(77);
  for (i32 i = 0; i < draws; ++i) CrtRand();
  const u32 expected = CrtRandState();
  BackgroundStopAll();
  // If the counter ran on from 3000, the second run would make 600 draws instead of the 579 that
  // counters 0 to 2999 give, so the equal states also show that a start resets it.
  BackgroundStart(19);
  CrtSrand(77);
  for (int n = 0; n < 3000; ++n) Frame(52);
  EXPECT_EQ(CrtRandState(), expected);
}

}  // namespace
