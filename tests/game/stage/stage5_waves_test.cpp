// Stage 5's creation function: the troll whose body is its second record, the bouq inserted at
// the front, the gorgon's motions by difficulty, the boss's parts and their ID order, and the
// summoned single records.
#include "tests/game/stage/stage_fixture.h"

namespace {

// Stands in for a record that was in the table before the call under test. Kind 7 is none of the
// kinds the creation events here produce, and the caller picks the ID, so a test can tell old
// records from new ones and see where each ended up.
EnemyRecord Dummy(i32 id) {
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.uniqueId = id;
  e.kind = 7;
  return e;
}

}  // namespace

class Stage5WavesTest : public StageTest {};

TEST_F(Stage5WavesTest, TrollReturnsItsBodyAndIssuesTheGunsLast) {
  EnemyTable.push_back(Dummy(5));
  // The result is the body's index, not that of the first record added: the dummy is at 0, a 103
  // goes in at 1 and the body follows at 2.
  EXPECT_EQ(EnemyCreateStage5(10), 2);
  EXPECT_EQ(Kinds(), (std::vector<i32>{7, 103, 100, 103, 101, 102}));
  // IDs are issued in a different order from the table's. The body, 101 and 102 take 100 to 102,
  // and only then do the two records of kind 103 take 103 and 104, though one of them stands ahead
  // of the body.
  EXPECT_EQ(Ids(), (std::vector<i32>{5, 103, 100, 104, 101, 102}));
  EXPECT_EQ(EnemyTable[1].parentId, 100);
  EXPECT_EQ(EnemyTable[3].parentId, 100);
  EXPECT_EQ(EnemyTable[4].parentId, 100);
  EXPECT_EQ(EnemyTable[5].parentId, 101);  // 102 hangs from 101
  const EnemyRecord& body = EnemyTable[2];
  EXPECT_EQ(body.routine, -1);
  EXPECT_EQ(body.hp, 250);
  EXPECT_EQ(body.mirror, 0);
  EXPECT_EQ(body.hittable, 1);
  EXPECT_EQ(EnemyTable[1].routine, 105);
  EXPECT_EQ(EnemyTable[1].mirror, 1);
  EXPECT_EQ(EnemyTable[1].pivotOffset[0], -15.0f);
  EXPECT_EQ(EnemyTable[3].pivotOffset[0], -30.0f);
  EXPECT_EQ(EnemyTable[5].motion, 4);
  // The logged index is the returned one, so it too points at the body.
  EXPECT_EQ(LogCount("敵を作成[10] index=[2]\n"), 1u);
}

TEST_F(Stage5WavesTest, BouqGoesToTheFrontOfAFullTable) {
  for (i32 k = 0; k < 40; ++k) EnemyTable.push_back(Dummy(50 + k));
  // The new IDs run from 200 to 206, clear of the dummies' 50 to 89. The body's kind is 500, so
  // the parentId of 200 checked below can only be its ID.
  gModelSetTable.idCounter = 200;
  EXPECT_EQ(EnemyCreateStage5(50), 0);
  ASSERT_EQ(EnemyTable.size(), 47u);
  const std::vector<i32> kinds = Kinds();
  EXPECT_EQ(std::vector<i32>(kinds.begin(), kinds.begin() + 8), (std::vector<i32>{500, 501, 502, 502, 502, 502, 503, 7}));
  const std::vector<i32> ids = Ids();
  // The 503 stands last of the seven but takes 202, ahead of the four 502s.
  EXPECT_EQ(std::vector<i32>(ids.begin(), ids.begin() + 8), (std::vector<i32>{200, 201, 203, 204, 205, 206, 202, 50}));
  EXPECT_EQ(EnemyTable[46].uniqueId, 89);  // the older records moved up by seven
  // Each 502 pairs a motion with a pivot 45 out on one side: the first has motion 48 and (-45, 0),
  // the last motion 51 and (0, -45). They start at index 2, behind the body and the 501.
  const f32 pivots[4][2] = {{-45, 0}, {0, 45}, {45, 0}, {0, -45}};
  for (i32 i = 0; i < 4; ++i) {
    const EnemyRecord& e = EnemyTable[(size_t)(2 + i)];
    EXPECT_EQ(e.motion, 48 + i);
    EXPECT_EQ(e.pivotOffset[0], pivots[i][0]);
    EXPECT_EQ(e.pivotOffset[1], pivots[i][1]);
    EXPECT_EQ(e.jointOffset[0], 130.0f);
    EXPECT_EQ(e.hitShape.shape.radius, 40.0f);
    EXPECT_EQ(e.sizeClass, 3);
    EXPECT_EQ(e.parentId, 200);
  }
  for (i32 i = 0; i < 7; ++i) {
    EXPECT_EQ(EnemyTable[(size_t)i].hittable, 0);
    EXPECT_EQ(EnemyTable[(size_t)i].mirror, 1);
  }
  EXPECT_EQ(EnemyTable[1].routine, 510);
  EXPECT_EQ(EnemyTable[6].routine, 530);
  EXPECT_EQ(EnemyTable[6].scaleY, 0.0f);
  EXPECT_EQ(EnemyTable[0].hp, 3000);
  EXPECT_EQ(LogCount("敵を作成[50] index=[0]\n"), 1u);
}

TEST_F(Stage5WavesTest, GorgonArmsMoveByDifficulty) {
  struct Case {
    u32 difficulty;
    i32 first;  // the motion of the first 603; -1 for all four
  };
  for (const Case c : {Case{0, 60}, Case{1, 56}, Case{2, 56}, Case{3, -1}}) {
    SCOPED_TRACE(c.difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    // Every case restarts the counter, since seven IDs are used each time; without this the second
    // case would begin at 107 and fail the ID check.
    gModelSetTable.idCounter = 100;
    gPlayState.difficulty = c.difficulty;
    EXPECT_EQ(EnemyCreateStage5(60), 0);
    EXPECT_EQ(Kinds(), (std::vector<i32>{600, 603, 603, 604, 604, 601, 602}));
    EXPECT_EQ(Ids(), (std::vector<i32>{100, 103, 104, 105, 106, 101, 102}));
    // The motions run on across both kinds: at difficulty 0 the 603s get 60 and 61 and the 604s 62
    // and 63.
    for (i32 i = 0; i < 4; ++i) EXPECT_EQ(EnemyTable[(size_t)(1 + i)].motion, c.first < 0 ? -1 : c.first + i);
    // The 604s pair with the 603s by position, first with first and second with second.
    EXPECT_EQ(EnemyTable[3].parentId, 103);
    EXPECT_EQ(EnemyTable[4].parentId, 104);
    EXPECT_EQ(EnemyTable[3].routine, 650);
    EXPECT_EQ(EnemyTable[6].routine, 660);
  }
}

TEST_F(Stage5WavesTest, BossPartsTakeTheirIdsByKindAndFormTheirChains) {
  EXPECT_EQ(EnemyCreateStage5(1000), 0);
  ASSERT_EQ(EnemyTable.size(), 19u);
  EXPECT_EQ(EnemyTable[0].uniqueId, BossUniqueId);
  // Nineteen records move the counter only from 100 to 118, because the boss itself has the fixed
  // BossUniqueId.
  EXPECT_EQ(gModelSetTable.idCounter, 118u);
  // Listed in the order the IDs are issued, so a kind's place here gives its ID: 2090 is at place
  // 9 and has 109, and 2040 comes last with 117.
  const i32 byKind[] = {1001, 2000, 2005, 2010, 2015, 2020, 2025, 2030, 2035, 2090, 2050, 2051, 2055, 2056, 2060, 2065, 2070, 2040};
  auto idOf = [](i32 kind) {
    for (const EnemyRecord& e : EnemyTable)
      if (e.kind == kind) return e.uniqueId;
    return -1;
  };
  for (i32 i = 0; i < 18; ++i) EXPECT_EQ(idOf(byKind[i]), 100 + i) << byKind[i];
  auto parentOf = [&](i32 kind) {
    for (const EnemyRecord& e : EnemyTable)
      if (e.kind == kind) return e.parentId;
    // Differs from idOf's -1 so that a link whose two kinds are both absent fails instead of
    // comparing equal.
    return -2;
  };
  struct Link {
    i32 kind, parentKind;
  };
  // Parents are given by kind and turned into IDs in the check, with 1000 standing for the boss.
  // One chain is 2070 to 2010 to 2000 to the boss.
  for (const Link l : {Link{2000, 1000}, Link{2010, 2000}, Link{2070, 2010}, Link{2020, 2000}, Link{2005, 1000},
                       Link{2015, 2005}, Link{2025, 2005}, Link{1001, 1000}, Link{2090, 1001}, Link{2030, 1000},
                       Link{2060, 1000}, Link{2056, 1000}})
    EXPECT_EQ(parentOf(l.kind), l.parentKind == 1000 ? BossUniqueId : idOf(l.parentKind)) << l.kind;
  for (const EnemyRecord& e : EnemyTable) EXPECT_EQ(e.drawLayer, 128) << e.kind;
  for (i32 k : {2060, 2065, 2070}) {
    const EnemyRecord& e = EnemyTable[(size_t)EnemyFindByKind(k)];
    EXPECT_EQ(e.guard, 1);
    EXPECT_EQ(e.visible, 0);
  }
  EXPECT_EQ(EnemyTable[0].mirror, 0);
  EXPECT_EQ(EnemyTable[1].mirror, 1);
  EXPECT_EQ(EnemyTable[7].mirror, 0);  // 1001
}

TEST_F(Stage5WavesTest, SummonedRecordsAndUnknownEvents) {
  struct Case {
    i32 event, kind, routine, hp, layer;
    // Compared with the record's visible field.
    u8 targetable;
    f32 x;
  };
  const Case cases[] = {
      {3100, 3100, -1, 190, 128, 0, 1000}, {3101, 3100, -1, 190, 64, 0, 1000}, {3200, 3200, 3200, 130, 128, 1, 1000},
      {3300, 3300, 3300, 300, 64, 1, 1000}, {4000, 4000, -1, 9999, 128, 0, 0},   {4100, 4100, 4100, 9999, 64, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    std::vector<EnemyRecord>().swap(EnemyTable);
    // With index 0 taken, a returned 1 shows that the new record was appended and its real index
    // reported.
    EnemyTable.push_back(Dummy(1));
    EXPECT_EQ(EnemyCreateStage5(c.event), 1);
    ASSERT_EQ(EnemyTable.size(), 2u);
    const EnemyRecord& e = EnemyTable[1];
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.routine, c.routine);
    EXPECT_EQ(e.hp, c.hp);
    EXPECT_EQ(e.drawLayer, c.layer);
    EXPECT_EQ(e.visible, c.targetable);
    EXPECT_EQ(e.position[0], c.x);
    EXPECT_EQ(e.mirror, 0);
    EXPECT_EQ(e.edgeArrow, c.event == 4100 ? 1 : 0);
  }
  // The table still holds the last case, event 4100, because each pass clears it only at its
  // start.
  EXPECT_EQ(EnemyTable[1].sizeClass, 1);  // the missile anchor
  // Unknown events, among them 11 right beside the troll's 10, return -1 and leave the table's
  // size alone, yet the call is still logged with that index.
  for (i32 event : {0, -1, 11, 30, 5000}) {
    const size_t before = EnemyTable.size();
    EXPECT_EQ(EnemyCreateStage5(event), -1);
    EXPECT_EQ(EnemyTable.size(), before);
  }
  EXPECT_EQ(LogCount("敵を作成[5000] index=[-1]\n"), 1u);
}
