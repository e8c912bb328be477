// Stage 1's timeline, driven frame by frame the way the Game update counts it.
#include <algorithm>
#include <cmath>

#include "game/background/background10.h"
#include "game/shell/geometry.h"
#include "game/stage/stage_director.h"
#include "tests/game/stage/stage_calls.h"
#include "tests/game/stage/stage_fixture.h"

class Stage1Test : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    Use(StageScript1, EnemyCreateStage1);
  }
};

TEST_F(Stage1Test, SetUpHoldsHerOutsideAndTheOpeningMakesIdsFromOneHundred) {
  Step();
  EXPECT_EQ(gPlayState.phase, 1u);
  EXPECT_EQ(She().control, 0x3E);
  EXPECT_EQ(She().action, 3);
  EXPECT_EQ(She().position.x, 1000.0f);
  EXPECT_EQ(gPlayState.arenaHalfWidth, 320.0f);
  // Phase frames 1..260: the three event-20 groups come at 100, 150 and 250.
  while (gPlayState.phaseFrames <= 250) Step();
  std::vector<i32> bodies;
  for (const EnemyRecord& e : EnemyTable)
    if (e.kind == 200) bodies.push_back(e.uniqueId);
  EXPECT_EQ(bodies, (std::vector<i32>{100, 104, 108}));
  EXPECT_EQ(EnemyTable[0].routine, 200);
  EXPECT_EQ(EnemyTable[4].routine, 201);
  EXPECT_EQ(EnemyTable[4].position[1], -60.0f);
}

TEST_F(Stage1Test, OpeningStrayMissilesTakeTheFirstThreeEnemiesInTurn) {
  gPlayState.frameIndex = 7;  // no distant explosion draws in these frames
  Step();
  for (i32 i = 0; i < 3; ++i) EnemyCreateStage1(20);
  struct Case {
    u32 pf;
    u32 target;
  };
  for (const Case c : {Case{210, 100}, Case{220, 104}, Case{230, 108}, Case{240, 100}}) {
    SCOPED_TRACE(c.pf);
    std::vector<MissileRecord>().swap(MissileList);
    Enter(1, c.pf);
    SeedRandom(c.pf);
    const f32 a = GetRandomFloat(-kPi / 3.0f, kPi / 3.0f);
    const f32 turn = GetRandomFloat(-kPi / 9.0f, kPi / 9.0f);
    SeedRandom(c.pf);
    gPlayState.frameIndex = 7;
    Step();
    ASSERT_EQ(MissileList.size(), 1u);
    const MissileRecord& m = MissileList[0];
    EXPECT_EQ(m.type, 1800);
    EXPECT_EQ(m.owner, 0xFFFFFFFFu);
    EXPECT_EQ(m.side, 3);
    EXPECT_EQ(m.target, c.target);
    EXPECT_NEAR(m.position.x, 450.0f * std::cos(a), 1e-3);
    EXPECT_NEAR(m.position.y, 450.0f * std::sin(a), 1e-3);
    EXPECT_FLOAT_EQ(m.heading, kPi + turn);
  }
  // Sound 20 on the multiples of 20 only: 220 and 240 of the four.
  StageSounds().clear();
  for (u32 pf : {210u, 220u, 230u, 240u}) {
    Enter(1, pf);
    gPlayState.frameIndex = 7;
    Step();
  }
  EXPECT_EQ(StageSounds(), (std::vector<i32>{20, 20}));
  // Off the tens, at 200 itself and with an empty table: no missile and no sound.
  StageSounds().clear();
  std::vector<EnemyRecord>().swap(EnemyTable);
  for (u32 pf : {215u, 200u, 260u}) {
    std::vector<MissileRecord>().swap(MissileList);
    Enter(1, pf);
    Step();
    EXPECT_TRUE(MissileList.empty()) << pf;
  }
  EXPECT_TRUE(StageSounds().empty());
}

TEST_F(Stage1Test, PhaseThreeHandsOverWithPhaseFrameNinety) {
  Step();
  Enter(3, 2401);
  Step();
  EXPECT_EQ(gPlayState.phase, 4u);
  EXPECT_EQ(gPlayState.phaseFrames, 91u);
  for (int i = 0; i < 9; ++i) Step();  // phase frames 91 to 99
  EXPECT_TRUE(EnemyTable.empty());
  Step();  // phase frame 100, ten frames after the hand-over: the first pair
  ASSERT_EQ(Kinds(), (std::vector<i32>{100, 101, 102, 100, 101, 102}));
  EXPECT_EQ(EnemyTable[0].routine, 110);
  EXPECT_EQ(EnemyTable[0].speed, 5.0f);
  EXPECT_FLOAT_EQ(EnemyTable[0].heading, kPi / 2.0f);
  EXPECT_EQ(EnemyTable[3].routine, 111);
  EXPECT_EQ(EnemyTable[3].speed, 0.0f);
  EXPECT_EQ(EnemyTable[3].position[1], 450.0f);
}

TEST_F(Stage1Test, SkipsAheadOnAnEmptyTable) {
  Step();
  struct Case {
    u32 phase, from, to;
    std::vector<i32> kinds;  // made in the frame of the skip
  };
  const Case cases[] = {
      {2, 600, 1001, {}},                       // the case ends for this frame
      {3, 1000, 2001, {}},
      {5, 1500, 2001, {}},
      {5, 3000, 5001, {200, 202, 201, 202, 200, 202, 201, 202}},  // both frame-5000 groups
      {5, 5400, 5501, {200, 202, 201, 202, 200, 202, 201, 202}},
      {5, 2400, 2401, {300, 301, 302, 303}},    // 2400 itself: the heavy, no skip
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    std::vector<EnemyRecord>().swap(EnemyTable);
    Enter(c.phase, c.from);
    Step();
    EXPECT_EQ(gPlayState.phaseFrames, c.to);
    EXPECT_EQ(Kinds(), c.kinds);
  }
  // A wave still standing holds the timeline.
  std::vector<EnemyRecord>().swap(EnemyTable);
  EnemyCreateStage1(20);
  Enter(5, 3000);
  Step();
  EXPECT_EQ(gPlayState.phaseFrames, 3001u);
  EXPECT_EQ(EnemyTable.size(), 4u);
}

TEST_F(Stage1Test, BossDefeatPaysTheBonusAndTheClosingRunsWithOrWithoutTheBoss) {
  Step();
  EnemyCreateStage1(1000);
  Enter(16, 10);
  She().score = 5;
  She().comboPoints = 7;
  gPlayState.playClockRunning = 1;
  Step();
  EXPECT_EQ(gPlayState.phase, 16u);  // routine 0: still fighting
  EnemyTable[0].routine = 901;
  EnemyTable[0].position[0] = 300.0f;
  She().position = {210.0f, 0.0f, 0.0f};
  Step();
  EXPECT_EQ(gPlayState.phase, 12u);
  EXPECT_EQ(She().score, 5 + 10000 + 3);
  EXPECT_EQ(gPlayState.playClockRunning, 0);
  EXPECT_EQ(She().action, 2);
  EXPECT_FLOAT_EQ(She().scriptSpeed, 2.0f);
  EXPECT_FLOAT_EQ(She().inputAngle, kPi);
  // Pulled to (-100, 0) by frame 99, then talk 13.
  while (gPlayState.phaseFrames < 99) Step();
  Step();
  EXPECT_NEAR(EnemyTable[0].position[0], -100.0f, 1e-3);
  EXPECT_EQ(EnemyTable[0].routine, 901);
  EXPECT_EQ(gPlayState.phaseFrames, 1001u);
  EXPECT_EQ(g_talk.talkNumber, 13);
  g_talk.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 13u);

  // Without the boss: her steps, the talk and the music still run, nothing is written through -1.
  std::vector<EnemyRecord>().swap(EnemyTable);
  Enter(13, 0);
  while (gPlayState.phaseFrames < 199) Step();
  Step();
  EXPECT_EQ(g_talk.talkNumber, 14);
  EXPECT_EQ(She().action, 13);
  EXPECT_EQ(gPlayState.hideHud, 1);
  EXPECT_EQ(gPlayState.phaseFrames, 1001u);
  Enter(12, 0);
  while (gPlayState.phaseFrames < 99) Step();
  Step();
  EXPECT_EQ(g_talk.talkNumber, 13);
  EXPECT_EQ(She().scriptSpeed, 0.0f);
}

TEST_F(Stage1Test, LastTalkMakesEvent55ThenEndsOrRunsTheFinale) {
  Step();
  EnemyCreateStage1(1000);
  Enter(13, 1000);
  g_talk.active = 1;
  g_talk.line = 3;
  Step();
  EXPECT_EQ(EnemyTable[0].kind, 550);
  EXPECT_EQ(EnemyTable[0].position[0], 0.0f);
  EXPECT_EQ(gPlayState.phaseFrames, 5001u);
  g_talk.line = 5;
  Step();
  EXPECT_EQ(EffectList.size(), 2u);
  EXPECT_EQ(gPlayState.phaseFrames, 6001u);
  g_talk.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 29u);
  EXPECT_EQ(gPlayState.endRequest, 1);
  EXPECT_EQ(gPlayState.endReason, 0u);
  EXPECT_EQ(gFade.active, 1);

  // The introductory run: phase 9, and the end 2000 frames later.
  gPlayState.endRequest = 0;
  gFade.active = 0;
  gMenuSelection.introRun = 1;
  Enter(13, 1000);
  Step();
  EXPECT_EQ(gPlayState.phase, 9u);
  EXPECT_EQ(gPlayState.endRequest, 0);
  int frames = 0;
  while (gPlayState.phase == 9 && frames < 3000) {
    Step();
    ++frames;
  }
  EXPECT_EQ(frames, 2000);
  EXPECT_TRUE(EnemyTable.empty());
  EXPECT_EQ(gPlayState.endRequest, 1);
  EXPECT_EQ(gPlayState.endReason, 0u);
}

// Distant explosions: drawn by the frame index alone, in the wave phases only, each drifting at
// the cloud speed of background 10.
TEST_F(Stage1Test, DistantExplosionsFollowTheFrameIndexInTheWavePhases) {
  Step();
  gBackground10.cloudSpeed = 0.5f;
  struct Case {
    u32 phase, frameIndex;
    bool flash;
  };
  // At frame index 300 the cycle is at its start (s = 0): every draw passes.
  const Case cases[] = {{2, 300, true}, {10, 300, true}, {15, 300, true}, {8, 300, false},
                        {16, 300, false}, {2, 100, false}, {2, 302, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase * 10000 + c.frameIndex);
    std::vector<EffectRecord>().swap(EffectList);
    gBackground10.lightGreen = 0.0f;
    Enter(c.phase, 5);
    SeedRandom(11);
    GetRandomFloat(0.0f, 120.0f);
    const f32 x = GetRandomFloat(-420.0f, 220.0f);
    const f32 y = GetRandomFloat(-240.0f, 240.0f);
    const f32 r = GetRandomFloat(0.5f, 2.0f);
    SeedRandom(11);
    gPlayState.frameIndex = c.frameIndex;
    Step();
    if (!c.flash) {
      EXPECT_TRUE(EffectList.empty());
      continue;
    }
    ASSERT_EQ(EffectList.size(), 1u);
    EXPECT_EQ(EffectList[0].type, 1001);
    EXPECT_EQ(EffectList[0].pos.x, x);
    EXPECT_EQ(EffectList[0].pos.y, y);
    EXPECT_FLOAT_EQ(EffectList[0].rate, 2.0f * r * r * 0.5f);
    EXPECT_EQ(gBackground10.lightGreen, 0.8f);  // the sky flashes on multiples of 100
  }
}

// Warning-marker rows: every fifth frame of the window, one marker a step further left,
// alternating between the edge and a little inside it.
TEST_F(Stage1Test, MarkerRowsRunAlongTheEdges) {
  Step();
  struct Case {
    u32 phase, start;
    std::vector<f32> ys;  // markers of step k = 1, top to bottom as made
  };
  const Case cases[] = {{4, 200, {180.0f}}, {5, 2200, {-180.0f}}, {6, 200, {-180.0f, 180.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    std::vector<EffectRecord>().swap(EffectList);
    StageSounds().clear();
    EnemyCreateStage1(20);  // keeps the phase from ending
    Enter(c.phase, c.start);
    gPlayState.frameIndex = 7;
    for (int i = 0; i < 75; ++i) {
      gPlayState.frameIndex = 7;
      Step();
    }
    size_t markers = 0;
    std::vector<f32> second;
    for (const EffectRecord& e : EffectList) {
      if (e.type != 930) continue;
      ++markers;
      if (e.pos.x == 270.0f) second.push_back(e.pos.y);
    }
    EXPECT_EQ(markers, 15 * c.ys.size());
    EXPECT_EQ(second, c.ys);
    // Sound 54 with every marker frame of phase 4, on the tens only later.
    EXPECT_EQ(std::count(StageSounds().begin(), StageSounds().end(), 54), c.phase == 4 ? 15 : 8);
  }
}

TEST_F(Stage1Test, MissingHeroineStopsTheFrame) {
  std::vector<PlayerRecord>().swap(PlayerList);
  Step();
  EXPECT_EQ(gPlayState.phase, 0u);
  EXPECT_EQ(LogCount("▲マニュアルプレイヤーをロストしました。\n"), 1u);
}

namespace {
// A create slot that knows no event: it logs and answers -1.
i32 CreateNothing(i32 event) { return StageCreateUnknown(event); }
}  // namespace

// Every spawn of the directors takes the create result; a -1 must never be written through.
TEST_F(StageTest, SpawnsThatMakeNothingWriteNothing) {
  struct Case {
    void (*script)();
    u32 phase, pf;
    i32 event;
  };
  const Case cases[] = {
      {StageScript1, 1, 100, 20},   {StageScript1, 3, 100, 10},  {StageScript1, 6, 100, 10},
      {StageScript1, 15, 1, 50},    {StageScript1, 8, 200, 1000}, {StageScript2, 3, 100, 50},
      {StageScript2, 5, 400, 25},   {StageScript2, 2, 100, 10},   {StageScript2, 11, 1, 1000},
      {StageScript0, 23, 5, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    Use(c.script, CreateNothing);
    gPlayState.phase = 0;
    Step();
    log_.clear();
    She().dashCount = 0;
    g_talk.active = 0;
    Enter(c.phase, c.pf);
    Step();
    EXPECT_TRUE(EnemyTable.empty());
    EXPECT_GE(LogCount("敵を作成[" + std::to_string(c.event) + "] index=[-1]\n"), 1u);
  }
}
