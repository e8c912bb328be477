// Stage 7: its creation function (the 48-record first form, its IDs and draws, the core group
// and the parts' events) and its timeline from the set-up to the staff roll.
#include <math.h>

#include "game/background/background70.h"
#include "game/shell/bgm.h"
#include "game/shell/geometry.h"
#include "game/shell/save_data.h"
#include "tests/game/stage/stage_calls.h"
#include "tests/game/stage/stage_fixture.h"

// Tests stage 7 in two ways: by calling the creation function and reading EnemyTable, and by
// stepping the script and reading the play state, talk, view and background it changes. Enter sets
// the phase and the phase frame that the next Step will see. SetUp does not run the set-up frame,
// so creation tests start on an empty table, while timeline tests take one Step first and then
// usually jump to the phase they want. Since the state is global, cases in a loop reset whatever
// an earlier case could have left behind.
class Stage7Test : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    Use(StageScript7, EnemyCreateStage7);
    gPlayState.stage = 7;
    // Kind 0 is ordinary play; kinds 1 and 2 end the stage at the black screen and would never
    // reach the staff roll.
    gPlayState.replayKind = 0;
    StageSounds().clear();
  }
  void TearDown() override {
    // The cleared marks are global and decide whether the lock button may end the staff roll, so a
    // mark left set would change the result of a later test.
    for (auto& row : gSystemData.stageCleared)
      for (u8& c : row) c = 0;
    gPlayState.input = InputState{};
    StageTest::TearDown();
  }
  static i32 CountKind(i32 kind) {
    i32 n = 0;
    for (const EnemyRecord& e : EnemyTable) n += e.kind == kind ? 1 : 0;
    return n;
  }
  static const EnemyRecord& ById(i32 id) { return EnemyTable[(size_t)EnemyFindById(id)]; }
};

TEST_F(Stage7Test, FirstFormIsATreeOf48AroundItsCore) {
  EnemyCreateStage7(3005);  // one record ahead of the form
  const i32 root = EnemyCreateStage7(1000);
  // The function returns the root's index, 1 here because of the record ahead, and the rest of the
  // form is found by offsets from it; the core, for example, is at root + 13.
  ASSERT_EQ(root, 1);
  ASSERT_EQ(EnemyTable.size(), 49u);
  const EnemyRecord& core = EnemyTable[(size_t)root + 13];
  EXPECT_EQ(core.kind, 1010);
  EXPECT_EQ(core.uniqueId, BossUniqueId);
  EXPECT_EQ(core.hp, 15000);
  EXPECT_EQ(core.hitShape.shape.radius, 100.0f);
  // 101 went to the record ahead; the form issues 39 more.
  EXPECT_EQ(gModelSetTable.idCounter, 101u + 39u);
  EXPECT_NE(log_.find("敵を作成[1000] index=[1]\n"), std::string::npos);

  const std::vector<i32> kinds = Kinds();
  const std::vector<i32> expected = {3005, 1000, 1001, 1030, 1030, 1030, 1030, 1030, 1030, 1030, 1030, 1030, 1030,
                                     1040, 1010, 1015, 1020, 1041, 1041, 1041, 1041, 1045, 1045, 1045, 1045,
                                     1050, 1050, 1050, 1050, 1055, 1055, 1055, 1055, 1070, 1070, 1070, 1070,
                                     1075, 1075, 1075, 1075, 1060, 1060, 1060, 1060, 1060, 1060, 1060, 1060};
  EXPECT_EQ(kinds, expected);
  // IDs in the order of making: root, frame, (core fixed), shield, body, the spines, the arm base,
  // then the pods, their cores and the covers.
  const EnemyRecord* t = &EnemyTable[(size_t)root];
  EXPECT_EQ(t[0].uniqueId, 101);
  EXPECT_EQ(t[1].uniqueId, 102);
  // The shield and the body lie after the ten spines in the table but are numbered before them, so
  // an ID cannot be worked out from a record's row.
  EXPECT_EQ(t[14].uniqueId, 103);
  EXPECT_EQ(t[15].uniqueId, 104);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(t[2 + i].uniqueId, 105 + i);
  EXPECT_EQ(t[12].uniqueId, 115);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The arms' IDs are fixed numbers outside the counter's range, and the chains below name them
    // as parents by these same numbers.
    EXPECT_EQ(t[16 + i].uniqueId, 20 + i);
    EXPECT_EQ(t[20 + i].uniqueId, 30 + i);
    EXPECT_EQ(t[24 + i].uniqueId, 116 + i);  // 1050
    EXPECT_EQ(t[28 + i].uniqueId, 120 + i);  // 1055
    // The 1060 records close the table, yet they are numbered before the 1070 and 1075 rows.
    EXPECT_EQ(t[40 + i].uniqueId, 124 + i);  // 1060 under 1050
    EXPECT_EQ(t[44 + i].uniqueId, 128 + i);  // 1060 under 1055
    EXPECT_EQ(t[32 + i].uniqueId, 132 + i);  // 1070
    EXPECT_EQ(t[36 + i].uniqueId, 136 + i);  // 1075
    // Each arm carries four chains, the i-th below the i-th mount.
    EXPECT_EQ(t[16 + i].parentId, t[12].uniqueId);
    EXPECT_EQ(t[24 + i].parentId, 20 + i);
    EXPECT_EQ(t[28 + i].parentId, 30 + i);
    EXPECT_EQ(t[32 + i].parentId, 20 + i);
    EXPECT_EQ(t[36 + i].parentId, 30 + i);
    EXPECT_EQ(t[40 + i].parentId, t[24 + i].uniqueId);
    EXPECT_EQ(t[44 + i].parentId, t[28 + i].uniqueId);
    EXPECT_EQ(t[16 + i].jointOffset[0], 435.0f);
  }
  EXPECT_EQ(t[0].parentId, -1);
  // Only the frame hangs from the root (101); rows 2 to 15, the core among them, hang from the
  // frame (102). From row 16 on the parents differ by arm and are checked above.
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(t[i].parentId, i == 1 ? 101 : 102) << i;

  struct Row {
    int at;
    i32 routine, hp, size, motion;
    u8 invulnerable, targetable, guard;
    u32 hitMask;
  };
  // The first column is the offset from the root. One record stands for each kind, or for each of
  // the two groups of 1060; the core at offset 13 is checked on its own above.
  const Row rows[] = {
      {0, 1000, 9999, 3, 0, 0, 1, 0, 30},  {1, 1001, 9999, 3, 0, 0, 1, 0, 30},  {2, 1030, 9999, 3, 1, 0, 1, 0, 30},
      {12, 1040, 9999, 3, 1, 0, 0, 0, 30}, {14, 1015, 9999, 3, 0, 1, 0, 0, 2},  {15, 0, 9999, 3, 0, 0, 1, 0, 30},
      {16, 1041, 9999, 3, 0, 0, 0, 0, 30}, {20, 1045, 9999, 3, 0, 0, 0, 0, 30}, {24, 1050, 500, 3, 1, 0, 1, 1, 30},
      {28, 1055, 500, 3, 1, 0, 1, 1, 30},  {32, 1070, 9999, 2, 2, 0, 0, 0, 30}, {36, 1075, 9999, 2, 2, 0, 0, 0, 30},
      {40, 1060, 9999, 3, 1, 1, 0, 0, 2},  {44, 1060, 9999, 3, 1, 1, 0, 0, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.at);
    const EnemyRecord& e = t[r.at];
    EXPECT_EQ(e.routine, r.routine);
    EXPECT_EQ(e.hp, r.hp);
    EXPECT_EQ(e.maxHp, r.hp);
    EXPECT_EQ(e.sizeClass, r.size);
    EXPECT_EQ(e.motion, r.motion);
    EXPECT_EQ(e.invulnerable, r.invulnerable);
    // The targetable column is compared with the record's visible field.
    EXPECT_EQ(e.visible, r.targetable);
    EXPECT_EQ(e.guard, r.guard);
    EXPECT_EQ(e.hitMask, r.hitMask);
    EXPECT_EQ(e.hittable, 0);
    EXPECT_EQ(e.mirror, 0);
  }
  EXPECT_EQ(t[0].hitShape.shape.halfLength, 5000.0f);
  EXPECT_EQ(t[24].score, 1000);
  EXPECT_EQ(t[24].reward, 10);
  EXPECT_EQ(t[24].hitShape.shape.radius, 60.0f);
  EXPECT_EQ(t[2].subStep, 100);
}

// The 30 draws of the first form come in a fixed order: per spine its angle then its age, then
// the ten joints. The same seed drawn by hand in that order gives the records' values.
TEST_F(Stage7Test, FirstFormDrawsInItsListedOrder) {
  SeedRandom(4242);
  f32 turn[10], joint[10];
  i32 age[10];
  for (int i = 0; i < 10; ++i) {
    turn[i] = GetRandomFloat(-0.1f, 0.1f);
    age[i] = GetRandomInt(0, 300);
  }
  for (int i = 0; i < 10; ++i) joint[i] = GetRandomFloat(-15.0f, 15.0f);
  // Matching values alone would not show a surplus draw at the end. Comparing the generator's
  // state afterwards proves that the form consumed exactly these 30 draws.
  const u32 after = CrtRandState();
  SeedRandom(4242);
  const i32 root = EnemyCreateStage7(1000);
  EXPECT_EQ(CrtRandState(), after);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const EnemyRecord& s = EnemyTable[(size_t)root + 2 + (size_t)i];
    // The base angle falls by 0.5 per spine, from 1.6 for the first through 0.1 for the fourth to
    // -2.9 for the last, before the drawn turn of at most 0.1 either way. The comparison is exact,
    // so the expression must round just as the creation function's does.
    EXPECT_EQ(s.angle, 1.6f - 0.5f * (f32)i + turn[i]);
    EXPECT_EQ(s.age, age[i]);
    EXPECT_EQ(s.jointOffset[0], 250.0f + joint[i]);
  }
}

TEST_F(Stage7Test, CoreGroupIssuesItsIdsOutOfRowOrder) {
  EXPECT_EQ(EnemyCreateStage7(5000), 0);
  EXPECT_EQ(Kinds(), (std::vector<i32>{5000, 5100, 5200, 5150}));
  // The 5150 record is last in the table but gets 101, ahead of the 5200 record's 102; the core
  // between them uses the fixed boss ID and leaves no gap in the count.
  EXPECT_EQ(Ids(), (std::vector<i32>{100, BossUniqueId, 102, 101}));
  const EnemyRecord& core = EnemyTable[1];
  EXPECT_EQ(core.hp, 8000);
  // The core starts with a third of its maximum, 8000 of 24000, so hp and maxHp must not be
  // assumed equal on creation.
  EXPECT_EQ(core.maxHp, 24000);
  EXPECT_EQ(core.routine, 5100);
  EXPECT_EQ(core.pivotOffset[0], 400.0f);
  EXPECT_EQ(EnemyTable[2].routine, 200);
  const EnemyRecord& shell = EnemyTable[3];
  EXPECT_EQ(shell.hittable, 1);
  EXPECT_EQ(shell.invulnerable, 1);
  EXPECT_EQ(shell.hitShape.shape.radius, 430.0f);
  EXPECT_EQ(shell.position[0], 10000.0f);
  for (const EnemyRecord& e : EnemyTable) {
    EXPECT_EQ(e.drawLayer, 128);
    EXPECT_EQ(e.parentId, e.kind == 5000 ? -1 : 100);
  }
}

TEST_F(Stage7Test, PartsEventsMakeTheirRecords) {
  struct Case {
    i32 event;
    size_t records;
    i32 kind, routine, hp, size, layer, motion;
    u8 hittable;
    f32 x, scaleX;
  };
  // The gate, event 2110, has to stay last: the checks after the loop read the four records that
  // its case leaves in the table.
  const Case cases[] = {
      {2000, 1, 2000, 2000, 180, 1, 128, 0, 0, 0.0f, 1.0f},    {2010, 1, 2010, 2010, 9999, 1, 64, 2, 0, 0.0f, 1.0f},
      {2100, 1, 2100, 2100, 9999, 2, 64, 0, 1, 1000.0f, 1.0f}, {2350, 1, 2350, 2350, 150, 1, 64, 0, 0, 0.0f, 0.25f},
      {3005, 1, 3005, 3005, 200, 1, 64, 0, 0, 0.0f, 0.25f},    {2300, 1, 2300, 2300, 150, 1, 64, 0, 0, 0.0f, 0.25f},
      {3000, 1, 3000, 3000, 200, 1, 64, 0, 0, 0.0f, 0.25f},    {2110, 4, 2110, 2110, 9999, 2, 64, 0, 0, 1000.0f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    Clear();
    EXPECT_EQ(EnemyCreateStage7(c.event), 0);
    ASSERT_EQ(EnemyTable.size(), c.records);
    const EnemyRecord& e = EnemyTable[0];
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.routine, c.routine);
    EXPECT_EQ(e.hp, c.hp);
    EXPECT_EQ(e.sizeClass, c.size);
    EXPECT_EQ(e.drawLayer, c.layer);
    EXPECT_EQ(e.motion, c.motion);
    EXPECT_EQ(e.hittable, c.hittable);
    EXPECT_EQ(e.position[0], c.x);
    EXPECT_EQ(e.scaleX, c.scaleX);
  }
  // The gate's three solid parts: two round posts either side and the box.
  ASSERT_EQ(Kinds(), (std::vector<i32>{2110, 2112, 2112, 2111}));
  EXPECT_EQ(EnemyTable[1].pivotOffset[0], -80.0f);
  EXPECT_EQ(EnemyTable[2].pivotOffset[0], 80.0f);
  EXPECT_EQ(EnemyTable[3].hitShape.shape.halfWidth, 120.0f);
  for (size_t i = 1; i < 4; ++i) {
    // The gate's own record is not hittable; the collision is carried by these three parts, which
    // can be hit but not damaged.
    EXPECT_EQ(EnemyTable[i].hittable, 1);
    EXPECT_EQ(EnemyTable[i].invulnerable, 1);
    EXPECT_EQ(EnemyTable[i].parentId, EnemyTable[0].uniqueId);
    EXPECT_EQ(EnemyTable[i].position[1], 1000.0f);
  }
  Clear();
  EXPECT_EQ(EnemyCreateStage7(4000), -1);
  EXPECT_TRUE(EnemyTable.empty());
  EXPECT_NE(log_.find("敵を作成[4000] index=[-1]\n"), std::string::npos);
}

TEST_F(Stage7Test, SetUpPlacesHerAndTheCoreGroupAndOpensTalk70) {
  // Cleared beforehand so that the 1 found after the step can only come from the script.
  She().battleStance = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 10u);
  EXPECT_EQ(gScreenView.zoom, 1.25f);
  // The arena is the base half-size of 320 by 240 times the zoom: 1.25 gives 400 by 300.
  EXPECT_EQ(gPlayState.arenaHalfWidth, 400.0f);
  EXPECT_EQ(gPlayState.arenaHalfHeight, 300.0f);
  EXPECT_EQ(gPlayState.arenaRadius, 0.0f);
  EXPECT_EQ(gScreenView.followMode, 2u);
  EXPECT_EQ(gPlayState.playerGaugesShown, 0);
  EXPECT_EQ(She().position.x, 150.0f);
  EXPECT_EQ(She().position.y, 0.0f);
  EXPECT_EQ(She().action, 0);
  EXPECT_EQ(She().control, 2);
  EXPECT_EQ(She().poseOverride, 7);
  EXPECT_EQ(She().battleStance, 1);
  ASSERT_EQ(EnemyTable.size(), 4u);
  const EnemyRecord& g = EnemyTable[0];
  EXPECT_EQ(g.routine, 5000);
  EXPECT_EQ(g.subStep, 50);
  EXPECT_FLOAT_EQ(g.angle, -kPi / 6.0f);
  EXPECT_FLOAT_EQ(g.heading, -kPi / 6.0f);
  // The group starts 700 units from the origin, on the side opposite its heading: 700 * cos(30°)
  // is about 606.2 and 700 * sin(30°) is 350, so a heading of -30 degrees points it at the origin.
  EXPECT_NEAR(g.position[0], -606.2f, 0.05f);
  EXPECT_NEAR(g.position[1], 350.0f, 0.05f);
  EXPECT_EQ(g_talk.talkNumber, 70);

  // The talk over: the first form's phase, and the group leaves.
  g_talk.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 1u);
  EXPECT_EQ(gPlayState.playerGaugesShown, 1);
  EXPECT_EQ(She().control, 64);
  EXPECT_EQ(gBackground70.phase, 200);
  EXPECT_EQ(EnemyTable[0].subStep, 90);
  EXPECT_EQ(gBgm.requested, 15);
}

TEST_F(Stage7Test, FirstFormComesOnceTheFieldIsEmptyBeforeFrame1000) {
  Step();
  Clear();
  PlayerRecord p;
  PlayerRecordReset(&p);
  p.id = ManualPlayerId;
  PlayerList.push_back(p);
  struct Case {
    u32 frame;
    bool made;
  };
  // The frame that makes the form comes second because the checks after the loop read the form it
  // leaves.
  for (const Case c : {Case{1000, false}, Case{999, true}}) {
    SCOPED_TRACE(c.frame);
    std::vector<EnemyRecord>().swap(EnemyTable);
    gPlayState.playClockRunning = 0;
    Enter(1, c.frame);
    Step();
    EXPECT_EQ(!EnemyTable.empty(), c.made);
    EXPECT_EQ(gPlayState.playClockRunning, c.made ? 1 : 0);
  }
  EXPECT_EQ(EnemyTable[0].routine, 1000);
  EXPECT_EQ(EnemyTable[0].subStep, 90);
  EXPECT_EQ(EnemyTable[0].position[1], 2000.0f);
  EXPECT_EQ(gPlayState.bossGaugeShown, 1);
  for (const EnemyRecord& e : EnemyTable)
    if (e.kind == 1041 || e.kind == 1045) {
      EXPECT_EQ(e.subStep, 920);
      EXPECT_EQ(e.stepTimer, 5000);
    }
  Step();
  EXPECT_EQ(EnemyTable.size(), 48u);  // not while the form stands
}

// The zoom and the arena factor each step toward the goal by two tests in turn: a value just
// below the goal goes over it and back in the same frame.
TEST_F(Stage7Test, ViewEasesTowardItsGoalWithTwoTestsInTurn) {
  Step();
  EnemyCreateStage7(2010);  // keeps the field from being empty
  struct Case {
    u32 phase;
    f32 start, goal, step;
  };
  // Starting on the goal, neither test fires and the value stays. From 1.2495 the first test gives
  // 1.2505 and the second takes it back to 1.2495, so it hovers there and never lands on 1.25.
  // From 1.0 and from 1.5 only one test fires.
  const Case cases[] = {{2, 1.25f, 1.25f, 0.001f}, {2, 1.2495f, 1.25f, 0.001f}, {2, 1.0f, 1.25f, 0.001f},
                        {2, 1.5f, 1.25f, 0.001f},  {3, 1.25f, 1.5f, 0.00025f},  {3, 1.4999f, 1.5f, 0.00025f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Enter(c.phase, 5);
    gScreenView.zoom = c.start;
    // The zoom and the arena are eased separately, so both need the starting value.
    gPlayState.arenaHalfWidth = c.start * 320.0f;
    Step();
    // The expected value repeats the two tests in the script's order; an else between them would
    // leave 1.2505 in the second case.
    f32 want = c.start;
    if (want < c.goal) want += c.step;
    if (want > c.goal) want -= c.step;
    // The factor is recovered from the stored half-width, and multiplying and dividing by 320 here
    // keeps the same float rounding for the exact comparison.
    f32 a = c.start * 320.0f / 320.0f;
    if (a < c.goal) a += c.step;
    if (a > c.goal) a -= c.step;
    EXPECT_EQ(gScreenView.zoom, want);
    EXPECT_EQ(gPlayState.arenaHalfWidth, a * 320.0f);
    EXPECT_EQ(gPlayState.arenaHalfHeight, a * 240.0f);
  }
  // Phase 3 widens from 1.25 to 1.5 in about a thousand frames and holds there.
  Enter(3, 0);
  gScreenView.zoom = 1.25f;
  gPlayState.arenaHalfWidth = 400.0f;
  // The 0.25 to cover takes 1000 steps of 0.00025, and the further 100 show that the view holds.
  // The tolerance of 0.0003 leaves room for hovering one step off the goal.
  for (int i = 0; i < 1100; ++i) Step();
  EXPECT_NEAR(gScreenView.zoom, 1.5f, 0.0003f);
  EXPECT_NEAR(gPlayState.arenaHalfWidth, 480.0f, 0.1f);
  EXPECT_EQ(EnemyTable.size(), 5u);  // the group of the set-up and the one record: none added
}

TEST_F(Stage7Test, PhaseTwoRemakesTheCoreGroupWheneverTheFieldIsEmpty) {
  Step();
  std::vector<EnemyRecord>().swap(EnemyTable);
  // Frame 40 is well inside the phase, which shows that the remake depends on the empty field and
  // not on the phase's first frame.
  Enter(2, 40);
  Step();
  ASSERT_EQ(EnemyTable.size(), 4u);
  // The remade group starts at sub-step 95 and x 1000, unlike the set-up's group, which starts at
  // 50 on the left.
  EXPECT_EQ(EnemyTable[0].subStep, 95);
  EXPECT_EQ(EnemyTable[0].position[0], 1000.0f);
  EXPECT_EQ(EnemyTable[1].uniqueId, BossUniqueId);
  Step();
  EXPECT_EQ(EnemyTable.size(), 4u);
  std::vector<EnemyRecord>().swap(EnemyTable);
  Step();
  EXPECT_EQ(EnemyTable.size(), 4u);
}

TEST_F(Stage7Test, AfterTheDefeatTheBurstKindsGoNeighboursIncluded) {
  Step();
  // Records due to go are placed side by side, the two 2350s here and 3005, 3000 and 2300 at the
  // end. An erase loop that steps past the record sliding into a freed slot would leave one of
  // each run behind. 2010 and 2000 must survive.
  for (i32 event : {2350, 2350, 2010, 3005, 2000, 3005}) EnemyCreateStage7(event);
  EnemyRecord extra;
  EnemyRecordReset(&extra);
  extra.kind = 3000;
  EnemyTable.push_back(extra);
  extra.kind = 2300;
  EnemyTable.push_back(extra);
  const Vector3 at = {0.0f, 0.0f, 0.0f};
  // Two shots of one type in a row put the same question to the missile list.
  MissileCreate(at, 7200, 0.0f, 0, (ShotSide)0);
  MissileCreate(at, 7200, 1.0f, 0, (ShotSide)0);
  Enter(11, 10);
  Step();
  EXPECT_EQ(Kinds(), (std::vector<i32>{5000, 5100, 5200, 5150, 2010, 2000}));
  for (const MissileRecord& m : MissileList) EXPECT_NE(m.type, 7200u);
  EXPECT_EQ(gPlayState.phase, 11u);
}

TEST_F(Stage7Test, FrameNinetyNineOpensTalk71AndPaysItsBonus) {
  Step();
  Enter(11, 99);
  She().score = 50;
  She().comboPoints = 41;
  She().scriptSpeed = 3.0f;
  gPlayState.playClockRunning = 1;
  Step();
  // The bonus is 10000 plus half the combo points, rounded down: 41 / 2 gives 20.
  EXPECT_EQ(She().score, 50 + 10000 + 20);
  EXPECT_EQ(She().scriptSpeed, 0.0f);
  EXPECT_EQ(g_talk.talkNumber, 71);
  EXPECT_EQ(gBackground70.phase, 800);
  EXPECT_EQ(gPlayState.playClockRunning, 0);
}

// The departure comes on the one frame of line 16 at its 50th frame of text, and only then.
TEST_F(Stage7Test, DepartureNeedsAllFourTalkValuesAtOnce) {
  Step();
  struct Case {
    u8 active;
    i32 line, state, frames;
    bool leaves;
  };
  // The first case meets all the conditions, and each of the others changes a single value, so
  // every condition is shown to be needed.
  const Case cases[] = {{1, 16, 20, 50, true},  {1, 16, 20, 49, false}, {1, 16, 20, 51, false},
                        {1, 17, 20, 50, false}, {1, 16, 30, 50, false}, {0, 16, 20, 50, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line * 1000 + c.state * 10 + c.frames);
    // Entering the phase again matters, since the first case has already moved the script on to
    // phase 4.
    Enter(11, 200);
    g_talk.active = c.active;
    g_talk.line = c.line;
    g_talk.state = c.state;
    g_talk.stateFrames = c.frames;
    She().battleStance = 0;
    Step();
    EXPECT_EQ(gPlayState.phase, c.leaves ? 4u : 11u);
    EXPECT_EQ(She().battleStance, c.leaves ? 1 : 0);
  }
  g_talk.active = 0;
  // These values date from the first case, the only one that departs; the later cases leave them
  // alone.
  EXPECT_EQ(She().action, 21);
  EXPECT_FLOAT_EQ(She().aimAngle, kPi);
  EXPECT_EQ(She().lockOn, 0);
  EXPECT_EQ(gBackground70.phase, 810);
}

TEST_F(Stage7Test, DepartureFadesOutAndTheBlackScreenEndsAReplay) {
  Step();
  Enter(4, 0);
  gScreenView.zoom = 1.5f;
  // Starting at frame 0, 401 steps run the frames 0 to 400, by which time the fade is on; the next
  // hundred take it through frame 500, where the phase changes.
  for (int i = 0; i < 401; ++i) Step();
  EXPECT_EQ(gFade.kind, 2u);
  EXPECT_EQ(gPlayState.phase, 4u);
  for (int i = 0; i < 100; ++i) Step();
  EXPECT_EQ(gPlayState.phase, 5u);
  EXPECT_EQ(gScreenView.zoom, 1.0f);
  EXPECT_EQ(gScreenView.followMode, 1u);
  EXPECT_EQ(gPlayState.arenaHalfWidth, 320.0f);
  EXPECT_EQ(gFade.kind, 6u);

  struct Case {
    u32 replayKind;
    u32 phase;
  };
  // Ordinary play comes last so that the staff roll's placement of her can be checked after the
  // loop.
  for (const Case c : {Case{1, 29}, Case{2, 29}, Case{0, 6}}) {
    SCOPED_TRACE(c.replayKind);
    gPlayState.replayKind = c.replayKind;
    gPlayState.endRequest = 0;
    Enter(5, 0);
    She().battleStance = 0;
    for (int i = 0; i < 501; ++i) Step();
    EXPECT_EQ(gPlayState.phase, 5u);  // frame 500 still black
    EXPECT_EQ(gFade.active, 1);
    Step();  // frame 501
    EXPECT_EQ(gPlayState.phase, c.phase);
    EXPECT_EQ(She().battleStance, c.phase == 6 ? 1 : 0);  // only the staff roll places her
    EXPECT_EQ(gPlayState.endRequest, c.phase == 29 ? 1 : 0);
    // The replay's end also drops the fade, while the staff roll begins with it still active.
    EXPECT_EQ(gFade.active, c.phase == 29 ? 0 : 1);
  }
  EXPECT_EQ(She().action, 20);
  EXPECT_EQ(She().position.y, 1000.0f);
  EXPECT_EQ(She().control, 62);
}

TEST_F(Stage7Test, StaffRollEndsAtFrame5500OrOnLockOnceCleared) {
  Step();
  struct Case {
    u32 difficulty;
    u8 clearedHere, clearedElsewhere;
    bool ends;
  };
  // Only the mark for stage 7 at the difficulty being played lets the lock button end the roll. In
  // the second case the mark sits in the next column, and the press does nothing.
  const Case cases[] = {{1, 1, 0, true}, {1, 0, 1, false}, {3, 1, 0, true}, {0, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty * 10 + c.clearedHere);
    for (auto& row : gSystemData.stageCleared)
      for (u8& v : row) v = 0;
    gPlayState.difficulty = c.difficulty;
    gSystemData.stageCleared[c.difficulty][7] = c.clearedHere;
    gSystemData.stageCleared[c.difficulty][8] = c.clearedElsewhere;
    Enter(6, 20);
    gPlayState.endRequest = 0;
    // A state of 3 is a fresh press.
    gPlayState.input.state[INPUT_STATE_LOCK] = 3;
    Step();
    EXPECT_EQ(gPlayState.phase, c.ends ? 29u : 6u);
  }
  gPlayState.input.state[INPUT_STATE_LOCK] = 2;  // held, not pressed
  // The first step sees frame 5499 and stays; the second sees 5500 and ends the stage with no
  // button needed.
  Enter(6, 5499);
  Step();
  EXPECT_EQ(gPlayState.phase, 6u);
  Step();
  EXPECT_EQ(gPlayState.phase, 29u);
  EXPECT_EQ(gPlayState.endRequest, 1);
  EXPECT_EQ(gFade.kind, 3u);
  StageSounds().clear();
  Enter(6, 10);
  Step();
  // The whole list is compared, so frame 10 must play sound 53 once and nothing else.
  EXPECT_EQ(StageSounds(), (std::vector<i32>{53}));
}

TEST_F(Stage7Test, OnlyTheOpeningTalkHasTheAmbientSound) {
  Step();
  EnemyCreateStage7(2010);  // no form is made in phase 1 while the field holds a record
  struct Case {
    u32 phase, frameIndex;
    bool sounds;
  };
  // At multiples of 300 the sine is 0, so the sound always comes; at 100 never.
  const Case cases[] = {{10, 300, true}, {10, 100, false}, {10, 301, false}, {1, 300, false}, {2, 600, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase * 10000 + c.frameIndex);
    StageSounds().clear();
    // The talk is kept open, because phase 10 would otherwise move on to phase 1.
    g_talk.active = 1;
    Enter(c.phase, 5);
    // The ambient sound follows this running frame count, not the phase frame, which stays at 5 in
    // every case.
    gPlayState.frameIndex = c.frameIndex;
    const u32 before = CrtRandState();
    Step();
    EXPECT_EQ(!StageSounds().empty(), c.sounds);
    // The random state may move only in phase 10, on a multiple of 100 above 100. Frame 100 itself
    // draws nothing, and a stray draw in another phase would shift every later random value.
    EXPECT_EQ(CrtRandState() != before, c.phase == 10 && c.frameIndex % 100 == 0 && c.frameIndex > 100);
  }
  g_talk.active = 0;
}
