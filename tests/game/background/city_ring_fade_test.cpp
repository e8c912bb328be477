// Backgrounds 50 and 55 and their ring fades: the fade's rise, hold and fall, its restart and its
// drawings; background 50's phase command, flight and orbit steps, dimming, sky and the bridges'
// reflection; background 55's orbit from its first frame.
#include <cmath>

#include "engine/surface.h"
#include "game/background/background50.h"
#include "game/background/background55.h"
#include "game/enemy/enemy_table.h"
#include "snow_canyon_fixture.h"

namespace {

// Both backgrounds' tests share this set-up. The boss's presence decides whether rings are drawn,
// so the global enemy table is emptied before and after each test, and a boss exists only where a
// test adds one.
class CityFixture : public SnowCanyonFixture {
 protected:
  void SetUp() override {
    SnowCanyonFixture::SetUp();
    // Swapping with an empty vector gives up the storage as well as the records; clear() would
    // keep the capacity.
    std::vector<EnemyRecord>().swap(EnemyTable);
    gPlayState.mode = 0;
  }
  void TearDown() override {
    std::vector<EnemyRecord>().swap(EnemyTable);
    SnowCanyonFixture::TearDown();
  }
  // Appends a zeroed record with id 11 and only x and y set. The rings start to draw as soon as
  // such a record stands in the table.
  static void AddBoss(f32 x, f32 y) {
    EnemyRecord e{};
    e.uniqueId = 11;
    e.position[0] = x;
    e.position[1] = y;
    EnemyTable.push_back(e);
  }
  // A small stand-in for a model the module loaded from a data file the tests do not have.
  static void SwapInFloor(Model*& holder) {
    // The old model is released first, because the next line overwrites the pointer to it. The
    // holder is passed by reference, so the background itself then draws the floor.
    BackgroundRelease(holder);
    holder = CreateFloorModel(10.0f, 10.0f, 2, 2, 1.0f, nullptr);
  }
};

// Steps one fade by hand, without a background, and reads the alpha after every step. The rise
// adds 0.025 a step: about 1 after 40 steps and about 1.025 after 41, hence the bound of 1.03, and
// step 42 puts it at exactly 1. The hold lasts to step 201 and the fall takes steps 202 to 302.
TEST_F(CityFixture, RingFadeRisesHoldsAndFallsOnItsStepCount) {
  RingFade f{};
  EXPECT_EQ(RingFadeAlpha(f), 0.0f);
  RingFadeStart(f);
  std::vector<f32> alpha(1, 0.0f);  // alpha[n]: as read after n steps
  for (int n = 1; n <= 310; ++n) {
    RingFadeStep(f);
    alpha.push_back(RingFadeAlpha(f));
  }
  EXPECT_GT(alpha[41], 1.0f) << "the rise overshoots for one step";
  EXPECT_LT(alpha[41], 1.03f);
  EXPECT_EQ(alpha[42], 1.0f);
  EXPECT_EQ(alpha[201], 1.0f) << "held through step 201";
  EXPECT_LT(alpha[202], 1.0f) << "falls from step 202";
  EXPECT_GT(alpha[301], 0.0f);
  EXPECT_EQ(alpha[302], 0.0f) << "over at step 302";
  EXPECT_EQ(f.on, 0);
  EXPECT_LT(f.alpha, 0.0f) << "the stored alpha ends just below 0; the reader says 0";
  for (int n = 303; n <= 310; ++n) EXPECT_EQ(alpha[n], 0.0f);

  // A start during a running fade begins again from alpha 0, frame 0.
  RingFadeStart(f);
  // Step 150 lies inside the hold, so the second start has to take the alpha from 1 straight back
  // to 0.
  for (int n = 0; n < 150; ++n) RingFadeStep(f);
  RingFadeStart(f);
  EXPECT_EQ(f.frames, 0);
  EXPECT_EQ(RingFadeAlpha(f), 0.0f);
  RingFadeStep(f);
  // An exact comparison works here because one addition to 0 has no rounding to build up.
  EXPECT_EQ(RingFadeAlpha(f), 0.025f);
}

// Both fades are started while one background runs. Only the running one's fade may advance, since
// a fade moves on when its background's frame steps it and not when it is started.
TEST_F(CityFixture, EachBackgroundStepsOnlyItsOwnFadeAndItsInitEndsALeftOverOne) {
  struct Case {
    BackgroundNumber running;
    f32 (*own)();
    f32 (*other)();
  } cases[] = {
      {50, Background50GetRingAlpha, Background55GetRingAlpha},
      {55, Background55GetRingAlpha, Background50GetRingAlpha},
  };
  for (const Case& c : cases) {
    BackgroundStart(c.running);
    Background50StartRingFade();
    Background55StartRingFade();
    for (int n = 0; n < 20; ++n) Frame();
    // Twenty steps of 0.025 make 0.5; the tolerance covers the rounding of twenty additions.
    EXPECT_NEAR(c.own(), 0.5f, 1e-5f) << c.running;
    EXPECT_EQ(c.other(), 0.0f) << c.running << ": the other background does not run";
    // The next play of the same background starts without the fade.
    BackgroundStopAll();
    BackgroundStart(c.running);
    EXPECT_EQ(c.own(), 0.0f) << c.running;
    // Alpha 0 right after the start proves little, because a freshly started fade reads 0 too. A
    // frame later a fade still on would read 0.025.
    Frame();
    EXPECT_EQ(c.own(), 0.0f) << c.running << ": Init ended it";
    BackgroundStopAll();
  }
}

TEST_F(CityFixture, VeilAndRingsDrawWhileTheFadeRunsAndRingsNeedTheBoss) {
  struct Case {
    BackgroundNumber number;
    RingFade* fade;
    void (*start)();
  } cases[] = {{50, &gBackground50.ringFade, Background50StartRingFade},
               {55, &gBackground55.ringFade, Background55StartRingFade}};
  for (const Case& c : cases) {
    // The case before this one left its boss in the table, and the first half of each case needs
    // it empty.
    std::vector<EnemyRecord>().swap(EnemyTable);
    BackgroundStart(c.number);
    RingFade& f = *c.fade;
    c.start();
    // Fifty frames are past step 42 and well before step 202, so the fade is in its hold and alpha
    // is exactly 1.
    for (int n = 0; n < 50; ++n) Frame();
    ASSERT_EQ(f.alpha, 1.0f);
    // No boss: the veil in the back layer, no rings in the front layer.
    ClearCalls();
    DrawPass(1);
    bool veilDrawn = false;
    // The veil is told from the background's other models by its additive blend and its height of
    // 0.
    for (const ModelDraw& d : ModelDraws()) veilDrawn = veilDrawn || (d.destBlend == DBLEND_ONE && Translation(d).y == 0.0f);
    EXPECT_TRUE(veilDrawn) << c.number;
    EXPECT_EQ(Alpha(f.veil), 1.0f);
    ClearCalls();
    DrawPass(0);
    EXPECT_TRUE(ModelDraws().empty()) << c.number;
    EXPECT_EQ(f.ringSpin, 0.0f) << "nothing changes without the boss";

    // The boss: two pairs of rings, 120 above and below, spinning.
    AddBoss(30.0f, -40.0f);
    ClearCalls();
    DrawPass(0);
    std::vector<ModelDraw> draws = ModelDraws();
    ASSERT_EQ(draws.size(), 4u) << c.number;
    const f32 ys[4] = {120.0f, 120.0f, -120.0f, -120.0f};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(Translation(draws[i]).y, ys[i], 1e-3f) << c.number << " ring " << i;
      EXPECT_EQ(draws[i].destBlend, (u32)DBLEND_ONE);
    }
    // No frame has run since the spin was read as 0, so it is the front layer's draw that turns
    // the rings, once per pass and not once per ring.
    EXPECT_EQ(f.ringSpin, 0.0075f);

    // Paused, the drawings keep the scroll and the spin still.
    const f32 scroll = f.extensionScroll, spin = f.ringSpin;
    gPause.active = 1;
    DrawPass(1);
    DrawPass(0);
    EXPECT_EQ(f.extensionScroll, scroll);
    EXPECT_EQ(f.ringSpin, spin);
    gPause.active = 0;
    DrawPass(1);
    // The extension's scroll likewise advances in the back layer's draw, by 0.0015 a pass.
    EXPECT_EQ(f.extensionScroll, scroll + 0.0015f);
    BackgroundStopAll();
  }
}

// Phase 3 serves as the contrast: it leaves the counter at 40 and the mode at 100. Phase 8 resets
// the counter and places the camera at once, before any frame runs.
TEST_F(CityFixture, Background50PhaseCommandPutsTheCameraOnTheOrbit) {
  BackgroundStart(50);
  Background50State& s = gBackground50;
  s.frameCounter = 40;
  Background50SetPhase(3);
  EXPECT_EQ(s.frameCounter, 40);
  EXPECT_EQ(s.mode, 100);
  for (int pass = 0; pass < 2; ++pass) {  // a second 8 starts the orbit again
    // Angle, counter and look height get stray values first, so each pass shows which of them the
    // command sets and which it leaves.
    s.orbitAngle = 1.0f;
    s.frameCounter = 77;
    s.lookOffset.y = -3.0f;
    Background50SetPhase(8);
    EXPECT_EQ(s.mode, 500);
    EXPECT_EQ(s.frameCounter, 0);
    // This is minus three quarters of pi, or -135 degrees. On the circle of radius 1500, x and z
    // are then both about 1060.66 in size.
    EXPECT_EQ(s.orbitAngle, -2.3561945f);
    EXPECT_NEAR(std::hypot(s.cameraPosition.x, s.cameraPosition.z), 1500.0f, 1e-2f);
    EXPECT_EQ(s.cameraPosition.y, 1500.0f);
    EXPECT_NEAR(std::hypot(s.lookOffset.x, s.lookOffset.z), 14.142136f, 1e-4f);
    EXPECT_LT(s.cameraPosition.x * s.lookOffset.x, 0.0f) << "looking toward the tower";
    EXPECT_EQ(s.lookOffset.y, -3.0f);
  }
}

// Each row sets camera, speed and look offset, runs one frame and compares the result. Flight goes
// toward negative z by the speed held before the frame, and only then does the speed grow: from 0
// at speed 5 it reaches -5 with speed 5.05. Below -1000 the camera jumps up by 2000, so -998 - 5 =
// -1003 becomes 997. In phases 15 and 7 the camera moves 20 although the stored speed is 3.
TEST_F(CityFixture, Background50FlightStepsByPhase) {
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(50);
  Background50State& s = gBackground50;
  struct Case {
    u32 phase;
    f32 z, speed, eyeX, eyeY, lookX, lookY, lookZ;
    f32 zAfter, speedAfter, eyeXAfter, eyeYAfter, lookXAfter, lookYAfter, lookZAfter;
  } cases[] = {
      {10, 0.0f, 5.0f, -3000, 2000, 10, 2, -5, -5.0f, 5.05f, -3000, 2000, 10, 1.995f, -5},
      {1, -998.0f, 5.0f, -3000, 2000, 10, -2, -5, 997.0f, 5.05f, -3000, 2000, 10, -2, -5},  // wraps up
      {2, 1000.0f, 0.0f, 0, 201, 0, 0, -0.005f, 1000.0f, 0.05f, 0, 199, 0, 0, 0.005f},  // 1000 stays
      {4, 0.0f, 20.0f, -1, 400, 0.01f, 0, 0, -20.0f, 20.0f, 1, 398, 0, 0.025f, 0},    // look x held at 0
      {5, 0.0f, 20.0f, 0, 1499, 0, -4.99f, 0, -20.0f, 20.0f, 0, 1504, 0, -5.015f, 0},
      {15, -990.0f, 3.0f, 0, 301, 0, 1.99f, 9.99f, 990.0f, 3.0f, 0, 299, 0, 2.01f, 10.01f},
      {7, 1010.0f, 3.0f, 0, 300, 0, 0, 0, 990.0f, 3.0f, -0.5f, 302, 2.0f / 120.0f, 0, 0},  // no upper wrap: 1010 - 20
      {8, 500.0f, 3.0f, 1, 2, 3, 4, 5, 500.0f, 3.0f, 1, 2, 3, 4, 5},  // not a flight phase
  };
  for (const Case& c : cases) {
    EnterPhase(c.phase);
    s.frameCounter = 600;  // phase 7's sway is over
    s.cameraPosition = {c.eyeX, c.eyeY, c.z};
    s.flightSpeed = c.speed;
    s.lookOffset = {c.lookX, c.lookY, c.lookZ};
    Frame();
    EXPECT_NEAR(s.cameraPosition.z, c.zAfter, 1e-3f) << c.phase;
    EXPECT_NEAR(s.flightSpeed, c.speedAfter, 1e-5f) << c.phase;
    EXPECT_NEAR(s.cameraPosition.x, c.eyeXAfter, 1e-4f) << c.phase;
    EXPECT_NEAR(s.cameraPosition.y, c.eyeYAfter, 1e-3f) << c.phase;
    EXPECT_NEAR(s.lookOffset.x, c.lookXAfter, 1e-5f) << c.phase;
    EXPECT_NEAR(s.lookOffset.y, c.lookYAfter, 1e-5f) << c.phase;
    EXPECT_NEAR(s.lookOffset.z, c.lookZAfter, 1e-5f) << c.phase;
  }
  // Read after the whole loop, so the rows for phases 5, 15, 7 and 8 have left the flag set.
  EXPECT_EQ(s.dimming, 1) << "phase 4 starts the dimming";
}

TEST_F(CityFixture, Background50DimsOnlyFromAboveFourTenthsAndTheOrbitSwingsInPhase16) {
  BackgroundStart(50);
  Background50State& s = gBackground50;
  EnterPhase(0);
  s.dimming = 1;
  Frame();
  EXPECT_EQ(s.lightLevel, 1.0f - 0.00015f);
  // The flag is still on, but 0.1 is already under the limit, so the frame must neither lower the
  // light nor lift it back.
  s.lightLevel = 0.1f;  // the stage script's talk
  Frame();
  EXPECT_EQ(s.lightLevel, 0.1f);

  Background50SetPhase(8);
  s.eyeLag = 0.0f;
  EnterPhase(8);
  Frame();
  EXPECT_NEAR(std::hypot(s.cameraPosition.x, s.cameraPosition.z), 1500.0f, 1e-2f) << "wobble 0: on the circle";
  EXPECT_EQ(s.cameraPosition.y, 1500.0f);
  EXPECT_EQ(s.lookOffset.y, -0.025f + 2.0f);
  EnterPhase(16);
  for (int n = 0; n < 10; ++n) Frame();
  // Ten frames in phase 16 give 0.005, which is 0.0005 a frame.
  EXPECT_NEAR(s.wobble, 0.005f, 1e-6f);
  EnterPhase(9);
  // A single frame outside phase 16 takes away all of the 0.005, so the fall is quicker than the
  // rise.
  Frame();
  EXPECT_NEAR(s.wobble, 0.0f, 1e-6f) << "outside 16 it falls back, at least to 0";
}

TEST_F(CityFixture, Background50SkyFadesInWithHeight) {
  BackgroundStart(50);
  Background50State& s = gBackground50;
  struct Case {
    f32 y, alpha;
  } cases[] = {{700.0f, 0.0f}, {800.0f, 0.0f}, {1050.0f, 0.5f}, {1300.0f, 1.0f}, {2000.0f, 1.0f}};
  for (const Case& c : cases) {
    // No frame runs between the rows: the draw works out the alpha from the camera height. The
    // values fit (y - 800) / 500 held between 0 and 1, so 1050 gives 250 / 500 = 0.5.
    s.cameraPosition.y = c.y;
    DrawPass(1);
    EXPECT_NEAR(Alpha(s.sky), c.alpha, 1e-6f) << c.y;
  }
}

TEST_F(CityFixture, Background50DrawsTheBridgesMirroredIntoItsOwnDepthBuffer) {
  BackgroundStart(50);
  Background50State& s = gBackground50;
  SwapInFloor(s.bridgeReflection);
  // High above, looking down on all three (the far plane reaches them).
  s.cameraPosition = {0.0f, 3000.0f, 500.0f};
  s.eyeLag = 0.0f;
  // The small z keeps the view from pointing exactly straight down, where a look-at matrix built
  // on a vertical up axis has no sideways direction.
  s.lookOffset = {0.0f, -1.0f, 0.001f};
  gScreenView.zoom = 3.0f;
  ClearCalls();
  DrawPass(1);
  const auto& calls = PlatformRecordingCalls();
  auto depthOf = [](const RecordedCall& c) {
    const void* depth = nullptr;
    if (c.bytes.size() == sizeof depth) std::memcpy(&depth, c.bytes.data(), sizeof depth);
    return depth;
  };
  // The call count stands for "not found". While own still has that value, own < i is false, so
  // the view's buffer counts only once the reflection's has been seen.
  size_t own = calls.size(), back = calls.size();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].call != RecCall::SetRenderTarget) continue;
    if (own == calls.size() && depthOf(calls[i]) == s.depthBuffer->surface) own = i;
    if (own < i && depthOf(calls[i]) == gScreenView.depthBuffer->surface) {
      back = i;
      break;
    }
  }
  ASSERT_LT(own, calls.size()) << "the reflection's depth buffer was set";
  ASSERT_LT(back, calls.size()) << "and the view's again after it";
  // Between them: the depth clear, then the three mirrored bridges in black.
  std::vector<Vector3> at;
  Matrix world{};
  bool cleared = false;
  for (size_t i = own + 1; i < back; ++i) {
    const RecordedCall& c = calls[i];
    // True only if the clear comes before the first bridge; a depth clear after a draw would turn
    // it false again.
    if (c.call == RecCall::Clear && (c.a & DCLEAR_ZBUFFER)) cleared = at.empty();
    // Each draw takes its place from the last world matrix set before it, so the matrix is kept up
    // to date along the way.
    if (c.call == RecCall::SetTransform && c.a == DTS_WORLD) std::memcpy(world.m, c.bytes.data(), sizeof world.m);
    if (c.call == RecCall::DrawIndexedPrimitive || c.call == RecCall::DrawPrimitive || c.call == RecCall::Draw)
      at.push_back({world.m[12], world.m[13], world.m[14]});
  }
  EXPECT_TRUE(cleared);
  ASSERT_EQ(at.size(), 3u);
  const f32 zs[3] = {1000.0f, 3000.0f, -1000.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(at[i].y, -200.0f, 1e-3f) << "mirrored under the water plane";
    EXPECT_NEAR(at[i].z, zs[i], 1e-3f);
  }
  // After the loop this is the last matrix set, so the mirror is checked on the third bridge.
  EXPECT_EQ(world.m[5], -1.0f) << "the mirror turns y over";
  const MaterialProps& m = FirstMaterial(s.bridgeReflection);
  EXPECT_EQ(m.diffuse.a, 1.0f);
  EXPECT_EQ(m.diffuse.r + m.diffuse.g + m.diffuse.b, 0.0f);
}

// Unlike background 50, no phase command is needed: the first frame alone puts the camera on the
// circle at x 1500, z 0, looking back along x.
TEST_F(CityFixture, Background55OrbitsFromItsFirstFrameWhateverThePhase) {
  BackgroundStart(55);
  Background55State& s = gBackground55;
  s.frameCounter = 0;
  EnterPhase(4);
  Frame();
  EXPECT_EQ(s.cameraPosition.x, 1500.0f);
  EXPECT_EQ(s.cameraPosition.y, 1500.0f);
  EXPECT_EQ(s.cameraPosition.z, 0.0f);
  EXPECT_EQ(s.lookOffset.x, -14.142136f);
  EXPECT_EQ(s.lookOffset.y, -12.0f);
  EXPECT_EQ(s.wobble, 0.001f);
  EXPECT_EQ(s.mode, 500);
  EXPECT_EQ(s.lightLevel, 0.4f);
  EXPECT_EQ(s.dimming, 0) << "phase 4 is not a flight here";
  // At 0.001 a frame the wobble reaches 1 after about 1000 frames; running 2000 more shows that it
  // stays there.
  for (int n = 0; n < 2000; ++n) Frame();
  EXPECT_EQ(s.wobble, 1.0f);
  EXPECT_EQ(s.lookOffset.y, -12.0f);
}

}  // namespace
