// Stage 6's creation function: IDs in table order, the carrier's sixteen records, the tail of the
// flyer, and the boss's fixed ID.
#include "tests/game/stage/stage_fixture.h"

// Calls the creation function directly, with no timeline running, and reads back the records it
// adds to EnemyTable. Each call returns the index of the first record it made, or -1 when the
// event makes nothing, and ordinary IDs come from gModelSetTable.idCounter. The table and the
// counter are separate global state, so a test that predicts IDs has to control both before it
// creates anything.
class Stage6WavesTest : public StageTest {};

TEST_F(Stage6WavesTest, CarrierMakesSixteenRecordsOffTheField) {
  // Event 20 puts four records in the table first, so the carrier's returned index is 4 and its
  // core takes ID 104, not 0 and 100.
  EnemyCreateStage6(20);
  EXPECT_EQ(EnemyCreateStage6(70), 4);
  ASSERT_EQ(EnemyTable.size(), 20u);
  const EnemyRecord& core = EnemyTable[4];
  EXPECT_EQ(core.kind, 700);
  EXPECT_EQ(core.uniqueId, 104);
  EXPECT_EQ(core.hp, 1300);
  EXPECT_EQ(core.score, 500);
  EXPECT_EQ(core.reward, 5);
  EXPECT_EQ(core.hitShape.shape.radius, 140.0f);
  const f32 pivots[12][2] = {{300, 155},  {-300, 155}, {300, -155}, {-300, -155}, {400, 155},  {-400, 155},
                             {400, -155}, {-400, -155}, {500, 155}, {-500, 155},  {500, -155}, {-500, -155}};
  for (size_t i = 4; i < 20; ++i) {
    const EnemyRecord& e = EnemyTable[i];
    EXPECT_EQ(e.sizeClass, 3) << i;
    EXPECT_EQ(e.position[0], 2000.0f) << i;
    EXPECT_EQ(e.position[1], 2000.0f) << i;
    EXPECT_EQ(e.uniqueId, (i32)(100 + i)) << i;
    EXPECT_EQ(e.mirror, 0) << i;
    if (i > 4) {
      EXPECT_EQ(e.parentId, 104) << i;
    }
  }
  for (size_t k = 0; k < 12; ++k) {
    const EnemyRecord& e = EnemyTable[5 + k];
    EXPECT_EQ(e.kind, 710);
    EXPECT_EQ(e.pivotOffset[0], pivots[k][0]);
    EXPECT_EQ(e.pivotOffset[1], pivots[k][1]);
    // The sign of the pivot's y picks the routine: 155 gives 750 and -155 gives 751.
    EXPECT_EQ(e.routine, pivots[k][1] > 0 ? 750 : 751) << k;
    EXPECT_EQ(e.visible, 0);
    EXPECT_EQ(e.hp, 160);
  }
  struct Section {
    i32 kind, routine;
    u8 hittable;
    f32 halfLength, pivotX;
  };
  // The sections follow the core and the twelve parts, at indices 4 + 1 + 12 = 17 up to 19.
  const Section sections[] = {{701, 710, 1, 140, 435}, {702, 710, 1, 140, -435}, {703, 715, 0, 120, 0}};
  for (size_t k = 0; k < 3; ++k) {
    const EnemyRecord& e = EnemyTable[17 + k];
    EXPECT_EQ(e.kind, sections[k].kind);
    EXPECT_EQ(e.routine, sections[k].routine);
    EXPECT_EQ(e.hittable, sections[k].hittable);
    EXPECT_EQ(e.invulnerable, 1);
    EXPECT_EQ(e.hitShape.shape.halfWidth, 300.0f);
    EXPECT_EQ(e.hitShape.shape.halfLength, sections[k].halfLength);
    EXPECT_EQ(e.pivotOffset[0], sections[k].pivotX);
  }
}

TEST_F(Stage6WavesTest, BodiesComeFirstWithTheirPartsInTableOrder) {
  struct Case {
    i32 event;
    std::vector<i32> kinds;
  };
  const Case cases[] = {
      {10, {100, 102, 102, 103, 104, 101}}, {15, {150, 152, 151, 152, 153, 154}}, {20, {200, 203, 202, 201}},
      {30, {300, 302, 303, 304, 305, 301}}, {75, {750}}, {76, {760}}, {900, {900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    std::vector<EnemyRecord>().swap(EnemyTable);
    // Emptying the table leaves the counter where it was, so it is set back to 100 to give every
    // case the same IDs.
    gModelSetTable.idCounter = 100;
    EXPECT_EQ(EnemyCreateStage6(c.event), 0);
    EXPECT_EQ(Kinds(), c.kinds);
    std::vector<i32> ids;
    for (size_t i = 0; i < c.kinds.size(); ++i) ids.push_back(100 + (i32)i);
    EXPECT_EQ(Ids(), ids);
    for (const EnemyRecord& e : EnemyTable) EXPECT_EQ(e.mirror, 0);
  }
  // Event 15's tail hangs from the kind-153 part, with its own routine and motion frame.
  std::vector<EnemyRecord>().swap(EnemyTable);
  gModelSetTable.idCounter = 100;
  EnemyCreateStage6(15);
  // Parents are named by ID, not by index: 104 is the record at index 4, made just before the
  // tail.
  EXPECT_EQ(EnemyTable[5].parentId, 104);
  EXPECT_EQ(EnemyTable[5].routine, 190);
  EXPECT_EQ(EnemyTable[5].motionFrame, 30);
  EXPECT_EQ(EnemyTable[4].motionFrame, 30);
  EXPECT_EQ(EnemyTable[3].parentId, 100);
  // Event 30 is drawn in front and its body cannot be locked on to.
  std::vector<EnemyRecord>().swap(EnemyTable);
  EnemyCreateStage6(30);
  for (const EnemyRecord& e : EnemyTable) EXPECT_EQ(e.drawLayer, 256);
  EXPECT_EQ(EnemyTable[0].visible, 0);
  EXPECT_EQ(EnemyTable[0].hittable, 0);
  // The launched craft.
  std::vector<EnemyRecord>().swap(EnemyTable);
  EnemyCreateStage6(75);
  EXPECT_EQ(EnemyTable[0].drawLayer, 128);
  EXPECT_EQ(EnemyTable[0].hittable, 1);
  EXPECT_EQ(EnemyTable[0].visible, 0);
  EXPECT_EQ(EnemyTable[0].hitShape.shape.halfWidth, 100.0f);
  EXPECT_EQ(EnemyTable[0].motion, 2);
}

TEST_F(Stage6WavesTest, BossKeepsTheCounterAndUnknownEventsMakeNothing) {
  // Any value the counter would not hold by chance will do; finding 321 again shows that the
  // boss's fixed ID used none of it.
  gModelSetTable.idCounter = 321;
  EXPECT_EQ(EnemyCreateStage6(1000), 0);
  EXPECT_EQ(EnemyTable[0].uniqueId, BossUniqueId);
  EXPECT_EQ(EnemyTable[0].hp, 9000);
  EXPECT_EQ(EnemyTable[0].hittable, 1);
  EXPECT_EQ(gModelSetTable.idCounter, 321u);
  for (i32 event : {0, -5, 50, 60, 1001}) EXPECT_EQ(EnemyCreateStage6(event), -1);
  EXPECT_EQ(EnemyTable.size(), 1u);
  // The creation log line is written even when the event makes nothing, with -1 as the index.
  EXPECT_EQ(LogCount("敵を作成[60] index=[-1]\n"), 1u);
}
