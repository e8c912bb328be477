// The update loop's returned-index protocol, the boss's extra runs, the part placement after the
// behaviour, and the post-update: immunity, burning, dying, wreck smoke and trails.
#include <cmath>
#include <cstdio>

#include "engine/random.h"
#include "tests/game/enemy/enemy_fixture.h"

namespace {

std::vector<i32> gCalled;  // unique IDs in the order their behaviour ran
i32 (*gAt103)(i32 index) = nullptr;

i32 TraceAi(i32 index) {
  gCalled.push_back(EnemyTable[(size_t)index].uniqueId);
  if (EnemyTable[(size_t)index].uniqueId == 103 && gAt103) return gAt103(index);
  return index;
}

i32 EraseSelf(i32 index) {
  EnemyTable.erase(EnemyTable.begin() + index);
  return index - 1;
}

i32 EraseFiveStayAtThree(i32 index) {
  EnemyTable.erase(EnemyTable.begin() + 5);
  return index;
}

i32 gBossRuns = 0;
i32 CountBoss(i32 index) {
  ++gBossRuns;
  return index;
}

class EnemyUpdateTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    gCalled.clear();
    gAt103 = nullptr;
    gBossRuns = 0;
  }
  // Records 100 to 107 in the stage's behaviour (routine 100).
  static void EightRecords() {
    for (i32 id = 100; id < 108; ++id) E(Add(id)).routine = 100;
  }
  static std::vector<i32> Ids() {
    std::vector<i32> ids;
    for (const EnemyRecord& e : EnemyTable) ids.push_back(e.uniqueId);
    return ids;
  }
  static std::vector<i32> Ages() {
    std::vector<i32> ages;
    for (const EnemyRecord& e : EnemyTable) ages.push_back(e.age);
    return ages;
  }
};

TEST_F(EnemyUpdateTest, ReturnedIndexKeepsTheLoopOnTheRightRecord) {
  struct Case {
    const char* name;
    i32 (*at103)(i32);
    std::vector<i32> called, left, ages;
  };
  const Case cases[] = {
      // The record that moved into 3 is updated; the erased one is neither aged nor timed.
      {"erases itself at 3 and returns 2", EraseSelf, {100, 101, 102, 103, 104, 105, 106, 107},
       {100, 101, 102, 104, 105, 106, 107}, {1, 1, 1, 1, 1, 1, 1}},
      // The former record 6, now at 5, still runs this frame.
      {"erases 5 at 3 and returns 3", EraseFiveStayAtThree, {100, 101, 102, 103, 104, 106, 107},
       {100, 101, 102, 103, 104, 106, 107}, {1, 1, 1, 1, 1, 1, 1}},
      {"keeps its place", nullptr, {100, 101, 102, 103, 104, 105, 106, 107},
       {100, 101, 102, 103, 104, 105, 106, 107}, {1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    Clear();
    gCalled.clear();
    EightRecords();
    gPlayState.hooks.enemyAi = TraceAi;
    gAt103 = c.at103;
    EnemyUpdate();
    EXPECT_EQ(gCalled, c.called) << c.name;
    EXPECT_EQ(Ids(), c.left) << c.name;
    EXPECT_EQ(Ages(), c.ages) << c.name;
    for (const EnemyRecord& e : EnemyTable) EXPECT_EQ(e.stepTimer, 1) << c.name;
  }
}

TEST_F(EnemyUpdateTest, RecordThatMovedAwayIsNotAgedPlacedOrPostUpdated) {
  // The root at 3 erases the record before it and returns 2: it now stands at 2 and its frame
  // ends there, so its part keeps its old angle and it does not age.
  EightRecords();
  const i32 part = Add(200, 0, 103);
  E(part).motion = 0;
  E(part).angle = 0.25f;
  E(3).angle = 1.0f;
  gPlayState.hooks.enemyAi = TraceAi;
  gAt103 = [](i32 index) {
    EnemyTable.erase(EnemyTable.begin() + 2);
    return index - 1;
  };
  EnemyUpdate();
  const i32 root = EnemyFindById(103);
  EXPECT_EQ(E(root).age, 0);
  EXPECT_EQ(E(root).stepTimer, 0);
  EXPECT_FLOAT_EQ(E(EnemyFindById(200)).angle, 0.25f);
  // Next frame it keeps its place: the part takes its angle after the behaviour.
  gAt103 = nullptr;
  EnemyUpdate();
  EXPECT_EQ(E(root).age, 1);
  EXPECT_FLOAT_EQ(E(EnemyFindById(200)).angle, 1.0f);
}

TEST_F(EnemyUpdateTest, BossWithExtraUpdatesRunsTwiceAFrameUntilTheyAreSpent) {
  const i32 boss = Add(BossUniqueId);
  E(boss).routine = 10;  // a low routine still goes to the boss hook
  E(boss).extraUpdates = 3;
  gPlayState.hooks.bossAi = CountBoss;
  gPlayState.hooks.enemyAi = TraceAi;
  const i32 runs[] = {2, 2, 2, 1, 1};
  const i32 ages[] = {2, 4, 6, 7, 8};
  for (i32 f = 0; f < 5; ++f) {
    gBossRuns = 0;
    EnemyUpdate();
    EXPECT_EQ(gBossRuns, runs[f]) << "frame " << f;
    EXPECT_EQ(E(boss).age, ages[f]) << "frame " << f;
    EXPECT_EQ(E(boss).stepTimer, ages[f]) << "frame " << f;
  }
  EXPECT_EQ(E(boss).extraUpdates, 0);
  EXPECT_TRUE(gCalled.empty());
}

TEST_F(EnemyUpdateTest, BurnTickBySizeOfTheRecordNeverBelowOne) {
  struct Case {
    i32 maxHp, hp;
    i32 hpAfterNine;    // ticks on ages 3, 6 and 9
    size_t flames;      // effect 400, every burning frame
    u32 statusAfter;
  };
  const Case cases[] = {
      {1000, 500, 470, 9, StatusBurning},
      {1099, 500, 470, 9, StatusBurning},
      {1200, 500, 485, 9, StatusBurning},
      {50, 500, 497, 9, StatusBurning},
      {1000, 3, 1, 3, 0},  // the first tick would reach 0: HP 1 and the fire is out
      {50, 1, 1, 3, 0},
  };
  for (const Case& c : cases) {
    Clear();
    calls_.calls.clear();
    const i32 i = Add(100);
    E(i).routine = 100;
    E(i).maxHp = c.maxHp;
    E(i).hp = c.hp;
    E(i).immuneMask = 0;
    E(i).status = StatusBurning;
    for (i32 f = 0; f < 9; ++f) EnemyUpdate();
    EXPECT_EQ(E(i).hp, c.hpAfterNine) << c.maxHp << "/" << c.hp;
    EXPECT_EQ(calls_.Starting("effect 400").size(), c.flames) << c.maxHp << "/" << c.hp;
    EXPECT_EQ(E(i).status, c.statusAfter) << c.maxHp << "/" << c.hp;
  }
}

TEST_F(EnemyUpdateTest, BurnScatterPeriodAndSparksFollowTheSizeClass) {
  struct Case {
    i32 sizeClass;
    const char* draw;
    i32 ticksInSix;
  };
  const Case cases[] = {{2, "f(-35,35)", 2}, {3, "f(-80,80)", 3}, {4, "f(-150,150)", 6}, {1, "f(-20,20)", 2},
                        {7, "f(-20,20)", 2}};
  for (const Case& c : cases) {
    Clear();
    calls_.calls.clear();
    calls_.draws.clear();
    const i32 i = Add(100);
    E(i).routine = 100;
    E(i).maxHp = E(i).hp = 10000;  // 5 a tick
    E(i).immuneMask = 0;
    E(i).status = StatusBurning;
    E(i).sizeClass = c.sizeClass;
    E(i).position[0] = 10.0f;
    E(i).position[2] = 7.0f;
    calls_.scriptedFloats = {3.0f, -4.0f};
    for (i32 f = 0; f < 6; ++f) EnemyUpdate();
    EXPECT_EQ(E(i).hp, 10000 - 5 * c.ticksInSix) << c.sizeClass;
    ASSERT_EQ(calls_.draws.size(), 12u);
    EXPECT_EQ(calls_.draws[0], c.draw);
    EXPECT_EQ(calls_.draws[1], c.draw);
    // Age 1 is odd: only the flame; age 2 adds a spark at the same point.
    ASSERT_GE(calls_.calls.size(), 3u);
    EXPECT_EQ(calls_.calls[0], "effect 400 @13,-4 a1.5708 s100 age0");
    EXPECT_EQ(calls_.Starting("spark").size(), 3u);
    EXPECT_EQ(calls_.Starting("spark 110")[0].rfind("spark 110 @", 0), 0u);
    EXPECT_NE(calls_.Starting("spark 110")[0].find("rgb255/64/0 life3 n1 a1.5708 s100"), std::string::npos);
  }
}

TEST_F(EnemyUpdateTest, ImmunityClearsTheBitBeforeAnythingShows) {
  const i32 i = Add(100);
  E(i).routine = 100;
  E(i).hp = E(i).maxHp = 100;
  E(i).status = StatusBurning | StatusDying;  // the reset mask 0x60 holds neither
  EnemyUpdate();
  EXPECT_EQ(E(i).status, 0u);
  EXPECT_EQ(E(i).hp, 100);
  EXPECT_TRUE(calls_.calls.empty());
  EXPECT_TRUE(calls_.draws.empty());
}

TEST_F(EnemyUpdateTest, UnderTheStage4SeaAFireLastsOneFrame) {
  struct Case {
    u32 stage;
    u8 underwater;
    size_t flames;
  };
  const Case cases[] = {{4, 1, 1}, {4, 0, 4}, {13, 1, 4}, {1, 1, 4}};
  for (const Case& c : cases) {
    Clear();
    calls_.calls.clear();
    gPlayState.stage = c.stage;
    gBackground40.underwater = c.underwater;
    const i32 i = Add(100);
    E(i).routine = 100;
    E(i).hp = E(i).maxHp = 1000;
    E(i).immuneMask = 0;
    E(i).status = StatusBurning;
    for (i32 f = 0; f < 4; ++f) EnemyUpdate();
    EXPECT_EQ(calls_.Starting("effect 400").size(), c.flames) << c.stage << "/" << (int)c.underwater;
  }
}

TEST_F(EnemyUpdateTest, DyingRootExplodesFor200FramesThenLivesOnImmune) {
  const i32 root = Add(100);
  const i32 part = Add(101, 0, 100);
  for (i32 i : {root, part}) {
    E(i).routine = 100;
    E(i).immuneMask = 0;
    E(i).status = StatusDying | StatusTrailA;
    E(i).stepTimer = 7;
  }
  E(part).motion = 1;
  gPlayState.hooks.enemyAi = TraceAi;
  calls_.scriptedFloats = {0.5f, 10.0f};  // first explosion: direction 0.5, distance 30
  E(root).position[0] = 100.0f;
  for (i32 f = 0; f < 201; ++f) EnemyUpdate();
  const auto blasts = calls_.Starting("effect 510");
  EXPECT_EQ(blasts.size(), 67u);  // death timer 0, 3, ..., 198; only the root makes them
  char first[96];
  std::snprintf(first, sizeof first, "effect 510 @%g,%g a%g s100 age0", 100.0f + 30.0f * std::cos(0.5f),
                30.0f * std::sin(0.5f), 0.5f - kThreeQuarterPi);
  ASSERT_FALSE(blasts.empty());
  EXPECT_EQ(blasts[0], first);
  EXPECT_TRUE(gCalled.empty());
  for (i32 i : {root, part}) {
    EXPECT_EQ(E(i).status, 0u);
    EXPECT_EQ(E(i).immuneMask, (u32)StatusDying);
    EXPECT_EQ(E(i).deathTimer, 201);
    EXPECT_EQ(E(i).age, 201);
    EXPECT_EQ(E(i).stepTimer, 7);  // not counted while dying
  }
  // As kept on purpose: once the sequence is over the behaviour runs again; the trail went with
  // the rest of the status word.
  calls_.calls.clear();
  for (i32 f = 0; f < 4; ++f) EnemyUpdate();
  EXPECT_EQ(gCalled, (std::vector<i32>{100, 101, 100, 101, 100, 101, 100, 101}));
  EXPECT_TRUE(calls_.calls.empty());
}

TEST_F(EnemyUpdateTest, TrailsEveryFourthFrameOfAge) {
  const i32 i = Add(100);
  E(i).status = StatusTrailA | StatusTrailB;
  E(i).position[0] = 5.0f;
  calls_.scriptedFloats = {1.0f, -1.0f};
  E(i).age = 4;
  EnemyPostUpdate(i);
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"effect 6960 @5,0 a1 s100 age0", "effect 6961 @5,0 a-1 s100 age0"}));
  E(i).age = 5;
  EnemyPostUpdate(i);
  EXPECT_EQ(calls_.calls.size(), 2u);
}

TEST_F(EnemyUpdateTest, WreckSmokeOfTheCommonBehaviour) {
  struct Case {
    i32 routine, step, stepTimer;
    std::vector<std::string> draws;
  };
  const Case cases[] = {
      {99, 0, 15, {"f(-50,50)", "f(-50,50)", "f(-80,80)", "f(-80,80)"}},
      {99, 0, 10, {}},  // the timer must be above 10
      {99, 0, 16, {}},
      {99, 1, 20, {"f(-20,20)", "f(-20,20)"}},
      {99, 2, 25, {"f(-80,80)", "f(-80,80)"}},
      {98, 0, 15, {}},
  };
  for (const Case& c : cases) {
    Clear();
    AddPlayer();
    calls_.calls.clear();
    calls_.draws.clear();
    const i32 i = Add(100);
    E(i).routine = c.routine;
    E(i).step = c.step;
    E(i).stepTimer = c.stepTimer;
    E(i).position[2] = 3.0f;
    EXPECT_EQ(EnemyCommonAi(i), i);
    EXPECT_EQ(calls_.draws, c.draws) << c.step << "/" << c.stepTimer;
    EXPECT_EQ(calls_.Starting("smoke 20").size(), c.draws.size() / 2) << c.step << "/" << c.stepTimer;
    for (const std::string& s : calls_.calls) EXPECT_NE(s.find("a0 s100 age0"), std::string::npos) << s;
  }
  EXPECT_EQ(LogCount("▲マニュアルプレイヤーをロストしました。\n"), 0u);
  Clear();
  const i32 i = Add(100);
  EnemyCommonAi(i);
  EXPECT_EQ(LogCount("▲マニュアルプレイヤーをロストしました。\n"), 1u);
}

TEST_F(EnemyUpdateTest, RootsPlaceTheirPartsAfterTheirBehaviourPartsOfPartsByRecursion) {
  const i32 root = Add(100);
  const i32 grand = Add(102, 0, 101);  // stored before its own parent
  const i32 part = Add(101, 0, 100);
  E(root).routine = 100;
  E(root).angle = 0.5f;
  E(root).mirror = 0;
  E(part).motion = 0;
  E(part).pivotOffset[0] = 10.0f;
  E(grand).motion = 0;
  E(grand).pivotOffset[0] = 10.0f;
  for (i32 i : {part, grand}) E(i).routine = 100;
  gPlayState.hooks.enemyAi = [](i32 index) {
    if (EnemyTable[(size_t)index].uniqueId == 100) EnemyTable[(size_t)index].position[0] = 50.0f;
    return index;
  };
  EnemyUpdate();
  EXPECT_FLOAT_EQ(E(part).angle, 0.5f);
  EXPECT_FLOAT_EQ(E(grand).angle, 0.5f);
  EXPECT_NEAR(E(part).position[0], 50.0f + 10.0f * std::cos(0.5f), 1e-4f);
  EXPECT_NEAR(E(grand).position[0], 50.0f + 20.0f * std::cos(0.5f), 1e-4f);
  EXPECT_NEAR(E(grand).position[1], 20.0f * std::sin(0.5f), 1e-4f);
}

}  // namespace
