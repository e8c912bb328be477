// The stage missile handlers: their contract, and the behaviours whose timing, draw order or
// lookups matter most.
#include "tests/game/shot/missile_behaviour_fixture.h"

#include <cmath>

#include "game/shell/geometry.h"

namespace {

using MissileStageTest = MissileBehaviourTest;

// The position in the table is the stage number, so the test below can pick a handler with
// kHandlers[stage]; a new entry has to keep that order.
const StageMissileHandler kHandlers[9] = {MissileUpdateStage0, MissileUpdateStage1, MissileUpdateStage2,
                                          MissileUpdateStage3, MissileUpdateStage4, MissileUpdateStage5,
                                          MissileUpdateStage6, MissileUpdateStage7, MissileUpdateStage8};

// Builds a record by hand instead of through MissileCreate, because a type without a row could
// never get into the list that way. It has no random part: one copy goes into the list and a
// second one serves as the expected value. The odd, non-zero values make a reset or a single step
// of movement, turning or ageing show up.
MissileRecord Stray(TypeId type) {
  MissileRecord m{};
  m.type = type;
  m.drawLayer = 0x40;
  m.age = 7;
  m.owner = 300;
  m.target = (ObjectHandle)-1;
  m.position = {12.0f, -34.0f, 0.0f};
  m.scale = 0.5f;
  m.alpha = 0.25f;
  m.heading = 0.3f;
  m.facing = -0.4f;
  m.speed = 3.0f;
  m.workValue1 = 1.5f;
  m.workValue2 = -2.5f;
  m.hitPoints = 9;
  m.damage = 11;
  return m;
}

// Floats are compared exactly, without tolerance, since an untouched record must keep the very
// same values. The text in what tells which dispatcher the record went through.
void ExpectSame(const MissileRecord& a, const MissileRecord& b, const char* what) {
  EXPECT_EQ(a.type, b.type) << what;
  EXPECT_EQ(a.age, b.age) << what;
  EXPECT_EQ(a.drawLayer, b.drawLayer) << what;
  EXPECT_EQ(a.position.x, b.position.x) << what;
  EXPECT_EQ(a.position.y, b.position.y) << what;
  EXPECT_EQ(a.heading, b.heading) << what;
  EXPECT_EQ(a.facing, b.facing) << what;
  EXPECT_EQ(a.speed, b.speed) << what;
  EXPECT_EQ(a.scale, b.scale) << what;
  EXPECT_EQ(a.alpha, b.alpha) << what;
  EXPECT_EQ(a.workValue1, b.workValue1) << what;
  EXPECT_EQ(a.workValue2, b.workValue2) << what;
  EXPECT_EQ(a.damage, b.damage) << what;
  EXPECT_EQ(a.collidable, b.collidable) << what;
}

TEST_F(MissileStageTest, UnlistedTypesAreLeftUntouchedNotEvenAged) {
  // A type of 500 or more that no handler lists, another stage's type, and a player type without
  // a behaviour.
  for (i32 stage = 0; stage < 9; ++stage) {
    // 777 is in no handler's list. The second type must belong to a different stage than the one
    // under test: 900 is handled by stage 0, so stage 0 gets 1300 and the other stages get 900.
    for (TypeId type : {777, stage == 0 ? 1300 : 900}) {
      std::vector<MissileRecord>().swap(MissileList);
      MissileList.push_back(Stray(type));
      // The four -1 arguments are unresolved target and owner indices. The result is the missile's
      // own index, which tells the update loop that the record is still there.
      EXPECT_EQ(kHandlers[stage](0, -1, -1, -1, -1), 0) << stage << " " << type;
      ExpectSame(MissileList[0], Stray(type), "stage handler");
    }
  }
  std::vector<MissileRecord>().swap(MissileList);
  MissileList.push_back(Stray(499));
  // The common behaviour takes its arguments in another order than the stage handlers: target
  // enemy, missile index, owner player. The missile's index 0 is therefore the middle one.
  EXPECT_EQ(MissileUpdateCommon(-1, 0, -1), 0);
  ExpectSame(MissileList[0], Stray(499), "common");
  // An ignored type must not draw a random number either, because one extra draw would shift the
  // values that later code gets.
  EXPECT_TRUE(calls_.calls.empty());
  EXPECT_TRUE(calls_.draws.empty());
}

TEST_F(MissileStageTest, AnErasingHandlerHandsItsPlaceToTheNextRecordInTheSameFrame) {
  const StageMissileHandler saved = gPlayState.hooks.missileHandler;
  gPlayState.hooks.missileHandler = MissileUpdateStage0;
  ASSERT_EQ(Make(900, 0.0f, 0.0f, 0.0f), 0);
  ASSERT_EQ(Make(900, 0.0f, 0.0f, 0.0f), 1);
  ASSERT_EQ(Make(900, 0.0f, 0.0f, 0.0f), 2);
  // Index 0 is erased and the handler returns -1, so the loop comes to index 0 again and finds the
  // old second record there. The old third one is then at index 1, is erased too and ends the
  // loop.
  MissileList[0].age = 2200;  // erased in this update
  MissileList[2].age = 2200;  // the last one too: the loop ends
  // The serial is read before the update because the index of the survivor changes from 1 to 0,
  // while its serial stays with it.
  const u32 survivor = MissileList[1].serial;
  MissileUpdate();
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_EQ(MissileList[0].serial, survivor);
  EXPECT_EQ(MissileList[0].age, 1);  // handled once, in this frame
  // The handler's own result.
  MissileList[0].age = 2200;
  EXPECT_EQ(MissileUpdateStage0(0, -1, -1, -1, -1), -1);
  gPlayState.hooks.missileHandler = saved;
}

TEST_F(MissileStageTest, SlowStartMissileMadeSlowSkipsItsHardHomingAndEndsAt2201) {
  const i32 player = AddPlayer(0.0f, 300.0f);
  ASSERT_EQ(Make(900, 0.0f, 0.0f, 0.0f), 0);
  // The row gives this type speed 6; the low speed set here makes the first update jump from age 0
  // to 1001 instead of 1.
  MissileList[0].speed = 1.0f;
  MissileUpdateStage0(0, player, -1, -1, -1);
  EXPECT_EQ(MissileList[0].age, 1001);
  EXPECT_EQ(MissileList[0].heading, 0.0f);  // no turn by 0.06 in the first frame
  f32 last = MissileList[0].heading;
  i32 frames = 1;
  while (!MissileList.empty()) {
    // Putting the missile back at the origin keeps the direction to the player constant and stops
    // the flight from ending for any reason but age.
    MissileList[0].position = {0.0f, 0.0f, 0.0f};
    // The age is read before the call, since the record no longer exists when the handler returns
    // -1.
    const i32 age = MissileList[0].age;
    const i32 result = MissileUpdateStage0(0, player, -1, -1, -1);
    ++frames;
    if (result == -1) {
      EXPECT_EQ(age + 1, 2201);
      break;
    }
    // After the slow start the heading may change by at most 0.01 a frame; the extra digits leave
    // room for float rounding.
    EXPECT_LE(std::fabs(MissileList[0].heading - last), 0.0100001f) << age;
    last = MissileList[0].heading;
  }
  EXPECT_TRUE(MissileList.empty());
  // One call brings the age to 1001, 999 more bring it to 2000 and the last 201 to 2201, which
  // makes 1201 calls.
  EXPECT_EQ(frames, 1 + 999 + 201);
}

TEST_F(MissileStageTest, FallingBossMissileDrawsItsXBeforeItsAngle) {
  for (TypeId type : {1910, 1920}) {
    std::vector<MissileRecord>().swap(MissileList);
    calls_.draws.clear();
    // The two types mirror each other: 1910 climbs from y 599 and 1920 dives from y -599. At
    // almost 20 a frame, this single update ends that leg and starts the return.
    const f32 y = type == 1910 ? 599.0f : -599.0f;
    ASSERT_EQ(Make(type, 0.0f, y, type == 1910 ? kPi / 2 : -kPi / 2), 0);
    MissileList[0].age = 1000;
    MissileList[0].speed = 19.75f;
    MissileUpdateStage1(0, -1, -1, -1, -1);
    ASSERT_EQ(calls_.draws.size(), 2u);
    // Both draws come from one random sequence, so swapping them would give x and angle each
    // other's numbers and change every later draw.
    EXPECT_EQ(calls_.draws[0], "f(-300,300)");
    EXPECT_EQ(calls_.draws[1], "f(-0.2,0.2)");
    const MissileRecord& m = MissileList[0];
    EXPECT_EQ(m.age, 2001);
    EXPECT_EQ(m.speed, 5.0f);
    EXPECT_EQ(m.facing, m.heading);
    // The new heading is the opposite vertical direction plus the drawn angle, so it may differ by
    // the draw's 0.2 and a little rounding.
    EXPECT_NEAR(m.heading, type == 1910 ? -kPi / 2 : kPi / 2, 0.2001f);
    EXPECT_LE(std::fabs(m.position.x), 300.0f);
  }
}

TEST_F(MissileStageTest, BouncingBossMissileBurstsIntoARingAtItsFirstReflectionOnly) {
  for (u32 difficulty : {0u, 1u, 3u}) {
    Clear();
    calls_.calls.clear();
    gPlayState.difficulty = difficulty;
    // At x 325 with heading 0 the missile is moving right at the side edge. A reflection there
    // turns heading h into pi - h, so 0 becomes pi; at difficulty 0 it keeps flying straight.
    ASSERT_EQ(Make(3910, 325.0f, 0.0f, 0.0f), 0);
    MissileList[0].age = 60;
    MissileList[0].speed = 1.0f;
    MissileUpdateStage3(0, -1, -1, -1, -1);
    if (difficulty == 0) {
      EXPECT_EQ(MissileList[0].type, 3910);
      EXPECT_EQ(MissileList[0].heading, 0.0f);
      EXPECT_TRUE(BeamList.empty());
      continue;
    }
    const MissileRecord& m = MissileList[0];
    EXPECT_EQ(m.type, 3911);
    EXPECT_EQ(m.heading, kPi);
    EXPECT_EQ(m.facing, kPi);
    ASSERT_EQ(BeamList.size(), 32u);
    // The 32 beams stand pi/16 apart around the new heading. For k = -16 the heading is pi - pi =
    // 0, for k = 0 it is pi, and k + 16 turns k into the list index 0 to 31.
    for (i32 k = -16; k <= 15; ++k) {
      const BeamRecord& b = BeamList[(size_t)(k + 16)];
      EXPECT_EQ(b.type, 3920);
      // The beams belong to the missile itself, by its serial, and not to the missile's owner.
      EXPECT_EQ(b.owner, m.serial);
      EXPECT_EQ(b.side, 2);
      EXPECT_EQ(b.heading, kPi + (f32)k * kPi / 16.0f);
    }
    EXPECT_EQ(Count("sound 30"), 32);
    // A later reflection turns it again without a ring.
    MissileList[0].position.x = -325.0f;
    // The record now has type 3911 and heading pi, so it reflects at the left edge to pi - pi = 0,
    // and the beam count stays at 32.
    MissileUpdateStage3(0, -1, -1, -1, -1);
    EXPECT_EQ(BeamList.size(), 32u);
    EXPECT_EQ(MissileList[0].heading, 0.0f);
  }
}

TEST_F(MissileStageTest, SidePodRidesBesideItsOwnerThenFliesAndExplodesWithoutIt) {
  const i32 owner = AddEnemy(300, 100.0f, 50.0f, 0.0f);
  ASSERT_EQ(Make(4500, 100.0f, 50.0f, 1.0f), 0);
  struct Step {
    i32 age;
    f32 distance;
    i32 ageAfter;
  };
  // The ages are set by hand and jump over frames. This works because the pod's place comes from
  // the owner's place and the age, not from its last position. The distances up to 59 are half the
  // age in whole numbers: 1 gives 0, 2 gives 1 and 59 gives 29.
  const Step steps[] = {{0, 0.0f, 1}, {1, 0.0f, 2}, {2, 1.0f, 3}, {59, 29.0f, 1000},
                        {1000, 30.0f, 1001}, {1099, 30.0f, 2000}};
  for (const Step& s : steps) {
    MissileList[0].age = s.age;
    MissileUpdateStage4(0, -1, -1, -1, owner);
    const MissileRecord& m = MissileList[0];
    EXPECT_NEAR(m.position.x, 100.0f, 1e-4f) << s.age;
    EXPECT_NEAR(m.position.y - 50.0f, s.distance, 1e-4f) << s.age;
    EXPECT_EQ(m.age, s.ageAfter) << s.age;
  }
  // The last step moved the age to 2000, which releases the pod: it gets its own speed, can
  // collide, and heads along the y axis away from the owner.
  const MissileRecord& m = MissileList[0];
  EXPECT_EQ(m.speed, 6.0f);
  EXPECT_EQ(m.collidable, 1);
  EXPECT_EQ(m.drawLayer, 0x40u);
  EXPECT_EQ(m.heading, kPi / 2);
  // The owner index is now -1, as the update passes it when the owner is gone.
  EXPECT_EQ(MissileUpdateStage4(0, -1, -1, -1, -1), -1);
  EXPECT_TRUE(MissileList.empty());
}

TEST_F(MissileStageTest, FastBoxShotTopsOutByDifficulty) {
  const struct {
    u32 difficulty;
    f32 speed;
  } cases[] = {{0, 16.0f}, {1, 20.25f}, {2, 23.0f}, {3, 23.0f}};
  // Difficulties 2 and 3 share the top speed of 23, so the table has four rows but three different
  // limits.
  for (const auto& c : cases) {
    Clear();
    gPlayState.difficulty = c.difficulty;
    ASSERT_EQ(Make(8162, 0.0f, 0.0f, 0.0f), 0);  // the fourth difficulty's variant
    ASSERT_EQ(MissileList[0].type, 8160);
    ASSERT_EQ(MissileList[0].speed, 3.0f);
    for (i32 frame = 0; frame < 40; ++frame) {
      // Returning the missile to the origin each frame keeps it on the field, so 40 updates can
      // bring it to its top speed without ending it.
      MissileList[0].position = {0.0f, 0.0f, 0.0f};
      ASSERT_EQ(MissileUpdateStage8(0, -1, -1, -1, -1), 0);
    }
    EXPECT_EQ(MissileList[0].speed, c.speed) << c.difficulty;
  }
}

TEST_F(MissileStageTest, BitRingBurstCountsByDifficulty) {
  const struct {
    u32 difficulty;
    i32 beams;
  } cases[] = {{0, 6}, {1, 8}, {2, 8}, {3, 10}};
  for (const auto& c : cases) {
    Clear();
    calls_.calls.clear();
    gPlayState.difficulty = c.difficulty;
    // The handler gets no owner index and finds the boss by its unique id 11; without this enemy
    // the missile would be erased without a burst.
    AddEnemy(11, 0.0f, 0.0f);
    ASSERT_EQ(Make(8641, 50.0f, 0.0f, 0.0f), 0);
    // This type keeps its place on the ring in damage, which creation fills with a random draw.
    // Setting it to 0 makes the burst repeatable.
    MissileList[0].damage = 0;  // on the ring at angle 0: no turn
    MissileList[0].age = 100;
    EXPECT_EQ(MissileUpdateStage8(0, -1, -1, -1, -1), -1);
    EXPECT_TRUE(MissileList.empty());
    ASSERT_EQ((i32)BeamList.size(), c.beams) << c.difficulty;
    const i32 n = c.beams / 2;
    EXPECT_NEAR(BeamList[0].heading, -kPi, 1e-6f);
    // The beams divide a full circle evenly, starting at -pi. With 6 beams n is 3 and the step is
    // pi/3, so the headings run from -pi to 2 pi/3 and none is doubled at pi.
    for (i32 k = 0; k < c.beams; ++k) {
      EXPECT_EQ(BeamList[(size_t)k].type, 8650);
      EXPECT_NEAR(BeamList[(size_t)k].heading, (f32)(k - n) * kPi / (f32)n, 1e-5f);
    }
    EXPECT_EQ(Count("sound 31 for 5"), 1);
    EXPECT_EQ(Count("effect 140"), 1);
  }
}

TEST_F(MissileStageTest, LookupsThatFailEndTheMissileQuietly) {
  // A committed homer without its player, a bit without the boss: erased, no blast.
  for (TypeId type : {8615, 8616, 8640, 8641}) {
    Clear();
    calls_.calls.clear();
    ASSERT_EQ(Make(type, 0.0f, 0.0f, 0.0f), 0);
    // The result -1 alone would also fit a burst. The empty beam list and the empty call record
    // are what show that the end was silent.
    EXPECT_EQ(MissileUpdateStage8(0, -1, -1, -1, -1), -1) << type;
    EXPECT_TRUE(MissileList.empty());
    EXPECT_TRUE(BeamList.empty());
    EXPECT_TRUE(calls_.calls.empty()) << type;
  }
  // A striker in its crossing phase without a target player flies on.
  Clear();
  ASSERT_EQ(Make(3510, 0.0f, 0.0f, 0.0f), 0);
  MissileList[0].age = 31;
  MissileList[0].speed = 3.0f;
  EXPECT_EQ(MissileUpdateStage3(0, -1, -1, -1, -1), 0);
  EXPECT_EQ(MissileList[0].age, 32);
  EXPECT_GT(MissileList[0].position.x, 0.0f);
}

TEST_F(MissileStageTest, GoalMissileDrawsXBeforeYAndReachesTheGoalInHundredSteps) {
  ASSERT_EQ(Make(7000, 0.0f, 0.0f, 0.0f), 0);
  MissileList[0].age = 100;
  // The scripted values are handed out in the order of the draws, so 120 becomes the goal's x and
  // -80 its y.
  calls_.scriptedFloats = {120.0f, -80.0f};
  MissileUpdateStage7(0, -1, -1, -1, -1);
  ASSERT_EQ(calls_.draws.size(), 2u);
  EXPECT_EQ(calls_.draws[0], "f(-300,300)");
  EXPECT_EQ(calls_.draws[1], "f(-220,220)");
  EXPECT_EQ(MissileList[0].drawLayer, 0x10u);
  // The loop starts at 1 because the call that drew the goal already made the first step: 1 + 99 =
  // 100. The tolerance below covers the rounding that adds up on the way.
  for (i32 k = 1; k < 100; ++k) MissileUpdateStage7(0, -1, -1, -1, -1);
  EXPECT_NEAR(MissileList[0].position.x, 120.0f, 0.01f);
  EXPECT_NEAR(MissileList[0].position.y, -80.0f, 0.01f);
}

TEST_F(MissileStageTest, ShellEffectTakesTheShellsScale) {
  // With this switch, recorded effects are also put into EffectList; without it there would be no
  // effect record whose scale could be read.
  calls_.effectsAppend = true;
  gPlayState.difficulty = 0;
  ASSERT_EQ(Make(5500, 0.0f, 0.0f, 0.0f), 0);
  MissileList[0].drawLayer = 0x40;  // second phase
  MissileList[0].scale = 0.8f;
  MissileList[0].age = 2;
  MissileUpdateStage5(0, -1, -1, -1, -1);
  ASSERT_EQ(Count("effect 5500"), 1);
  ASSERT_FALSE(EffectList.empty());
  // The shell grows by 0.0125 in this update before its effect copies the scale, so the effect has
  // 0.8125 and not 0.8.
  EXPECT_EQ(EffectList.back().scale, 0.8f + 0.0125f);
}

TEST_F(MissileStageTest, BrakingDashWipesItsOwnTrailAtEachReAim) {
  calls_.effectsAppend = true;
  const i32 player = AddPlayer(0.0f, 200.0f);
  ASSERT_EQ(Make(3905, 0.0f, 0.0f, 0.0f), 0);
  ASSERT_EQ(Make(3905, 50.0f, 0.0f, 0.0f), 1);  // another missile's trail stays
  // Trail effects carry the serial of their missile as sourceId, which is how the wipe tells one
  // missile's trail from another's.
  const i32 own = (i32)MissileList[0].serial;
  MissileList[0].speed = 3.0f;
  for (i32 k = 0; k < 3; ++k) MissileUpdateStage3(0, player, -1, -1, -1);
  MissileUpdateStage3(1, player, -1, -1, -1);
  auto trail = [](i32 source) {
    i32 n = 0;
    for (const EffectRecord& e : EffectList) n += e.type == 3920 && e.sourceId == source;
    return n;
  };
  EXPECT_EQ(trail(own), 6);  // two a frame in the first dash
  const i32 other = trail((i32)MissileList[1].serial);
  // Braking multiplies the speed by 0.95, and 0.52 * 0.95 = 0.494 falls under the limit of 0.5.
  MissileList[0].speed = 0.52f;  // braked below 0.5 in this frame: the first re-aim
  MissileUpdateStage3(0, player, -1, -1, -1);
  EXPECT_EQ(MissileList[0].age, 1001);
  // The re-aim restores the full 7.5 and the same update already brakes it once, which leaves
  // 7.125.
  EXPECT_EQ(MissileList[0].speed, 7.5f * 0.95f);
  EXPECT_EQ(trail(own), 1);  // only what step B left after the wipe
  EXPECT_EQ(trail((i32)MissileList[1].serial), other);
  EXPECT_EQ(Count("sound 10 for 5"), 1);
  ASSERT_EQ(calls_.draws.size(), 1u);
  EXPECT_EQ(calls_.draws[0], "f(-0.5,0.5)");
}

TEST_F(MissileStageTest, FirstBossMissileTurnsHarderWhileALockMarkerIsUp) {
  // The run without a marker has to come first, because the marker pushed in the second run goes
  // into the shared play state.
  for (bool marker : {false, true}) {
    Clear();
    const i32 player = AddPlayer(0.0f, 300.0f);
    if (marker) gPlayState.LockMarkerList.push_back(LockMarker{});
    ASSERT_EQ(Make(1900, 0.0f, 0.0f, 0.0f), 0);
    // Creation gives type 1900 a random age, so the test sets a fixed one to reach the homing
    // phase.
    MissileList[0].age = 1000;
    MissileList[0].speed = 9.0f;
    MissileUpdateStage1(0, player, -1, -1, -1);
    // The speed first rises from 9 to 9.1, then the turn is speed / 180, about 0.051, or speed /
    // 100 = 0.091 with a marker up. The player stands at a quarter turn, so neither step reaches
    // the full aim.
    EXPECT_FLOAT_EQ(MissileList[0].heading, 9.1f / (marker ? 100.0f : 180.0f)) << marker;
  }
}

TEST_F(MissileStageTest, FirstBossMissileOutsideTheViewExplodesOnlyAtTheFourthDifficulty) {
  // Difficulty counts from 0, so 3 is the fourth one and 2 is the nearest case that must not
  // explode.
  for (u32 difficulty : {2u, 3u}) {
    Clear();
    calls_.calls.clear();
    gPlayState.difficulty = difficulty;
    ASSERT_EQ(Make(1900, 330.0f, 0.0f, 0.0f), 0);
    MissileList[0].age = 1000;
    const i32 result = MissileUpdateStage1(0, -1, -1, -1, -1);
    EXPECT_EQ(result, difficulty == 3 ? -1 : 0);
    EXPECT_EQ(Count("effect 1930"), difficulty == 3 ? 1 : 0);
    EXPECT_EQ(Count("sound 15"), difficulty == 3 ? 1 : 0);
  }
}

}  // namespace
