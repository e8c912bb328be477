// The sb2 core: orders through subStep, its four attacks, the end of each, and the phase it
// raises itself.
#include <cmath>

#include "game/boss/boss_sb2.h"
#include "game/shell/geometry.h"
#include "game/shot/laser.h"
#include "tests/game/boss/boss_fixture.h"

namespace {

// Drives the sb2 core frame by frame and checks what each order leaves behind. Core stores the
// form and hit points in two globals, which MakeCore reads when MakeBoss builds the record, and
// then writes the order into subStep and zeroes stepTimer. Since stepTimer is the attack's clock,
// a test can jump to a moment by writing it before Frame. Scripted floats answer the random draws
// in the order they are made, so the recorded draw ranges, the shot lists and the phase can be
// compared exactly.
i32 g_form = 1010;
i32 g_hp = 15000;

// The core alone, as the stage's create hook makes it, at (0, 0) with the heroine at (200, 0).
i32 MakeCore(i32) {
  EnemyRecord e{};
  e.uniqueId = BossUniqueId;
  e.kind = g_form;
  e.routine = g_form;
  e.hp = g_hp;
  // Depends on the form alone, so a fortress core made with 8000 hit points still has a maximum of
  // 24000.
  e.maxHp = g_form == 1010 ? 15000 : 24000;
  EnemyTable.push_back(e);
  return (i32)EnemyTable.size() - 1;
}

class BossSb2 : public BossTest {
 protected:
  void SetUp() override {
    BossTest::SetUp();
    // Swapping with an empty vector drops the storage along with the records, which clear() need
    // not do.
    std::vector<LaserRecord>().swap(LaserList);
    // The fortress core raises the phase from 2, not from 1, so tests start where the rise is
    // possible.
    gPlayState.phase = 2;
  }
  void TearDown() override {
    std::vector<LaserRecord>().swap(LaserList);
    BossTest::TearDown();
  }
  void Core(i32 form, i32 order, i32 hp = -1) {
    g_form = form;
    // A negative hp picks the form's default. The 8000 for form 5100 lies above the 5000 limit, so
    // attack tests do not raise the phase by accident.
    g_hp = hp >= 0 ? hp : (form == 1010 ? 15000 : 8000);
    MakeBoss(MakeCore, BossAiSb2, form);
    Boss().subStep = order;
    Boss().stepTimer = 0;
  }
  // Runs until the core goes idle; the number of frames run, or limit + 1.
  int RunOrder(int limit) {
    // The idle word is checked after the frame, so the frame that sets it is counted: an order
    // running from t = 0 to 300 returns 301.
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (Boss().subStep == 100) return n;
    }
    return limit + 1;
  }
  size_t Lasers(i32 type) const {
    size_t n = 0;
    for (const LaserRecord& l : LaserList) n += l.type == type ? 1 : 0;
    return n;
  }
};

TEST_F(BossSb2, TheSprinklerFiresEveryFewFramesUpTo200AndIdlesOnFrame300) {
  struct Row {
    u32 difficulty;
    i32 order;
    size_t lasers;
  } rows[] = {{0, 300, 21}, {1, 300, 26}, {2, 300, 34}, {0, 310, 21}, {2, 310, 34}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.difficulty * 1000 + (u32)r.order);
    Clear();
    std::vector<LaserRecord>().swap(LaserList);
    // Each row needs its own heroine after Clear, because the core does nothing without one.
    PlayerRecord p;
    PlayerRecordReset(&p);
    p.id = ManualPlayerId;
    p.position = {200.0f, 0.0f, 0.0f};
    PlayerList.push_back(p);
    gPlayState.difficulty = r.difficulty;
    Core(1010, r.order);
    EXPECT_EQ(RunOrder(400), 301);  // t = 0 .. 300 inclusive
    EXPECT_EQ(Lasers(7300), r.lasers);
    EXPECT_EQ(LaserList.size(), r.lasers);
    EXPECT_EQ(Boss().stepTimer, 1);  // zeroed on t = 300, then counted once
    for (const LaserRecord& l : LaserList) {
      EXPECT_EQ(l.owner, (u32)BossUniqueId);
      EXPECT_EQ(l.side, 2);
    }
    // Idle afterwards: nothing more is made.
    Frame();
    EXPECT_EQ(LaserList.size(), r.lasers);
  }
}

TEST_F(BossSb2, TheSprinklerWalksItsAngleAndTheAimedOneStillDrawsTheWalk) {
  gPlayState.difficulty = 1;
  Core(1010, 300);
  // In draw order: the distance at t = 0, then the walk and the distance at t = 8. The walk adds
  // 1.5 to the first angle of 0.
  calls_.scriptedFloats = {150.0f, 1.5f, 200.0f};
  Frame();  // t = 0: aimed straight at the heroine, no walk drawn
  for (int n = 1; n < 8; ++n) Frame();
  Frame();  // t = 8: walk then distance
  ASSERT_EQ(calls_.draws, (std::vector<std::string>{"f(120,220)", "f(-0.25,2)", "f(120,220)"}));
  ASSERT_EQ(LaserList.size(), 2u);
  EXPECT_FLOAT_EQ(LaserList[0].angle, 0.0f);
  EXPECT_FLOAT_EQ(LaserList[0].pos.x, 150.0f);
  EXPECT_NEAR(LaserList[0].pos.y, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(LaserList[1].angle, 1.5f);
  EXPECT_NEAR(LaserList[1].pos.x, 200.0f * std::cos(1.5f), 1e-3f);
  EXPECT_NEAR(LaserList[1].pos.y, 200.0f * std::sin(1.5f), 1e-3f);

  // 310 replaces the walked angle by one near the heroine, after drawing the walk.
  calls_.draws.clear();
  Boss().subStep = 310;
  Boss().stepTimer = 8;
  // The walk of 1.0 is drawn but does not reach this laser: its angle is the heroine's direction,
  // 0, plus the 0.5 of the second draw.
  calls_.scriptedFloats = {1.0f, 0.5f, 130.0f};
  Frame();
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-0.25,2)", "f(-0.65,0.65)", "f(120,220)"}));
  ASSERT_EQ(LaserList.size(), 3u);
  EXPECT_FLOAT_EQ(LaserList[2].angle, 0.5f);
}

TEST_F(BossSb2, TheMineSpiralThrowsMinesToPointsOnEachDifficultysSpiral) {
  // Core facing 0 (the heroine is straight to the right): the point angle on frames 100, 105.
  const f32 tau = 2.0f * kPi, half = kPi / 2.0f;
  struct Row {
    u32 difficulty;
    i32 t;
    f32 angle;
    f32 distance;  // with the distance draw answered 0
    size_t mines;
    const char* range;
  } rows[] = {
      {0, 100, (50.0f / 50.0f * tau - half), 350.0f, 11, "f(-100,100)"},
      {0, 105, -((50.0f / 50.0f * tau - half)), 350.0f, 11, "f(-100,100)"},
      {1, 102, 48.0f / 50.0f * tau - half, 400.0f, 17, "f(-100,100)"},
      {1, 105, -(48.0f / 50.0f * tau) - half, 400.0f, 17, "f(-100,100)"},
      {2, 102, -(50.0f / 50.0f * tau) - half, 400.0f, 26, "f(-150,150)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.difficulty * 1000 + (u32)r.t);
    std::vector<MissileRecord>().swap(MissileList);
    // The previous core must go first, as MakeCore appends another record with the same
    // BossUniqueId.
    std::vector<EnemyRecord>().swap(EnemyTable);
    gPlayState.difficulty = r.difficulty;
    Core(1010, 410);
    // Starts turned away, so that the 0 checked below proves the turn; the table's angles assume
    // that facing.
    Boss().angle = 2.0f;
    Frame();                   // t = 0: nothing
    Frame();                   // t = 1: faces the heroine
    EXPECT_FLOAT_EQ(Boss().angle, 0.0f);
    Boss().stepTimer = r.t;
    calls_.draws.clear();
    // Answers the distance, heading and speed draws in turn; the speed is 10 plus the draw, hence
    // 14.
    calls_.scriptedFloats = {0.0f, 0.25f, 4.0f};
    Frame();
    ASSERT_EQ(MissileList.size(), 1u);
    EXPECT_EQ(calls_.draws, (std::vector<std::string>{r.range, "f(-3.14159,3.14159)", "f(0,10)"}));
    const MissileRecord& m = MissileList[0];
    EXPECT_EQ(m.type, 7200);
    EXPECT_FLOAT_EQ(m.position.x, 0.0f);
    EXPECT_FLOAT_EQ(m.heading, 0.25f);
    EXPECT_FLOAT_EQ(m.speed, 14.0f);
    EXPECT_NEAR(m.anchorPoint.x, r.distance * std::cos(r.angle), 1e-2f);
    EXPECT_NEAR(m.anchorPoint.y, r.distance * std::sin(r.angle), 1e-2f);
    // The rest of the spiral, to the idle word on frame 200.
    std::vector<MissileRecord>().swap(MissileList);
    // Rewinds to the start of the throwing with an empty list, so the count covers frames 100 to
    // 200 without the mine checked above.
    Boss().stepTimer = 100;
    EXPECT_EQ(RunOrder(200), 101);
    EXPECT_EQ(MissileList.size(), r.mines);
  }
}

TEST_F(BossSb2, TheSalvoAimsNearTheHeroineSetBackAlongTheFacing) {
  gPlayState.difficulty = 2;
  Core(5100, 200);
  // Facing straight up, the setback of 150 moves the origin to (0, -150). The laser then lies 200
  // along angle 0.5 from there, at about (175.5, -54.1).
  Boss().angle = kPi / 2.0f;
  Boss().stepTimer = 104;
  calls_.scriptedFloats = {0.5f, 200.0f};
  Frame();
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-0.75,0.75)", "f(150,250)"}));
  ASSERT_EQ(LaserList.size(), 1u);
  EXPECT_FLOAT_EQ(LaserList[0].angle, 0.5f);
  EXPECT_NEAR(LaserList[0].pos.x, 200.0f * std::cos(0.5f), 1e-3f);
  EXPECT_NEAR(LaserList[0].pos.y, 200.0f * std::sin(0.5f) - 150.0f, 1e-3f);
  std::vector<LaserRecord>().swap(LaserList);
  // The laser already checked is dropped and the timer set back before 104, so that shot is fired
  // and counted again.
  Boss().stepTimer = 100;
  EXPECT_EQ(RunOrder(300), 201);
  EXPECT_EQ(Lasers(7300), 25u);  // 104, 112, ..., 296
}

TEST_F(BossSb2, TheStormRainsBeamsThenTheGreatLaserAndIdlesFrom500) {
  for (u32 difficulty : {1u, 2u}) {
    SCOPED_TRACE(difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<LaserRecord>().swap(LaserList);
    gPlayState.difficulty = difficulty;
    Core(5100, 900);
    // The heroine lies at angle 0, so the great laser's angle of 1.0 shows that it follows the
    // core's facing and is not aimed at her.
    Boss().angle = 1.0f;
    for (int n = 0; n < 10; ++n) Frame();
    EXPECT_TRUE(calls_.draws.empty());
    Frame();  // t = 10
    EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(150,500)", "f(-3.14159,3.14159)", "f(-3.14159,3.14159)",
                                                      "f(10,30)"}));
    // The beam of t = 10 came before this run, yet it belongs to the 71 counted next.
    EXPECT_EQ(RunOrder(600), 490);  // t = 11 .. 500
    EXPECT_EQ(Count("beam 7000"), 71u);
    ASSERT_EQ(LaserList.size(), 1u);
    EXPECT_EQ(LaserList[0].type, difficulty == 2 ? 7391 : 7390);
    EXPECT_FLOAT_EQ(LaserList[0].angle, 1.0f);
    EXPECT_EQ(Count("sound 17"), 1u);
    EXPECT_EQ(Count("slow 200"), 1u);
  }
}

TEST_F(BossSb2, OnlyTheFortressCoreRaisesThePhaseAndUnknownOrdersDoNothing) {
  struct Row {
    i32 form;
    i32 order;
    i32 hp;
    u32 phaseBefore;
    u32 phaseAfter;
  } rows[] = {
      {5100, 100, 4999, 2, 3}, {5100, 0, 4999, 2, 3}, {5100, 200, 4999, 2, 3}, {5100, 100, 5000, 2, 2},
      {5100, 100, 4999, 1, 1}, {1010, 100, 4999, 2, 2}, {5100, 300, 8000, 2, 2}, {1010, 200, 15000, 2, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.form * 10000 + r.order);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<LaserRecord>().swap(LaserList);
    gPlayState.phase = r.phaseBefore;
    Core(r.form, r.order, r.hp);
    Frame();
    EXPECT_EQ(gPlayState.phase, r.phaseAfter);
    // Order 200 is a real attack for form 5100, so it would draw and fire; the other rows must
    // stay silent and keep their order.
    if (r.order != 200 || r.form != 5100) {
      for (int n = 0; n < 400; ++n) Frame();
      EXPECT_TRUE(calls_.draws.empty());
      EXPECT_TRUE(LaserList.empty());
      EXPECT_EQ(Boss().subStep, r.order);
    }
  }
}

TEST_F(BossSb2, WithoutTheHeroineTheCoreDoesNothing) {
  // With 100 hit points in phase 2 and the storm under way, a core with a heroine would raise the
  // phase, so the unchanged phase shows that her absence is tested first.
  Core(5100, 900, 100);
  PlayerList.clear();
  Boss().stepTimer = 150;
  EXPECT_EQ(BossAiSb2(0), 0);
  EXPECT_EQ(gPlayState.phase, 2u);
  EXPECT_TRUE(LaserList.empty());
  EXPECT_TRUE(calls_.draws.empty());
}

}  // namespace
