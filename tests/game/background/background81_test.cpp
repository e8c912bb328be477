// Background 81: the snow and feathers and their draws from the shared generator, the phases of
// the view, the ring fade and the space sphere, and what the two layers draw.
#include <cmath>

#include "game/background/background81.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy_table.h"
#include "snow_canyon_fixture.h"

namespace {

// The full log line, newline included, written when the back layer draws the space sphere with no
// player in the list. The last test checks for its presence and its absence.
const char kLostPlayer[] = "▲マニュアルプレイヤーをロストしました。\n";

// Fixture for the snow canyon view of background 81. The tests fill two globals that outlive a
// test, the enemy table and the particle sprite table, so both are emptied on the way in and again
// on the way out; a leftover boss or sprite would change the draw counts of the next test.
class SnowRelief : public SnowCanyonFixture {
 protected:
  void SetUp() override {
    SnowCanyonFixture::SetUp();
    // Swapping with an empty temporary gives the storage back as well as the elements, where
    // clear() would keep the capacity.
    std::vector<EnemyRecord>().swap(EnemyTable);
    ParticleSpriteTableReset(&gParticleSprites);
  }
  void TearDown() override {
    // The planes put in by a test are released while the table still holds their pointers, so this
    // loop has to come before the reset. The base TearDown comes last, when nothing made here is
    // left.
    for (ParticleSpriteSlot& slot : gParticleSprites.slots) {
      for (Model* m : slot.plain.planes) BackgroundRelease(m);
      for (Model* m : slot.b.planes) BackgroundRelease(m);
    }
    ParticleSpriteTableReset(&gParticleSprites);
    std::vector<EnemyRecord>().swap(EnemyTable);
    SnowCanyonFixture::TearDown();
  }
  static void AddBoss(f32 x, f32 y) {
    EnemyRecord e{};
    e.uniqueId = 11;
    e.position[0] = x;
    e.position[1] = y;
    EnemyTable.push_back(e);
  }
  // Every flake and feather far from the ground, so that none respawns for a while.
  static void HoldSnowAloft() {
    Background81State& s = gBackground81;
    // A flake falls at most 6 x 1.0 an update, since the pitch factor (sin + 1) x 3 tops out at 6
    // and a reset flake's speed lies between 0.5 and 1.0. From 2000 that gives over 300 updates;
    // feathers start at half the height and fall at half the rate.
    for (i32 i = 0; i < kBackground81Flakes; ++i) s.snow.position[i].y = 2000.0f;
    for (Background81Feather& f : s.feathers) f.position.y = 1000.0f;
  }
  // Counts the model draws of one back layer pass. The recorded calls are cleared first, so the
  // result doesn't include draws from an earlier pass. Pass 1 is the back layer, pass 0 the front.
  static size_t DrawBack(SnowRelief* t) {
    t->ClearCalls();
    DrawPass(1);
    return t->ModelDraws().size();
  }
};

// A queue of expected values. A call hands out the next one, so the assertions must ask in the
// same order in which the module draws; one call too many or too few shifts whatever follows.
struct Draws {
  std::vector<f32> v;
  size_t next = 0;
  // at() throws past the end, so a test that asks for more values than were generated fails
  // instead of reading stray memory.
  f32 operator()() { return v.at(next++); }
};

// The generator's values in the order the module must take them, from the same seed.
Draws Expected(u32 seed, const std::vector<std::pair<f32, f32>>& ranges, int repeats) {
  // Reseeding makes the run repeatable. The generator is left just after the last value, and
  // callers read CrtRandState() there to learn where the module must end up; they then seed again
  // before running it.
  CrtSrand(seed);
  Draws d;
  for (int r = 0; r < repeats; ++r)
    for (const auto& range : ranges) d.v.push_back(GetRandomFloat(range.first, range.second));
  return d;
}

TEST_F(SnowRelief, ResetSnowDrawsSixPerFlakeThenTenPerFeatherInOrder) {
  BackgroundStart(81);
  // Height comes first, then x and z, and the velocity follows in the same y, x, z order.
  const std::vector<std::pair<f32, f32>> flake = {{0.0f, 2500.0f}, {-750.0f, 750.0f}, {-750.0f, 750.0f},
                                                  {0.0f, 0.5f},    {-0.1f, 0.1f},     {-0.1f, 0.1f}};
  const std::vector<std::pair<f32, f32>> feather = {
      {0.0f, 1500.0f}, {-750.0f, 750.0f}, {-750.0f, 750.0f}, {0.0f, 0.5f},       {-0.1f, 0.1f},
      {-0.1f, 0.1f},   {-0.05f, 0.05f},   {-0.05f, 0.05f},   {-kPi, kPi}, {-kPi, kPi}};
  // The feathers go on from where the flakes left the generator. That is why their values are
  // drawn by a plain loop below: a second call of Expected would seed again and break the run.
  Draws flakes = Expected(77, flake, kBackground81Flakes);
  const u32 afterFlakes = CrtRandState();
  Draws feathers;
  for (int i = 0; i < kBackground81Feathers; ++i)
    for (const auto& range : feather) feathers.v.push_back(GetRandomFloat(range.first, range.second));
  const u32 afterAll = CrtRandState();
  // Guards the comparison below: if the state didn't move while drawing, equal end states would
  // prove nothing.
  ASSERT_NE(afterFlakes, afterAll);

  CrtSrand(77);
  Background81ResetSnow();
  // Equal end states show that the number of draws matches, 1000 x 6 for the flakes and 800 x 10
  // for the feathers, before any single value is compared.
  EXPECT_EQ(CrtRandState(), afterAll) << "6000 + 8000 draws";
  const Background81State& s = gBackground81;
  for (i32 i = 0; i < kBackground81Flakes; ++i) {
    const Vector3& p = s.snow.position[i];
    const Vector3& v = s.snow.velocity[i];
    ASSERT_EQ(p.y, flakes()) << i;
    ASSERT_EQ(p.x, flakes()) << i;
    ASSERT_EQ(p.z, flakes()) << i;
    // The draw lies in 0 to 0.5, so the speed lies in -1.0 to -0.5 and is downward whatever comes
    // up: a draw of 0.2 gives -0.7.
    ASSERT_EQ(v.y, -(flakes() + 0.5f)) << i;
    ASSERT_EQ(v.x, flakes()) << i;
    ASSERT_EQ(v.z, flakes()) << i;
    ASSERT_EQ(s.snow.visible[i], 1) << i;
  }
  for (i32 i = 0; i < kBackground81Feathers; ++i) {
    const Background81Feather& f = s.feathers[i];
    ASSERT_EQ(f.position.y, feathers()) << i;
    // Feathers draw from the same range as flakes but halve the result, so they stay within 375 of
    // the centre: a draw of 600 lands at 300.
    ASSERT_EQ(f.position.x, feathers() / 2.0f) << i;
    ASSERT_EQ(f.position.z, feathers() / 2.0f) << i;
    ASSERT_EQ(f.velocity.y, -(feathers() + 0.5f)) << i;
    ASSERT_EQ(f.velocity.x, feathers()) << i;
    ASSERT_EQ(f.velocity.z, feathers()) << i;
    ASSERT_EQ(f.spinX, feathers()) << i;
    ASSERT_EQ(f.spinZ, feathers()) << i;
    ASSERT_EQ(f.angleX, feathers()) << i;
    ASSERT_EQ(f.angleZ, feathers()) << i;
    ASSERT_EQ(f.visible, 0) << i;
  }
}

TEST_F(SnowRelief, UpdateFallsByThePitchAndRespawnsWithFiveDrawsFlakesFirst) {
  BackgroundStart(81);
  Background81State& s = gBackground81;
  CrtSrand(5);
  Background81ResetSnow();
  HoldSnowAloft();
  // Flake 7 and feather 3 fall out of view on this update; everything else stays up.
  s.snow.position[7] = {1.0f, -9.0f, 2.0f};
  // With the pitch of -0.5 the factor is about 1.658. Flake 7 goes from -9 to about -10.66, and
  // feather 3, at half the rate, from -9.5 to about -10.33, so both pass -10 in one update.
  s.snow.velocity[7] = {0.0f, -1.0f, 0.0f};
  s.feathers[3].position = {1.0f, -9.5f, 2.0f};
  s.feathers[3].velocity = {0.0f, -1.0f, 0.0f};
  s.feathers[3].spinX = 0.01f;
  s.feathers[3].angleX = 0.5f;
  // Both flags are the opposite of what the reset left on the items (flakes 1, feathers 0), so a
  // respawn that didn't copy them would show.
  s.snowVisible = 0;
  s.featherVisible = 1;
  const Vector3 held = s.snow.position[8];
  const Vector3 heldVelocity = s.snow.velocity[8];
  // The current state serves as a seed, so the same values can be produced twice: once for the
  // expectation and once, after seeding again, for the update itself.
  const u32 seed = CrtRandState();
  // A respawn has no draw for the height, which is set to the fixed top: 2500 for a flake, 1500
  // for a feather. The spins and angles of a feather aren't drawn again either.
  const std::vector<std::pair<f32, f32>> respawn = {
      {-750.0f, 750.0f}, {-750.0f, 750.0f}, {0.0f, 0.5f}, {-0.1f, 0.1f}, {-0.1f, 0.1f}};
  Draws d = Expected(seed, respawn, 2);
  const u32 after = CrtRandState();
  CrtSrand(seed);
  Frame();
  EXPECT_EQ(CrtRandState(), after) << "exactly ten draws";
  // The pitch is the one from before this update. Phase 100 also raises the view by 0.001 in the
  // same update, and the exact comparison below would fail if the snow used the raised value.
  const f32 fall = (std::sin(std::atan2(-0.5f, 1.0f)) + 1.0f) * 3.0f;
  EXPECT_EQ(s.snow.position[8].y, held.y + fall * heldVelocity.y);
  EXPECT_EQ(s.snow.position[7].y, 2500.0f);
  EXPECT_EQ(s.snow.position[7].x, d());
  EXPECT_EQ(s.snow.position[7].z, d());
  EXPECT_EQ(s.snow.velocity[7].y, -(d() + 0.5f));
  EXPECT_EQ(s.snow.velocity[7].x, d());
  EXPECT_EQ(s.snow.velocity[7].z, d());
  EXPECT_EQ(s.snow.visible[7], 0) << "takes snowVisible";
  const Background81Feather& f = s.feathers[3];
  EXPECT_EQ(f.position.y, 1500.0f);
  EXPECT_EQ(f.position.x, d() / 2.0f);
  EXPECT_EQ(f.position.z, d() / 2.0f);
  EXPECT_EQ(f.velocity.y, -(d() + 0.5f));
  EXPECT_EQ(f.velocity.x, d());
  EXPECT_EQ(f.velocity.z, d());
  EXPECT_EQ(f.visible, 1) << "takes featherVisible";
  EXPECT_EQ(f.angleX, 0.5f + 0.01f) << "the spin still turns it; the respawn keeps angles";
  EXPECT_EQ(f.spinX, 0.01f);
  // A feather falls at half the flake's rate: from -9.5 at -1 it stays above -10 at a level view.
  s.viewDirection.y = 0.0f;
  // Phase 0 leaves the view alone, so the pitch stays level and the factor is exactly (0 + 1) x 3
  // = 3.
  s.phase = 0;
  s.feathers[5].position = {0.0f, -8.4f, 0.0f};
  s.feathers[5].velocity = {0.0f, -1.0f, 0.0f};
  const u32 before = CrtRandState();
  Frame();
  // -8.4 - 1.5 = -9.9, just above the limit. At the full rate of a flake it would reach -11.4 and
  // respawn, which the generator check below would catch.
  EXPECT_EQ(s.feathers[5].position.y, -8.4f - 3.0f * -1.0f * -0.5f);
  EXPECT_EQ(CrtRandState(), before) << "nothing respawned";
}

TEST_F(SnowRelief, PhasesTiltAndSwayTheViewAndHandOver) {
  BackgroundStart(81);
  Background81State& s = gBackground81;
  HoldSnowAloft();
  // SetPhase(210) restarts the nod only; the update where nodFrames is 1000 goes back to 200.
  s.phase = 200;
  // Both counters start away from zero, so that a restarted one can be told from one left alone.
  s.phaseFrames = 123;
  s.nodFrames = 55;
  Background81SetPhase(210);
  EXPECT_EQ(s.phase, 210);
  EXPECT_EQ(s.nodFrames, 0);
  EXPECT_EQ(s.phaseFrames, 123);
  // These updates see nodFrames from 0 to 999. The one after them sees 1000 and hands back to 200,
  // which makes 1001 updates in all for phaseFrames.
  for (int n = 0; n < 1000; ++n) Frame();
  EXPECT_EQ(s.phase, 210);
  EXPECT_EQ(s.nodFrames, 1000);
  Frame();
  EXPECT_EQ(s.phase, 200);
  EXPECT_EQ(s.phaseFrames, 123 + 1001) << "the sway runs on";

  // These phases restart phaseFrames, unlike 210 above. Of them 500 alone clears the climb speed;
  // the others leave the 2.0 set before the call.
  struct Case {
    i32 phase;
    i32 phaseFramesAfter;
    f32 climbSpeedAfter;
  } set[] = {{500, 0, 0.0f}, {300, 0, 2.0f}, {100, 0, 2.0f}, {0, 0, 2.0f}};
  for (const Case& c : set) {
    s.phaseFrames = 40;
    s.climbSpeed = 2.0f;
    Background81SetPhase(c.phase);
    EXPECT_EQ(s.phase, c.phase);
    EXPECT_EQ(s.phaseFrames, c.phaseFramesAfter) << c.phase;
    EXPECT_EQ(s.climbSpeed, c.climbSpeedAfter) << c.phase;
  }

  // One update from a known view, by phase.
  struct Step {
    // One row is one update from the values on its left to those on its right. The rows sit at and
    // around the limits: 100 tilts up to 0, 300 up to 1.5, 500 up to 3.0, while 510 tilts down to
    // -1.0.
    i32 phase;
    // Limits are tested before the step and the result isn't cut back, so in phase 300 a view of
    // 1.4995 ends at 1.5005. The camera rises by the climb speed from before the update: 1599 +
    // 0.5 = 1599.5, although the speed itself becomes 0.55.
    f32 y, height, climb;
    f32 yAfter, heightAfter, climbAfter;
    // Phase 500 hands over to 510 by height. Starting at 1599 it ends at 1599.5 and stays;
    // starting at 1600 it ends at 1600.5 and moves on.
    i32 phaseAfter;
    bool drifts;
  } steps[] = {
      {100, -0.5f, 500.0f, 0.0f, -0.5f + 0.001f, 500.0f, 0.0f, 100, true},
      {100, 0.0f, 500.0f, 0.0f, 0.0f, 500.0f, 0.0f, 100, true},
      {300, 1.4995f, 500.0f, 0.0f, 1.4995f + 0.001f, 500.0f, 0.0f, 300, true},
      {300, 1.5f, 500.0f, 0.0f, 1.5f, 500.0f, 0.0f, 300, true},
      {500, 0.0f, 1599.0f, 0.5f, 0.01f, 1599.5f, 0.55f, 500, true},
      {500, 0.0f, 1600.0f, 0.5f, 0.01f, 1600.5f, 0.55f, 510, true},
      {500, 3.0f, 100.0f, 5.0f, 3.0f, 105.0f, 5.0f, 500, true},
      {510, 0.0f, 2000.0f, 4.0f, -0.02f, 2004.0f, 4.0f * 0.975f, 510, true},
      {510, -1.0f, 2000.0f, 0.5f, -1.0f, 2000.5f, 0.5f, 510, true},
      {0, 0.2f, 700.0f, 1.0f, 0.2f, 700.0f, 1.0f, 0, false},
      {205, 0.2f, 700.0f, 1.0f, 0.2f, 700.0f, 1.0f, 205, false},
  };
  for (const Step& c : steps) {
    s.phase = c.phase;
    s.phaseFrames = 7;
    s.viewDirection.y = c.y;
    s.cameraPosition.y = c.height;
    s.climbSpeed = c.climb;
    // The drifting values are put back for each row, so that one update's step can be read
    // directly instead of a running sum.
    s.terrainAngle = 0.0f;
    s.windScroll = 0.0f;
    s.cloudAngle = 0.0f;
    s.cloudSkew = 50.0f;
    s.windAlpha = 0.5f;
    Frame();
    EXPECT_EQ(s.viewDirection.y, c.yAfter) << c.phase << " " << c.y;
    EXPECT_EQ(s.cameraPosition.y, c.heightAfter) << c.phase;
    EXPECT_EQ(s.climbSpeed, c.climbAfter) << c.phase;
    EXPECT_EQ(s.phase, c.phaseAfter) << c.phase;
    // A plain update counts 7 up to 8. The handover from 500 to 510 restarts the counter and then
    // counts the same update, which leaves 1.
    EXPECT_EQ(s.phaseFrames, c.phaseAfter == 510 && c.phase == 500 ? 1 : 8) << c.phase;
    EXPECT_EQ(s.terrainAngle, c.drifts ? 0.001f : 0.0f) << c.phase;
    EXPECT_EQ(s.windScroll, c.drifts ? 0.0005f : 0.0f) << c.phase;
    EXPECT_EQ(s.cloudAngle, c.drifts ? 0.00125f : 0.0f) << c.phase;
    // Selected by the phase before the update: the one that hands over to 510 still does the work
    // of 500, taking the skew from 50 to 47.5 and the wind from 0.5 to 0.49.
    EXPECT_EQ(s.cloudSkew, c.phase == 500 ? 50.0f * 0.95f : 50.0f) << c.phase;
    EXPECT_EQ(s.windAlpha, c.phase == 500 ? 0.5f - 0.01f : 0.5f) << c.phase;
  }
  // The sway of 200 at the start of its cycle and halfway through it.
  for (const auto& [frames, term] : {std::pair<i32, f32>{0, 0.001f}, {750, -0.001f}, {1500, 0.001f}}) {
    // Frame 1500 gives the same step as frame 0, so the cycle is 1500 updates long.
    s.phase = 200;
    s.phaseFrames = frames;
    s.viewDirection.y = 0.0f;
    Frame();
    EXPECT_NEAR(s.viewDirection.y, term, 1e-9f) << frames;
  }
  // The wind tube is gone after about 50 frames of 500 and stays so.
  Background81SetPhase(500);
  s.windAlpha = 0.5f;
  // Starting at 0 keeps the camera far below 1600. The speed grows by 0.05 an update, so 60
  // updates climb about 88 and phase 500 doesn't hand over while the tube fades.
  s.cameraPosition.y = 0.0f;
  for (int n = 0; n < 60; ++n) Frame();
  EXPECT_EQ(s.windAlpha, 0.0f);
}

TEST_F(SnowRelief, RingFadeAndSpaceAlphaRiseHoldAndFall) {
  BackgroundStart(81);
  Background81State& s = gBackground81;
  HoldSnowAloft();
  // The counter is tested before it is raised: up to 99 the alpha gains 0.025, from 100 to 200 it
  // holds, and from 201 it loses 0.01. The rise stops at 1, but the last step down isn't cut at 0:
  // 0.005 ends at -0.005, and that switches the fade off.
  struct Case {
    i32 frames;
    f32 alpha;
    f32 alphaAfter;
    u8 onAfter;
  } cases[] = {
      {0, 0.0f, 0.025f, 1},  {99, 0.5f, 0.525f, 1},  {99, 1.0f, 1.0f, 1},     {100, 0.3f, 0.3f, 1},
      {200, 0.3f, 0.3f, 1},  {201, 0.5f, 0.49f, 1},  {201, 0.005f, 0.005f - 0.01f, 0}, {201, 0.0f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    s.ringFadeOn = 1;
    s.ringFrames = c.frames;
    s.ringAlpha = c.alpha;
    Frame();
    EXPECT_EQ(s.ringAlpha, c.alphaAfter) << c.frames << " " << c.alpha;
    EXPECT_EQ(s.ringFadeOn, c.onAfter) << c.frames << " " << c.alpha;
    // The update that switches the fade off is still counted.
    EXPECT_EQ(s.ringFrames, c.frames + 1);
  }
  // Off, the fade stands.
  s.ringFadeOn = 0;
  s.ringFrames = 5;
  s.ringAlpha = 0.5f;
  Frame();
  EXPECT_EQ(s.ringFrames, 5);
  EXPECT_EQ(s.ringAlpha, 0.5f);
  // A start restarts a running fade from 0.
  Background81StartRingFade();
  EXPECT_EQ(s.ringFadeOn, 1);
  EXPECT_EQ(s.ringFrames, 0);
  EXPECT_EQ(s.ringAlpha, 0.0f);

  // On, the alpha gains 0.005 up to 1 and the scroll 0.0005, wrapping at 1: 0.9998 becomes 0.0003.
  // Off, the alpha loses 0.025 down to exactly 0 and the scroll stands still.
  struct Space {
    u8 on;
    f32 alpha, scroll;
    f32 alphaAfter, scrollAfter;
  } space[] = {
      {1, 0.0f, 0.0f, 0.005f, 0.0005f},   {1, 0.998f, 0.9998f, 1.0f, 0.9998f + 0.0005f - 1.0f},
      {0, 0.5f, 0.3f, 0.475f, 0.3f},      {0, 0.01f, 0.3f, 0.0f, 0.3f},
      {0, 0.0f, 0.3f, 0.0f, 0.3f},
  };
  for (const Space& c : space) {
    s.spaceOn = c.on;
    s.spaceAlpha = c.alpha;
    s.spaceScroll = c.scroll;
    Frame();
    // The flag is a byte and would be printed as a character without the cast.
    EXPECT_EQ(s.spaceAlpha, c.alphaAfter) << int(c.on) << " " << c.alpha;
    EXPECT_EQ(s.spaceScroll, c.scrollAfter) << int(c.on) << " " << c.alpha;
  }
}

TEST_F(SnowRelief, InitResetsTheStateButNotTheRingSpinOrTheTunnelScroll) {
  BackgroundStart(81);
  Background81State& s = gBackground81;
  // Each field gets a value that a start doesn't set, so what survives the second start can be
  // told from what was reset.
  s.phase = 510;
  s.ringFadeOn = 1;
  s.spaceAlpha = 0.7f;
  s.climbSpeed = 3.0f;
  // These two values live outside gBackground81, and a start leaves them as they are.
  gBackground81Carry = {1.25f, 0.5f};
  BackgroundStopAll();
  gScreenView.zoom = 2.0f;
  BackgroundStart(81);
  EXPECT_EQ(s.phase, 100);
  EXPECT_EQ(s.ringFadeOn, 0);
  EXPECT_EQ(s.spaceAlpha, 0.0f);
  EXPECT_EQ(s.climbSpeed, 3.0f) << "every way into 500 sets it";
  EXPECT_EQ(s.cloudSkew, 50.0f);
  EXPECT_EQ(s.windAlpha, 0.5f);
  EXPECT_EQ(s.cameraPosition.y, 500.0f);
  EXPECT_EQ(s.viewDirection.y, -0.5f);
  // The last flake and the last feather are checked, so a loop that stops short would show.
  EXPECT_EQ(s.snow.position[999].y, 2500.0f);
  EXPECT_EQ(s.snow.visible[999], 1);
  EXPECT_EQ(s.feathers[799].position.y, 1500.0f);
  EXPECT_EQ(s.feathers[799].visible, 0);
  EXPECT_EQ(gScreenView.zoom, 1.0f);
  EXPECT_EQ(gScreenView.followMode, 2u);
  EXPECT_EQ(gBackground81Carry.ringSpin, 1.25f);
  EXPECT_EQ(gBackground81Carry.extensionScroll, 0.5f);
  // Until the snow is reset nothing falls and nothing is drawn from the generator.
  const u32 before = CrtRandState();
  Frame();
  EXPECT_EQ(CrtRandState(), before);
  EXPECT_EQ(s.snow.position[0].y, 2500.0f);
}

TEST_F(SnowRelief, TerrainIsLeftOutFromPhase500) {
  std::vector<TestPicture> pictures = BgPackPictures();
  pictures.push_back({"81_hightground", 65, 65, 0xFF400000});
  // The pack is written before the start, so the height picture is already in it when the terrain
  // is built.
  folder_.Write("mdl/bgMdl.dat", TestPack(pictures));
  BackgroundStart(81);
  Background81State& s = gBackground81;
  SwapInTerrain(s.heightMap, s.terrainModel, "81_hightground", 16, 5000.0f, 500.0f);
  // 499 and 500 stand on either side of the limit, and 499 isn't a phase the other tests use: what
  // counts is the number being below 500.
  struct Case {
    i32 phase;
    bool terrain;
  } cases[] = {{100, true}, {210, true}, {300, true}, {499, true}, {500, false}, {510, false}};
  size_t with = 0, without = 0;
  for (const Case& c : cases) {
    s.phase = c.phase;
    const size_t n = DrawBack(this);
    // The first count on each side becomes the reference for later ones, so the test needn't know
    // how many models the rest of the layer draws.
    size_t& same = c.terrain ? with : without;
    if (same == 0) same = n;
    EXPECT_EQ(n, same) << c.phase;
  }
  EXPECT_GT(with, without) << "the relief is in view from the start";
}

TEST_F(SnowRelief, FeathersDrawTheirColoursFirstModelsAndNothingWithoutThem) {
  BackgroundStart(81);
  Background81State& s = gBackground81;
  // All in the middle of the Init view, where nothing culls them.
  for (Background81Feather& f : s.feathers) f = {{0.0f, 450.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 1, 0.0f, 0.0f};
  // One hidden feather in the first group makes the counts 199 and 799, which shows that the flag
  // is respected.
  s.feathers[10].visible = 0;
  // The sets are empty outside the Game scene: no feather draws, nothing read past them.
  const size_t bare = DrawBack(this);
  // Only the blue pair loaded (feathers 0-199): two draws per visible feather of that group.
  gParticleSprites.slots[1].b.planes.push_back(CreatePlaneModel(32.0f, 32.0f, 2, 2, 1.0f, nullptr));
  gParticleSprites.slots[1].plain.planes.push_back(CreatePlaneModel(16.0f, 16.0f, 2, 2, 1.0f, nullptr));
  // The other groups still have empty sets and add nothing, so the increase is 2 x 199 = 398
  // draws.
  EXPECT_EQ(DrawBack(this), bare + 2 * 199);
  // Every colour: 799 visible feathers, two sprites each.
  for (i32 slot : {2, 3, 4}) {
    gParticleSprites.slots[slot].b.planes.push_back(CreatePlaneModel(32.0f, 32.0f, 2, 2, 1.0f, nullptr));
    gParticleSprites.slots[slot].plain.planes.push_back(CreatePlaneModel(16.0f, 16.0f, 2, 2, 1.0f, nullptr));
  }
  EXPECT_EQ(DrawBack(this), bare + 2 * 799);
  // The large sprite first, at the feather's place, a quarter of its size, added.
  for (Background81Feather& f : s.feathers) f.visible = 0;
  s.feathers[650] = {{3.0f, 450.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 1, 0.0f, 0.0f};
  DrawBack(this);
  const std::vector<ModelDraw> draws = ModelDraws();
  // Needed before the loop: with fewer than two draws, size() - 2 would wrap round to a huge
  // index.
  ASSERT_GE(draws.size(), 2u);
  for (size_t k = draws.size() - 2; k < draws.size(); ++k) {
    const Vector3 at = Translation(draws[k]);
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_EQ(at.y, 450.0f);
    EXPECT_EQ(at.z, 2.0f);
    // The angles of this feather are zero, so the first matrix element is the bare scale.
    EXPECT_EQ(draws[k].world.m[0], 0.25f);
    EXPECT_EQ(draws[k].destBlend, (u32)DBLEND_ONE);
  }
}

TEST_F(SnowRelief, RingsNeedTheBossTheTunnelDoesNotAndPauseHoldsBoth) {
  BackgroundStart(81);
  Background81State& s = gBackground81;
  Background81StartRingFade();
  s.ringAlpha = 0.5f;
  // Starts don't reset these values, so an earlier test may have left them elsewhere. The rows
  // below add up from 0.
  gBackground81Carry = {0.0f, 0.0f};
  // The rows run on from one another without any Frame call, so it's the drawing that advances the
  // values. The first row moves the scroll by 0.0015 with no boss, the second adds the spin of
  // 0.0075, and the paused third changes neither though the rings are still drawn.
  struct Case {
    bool boss;
    u8 paused;
    f32 spinAfter, scrollAfter;
  } cases[] = {
      {false, 0, 0.0f, 0.0015f},
      {true, 0, 0.0075f, 0.003f},
      {true, 1, 0.0075f, 0.003f},
  };
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    if (c.boss) AddBoss(100.0f, 50.0f);
    gPause.active = c.paused;
    // The front pass is counted before the back pass runs, because both add to the same record.
    const size_t front0 = [&] {
      ClearCalls();
      DrawPass(0);
      return ModelDraws().size();
    }();
    DrawPass(1);
    EXPECT_EQ(front0, c.boss ? 4u : 0u) << c.boss;
    EXPECT_EQ(gBackground81Carry.ringSpin, c.spinAfter) << c.boss << int(c.paused);
    EXPECT_EQ(gBackground81Carry.extensionScroll, c.scrollAfter) << c.boss << int(c.paused);
  }
  gPause.active = 0;
  // Without the fade the front layer draws nothing, the boss or not.
  s.ringFadeOn = 0;
  ClearCalls();
  DrawPass(0);
  EXPECT_EQ(ModelDraws().size(), 0u);
}

TEST_F(SnowRelief, SpaceSphereLeansWithTheHeroineAndLogsHerLoss) {
  BackgroundStart(81);
  Background81State& s = gBackground81;
  s.spaceAlpha = 0.5f;
  log_.clear();
  ClearCalls();
  DrawPass(1);
  EXPECT_TRUE(Logged(kLostPlayer, log_));
  // The sphere is the last model of the back layer, at the camera.
  const Matrix untilted = ModelDraws().back().world;
  EXPECT_EQ(untilted.m[0], 1.0f);
  EXPECT_EQ(untilted.m[5], 1.0f);
  EXPECT_EQ(untilted.m[10], 1.0f);
  EXPECT_EQ(untilted.m[13], 500.0f);
  AddHeroine(240.0f, -120.0f);
  log_.clear();
  ClearCalls();
  DrawPass(1);
  EXPECT_FALSE(Logged(kLostPlayer, log_));
  const Matrix tilted = ModelDraws().back().world;
  // x = 240 gives 240 / 480 x -0.25 = -0.125, whose cosine is about 0.992. The tolerance of 0.001
  // still tells that from the untilted 1.0.
  EXPECT_NEAR(tilted.m[0], std::cos(-0.125f), 1e-3f) << "leans by x / 480 x -0.25 about z";
  EXPECT_LT(tilted.m[5], 0.999f);
  s.spaceAlpha = 0.0f;
  // The list is emptied along with the alpha, since a lookup would now log the loss; a silent log
  // therefore means no lookup was made.
  std::vector<PlayerRecord>().swap(PlayerList);
  log_.clear();
  DrawPass(1);
  EXPECT_FALSE(Logged(kLostPlayer, log_)) << "no sphere, no look for her";
}

}  // namespace
