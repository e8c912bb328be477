// Stage 2's timeline: the skips of wave 1, the boss entrance and the end of the battle.
#include "game/shell/geometry.h"
#include "tests/game/stage/stage_fixture.h"

// Drives the Stage 2 script through single frames and checks the shared play state, heroine and
// enemy table after each. A first Step gets the script past its set-up; tests then use Enter to
// place the timeline at a phase and phase frame, and Step to run it. The count goes up after the
// script has run, so a jump to 1000 reads back as 1001.
class Stage2Test : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    Use(StageScript2, EnemyCreateStage2);
  }
};

TEST_F(Stage2Test, SetUpOpensTalk21AndTheArenaFollowsTheZoom) {
  Step();
  EXPECT_EQ(gPlayState.phase, 10u);
  EXPECT_EQ(g_talk.talkNumber, 21);
  EXPECT_EQ(She().control, 64);
  // At zoom 1.5 the half extents become 320 * 1.5 = 480 and 240 * 1.5 = 360, even while the talk
  // holds the phase.
  gScreenView.zoom = 1.5f;
  Step();  // the talk still runs
  EXPECT_EQ(gPlayState.phase, 10u);
  EXPECT_EQ(gPlayState.arenaHalfWidth, 480.0f);
  EXPECT_EQ(gPlayState.arenaHalfHeight, 360.0f);
  g_talk.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 1u);
  EXPECT_EQ(She().action, 17);
  EXPECT_EQ(gPlayState.playClockRunning, 1);
}

TEST_F(Stage2Test, WaveOneClearedEarlyJumpsToOneThousand) {
  Step();
  g_talk.active = 0;
  Step();
  struct Case {
    u32 from, to;
  };
  // The skip applies strictly between 500 and 1000: 501 and 999 jump, 500 only counts on, and 1000
  // reaches 1001 by plain counting.
  for (const Case c : {Case{501, 1001}, Case{999, 1001}, Case{500, 501}, Case{1000, 1001}}) {
    SCOPED_TRACE(c.from);
    // The skip needs an empty table, so whatever an earlier case spawned must go first.
    std::vector<EnemyRecord>().swap(EnemyTable);
    Enter(1, c.from);
    Step();
    EXPECT_EQ(gPlayState.phaseFrames, c.to);
  }
  // After the jump, the next flyer comes 10 frames later.
  std::vector<EnemyRecord>().swap(EnemyTable);
  Enter(1, 700);
  Step();
  int frames = 0;
  // The count stands at 1001 here, so the tenth Step runs phase frame 1010. The limit of 100 keeps
  // a missing spawn from hanging the test.
  while (EnemyTable.empty() && frames < 100) {
    Step();
    ++frames;
  }
  EXPECT_EQ(frames, 10);
  ASSERT_EQ(EnemyTable.size(), 4u);
  EXPECT_EQ(EnemyTable[0].routine, 200);
  EXPECT_EQ(EnemyTable[0].speed, 9.0f);
  EXPECT_EQ(EnemyTable[0].mirror, 1);
  EXPECT_FLOAT_EQ(EnemyTable[0].heading, kPi);
  EXPECT_EQ(EnemyTable[0].position[0], 400.0f);
}

TEST_F(Stage2Test, PhaseTwoSkipsBringTheirSpawnsInTheSameFrame) {
  Step();
  Enter(2, 2000);
  Step();
  EXPECT_EQ(gPlayState.phaseFrames, 3501u);
  ASSERT_EQ(EnemyTable.size(), 4u);
  EXPECT_EQ(EnemyTable[0].routine, 100);
  EXPECT_EQ(EnemyTable[0].position[0], 460.0f);
  std::vector<EnemyRecord>().swap(EnemyTable);
  Enter(2, 4000);
  Step();
  EXPECT_EQ(gPlayState.phaseFrames, 4501u);
  EXPECT_EQ(EnemyTable.size(), 12u);  // two heavies of six records
}

TEST_F(Stage2Test, BossEntranceWalksHerInAndTalk22StartsTheBattle) {
  Step();
  She().position = {-100.0f, 0.0f, 0.0f};
  Enter(11, 0);
  // Talk 21 from the set-up is still open and has to be closed before the entrance.
  g_talk.active = 0;
  Step();
  ASSERT_EQ(EnemyTable.size(), 1u);
  EXPECT_EQ(EnemyTable[0].uniqueId, BossUniqueId);
  EXPECT_EQ(EnemyTable[0].routine, 900);
  EXPECT_EQ(EnemyTable[0].hittable, 0);
  EXPECT_EQ(EnemyTable[0].heading, -2.0f);
  EXPECT_EQ(She().action, 2);
  EXPECT_EQ(She().control, 62);
  EXPECT_EQ(She().poseOverride, 5);
  EXPECT_FLOAT_EQ(She().scriptSpeed, 2.0f);
  EXPECT_FLOAT_EQ(She().inputAngle, 0.0f);
  while (gPlayState.phaseFrames <= 100) Step();
  EXPECT_EQ(EnemyTable.size(), 1u);  // the boss is made once
  Step();                            // frame 101: talk 22
  EXPECT_EQ(g_talk.talkNumber, 22);
  EXPECT_EQ(She().action, 0);
  EXPECT_EQ(She().control, 64);
  EXPECT_EQ(gPlayState.phaseFrames, 1001u);
  g_talk.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 16u);
  EXPECT_EQ(gPlayState.bossGaugeShown, 1);
  EXPECT_EQ(gPlayState.playClockRunning, 1);
}

TEST_F(Stage2Test, BossAtRoutine999IsErasedAndTheStageEnds) {
  Step();
  // These four records go in first, which puts the boss at index 4 and shows that only the boss is
  // erased.
  EnemyCreateStage2(20);
  EnemyCreateStage2(1000);
  Enter(16, 5);
  She().score = 100;
  She().comboPoints = 9;
  gPlayState.playClockRunning = 1;
  EnemyTable[4].routine = 998;
  Step();
  EXPECT_EQ(gPlayState.phase, 16u);
  EnemyTable[4].routine = 999;
  Step();
  EXPECT_EQ(EnemyFindById(BossUniqueId), -1);
  EXPECT_EQ(EnemyTable.size(), 4u);
  // Half the combo points are added in whole numbers: 9 / 2 gives 4.
  EXPECT_EQ(She().score, 100 + 10000 + 4);
  EXPECT_EQ(gPlayState.endRequest, 1);
  EXPECT_EQ(gPlayState.endReason, 0u);
  EXPECT_EQ(gPlayState.phase, 29u);
  EXPECT_EQ(gFade.active, 1);
  EXPECT_EQ(gPlayState.playClockRunning, 0);
  Step();  // phase 29 has no case
  // An unchanged score shows the bonus is paid once.
  EXPECT_EQ(She().score, 100 + 10000 + 4);
}

TEST_F(Stage2Test, FacingFollowsHerSideInWaveFiveAndTheBattle) {
  Step();
  for (u32 phase : {5u, 16u}) {
    Enter(phase, 1);
    She().position.x = -5.0f;
    Step();
    EXPECT_EQ(She().facingLeft, 1);
    // No new Enter is needed, as the facing is worked out again on the next frame.
    She().position.x = 5.0f;
    Step();
    EXPECT_EQ(She().facingLeft, 0);
  }
}
