// The burning-city backgrounds (60, 68, 69), the battle sky 65, the menu bridge 59 and the two
// scenery presets on the recording device: phases and commands driven as the stage-6 script
// drives them, the shared fires' draws from the generator, and what the draws pick.
#include <cmath>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/render_state.h"
#include "game/background/background59.h"
#include "game/background/background60.h"
#include "game/background/background65.h"
#include "game/background/background68.h"
#include "game/background/background69.h"
#include "game/background/background80.h"
#include "game/background/city_fire.h"
#include "snow_canyon_fixture.h"

namespace {

// Compared as a whole with the captured log, so the newline counts and a second line in the same
// update would fail the test.
const char kLostPlayer[] = "▲マニュアルプレイヤーをロストしました。\n";

// The tests step a background with Frame, Frames or SoundsOfFrame and read its global state
// directly. Whatever a test leaves running is stopped by the base TearDown, which also checks that
// no pictures or models stay behind.
class BurningCity : public SnowCanyonFixture {
 protected:
  // The ids among these that started in one update of the backgrounds.
  static std::vector<i32> SoundsOfFrame(const std::vector<i32>& ids) {
    // Opens the gates again before the update. A sound that starts closes its gate, so a gate left
    // closed by an earlier frame would otherwise be counted as a sound of this one.
    for (SoundEffectGate& g : gSoundEffect.gates) g.mayPlay = 1;
    BackgroundUpdateAll();
    // Stepped by hand because this helper calls BackgroundUpdateAll itself.
    gPlayState.phaseFrames += 1;
    gPlayState.frameIndex += 1;
    std::vector<i32> out;
    // The result follows the order of ids, not the order in which the sounds started, and a sound
    // started twice in the update is listed once.
    for (i32 id : ids)
      if (gSoundEffect.gates[id].mayPlay == 0) out.push_back(id);
    return out;
  }
  // Drops what Frame returns; a test that needs to know whether a sound played calls Frame with
  // its id instead.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
};

TEST_F(BurningCity, PresetsSetTheirStatesAndLeaveCullingToThe80Preset) {
  BeginScene();
  Background80SetStates();
  EXPECT_EQ(StateValue(DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(StateValue(DRS_SRCBLEND), (u32)DBLEND_SRCALPHA);
  EXPECT_EQ(StateValue(DRS_DESTBLEND), (u32)DBLEND_INVSRCALPHA);  // blend mode 1
  EXPECT_EQ(StateValue(DRS_ZENABLE), 0u);
  EXPECT_EQ(StateValue(DRS_ZWRITEENABLE), 0u);
  EXPECT_EQ(StateValue(DRS_FOGENABLE), 1u);
  EXPECT_EQ(StateValue(DRS_CULLMODE), (u32)DCULL_NONE);
  // The mask drops the alpha byte, so just the colour of the fog is compared.
  EXPECT_EQ(StateValue(DRS_FOGCOLOR) & 0xFFFFFFu, 0u);
  EXPECT_EQ(GetFogStart(), 0.0f);
  EXPECT_EQ(GetFogEnd(), 2000.0f);
  EXPECT_TRUE(LightTable.enabled[0]);

  // A blend the 69 preset must leave alone, and culling that only the 80 preset sets.
  SetBlendMode(BLEND_ADD);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  // Runs from additive blending and DCULL_CCW, so the normal blend and DCULL_NONE read further
  // down must come from the two presets and not from states already in force.
  Background80SetStates();
  gSlow = SlowState{1, 0.5f, 100};
  // Light 0 goes off here so that the last check passes only if the 69 preset turns it on again.
  EnableLight(0, 0);
  Background69SetStates();
  EndScene();
  EXPECT_EQ(StateValue(DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(StateValue(DRS_SRCBLEND), (u32)DBLEND_SRCALPHA);
  EXPECT_EQ(StateValue(DRS_DESTBLEND), (u32)DBLEND_INVSRCALPHA);
  EXPECT_EQ(StateValue(DRS_ZENABLE), 1u);
  EXPECT_EQ(StateValue(DRS_ZWRITEENABLE), 1u);
  EXPECT_EQ(StateValue(DRS_FOGENABLE), 1u);
  EXPECT_EQ(StateValue(DRS_CULLMODE), (u32)DCULL_NONE) << "80 then 69 leaves culling off";
  EXPECT_EQ(StateValue(DRS_FOGCOLOR) & 0xFFFFFFu, 0u) << "black also in slow motion";
  EXPECT_EQ(GetFogStart(), 1000.0f);
  EXPECT_EQ(GetFogEnd(), 2500.0f);
  EXPECT_TRUE(LightTable.enabled[0]);
}

TEST_F(BurningCity, BridgeGlidesInAHundredFrameCycleAndItsLampsFlicker) {
  BackgroundStart(59);
  Background59State& s = gBackground59;
  // The expected positions fit steps of 20 with a wrap of 2000: 50 steps lead from 0 to -1000, and
  // the next would give -1020, which comes back as 980. 2000 / 20 gives the cycle of 100 frames.
  Frames(50);
  EXPECT_EQ(s.eye.z, -1000.0f);
  Frame();
  EXPECT_EQ(s.eye.z, 980.0f);
  for (int i = 0; i < 100; ++i) {
    Frame();
    ASSERT_GE(s.eye.z, -1000.0f);
    ASSERT_LE(s.eye.z, 1000.0f);
  }
  EXPECT_EQ(s.eye.z, 980.0f) << "a cycle of 100 frames";

  // The expected alphas fit 0.85 + 0.15 * sin(2 pi * counter / 50). Counters 0, 25 and 50 give the
  // middle value, 12 and 13 lie on either side of the peak, 37 and 38 on either side of the
  // trough.
  struct Case {
    i32 counter;
    f32 alpha;
  } cases[] = {{0, 0.85f}, {25, 0.85f}, {50, 0.85f}, {12, 0.9997f}, {13, 0.9997f}, {37, 0.7003f}, {38, 0.7003f}};
  for (const Case& c : cases) EXPECT_NEAR(Background59LampAlpha(c.counter), c.alpha, 1e-4f) << c.counter;

  // The back pass draws the three bridge sections and twenty lamps; the front pass only sets
  // states.
  s.frameCounter = 25;
  ClearCalls();
  DrawPass(1);
  EXPECT_EQ(StateValue(DRS_FOGENABLE), 0u);
  EXPECT_EQ(StateValue(DRS_CULLMODE), (u32)DCULL_NONE);
  EXPECT_NEAR(Alpha(s.lamp), 0.85f, 1e-6f);
  EXPECT_NEAR(Alpha(s.smallLamp), 0.85f, 1e-6f);
  // Forgets the back pass, so that the empty lists below speak for the front pass alone.
  ClearCalls();
  DrawPass(0);
  EXPECT_TRUE(Calls(RecCall::Clear).empty());
  EXPECT_TRUE(ModelDraws().empty());
  EXPECT_EQ(StateValue(DRS_ZENABLE), 0u);
  EXPECT_EQ(StateValue(DRS_FOGENABLE), 0u);
}

TEST_F(BurningCity, AnExitWithoutInitOnlyLogsItsLines) {
  // Nothing has been started in this test, so the exit finds no models or pictures of its own. The
  // exact comparison means that the two lines are the whole output, "orver" included.
  log_.clear();
  Background59Exit();
  EXPECT_EQ(log_,
            "-------------------------->> Background59 Exit start <<--------------------------\n"
            "-------------------------->> Background59 Exit orver <<--------------------------\n");
  log_.clear();
  Background65Exit();
  EXPECT_EQ(log_,
            "------------------>> Background65 Exit start <<--------------------------\n"
            "------------------>> Background65 Exit orver <<--------------------------\n");
  log_.clear();
  Background60Exit();
  Background68Exit();
  EXPECT_EQ(log_,
            "-------------------------->> Background60 Exit start <<--------------------------\n"
            "-------------------------->> Background60 Exit orver <<--------------------------\n"
            "-------------------------->> Background68 Exit start <<--------------------------\n"
            "-------------------------->> Background68 Exit orver <<--------------------------\n");
}

TEST_F(BurningCity, Background60QueuesSkyFlashesThenBombardsEveryPointOnce) {
  // Background 60 needs a heroine in PlayerList: without one its update logs a line and leaves its
  // counters where they are, so no phase would ever be reached.
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(60);
  Background60State& s = gBackground60;
  Frames(99);
  EXPECT_TRUE(s.skyFlashes.empty());
  Frame();
  ASSERT_EQ(s.skyFlashes.size(), 22u);
  for (size_t i = 0; i < 22; ++i) {
    // The flashes are staggered by index: number 2 starts with alpha -0.3 and age -130.
    EXPECT_EQ(s.skyFlashes[i].alpha, -0.15f * (f32)i) << i;
    EXPECT_EQ(s.skyFlashes[i].age, -100 - 15 * (i32)i) << i;
    EXPECT_EQ(s.skyFlashes[i].x, CityFirePointTable[i][0]);
    EXPECT_EQ(s.skyFlashes[i].z, CityFirePointTable[i][1]);
  }
  Frames(100);
  EXPECT_EQ(s.phase, 100);
  // The phase changes on this update with the counter at 0, so the first pass of the loop below
  // sees the bombardment from its first step.
  Frame();  // update 201
  EXPECT_EQ(s.phase, 200);
  EXPECT_EQ(s.phaseCounter, 0);

  const std::vector<i32> ids = {31, 32, 33, 52};
  // 22 points at 15 frames each take counters 0 to 329. Running on to 459 also covers the idle
  // stretch after them and the wrap at 450.
  for (i32 counter = 0; counter < 460; ++counter) {
    // Read before the update, so this is the value the update acts on.
    ASSERT_EQ(s.phaseCounter, counter);
    const size_t shells = s.shells.size();
    const std::vector<i32> played = SoundsOfFrame(ids);
    const i32 i = counter / 15;
    if (counter < 330 && counter % 15 == 0) {
      EXPECT_EQ(played, std::vector<i32>{31}) << counter;
      EXPECT_EQ(s.shells.size(), shells + 1) << counter;
      EXPECT_EQ(s.shells.back().x, CityFirePointTable[i][0]);
    } else if (counter < 330 && counter % 15 == 14) {
      // Multiples of 45 are tested before those of 30, so 52 wins where both match. Counters 14,
      // 29, 44, 59, 74 and 89 give 52, 32, 33, 52, 33, 32, and the pattern then repeats: 104 fits
      // both tests and gives 52.
      const i32 sound = counter % 45 == 14 ? 52 : counter % 30 == 14 ? 33 : 32;
      EXPECT_EQ(played, std::vector<i32>{sound}) << counter;
      EXPECT_TRUE(s.firePoints[(size_t)i].burning) << i;
      // The last point has no successor, and the guard keeps the index inside the list.
      if (i + 1 < 22) {
        EXPECT_FALSE(s.firePoints[(size_t)i + 1].burning) << i;
      }
    } else {
      // Also reached on the frames between a launch and its hit, where counter % 15 runs from 1 to
      // 13.
      EXPECT_TRUE(played.empty()) << counter;  // 330 to 449 is past the last point, 450 wraps to a burning one
    }
  }
  for (const CityFirePoint& p : s.firePoints) EXPECT_TRUE(p.burning);
}

TEST_F(BurningCity, Background60CommandsAndTheWindTurns) {
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(60);
  Background60State& s = gBackground60;
  Frames(5);
  Background60SetPhase(310);  // without a 300 first the pitch climbs from 0
  EXPECT_EQ(s.windPitch, 0.0f);
  Frame();
  EXPECT_EQ(s.phase, 310);
  EXPECT_NEAR(s.windPitch, 0.001f, 1e-7f);
  EXPECT_NEAR(s.windRoll, -0.005f, 1e-7f);
  Frames(3);
  EXPECT_NEAR(s.windSpeedV, 0.003f, 1e-6f);
  EXPECT_EQ(s.windSpeedU, 0.00025f);

  Background60SetPhase(300);
  // The command itself sets pitch and counter, before any update runs.
  EXPECT_EQ(s.windPitch, -0.5f);
  EXPECT_EQ(s.phaseCounter, 0);
  Frames(10);
  Background60SetPhase(300);  // again: restarts pitch and counter
  EXPECT_EQ(s.windPitch, -0.5f);
  EXPECT_EQ(s.phaseCounter, 0);
  const i32 counter = s.phaseCounter;
  Background60SetPhase(250);  // unknown commands change nothing
  // 200 is a phase the background enters by itself on update 201, yet as a command it is ignored
  // like 250.
  Background60SetPhase(200);
  EXPECT_EQ(s.phase, 300);
  EXPECT_EQ(s.phaseCounter, counter);

  // Toward 0 stops at 0 when a step crosses it.
  Background60SetPhase(360);
  // Both values lie close to 0 to show the stop. The roll moves by 0.01: -0.015 becomes -0.005,
  // and the next step would reach 0.005 but ends at exactly 0.
  s.windPitch = 0.004f;
  s.windRoll = -0.015f;
  Frame();
  EXPECT_EQ(s.windPitch, 0.0f);
  EXPECT_NEAR(s.windRoll, -0.005f, 1e-7f);
  Frame();
  EXPECT_EQ(s.windRoll, 0.0f);

  // Phase 400: a ring every 15 frames, erased when its alpha runs out after 80 updates.
  Background60SetPhase(400);
  Frame();
  ASSERT_EQ(s.rings.size(), 1u);
  EXPECT_EQ(s.rings[0].y, 3000.0f);
  // Updates 1 to 15 hold one ring; the 16th brings the second.
  Frames(14);
  EXPECT_EQ(s.rings.size(), 1u);
  Frame();
  EXPECT_EQ(s.rings.size(), 2u);
  Frames(80);
  // A life of 80 updates with a ring every 15 gives 80 / 15 = 5.33, so five or six are alive at a
  // time.
  EXPECT_LE(s.rings.size(), 6u);
  EXPECT_GE(s.rings.size(), 5u);
}

TEST_F(BurningCity, Background60HoldsTheHeroineDownThroughTheOpening) {
  PlayerRecord& hero = AddHeroine(0.0f, 123.0f);
  (void)hero;
  BackgroundStart(60);
  // She is held at -5500 up to frame 250, rises 5000 in the next 100 frames and the last 500 in
  // the 100 after that, then stays at 0.
  struct Case {
    u32 phaseFrame;
    f32 y;
  } cases[] = {{0, -5500.0f}, {250, -5500.0f}, {350, -500.0f}, {450, 0.0f}, {600, 0.0f}};
  for (const Case& c : cases) {
    EnterPhase(1, c.phaseFrame);
    // Set anew for each case, so that a height left by the case before, such as the second -5500,
    // cannot satisfy the check.
    PlayerList[0].position.y = 77.0f;  // her own movement is overridden
    Frame();
    EXPECT_NEAR(PlayerList[0].position.y, c.y, 1e-3f) << c.phaseFrame;
  }
  // Outside phase 1 she is left alone.
  EnterPhase(2);
  PlayerList[0].position.y = 77.0f;
  Frame();
  EXPECT_EQ(PlayerList[0].position.y, 77.0f);

  // Lost heroine: one line, nothing moves.
  Background60State& s = gBackground60;
  const i32 frames = s.frameCounter;
  const f32 orbit = s.orbitAngle;
  std::vector<PlayerRecord>().swap(PlayerList);
  log_.clear();
  Frame();
  EXPECT_EQ(log_, kLostPlayer);
  EXPECT_EQ(s.frameCounter, frames);
  EXPECT_EQ(s.orbitAngle, orbit);
}

TEST_F(BurningCity, SharedFiresDrawFromTheGeneratorInTheirOrder) {
  // Background 60 before any point burns draws nothing.
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(60);
  const u32 before = CrtRandState();
  // 150 updates take in the queueing of the sky flashes at update 100, which therefore must not
  // draw either, and end before the bombardment begins at 201.
  Frames(150);
  EXPECT_EQ(CrtRandState(), before);
  BackgroundStopAll();

  // Background 68 on a frame that spawns both: all puffs, then all flames (x, z, size), then two
  // draws per aged puff.
  BackgroundStart(68);
  BurningCityState& s = gBackground68;
  // The batch counts asserted for views 68 and 69 fit puffs every 10 frames and flames every 9,
  // and 90 is a multiple of both.
  Frames(90);
  ASSERT_EQ(s.frameCounter, 90);
  // Copied before the update; the loops below replay that update on the copies.
  std::vector<CitySmokePuff> smoke = s.smoke;
  std::vector<CityFlame> flames = s.flames;
  CrtSrand(4242);
  Frame();
  // Must be saved before the second seeding, which puts the generator back to where the update
  // found it.
  const u32 after = CrtRandState();
  CrtSrand(4242);
  for (const CityFirePoint& p : s.firePoints) {
    const i32 phase = GetRandomInt(0, 40);
    smoke.push_back({p.x, 0.0f, p.z, 1.0f, 1.0f, 0.5f, phase});
  }
  for (const CityFirePoint& p : s.firePoints) {
    const f32 x = p.x + GetRandomFloat(-25.0f, 25.0f);
    const f32 z = p.z + GetRandomFloat(-25.0f, 25.0f);
    const f32 size = 1.0f + GetRandomFloat(0.0f, 1.0f);
    flames.push_back({x, 0.0f, z, 1.0f, size, 0});
  }
  // Runs over old and new puffs alike, since a puff is already aged in the update that creates it.
  // The drift uses the size from before this update's growth, 0.5 for a new one.
  for (CitySmokePuff& p : smoke) {
    const f32 dx = GetRandomFloat(-1.0f, 1.0f);
    const f32 dz = GetRandomFloat(-1.0f, 1.0f);
    p.x += dx * p.size;
    p.z += dz * p.size;
  }
  // The end state shows how many draws were made; that they came in the right order is shown by
  // the positions compared below.
  EXPECT_EQ(CrtRandState(), after);
  ASSERT_EQ(s.smoke.size(), smoke.size());
  for (size_t i = 0; i < smoke.size(); ++i) {
    EXPECT_EQ(s.smoke[i].x, smoke[i].x) << i;
    EXPECT_EQ(s.smoke[i].z, smoke[i].z) << i;
    EXPECT_EQ(s.smoke[i].picturePhase, (smoke[i].picturePhase + 1) % 4000) << i;
  }
  ASSERT_EQ(s.flames.size(), flames.size());
  // Looks at the 22 flames made in this update, whose places and sizes come from the draws just
  // replayed. They have grown once, hence the 0.01.
  for (size_t i = flames.size() - 22; i < flames.size(); ++i) {
    EXPECT_EQ(s.flames[i].x, flames[i].x) << i;
    EXPECT_EQ(s.flames[i].z, flames[i].z) << i;
    EXPECT_EQ(s.flames[i].size, flames[i].size + 0.01f) << i;
  }
}

TEST_F(BurningCity, Views68And69FirstUpdateAndLifetimes) {
  for (BackgroundNumber n : {68u, 69u}) {
    BackgroundStart((i32)n);
    BurningCityState& s = n == 68 ? gBackground68 : gBackground69;
    Frame();
    ASSERT_EQ(s.smoke.size(), 22u) << n;
    ASSERT_EQ(s.flames.size(), 22u) << n;
    for (const CitySmokePuff& p : s.smoke) {
      EXPECT_EQ(p.y, 1.0f);
      EXPECT_EQ(p.alpha, 1.0f - 0.0025f);
      EXPECT_EQ(p.red, 1.0f - 0.005f);
      EXPECT_EQ(p.size, 0.5f + 0.01f);
      // A draw from 0 to 40 plus the one step of the first update.
      EXPECT_GE(p.picturePhase, 1);
      EXPECT_LE(p.picturePhase, 41);
    }
    for (const CityFlame& f : s.flames) {
      EXPECT_EQ(f.age, 1);
      EXPECT_EQ(f.alpha, 1.0f - 1.0f / 120.0f);
      EXPECT_EQ(CityFlamePicture(f.age), 0);
    }
    // Ages seen over the lifetimes: no flame of age 120, no puff of 401 steps; the red stops at 0.
    for (int i = 0; i < 450; ++i) {
      Frame();
      for (const CityFlame& f : s.flames) ASSERT_LT(f.age, 120);
      // At 0.005 a step the red is used up after 200 steps, while the alpha at 0.0025 lasts 400,
      // so the red has to stay at 0 for the second half of a puff's life.
      for (const CitySmokePuff& p : s.smoke) ASSERT_GE(p.red, 0.0f);
    }
    // 40 batches of 22 puffs; the flame bounds below are 13 and 14 batches of 22.
    EXPECT_EQ(s.smoke.size(), 880u) << n;
    EXPECT_GE(s.flames.size(), 286u) << n;
    EXPECT_LE(s.flames.size(), 308u) << n;
    BackgroundStopAll();
  }

  // Background 69's rumble: certain at 300, never before 200.
  BackgroundStart(69);
  BurningCityState& s = gBackground69;
  for (int i = 0; i < 300; ++i) {
    const bool played = Frame(63);
    // The counter is read after the update. From 200 to 299 the sound may or may not play, so
    // nothing is asserted there.
    if (s.frameCounter < 200) {
      ASSERT_FALSE(played) << s.frameCounter;
    }
    if (s.frameCounter == 300) {
      EXPECT_TRUE(played);
    }
  }
  // Whatever the draw: the same at 600 from other generator states.
  for (u32 seed : {1u, 77u, 12345u}) {
    BackgroundStopAll();
    BackgroundStart(69);
    Frames(299);
    // Seeded just before the 300th update, so the chance draw differs from round to round while
    // the sound must play regardless.
    CrtSrand(seed);
    EXPECT_TRUE(Frame(63)) << seed;
  }
}

TEST_F(BurningCity, DrawPicksPicturesByAgeAndPhase) {
  // Flames change picture every 20 frames and stay on the last one, 5. Smoke changes every 10 and
  // cycles through four: 119 gives 11 % 4 = 3, and 3999 gives 399 % 4 = 3.
  struct Case {
    i32 value, flame, smoke;
  } cases[] = {{0, 0, 0}, {19, 0, 1}, {20, 1, 2}, {39, 1, 3}, {40, 2, 0}, {100, 5, 2}, {119, 5, 3}, {3999, 5, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(CityFlamePicture(c.value), c.flame) << c.value;
    EXPECT_EQ(CitySmokePicture(c.value), c.smoke) << c.value;
  }

  // A sky flash at alpha 0 is drawn, one below 0 is not.
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(60);
  Frame();
  Background60State& s = gBackground60;
  // The two flashes stand at places of their own, so that the translation of a recorded draw tells
  // which one it belongs to.
  s.skyFlashes = {{10.0f, 0.0f, 10.0f, 0.0f, 1.0f, 0}, {20.0f, 0.0f, 20.0f, -0.15f, 1.0f, -100}};
  ClearCalls();
  DrawPass(1);
  int drawnAt10 = 0, drawnAt20 = 0;
  for (const ModelDraw& d : ModelDraws()) {
    const Vector3 t = Translation(d);
    if (t.x == 10.0f && t.z == 10.0f) ++drawnAt10;
    if (t.x == 20.0f && t.z == 20.0f) ++drawnAt20;
  }
  EXPECT_GE(drawnAt10, 1);
  EXPECT_EQ(drawnAt20, 0);
  // Both passes leave the characters' state and light.
  for (BackgroundPass pass : {1, 0}) {
    // Set again before each pass, so both are drawn at the slow factor of 0.5.
    gSlow = SlowState{1, 0.5f, 100};
    DrawPass(pass);
    EXPECT_EQ(StateValue(DRS_DESTBLEND), (u32)DBLEND_INVSRCALPHA) << pass;
    EXPECT_EQ(StateValue(DRS_CULLMODE), (u32)DCULL_NONE) << pass;
    EXPECT_EQ(StateValue(DRS_FOGENABLE), 0u) << pass;
    EXPECT_EQ(gScreenView.lightGreen, 0.85f) << pass;  // the character light, kept unscaled
    EXPECT_EQ(gScreenView.ambient, 0.75f) << pass;
    EXPECT_EQ(LightTable.lights[0].diffuse.r, 0.5f) << pass;  // and given at the slow factor
  }
}

TEST_F(BurningCity, Background65RingsSpawnEveryFifteenFramesAndFade) {
  BackgroundStart(65);
  Background65State& s = gBackground65;
  Frame();
  ASSERT_EQ(s.rings.size(), 1u);
  // One step of 1 / 80 = 0.0125 has already been taken in the update that made the ring.
  EXPECT_EQ(s.rings[0].alpha, 0.9875f);
  EXPECT_EQ(s.rings[0].growth, 0.0125f);
  EXPECT_EQ(s.windScroll, 0.0f) << "the speed is still 0 in the first update";
  EXPECT_EQ(s.windAlpha, 0.35f);
  DrawPass(1);
  EXPECT_EQ(Alpha(s.ringPlane), 0.9875f) << "the first draw shows the first ring";
  Frame();
  EXPECT_EQ(s.windScroll, 0.0025f);
  // The first ring is erased on its 81st update; it has been drawn 80 times by then.
  Frames(78);
  ASSERT_GE(s.rings.size(), 1u);
  EXPECT_EQ(s.rings[0].age, 80);
  Frame();
  ASSERT_FALSE(s.rings.empty());
  // The second ring came on update 16 and was aged in it, so on update 81 it has age 81 - 16 + 1 =
  // 66.
  EXPECT_EQ(s.rings[0].age, 66) << "the first ring went on its 81st update; the second leads";
  EXPECT_LE(s.rings.size(), 6u);
  EXPECT_GE(s.rings.size(), 5u);

  // The cloud spin wraps by +pi after 6284 updates.
  BackgroundStopAll();
  BackgroundStart(65);
  // The numbers fit a turn of -0.0005 an update: 6283 of them give -3.1415, just short of pi, and
  // the next gives -3.142, which comes back to about -0.0004.
  Frames(6283);
  EXPECT_LT(s.cloudSpin, -3.0f);
  Frame();
  EXPECT_GT(s.cloudSpin, -0.1f);
  EXPECT_LT(s.cloudSpin, 0.1f);

  // Cleared so that the line searched for must come from this stop and not from the earlier one.
  log_.clear();
  BackgroundStopAll();
  EXPECT_NE(log_.find("------------------>> Background65 Exit start <<--------------------------\n"), std::string::npos);
}

}  // namespace
