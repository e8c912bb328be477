// Backgrounds 20 and 25: the silhouettes' draws, the scroll wraps, the phase table, the gusts
// with their sound and push, the boss view, and what the two layers draw.
#include <cmath>

#include "game/background/background20.h"
#include "game/background/background25.h"
#include "snow_canyon_fixture.h"

namespace {

// Logged by the update when the player list holds no heroine. The tests empty log_ first, so that
// a match comes from the frames they run themselves.
const char kLostPlayer[] = "▲マニュアルプレイヤーをロストしました。\n";

// The tests of background 20 start it in SetUp, choose a script phase and frame with EnterPhase,
// and step with Frame, whose result tells whether the gust sound played. State lives in the global
// gBackground20, while zoom, player list and slow motion are globals shared with other modules.
// Several tests carry state from one phase into the next, so the order of their blocks matters.
class Background20 : public SnowCanyonFixture {
 protected:
  void SetUp() override {
    SnowCanyonFixture::SetUp();
    BackgroundStart(20);
  }
};

// The expected values come from replaying the generator: the same seed, then y, z and speed for
// each silhouette in turn. The order of the draws counts, since each one moves the shared
// generator on. A speed is half a draw from 3 to 8, plus 5, which gives 6.5 to 9.
TEST_F(Background20, InitPlacesTheSilhouettesWithThreeDrawsEach) {
  BackgroundStopAll();
  CrtSrand(4321);
  BackgroundEnemy expected[10];
  f32 speeds[10];
  for (int i = 0; i < 10; ++i) {
    expected[i].y = 500.0f + GetRandomFloat(-200.0f, 200.0f);
    expected[i].z = -800.0f + GetRandomFloat(-200.0f, 200.0f);
    speeds[i] = GetRandomFloat(3.0f, 8.0f) * 0.5f + 5.0f;
  }
  // The generator's state after the replay; if the start drew more or fewer numbers, its own end
  // state would differ.
  const u32 after30 = CrtRandState();
  CrtSrand(4321);
  BackgroundStart(20);
  EXPECT_EQ(CrtRandState(), after30) << "30 draws, no more";
  const Background20State& s = gBackground20;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(s.enemies[i].x, (f32)(i - 160)) << i;
    EXPECT_EQ(s.enemies[i].y, expected[i].y) << i;
    EXPECT_EQ(s.enemies[i].z, expected[i].z) << i;
    EXPECT_EQ(s.enemySpeed[i], speeds[i]) << i;
    EXPECT_GE(s.enemySpeed[i], 6.5f);
    EXPECT_LE(s.enemySpeed[i], 9.0f);
  }
  EXPECT_EQ(s.scrollPosition, 800.0f);
  EXPECT_EQ(gScreenView.followMode, 2u);
  ASSERT_NE(s.terrain, nullptr);
}

// The position wraps by subtracting 3000 once it is above 3800, and the snow by subtracting 1
// above 1, so unlike background 10 the excess is kept. The snow step is factor * speed * 0.0001,
// here 0.0005: 0.9996 becomes 1.0001 and wraps to 0.0001.
TEST_F(Background20, ScrollsWrapOnlyAboveTheirLimits) {
  Background20State& s = gBackground20;
  struct Case {
    f32 position, snow, snowFactor;
    f32 positionAfter, snowAfter;
  } cases[] = {
      {3795.0f, 1.0f, 0.0f, 3800.0f, 1.0f},                     // at the limits: no wrap
      {3795.5f, 0.5f, 1.0f, 800.5f, 0.5f + 1.0f * 5.0f * 0.0001f},  // 3800.5 becomes 800.5
      {3796.0f, 0.9996f, 1.0f, 801.0f, (0.9996f + 1.0f * 5.0f * 0.0001f) - 1.0f},
  };
  for (const Case& c : cases) {
    s.scrollSpeed = 5.0f;
    s.scrollPosition = c.position;
    s.snowScroll = c.snow;
    s.snowSpeedFactor = c.snowFactor;
    Frame();
    EXPECT_EQ(s.scrollPosition, c.positionAfter) << c.position;
    EXPECT_EQ(s.snowScroll, c.snowAfter) << c.snow;
  }
}

// Follows one whole gust update by update, then the calm after it. The wind grows by 0.00005 an
// update up to about 0.01, and the heroine moves by wind * 150, so by about 1.5 at full strength.
TEST_F(Background20, GustSoundsEveryTwoHundredFramesFromTimerFourHundredAndPushesTheHeroine) {
  Background20State& s = gBackground20;
  AddHeroine(0.0f, 0.0f);
  EnterPhase(2, 1000);
  std::vector<i32> soundTimers;
  int rising = 0, updates = 0;
  f32 x = 0.0f;
  while (true) {
    // Read before the update, because the sound depends on the timer's value at the start of the
    // step. In the first update the gust has not begun yet at this point, so 1000 is recorded in
    // its place.
    const i32 timer = s.gustTimer;
    const f32 wind = s.windStrength;
    const bool sounded = Frame();
    if (updates == 0) {
      EXPECT_EQ(s.gustTimer, 999) << "starts and steps in the same frame";
    }
    if (s.windStrength > wind) ++rising;
    if (sounded) soundTimers.push_back(updates == 0 ? 1000 : timer);
    // Summed in the same order as the push itself, which keeps the exact comparison valid over all
    // the updates, the one that ends the gust included.
    x += s.windStrength * 150.0f;
    EXPECT_EQ(PlayerList[0].position.x, x) << updates;
    ++updates;
    if (!s.gustActive) break;
    // Stops the loop if a gust should never end.
    ASSERT_LT(updates, 2000);
  }
  EXPECT_EQ(soundTimers, (std::vector<i32>{1000, 800, 600, 400}));
  EXPECT_EQ(updates, 1001) << "the timer counts 1000 down to 0, the gust ends on the update after";
  EXPECT_EQ(rising, 201) << "0.00005 steps in single precision stop a step past 200";
  EXPECT_GE(s.windStrength, 0.01f);
  // The calm: down by 0.0001 a frame to the first value not above 0.
  int falling = 0;
  while (s.windStrength > 0.0f) {
    Frame();
    ++falling;
    ASSERT_LT(falling, 200);
  }
  // From just over 0.01 down in steps of 0.0001 is 100 steps and a little more.
  EXPECT_NEAR(falling, 101, 1);
  EXPECT_GT(s.windStrength, -0.0001f);
  const f32 still = PlayerList[0].position.x;
  Frame();
  EXPECT_EQ(PlayerList[0].position.x, still) << "no push without a gust";
}

// A timer of 600 is one of the sounding values, so a single frame shows both the sound and the
// push. The wind rises before it pushes: (0.005 + 0.00005) * 150 = 0.7575, which takes the heroine
// from 10 to 10.7575. Action 12 is the defeat and blocks the push even in phase 2.
TEST_F(Background20, PushStopsInTheBossPhasesAndTheDefeat) {
  Background20State& s = gBackground20;
  struct Case {
    u32 phase;
    i32 action;
    bool pushed;
  } cases[] = {{0, 0, true}, {2, 14, true}, {3, 0, true}, {5, 0, false}, {11, 0, false}, {16, 0, false}, {2, 12, false}};
  for (const Case& c : cases) {
    AddHeroine(10.0f, 0.0f, c.action);
    EnterPhase(c.phase, 7);
    s.gustActive = 1;
    s.gustTimer = 600;
    s.windStrength = 0.005f;
    const bool sounded = Frame();
    EXPECT_TRUE(sounded) << "the sound plays whatever the push";
    EXPECT_EQ(PlayerList[0].position.x, c.pushed ? 10.0f + (0.005f + 0.00005f) * 150.0f : 10.0f) << c.phase << " " << c.action;
  }
  // Without the heroine the gust runs on and the lost line is written.
  std::vector<PlayerRecord>().swap(PlayerList);
  log_.clear();
  Frame();
  EXPECT_TRUE(Logged(kLostPlayer, log_));
  // Two steps down from 600: the last row's frame and this one without a heroine.
  EXPECT_EQ(s.gustTimer, 598);
}

// Goes through the phases in one run, setting by hand only the fields each block needs.
TEST_F(Background20, PhasesMoveTheCameraAndTheSilhouettes) {
  Background20State& s = gBackground20;
  AddHeroine(0.0f, 0.0f);
  // Phase 1 parks the silhouettes only while the look's y is above -50.
  EnterPhase(1);
  Frame();
  EXPECT_LT(s.enemies[0].z, 3000.0f);
  EXPECT_EQ(s.scrollSpeed, 5.0f + 0.05f);
  EXPECT_EQ(s.cameraPosition.x, 1300.0f - 1.5f);
  EXPECT_EQ(s.cameraPosition.y, 1500.0f - 0.5f);
  // Above -50, so the next frame parks all ten silhouettes at 4000, beyond the 3000 at which they
  // stop moving.
  s.lookOffset.y = -40.0f;
  Frame();
  for (const BackgroundEnemy& e : s.enemies) EXPECT_EQ(e.z, 4000.0f);
  // A silhouette at 3000 or beyond stops.
  s.enemies[3].z = 2999.0f;
  s.enemies[4].z = 3000.0f;
  s.scrollSpeed = 0.0f;
  EnterPhase(0);
  Frame();
  // The limit is tested before the step, so 2999 still moves by a full step of 6.5 to 9 and lands
  // past 3000.
  EXPECT_EQ(s.enemies[3].z, 2999.0f + s.enemySpeed[3]);
  EXPECT_EQ(s.enemies[4].z, 3000.0f);

  // Phase 5 run long enough ends in the boss view, zoomed out to 1.25; 11 brings the zoom back.
  s.scrollSpeed = 12.0f;
  // Start values near the end of the phase's movement, so that the 2999 frames below are enough to
  // finish it.
  s.cameraPosition = {300.0f, 520.0f, 0.0f};
  s.lookOffset = {-300.0f, 1.0f, 300.0f};
  EnterPhase(5);
  for (int i = 0; i < 999; ++i) Frame();
  EXPECT_FALSE(s.gustActive) << "the gust comes at frame 1000";
  for (int i = 0; i < 2000; ++i) Frame();
  // Speed, snow factor and zoom rise while below their targets and may end slightly above them, so
  // they are checked as ranges. The eye and the look arrive exactly.
  EXPECT_GE(s.scrollSpeed, 20.0f);
  EXPECT_LT(s.scrollSpeed, 20.01f);
  EXPECT_GE(s.snowSpeedFactor, 2.5f);
  EXPECT_LT(s.snowSpeedFactor, 2.51f);
  EXPECT_EQ(s.cameraPosition.x, 0.0f);
  EXPECT_EQ(s.cameraPosition.y, 500.0f);
  EXPECT_EQ(s.cameraPosition.z, 0.0f) << "eye z never moves";
  EXPECT_EQ(s.lookOffset.x, 0.0f);
  EXPECT_EQ(s.lookOffset.y, 1.0f);
  EXPECT_EQ(s.lookOffset.z, 300.0f);
  EXPECT_GE(gScreenView.zoom, 1.25f);
  EXPECT_LT(gScreenView.zoom, 1.2511f);
  EnterPhase(11);
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_LE(gScreenView.zoom, 1.0f);
  EXPECT_GT(gScreenView.zoom, 0.999f);
  // Phase 16 swings the look sideways over 5000 frames.
  EnterPhase(16, 1250);
  Frame();
  // Frame 1250 is a quarter of the 5000-frame swing, where the sine is 1 and the offset its full
  // 300.
  EXPECT_NEAR(s.lookOffset.x, 300.0f, 1e-3);

  // Phase 3: the eye bobs around 900 and the gusts come at frames 100, 1600 ... for 600 frames.
  EnterPhase(3, 100);
  // Ends any gust left from the earlier phases, so that the timer below belongs to the one
  // starting at frame 100.
  s.gustActive = 0;
  s.cameraPosition.y = 900.0f;
  s.lookOffset = {-300.0f, 0.0f, 300.0f};
  Frame();
  EXPECT_EQ(s.gustTimer, 599);
  EXPECT_EQ(s.lookOffset.z, 299.5f);
  // The height the eye aims for: 900 + 200 * sin(36 degrees), about 1017.6. The eye does not jump
  // there but moves by 1 a frame, from 900 to 901.
  const f32 t = 900.0f + 200.0f * std::sin(6.2831855f * 100.0f / 1000.0f);
  EXPECT_EQ(s.cameraPosition.y, 901.0f) << "below " << t << ": up by 1";
}

// The call sets at once what phase 5 reaches step by step, except that the zoom becomes 1.0 and
// not 1.25. Eye z and the gust get unusual values first, to show that they are left as they were.
TEST_F(Background20, BossViewIsTheEndOfPhaseFiveAtZoomOne) {
  Background20State& s = gBackground20;
  s.cameraPosition.z = 12.5f;
  s.gustActive = 1;
  s.gustTimer = 77;
  gScreenView.zoom = 1.25f;
  Background20SetBossView();
  EXPECT_EQ(s.scrollSpeed, 20.0f);
  EXPECT_EQ(s.snowSpeedFactor, 2.5f);
  EXPECT_EQ(s.cameraPosition.x, 0.0f);
  EXPECT_EQ(s.cameraPosition.y, 500.0f);
  EXPECT_EQ(s.cameraPosition.z, 12.5f);
  EXPECT_EQ(s.lookOffset.x, 0.0f);
  EXPECT_EQ(s.lookOffset.y, 1.0f);
  EXPECT_EQ(s.lookOffset.z, 300.0f);
  EXPECT_EQ(gScreenView.zoom, 1.0f);
  EXPECT_EQ(s.gustTimer, 77) << "gusts go on";
}

// Checks the whole draw order of the back layer: terrain tiles, ten silhouettes of three planes
// each, then the snow tube.
TEST_F(Background20, BackLayerDrawsTerrainTilesSilhouettesAndTheBackTube) {
  Background20State& s = gBackground20;
  SwapInTerrain(s.heightMap, s.terrain, "02_hightrock1", 16, 3000.0f, 1000.0f);
  for (Model* m : {s.backSnowTube, s.frontSnowTube, s.enemyPlanes[0], s.enemyPlanes[1], s.enemyPlanes[2]})
    m->SetFrustumCull(0, -1);
  // Half-way between the tile centres at 1500 and 4500, so one tile lies 1500 ahead and the other
  // 1500 behind.
  s.scrollPosition = 3000.0f;
  for (int i = 0; i < 10; ++i) s.enemies[i].z = 100.0f;
  s.cameraPosition = {0.0f, 1500.0f, 0.0f};  // high over the seam of the tiles, looking down
  s.lookOffset = {0.0f, -1500.0f, 200.0f};
  gSlow = SlowState{1, 0.5f, 10};
  // With nothing cached, the states the pass sets show up in the recorded calls even if they had
  // the same values before.
  EmptyRenderStateCache();
  ClearCalls();
  DrawPass(1);
  // Halved by slow motion to 45, 50 and 55, which are 2D, 32 and 37 in hex.
  EXPECT_EQ(TargetClears(), (std::vector<u32>{0xFF2D3237})) << "(90, 100, 110) halved";
  EXPECT_EQ(FirstStateValue(DRS_CULLMODE), (u32)DCULL_CCW);
  EXPECT_EQ(FirstStateValue(DRS_ZENABLE), 1u);
  EXPECT_EQ(StateValue(DRS_ZENABLE), 0u);
  EXPECT_EQ(LightTable.ambient, 0.8f * 0.5f);
  std::vector<ModelDraw> draws = ModelDraws();
  ASSERT_GE(draws.size(), 33u);
  // The last 31 draws are 10 * 3 silhouette planes and one tube. The number of terrain draws
  // before them is not fixed, so it is worked out from the total.
  const size_t terrainDraws = draws.size() - 31;
  // The tile ahead (4500 - 3000), then the one behind (1500 - 3000).
  size_t ahead = 0, under = 0;
  for (size_t i = 0; i < terrainDraws; ++i) {
    const f32 z = Translation(draws[i]).z;
    if (z == 1500.0f) {
      EXPECT_EQ(under, 0u) << "ahead first";
      ++ahead;
    } else {
      EXPECT_EQ(z, -1500.0f);
      ++under;
    }
  }
  EXPECT_GT(ahead, 0u);
  EXPECT_GT(under, 0u);
  for (int i = 0; i < 30; ++i) {
    const ModelDraw& d = draws[terrainDraws + i];
    // Three draws in a row share a silhouette: draws 0 to 2 are at x -160, draws 27 to 29 at -151.
    // The first of each three blends normally and the other two add.
    EXPECT_EQ(Translation(d).x, (f32)(i / 3 - 160)) << i;
    if (i > 0) {
      EXPECT_EQ(d.destBlend, i % 3 == 0 ? (u32)DBLEND_INVSRCALPHA : (u32)DBLEND_ONE) << i;
    }
  }
  EXPECT_EQ(Translation(draws.back()).y, 1500.0f) << "the tube around the eye";
  EXPECT_EQ(OffsetV(s.backSnowTube), -s.snowScroll);
  EXPECT_EQ(Alpha(s.terrain), 1.0f);

  // Once the first silhouette stops, none is drawn.
  s.enemies[0].z = 3000.0f;
  ClearCalls();
  DrawPass(1);
  // The other nine are still at 100, so the first silhouette alone decides for all of them.
  EXPECT_EQ(ModelDraws().size(), terrainDraws + 1);
  gSlow = SlowState{0, 1.0f, 0};
}

// The alpha is the sideways share of the look in the horizontal plane, |x| / sqrt(x * x + z * z):
// 300 / 424.3 = 0.7071 in the second row. The look's y does not count, or the first row would give
// about 0.83 and not 1.
TEST_F(Background20, FrontSnowFadesAsTheLookTurnsAlongTheCanyon) {
  Background20State& s = gBackground20;
  s.frontSnowTube->SetFrustumCull(0, -1);
  struct Case {
    Vector3 look;
    f32 alpha;
  } cases[] = {{{-300.0f, -200.0f, 1.0f}, 1.0f}, {{-300.0f, 1.0f, 300.0f}, 0.70710677f}, {{0.0f, 1.0f, 300.0f}, 0.0f}};
  for (const Case& c : cases) {
    s.lookOffset = c.look;
    ClearCalls();
    DrawPass(0);
    EXPECT_NEAR(Alpha(s.frontSnowTube), c.alpha, 1e-4) << c.look.x;
    EXPECT_EQ(OffsetU(s.frontSnowTube), 0.5f);
    EXPECT_EQ(StateValue(DRS_ZENABLE), 0u);
    EXPECT_EQ(StateValue(DRS_FOGENABLE), 0u);
  }
}

// ---- Background 25 ------------------------------------------------------------------------------

class Background25 : public SnowCanyonFixture {
 protected:
  void SetUp() override {
    SnowCanyonFixture::SetUp();
    BackgroundStart(25);
  }
};

// With weight100 alone at 1, a gust runs its full length and the wind rises, yet the heroine stays
// at 5. It sounds once, not every 200 frames as in background 20.
TEST_F(Background25, AfterInitTheLookSwaysAndGustsPushNothing) {
  Background25State& s = gBackground25;
  EXPECT_EQ(s.BackgroundPhase, 100);
  EXPECT_EQ(s.weight100, 1.0f);
  EXPECT_EQ(s.weight200, 0.0f);
  EXPECT_EQ(s.weight300, 0.0f);
  AddHeroine(5.0f, 0.0f);
  EnterPhase(16, 100);
  EXPECT_TRUE(Frame()) << "the gust's one sound, as it starts";
  EXPECT_EQ(s.gustTimer, 399);
  int updates = 1;
  while (s.gustActive) {
    EXPECT_FALSE(Frame());
    ++updates;
    ASSERT_LT(updates, 1000);
  }
  EXPECT_EQ(updates, 401) << "a 400-frame gust runs 401 updates";
  EXPECT_EQ(PlayerList[0].position.x, 5.0f);
  EXPECT_GT(s.windStrength, 0.0f);
}

// BackgroundPhase picks which of the three weights rises while the others fall; the weights then
// decide the direction of the push. A full rise takes 200 steps of 0.005 and one more frame to be
// set to exactly 1.
TEST_F(Background25, PhasesCrossFadeAndChooseThePush) {
  Background25State& s = gBackground25;
  // A rising weight steps by 0.005 and is set to exactly 1 on the frame after it is no longer
  // below; a falling one likewise to 0.
  s.BackgroundPhase = 200;
  EnterPhase(1, 0);
  int frames = 0;
  while (s.weight200 != 1.0f) {
    Frame();
    ++frames;
    ASSERT_LT(frames, 400);
  }
  EXPECT_NEAR(frames, 201, 1);
  // A few more frames let the falling weight and the look settle on their exact end values too.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(s.weight200, 1.0f);
  EXPECT_EQ(s.weight100, 0.0f);
  EXPECT_EQ(s.lookOffset.x, -400.0f);
  struct Case {
    i32 phase;
    f32 w200, w300;
    f32 push;  // the sign of the push
  } cases[] = {{200, 1.0f, 0.0f, 1.0f}, {300, 0.0f, 1.0f, -1.0f}, {100, 0.5f, 0.5f, 0.0f}, {200, 0.6f, 0.4f, 1.0f},
               {300, 0.6f, 0.4f, 1.0f}};  // the larger weight pushes, not the phase
  for (const Case& c : cases) {
    AddHeroine(0.0f, 0.0f);
    s.BackgroundPhase = c.phase;
    s.weight100 = 0.0f;
    s.weight200 = c.w200;
    s.weight300 = c.w300;
    s.gustActive = 1;
    s.gustTimer = 50;
    s.windStrength = 0.004f;
    EnterPhase(5, 7);  // every phase of the script allows the push
    Frame();
    const f32 wind = 0.004f + 0.00005f;
    // The weights give only the sign and do not scale the push: 0.6 against 0.4 moves the heroine
    // by the same 0.00405 * 150 = 0.6075 as 1 against 0. Equal weights cancel it.
    EXPECT_EQ(PlayerList[0].position.x, c.push * wind * 150.0f) << c.phase << " " << c.w200 << " " << c.w300;
  }
  // The defeated heroine is not pushed.
  AddHeroine(0.0f, 0.0f, 12);
  s.BackgroundPhase = 200;
  s.gustActive = 1;
  Frame();
  EXPECT_EQ(PlayerList[0].position.x, 0.0f);
  // A phase of another value fades nothing and starts no gust.
  s.BackgroundPhase = 150;
  s.gustActive = 0;
  const f32 w = s.weight200;
  // Frame 100 starts a gust when the phase value is 100, so the missing gust below is due to the
  // value 150.
  EnterPhase(5, 100);
  Frame();
  EXPECT_EQ(s.weight200, w);
  EXPECT_FALSE(s.gustActive);
}

TEST_F(Background25, DarkerFogClearAndTerrain) {
  Background25State& s = gBackground25;
  SwapInTerrain(s.heightMap, s.terrain, "02_hightrock1", 16, 3000.0f, 1000.0f);
  ClearCalls();
  DrawPass(1);
  EXPECT_EQ(TargetClears(), (std::vector<u32>{0xFF364648}));
  // The fog has the colour of the clear, so distant terrain fades into the background. The top
  // byte is masked out of the comparison.
  EXPECT_EQ(StateValue(DRS_FOGCOLOR) & 0xFFFFFF, 0x364648u);
  const ColorValue c = FirstMaterial(s.terrain).diffuse;
  EXPECT_EQ(c.a, 1.0f);
  EXPECT_EQ(c.r, 0.5f);
  EXPECT_EQ(c.g, 0.5f);
  EXPECT_EQ(c.b, 0.5f);
  s.lookOffset.x = -400.0f;
  ClearCalls();
  DrawPass(0);
  EXPECT_EQ(StateValue(DRS_FOGCOLOR) & 0xFFFFFF, 0x364648u);
  // A look of 400 sideways and 300 ahead is 500 long, and 400 / 500 = 0.8.
  EXPECT_NEAR(Alpha(s.frontSnowTube), 0.8f, 1e-5);
}

// The frame counter is the one value here that must survive a stop and a new start. No heroine is
// added, so the gust at frame 1100 also has to write the lost line and still count down.
TEST_F(Background25, FrameCounterRunsOnAcrossStartsAndGustsRunWithoutTheHeroine) {
  Background25State& s = gBackground25;
  for (int i = 0; i < 30; ++i) Frame();
  const i32 counter = s.frameCounter;
  BackgroundStopAll();
  BackgroundStart(25);
  EXPECT_EQ(s.frameCounter, counter);
  // Background 20's boss view leaves background 25 alone.
  const Vector3 eye = s.cameraPosition;
  Background20SetBossView();
  EXPECT_EQ(s.cameraPosition.y, eye.y);
  log_.clear();
  EnterPhase(3, 1100);
  const f32 snow = s.snowScroll;
  EXPECT_TRUE(Frame());
  EXPECT_TRUE(Logged(kLostPlayer, log_));
  EXPECT_EQ(s.gustTimer, 399);
  // The snow moves by 2.5 * 20 * 0.0001 = 0.005 plus the wind already raised in this frame, so
  // s.windStrength is read after the update.
  EXPECT_EQ(s.snowScroll, snow + (2.5f * 20.0f * 0.0001f + s.windStrength));
  EXPECT_EQ(s.frameCounter, counter + 1);
}

}  // namespace
