// Stage 5's timeline: the missile barrages and their draws, the humps of barrage 2, the skips of
// waves 1 and 5, the boss's entrance, and the closing talk with its laser and the boss's
// departure.
#include <math.h>

#include <algorithm>
#include <set>

#include "game/background/background50.h"
#include "game/effect/message.h"
#include "game/shell/geometry.h"
#include "game/shot/laser.h"
#include "tests/game/stage/stage_calls.h"
#include "tests/game/stage/stage_fixture.h"

namespace {

// Draws the generator made between two of its states.
int DrawsBetween(u32 from, u32 to) {
  int n = 0;
  for (u32 s = from; s != to && n < 10000; ++n) s = s * 214013u + 2531011u;
  return n;
}

}  // namespace

class Stage5Test : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    Use(StageScript5, EnemyCreateStage5);
    std::vector<LaserRecord>().swap(LaserList);
    StageSounds().clear();
    gSlow.active = 0;
    gSlow.frames = 0;
    Step();  // the set-up frame
  }
  void TearDown() override {
    std::vector<LaserRecord>().swap(LaserList);
    StageTest::TearDown();
  }
  // A record that holds the field so that no clear test moves the phase on.
  void Hold() { EnemyCreateStage5(20); }
};

TEST_F(Stage5Test, SetUpPlacesHerAndOpensTalk50ThenWaveOneBegins) {
  EXPECT_EQ(gPlayState.phase, 10u);
  EXPECT_EQ(g_talk.talkNumber, 50);
  EXPECT_EQ(She().position.x, 100.0f);
  EXPECT_EQ(She().control, 64);
  EXPECT_EQ(She().battleStance, 1);
  EXPECT_EQ(gPlayState.arenaHalfWidth, 320.0f);
  g_talk.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 1u);
  EXPECT_EQ(She().battleStance, 0);
  EXPECT_EQ(She().action, 17);
  EXPECT_EQ(gPlayState.playClockRunning, 1);
}

// Missiles by phase and difficulty: the frames, one draw each (two at HARD), the origin 500 out
// around the base angle, the heading, and the sound on the multiples of 20.
TEST_F(Stage5Test, BarragesFireOnTheirFramesWithTheirDraws) {
  struct Case {
    u32 phase, difficulty;
    i32 from, to, every;
    f32 base, heading;
  };
  const Case cases[] = {
      {7, 0, 400, 700, 30, 0.75f * kPi, -kPi / 4}, {7, 1, 300, 700, 20, 0.75f * kPi, -kPi / 4},
      {7, 2, 200, 700, 15, 0.75f * kPi, -kPi / 4}, {8, 0, 200, 600, 30, -kPi / 4, 0.75f * kPi},
      {8, 1, 100, 600, 20, -kPi / 4, 0.75f * kPi}, {8, 2, 100, 700, 15, -kPi / 4, 0.75f * kPi},
  };
  const std::set<i32> humpFrames = {15, 30, 90, 105, 120, 180, 195, 210, 270, 285, 300, 360, 375, 390, 450, 465, 480};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " difficulty " << c.difficulty);
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    StageSounds().clear();
    Hold();
    gPlayState.difficulty = c.difficulty;
    Enter(c.phase, 1);
    std::vector<i32> fired, expected;
    int loud = 0, expectedLoud = 0;
    for (i32 f = 1; f <= 760; ++f) {
      const size_t before = MissileList.size();
      const u32 state = CrtRandState();
      const size_t sounds = StageSounds().size();
      Step();
      const int draws = DrawsBetween(state, CrtRandState());
      const bool missile = f >= c.from && f <= c.to && f % c.every == 0;
      const bool hump = c.phase == 8 && humpFrames.count(f);
      EXPECT_EQ(draws, (missile ? (c.difficulty == 2 ? 2 : 1) : 0) + (hump ? 2 : 0)) << "frame " << f;
      if (missile) expected.push_back(f);
      if (missile && f % 20 == 0) ++expectedLoud;
      if (MissileList.size() > before) fired.push_back(f);
      for (size_t i = sounds; i < StageSounds().size(); ++i) loud += StageSounds()[i] == 20;
    }
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(loud, expectedLoud);
    ASSERT_FALSE(MissileList.empty());
    for (const MissileRecord& m : MissileList) {
      EXPECT_EQ(m.type, 5001);
      EXPECT_EQ(m.side, 2);
      EXPECT_EQ(m.owner, (ObjectHandle)-1);
      EXPECT_NEAR(hypotf(m.position.x, m.position.y), 500.0f, 0.01f);
      EXPECT_LE(fabsf(AngleDiff(c.base, atan2f(m.position.y, m.position.x))), 0.5001f);
      const f32 off = fabsf(m.heading - c.heading);
      if (c.difficulty == 2) {
        EXPECT_LE(off, 0.2001f);
      } else {
        EXPECT_EQ(off, 0.0f);
      }
    }
  }
}

// The origin's r comes first, then the HARD heading, then the hump's x and y.
TEST_F(Stage5Test, BarrageTwoDrawsMissileThenHumpInOrder) {
  gPlayState.difficulty = 2;
  Hold();
  Enter(8, 105);  // a missile and a hump
  const u32 state = CrtRandState();
  Step();
  CrtSrand(state);
  const f32 r = GetRandomFloat(-0.5f, 0.5f);
  const f32 spread = GetRandomFloat(-0.2f, 0.2f);
  const f32 x = GetRandomFloat(-300.0f, 300.0f);
  const f32 y = GetRandomFloat(-200.0f, 200.0f);
  ASSERT_EQ(MissileList.size(), 1u);
  f32 v[2] = {500.0f, 0.0f};
  VectorRotate(v, -kPi / 4 + r);
  EXPECT_EQ(MissileList[0].position.x, v[0]);
  EXPECT_EQ(MissileList[0].position.y, v[1]);
  EXPECT_EQ(MissileList[0].heading, 0.75f * kPi + spread);
  ASSERT_EQ(EnemyTable.size(), 2u);
  const EnemyRecord& hump = EnemyTable[1];
  EXPECT_EQ(hump.kind, 200);
  EXPECT_EQ(hump.routine, 200);
  EXPECT_EQ(hump.subStep, 100);
  EXPECT_EQ(hump.hittable, 1);
  EXPECT_EQ(hump.position[0], x);
  EXPECT_EQ(hump.position[1], y);
}

// Wave 2's humps keep their reversed x bounds: x lies between -200 and 0, drawn before y.
TEST_F(Stage5Test, WaveTwoHumpsDrawXFromReversedBounds) {
  Hold();
  Enter(2, 500);
  const u32 state = CrtRandState();
  Step();
  CrtSrand(state);
  const f32 x = GetRandomFloat(0.0f, -200.0f);
  const f32 y = GetRandomFloat(-200.0f, 200.0f);
  ASSERT_EQ(EnemyTable.size(), 2u);
  EXPECT_EQ(EnemyTable[1].position[0], x);
  EXPECT_EQ(EnemyTable[1].position[1], y);
  EXPECT_LE(x, 0.0f);
  EXPECT_GE(x, -200.0f);
}

// The skip-ahead windows: wave 1 on its trolls alone, wave 5 on a clear field.
TEST_F(Stage5Test, SkipsJumpOnlyInsideTheirWindows) {
  struct Case {
    u32 phase, from;
    i32 holder;  // the event of a record left in the table, 0 none
    u32 to;
  };
  const Case cases[] = {
      {1, 500, 20, 501}, {1, 501, 20, 2001}, {1, 1999, 20, 2001}, {1, 700, 10, 701},
      {5, 200, 0, 201},  {5, 201, 0, 551},   {5, 549, 0, 551},    {5, 300, 20, 301},
      {5, 800, 0, 801},  {5, 801, 0, 1901},  {5, 1899, 0, 1901},  {5, 1000, 20, 1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " from " << c.from);
    std::vector<EnemyRecord>().swap(EnemyTable);
    if (c.holder) EnemyCreateStage5(c.holder);
    She().comboClock = 1;
    Enter(c.phase, c.from);
    Step();
    EXPECT_EQ(gPlayState.phaseFrames, c.to);
    EXPECT_EQ(gPlayState.phase, c.phase);
    if (c.phase == 5 && c.to == 1901) {
      EXPECT_EQ(She().comboClock, 0);
    }
  }
  // After wave 1's jump the fan's markers come at 2100.
  std::vector<EnemyRecord>().swap(EnemyTable);
  std::vector<EffectRecord>().swap(EffectList);
  Hold();
  Enter(1, 600);
  int frames = 0;
  while (EffectList.empty() && frames < 200) {
    Step();
    ++frames;
  }
  EXPECT_EQ(frames, 101);
  ASSERT_EQ(EffectList.size(), 1u);
  EXPECT_EQ(EffectList[0].type, 930);
  EXPECT_FLOAT_EQ(EffectList[0].pos.x, -100.0f * cosf(-1.5f) - 150.0f);
  EXPECT_FLOAT_EQ(EffectList[0].pos.y, 200.0f * sinf(-1.5f));
}

// Wave 1's opening sweep: two markers a step, the odd steps on the inner line, one beep a step.
TEST_F(Stage5Test, WaveOneSweepPutsTwoMarkersEveryFifthFrame) {
  Enter(1, 1);
  for (int i = 0; i < 50; ++i) Step();
  ASSERT_EQ(EffectList.size(), 20u);
  EXPECT_EQ(std::count(StageSounds().begin(), StageSounds().end(), 54), 10);
  EXPECT_EQ(EffectList[0].pos.x, 270.0f);  // k = 1
  EXPECT_EQ(EffectList[0].pos.y, 225.0f);
  EXPECT_EQ(EffectList[1].pos.x, -270.0f);
  EXPECT_EQ(EffectList[1].pos.y, -225.0f);
  EXPECT_EQ(EffectList[2].pos.x, 320.0f);  // k = 2
  EXPECT_EQ(EffectList[19].pos.y, 225.0f);
}

TEST_F(Stage5Test, BossEntranceWaitsForAClearFieldAndHerRecovery) {
  She().position = {-100.0f, 0.0f, 0.0f};
  She().action = 12;
  Enter(8, 1100);
  Step();
  EXPECT_EQ(gPlayState.phase, 8u);
  EXPECT_TRUE(EnemyTable.empty());
  She().action = 0;
  gPlayState.playClockRunning = 1;
  Step();
  EXPECT_EQ(gPlayState.phase, 11u);
  EXPECT_EQ(g_talk.talkNumber, 52);
  const i32 b = EnemyFindById(BossUniqueId);
  ASSERT_GE(b, 0);
  EXPECT_EQ(EnemyTable[(size_t)b].routine, 900);
  EXPECT_EQ(EnemyTable[(size_t)b].position[0], -200.0f);
  EXPECT_EQ(She().action, 2);
  EXPECT_EQ(She().control, 0x3E);
  EXPECT_FLOAT_EQ(She().scriptSpeed, 2.0f);
  EXPECT_EQ(gPlayState.playClockRunning, 0);
  // The battle starts after frame 100 once talk 52 is over.
  g_talk.active = 1;
  while (gPlayState.phaseFrames < 100) Step();
  Step();
  EXPECT_EQ(She().scriptSpeed, 0.0f);
  EXPECT_EQ(She().control, 64);
  EXPECT_EQ(gPlayState.phase, 11u);
  g_talk.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 16u);
  EXPECT_EQ(EnemyTable[(size_t)EnemyFindById(BossUniqueId)].routine, 810);
  EXPECT_EQ(gPlayState.bossGaugeShown, 1);
  EXPECT_EQ(gPlayState.playClockRunning, 1);
  // The boss at 950 ends the battle.
  EnemyTable[(size_t)EnemyFindById(BossUniqueId)].routine = 950;
  Step();
  EXPECT_EQ(gPlayState.phase, 12u);
  EXPECT_EQ(She().action, 2);
  EXPECT_EQ(She().control, 0x3E);
  EXPECT_EQ(gPlayState.playClockRunning, 0);
}

// Phase 12 with the boss at 950: talk 53 at frame 99, then the laser on exactly one frame of
// line 17 (state 20, tenth frame), with its slow motion.
TEST_F(Stage5Test, ClosingTalkFiresOneLaserOnLineSeventeen) {
  EnemyCreateStage5(1000);
  const i32 b = EnemyFindById(BossUniqueId);
  EnemyTable[(size_t)b].routine = 950;
  Enter(12, 99);
  Step();
  EXPECT_EQ(gPlayState.phaseFrames, 1001u);
  EXPECT_EQ(g_talk.talkNumber, 53);
  g_talk.active = 1;
  int lasers = 0;
  for (i32 line : {16, 17}) {
    for (i32 state : {TALK_PICTURE, TALK_TEXT}) {
      for (i32 sf = 0; sf <= 20; ++sf) {
        g_talk.line = line;
        g_talk.state = state;
        g_talk.stateFrames = sf;
        gSlow.frames = 0;
        const size_t before = LaserList.size();
        Step();
        if (LaserList.size() > before) {
          ++lasers;
          EXPECT_EQ(line, 17);
          EXPECT_EQ(state, TALK_TEXT);
          EXPECT_EQ(sf, 10);
          EXPECT_EQ(gSlow.frames, 150);
        }
        EXPECT_EQ(EnemyTable[(size_t)b].routine, 950);
      }
    }
  }
  EXPECT_EQ(lasers, 1);
  ASSERT_EQ(LaserList.size(), 1u);
  EXPECT_EQ(LaserList[0].type, 6000);
  EXPECT_EQ(LaserList[0].pos.x, -100.0f);
  EXPECT_EQ(LaserList[0].pos.y, 240.0f);
  EXPECT_FLOAT_EQ(LaserList[0].angle, -kPi / 2);
}

TEST_F(Stage5Test, ClosingTalkLinesMoveTheBossAndHerPose) {
  struct Case {
    u8 active;
    i32 line, stateFrames;
    i32 pose;
    bool departs;  // the boss at 950 goes to 990
    f32 light;
    f32 x;         // her x after the frame, from 0
  };
  const Case cases[] = {
      {1, 16, 0, 0, false, 1.0f, 0.0f},  {1, 17, 0, 0, false, 1.0f, 0.0f},  {1, 18, 0, 11, true, 0.1f, 0.0f},
      {1, 19, 50, 0, true, 1.0f, 0.0f},  {1, 19, 51, 6, true, 1.0f, -0.5f}, {1, 20, 0, 0, true, 1.0f, 0.0f},
      {0, 5, 0, 0, true, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line << " active " << (int)c.active);
    std::vector<EnemyRecord>().swap(EnemyTable);
    EnemyCreateStage5(1000);
    EnemyTable[0].routine = 950;
    EnemyTable[0].stepTimer = 7;
    gBackground50.lightLevel = 1.0f;
    She().poseOverride = 3;
    She().position.x = 0.0f;
    g_talk.active = c.active;
    g_talk.line = c.line;
    g_talk.state = TALK_TEXT;
    g_talk.stateFrames = c.stateFrames;
    Enter(12, 1500);
    Step();
    EXPECT_EQ(She().poseOverride, c.pose);
    EXPECT_EQ(EnemyTable[0].routine, c.departs ? 990 : 950);
    EXPECT_EQ(EnemyTable[0].stepTimer, c.departs ? 0 : 7);
    EXPECT_EQ(gBackground50.lightLevel, c.light);
    EXPECT_EQ(She().position.x, c.x);
    EXPECT_EQ(gPlayState.phase, 12u);  // the boss is not finished
  }
  // She stops edging away at x -50.
  She().position.x = -50.0f;
  g_talk.active = 1;
  g_talk.line = 19;
  g_talk.stateFrames = 60;
  Step();
  EXPECT_EQ(She().position.x, -50.0f);
  EXPECT_EQ(She().poseOverride, 0);
}

TEST_F(Stage5Test, StageEndsOnlyWithTheBossFinishedAndTheTalkOver) {
  struct Case {
    i32 routine;
    u8 talking;
    bool ends;
  };
  for (const Case c : {Case{999, 1, false}, Case{990, 0, false}, Case{999, 0, true}}) {
    SCOPED_TRACE(c.routine);
    std::vector<EnemyRecord>().swap(EnemyTable);
    EnemyCreateStage5(1000);
    EnemyTable[0].routine = c.routine;
    She().score = 100;
    She().comboPoints = 12345;
    gPlayState.endRequest = 0;
    gFade.active = 0;
    g_talk.active = c.talking;
    g_talk.line = 25;
    Enter(12, 1200);
    Step();
    EXPECT_EQ(gPlayState.endRequest, c.ends ? 1 : 0);
    EXPECT_EQ(gPlayState.phase, c.ends ? 29u : 12u);
    EXPECT_EQ(She().score, c.ends ? 100 + 10000 + 6172 : 100);
    if (c.ends) {
      EXPECT_EQ(gPlayState.phaseFrames, 1u);
      EXPECT_EQ(gFade.active, 1);
      EXPECT_EQ(gPlayState.endReason, 0u);
    }
  }
}

// Phase 15 gives a caution marker to the bouq's body and its outer parts that are left.
TEST_F(Stage5Test, WaveSixMarksTheBouqAndItsOuterParts) {
  Enter(15, 500);
  Step();
  ASSERT_EQ(EnemyTable.size(), 7u);
  EXPECT_EQ(EnemyTable[0].routine, 500);
  EXPECT_EQ(EnemyTable[0].position[1], 1000.0f);
  EXPECT_EQ(EnemyTable[0].aux, 0.0125f);
  EXPECT_EQ(EnemyTable[1].subStep, 100);
  EXPECT_EQ(EnemyTable[1].routine, 510);  // the first pass alone gives it 512
  EnemyTable.erase(EnemyTable.begin() + 3);  // one outer part destroyed
  MessageList.clear();
  Enter(15, 600);
  Step();
  ASSERT_EQ(MessageList.size(), 4u);
  EXPECT_EQ(MessageList[0].enemyId, EnemyTable[0].uniqueId);
  for (const MessageRecord& m : MessageList) EXPECT_EQ(m.kind, 4);
}
