// The stage beam handlers: lifetimes by kind, and the behaviours with phases, owners, targets,
// bursts, bounces and created enemies.
#include <cmath>

#include "tests/game/shot/beam_fixture.h"

namespace {

// Events passed to CreateHook, in order. The fixture does not reset this, so tests that read it
// clear it first.
std::vector<i32> gEvents;
// Only the sign counts: a negative value makes the hook refuse. Otherwise the hook returns the
// index of its new record, not this number.
i32 gCreateAnswer = 0;

// The stage's create hook as a test sees it: logs the event and appends one record (or answers -1).
i32 CreateHook(i32 event) {
  gEvents.push_back(event);
  if (gCreateAnswer < 0) return -1;
  EnemyRecord e;
  EnemyRecordReset(&e);
  // The event is logged first, so the first enemy after a clear gets id 701.
  e.uniqueId = 700 + (i32)gEvents.size();
  EnemyTable.push_back(e);
  return (i32)EnemyTable.size() - 1;
}

}  // namespace

using BeamStage = BeamFrameTest;

// Runs one beam of each kind from age 0 until its handler removes it and compares the number of
// updates.
TEST_F(BeamStage, LifetimesByKind) {
  struct Case {
    StageBeamHandler handler;
    TypeId kind;
    f32 x;        // 900 lies outside the view
    i32 updates;  // until the handler removes it; a test before the age step sees the old age
  };
  // The view reaches 320 to each side, so x = 900 shows how long a kind is tolerated outside it; 1
  // means no grace at all. Where the age rises by one an update, update 51 sees the old age 50 and
  // update 50 leaves the new age 50, which is why limits differ by one.
  const Case cases[] = {
      {BeamUpdateStage0, 900, 0.0f, 150},  {BeamUpdateStage1, 1010, 0.0f, 150},
      {BeamUpdateStage1, 1050, 0.0f, 100}, {BeamUpdateStage1, 1020, 900.0f, 51},
      {BeamUpdateStage1, 1030, 900.0f, 51}, {BeamUpdateStage1, 1900, 900.0f, 7},
      {BeamUpdateStage1, 1910, 900.0f, 11}, {BeamUpdateStage2, 2010, 900.0f, 11},
      {BeamUpdateStage2, 2200, 900.0f, 11}, {BeamUpdateStage3, 3930, 0.0f, 100},
      {BeamUpdateStage3, 3950, 900.0f, 1},  {BeamUpdateStage3, 3500, 900.0f, 100},
      {BeamUpdateStage3, 3300, 900.0f, 30}, {BeamUpdateStage4, 4100, 900.0f, 51},
      {BeamUpdateStage4, 4500, 900.0f, 1},  {BeamUpdateStage5, 5100, 900.0f, 101},
      {BeamUpdateStage5, 5950, 900.0f, 1},  {BeamUpdateStage5, 5600, 900.0f, 1},
      {BeamUpdateStage6, 6940, 900.0f, 12}, {BeamUpdateStage6, 6970, 900.0f, 1},
      {BeamUpdateStage6, 6960, 900.0f, 11}, {BeamUpdateStage7, 7220, 900.0f, 1},
      {BeamUpdateStage7, 7200, 900.0f, 102}, {BeamUpdateStage8, 8600, 900.0f, 10},
      {BeamUpdateStage8, 8650, 900.0f, 1},  {BeamUpdateStage8, 8210, 900.0f, 11},
  };
  for (const Case& c : cases) {
    Clear();
    gPlayState.hooks.beamHandler = c.handler;
    // A failed creation has to stop the test here: FramesUntilGone would find no beam and return
    // 1, which is the expected value of several rows.
    ASSERT_GE(Make(c.kind, c.x), 0) << c.kind;
    // The limit of 400 lies well above the longest lifetime in the table, 150, so a beam that
    // stays on shows up as -1.
    EXPECT_EQ(FramesUntilGone(c.kind, 400), c.updates) << c.kind;
  }
}

TEST_F(BeamStage, TrailsFadeOnTheirOwnAfterTheirShotIsGone) {
  gPlayState.hooks.beamHandler = BeamUpdateStage1;
  // At age 149 the next update is this kind's 150th, the one that removes it. The trail is still
  // made in that same frame.
  Make(1010, 0.0f, 0.0f, 0.0f, 500, 149);
  Frame();
  EXPECT_EQ(Count(1010), 0);
  ASSERT_EQ(Count(1011), 1);
  // With its shot erased, the trail has moved up to index 0.
  EXPECT_FLOAT_EQ(BeamList[0].alpha, 0.9f);
  Frame();
  EXPECT_FLOAT_EQ(BeamList[0].alpha, 0.8f);
}

// The radius is checked after both updates, because a check after the second alone would not show
// that the first one still runs with 36.
TEST_F(BeamStage, SpinningBulletTakesItsSmallRadiusFromItsSecondUpdate) {
  gPlayState.hooks.beamHandler = BeamUpdateStage1;
  i32 b = Make(1900);
  Frame();
  EXPECT_EQ(BeamList[(size_t)b].hitArea.shape.radius, 36.0f);
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].facing, 0.25f);
  Frame();
  EXPECT_EQ(BeamList[(size_t)b].hitArea.shape.radius, 5.0f);
}

TEST_F(BeamStage, Stage1HomingShotTurnsOnlyWhileLockMarkersAreUp) {
  gPlayState.hooks.beamHandler = BeamUpdateStage1;
  // The player lies a quarter turn to the left of heading 0, so a homing turn has to be positive.
  AddPlayer(0.0f, 1000.0f);
  i32 b = Make(1915);
  Frame();
  EXPECT_EQ(BeamList[(size_t)b].heading, 0.0f);
  // The first frame ran without a marker and only aged the shot to 1. The turn expected next is
  // 0.075 - 0.001 * 1 = 0.074; the same formula comes to 0 at age 75.
  gPlayState.LockMarkerList.push_back(LockMarker{});
  Frame();
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].heading, 0.075f - 0.001f);  // at age 1
  // From age 75 on it turns no more.
  BeamList[(size_t)b].age = 75;
  f32 heading = BeamList[(size_t)b].heading;
  Frame();
  EXPECT_EQ(BeamList[(size_t)b].heading, heading);
}

TEST_F(BeamStage, Stage2CarrierTrailFadesFromItsAgeAndTheCarrierLeavesAnEnemyAtForty) {
  gEvents.clear();
  gCreateAnswer = 0;
  gPlayState.hooks.beamHandler = BeamUpdateStage2;
  gPlayState.hooks.create = CreateHook;
  // This enemy takes row 0, so the created one lands in row 1. A handler that ignored the index
  // returned by the hook would write to the wrong row.
  AddEnemy(101, 0.0f, 0.0f);
  i32 b = Make(2901, 0.0f, 0.0f, 0.5f);
  // The next update brings the age to 30, where the trail's starting alpha can be told from a full
  // one.
  BeamList[(size_t)b].age = 29;
  Frame();
  i32 t = Find(2902);
  ASSERT_GE(t, 0);
  // Made at alpha 1 - 0.02 * 30 = 0.4, then its own first step in the same pass.
  EXPECT_FLOAT_EQ(BeamList[(size_t)t].alpha, 0.4f - 0.01f);
  while (Find(2901) >= 0 && BeamList[(size_t)Find(2901)].age < 39) Frame();
  // Read before the last frame, since the carrier is gone after it. The enemy is expected 20 units
  // along the heading from this very spot.
  Vector3 at = BeamList[(size_t)Find(2901)].position;
  // Answers the one draw, f(6,10), and so becomes the enemy's speed.
  calls_.scriptedFloats = {7.5f};
  Frame();
  EXPECT_EQ(Find(2901), -1);
  EXPECT_EQ(gEvents, std::vector<i32>{900});
  ASSERT_EQ(EnemyTable.size(), 2u);
  const EnemyRecord& e = EnemyTable[1];
  EXPECT_FLOAT_EQ(e.position[0], at.x + cosf(0.5f) * 20.0f);
  EXPECT_FLOAT_EQ(e.position[1], at.y + sinf(0.5f) * 20.0f);
  EXPECT_EQ(e.routine, 900);
  EXPECT_EQ(e.speed, 7.5f);
  // The enemy looks back along the carrier's path: 0.5 - pi is about -2.64.
  EXPECT_FLOAT_EQ(e.heading, 0.5f - 3.14159274f);
  EXPECT_EQ(calls_.draws, std::vector<std::string>{"f(6,10)"});
}

// Each carrier ends in the update at age 39; the kinds differ in the event they send and in what
// they draw for the new enemy.
TEST_F(BeamStage, Stage2CarriersByKind) {
  gPlayState.hooks.beamHandler = BeamUpdateStage2;
  gPlayState.hooks.create = CreateHook;
  struct Case {
    TypeId kind;
    i32 answer;  // what the create hook answers
    std::vector<i32> events;
    std::vector<std::string> draws;
  };
  // 2903 ends without calling the hook. In the last row the hook is called and logs 900, but its
  // -1 must keep the handler from drawing values or writing to a record.
  const Case cases[] = {
      {2903, 0, {}, {}},
      {2904, 0, {910}, {"f(8,12)"}},
      {2905, 0, {910}, {"f(6,10)"}},
      {2906, 0, {910}, {"f(6,10)", "f(-0.1,0.1)"}},
      {2901, -1, {900}, {}},  // an event the stage does not know sets nothing up
  };
  for (const Case& c : cases) {
    Clear();
    gEvents.clear();
    gCreateAnswer = c.answer;
    i32 b = Make(c.kind, 5000.0f);  // out of view: no trails
    BeamList[(size_t)b].age = 39;
    Frame();
    EXPECT_TRUE(BeamList.empty()) << c.kind;
    EXPECT_EQ(gEvents, c.events) << c.kind;
    EXPECT_EQ(calls_.draws, c.draws) << c.kind;
    if (c.kind == 2905 || c.kind == 2906) {
      ASSERT_EQ(EnemyTable.size(), 1u);
      // The carrier flew at y = 0, so the -400 is not taken from its position.
      EXPECT_EQ(EnemyTable[0].position[1], -400.0f);
      EXPECT_EQ(EnemyTable[0].routine, 910);
    }
  }
}

// At the end of the spiral, 2911 and 2913 turn into 2931 on difficulty 2, while 2911 stays itself
// on 0 and 3. 2915 and 2917 turn into 2935 on the difficulties tried here, 0 and 3.
TEST_F(BeamStage, Stage2SpiralShotsBecomeHomingShots) {
  gPlayState.hooks.beamHandler = BeamUpdateStage2;
  struct Case {
    TypeId kind;
    u32 difficulty;
    TypeId becomes;
    i32 age;
  };
  const Case cases[] = {
      {2911, 2, 2931, 500}, {2913, 2, 2931, 500}, {2911, 0, 2911, 2001},
      {2911, 3, 2911, 2001}, {2915, 0, 2935, 100}, {2917, 3, 2935, 100},
  };
  for (const Case& c : cases) {
    Clear();
    gPlayState.difficulty = c.difficulty;
    i32 b = Make(c.kind, 0.0f, 0.0f, 0.25f);
    // Age 2000 puts the shot straight into its last phase, without running the earlier ones.
    BeamList[(size_t)b].age = 2000;
    BeamList[(size_t)b].speed = 3.0f;
    Frame();
    // Taken after Frame, because a trail made during the update can make BeamList reallocate and
    // leave an earlier reference dangling.
    const BeamRecord& s = BeamList[(size_t)b];
    EXPECT_EQ(s.type, c.becomes) << c.kind << " at " << c.difficulty;
    EXPECT_EQ(s.age, c.age) << c.kind << " at " << c.difficulty;
    EXPECT_EQ(s.speed, c.becomes == c.kind ? 3.1f : 10.0f);
    // Turned shots end their frame unmoved; the others fly on and trail.
    EXPECT_EQ(BeamList.size(), c.becomes == c.kind ? 2u : 1u);
  }
}

// A phase that moves the age on hands over to the next phase within the same frame; a braking
// frame that does not end the phase stays in it.
TEST_F(BeamStage, Stage2SpiralAndHomingShotsRunTheNextPhaseInTheFrameTheyReachIt) {
  gPlayState.hooks.beamHandler = BeamUpdateStage2;
  AddPlayer(0.0f, 500.0f);
  struct Case {
    TypeId kind;
    u32 difficulty;
    // Whether the shot is given the player as its target; the player is on the field in both
    // cases.
    bool targeted;
    i32 age;
    f32 speed;
    // after the frame
    TypeId type;
    i32 wantAge;
    f32 wantSpeed, heading, facing;
    bool moves;  // by the speed along the heading, with a trail behind
  };
  // The speed is tested before braking: 4.5 drops to 4 and stays in the phase at age 1, while 4 at
  // the start of the frame ends it. The targeted row turns first by 2 / 75 = 0.0267, then speeds
  // up to 2.25 and turns by 2.25 / 500 = 0.0045, about 0.0312 together.
  const Case cases[] = {
      // Phase A ends at speed 4: phase B's turn and facing follow at once.
      {2911, 0, false, 0, 4.0f, 2911, 1001, 4.0f, 0.1f, 0.1f, true},
      {2913, 0, false, 0, 4.0f, 2913, 1001, 4.0f, -0.1f, -0.1f, true},
      {2915, 0, false, 0, 4.0f, 2915, 1001, 4.0f, 0.1f, 0.1f, true},
      {2911, 0, false, 0, 4.5f, 2911, 1, 4.0f, 0.0475f, 0.0f, true},
      // Past 1200 phase B gives way to C: the turned shots end the frame unmoved.
      {2915, 0, false, 1201, 3.0f, 2935, 100, 10.0f, 0.05f, 0.05f, false},
      {2917, 1, false, 1201, 3.0f, 2935, 100, 10.0f, -0.05f, -0.05f, false},
      {2911, 2, false, 1201, 3.0f, 2931, 500, 10.0f, 0.05f, 0.05f, false},
      {2911, 0, false, 1201, 3.0f, 2911, 2001, 3.1f, 0.05f, 0.05f, true},
      {2915, 0, false, 1200, 3.0f, 2915, 1201, 3.0f, 0.05f, 0.05f, true},
      // A homing shot braked to 2 speeds up again in that frame, and with a target turns twice.
      {2931, 0, false, 0, 2.0f, 2931, 1001, 2.25f, 0.0f, 0.0f, true},
      {2935, 0, false, 500, 2.0f, 2935, 1001, 2.25f, 0.0f, 0.0f, true},
      {2931, 0, true, 0, 2.0f, 2931, 1001, 2.25f, 2.0f / 75.0f + 2.25f / 500.0f, 2.0f / 75.0f + 2.25f / 500.0f,
       true},
      {2931, 0, false, 0, 2.25f, 2931, 1, 2.0f, 0.0f, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " age " << c.age << " speed " << c.speed << " difficulty "
                                    << c.difficulty << (c.targeted ? " targeted" : ""));
    // Only the beams are dropped here. Clear() would also remove the player added before the loop.
    for (size_t n = BeamList.size(); n-- > 0;) BeamList.pop_back();
    gPlayState.difficulty = c.difficulty;
    // A 2935 is only ever made from a 2915.
    i32 b = Make(c.kind == 2935 ? 2915 : c.kind);
    ASSERT_GE(b, 0);
    // For 2935 this relabels a record made as 2915; for the other kinds it changes nothing.
    BeamList[(size_t)b].type = c.kind;
    BeamList[(size_t)b].age = c.age;
    BeamList[(size_t)b].speed = c.speed;
    if (c.targeted) BeamList[(size_t)b].target = ManualPlayerId;
    Frame();
    EXPECT_EQ(BeamList.size(), c.moves ? 2u : 1u);
    const BeamRecord& s = BeamList[(size_t)b];
    EXPECT_EQ(s.type, c.type);
    EXPECT_EQ(s.age, c.wantAge);
    EXPECT_FLOAT_EQ(s.speed, c.wantSpeed);
    EXPECT_NEAR(s.heading, c.heading, 1e-6f);
    EXPECT_NEAR(s.facing, c.facing, 1e-6f);
    // The move uses the speed and heading as they stand after the frame's changes. The first row
    // therefore ends at x = 4 * cos(0.1), about 3.98, and not at 4.
    EXPECT_NEAR(s.position.x, c.moves ? c.wantSpeed * std::cos(c.heading) : 0.0f, 1e-5f);
    EXPECT_NEAR(s.position.y, c.moves ? c.wantSpeed * std::sin(c.heading) : 0.0f, 1e-5f);
  }
}

TEST_F(BeamStage, Stage2HomingShotWithoutATargetOnlyBrakesAndFlies) {
  gPlayState.hooks.beamHandler = BeamUpdateStage2;
  AddPlayer(0.0f, 500.0f);
  i32 b = Make(2931, 0.0f, 0.0f, 0.0f);
  BeamList[(size_t)b].age = 500;
  BeamList[(size_t)b].speed = 10.0f;
  // Braking takes 0.25 a frame, so 10 needs (10 - 2) / 0.25 = 32 frames to come down to 2. These
  // steps are exact in binary, which allows the plain comparison below.
  for (int n = 0; n < 32; ++n) Frame();
  EXPECT_EQ(BeamList[(size_t)b].heading, 0.0f);
  EXPECT_EQ(BeamList[(size_t)b].speed, 2.0f);
  // Frame 33 is the first to start at speed 2, and this ends the braking phase: the age jumps to
  // 1000 and then takes its usual step.
  Frame();
  EXPECT_EQ(BeamList[(size_t)b].age, 1001);
  // Given a target it turns by speed / 75 while braking.
  BeamList[(size_t)b].target = ManualPlayerId;
  BeamList[(size_t)b].age = 0;
  BeamList[(size_t)b].speed = 7.5f;
  f32 y = BeamList[(size_t)b].position.y;
  (void)y;
  Frame();
  // 7.5 / 75 = 0.1, taken from the speed before this frame's braking.
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].heading, 0.1f);
}

TEST_F(BeamStage, Stage3AimedShotTakesAimFromItsFirer) {
  gPlayState.hooks.beamHandler = BeamUpdateStage3;
  // Seen from this enemy the player is straight up, at pi / 2; seen from the shot at the origin it
  // would be pi / 4. The two angles tell whose position the aim starts from.
  AddEnemy(300, 100.0f, 0.0f);
  AddPlayer(100.0f, 100.0f);
  i32 b = Make(3500, 0.0f, 0.0f, 0.0f, 300);
  BeamList[(size_t)b].age = 30;
  calls_.scriptedFloats = {0.1f};
  Frame();
  EXPECT_EQ(calls_.draws, std::vector<std::string>{"f(-0.15,0.15)"});
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].heading, 1.5707964f + 0.1f);
  EXPECT_EQ(BeamList[(size_t)b].facing, 0.0f);
  // Its firer gone, the next one keeps its heading and draws nothing.
  Clear();
  // The player is put back after Clear, so only the missing firer can explain why no aim is taken.
  AddPlayer(100.0f, 100.0f);
  b = Make(3500, 0.0f, 0.0f, 0.25f, 300);
  BeamList[(size_t)b].age = 30;
  Frame();
  EXPECT_TRUE(calls_.draws.empty());
  EXPECT_EQ(BeamList[(size_t)b].heading, 0.25f);
}

TEST_F(BeamStage, Stage3MineBurstsAtEightyAndEndsAtAHundred) {
  gPlayState.hooks.beamHandler = BeamUpdateStage3;
  // Lets the test read the effect's fields from EffectList instead of only its logged call.
  calls_.effectsAppend = true;
  i32 b = Make(3930);
  // One update takes the age from 79 to 80, the frame of the burst and of the first shrinking
  // step.
  BeamList[(size_t)b].age = 79;
  Frame();
  ASSERT_EQ(EffectList.size(), 1u);
  EXPECT_EQ(EffectList[0].type, 146);
  EXPECT_EQ(EffectList[0].rate, 0.5f);
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].scale, 0.95f);
  f32 x = BeamList[(size_t)b].position.x;
  // From age 80 another 20 updates make 100, in line with this kind's row in LifetimesByKind.
  EXPECT_EQ(FramesUntilGone(3930, 30), 20);
  (void)x;
}

// The orb at age 99 fires a ring centred on the direction to the player and changes to 4905.
// Difficulty 3 adds four beams and four missiles at quarter turns.
TEST_F(BeamStage, Stage4OrbBurstByDifficulty) {
  gPlayState.hooks.beamHandler = BeamUpdateStage4;
  struct Case {
    u32 difficulty;
    // First and last shot number of the ring, both included, counted from the centre direction.
    i32 from, to;
    f32 step;
  };
  const f32 pi = 3.14159274f;
  // Shots times step makes a full circle in each row: 6 * pi/3, 8 * pi/4, 10 * pi/5. Difficulty 3
  // uses the same ring as difficulty 1.
  const Case cases[] = {{0, -3, 2, pi / 3.0f}, {1, -4, 3, pi / 4.0f}, {2, -5, 4, pi / 5.0f}, {3, -4, 3, pi / 4.0f}};
  for (const Case& c : cases) {
    Clear();
    gPlayState.difficulty = c.difficulty;
    AddPlayer(300.0f, 200.0f);
    i32 b = Make(4901, 0.0f, 0.0f, 0.0f, 500, 0, 2);
    BeamList[(size_t)b].age = 99;
    calls_.calls.clear();
    Frame();
    const BeamRecord& orb = BeamList[(size_t)b];
    EXPECT_EQ(orb.type, 4905);
    // The orb's position is read after the frame, so the aim is expected from where its move took
    // it.
    f32 facing = atan2f(200.0f - orb.position.y, 300.0f - orb.position.x);
    EXPECT_EQ(orb.facing, facing);
    i32 shots = c.to - c.from + 1;
    i32 extra = c.difficulty == 3 ? 4 : 0;
    // The order in the list is orb, ring, extra beams, then the trails. Difficulty 0 gives 1 + 6 +
    // 0 + 6 = 13 records, difficulty 3 gives 1 + 8 + 4 + 8 = 21.
    ASSERT_EQ((i32)BeamList.size(), 1 + shots + extra + shots) << c.difficulty;  // and one trail per ring shot
    for (i32 k = c.from; k <= c.to; ++k) {
      const BeamRecord& s = BeamList[(size_t)(1 + k - c.from)];
      // Comparing with 0 also works for negative k, where an odd number leaves a remainder of -1
      // in C++.
      EXPECT_EQ(s.type, k % 2 == 0 ? 4920 : 4921) << k;
      EXPECT_EQ(s.side, 2);
      // The ring shot has run once in the pass: its heading curved by its first step.
      EXPECT_NEAR(s.facing, facing + (f32)k * c.step, 1e-6f) << k;
    }
    for (i32 j = 0; j < extra; ++j) {
      const BeamRecord& s = BeamList[(size_t)(1 + shots + j)];
      EXPECT_EQ(s.type, 4100);
      // j - 2 runs from -2 to 1, giving half a turn back, a quarter back, straight at the player
      // and a quarter ahead.
      EXPECT_NEAR(s.facing, facing + (f32)(j - 2) * pi / 2.0f, 1e-6f);
      EXPECT_EQ(s.speed, 4.0f - 0.075f);  // and one step of its own
    }
    ASSERT_EQ((i32)MissileList.size(), extra);
    for (i32 j = 0; j < extra; ++j) {
      EXPECT_EQ(MissileList[(size_t)j].type, 4000);
      // Frame updates beams only, so the missiles keep their starting speed of 4 while the beams
      // made with them have already lost 0.075.
      EXPECT_EQ(MissileList[(size_t)j].speed, 4.0f);
      EXPECT_EQ(MissileList[(size_t)j].side, 2);
      EXPECT_NEAR(MissileList[(size_t)j].heading, facing + (f32)(j - 2) * pi / 2.0f, 1e-6f);
    }
    EXPECT_EQ(calls_.Starting("sound").back(), "sound 31 for 5");
  }
}

// Until its burst this orb keeps a turn rate in facing; afterwards facing holds the direction to
// the player. The ring has to be laid out from the first value before the second replaces it.
TEST_F(BeamStage, Stage4SecondOrbRingsRoundItsTurnRate) {
  gPlayState.hooks.beamHandler = BeamUpdateStage4;
  AddPlayer(0.0f, 500.0f);
  i32 b = Make(4909);
  BeamList[(size_t)b].age = 99;
  BeamList[(size_t)b].facing = 0.2f;
  Frame();
  // The rate decays by 5 percent before it is used: 0.19. The first shot then faces 0.19 - pi,
  // about -2.95.
  const f32 rate = 0.2f * 0.95f;
  // The first ring shot (k = -4) is centred on the decayed rate, not on the player.
  EXPECT_NEAR(BeamList[1].facing, rate - 4.0f * 3.14159274f / 4.0f, 1e-6f);
  EXPECT_EQ(BeamList[(size_t)b].type, 4905);
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].facing, atan2f(500.0f - BeamList[(size_t)b].position.y,
                                                      -BeamList[(size_t)b].position.x));
}

// Owner 333 is in no table, so the first update jumps the age to 3000 and switches collisions off.
// Being outside the view does not remove the shot.
TEST_F(BeamStage, Stage4ShotWithersWhenItsFirerIsGone) {
  gPlayState.hooks.beamHandler = BeamUpdateStage4;
  calls_.effectsAppend = true;
  i32 b = Make(4350, 900.0f, 0.0f, 0.0f, 333);  // outside the view but young
  Frame();
  ASSERT_EQ(BeamList.size(), 1u);
  const BeamRecord& s = BeamList[(size_t)b];
  EXPECT_EQ(s.age, 3000);
  EXPECT_EQ(s.collidable, 0);
  // The first update only starts the withering. Shrinking begins with the second, and the shot no
  // longer moves.
  EXPECT_EQ(s.scale, 1.0f);
  ASSERT_EQ(EffectList.size(), 1u);
  EXPECT_EQ(EffectList[0].type, 140);
  EXPECT_EQ(EffectList[0].rate, 0.5f);
  f32 x = s.position.x;
  Frame();
  EXPECT_EQ(BeamList[(size_t)b].position.x, x);
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].scale, 0.975f);
}

TEST_F(BeamStage, Stage4SpinningShotIsFiredAtThePlayerAtNinetyNine) {
  gPlayState.hooks.beamHandler = BeamUpdateStage4;
  gPlayState.difficulty = 1;
  AddPlayer(0.0f, 300.0f);
  i32 b = Make(4400);
  // The update at age 99 ends the spin: it aims and sets the speed but leaves the position alone,
  // so the heading to a player straight above is exactly a quarter turn.
  BeamList[(size_t)b].age = 99;
  Frame();
  const BeamRecord& s = BeamList[(size_t)b];
  EXPECT_EQ(s.speed, 10.0f);
  EXPECT_FLOAT_EQ(s.heading, 1.5707964f);
  EXPECT_EQ(s.facing, s.heading);
  EXPECT_EQ(s.position.x, 0.0f);  // no motion while spinning
  EXPECT_EQ(s.age, 100);
  // A trail is made in this frame although the shot has not moved.
  EXPECT_EQ(Count(4401), 1);
}

// Checks the age bookkeeping frame by frame, with the logged effect 112 standing for one bounce.
TEST_F(BeamStage, Stage5BouncingShotCountsFiveHundredABounceAndStopsAtThreeThousand) {
  gPlayState.hooks.beamHandler = BeamUpdateStage5;
  gScreenView.zoom = 0.1f;  // a view of 66 by 50 world units
  i32 b = Make(5930, 0.0f, 0.0f, 0.3f);
  (void)b;
  i32 bounces = 0;
  for (int n = 0; n < 400 && Find(5930) >= 0; ++n) {
    i32 before = BeamList[(size_t)Find(5930)].age;
    Frame();
    i32 effects = (i32)calls_.Starting("effect 112").size();
    bounces += effects;
    // The shot may have ended in this frame; the -1 from Find must not be used as an index below.
    if (Find(5930) < 0) break;
    i32 after = BeamList[(size_t)Find(5930)].age;
    // A plain frame adds 1 and a frame with one bounce 501, so the age doubles as a bounce
    // counter.
    EXPECT_EQ(after - before, 1 + 500 * effects);
    // From an old age of 3000 the shot may still fly, but must not bounce again.
    if (before >= 3000) {
      EXPECT_EQ(effects, 0);
    }
  }
  EXPECT_EQ(Find(5930), -1);
  EXPECT_GE(bounces, 1);
  // Six bounces alone add 3000 to the age, so there can be no seventh.
  EXPECT_LE(bounces, 6);
}

TEST_F(BeamStage, Stage5TrailIsHarmfulWhileYoung) {
  gPlayState.hooks.beamHandler = BeamUpdateStage5;
  i32 t = Make(5931, 1.0f, 2.0f, 0.5f, 77);
  // Age 50 is the last one that strikes. The first frame logs a flash with the trail's own place,
  // angle, owner and side, and the second, at age 51, logs none.
  BeamList[(size_t)t].age = 50;
  Frame();
  EXPECT_EQ(calls_.Starting("flash"), std::vector<std::string>{"flash 5900 @1,2 a0.5 o77 x-1 side2"});
  Frame();
  EXPECT_TRUE(calls_.Starting("flash").empty());
  EXPECT_FLOAT_EQ(BeamList[(size_t)t].alpha, 0.9f);
}

TEST_F(BeamStage, Stage6ChargingShotBecomesCollidableAtFullAlpha) {
  gPlayState.hooks.beamHandler = BeamUpdateStage6;
  gPlayState.difficulty = 2;
  AddPlayer(0.0f, 100.0f);
  i32 b = Make(6200);
  // Nine updates leave the shot harmless and in place; the tenth completes the charge.
  for (int n = 1; n < 10; ++n) {
    Frame();
    EXPECT_EQ(BeamList[(size_t)b].collidable, 0);
    EXPECT_EQ(BeamList[(size_t)b].position.x, 0.0f);
  }
  // Set just before the tenth frame, so that it answers the aiming draw, which is added to the
  // direction of the player: pi/2 + 0.2.
  calls_.scriptedFloats = {0.2f};
  Frame();
  const BeamRecord& s = BeamList[(size_t)b];
  EXPECT_EQ(s.collidable, 1);
  EXPECT_EQ(s.scale, 1.0f);
  EXPECT_EQ(s.alpha, 1.0f);
  EXPECT_EQ(calls_.draws, std::vector<std::string>{"f(-0.25,0.25)"});
  EXPECT_FLOAT_EQ(s.heading, 1.5707964f + 0.2f);
}

TEST_F(BeamStage, EffectTrailsWriteTheirEffectsAngles) {
  calls_.effectsAppend = true;
  gPlayState.hooks.beamHandler = BeamUpdateStage6;
  Make(6940, 0.0f, 0.0f, 0.75f);
  calls_.scriptedFloats = {1.0f};
  Frame();
  ASSERT_EQ(EffectList.size(), 1u);
  EXPECT_EQ(EffectList[0].type, 6900);
  // In stage 6 the spin is the drawn number itself, and the angle is the beam's heading.
  EXPECT_EQ(EffectList[0].spin, 1.0f);
  EXPECT_EQ(EffectList[0].angle, 0.75f);
  Clear();
  gPlayState.hooks.beamHandler = BeamUpdateStage7;
  Make(7220, 0.0f, 0.0f, 0.75f);
  calls_.scriptedFloats = {0.125f};
  Frame();
  ASSERT_EQ(EffectList.size(), 1u);
  EXPECT_EQ(EffectList[0].type, 7230);
  // In stage 7 the draw is added to the heading: 0.75 + 0.125 = 0.875.
  EXPECT_EQ(EffectList[0].spin, 0.875f);
  Frame();  // odd age: no effect, no draw
  EXPECT_EQ(EffectList.size(), 1u);
  EXPECT_TRUE(calls_.draws.empty());
}

// The orb first moves by its own speed, then its offset from the firer shrinks by the scale. The
// offset starts at 110 - 10 = 100, so at speed 0 the orb would end at 10 + 99.5 = 109.5.
TEST_F(BeamStage, OrbsArePulledIntoTheirFirer) {
  struct Case {
    StageBeamHandler handler;
    TypeId kind;
    bool removedWithoutOwner;
  };
  const Case cases[] = {{BeamUpdateStage5, 5910, true}, {BeamUpdateStage7, 7001, true},
                        {BeamUpdateStage8, 8700, false}};
  for (const Case& c : cases) {
    Clear();
    gPlayState.hooks.beamHandler = c.handler;
    AddEnemy(400, 10.0f, 0.0f);
    i32 b = Make(c.kind, 110.0f, 0.0f, 0.0f, 400);
    Frame();
    const BeamRecord& s = BeamList[(size_t)b];
    EXPECT_FLOAT_EQ(s.scale, 0.995f) << c.kind;
    EXPECT_FLOAT_EQ(s.position.x, 10.0f + (110.0f + s.speed - 10.0f) * 0.995f) << c.kind;
    EXPECT_FLOAT_EQ(s.alpha, 0.025f) << c.kind;
    // With the firer gone, 5910 and 7001 are removed in the next update while 8700 lives on.
    EnemyTable.clear();
    Frame();
    EXPECT_EQ(BeamList.empty(), c.removedWithoutOwner) << c.kind;
  }
}

TEST_F(BeamStage, Stage7GlowRidesOnItsFirerUntilFullSize) {
  gPlayState.hooks.beamHandler = BeamUpdateStage7;
  AddEnemy(400, 10.0f, 20.0f);
  i32 b = Make(7400, 0.0f, 0.0f, 0.0f, 400);
  Frame();
  // The glow was created at the origin, so these values can only come from its firer.
  EXPECT_EQ(BeamList[(size_t)b].position.x, 10.0f);
  EXPECT_EQ(BeamList[(size_t)b].position.y, 20.0f);
  EnemyTable.clear();
  // Without its firer it stays put and still ends: 0.01 a frame reaches 1 in the 101st update.
  EXPECT_EQ(FramesUntilGone(7400, 200), 100);
  
}

TEST_F(BeamStage, Stage8DartingShotRestsThenDartsOff) {
  gPlayState.hooks.beamHandler = BeamUpdateStage8;
  i32 b = Make(8100);
  for (int n = 1; n <= 50; ++n) {
    Frame();
    // By the sixteenth update the shot has come to rest, and it has to stay there until age 50.
    if (n >= 16) {
      EXPECT_EQ(BeamList[(size_t)b].speed, 0.0f) << n;
    }
  }
  EXPECT_TRUE(calls_.draws.empty());
  // Trails only at even ages while faster than 3: ages 2 to 10.
  EXPECT_EQ(BeamSerialCounter, 1u + 5u);
  Frame();  // the update at age 50: one random turn
  EXPECT_EQ(calls_.draws, std::vector<std::string>{"f(-0.2,0.2)"});
}

TEST_F(BeamStage, Stage8CometBurstsOnItsFirstFrameOutsideTheView) {
  gPlayState.hooks.beamHandler = BeamUpdateStage8;
  // 400 is already past the view's edge at 320. The update still moves the comet by 15.2 before it
  // bursts, hence 415.2 below.
  i32 b = Make(8300, 400.0f, 0.0f, 0.0f, 500);
  BeamList[(size_t)b].age = 1;
  // A serial that cannot arise here by counting, so the s42 in the effects proves that they carry
  // the comet's own.
  BeamList[(size_t)b].serial = 42;
  calls_.scriptedFloats = {0.5f};
  Frame();
  EXPECT_TRUE(BeamList.empty());
  std::vector<std::string> expected = {"effect 8002 @415.2,0 a0.5 s42 age0", "effect 8502 @415.2,0 a0 s42 age0",
                                       "sound 45"};
  // The whole log is compared, so an additional call or a different order fails as well.
  EXPECT_EQ(calls_.calls, expected);
}

TEST_F(BeamStage, Stage8SnakeTurnsByATenthUntilTheRestThenExactly) {
  gPlayState.hooks.beamHandler = BeamUpdateStage8;
  // The player is a million units away, so the snake's own flight hardly changes the bearing of 1.
  AddPlayer(cosf(1.0f) * 1.0e6f, sinf(1.0f) * 1.0e6f);
  i32 b = Make(8641);
  bool exact = false;
  // About ten steps of 0.1 use up a rest of 1.0, so twenty frames are ample and still bound the
  // loop.
  for (int n = 0; n < 20 && !exact; ++n) {
    const BeamRecord& before = BeamList[(size_t)b];
    f32 heading = before.heading;
    // Worked out from the position before the frame, as the snake turns before it moves. The
    // reference is not used after Frame, which may reallocate the list.
    f32 rest = AngleDiff(heading, atan2f(PlayerList[0].position.y - before.position.y, PlayerList[0].position.x - before.position.x));
    Frame();
    const BeamRecord& s = BeamList[(size_t)b];
    f32 step = s.heading - heading;
    EXPECT_EQ(s.alpha, rest > 0.075f ? 0.1f : rest) << n;
    EXPECT_NEAR(step, s.alpha, 1e-6f) << n;
    EXPECT_EQ(s.facing, s.heading);
    // Stops after the first frame that started within the threshold of 0.075, the one that must
    // turn by exactly the rest.
    exact = rest <= 0.075f;
  }
  EXPECT_TRUE(exact);
}

TEST_F(BeamStage, Stage8SnakeWithoutItsPlayerHoldsItsTurnAndFliesOn) {
  gPlayState.hooks.beamHandler = BeamUpdateStage8;
  i32 b = Make(8641, 0.0f, 0.0f, 0.5f);
  // This kind keeps its last turn step in alpha. With an empty PlayerList the step is neither
  // applied nor changed, while speed and position go on.
  BeamList[(size_t)b].alpha = 0.05f;
  Frame();
  const BeamRecord& s = BeamList[(size_t)b];
  EXPECT_EQ(s.heading, 0.5f);
  EXPECT_EQ(s.alpha, 0.05f);
  EXPECT_EQ(s.speed, 10.25f);
  EXPECT_FLOAT_EQ(s.position.x, cosf(0.5f) * 10.25f);
  EXPECT_EQ(Count(8642), 1);
}

TEST_F(BeamStage, Stage8SnakeExplodesAgainstTheArenaRim) {
  gPlayState.hooks.beamHandler = BeamUpdateStage8;
  gPlayState.arenaRadius = 100.0f;
  // Straight ahead and far off, so the heading stays 0 and the snake runs directly at the rim.
  AddPlayer(1.0e6f, 0.0f);
  i32 b = Make(8641, 55.0f, 0.0f, 0.0f, 500);
  BeamList[(size_t)b].age = 30;
  Frame();
  // Now at x 65.25, past the rim shrunk by 40, and at age 31; the blast lies 20 beyond.
  EXPECT_EQ(Count(8641), 0);
  // (sin of -pi in f32 is not quite 0.)
  std::vector<std::string> expected = {"effect 8700 @85.25,-1.74846e-06 a-3.14159 s500 age0",
                                       "effect 125 @85.25,-1.74846e-06 a-3.14159 s500 age0", "flash 8700 @65.25,0 a0 o500 x-1 side2",
                                       "sound 12 for 10"};
  ASSERT_EQ(calls_.calls.size(), 4u);
  // rfind from position 0 is a prefix test: whatever the log prints after the expected text is
  // left open.
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(calls_.calls[k].rfind(expected[k], 0), 0u) << calls_.calls[k] << " / " << expected[k];
  // Young snakes do not test the rim.
  Clear();
  // Clear leaves arenaRadius at 100, so this snake crosses the same limit as the first; only its
  // age of 0 differs.
  AddPlayer(1.0e6f, 0.0f);
  Make(8641, 55.0f, 0.0f, 0.0f, 500);
  Frame();
  EXPECT_EQ(Count(8641), 1);
}

// The random turn belongs to the one frame in which the speed drops from above 2 to 2 or less.
// After that the heading drifts by 0.005 a frame, backwards for 2922.
TEST_F(BeamStage, Stage2DriftersTurnOnceAtRandomWhenTheySlow) {
  gPlayState.hooks.beamHandler = BeamUpdateStage2;
  struct Case {
    TypeId kind;
    f32 speed;
    f32 turn;  // the one-time turn for a draw of 0.5
    i32 slowDraws;  // draws a frame once slow (the flicker)
  };
  const Case cases[] = {
      {2921, 12.0f, 0.5f, 0}, {2925, 12.0f, 0.5f + 3.14159274f, 0}, {2922, 12.0f, 0.5f, 1},
      {2921, 2.0f, 0.0f, 0},  // slow from the start: never the random turn
  };
  for (const Case& c : cases) {
    Clear();
    // A larger zoom widens the view in this game, which keeps the drifters inside it for all 40
    // frames.
    gScreenView.zoom = 100.0f;
    i32 b = Make(c.kind);
    BeamList[(size_t)b].speed = c.speed;
    i32 turns = 0;
    for (int n = 0; n < 40; ++n) {
      bool fast = BeamList[(size_t)b].speed > 2.0f;
      f32 heading = BeamList[(size_t)b].heading;
      // Scripted anew each frame, since the turn's frame is not known in advance.
      calls_.scriptedFloats = {0.5f};
      Frame();
      if (fast && BeamList[(size_t)b].speed <= 2.0f) {
        ++turns;
        // One draw even for 2922: its flicker starts only in the frame after the turn.
        ASSERT_EQ(calls_.draws.size(), 1u) << c.kind;
        EXPECT_FLOAT_EQ(BeamList[(size_t)b].heading, heading + c.turn) << c.kind;
      } else if (!fast) {
        EXPECT_EQ((i32)calls_.draws.size(), c.slowDraws) << c.kind;
        // The drift wraps the heading at pi.
        EXPECT_NEAR(AngleDiff(heading, BeamList[(size_t)b].heading), c.kind == 2922 ? -0.005f : 0.005f, 1e-6f)
            << c.kind;
      } else {
        EXPECT_TRUE(calls_.draws.empty()) << c.kind;
      }
    }
    EXPECT_EQ(turns, c.speed > 2.0f ? 1 : 0) << c.kind;
  }
}

TEST_F(BeamStage, Stage7ShrinkingShotTurnsHarmfulInPlaceThenSpeedsUp) {
  gPlayState.hooks.beamHandler = BeamUpdateStage7;
  i32 b = Make(7210, 0.0f, 0.0f, 0.0f);
  int n = 0;
  // The bound of 30 keeps a shot that does not turn harmful from looping forever.
  while (BeamList[(size_t)b].collidable == 0 && n < 30) {
    Frame();
    ++n;
    EXPECT_EQ(BeamList[(size_t)b].position.x, 0.0f);
  }
  EXPECT_EQ(n, 21);  // from 5 by 0.2: in f32 the twentieth step leaves a hair above 1
  // Step 21 goes below 1 and is held there, so the comparison can be exact.
  EXPECT_EQ(BeamList[(size_t)b].scale, 1.0f);
  EXPECT_EQ(BeamList[(size_t)b].speed, 0.0f);
  Frame();
  // The first frame after shrinking both gains speed and moves by it.
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].speed, 0.1f);
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].position.x, 0.1f);
}

TEST_F(BeamStage, Stage5WaitingShotAimsInTheFrameItsAgeIsPastAHundred) {
  gPlayState.hooks.beamHandler = BeamUpdateStage5;
  AddPlayer(0.0f, -300.0f);
  i32 b = Make(5510);
  // The test is for an old age above 100: this frame sees 100 and only counts on, the next sees
  // 101, aims and jumps to 1001.
  BeamList[(size_t)b].age = 100;
  Frame();
  EXPECT_EQ(BeamList[(size_t)b].heading, 0.0f);
  EXPECT_EQ(BeamList[(size_t)b].age, 101);
  f32 speed = BeamList[(size_t)b].speed;
  Frame();
  EXPECT_EQ(BeamList[(size_t)b].age, 1001);
  // Aimed from where this frame's move took it.
  const BeamRecord& s = BeamList[(size_t)b];
  EXPECT_EQ(s.heading, atan2f(-300.0f - s.position.y, -s.position.x));
  Frame();
  // The formula leaves 0.5 unchanged, so in this step a faster shot slows and a slower one gains.
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].speed, speed * 0.95f + 0.025f);
}

// A step of 0 in the frame before leaves both directions open. Otherwise the sign of that step is
// kept and its size is the upper limit.
TEST_F(BeamStage, Stage8SnakeKeepsTheSenseOfItsTurnAndOnlyRelaxes) {
  gPlayState.hooks.beamHandler = BeamUpdateStage8;
  struct Case {
    f32 playerAngle;  // where the player lies, seen from the snake heading 0
    f32 lastStep;     // the alpha: the step of the frame before
    f32 step;
  };
  // In the row with -0.0005 the limit is smaller than the creeping step of 0.001, and the limit
  // wins.
  const Case cases[] = {
      {1.0f, 0.0f, 0.1f},         // free: the larger candidate
      {-1.0f, 0.0f, -0.1f},
      {0.05f, 0.0f, 0.05f},       // within the threshold: exactly the rest
      {-1.0f, 0.05f, 0.001f},     // the player crossed over: creep on in the old sense
      {1.0f, -0.05f, -0.001f},
      {1.0f, 0.02f, 0.02f},       // never more than the step before
      {-1.0f, -0.0005f, -0.0005f},
      {0.0f, 0.0f, 0.0f},         // dead ahead: straight on
  };
  for (const Case& c : cases) {
    Clear();
    // At this distance the snake's own move does not disturb the angle within the comparison's
    // tolerance.
    AddPlayer(cosf(c.playerAngle) * 1.0e6f, sinf(c.playerAngle) * 1.0e6f);
    i32 b = Make(8641);
    BeamList[(size_t)b].alpha = c.lastStep;
    Frame();
    EXPECT_FLOAT_EQ(BeamList[(size_t)b].alpha, c.step) << c.playerAngle << " after " << c.lastStep;
    EXPECT_FLOAT_EQ(BeamList[(size_t)b].heading, c.step) << c.playerAngle << " after " << c.lastStep;
  }
  // From age 200 the step is still worked out but no longer turns it.
  Clear();
  AddPlayer(0.0f, 1.0e6f);
  i32 b = Make(8641);
  // Both checks are needed: alpha shows that the step was computed, heading that it was not
  // applied.
  BeamList[(size_t)b].age = 200;
  Frame();
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].alpha, 0.1f);
  EXPECT_EQ(BeamList[(size_t)b].heading, 0.0f);
}

// Unlike 8100, which trails only above speed 3, this kind leaves a trail even at rest, and the
// trail takes over the speed of 0.
TEST_F(BeamStage, Stage8DriftingDartTrailsEveryFrameWithItsSpeed) {
  gPlayState.hooks.beamHandler = BeamUpdateStage8;
  i32 b = Make(8110);
  // factor is the turn for each frame, so one update takes the heading from 0 to 0.01.
  BeamList[(size_t)b].factor = 0.01f;
  BeamList[(size_t)b].age = 20;
  BeamList[(size_t)b].speed = 0.0f;  // at rest
  Frame();
  ASSERT_EQ(Count(8101), 1);
  EXPECT_EQ(BeamList[(size_t)Find(8101)].speed, 0.0f);
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].heading, 0.01f);
  EXPECT_EQ(BeamList[(size_t)b].facing, BeamList[(size_t)b].heading);
}
