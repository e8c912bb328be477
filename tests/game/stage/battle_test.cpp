// The boss battles of stages 10 to 18 and the battle camera: set-up, entrance, battle start and
// the clear, over a boss made by a stand-in creation function that records the events asked.
#include <math.h>

#include "game/background/background40.h"
#include "game/background/background81.h"
#include "game/shell/bgm.h"
#include "game/shell/geometry.h"
#include "game/stage/battle_camera.h"
#include "tests/game/stage/stage_calls.h"
#include "tests/game/stage/stage_fixture.h"

namespace {

// One list shared by all the tests and built on first use, which is why SetUp empties it.
std::vector<i32>& Asked() {
  static std::vector<i32> events;
  return events;
}

// Handed to Use as the creation function. It logs the event, appends a boss under BossUniqueId and
// returns its index in EnemyTable, so a script can go on to write to the new record.
i32 MakeBoss(i32 event) {
  Asked().push_back(event);
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.kind = event;
  e.uniqueId = BossUniqueId;
  // Starts at 1 so that the 0 found after the entrance must have been written by the script.
  e.hittable = 1;
  // The sevens are marks: a script that leaves these fields alone still shows 7, as the stage 10
  // row expects.
  e.heading = 7.0f;
  e.speed = 7.0f;
  e.angle = 7.0f;
  EnemyTable.push_back(e);
  return (i32)EnemyTable.size() - 1;
}

}  // namespace

// Adds a boss and clean logs to the stage fixture. The tests drive a script frame by frame with
// Step, and read the results from the global play state, the player, the boss and the recorded
// events and sounds.
class BattleTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    Asked().clear();
    StageSounds().clear();
    // Minus 1 stands for no request, so a row with track -1 checks that the battle start asks for
    // no music.
    gBgm.requested = -1;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }
  // Looked up afresh on each call, because EnemyTable may move or lose its records between steps.
  // Null once the boss is gone.
  static EnemyRecord* Boss() {
    const i32 b = EnemyFindById(BossUniqueId);
    return b < 0 ? nullptr : &EnemyTable[(size_t)b];
  }
};

TEST_F(BattleTest, EachBattleFromItsSetUpToItsClear) {
  struct Case {
    u32 stage;
    void (*script)();
    f32 startX, startY;
    i32 action, control;
    u32 entrance;
    i32 bossFrame;
    f32 bossX, bossY, heading, speed;
    bool moved;  // angle, heading, speed and mirror are written
    i32 battleFrame;
    u32 battlePhase;
    i32 track;
    i32 battleRoutine;  // what the battle start gives the boss; 900 leaves it
  };
  // The frames count from the set-up step as frame 0. Stage 12, for example, makes its boss in
  // frame 10 and starts the battle in frame 300.
  const Case cases[] = {
      {10, StageScript10, 0, 400, 2, 2, 1, 1, -400, 0, 7.0f, 7.0f, false, 200, 15, 4, 900},
      {12, StageScript12, 100, 0, 0, 66, 1, 10, -100, 300, 0.0f, 1.0f, true, 300, 15, 8, 900},
      {13, StageScript13, 100, 0, 0, 66, 11, 10, -150, 400, 0.0f, 0.0f, true, 410, 16, 10, 100},
      {14, StageScript14, 150, 0, 0, 66, 1, 100, -200, 0, 0.0f, 0.0f, true, 400, 15, 12, 810},
      {15, StageScript15, 150, 0, 2, 2, 1, 1, -150, 200, 0.0f, 0.0f, true, 400, 15, -1, 900},
      {17, StageScript17, 150, 0, 2, 2, 1, 10, -150, 400, 0.0f, 0.0f, true, 410, 15, 18, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    // All rows run in one test body, so the fixture is rebuilt by hand to keep one stage's state
    // out of the next.
    TearDown();
    SetUp();
    Use(c.script, MakeBoss);
    gPlayState.stage = c.stage;
    gPlayState.frameIndex = 1;
    // Both fields get the opposite of what the set-up must write, so the checks below cannot pass
    // by default.
    She().facingLeft = 1;
    She().battleStance = 0;
    Step();
    EXPECT_EQ(gPlayState.phase, c.entrance);
    EXPECT_EQ(She().position.x, c.startX);
    EXPECT_EQ(She().position.y, c.startY);
    EXPECT_EQ(She().action, c.action);
    EXPECT_EQ(She().control, c.control);
    EXPECT_EQ(She().lockOn, 1);
    EXPECT_EQ(She().battleStance, 1);
    EXPECT_EQ(She().facingLeft, 0);
    EXPECT_EQ(gPlayState.playerGaugesShown, 1);
    EXPECT_EQ(gPlayState.arenaHalfWidth, 320.0f);
    // Runs up to the frame before the boss: for bossFrame 10 that is frames 1 to 9, and for
    // bossFrame 1 nothing at all.
    Run(c.bossFrame - 1);
    EXPECT_TRUE(Asked().empty());
    Step();
    ASSERT_EQ(Asked(), (std::vector<i32>{1000}));
    ASSERT_NE(Boss(), nullptr);
    EXPECT_EQ(Boss()->routine, 900);
    EXPECT_EQ(Boss()->hittable, 0);
    EXPECT_EQ(Boss()->position[0], c.bossX);
    EXPECT_EQ(Boss()->position[1], c.bossY);
    EXPECT_EQ(Boss()->heading, c.heading);
    EXPECT_EQ(Boss()->speed, c.speed);
    // MakeBoss does not set mirror, so a script that leaves the boss alone shows the 1 left by the
    // reset.
    EXPECT_EQ(Boss()->mirror, c.moved ? 0 : 1);
    EXPECT_EQ(gPlayState.bossGaugeShown, 1);
    // Stops one frame short of the battle. Stage 12 runs 300 - 10 - 1 = 289 steps, frames 11 to
    // 299, and the next Step is frame 300.
    Run(c.battleFrame - c.bossFrame - 1);
    EXPECT_EQ(gPlayState.phase, c.entrance);
    Step();
    EXPECT_EQ(gPlayState.phase, c.battlePhase);
    EXPECT_EQ(gPlayState.playClockRunning, 1);
    EXPECT_EQ(gBgm.requested, c.track);
    EXPECT_EQ(Boss()->routine, c.battleRoutine);
    // Stage 10 gives her control 64 earlier, in its frame 150, which has its own test below.
    if (c.stage != 10) {
      EXPECT_EQ(She().control, 64);
    }
    // Routine 999: the boss goes, the bonus is paid, the stage ends with the fade to black.
    Step();
    // One battle step with the boss still fighting must not end the stage.
    EXPECT_EQ(gPlayState.endRequest, 0);
    She().score = 7;
    She().comboPoints = 13;
    Boss()->routine = 999;
    Step();
    EXPECT_EQ(Boss(), nullptr);
    // The bonus is 10000 plus half the combo points, rounded down: 13 gives 6, so the score is
    // 10013.
    EXPECT_EQ(She().score, 7 + 10000 + 6);
    EXPECT_EQ(gPlayState.endRequest, 1);
    EXPECT_EQ(gPlayState.endReason, 0u);
    EXPECT_EQ(gPlayState.phase, 29u);
    EXPECT_EQ(gFade.active, 1);
    EXPECT_EQ(gFade.kind, 1u);
    EXPECT_EQ(gPlayState.playClockRunning, 0);
    Step();
    // The step after the clear must not pay the bonus a second time.
    EXPECT_EQ(She().score, 7 + 10000 + 6);
  }
}

// Frame 150 throws her in from the right: a glide toward the boss, in her battle stance.
TEST_F(BattleTest, Stage10GlidesHerInAtFrame150) {
  Use(StageScript10, MakeBoss);
  Step();
  // Together with the set-up step this covers frames 0 to 149, so her entrance values still hold.
  Run(149);
  EXPECT_EQ(She().action, 2);
  // Cleared so that the 1 seen after frame 150 comes from that frame and not from the set-up.
  She().battleStance = 0;
  Step();  // frame 150
  EXPECT_EQ(She().battleStance, 1);
  EXPECT_EQ(She().action, 4);
  EXPECT_EQ(She().actionFrame, 0);
  EXPECT_EQ(She().control, 64);
  EXPECT_EQ(She().position.x, 400.0f);
  EXPECT_EQ(She().position.y, 0.0f);
  // An angle of pi points to negative x, the side where stage 10 puts its boss, at -400.
  EXPECT_FLOAT_EQ(She().moveAngle, kPi);
  EXPECT_EQ(She().speed, 12.0f);
}

TEST_F(BattleTest, Stage11WalksHerInAndFightsWhenTheBossIsHittable) {
  Use(StageScript11, MakeBoss);
  Step();
  EXPECT_EQ(gPlayState.phase, 11u);
  EXPECT_EQ(She().position.x, 500.0f);
  Run(9);
  EXPECT_TRUE(Asked().empty());
  She().battleStance = 0;
  Step();  // frame 10
  EXPECT_EQ(She().battleStance, 1);
  ASSERT_NE(Boss(), nullptr);
  EXPECT_EQ(Boss()->heading, -2.0f);
  EXPECT_EQ(Boss()->speed, 1.0f);
  EXPECT_EQ(Boss()->position[1], 300.0f);
  EXPECT_EQ(She().control, 62);
  // 400 units spread over 200 frames is 2 a frame, and the angle of pi leads from x 500 to the
  // left.
  EXPECT_FLOAT_EQ(She().scriptSpeed, 400.0f / 200.0f);
  EXPECT_FLOAT_EQ(She().inputAngle, kPi);
  Run(300);  // never while the boss stays unhittable
  EXPECT_EQ(gPlayState.phase, 11u);
  // The 300 frames outlast the 200 of the walk, so she has stopped although the battle has not
  // begun.
  EXPECT_EQ(She().scriptSpeed, 0.0f);
  // The test does what the boss's own routine would do; this flag, not a frame count, starts the
  // battle.
  Boss()->hittable = 1;
  Step();
  EXPECT_EQ(gPlayState.phase, 16u);
  EXPECT_EQ(She().action, 0);
  EXPECT_EQ(She().control, 64);
  EXPECT_EQ(gBgm.requested, 6);
  She().position.x = -1.0f;
  Step();
  EXPECT_EQ(She().facingLeft, 1);
}

TEST_F(BattleTest, Stage17GivesRoutine800OnlyAtTheFourthDifficulty) {
  // Difficulties count from 0, so the fourth is 3; 0 and 2 stand for the lower ones.
  for (u32 difficulty : {0u, 2u, 3u}) {
    SCOPED_TRACE(difficulty);
    TearDown();
    SetUp();
    Use(StageScript17, MakeBoss);
    gPlayState.difficulty = difficulty;
    Step();
    // Set-up plus 410 steps ends exactly on the frame in which stage 17 starts its battle.
    Run(410);
    EXPECT_EQ(gPlayState.phase, 15u);
    EXPECT_EQ(Boss()->routine, difficulty == 3 ? 800 : 10);
    EXPECT_EQ(Boss()->hittable, 1);
    EXPECT_EQ(gBackground81.phase, 200);
  }
}

TEST_F(BattleTest, Stage13SetsItsRainViewAndZeroesTheCounter) {
  Use(StageScript13, MakeBoss);
  // A mark for the middle component: the script writes the first and third and must leave this one
  // as it was.
  gBackground40.lightColour[1] = 0.3f;
  Step();
  EXPECT_EQ(gBackground40.cameraPosition.y, 0.0f);
  EXPECT_EQ(gBackground40.lookOffset.y, 2.0f);
  EXPECT_EQ(gBackground40.lightColour[0], 1.0f);
  EXPECT_EQ(gBackground40.lightColour[1], 0.3f);
  EXPECT_EQ(gBackground40.lightColour[2], 0.6f);
  EXPECT_EQ(gBackground40.lightPower, 0.65f);
  Run(409);
  // Set after frame 409, so the zero found after the next step belongs to the battle start in
  // frame 410.
  gBackground40.frameCounter = 55;
  Step();
  EXPECT_EQ(gPlayState.phase, 16u);
  EXPECT_EQ(gBackground40.frameCounter, 0);
  EXPECT_EQ(Boss()->hittable, 1);
}

TEST_F(BattleTest, Stage14FacesTheBossAndStage15ClearsItsMissiles) {
  Use(StageScript14, MakeBoss);
  Step();
  // Enter jumps straight into the battle and passes over the frame that would make the boss, so he
  // is made by hand.
  MakeBoss(1000);
  Enter(15, 5);
  for (const f32 x : {5.0f, -5.0f, 0.0f}) {
    Boss()->position[0] = x;
    Step();
    // The flag follows the sign of the boss's x: 5 gives 1, while -5 and exactly 0 give 0.
    EXPECT_EQ(She().facingLeft, x > 0.0f ? 1 : 0);
  }
  Use(StageScript15, MakeBoss);
  const Vector3 at = {0.0f, 0.0f, 0.0f};
  // Two missiles of different kinds, so that the clear has to remove both to leave the list empty.
  MissileCreate(at, 6920, 0.0f, 0, (ShotSide)0);
  MissileCreate(at, 6925, 0.0f, 0, (ShotSide)0);
  // The boss made for stage 14 is still in the table and serves stage 15 as well.
  Boss()->routine = 999;
  Step();
  EXPECT_EQ(gPlayState.phase, 29u);
  EXPECT_TRUE(MissileList.empty());
}

TEST_F(BattleTest, Stage15AmbientSoundComesByTheSine) {
  Use(StageScript15, MakeBoss);
  Step();
  MakeBoss(1000);
  struct Case {
    u32 phase, frameIndex;
    bool always, never;
  };
  // At multiples of 300 the sine is 0: always; at 100 (not above 100) and in phase 29: never.
  const Case cases[] = {{15, 300, true, false}, {1, 600, true, false}, {15, 100, false, true},
                        {15, 250, false, true}, {29, 300, false, true}};
  for (const Case& c : cases) {
    // Packs both numbers into one trace value: phase 15 at frame 300 shows as 150300.
    SCOPED_TRACE(c.phase * 10000 + c.frameIndex);
    StageSounds().clear();
    Enter(c.phase, 50);
    // Set apart from the phase frame of 50 given to Enter, because the sound goes by frameIndex.
    gPlayState.frameIndex = c.frameIndex;
    Step();
    if (c.always) {
      EXPECT_EQ(StageSounds(), (std::vector<i32>{63}));
    }
    if (c.never) {
      EXPECT_TRUE(StageSounds().empty());
    }
  }
}

TEST_F(BattleTest, Stage16NeverMakesABossNorEnds) {
  Use(StageScript16, MakeBoss);
  // Far beyond frame 410, the latest battle start in the table above.
  Run(2000);
  EXPECT_TRUE(Asked().empty());
  EXPECT_EQ(gPlayState.phase, 0u);
  EXPECT_EQ(gPlayState.endRequest, 0);
}

TEST_F(BattleTest, Stage18FramesThePairAndEnds) {
  Use(StageScript18, MakeBoss);
  // An off-centre view, so that the camera's start can be seen to take over the centre as it
  // stood.
  gScreenView.centreX = 30.0f;
  She().battleStance = 0;
  Step();
  EXPECT_EQ(She().battleStance, 1);
  EXPECT_EQ(gPlayState.arenaHalfWidth, 720.0f);
  EXPECT_EQ(gPlayState.arenaRadius, 480.0f);
  EXPECT_EQ(gScreenView.followMode, 0u);
  EXPECT_EQ(gBackground81.phase, 300);
  EXPECT_EQ(gBackground81.snowVisible, 1);
  EXPECT_EQ(She().position.x, 200.0f);
  Step();  // phase frame 1
  ASSERT_EQ(Asked(), (std::vector<i32>{2000}));
  EXPECT_EQ(Boss()->routine, 910);
  EXPECT_EQ(Boss()->position[0], -200.0f);
  EXPECT_EQ(gPlayState.phase, 15u);
  EXPECT_EQ(gStage18Camera.mode, 0);
  EXPECT_EQ(gStage18Camera.start[0], 30.0f);
  EXPECT_EQ(gBgm.requested, 19);
  EXPECT_EQ(gPlayState.playClockRunning, 0);
  // The battle phase begins at once, but the clock, the boss's routine and her control wait for
  // these 200 frames.
  Run(200);
  EXPECT_EQ(gPlayState.playClockRunning, 1);
  EXPECT_EQ(Boss()->routine, 10);
  EXPECT_EQ(Boss()->hittable, 1);
  EXPECT_EQ(She().control, 64);
  Boss()->routine = 999;
  She().comboPoints = 3;
  Step();
  EXPECT_EQ(gPlayState.phase, 29u);
  // Half of 3 combo points rounds down to 1, on top of 10000.
  EXPECT_EQ(She().score, 10001);
  EXPECT_EQ(gFade.kind, 1u);
}

TEST_F(BattleTest, CameraModesFrameThePairAndReturnToTheCentre) {
  PlayerList[0].position = {410.0f, 0.0f, 0.0f};
  MakeBoss(2000);
  EnemyTable[0].position[0] = -410.0f;  // 820 apart: z = 2.0, lowered to 1.75
  gScreenView.centreX = 100.0f;
  gScreenView.centreY = 40.0f;
  StageScript18CameraSet(0);
  // Set by hand so that the pair's framing weighs 0.75 and the start 0.25 in the sums below.
  gStage18Camera.blend = 0.75f;
  BattleCameraStep(&gStage18Camera, 150, 0);
  // The cosine of 135 degrees is -0.707, so the swell gives 1.854, and 0.75 * 1.75 + 0.25 * 1.854
  // is about 1.776.
  const f32 want = 0.75f * 1.75f + 0.25f * (1.5f - 0.5f * cosf(2.0f * kPi * 150.0f / 400.0f));
  EXPECT_FLOAT_EQ(gScreenView.zoom, want);
  EXPECT_NEAR(gScreenView.zoom, 1.776f, 0.001f);
  // The players stand at 410 and -410, so their midpoint is 0 and only a quarter of the old centre
  // is left: 25, and 10 for y.
  EXPECT_FLOAT_EQ(gScreenView.centreX, 0.25f * 100.0f);
  EXPECT_FLOAT_EQ(gScreenView.centreY, 0.25f * 40.0f);
  // The blend grows by 0.005 after it has been used, so this step still worked with 0.75.
  EXPECT_FLOAT_EQ(gStage18Camera.blend, 0.755f);
  // After frame 400 the swell is gone; the blend holds at 1 and the centre is the midpoint.
  for (int i = 0; i < 100; ++i) BattleCameraStep(&gStage18Camera, 500, 0);
  // From 0.755 it takes 49 steps to reach 1, so the 100 steps also show that it goes no further.
  EXPECT_EQ(gStage18Camera.blend, 1.0f);
  EXPECT_FLOAT_EQ(gScreenView.zoom, 1.75f);
  EXPECT_EQ(gScreenView.centreX, 0.0f);
  EXPECT_EQ(gPlayState.arenaHalfWidth, 720.0f);
  // Mode 1 with the boss gone leaves the camera alone.
  StageScript18CameraSet(1);
  std::vector<EnemyRecord>().swap(EnemyTable);
  gPlayState.arenaHalfWidth = 720.0f;
  BattleCameraStep(&gStage18Camera, 10, 0);
  EXPECT_FLOAT_EQ(gScreenView.zoom, 1.75f);
  // Setting the mode starts the blend again from 0, and a step without a boss does not advance it.
  EXPECT_EQ(gStage18Camera.blend, 0.0f);
  // Mode 10: back to zoom 1 exactly and the centre at the origin.
  gScreenView.centreX = 60.0f;
  StageScript18CameraSet(10);
  for (int i = 0; i < 200; ++i) BattleCameraStep(&gStage18Camera, 10, 0);
  EXPECT_EQ(gScreenView.zoom, 1.0f);
  EXPECT_EQ(gScreenView.centreX, 0.0f);
  // Leaving the battle framing also takes the arena back from 720 to its usual half width of 320.
  EXPECT_EQ(gPlayState.arenaHalfWidth, 320.0f);
  EXPECT_EQ(gPlayState.arenaHalfHeight, 240.0f);
  // The stage-8 instance is its own.
  StageScript8CameraSet(1);
  // Setting stage 8's camera must not disturb stage 18's, which keeps the mode 10 given above.
  EXPECT_EQ(gStage8Camera.mode, 1);
  EXPECT_EQ(gStage18Camera.mode, 10);
}
