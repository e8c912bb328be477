// Backgrounds 30, 35 and 39: the orbit rig, background 30's phase steps, the arena it widens,
// the eye that follows the heroine, the sand smoke and the tornado sound, and the layers.
#include <cmath>

#include "game/background/background30.h"
#include "game/background/background35.h"
#include "game/background/background39.h"
#include "game/effect/smoke.h"
#include "snow_canyon_fixture.h"

namespace {

const char kLostPlayer[] = "▲マニュアルプレイヤーをロストしました。\n";

class Desert : public SnowCanyonFixture {
 protected:
  // The smoke list comes up after the base fixture and goes down before it, so both smoke calls
  // run while the fixture stands.
  void SetUp() override {
    SnowCanyonFixture::SetUp();
    SmokeInit();
  }
  void TearDown() override {
    SmokeExit();
    SnowCanyonFixture::TearDown();
  }
};

// Each case overwrites the four stepped values after entering its phase, runs one frame and
// compares exactly. The expected sides are therefore written as the same single-precision sums,
// such as 0.2501f - 0.005f, and not as rounded decimals.
TEST_F(Desert, Background30PhaseStepsStopAtTheirFirstValuePastTheLimit) {
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(30);
  Background30State& s = gBackground30;
  // For phases 1, 3 and 4 one row starts just short of a limit and the next stands on it. In phase
  // 4 the height 60.3 still steps by 0.5 to 59.8, past 60, and is not pulled back. The tornado
  // alpha differs: in phase 7, 0.9995 ends at exactly 1.0.
  struct Case {
    u32 phase;
    f32 speed, height, rise, tornado;
    f32 speedAfter, heightAfter, riseAfter, tornadoAfter;
  } cases[] = {
      {1, 0.2501f, 500.0f, -5.0f, 0.0f, 0.2501f - 0.005f, 500.0f, -5.0f, 0.0f},
      {1, 0.25f, 500.0f, -5.0f, 0.0f, 0.25f, 500.0f, -5.0f, 0.0f},
      {3, 0.25f, 60.05f, -5.0f, 0.0f, 0.25f, 60.05f - 0.1f, -5.0f, 0.0f},
      {3, 0.25f, 60.0f, -5.0f, 0.0f, 0.25f, 60.0f, -5.0f, 0.0f},  // at 60 no step
      {4, 0.4995f, 60.3f, -5.0f, 0.0f, 0.4995f + 0.001f, 60.3f - 0.5f, -5.0f, 0.0f},
      {4, 0.5f, 60.0f, -5.0f, 0.0f, 0.5f, 60.0f, -5.0f, 0.0f},
      // Both rises pass in turn at 199.8.
      {6, 0.5f, 199.8f, -5.0f, 0.2f, 0.5f - 0.001f, 199.8f + 0.5f + 0.25f, -5.5f, 0.2f + 0.00125f},
      {7, 0.35f, 999.9f, -500.0f, 0.9995f, 0.35f, 999.9f + 0.25f, -500.0f, 1.0f},
      {8, 0.35f, 100.0f, -100.0f, 0.5f, 0.35f, 100.0f, -100.0f, 0.5f},
  };
  for (const Case& c : cases) {
    EnterPhase(c.phase);
    s.speedFactor = c.speed;
    s.cameraHeight = c.height;
    s.lookRise = c.rise;
    s.tornadoAlpha = c.tornado;
    Frame();
    EXPECT_EQ(s.speedFactor, c.speedAfter) << c.phase << " " << c.speed;
    EXPECT_EQ(s.cameraHeight, c.heightAfter) << c.phase << " " << c.height;
    EXPECT_EQ(s.lookRise, c.riseAfter) << c.phase;
    EXPECT_EQ(s.tornadoAlpha, c.tornadoAfter) << c.phase;
  }
  // From the start value phase 1 takes the factor to the first value not above 0.25: in single
  // precision that is a step below it.
  BackgroundStopAll();
  BackgroundStart(30);
  EnterPhase(1);
  // The orbit test below shows a factor of 1.25 after a start, so 0.25 is about 200 steps of 0.005
  // away; the remaining frames show that it then holds.
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_LE(s.speedFactor, 0.25f);
  // One step below the limit is the lowest it may stop; the extra 1e-6 absorbs the rounding
  // gathered over those steps.
  EXPECT_GT(s.speedFactor, 0.25f - 0.005f - 1e-6f);
}

TEST_F(Desert, Background30WidensTheArenaWhileTheCameraIsLow) {
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(30);
  Background30State& s = gBackground30;
  // The expected half height is 240 plus 120 times (200 - height) / 140: 360 at height 60 and 240
  // at 200. Phase 6 first lifts 130 to 130.75, which gives about 299.36. At height 250, or in
  // phases 5 and 7, it stays 240.
  struct Case {
    u32 phase;
    f32 height;
    f32 halfHeight;  // the arena's after the frame, from 240 before it
  } cases[] = {
      {3, 60.0f, 360.0f},
      {4, 60.0f, 360.0f},
      {6, 130.0f, (200.0f - 130.75f) / 140.0f * 120.0f + 240.0f},  // after phase 6 has raised it
      {7, 60.0f, 240.0f},                                            // no longer in 7
      {4, 250.0f, 240.0f},
      {5, 60.0f, 240.0f},
  };
  for (const Case& c : cases) {
    gPlayState.arenaHalfHeight = 240.0f;
    EnterPhase(c.phase);
    s.cameraHeight = c.height;
    Frame();
    EXPECT_EQ(gPlayState.arenaHalfHeight, c.halfHeight) << c.phase << " " << c.height;
  }
}

TEST_F(Desert, Background30EyeFollowsTheHeroineAndSandRisesUnderHerWhenLow) {
  BackgroundStart(30);
  Background30State& s = gBackground30;
  // The scale is 0.5 - (eye height + heroine height + 150) / 90, so it grows as she goes lower: a
  // sum of -105 gives 0 and -160 about 0.61. The sum also decides whether there is sand at all:
  // -105 makes puffs and -94 does not.
  struct Case {
    f32 y;
    i32 action;
    bool puffs;
    f32 scale;
  } cases[] = {
      {-150.0f, 0, true, 0.5f - (45.0f - 150.0f + 150.0f) / 90.0f},  // eye 45, sum -105
      {-150.0f, 14, true, 0.5f - (45.0f - 150.0f + 150.0f) / 90.0f + 1.0f},  // dashing: 1.0 larger
      {-200.0f, 0, true, 0.5f - (40.0f - 200.0f + 150.0f) / 90.0f},
      {-140.0f, 0, false, 0.0f},  // eye 46, sum -94
  };
  for (const Case& c : cases) {
    AddHeroine(25.0f, c.y, c.action);
    EnterPhase(0);
    s.cameraHeight = 60.0f;
    gPlayState.arenaHalfHeight = 360.0f;
    SmokeExit();  // a fresh list for each case: what the last case loaded goes first
    SmokeInit();
    CrtSrand(5);
    std::vector<u32> puffFrames;
    // Nine updates run with the frame number set by hand, as BackgroundUpdateAll is called here
    // without Frame. Puffs come on the multiples of 3, so on 30, 33 and 36.
    for (u32 frame = 30; frame < 39; ++frame) {
      gPlayState.frameIndex = frame;
      const size_t before = SmokeList.size();
      for (SoundEffectGate& g : gSoundEffect.gates) g.mayPlay = 1;
      BackgroundUpdateAll();
      EXPECT_EQ(s.eyePosition.y, 60.0f + 0.5f * (c.y / 5.0f)) << c.y;
      if (SmokeList.size() > before) puffFrames.push_back(frame);
    }
    if (!c.puffs) {
      EXPECT_TRUE(puffFrames.empty()) << c.y;
      const u32 now = CrtRandState();
      CrtSrand(5);
      EXPECT_EQ(now, CrtRandState()) << "no draw without a puff";
      continue;
    }
    EXPECT_EQ(puffFrames, (std::vector<u32>{30, 33, 36})) << c.y;
    // One draw per puff, for its height.
    CrtSrand(5);
    // Replays the first draw after the seed, which puts the puff's height between -310 and -290.
    // The exact match after nine updates also shows that the later ones left the first puff at the
    // height it was made.
    const f32 y0 = GetRandomFloat(-10.0f, 10.0f) - 300.0f;
    ASSERT_EQ(SmokeList.size(), 3u);
    const SmokeRecord& p = SmokeList[0];
    EXPECT_EQ(p.type, 301);
    EXPECT_EQ(p.position.x, 25.0f);
    EXPECT_EQ(p.position.y, y0);
    EXPECT_EQ(p.sourceId, (i32)ManualPlayerId);
    EXPECT_NEAR(p.scale, c.scale, 1e-5) << c.y << " " << c.action;
  }
}

TEST_F(Desert, Background30FreezesWithoutTheHeroine) {
  BackgroundStart(30);
  Background30State& s = gBackground30;
  s.tornadoAlpha = 1.0f;
  EnterPhase(4);
  const Background30State before = s;
  log_.clear();
  EXPECT_FALSE(Frame(57));
  EXPECT_TRUE(Logged(kLostPlayer, log_));
  EXPECT_EQ(s.frameCounter, before.frameCounter);
  EXPECT_EQ(s.orbitAngle, before.orbitAngle);
  EXPECT_EQ(s.windScroll, before.windScroll);
  EXPECT_EQ(s.speedFactor, before.speedFactor);
  EXPECT_EQ(s.cameraHeight, before.cameraHeight);
}

TEST_F(Desert, Background30TornadoSoundsEveryTwoHundredFramesOnceHalfFadedIn) {
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(30);
  Background30State& s = gBackground30;
  // The alpha must exceed 0.5: exactly 0.5 stays silent. In the last row phase 6 adds 0.00125 a
  // frame, so 0.498 is 0.49925 when counter 0 is tested and passes 0.5 only on the next frame; the
  // first sound then waits for 200. Phase 16 is silent even at full alpha.
  struct Case {
    u32 phase;
    f32 alpha;
    std::vector<i32> sounds;
  } cases[] = {{8, 0.6f, {0, 200, 400}}, {16, 1.0f, {}}, {8, 0.5f, {}}, {6, 0.498f, {200, 400}}};  // phase 6 fades in before the test
  for (const Case& c : cases) {
    s.frameCounter = 0;
    s.tornadoAlpha = c.alpha;
    EnterPhase(c.phase);
    std::vector<i32> sounds;
    for (int n = 0; n <= 400; ++n) {
      // Read before the frame, because the frame advances the counter and the sound is chosen by
      // the value it had on entry.
      const i32 counter = s.frameCounter;
      if (Frame(57)) sounds.push_back(counter);
    }
    EXPECT_EQ(sounds, c.sounds) << c.phase << " " << c.alpha;
  }
}

TEST_F(Desert, OrbitTurnsInSinglePrecisionWithTheCircleInDouble) {
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(30);
  Background30State& s = gBackground30;
  EnterPhase(0);
  Frame();
  const f32 step = 5.0f / (2.0f * 1900.0f) * 1.25f;
  EXPECT_EQ(s.orbitAngle, step);
  EXPECT_EQ(s.skyAngle, 1.75f * step);
  // The angle is single precision, but the cosine and the product are taken in double and rounded
  // once at the end. Doing it all in single precision could differ in the last bit and fail the
  // exact comparison.
  EXPECT_EQ(s.eyePosition.x, (f32)(std::cos((double)step) * 1900.0f));
  EXPECT_EQ(s.eyePosition.z, (f32)(std::sin((double)step) * 1900.0f));
  EXPECT_EQ(s.windScroll, 5.0f / 300.0f * 1.25f);
  EXPECT_EQ(s.tornadoScroll, 5.0f / 600.0f * 1.25f);
  s.orbitAngle = 3.1415f;
  s.skyAngle = 3.141f;
  Frame();
  // 3.1415 plus the step is about 3.14314, above pi, so one full turn comes off and leaves about
  // -3.14004. The turn is the single-precision value of 2 pi, since the comparison is exact.
  EXPECT_EQ(s.orbitAngle, 3.1415f + step - 6.2831855f);
  EXPECT_EQ(s.skyAngle, 3.141f + 1.75f * step - 6.2831855f);
}

TEST_F(Desert, Background30LayersDrawSkyTerrainsTornadoThenTheWind) {
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(30);
  Background30State& s = gBackground30;
  SwapInTerrain(s.sandHeightMap, s.sand, "03_hightsand", 16, 4000.0f, 250.0f);
  SwapInTerrain(s.rockHeightMap, s.rock, "03_hightrock", 8, 4000.0f, 350.0f);
  for (Model* m : {s.sky, s.wind, s.tornado}) m->SetFrustumCull(0, -1);
  s.cameraHeight = 500.0f;
  s.lookRise = -1400.0f;  // looking down onto the dunes
  Frame();
  gSlow = SlowState{1, 0.5f, 10};
  EmptyRenderStateCache();
  ClearCalls();
  DrawPass(1);
  EXPECT_EQ(StateValue(DRS_FOGCOLOR) & 0xFFFFFF, 0x3B3626u) << "(119, 108, 77) halved";
  EXPECT_EQ(GetFogEnd(), 1500.0f);
  EXPECT_EQ(LightTable.ambient, 0.75f * 0.5f);
  EXPECT_EQ(StateValue(DRS_CULLMODE), (u32)DCULL_NONE);
  EXPECT_EQ(StateValue(DRS_FOGENABLE), 0u);
  Camera* cam = gScreenView.camera;
  EXPECT_EQ(cam->position.y, s.eyePosition.y);
  std::vector<ModelDraw> draws = ModelDraws();
  ASSERT_GE(draws.size(), 2u);
  EXPECT_EQ(Translation(draws[0]).x, s.eyePosition.x) << "the sky first, around the eye";
  size_t terrain = 0;
  // Terrain pieces are told from the other models by their height of -30, and their count is the
  // base for the later totals.
  for (const ModelDraw& d : draws)
    if (Translation(d).y == -30.0f) ++terrain;
  EXPECT_GT(terrain, 0u);
  EXPECT_EQ(draws.size(), 1 + terrain) << "no tornado before it fades in";
  s.tornadoAlpha = 0.25f;
  ClearCalls();
  DrawPass(1);
  EXPECT_EQ(ModelDraws().size(), 2 + terrain);
  EXPECT_EQ(Alpha(s.tornado), 0.25f);
  EXPECT_EQ(OffsetV(s.tornado), s.tornadoScroll);
  ClearCalls();
  DrawPass(0);
  EXPECT_EQ(ModelDraws().size(), 1u);
  EXPECT_EQ(OffsetV(s.wind), -s.windScroll);
  EXPECT_EQ(StateValue(DRS_ZENABLE), 0u);
  gSlow = SlowState{0, 1.0f, 0};
}

TEST_F(Desert, Background35SeesTheTornadoFromHighAboveWithoutTerrain) {
  gBackground35.tornadoScroll = 0.75f;
  BackgroundStart(35);
  Background35State& s = gBackground35;
  EXPECT_EQ(s.tornadoScroll, 0.75f) << "runs on across starts";
  EXPECT_EQ(s.sand, nullptr);
  EXPECT_EQ(gScreenView.followMode, 1u);
  for (Model* m : {s.sky, s.wind, s.tornado}) m->SetFrustumCull(0, -1);
  AddHeroine(0.0f, -100.0f);
  gPlayState.arenaHalfHeight = 360.0f;
  // Background 30 steps its speed, height and look in phase 6; entering it here shows that
  // background 35 keeps its factor and the arena.
  EnterPhase(6);
  Frame();
  EXPECT_EQ(s.eyePosition.y, 1000.0f + 0.5f * (-100.0f / 5.0f));
  EXPECT_EQ(s.speedFactor, 0.35f) << "no phase steps";
  EXPECT_EQ(gPlayState.arenaHalfHeight, 360.0f);
  EXPECT_EQ(s.tornadoScroll, 0.75f + 5.0f / 600.0f * 0.35f);
  ClearCalls();
  DrawPass(1);
  EXPECT_EQ(ModelDraws().size(), 2u) << "sky and tornado";
  EXPECT_EQ(Alpha(s.tornado), 1.0f);
  EXPECT_EQ(gScreenView.camera->position.y, s.eyePosition.y);
  // Missing heroine: frozen.
  std::vector<PlayerRecord>().swap(PlayerList);
  const f32 angle = s.orbitAngle;
  log_.clear();
  Frame();
  EXPECT_TRUE(Logged(kLostPlayer, log_));
  EXPECT_EQ(s.orbitAngle, angle);
  EXPECT_EQ(s.frameCounter, 1);
}

TEST_F(Desert, Background39OrbitsInTheMenusWithoutAHeroine) {
  log_.clear();
  BackgroundStart(39);
  EXPECT_TRUE(Logged("-------------------------->> BackGround39 Init start <<--------------------------\n", log_));
  Background39State& s = gBackground39;
  EXPECT_EQ(s.tornado, nullptr);
  for (Model* m : {s.sky, s.wind}) m->SetFrustumCull(0, -1);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(s.frameCounter, 3);
  EXPECT_EQ(s.eyePosition.y, 500.0f);
  EXPECT_FALSE(Logged(kLostPlayer, log_));
  gSlow = SlowState{1, 0.5f, 10};
  ClearCalls();
  DrawPass(1);
  EXPECT_EQ(ModelDraws().size(), 1u) << "the sky only";
  EXPECT_EQ(StateValue(DRS_FOGCOLOR) & 0xFFFFFF, 0x776C4Du) << "not slowed";
  EXPECT_EQ(LightTable.ambient, 0.75f);
  Camera* cam = gScreenView.camera;
  // Target height 995 minus eye height 500, so 495. Divided by the distance to (0, 995, 0) it is
  // the y part of the unit view direction.
  const f32 dy = 500.0f - 5.0f + 500.0f - 500.0f;
  const f32 len = std::sqrt(s.eyePosition.x * s.eyePosition.x + dy * dy + s.eyePosition.z * s.eyePosition.z);
  EXPECT_NEAR(cam->front.y, dy / len, 1e-5) << "looks at (0, 995, 0)";
  ClearCalls();
  DrawPass(0);
  EXPECT_EQ(ModelDraws().size(), 1u);
  EXPECT_EQ(LightTable.ambient, 0.75f);
  gSlow = SlowState{0, 1.0f, 0};
}

}  // namespace
