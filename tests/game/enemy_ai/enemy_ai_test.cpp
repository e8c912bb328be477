// The behaviours of the tutorial and stage 1, run on a small table with the real shot and effect
// pools.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_update.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shell/talk.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"

namespace {

// Each test puts a few records into the global enemy table, sets step, timer and movement fields
// by hand, and calls a stage behaviour either directly with a table index or through EnemyUpdate.
// Results are read back from the same records and from the beam, missile and effect lists. A
// direct call does not advance stepTimer, so those tests write the timer themselves, while
// EnemyUpdate adds one after the behaviour has run. A behaviour returns its own index, or the
// index less one when it erased its record.
constexpr f32 kPi = 3.14159265f;

// The tables, play state and talk flag are globals that outlive a test, so the fixture puts them
// into a known state before each one. The defaults are NORMAL difficulty, phase 0, no talk and one
// manual player.
class EnemyAiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    gPlayState.hooks = StageHookTable{};
    gPlayState.stage = 1;
    gPlayState.difficulty = 1;
    gPlayState.phase = 0;
    gScreenView.zoom = 1.0f;
    gScreenView.centreX = gScreenView.centreY = 0.0f;
    g_talk.active = 0;
    PlayerRecord she{};
    she.id = ManualPlayerId;
    PlayerList.push_back(she);
    log_.clear();
    SetLogCapture(&log_);
  }
  void TearDown() override {
    // The capture points at a member of this fixture, so it has to be detached before the fixture
    // is destroyed.
    SetLogCapture(nullptr);
    gPlayState.hooks = StageHookTable{};
    Clear();
  }
  // Swapping with an empty temporary also releases the storage, which clear() would keep.
  static void Clear() {
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<EffectRecord>().swap(EffectList);
  }
  // Returns the table index, not the id. The index goes stale when an earlier record is erased,
  // and parent takes the uniqueId of another record rather than its index.
  static i32 Add(i32 id, i32 routine, i32 kind = 0, i32 parent = -1) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = id;
    e.kind = kind;
    e.routine = routine;
    e.parentId = parent;
    EnemyTable.push_back(e);
    return (i32)EnemyTable.size() - 1;
  }
  // The reference is into a vector, so a later Add or an erase can invalidate it; fetch it anew
  // through the index.
  static EnemyRecord& E(i32 i) { return EnemyTable[(size_t)i]; }
  // Runs one behaviour call at every stepTimer from 0 to last and lists the timers on which a
  // beam came out.
  static std::vector<i32> BeamFrames(i32 (*ai)(i32), i32 index, i32 last) {
    std::vector<i32> frames;
    for (i32 t = 0; t <= last; ++t) {
      // Written before every call, so a timer that the behaviour resets does not carry over into
      // the next pass.
      E(index).stepTimer = t;
      // Only the change in size counts: a frame that fires several beams is listed once, and beams
      // pile up across calls unless the test clears them.
      size_t before = BeamList.size();
      ai(index);
      if (BeamList.size() != before) frames.push_back(t);
    }
    return frames;
  }
  std::string log_;
};

// The frame's contract as EnemyUpdate keeps it with these behaviours.
TEST_F(EnemyAiTest, FrameContractThroughTheUpdateWalk) {
  gPlayState.hooks.enemyAi = EnemyAiStage1;
  // A ball that crosses out of the view erases itself; the record behind it runs the same frame.
  i32 ball = Add(100, 115, 100);
  // In step 1 heading is the leftward pace: -399 - 5 = -404, which is past the -400 limit.
  E(ball).step = 1;
  E(ball).heading = 5.0f;
  E(ball).position[0] = -399.0f;
  i32 idle = Add(101, 150);  // no behaviour of that routine: keeps place and timers
  E(idle).stepTimer = 7;
  i32 gun = Add(102, 190);
  E(gun).stepTimer = 99;  // NORMAL fires at 100 of each cycle
  EnemyUpdate();
  // The erase moves both later records down one place, so the indices idle and gun no longer fit
  // and the checks use 0 and 1. Timer 8 and age 1 show that the moved record was visited exactly
  // once in that frame.
  ASSERT_EQ(EnemyTable.size(), 2u);
  EXPECT_EQ(E(0).uniqueId, 101);
  EXPECT_EQ(E(0).stepTimer, 8);
  EXPECT_EQ(E(0).age, 1);
  EXPECT_EQ(E(1).uniqueId, 102);
  EXPECT_EQ(BeamList.size(), 0u);
  EnemyUpdate();
  EXPECT_EQ(BeamList.size(), 1u) << "the gun reads stepTimer 100 on its next call";

  // A reset to -1 reads 0 on the next call; to 0 reads 1.
  gPlayState.hooks.enemyAi = EnemyAiStage0;
  std::vector<EnemyRecord>().swap(EnemyTable);
  i32 body = Add(110, 100, 100);
  E(body).stepTimer = 99;
  EnemyUpdate();  // still gliding at 99
  EXPECT_EQ(E(body).step, 0);
  EnemyUpdate();  // switches at 100 and leaves -1
  EXPECT_EQ(E(body).step, 1);
  // The behaviour left -1 and the walk then added one.
  EXPECT_EQ(E(body).stepTimer, 0);
  f32 y = E(body).position[1];
  EnemyUpdate();  // the first hover frame reads 0: the bob starts at sin 0
  EXPECT_EQ(E(body).position[1], y);
  EXPECT_EQ(E(body).stepTimer, 1);
}

TEST_F(EnemyAiTest, TutorialGunFiresSevenShotsACycle) {
  i32 gun = Add(120, 110, 102);
  E(gun).angle = 0.5f;
  E(gun).position[0] = 10.0f;
  E(gun).position[1] = 20.0f;
  std::vector<i32> expected;
  // The window is taken from the place in the 160-frame cycle, but the spacing from the timer
  // itself. The first cycle therefore fires at 102, 105 up to 120 and the second at 261, 264 up to
  // 279, seven shots each.
  for (i32 t = 0; t <= 480; ++t)
    if (t % 160 >= 100 && t % 160 <= 120 && t % 3 == 0) expected.push_back(t);
  EXPECT_EQ(BeamFrames(EnemyAiStage0, gun, 480), expected);
  ASSERT_FALSE(BeamList.empty());
  const BeamRecord& b = BeamList[0];
  EXPECT_EQ(b.type, 900);
  EXPECT_EQ(b.owner, 120u);
  EXPECT_EQ(b.side, 2);
  // The beam starts 20 units from the gun along its angle, where angle 0 points to negative y.
  // With 0.5 that is about (19.59, 2.45).
  EXPECT_NEAR(b.position.x, 10.0f + 20.0f * std::sin(0.5f), 1e-4f);
  EXPECT_NEAR(b.position.y, 20.0f - 20.0f * std::cos(0.5f), 1e-4f);
  ASSERT_FALSE(EffectList.empty());
  EXPECT_EQ(EffectList[0].type, 103);
  EXPECT_EQ(EffectList[0].sourceId, 120);

  struct Hold {
    const char* what;
    u8 talk;
    u32 phase;
    i32 step;
    bool fires;
  };
  const Hold holds[] = {
      {"talk", 1, 0, 0, false},
      {"phase 25", 0, 25, 0, false},
      {"phase 23", 0, 23, 0, true},
      {"own step", 0, 0, 1, false},
  };
  // Each row sets all three conditions again, so none leaks into the next. A run to 160 is long
  // enough, as the first shot is due at 102.
  for (const Hold& h : holds) {
    BeamList.clear();
    g_talk.active = h.talk;
    gPlayState.phase = h.phase;
    E(gun).step = h.step;
    EXPECT_EQ(BeamFrames(EnemyAiStage0, gun, 160).empty(), !h.fires) << h.what;
  }
}

TEST_F(EnemyAiTest, TutorialBodyMissilePairsAndRadius) {
  struct Case {
    u32 phase;
    u8 talk;
    bool fires;
  };
  // Phase 23 stops the body's missiles although the gun goes on firing in it; phase 25 and a talk
  // stop both.
  const Case cases[] = {{0, 0, true}, {23, 0, false}, {25, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    MissileList.clear();
    gPlayState.phase = c.phase;
    g_talk.active = c.talk;
    i32 body = Add(130, 100, 100);
    E(body).step = 1;
    E(body).heading = 1.0f;
    std::vector<i32> frames;
    // Timer 0 is a multiple of 300 too, yet no pair may come out there.
    for (i32 t = 0; t <= 600; ++t) {
      E(body).stepTimer = t;
      size_t before = MissileList.size();
      EnemyAiStage0(body);
      if (MissileList.size() != before) {
        frames.push_back(t);
        EXPECT_EQ(MissileList.size(), before + 2);
      }
    }
    std::vector<i32> expected;
    if (c.fires) expected = {300, 600};
    EXPECT_EQ(frames, expected) << "phase " << c.phase << " talk " << (int)c.talk;
  }

  // Steps 20 and 21 write the body's, its mount's and its gun's radius; missing parts are skipped.
  std::vector<EnemyRecord>().swap(EnemyTable);
  // The parts are linked by id: gun 142 hangs on mount 141, which hangs on body 140. The record
  // with parent 999 has the gun's kind and routine but belongs to no body here, so its radius must
  // stay 0.
  i32 body = Add(140, 100, 100);
  i32 mount = Add(141, 0, 101, 140);
  i32 gun = Add(142, 110, 102, 141);
  i32 other = Add(143, 110, 102, 999);
  E(body).step = 21;
  EnemyAiStage0(body);
  EXPECT_EQ(E(body).hitShape.shape.radius, 30.0f);
  EXPECT_EQ(E(mount).hitShape.shape.radius, 30.0f);
  EXPECT_EQ(E(gun).hitShape.shape.radius, 30.0f);
  EXPECT_EQ(E(other).hitShape.shape.radius, 0.0f);
  E(body).step = 20;
  EnemyAiStage0(body);
  EXPECT_EQ(E(gun).hitShape.shape.radius, 0.0f);
  // The body sits at index 0, before the erased mount, so its index still holds.
  EnemyTable.erase(EnemyTable.begin() + mount);
  E(body).step = 21;
  EnemyAiStage0(body);
  EXPECT_EQ(E(body).hitShape.shape.radius, 30.0f);
}

TEST_F(EnemyAiTest, TutorialBodyLeavesAfterAHundredFrames) {
  i32 body = Add(150, 100, 100);
  i32 next = Add(151, 100, 100);
  E(next).step = 1;
  // Step 99 is the departure: the body moves along its heading, here cos(pi) * 2 = -2 in x, and is
  // erased when the timer reads 100.
  E(body).step = 99;
  E(body).speed = 2.0f;
  E(body).heading = kPi;
  E(body).stepTimer = 99;
  EXPECT_EQ(EnemyAiStage0(body), body);
  EXPECT_NEAR(E(body).position[0], -2.0f, 1e-5f);
  E(body).stepTimer = 100;
  // The body was at index 0, so the result is -1, and a walk that adds one lands on the record
  // that slid into its place.
  EXPECT_EQ(EnemyAiStage0(body), body - 1);
  ASSERT_EQ(EnemyTable.size(), 1u);
  EXPECT_EQ(E(0).uniqueId, 151);
}

TEST_F(EnemyAiTest, BallGunFramesByDifficulty) {
  struct Case {
    u32 difficulty;
    std::vector<i32> frames;
  };
  // Timers up to 319 cover two cycles of 160, so the second half of each list is the first plus
  // 160, as 108 and 268. The two highest difficulties share one pattern.
  const Case cases[] = {
      {0, {108, 268}},
      {1, {100, 110, 120, 260, 270, 280}},
      {2, {100, 105, 110, 115, 120, 260, 265, 270, 275, 280}},
      {3, {100, 105, 110, 115, 120, 260, 265, 270, 275, 280}},
  };
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    EffectList.clear();
    gPlayState.difficulty = c.difficulty;
    // No record 159 is in the table; the gun fires without its parent.
    i32 gun = Add(160, 190, 102, 159);
    EXPECT_EQ(BeamFrames(EnemyAiStage1, gun, 319), c.frames) << "difficulty " << c.difficulty;
  }
  // The lists still hold the shots of the last case, difficulty 3.
  ASSERT_FALSE(BeamList.empty());
  EXPECT_EQ(BeamList[0].type, 1010);
  EXPECT_NEAR(BeamList[0].heading, -kPi / 2.0f, 1e-5f);
  EXPECT_EQ(EffectList[0].type, 105);
}

TEST_F(EnemyAiTest, BallCrossingDrawsOnceAndLeavesPastMinus400) {
  const i32 routines[] = {115, 116};
  for (i32 routine : routines) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    SeedRandom(1234);
    u32 seed = CrtRandState();
    i32 ball = Add(170, routine, 100);
    EnemyAiStage1(ball);
    u32 after = CrtRandState();
    // Going back to the saved state and drawing once by hand gives the pace the ball must have
    // taken. Equal end states prove that it drew no second number.
    CrtSrand(seed);
    f32 pace = GetRandomFloat(3.0f, 6.0f);
    EXPECT_EQ(CrtRandState(), after) << "exactly one draw";
    EXPECT_EQ(E(ball).heading, pace);
    EXPECT_EQ(E(ball).step, 1);
    EXPECT_EQ(E(ball).stepTimer, 0);

    // In the crossing y moves by the bounce speed minus (115) or plus (116) 2.
    E(ball).speed = 1.0f;
    E(ball).heading = 4.0f;
    // With pace 4 the first call ends on -400 and the next on -404, so the limit itself is still
    // inside.
    E(ball).position[0] = -396.0f;
    E(ball).position[1] = 0.0f;
    EXPECT_EQ(EnemyAiStage1(ball), ball) << "x = -400 exactly stays";
    EXPECT_EQ(E(ball).position[0], -400.0f);
    // The bounce speed drops by 0.025 before it is used: 1 becomes 0.975, giving y = -1.025 for
    // 115 and 2.975 for 116.
    EXPECT_NEAR(E(ball).position[1], routine == 115 ? 0.975f - 2.0f : 0.975f + 2.0f, 1e-6f);
    EXPECT_EQ(EnemyAiStage1(ball), ball - 1);
    EXPECT_TRUE(EnemyTable.empty());
  }
}

TEST_F(EnemyAiTest, BallHoverBrakesThenBobs) {
  struct Case {
    i32 routine;
    f32 speed;
    f32 until;
  };
  // Routine 110 brakes from 5 until the speed is below 0, and 111 from 0 until it is below -5.
  const Case cases[] = {{110, 5.0f, 0.0f}, {111, 0.0f, -5.0f}};
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    i32 ball = Add(180, c.routine, 100);
    E(ball).speed = c.speed;
    E(ball).heading = kPi / 2.0f;
    E(ball).angle = 0.0f;
    f32 speed = c.speed;
    f32 y = 0.0f;
    // The frame limit keeps a ball that never leaves step 0 from hanging the test; the ASSERT
    // after the loop reports it.
    for (i32 frame = 0; frame < 1000 && E(ball).step == 0; ++frame) {
      EnemyAiStage1(ball);
      // The speed drops before the move, so the order here must match the behaviour's for the sums
      // to agree.
      speed -= 0.05f;
      y += std::sin(kPi / 2.0f) * speed;
      E(ball).stepTimer += 1;
    }
    ASSERT_EQ(E(ball).step, 1) << c.routine;
    EXPECT_LT(E(ball).speed, c.until);
    // One brake step earlier the speed had not yet passed the limit, so the switch came on the
    // first frame below it.
    EXPECT_GE(E(ball).speed + 0.05f, c.until);
    EXPECT_NEAR(E(ball).position[1], y, 1e-3f) << "the last brake frame still moved";
    EXPECT_EQ(E(ball).heading, 0.0f);
    // The bob: y by exactly the bounce speed, x by the sway of stepTimer.
    E(ball).speed = -1.99f;
    f32 y0 = E(ball).position[1];
    f32 x0 = E(ball).position[0];
    E(ball).stepTimer = 50;
    EnemyAiStage1(ball);
    // -1.99 - 0.025 = -2.015, and the 4 added to that turns the bounce round to 1.985.
    EXPECT_NEAR(E(ball).speed, -1.99f - 0.025f + 4.0f, 1e-5f);
    EXPECT_EQ(E(ball).position[1], y0 + E(ball).speed);
    EXPECT_NEAR(E(ball).position[0], x0 + 1.25f, 1e-5f);
  }
}

TEST_F(EnemyAiTest, MissingPlayerIsLoggedOncePerCall) {
  std::vector<PlayerRecord>().swap(PlayerList);
  // Routine 150 has no behaviour, so the player lookup is made whether or not a record has
  // anything to run.
  i32 idle = Add(190, 150);
  EnemyAiStage1(idle);
  EXPECT_NE(log_.find("\x81\xa3"), std::string::npos);  // the line's leading triangle
  EnemyAiStage0(idle);  // the tutorial does no lookup
  size_t first = log_.find("\x81\xa3");
  // One search covers both calls: a second line from stage 1 or any line from the tutorial would
  // be found here.
  EXPECT_EQ(log_.find("\x81\xa3", first + 1), std::string::npos);
}

}  // namespace
