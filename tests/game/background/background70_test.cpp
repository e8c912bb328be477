// Background 70 (the sky and burning city of stage 7) and background 79 (its preview) on the
// recording device: the phases as the stage-7 script and boss write them, the debris and the
// fires' draws from the generator, and what each phase draws.
#include <cmath>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/render_state.h"
#include "game/background/background70.h"
#include "game/background/background79.h"
#include "game/background/city_fire.h"
#include "game/shell/geometry.h"
#include "snow_canyon_fixture.h"

namespace {

class Stage7Sky : public SnowCanyonFixture {
 protected:
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // A box the size of the city in place of a model the module loaded (the X files are not here).
  static void SwapInBox(Model*& holder) {
    BackgroundRelease(holder);
    holder = CreateCubeModel(4000.0f, 200.0f, 4000.0f, nullptr);
  }
  // Draws whose world matrix puts them at the city's place, 800 below the arena.
  int DrawsAtCity() const {
    int n = 0;
    for (const ModelDraw& d : ModelDraws()) {
      const Vector3 t = Translation(d);
      if (t.y == -800.0f) ++n;
    }
    return n;
  }
};

TEST_F(Stage7Sky, Phase200TiltsUpOrbitsAndSendsUpDebris) {
  BackgroundStart(70);
  Background70State& s = gBackground70;
  EXPECT_EQ(s.phase, 100);
  EXPECT_EQ(s.cameraPosition.y, 500.0f);
  EXPECT_EQ(s.firePoints.size(), 22u);
  s.phase = 200;

  // The tilt grows 0.025 an update until it is 10 or more, then holds at 10; in single
  // precision it first reads 10 on update 402.
  int firstTen = 0;
  f32 highest = 0.0f;
  for (int n = 1; n <= 900; ++n) {
    const f32 angle = s.orbitAngle;
    const i32 count = s.frameCount;
    const size_t before = s.debris.size();
    const u32 state = CrtRandState();
    Frame();
    const u32 afterFrame = CrtRandState();
    ASSERT_EQ(s.cameraPosition.x, 2000.0f * std::cos(angle)) << n;
    ASSERT_EQ(s.cameraPosition.y, 2000.0f) << n;
    ASSERT_EQ(s.cameraPosition.z, 2000.0f * std::sin(angle)) << n;
    ASSERT_EQ(s.lookOffset.x, -std::cos(angle)) << n;
    ASSERT_EQ(s.lookOffset.z, -std::sin(angle)) << n;
    if (s.lookOffset.y == 10.0f && !firstTen) firstTen = n;
    if (firstTen) {
      ASSERT_EQ(s.lookOffset.y, 10.0f) << n;
    }
    highest = std::max(highest, s.lookOffset.y);
    for (const Background70Debris& d : s.debris) ASSERT_LE(d.y, 3000.0f) << "erased above camera + 1000";
    if (count % 10 == 0) {
      // One bar, made 1000 below the camera and risen once: x, z and the three turns drawn in turn.
      ASSERT_FALSE(s.debris.empty());
      const Background70Debris& d = s.debris.back();
      CrtSrand(state);
      const f32 x = GetRandomFloat(-1000.0f, 1000.0f);
      const f32 z = GetRandomFloat(-1000.0f, 1000.0f);
      const f32 rx = GetRandomFloat(-kPi, kPi);
      const f32 ry = GetRandomFloat(-kPi, kPi);
      const f32 rz = GetRandomFloat(-kPi, kPi);
      ASSERT_EQ(d.x, x) << n;
      ASSERT_EQ(d.z, z) << n;
      ASSERT_EQ(d.rotationX, rx) << n;
      ASSERT_EQ(d.rotationY, ry) << n;
      ASSERT_EQ(d.rotationZ, rz) << n;
      ASSERT_EQ(d.y, 1002.5f) << n;
      ASSERT_EQ(CrtRandState(), afterFrame) << "five draws a bar, no more";
    } else {
      ASSERT_LE(s.debris.size(), before) << "no bar off the tenth frames";
    }
  }
  EXPECT_EQ(firstTen, 402);
  EXPECT_LE(highest, 10.025f);
  EXPECT_EQ(s.debris.size(), 80u) << "one every 10 frames, 800 frames each";
  for (f32 o : s.scrollOffsets) {
    EXPECT_GE(o, 0.0f);
    EXPECT_LE(o, 1.0f);
  }
}

TEST_F(Stage7Sky, OtherPhasesTiltBackHoldOrSinkTheCamera) {
  BackgroundStart(70);
  Background70State& s = gBackground70;
  s.phase = 200;
  Frames(100);
  const f32 tilt = s.lookOffset.y;
  ASSERT_GT(tilt, 2.4f);

  // 100 tilts back by 0.025 an update to 0 and makes no bars; 200 again resumes from there.
  s.phase = 100;
  const size_t bars = s.debris.size();
  Frame();
  EXPECT_EQ(s.lookOffset.y, tilt - 0.025f);
  Frames(200);
  EXPECT_EQ(s.lookOffset.y, 0.0f);
  EXPECT_LE(s.debris.size(), bars);
  s.phase = 200;
  Frame();
  EXPECT_EQ(s.lookOffset.y, 0.025f);

  // A value the stage never writes leaves camera, tilt and scrolls; the angle and the bars go on.
  s.phase = 300;
  const Vector3 camera = s.cameraPosition, look = s.lookOffset;
  f32 scrolls[4];
  for (int k = 0; k < 4; ++k) scrolls[k] = s.scrollOffsets[k];
  const f32 angle = s.orbitAngle;
  const f32 firstBar = s.debris.front().y;
  const u32 state = CrtRandState();
  Frame();
  EXPECT_EQ(s.cameraPosition.x, camera.x);
  EXPECT_EQ(s.cameraPosition.y, camera.y);
  EXPECT_EQ(s.lookOffset.y, look.y);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s.scrollOffsets[k], scrolls[k]);
  EXPECT_EQ(s.orbitAngle, angle + 0.001f);
  EXPECT_EQ(s.debris.front().y, firstBar + 2.5f);
  EXPECT_EQ(CrtRandState(), state) << "no draws";

  // 800: the city; the height stays, the fires start, the bars are no longer fed.
  s.phase = 800;
  s.frameCount = 20;
  const size_t left = s.debris.size();
  Frame();
  EXPECT_EQ(s.cameraPosition.y, 2000.0f);
  EXPECT_EQ(s.lookOffset.y, look.y) << "the tilt is left as it stands";
  EXPECT_EQ(s.smokePuffs.size(), 22u);
  EXPECT_TRUE(s.flames.empty()) << "20 is no multiple of 9";
  EXPECT_LE(s.debris.size(), left);
  for (const CitySmokePuff& p : s.smokePuffs) EXPECT_EQ(p.y, 1.0f) << "from the ground, risen once";

  // 810: the camera sinks 5 an update, without bound, circling all the while.
  s.phase = 810;
  for (int n = 1; n <= 600; ++n) {
    const f32 a = s.orbitAngle;
    Frame();
    ASSERT_EQ(s.cameraPosition.y, 2000.0f - 5.0f * (f32)n) << n;
    ASSERT_EQ(s.cameraPosition.x, 2000.0f * std::cos(a)) << n;
  }
  EXPECT_EQ(s.cameraPosition.y, -1000.0f);
  EXPECT_TRUE(s.debris.empty()) << "the last bars rose past the sinking camera";
}

TEST_F(Stage7Sky, PhasesChooseWhatIsDrawn) {
  BackgroundStart(70);
  Background70State& s = gBackground70;
  SwapInBox(s.cityModel);
  SwapInBox(s.burningCityModel);
  SwapInBox(s.towerModel);

  // In 800 with no fires the city, its overlay, the fog floor and the tower still draw; no wind.
  s.phase = 800;
  s.frameCount = 1;  // no fires made in this update
  Frame();
  ASSERT_TRUE(s.smokePuffs.empty());
  ASSERT_TRUE(s.flames.empty());
  ClearCalls();
  DrawPass(1);
  EXPECT_EQ(DrawsAtCity(), 4);
  ClearCalls();
  DrawPass(0);
  EXPECT_TRUE(ModelDraws().empty()) << "no front wind after the boss";

  // In 100 and 200 none of it draws, even with fires left in the lists; the wind does.
  s.frameCount = 0;
  Frame();
  ASSERT_FALSE(s.smokePuffs.empty());
  for (BackgroundPhase phase : {100, 200}) {
    s.phase = phase;
    ClearCalls();
    DrawPass(1);
    EXPECT_EQ(DrawsAtCity(), 0) << phase;
    EXPECT_EQ(ModelDraws().size(), 2u) << "sky and back wind, phase " << phase;
    ClearCalls();
    DrawPass(0);
    EXPECT_EQ(ModelDraws().size(), 1u) << "the front wind, phase " << phase;
  }

  // A bar 600 above the camera draws opaque, one 1000 above at alpha 0.
  struct Case {
    f32 above, alpha;
  } cases[] = {{-1000.0f, 1.0f}, {600.0f, 1.0f}, {800.0f, 0.5f}, {1000.0f, 0.0f}};
  for (const Case& c : cases) {
    s.debris = {{0.0f, s.cameraPosition.y + c.above, 0.0f, 0.0f, 0.0f, 0.0f}};
    DrawPass(1);
    EXPECT_EQ(Alpha(s.debrisModel), c.alpha) << c.above;
  }

  // Each pass leaves Normal blend, culling and fog off and the restore light, scaled in slow
  // motion; the fog stays black.
  for (BackgroundPass pass : {1, 0}) {
    gSlow = SlowState{1, 0.5f, 100};
    DrawPass(pass);
    EXPECT_EQ(StateValue(DRS_DESTBLEND), (u32)DBLEND_INVSRCALPHA) << pass;
    EXPECT_EQ(StateValue(DRS_CULLMODE), (u32)DCULL_NONE) << pass;
    EXPECT_EQ(StateValue(DRS_FOGENABLE), 0u) << pass;
    EXPECT_EQ(StateValue(DRS_FOGCOLOR) & 0xFFFFFFu, 0u) << pass;
    EXPECT_EQ(LightTable.lights[0].diffuse.r, 0.5f) << pass;
    EXPECT_EQ(LightTable.lights[0].diffuse.g, 0.425f) << pass;
  }
}

TEST_F(Stage7Sky, PresetSetsNeitherBlendNorCulling) {
  BeginScene();
  SetBlendMode(BLEND_ADD);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  Background70SetStates();
  EndScene();
  EXPECT_EQ(StateValue(DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(StateValue(DRS_SRCBLEND), (u32)DBLEND_SRCALPHA);
  EXPECT_EQ(StateValue(DRS_DESTBLEND), (u32)DBLEND_ONE) << "the blend is left";
  EXPECT_EQ(StateValue(DRS_CULLMODE), (u32)DCULL_CCW) << "culling is left";
  EXPECT_EQ(StateValue(DRS_ZENABLE), 1u);
  EXPECT_EQ(StateValue(DRS_ZWRITEENABLE), 1u);
  EXPECT_EQ(StateValue(DRS_FOGENABLE), 1u);
  EXPECT_EQ(GetFogStart(), 2000.0f);
  EXPECT_EQ(GetFogEnd(), 4000.0f);
  EXPECT_TRUE(LightTable.enabled[0]);
}

TEST_F(Stage7Sky, PreviewOpensFullOfDebrisWithTheTiltAtTen) {
  const u32 seed = 4711;
  CrtSrand(seed);
  for (int i = 0; i < 1000; ++i) GetRandomFloat(0.0f, 1.0f);
  const u32 after = CrtRandState();
  CrtSrand(seed);
  BackgroundStart(79);
  Background79State& s = gBackground79;
  EXPECT_EQ(CrtRandState(), after) << "exactly 1000 draws";
  EXPECT_EQ(s.debris.size(), 88u);
  for (const Background70Debris& d : s.debris) {
    EXPECT_GE(d.y, 400.0f);
    EXPECT_LE(d.y, 1500.0f);
  }
  EXPECT_EQ(s.lookOffset.y, 10.0f);

  // The first update puts the camera at 2000 with the tilt still 10, and makes a bar at 1900.
  Frame();
  EXPECT_EQ(s.cameraPosition.y, 2000.0f);
  EXPECT_EQ(s.lookOffset.y, 10.0f);
  ASSERT_FALSE(s.debris.empty());
  EXPECT_EQ(s.debris.back().y, 1902.5f);
  // It lives 440 updates: still there after its 440th, gone in the next.
  const f32 x = s.debris.back().x;
  auto alive = [&] {
    for (const Background70Debris& d : s.debris)
      if (d.x == x) return true;
    return false;
  };
  Frames(439);
  EXPECT_TRUE(alive());
  Frame();
  EXPECT_FALSE(alive());
  EXPECT_EQ(s.lookOffset.y, 10.0f);
  for (const Background70Debris& d : s.debris) EXPECT_LE(d.y, 3000.0f);

  // Both layers: sky, back wind and bars behind, the front wind in front; no city.
  // One bar straight above the camera, in view.
  s.debris = {{0.0f, s.cameraPosition.y + 500.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
  ClearCalls();
  DrawPass(1);
  EXPECT_EQ(ModelDraws().size(), 3u);
  ClearCalls();
  DrawPass(0);
  EXPECT_EQ(ModelDraws().size(), 1u);
  EXPECT_EQ(StateValue(DRS_FOGENABLE), 0u);

  log_.clear();
  BackgroundStopAll();
  EXPECT_TRUE(Logged("-------------------------->> Background79 Exit start <<--------------------------\n", log_));
  EXPECT_TRUE(Logged("-------------------------->> Background79 Exit orver <<--------------------------\n", log_));
  EXPECT_TRUE(s.debris.empty());
}

}  // namespace
