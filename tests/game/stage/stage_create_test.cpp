// The creation functions of the tutorial and stages 1 and 2: records, ID order, parent links,
// appending or inserting, results and the log line.
#include "tests/game/stage/stage_fixture.h"

namespace {

// Makes a filler record with a chosen ID. Its kind 7 differs from the kinds the tests expect of
// created records, so it stands out in Kinds().
EnemyRecord Dummy(i32 id) {
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.uniqueId = id;
  e.kind = 7;
  return e;
}

}  // namespace

// Table order and build order differ here. IDs are issued as the parts are built, so 201 gets 141
// although the 202 with ID 142 stands before it in the table.
TEST_F(StageTest, Stage1Event20AppendsItsPartsWithIdsInBuildOrder) {
  EnemyTable.push_back(Dummy(5));
  // Starting at 140 instead of the fixture's 100 shows that the IDs come from the counter.
  gModelSetTable.idCounter = 140;
  EXPECT_EQ(EnemyCreateStage1(20), 1);
  EXPECT_EQ(Kinds(), (std::vector<i32>{7, 200, 202, 201, 202}));
  EXPECT_EQ(Ids(), (std::vector<i32>{5, 140, 142, 141, 143}));
  // Parents by unique ID: both 202s hang from the body and from 201 respectively.
  EXPECT_EQ(EnemyTable[1].parentId, -1);
  EXPECT_EQ(EnemyTable[2].parentId, 140);
  EXPECT_EQ(EnemyTable[3].parentId, 140);
  // ID 141 is the 201 record, so this 202 is a part of a part; the other one hangs directly from
  // the body.
  EXPECT_EQ(EnemyTable[4].parentId, 141);
  // Four records took 140 to 143, which leaves 144 as the next ID.
  EXPECT_EQ(gModelSetTable.idCounter, 144u);
  const EnemyRecord& body = EnemyTable[1];
  EXPECT_EQ(body.hp, 130);
  EXPECT_EQ(body.maxHp, 130);
  EXPECT_EQ(body.hittable, 1);
  EXPECT_EQ(body.hitShape.shape.radius, 30.0f);
  EXPECT_EQ(body.score, 150);
  EXPECT_EQ(body.reward, 1);
  EXPECT_EQ(body.immuneMask, 64u);
  EXPECT_EQ(body.motion, 0);
  EXPECT_EQ(body.mirror, 1);
  EXPECT_EQ(EnemyTable[4].jointOffset[1], 14.0f);
  EXPECT_EQ(EnemyTable[4].pivotOffset[0], 25.0f);
  EXPECT_EQ(EnemyTable[2].motion, 5);
  // Two log lines are searched as one string, which proves that 141 was issued directly after 140.
  EXPECT_NE(log_.find("●敵ユニークIDの発行 = 140 \n●敵ユニークIDの発行 = 141 \n"), std::string::npos);
  EXPECT_EQ(LogCount("敵を作成[20] index=[1]\n"), 1u);
}

TEST_F(StageTest, Stage1Event30InsertsItsFourRecordsAtTheFront) {
  for (i32 k = 0; k < 3; ++k) EnemyTable.push_back(Dummy(50 + k));
  // The result is the index of the body, 0 here, because the group goes in front of the three
  // fillers.
  EXPECT_EQ(EnemyCreateStage1(30), 0);
  EXPECT_EQ(Kinds(), (std::vector<i32>{300, 301, 302, 303, 7, 7, 7}));
  // The fillers keep their own order behind the new records, and no ID from the counter goes to
  // them.
  EXPECT_EQ(Ids(), (std::vector<i32>{100, 101, 102, 103, 50, 51, 52}));
  for (i32 i = 1; i < 4; ++i) EXPECT_EQ(EnemyTable[(size_t)i].parentId, 100);
  EXPECT_EQ(EnemyTable[2].hitShape.shape.halfWidth, 50.0f);
  EXPECT_EQ(EnemyTable[2].hitShape.shape.halfLength, 30.0f);
  EXPECT_EQ(EnemyTable[3].jointOffset[1], 40.0f);
  EXPECT_EQ(EnemyTable[3].pivotOffset[1], -40.0f);
  EXPECT_EQ(LogCount("敵を作成[30] index=[0]\n"), 1u);
}

// Some records carry a fixed ID instead of one from the counter. Anything that looks up the boss
// by BossUniqueId depends on this.
TEST_F(StageTest, Stage1FixedIdsAndUnknownEvents) {
  // An odd starting value, so that any ID drawn from the counter would show at the end of the
  // test.
  gModelSetTable.idCounter = 333;
  EXPECT_EQ(EnemyCreateStage1(900), 0);
  EXPECT_EQ(EnemyTable[0].uniqueId, 12);
  // This record is appended behind the first one, so the result is 1.
  EXPECT_EQ(EnemyCreateStage1(1000), 1);
  EXPECT_EQ(EnemyTable[1].uniqueId, BossUniqueId);
  EXPECT_EQ(EnemyTable[1].immuneMask, 32u);
  EXPECT_EQ(EnemyTable[1].hp, 9000);
  EXPECT_EQ(gModelSetTable.idCounter, 333u);
  // Fixed IDs also leave no issue line in the log.
  EXPECT_EQ(LogCount("●敵ユニークIDの発行"), 0u);

  EXPECT_EQ(EnemyCreateStage1(40), -1);
  EXPECT_EQ(EnemyTable.size(), 2u);
  // A failed creation still writes its log line, with -1 as the index.
  EXPECT_EQ(LogCount("敵を作成[40] index=[-1]\n"), 1u);
  // The same contract holds for the other two creation functions; the log is emptied for each so
  // that the count belongs to that function alone.
  for (i32 (*create)(i32) : {EnemyCreateStage0, EnemyCreateStage2}) {
    log_.clear();
    EXPECT_EQ(create(40), -1);
    EXPECT_EQ(LogCount("敵を作成[40] index=[-1]\n"), 1u);
  }
  EXPECT_EQ(EnemyTable.size(), 2u);
  EXPECT_EQ(gModelSetTable.idCounter, 333u);
}

TEST_F(StageTest, Stage1Event55WaitsUnseenOutsideAtTheFront) {
  EnemyTable.push_back(Dummy(5));
  // Index 0 although a record was there before: this event inserts at the front and pushes the
  // filler to index 1.
  EXPECT_EQ(EnemyCreateStage1(55), 0);
  const EnemyRecord& e = EnemyTable[0];
  EXPECT_EQ(e.kind, 550);
  EXPECT_EQ(e.uniqueId, 100);
  EXPECT_EQ(e.visible, 0);
  EXPECT_EQ(e.scaleX, 0.0f);
  EXPECT_EQ(e.position[0], 10000.0f);
  EXPECT_EQ(e.position[1], 10000.0f);
  EXPECT_EQ(EnemyTable[1].uniqueId, 5);
}

TEST_F(StageTest, Stage1Event50BuildsTheLauncherUnhittable) {
  EXPECT_EQ(EnemyCreateStage1(50), 0);
  EXPECT_EQ(Kinds(), (std::vector<i32>{500, 505, 501, 505, 506, 506, 506, 506, 507}));
  // The 501 record is built second and gets 101, but it is stored third, behind the 505 with ID
  // 102.
  EXPECT_EQ(Ids(), (std::vector<i32>{100, 102, 101, 103, 104, 105, 106, 107, 108}));
  for (const EnemyRecord& e : EnemyTable) EXPECT_EQ(e.hittable, 0);
  // Records 4 to 7 are the four of kind 506, and all hang from 501 by its ID 101.
  for (size_t i = 4; i < 8; ++i) EXPECT_EQ(EnemyTable[i].parentId, 101);
  EXPECT_EQ(EnemyTable[0].hitShape.shape.radius, 60.0f);
  EXPECT_EQ(EnemyTable[0].sizeClass, 4);
}

TEST_F(StageTest, Stage2EventsBuildInTheirOwnIdOrder) {
  struct Case {
    i32 event;
    std::vector<i32> kinds;
    std::vector<i32> ids;
    std::vector<i32> parents;
  };
  // Each row lists kinds, IDs and parents in table order. In event 30 the 301 record gets 101
  // right after the body, while the two 302 records standing before it are numbered last, 104 and
  // 105. Event 10 nests deeper than the others: 103 hangs from 101, not from the body.
  const Case cases[] = {
      {10, {100, 102, 101, 103}, {100, 102, 101, 103}, {-1, 100, 100, 101}},
      {20, {200, 203, 201, 202}, {100, 103, 101, 102}, {-1, 100, 100, 100}},
      {25, {250, 252, 253, 251}, {100, 102, 103, 101}, {-1, 100, 100, 100}},
      {30, {300, 302, 302, 301, 302, 302}, {100, 104, 105, 101, 102, 103}, {-1, 100, 100, 100, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    // The table is emptied and the counter rewound for each event, since both the result 0 and the
    // listed IDs depend on them.
    std::vector<EnemyRecord>().swap(EnemyTable);
    gModelSetTable.idCounter = 100;
    EXPECT_EQ(EnemyCreateStage2(c.event), 0);
    EXPECT_EQ(Kinds(), c.kinds);
    EXPECT_EQ(Ids(), c.ids);
    std::vector<i32> parents;
    for (const EnemyRecord& e : EnemyTable) parents.push_back(e.parentId);
    EXPECT_EQ(parents, c.parents);
    // Parts are unhittable with no radius unless their row says otherwise.
    for (const EnemyRecord& e : EnemyTable)
      if (e.hp == 9999) {
        EXPECT_EQ(e.hittable, 0);
        EXPECT_EQ(e.hitShape.shape.radius, 0.0f);
      }
  }
  // The appearing enemy's side parts are hittable only once its behaviour says so.
  std::vector<EnemyRecord>().swap(EnemyTable);
  EnemyCreateStage2(25);
  for (const EnemyRecord& e : EnemyTable) EXPECT_EQ(e.hittable, 0);
  // The radius is already set while the part is unhittable, so only the flag has to change later.
  EXPECT_EQ(EnemyTable[1].hitShape.shape.radius, 30.0f);
}

// The number of records grows with the difficulty, but ten IDs are used up each time, so the IDs
// that follow do not depend on the difficulty.
TEST_F(StageTest, Stage2LargeEnemyKeepsTenIdsAtEveryDifficulty) {
  const size_t made[] = {6, 8, 10, 10};
  for (u32 d = 0; d < 4; ++d) {
    SCOPED_TRACE(d);
    std::vector<EnemyRecord>().swap(EnemyTable);
    EnemyTable.push_back(Dummy(5));
    gModelSetTable.idCounter = 100;
    gPlayState.difficulty = d;
    EXPECT_EQ(EnemyCreateStage2(50), 1);
    // The extra one is the filler at index 0.
    EXPECT_EQ(EnemyTable.size(), made[d] + 1);
    EXPECT_EQ(EnemyTable[1].kind, 500);
    // 100 to 109 are spent even at difficulty 0, where only six records are made.
    EXPECT_EQ(gModelSetTable.idCounter, 110u);
    EXPECT_EQ(EnemyTable[3].kind, 503);
    EXPECT_EQ(EnemyTable[3].visible, 0);
    EXPECT_EQ(EnemyTable[4].kind, 502);
    // Arm 502 (ID 102) carries the pods of rows 5-7; arm 503 (ID 103) those of rows 8-10.
    EXPECT_EQ(EnemyTable[5].parentId, 102);
    // The last index varies with the difficulty, hence back(). At difficulty 0 the pods are just
    // records 5 and 6, one for each arm.
    EXPECT_EQ(EnemyTable.back().parentId, 103);
  }
  // Hard: pod A's motion and pivot, and its ID after the six earlier ones of the build order.
  EXPECT_EQ(EnemyTable[5].motion, 19);
  EXPECT_EQ(EnemyTable[5].pivotOffset[1], 40.0f);
  EXPECT_EQ(EnemyTable[5].uniqueId, 107);
  EXPECT_EQ(EnemyTable[8].uniqueId, 104);
  EXPECT_EQ(EnemyTable[5].reward, 2);
}

TEST_F(StageTest, Stage2HatchedRecordsDrawTheirStepOnce) {
  struct Case {
    i32 event;
    bool draws;
  };
  for (const Case c : {Case{900, true}, Case{920, true}, Case{910, false}, Case{1000, false}}) {
    SCOPED_TRACE(c.event);
    std::vector<EnemyRecord>().swap(EnemyTable);
    SeedRandom(77);
    // Both values are drawn ahead from the seed: r is what the creation should use, and after is
    // what must follow it.
    const i32 r = GetRandomInt(0, 100);
    const i32 after = GetRandomInt(0, 100000);
    SeedRandom(77);
    EXPECT_EQ(EnemyCreateStage2(c.event), 0);
    const i32 next = GetRandomInt(0, 100000);
    if (c.draws) {
      // The draw is reduced to a step of 0 to 2; a draw of 50, for example, gives step 2.
      EXPECT_EQ(EnemyTable[0].step, r % 3);
      // Equal only if the creation made exactly one draw; one more or less would shift every later
      // random value and break replays.
      EXPECT_EQ(next, after);
    } else {
      EXPECT_EQ(EnemyTable[0].step, 0);
      // With no draw made, the next value must be the very first one of the seed.
      SeedRandom(77);
      EXPECT_EQ(next, GetRandomInt(0, 100000));
    }
  }
  // The table still holds the record of the last case, event 1000.
  EXPECT_EQ(EnemyTable[0].uniqueId, BossUniqueId);
  std::vector<EnemyRecord>().swap(EnemyTable);
  EnemyCreateStage2(910);
  EXPECT_EQ(EnemyTable[0].edgeArrow, 1);
  EXPECT_EQ(EnemyTable[0].sizeClass, 3);
}

TEST_F(StageTest, TutorialEvent10IsABodyWithAChainOfTwoParts) {
  EXPECT_EQ(EnemyCreateStage0(10), 0);
  EXPECT_EQ(Kinds(), (std::vector<i32>{100, 101, 102}));
  EXPECT_EQ(Ids(), (std::vector<i32>{100, 101, 102}));
  EXPECT_EQ(EnemyTable[1].parentId, 100);
  // The second part hangs from the first, not from the body, which makes this a chain.
  EXPECT_EQ(EnemyTable[2].parentId, 101);
  // 0x60 combines the bits 32 and 64.
  EXPECT_EQ(EnemyTable[0].immuneMask, 0x60u);
  EXPECT_EQ(EnemyTable[0].hp, 250);
  EXPECT_EQ(EnemyTable[2].routine, 110);
  EXPECT_EQ(EnemyTable[2].motion, 4);
}
