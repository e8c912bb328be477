// The tutorial driven by its lesson counters: control flags, talks and banners in order.
#include "tests/game/stage/stage_fixture.h"

class TutorialTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    Use(StageScript0, EnemyCreateStage0);
  }
  // Ends the running talk and banner and lets one frame pass.
  void Quiet() {
    g_talk.active = 0;
    gGComment.active = 0;
    Step();
  }
  std::vector<i32> talks_;
  std::vector<i32> banners_;
  void Note() {
    if (talks_.empty() || talks_.back() != g_talk.talkNumber) talks_.push_back(g_talk.talkNumber);
    if (banners_.empty() || banners_.back() != gGComment.number) banners_.push_back(gGComment.number);
  }
};

TEST_F(TutorialTest, LessonsUnblockOneControlAfterAnother) {
  g_talk.talkNumber = -1;
  gGComment.number = -1;
  She().hp = 10;
  Step();
  EXPECT_EQ(She().control, 0x7E);
  EXPECT_EQ(She().hp, 11);  // refilled by 1 a frame
  EXPECT_EQ(She().position.x, 100.0f);
  gFade.active = 1;
  Step();
  EXPECT_EQ(gPlayState.phase, 1u);  // waits for the opening fade
  gFade.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 20u);
  Note();
  Quiet();  // the opening step of the dash lesson
  Note();
  EXPECT_EQ(She().control, 0x76);
  EXPECT_EQ(She().dashCount, 1);
  She().dashCount = 11;
  Quiet();
  Note();
  EXPECT_EQ(gPlayState.phase, 21u);
  Quiet();  // two enemies come in
  Note();
  EXPECT_EQ(EnemyTable.size(), 6u);
  EXPECT_EQ(EnemyTable[0].position[0], -400.0f);
  EXPECT_EQ(EnemyTable[0].speed, 1.5f);
  She().cutCount = 11;
  Quiet();
  Note();
  EXPECT_EQ(gPlayState.phase, 22u);
  Quiet();
  Note();
  She().hyperGauge = 1.0f;
  Quiet();
  Note();
  EXPECT_EQ(gPlayState.phase, 23u);
  EXPECT_EQ(EnemyTable[0].step, 99);  // they turn about and leave
  std::vector<EnemyRecord>().swap(EnemyTable);
  Quiet();
  Note();
  EXPECT_EQ(She().control, 0x74);
  EXPECT_EQ(She().lockOn, 1);
  EXPECT_EQ(EnemyTable.size(), 9u);
  std::vector<EnemyRecord>().swap(EnemyTable);
  Quiet();
  Note();
  EXPECT_EQ(gPlayState.phase, 24u);
  EXPECT_EQ(She().control, 0x54);
  // Lesson 24 repeats its group until ten switches are made.
  Quiet();
  EXPECT_EQ(EnemyTable.size(), 9u);
  std::vector<EnemyRecord>().swap(EnemyTable);
  Quiet();
  EXPECT_EQ(She().dashCount, 0);
  Quiet();
  EXPECT_EQ(EnemyTable.size(), 9u);
  std::vector<EnemyRecord>().swap(EnemyTable);
  She().switchCount = 11;
  Quiet();
  Note();
  EXPECT_EQ(gPlayState.phase, 25u);
  Quiet();
  Note();
  EXPECT_EQ(She().control, 0x44);
  EXPECT_EQ(EnemyTable.size(), 18u);
  for (const EnemyRecord& e : EnemyTable) EXPECT_EQ(e.hitShape.shape.radius, 0.0f);
  EXPECT_EQ(EnemyTable[6].heading, kPi);  // the third spawn faces back
  std::vector<EnemyRecord>().swap(EnemyTable);
  gPlayState.hyperType = 1;
  Quiet();
  Note();
  EXPECT_EQ(gPlayState.phase, 26u);
  Quiet();
  Note();
  EXPECT_EQ(EnemyTable.size(), 15u);
  // The gauge fills while hyper is blocked, then hyper is allowed.
  She().hyperGauge = 2.995f;
  Quiet();
  EXPECT_EQ(She().hyperGauge, 3.0f);
  EXPECT_EQ(She().control, 0x40);
  EXPECT_EQ(gPlayState.phaseFrames, 1u);  // held at 0 (then counted) until the hyper is spent
  She().hyperGauge = 0.5f;
  Quiet();
  EXPECT_EQ(gPlayState.phaseFrames, 10001u);
  while (gPlayState.phase == 26 && gPlayState.phaseFrames < 10300) Step();
  EXPECT_EQ(gPlayState.phaseFrames, 10202u);
  Note();
  EXPECT_EQ(gPlayState.phase, 2u);
  for (const EnemyRecord& e : EnemyTable) EXPECT_NE(e.parentId, -1);  // only bodies are defeated
  Quiet();
  EXPECT_EQ(gPlayState.phase, 29u);
  EXPECT_EQ(gPlayState.endRequest, 1);
  EXPECT_EQ(gPlayState.endReason, 0u);
  EXPECT_EQ(gPlayState.playClockRunning, 0);
  EXPECT_EQ(talks_, (std::vector<i32>{0, 1, 2, 3, 4, 5, 6, 8, 9}));
  EXPECT_EQ(banners_, (std::vector<i32>{-1, 0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(TutorialTest, LockOnLessonMovesTheHittableEnemyBackwardsEvery200Frames) {
  Step();
  Enter(25, 0);
  She().dashCount = 0;
  Step();
  std::vector<i32> bodies;
  for (const EnemyRecord& e : EnemyTable)
    if (e.kind == 100) bodies.push_back(e.uniqueId);
  ASSERT_EQ(bodies.size(), 6u);
  auto hittable = [] {
    std::vector<i32> ids;
    for (const EnemyRecord& e : EnemyTable)
      if (e.kind == 100 && e.step == 21) ids.push_back(e.uniqueId);
    return ids;
  };
  Enter(25, 200);
  Step();
  EXPECT_EQ(hittable(), std::vector<i32>{bodies[5]});  // cursor 0 - 1 wraps to the last
  Enter(25, 400);
  Step();
  EXPECT_EQ(hittable(), std::vector<i32>{bodies[4]});
  // The one at the cursor is destroyed: its ID leaves the list, the cursor moves on.
  EnemyTable.erase(EnemyTable.begin() + EnemyFindById(bodies[4]));
  Enter(25, 600);
  Step();
  EXPECT_EQ(hittable(), std::vector<i32>{bodies[3]});
}
