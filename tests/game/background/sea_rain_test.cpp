// Backgrounds 40 and 48: background 40's phase steps, the dive and the surfacing with their
// sounds, tuning and bubbles, the rain, and the layers above and under water; background 48's
// clouds and rain, also right after a camera of another view.
#include <cmath>

#include "engine/camera.h"
#include "game/background/background40.h"
#include "game/background/background48.h"
#include "game/effect/smoke.h"
#include "snow_canyon_fixture.h"

namespace {

// Puts backgrounds 40 and 48 into chosen states by hand, runs them a frame at a time and compares
// what they leave behind: state fields, smoke records, movement tuning, sounds and recorded draws.
// Frame(id) ticks the update and tells whether that sound started, so one call both advances the
// scene and checks a sound. DrawPass then draws one layer from the state as it stands. Background
// 40 needs the heroine in the player list before a frame runs, or it freezes; background 48 runs
// here without her.
const char kLostPlayer[] = "▲マニュアルプレイヤーをロストしました。\n";

class SeaRain : public SnowCanyonFixture {
 protected:
  void SetUp() override {
    SnowCanyonFixture::SetUp();
    SmokeInit();
    SetDryTuning();
  }
  void TearDown() override {
    SmokeExit();
    SnowCanyonFixture::TearDown();
  }
  // Known values that a dive must change and a surfacing must bring back exactly. Under water 13.6
  // is expected for the dash start (0.85 of 16) and 7.15 for the dash (0.65 of 11), while the move
  // speed stays at 4.
  static void SetDryTuning() {
    gPlayState.moveSpeed = 4.0f;
    gPlayState.dashStartSpeed = 16.0f;
    gPlayState.dashSpeed = 11.0f;
    gPlayState.friction = 0.8f;
    gPlayState.heatCooling = 0.01f;
  }
  static std::vector<f32> Tuning() {
    const PlayState& p = gPlayState;
    return {p.moveSpeed, p.dashStartSpeed, p.dashSpeed, p.friction, p.heatCooling};
  }
  // Bubbles are the smoke types 400 to 410; each comparison adds 0 or 1, so a puff of type 301 is
  // not counted.
  static size_t Bubbles() {
    size_t n = 0;
    for (const SmokeRecord& r : SmokeList) n += r.type >= 400 && r.type <= 410;
    return n;
  }
};

TEST_F(SeaRain, Background40DivesAtMinusFiftyAndSurfacesAboveIt) {
  AddHeroine(10.0f, 20.0f);
  BackgroundStart(40);
  Background40State& s = gBackground40;
  EnterPhase(0);  // no phase moves the camera: the test does
  s.cameraPosition.y = -49.9f;
  EXPECT_FALSE(Frame(60));
  EXPECT_EQ(s.underwater, 0);

  s.cameraPosition.y = -50.0f;  // -50 itself dives
  EXPECT_TRUE(Frame(60));
  EXPECT_EQ(s.underwater, 1);
  EXPECT_EQ(Tuning(), (std::vector<f32>{4.0f, 13.6f, 7.15f, 1.0f, 0.015f}));
  EXPECT_EQ(Bubbles(), 1u) << "the first bubble in the frame of the dive";

  // The loop: 50 updates after the dive, then every 150.
  std::vector<int> loops;
  // Frame makes no smoke update of its own, so the bubbles pile up: one from the frame of the dive
  // and 400 from this loop give 401.
  for (int n = 1; n <= 400; ++n)
    if (Frame(61)) loops.push_back(n);
  EXPECT_EQ(loops, (std::vector<int>{50, 200, 350}));
  EXPECT_EQ(Bubbles(), 401u) << "one a frame";

  // A puff of another kind stays; every bubble goes; the dry tuning is back; no bubble is made.
  Vector3 at = {0.0f, 0.0f, 0.0f};
  SmokeCreate(&at, 301, 0.0f, 0, 0);
  s.cameraPosition.y = -49.99f;
  // Taken after SmokeCreate, since making a puff draws from the generator too; from here on only
  // the surfacing frame could move it.
  const u32 before = CrtRandState();
  EXPECT_TRUE(Frame(60));
  EXPECT_EQ(s.underwater, 0);
  EXPECT_EQ(Bubbles(), 0u);
  ASSERT_EQ(SmokeList.size(), 1u);
  EXPECT_EQ(SmokeList[0].type, 301);
  EXPECT_EQ(Tuning(), (std::vector<f32>{4.0f, 16.0f, 11.0f, 0.8f, 0.01f}));
  EXPECT_EQ(CrtRandState(), before) << "no draw above water";

  // Surfacing with no slot for the loop stops nothing and goes on as usual.
  s.cameraPosition.y = -60.0f;
  Frame(60);
  // The frame before dived again, so there is a loop to stop, but its slot is now -1. The crossing
  // sound 60 must start all the same.
  gSoundEffect.gates[61].slot = -1;
  s.cameraPosition.y = 0.0f;
  EXPECT_TRUE(Frame(60));
  EXPECT_EQ(s.underwater, 0);
}

TEST_F(SeaRain, Background40BubblesComeByPhaseDepthAndDash) {
  struct Case {
    u32 phase;
    f32 y;  // the camera before the frame's phase step
    i32 action;
    size_t count;
    f32 spread;
  } cases[] = {
      {3, -60.0f, 0, 5, 30.0f},   {3, -60.0f, 14, 5, 30.0f}, {3, -74.9f, 0, 1, 15.0f},  // -75.05 after the step
      {3, -80.0f, 14, 3, 20.0f},  {4, -60.0f, 14, 3, 20.0f}, {4, -60.0f, 0, 1, 15.0f},
      {5, -60.0f, 0, 1, 15.0f},   {0, -100.0f, 14, 3, 20.0f},
  };
  for (const Case& c : cases) {
    // A fresh start puts underwater back to 0, so the one frame of each case is also the frame of
    // its dive.
    BackgroundStopAll();
    BackgroundStart(40);
    Background40State& s = gBackground40;
    AddHeroine(100.0f, -50.0f, c.action);
    EnterPhase(c.phase);
    s.cameraPosition.y = c.y;
    // Emptying the pool leaves only this case's bubbles in the list. The seed follows it directly
    // before the frame, so that the same draws can be repeated below.
    SmokeExit();
    SmokeInit();
    CrtSrand(9);
    Frame();
    ASSERT_EQ(s.underwater, 1);
    ASSERT_EQ(SmokeList.size(), c.count) << c.phase << " " << c.y << " " << c.action;
    // Per bubble: x, then y, then the age; then the smoke pool's own draws.
    CrtSrand(9);
    const f32 dx = GetRandomFloat(-c.spread, c.spread);
    const f32 dy = GetRandomFloat(-c.spread, c.spread);
    const i32 age = GetRandomInt(0, 100);
    // These two results are not used, but they must be drawn: without them the rise would take the
    // wrong number from the sequence.
    GetRandomInt(0, 100);
    GetRandomFloat(0.15f, 0.45f);
    const f32 rise = GetRandomFloat(0.75f, 1.5f);
    const SmokeRecord& b = SmokeList[0];
    EXPECT_EQ(b.position.x, 100.0f + dx);
    EXPECT_EQ(b.position.y, -50.0f + dy);
    EXPECT_EQ(b.age, age);
    EXPECT_EQ(b.sourceId, (i32)ManualPlayerId);
    // Outside phase 5 the height adds to the rate: phase 0 at -100 adds (-100 + 150) * 0.01 = 0.5.
    // The height is read after the frame, so a phase 3 case counts its step of -0.15 as well.
    const f32 expectRate = c.phase == 5 ? rise : rise + (s.cameraPosition.y + 150.0f) * 0.01f;
    EXPECT_EQ(b.rate, expectRate) << c.phase << " " << c.y;
    // Only the first bubble is matched draw by draw; the others are held to the spread around the
    // heroine.
    for (const SmokeRecord& r : SmokeList) {
      EXPECT_LE(std::fabs(r.position.x - 100.0f), c.spread);
      EXPECT_LE(std::fabs(r.position.y + 50.0f), c.spread);
    }
  }
}

TEST_F(SeaRain, Background40PhaseStepsAndTheSway) {
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(40);
  Background40State& s = gBackground40;
  struct Case {
    u32 phase;
    i32 counter;
    f32 y, look, power, red, blue;
    f32 yAfter, lookAfter, powerAfter, redAfter, blueAfter;
  } cases[] = {
      {2, 0, 0, -0.999f, 0.85f, 0.9f, 0.7f, 0, -1.001f, 0.85f, 0.9f, 0.7f},
      {2, 0, 0, -1.0f, 0.85f, 0.9f, 0.7f, 0, -1.0f, 0.85f, 0.9f, 0.7f},
      {3, 0, -149.9f, -0.06f, 0.85f, 0.9f, 0.7f, -150.05f, -0.05875f, 0.85f, 0.9f, 0.7f},
      {4, 0, -150.0f, -0.05f, 0.85f, 0.9f, 0.7f, -150.0f, -0.05f, 0.85f, 0.9f, 0.7f},
      {5, 0, -0.05f, 0, 0.66f, 0.9f, 0.7f, 0.05f, -0.0025f, 0.65975f, 0.9f, 0.7f},  // no clamp at 0
      {9, 0, -0.05f, 1.999f, 0.66f, 0.999f, 0.601f, 0, 2.0f, 0.65975f, 1.0015f, 0.5985f},  // clamped, drift
      {12, 0, 0, 0.999f, 0.85f, 0.9f, 0.7f, 0, 1.004f, 0.85f, 0.9f, 0.7f},
      {15, 0, -1, -0.2f, 0.85f, 1.0f, 0.6f, -0.9f, -0.2025f, 0.84975f, 1.0f, 0.6f},
      {16, 0, 0, 0, 0.85f, 0.9f, 0.7f, 0, 2.0f, 0.85f, 0.9f, 0.7f},
      {17, 1000, 0, 0, 0.85f, 0.9f, 0.7f, 0, -0.5f, 0.85f, 0.9f, 0.7f},
      {16, 2000, 0, 0, 0.85f, 0.9f, 0.7f, 0, 2.0f, 0.85f, 0.9f, 0.7f},
      {8, 0, 10, 0.3f, 0.85f, 0.9f, 0.7f, 10, 0.3f, 0.85f, 0.9f, 0.7f},
  };
  for (const Case& c : cases) {
    EnterPhase(c.phase);
    s.frameCounter = c.counter;
    // The flag is set to agree with the height, so no case crosses the surface and only the phase
    // step changes the fields.
    s.underwater = c.y <= -50.0f;
    s.cameraPosition.y = c.y;
    s.lookOffset.y = c.look;
    s.lightPower = c.power;
    s.lightColour[0] = c.red;
    s.lightColour[2] = c.blue;
    Frame();
    EXPECT_NEAR(s.cameraPosition.y, c.yAfter, 1e-4f) << c.phase << " " << c.y;
    EXPECT_NEAR(s.lookOffset.y, c.lookAfter, 1e-6f) << c.phase << " " << c.counter;
    EXPECT_NEAR(s.lightPower, c.powerAfter, 1e-6f) << c.phase;
    EXPECT_NEAR(s.lightColour[0], c.redAfter, 1e-6f) << c.phase;
    EXPECT_NEAR(s.lightColour[2], c.blueAfter, 1e-6f) << c.phase;
  }
  // Half-way through the sway the look is level.
  EnterPhase(16);
  s.frameCounter = 500;
  Frame();
  EXPECT_NEAR(s.lookOffset.y, 0.0f, 1e-5f);
}

// At -100 with underwater still 0, a running update would dive and phase 3 would sink the camera;
// with an empty player list neither may happen.
TEST_F(SeaRain, Background40FreezesWithoutTheHeroine) {
  BackgroundStart(40);
  Background40State& s = gBackground40;
  EnterPhase(3);
  s.cameraPosition.y = -100.0f;
  const Background40State before = s;
  const std::vector<f32> tuning = Tuning();
  log_.clear();
  EXPECT_FALSE(Frame(60));
  EXPECT_TRUE(Logged(kLostPlayer, log_));
  EXPECT_EQ(s.underwater, 0);
  EXPECT_EQ(s.frameCounter, before.frameCounter);
  EXPECT_EQ(s.cameraPosition.y, -100.0f);
  EXPECT_EQ(s.rainScroll, before.rainScroll);
  EXPECT_EQ(Tuning(), tuning);
  EXPECT_TRUE(SmokeList.empty());
}

TEST_F(SeaRain, RainFadesInAndSoundsOnItsCycleAndTheScrollsWrap) {
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(40);
  Background40State& s = gBackground40;
  EnterPhase(0);
  for (int n = 0; n < 30; ++n) Frame();
  // The command sets the rain cycle to 0, so the sound frames below count from here and not from
  // the background's start 30 frames earlier. They are 350 apart, the first at n = 100.
  Background40StartRainLayer();
  std::vector<int> rain;
  f32 lowestScroll = 1.0f;
  for (int n = 0; n < 1400; ++n) {
    if (Frame(58)) rain.push_back(n);
    lowestScroll = std::min(lowestScroll, s.rainScroll);
    EXPECT_LE(s.cloudTurn, 0.0f);
    EXPECT_GE(s.cloudTurn, -3.1415927f);
  }
  EXPECT_EQ(rain, (std::vector<int>{100, 450, 800, 1150}));
  EXPECT_GE(lowestScroll, 0.5f);
  EXPECT_EQ(s.rainAlpha, 1.0f);
  // One step takes the turn to about -3.1419, past minus pi; adding pi leaves about -0.0003.
  s.cloudTurn = -3.1414f;
  Frame();
  EXPECT_NEAR(s.cloudTurn, -3.1419f + 3.1415927f, 1e-5f) << "half a turn back";
}

// Pass 1 is the back layer and pass 0 the front. Rain adds one model to each above water and none
// below it, even with rainOn set. The flags are written directly and no frame runs, so nothing
// dives or surfaces between the cases.
TEST_F(SeaRain, Background40LayersAboveAndUnderWater) {
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(40);
  Background40State& s = gBackground40;
  struct Case {
    u8 underwater, rainOn;
    size_t back, front;  // model draws of each layer
    f32 fogEnd;          // as the back layer leaves it
  } cases[] = {{0, 0, 12, 0, 2000.0f}, {0, 1, 13, 1, 2000.0f}, {1, 1, 1, 0, 500.0f}};
  for (const Case& c : cases) {
    s.underwater = c.underwater;
    s.rainOn = c.rainOn;
    s.rainAlpha = 0.5f;
    ClearCalls();
    DrawPass(1);
    EXPECT_EQ(ModelDraws().size(), c.back) << (int)c.underwater << (int)c.rainOn;
    EXPECT_EQ(GetFogEnd(), c.fogEnd);
    EXPECT_EQ(TargetClears(), (std::vector<u32>{0xFF000000}));
    EXPECT_EQ(StateValue(DRS_ZENABLE), 0u);
    EXPECT_EQ(StateValue(DRS_FOGENABLE), 0u);
    ClearCalls();
    DrawPass(0);
    EXPECT_EQ(ModelDraws().size(), c.front) << (int)c.underwater << (int)c.rainOn;
  }
  EXPECT_EQ(OffsetV(s.surface), s.surfaceScroll);
}

// Background 48 draws its whole scene after the Game's 2-D camera has been applied: its own
// camera, whose near plane of 0 gives no frustum, culls nothing against the one before.
TEST_F(SeaRain, Background48DrawsItsCloudsAndRainAfterAnotherCamera) {
  BackgroundStart(48);
  Background48State& s = gBackground48;
  for (int n = 0; n < 30; ++n) Frame();
  EXPECT_EQ(s.frameCounter, 30);
  // The scroll starts at 0.5 and gains 0.02 a frame: 30 frames make 1.1, which wraps by 0.5 to
  // 0.6.
  EXPECT_NEAR(s.rainScroll, 0.5f + 30 * 0.02f - 0.5f, 1e-5f);
  Camera* flat = gScreenView.camera;
  ASSERT_NE(flat, nullptr);
  const Vector3 eye = {0.0f, 0.0f, -500.0f}, target = {0.0f, 0.0f, -499.0f};
  for (BackgroundPass pass : {1, 0}) {
    // The flat camera is applied again for each pass, because the pass before has put the
    // background's own camera in its place.
    flat->SetOrthographic(640.0f, 480.0f, 1.0f, 1000.0f);
    flat->ResetView();
    flat->LookAt(&eye, &target, nullptr);
    flat->UpdateView();
    flat->Apply();
    ClearCalls();
    DrawPass(pass);
    const std::vector<ModelDraw> draws = ModelDraws();
    ASSERT_EQ(draws.size(), pass == 1 ? 12u : 1u) << pass;
    if (pass == 1) {
      // The first eleven draws stand 200 apart in height, from 1200 down to -800.
      for (int i = 0; i < 11; ++i) EXPECT_NEAR(Translation(draws[i]).y, 200.0f * (6 - i), 1e-3f) << i;
      // The two rain sheets run half a texture apart: with the scroll at 0.6 the back one is at
      // -0.1 and the front one at -0.6.
      EXPECT_EQ(OffsetV(s.backRain), 0.5f - s.rainScroll);
    } else {
      EXPECT_EQ(OffsetV(s.frontRain), -s.rainScroll);
    }
    EXPECT_EQ(StateValue(DRS_CULLMODE), (u32)DCULL_NONE);
    EXPECT_EQ(StateValue(DRS_FOGENABLE), 0u);
  }
}

}  // namespace
