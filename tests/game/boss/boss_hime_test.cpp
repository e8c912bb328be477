// The stage-8 dispatch and the hime boss, pattern by pattern.
#include <cmath>

#include "game/background/background81.h"
#include "game/boss/boss_hime.h"
#include "game/boss/boss_stage8.h"
#include "game/shell/geometry.h"
#include "game/shot/laser.h"
#include "tests/game/boss/boss_fixture.h"

// Kind 1000 is the hime boss (its entry comes down a pixel a frame); any other kind goes to the
// mrn boss. The index comes back either way.
TEST_F(BossTest, Stage8Dispatch) {
  for (i32 kind : {1000, 2000, 0}) {
    SCOPED_TRACE(kind);
    MakeBoss(EnemyCreateStage6, BossAiStage8, 900, 0.0f, 50.0f);
    Boss().kind = kind;
    Frame();
    EXPECT_EQ(Boss().position[1], kind == 1000 ? 49.0f : 50.0f);
    EXPECT_EQ(BossAiStage8(BossIndex()), BossIndex());
    Clear();
    SetUp();
  }
}

// The choice's adjustments: the draw of 100 early in the first section, and the forms of 250
// and 270 by difficulty.
TEST_F(BossTest, HimeChoiceAdjustments) {
  struct Case {
    u32 difficulty;
    i32 from;
    std::deque<i32> ints;
    i32 routine;
    size_t draws;
  };
  const Case cases[] = {
      {0, 3, {51}, 110, 1}, {0, 3, {50}, 100, 1}, {2, 3, {90}, 110, 1}, {0, 12, {}, 100, 0},
      {0, 0, {}, 250, 0},   {1, 0, {}, 251, 0},   {2, 0, {}, 252, 0},   {0, 31, {}, 270, 0},
      {1, 31, {}, 271, 0},  {2, 31, {}, 272, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.from);
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage6, BossAiStage8, -1);
    Boss().hp = Boss().maxHp = 9000;
    if (c.from >= 20) Boss().hp = 5000;
    Boss().step = c.from;
    calls_.scriptedInts = c.ints;
    Frame();
    EXPECT_EQ(Boss().routine, c.routine);
    EXPECT_EQ(calls_.draws.size(), c.draws);
    Clear();
    SetUp();
  }
}

// The hop lasts n + 1 steps: a step on frame 1 and on every frame from 301 - n to 300.
TEST_F(BossTest, HimeHopTakesOneStepMore) {
  MakeBoss(EnemyCreateStage6, BossAiStage8, 10, 0.0f, 0.0f);
  calls_.scriptedFloats = {0.0f, 0.0f};
  calls_.scriptedInts = {50};
  Boss().stepTimer = 1;
  EXPECT_EQ(RunPattern(400), 101);
  // Target (-160, 100) at a hundredth of the way each step.
  EXPECT_NEAR(Boss().position[0], -160.0f * 1.01f, 0.01f);
  EXPECT_NEAR(Boss().position[1], 100.0f * 1.01f, 0.01f);
  EXPECT_EQ(Boss().step, 1);
}

// The scatter's ring: 18 sets over 16 ways, 18 over 18 and 20 over 20, three beams a set
// delayed 0, 3 and 6 frames, from straight up.
TEST_F(BossTest, HimeScatterRings) {
  struct Case {
    u32 difficulty;
    i32 routine;
    size_t beams;
    i32 ways;
    i32 hop;
  };
  for (const Case& c : {Case{0, 250, 54, 16, 30}, Case{1, 251, 54, 18, 24}, Case{2, 252, 60, 20, 20}}) {
    SCOPED_TRACE(c.routine);
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage6, BossAiStage8, c.routine);
    RunAt(c.routine, 1);
    ASSERT_EQ(BeamList.size(), c.beams);
    EXPECT_EQ(Count("beam 8100"), c.beams);
    EXPECT_EQ(BeamList[0].age, 0);
    EXPECT_EQ(BeamList[1].age, -3);
    EXPECT_EQ(BeamList[2].age, -6);
    EXPECT_FLOAT_EQ(BeamList[0].heading, kPi / 2.0f);
    EXPECT_FLOAT_EQ(BeamList[3].heading, 2.0f * kPi / (f32)c.ways + kPi / 2.0f);
    EXPECT_EQ(MissileList.size(), 2u);
    EXPECT_EQ(MissileList[0].type, 8120);
    EXPECT_EQ(MissileList[1].type, 8125);
    RunAt(c.routine, 1 + c.hop);
    EXPECT_EQ(BeamList.size(), 2 * c.beams);
    Boss().step = 1;  // the next position plays 200
    Boss().stepTimer = 3 * c.hop;
    Frame();
    EXPECT_NE(Boss().routine, c.routine);
    Clear();
    SetUp();
  }
}

// The summons raise the barrier ring on their first frame; 600 fans 2n lasers from its source.
TEST_F(BossTest, HimeSummons) {
  struct Case {
    u32 difficulty;
    i32 routine;
    i32 barrier;
    i32 end;
  };
  for (const Case& c : {Case{0, 400, 900, 1000}, Case{1, 500, 700, 800}, Case{2, 600, 800, 800}}) {
    SCOPED_TRACE(c.routine);
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage6, BossAiStage8, c.routine);
    RunAt(c.routine, 1);
    EXPECT_EQ(Boss().barrierCounter, c.barrier);
    EXPECT_EQ(Count("sound 6"), 1u);
    RunAt(c.routine, c.end - 1);
    EXPECT_EQ(Boss().routine, c.routine);
    RunAt(c.routine, c.end);
    EXPECT_NE(Boss().routine, c.routine);
    Clear();
    SetUp();
  }
  gPlayState.difficulty = 1;
  MakeBoss(EnemyCreateStage6, BossAiStage8, 600);
  RunAt(600, 1);
  calls_.scriptedFloats = {250.0f, 150.0f};
  RunAt(600, 150);
  ASSERT_EQ(LaserList.size(), 16u);
}

// The battle's defeat runs to 999 at frame 300; the story's 980 has no body and stays.
TEST_F(BossTest, HimeDefeats) {
  MakeBoss(EnemyCreateStage6, BossAiStage8, 990);
  Boss().stepTimer = 1;
  EXPECT_EQ(RunPattern(400), 300);
  EXPECT_EQ(Boss().routine, 999);
  EXPECT_EQ(Count("particle 1001"), 10u);
  EXPECT_EQ(Count("particle 1007"), 10u);
  Boss().routine = 980;
  Boss().stepTimer = 1;
  EXPECT_EQ(RunPattern(50), 51);
  EXPECT_EQ(Boss().position[0], 0.0f);
}

// The standing volleys: what each makes on a frame, by difficulty.
TEST_F(BossTest, HimeVolleys) {
  struct Case {
    u32 difficulty;
    i32 routine, frame;
    size_t missiles, beams, lasers;
    std::vector<std::string> effects;  // the emitter calls, in order
  };
  const Case cases[] = {
      {0, 300, 10, 18, 0, 0, {}},
      {1, 300, 10, 22, 0, 0, {}},
      {2, 300, 50, 22, 0, 0, {}},
      {1, 300, 50, 0, 0, 0, {}},
      {0, 300, 80, 0, 72, 0, {}},
      {0, 150, 10, 0, 4, 0, {}},
      {2, 150, 10, 0, 6, 0, {}},
      {0, 350, 5, 0, 0, 0, {}},
      {2, 350, 5, 0, 0, 4, {}},
      {2, 360, 12, 4, 0, 0, {}},
      {1, 280, 12, 2, 0, 0, {}},
      {0, 100, 10, 0, 0, 0, {"effect 8001", "effect 8005"}},
      {2, 100, 20, 0, 0, 0, {"effect 8001"}},
      {1, 110, 20, 0, 0, 0, {"effect 8000", "effect 8000", "effect 8005", "effect 8000", "effect 8000", "effect 8005",
                             "effect 8000", "effect 8000", "effect 8005"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.routine << " " << c.frame);
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage6, BossAiStage8, c.routine);
    RunAt(c.routine, 1);
    MissileList.clear();
    LaserList.clear();
    calls_.calls.clear();
    RunAt(c.routine, c.frame);
    EXPECT_EQ(MissileList.size(), c.missiles);
    EXPECT_EQ(Count("beam"), c.beams);
    EXPECT_EQ(LaserList.size(), c.lasers);
    std::vector<std::string> emitters;
    for (const std::string& s : calls_.Starting("effect 80")) emitters.push_back(s);
    EXPECT_EQ(emitters, c.effects);
    Clear();
    SetUp();
  }
}

// The stream's muzzle lies u behind the boss along its heading and v to the side, turned by the
// shared rotation: exactly, also at a heading whose single-precision cosine or sine rounds
// differently from the shared one's.
TEST_F(BossTest, HimeStreamMuzzleBehindTheBoss) {
  struct Case {
    i32 (*ai)(i32);
    u32 difficulty;
    i32 frame;
  };
  const Case cases[] = {{BossAiStage8, 0, 10}, {BossAiStage8, 2, 12}, {BossAiHimeSpecial, 3, 12}};
  for (const Case& c : cases) {
    for (f32 heading : {0.50000149f, 2.5f, -1.25f}) {
      SCOPED_TRACE(testing::Message() << c.difficulty << " " << heading);
      gPlayState.difficulty = c.difficulty;
      MakeBoss(EnemyCreateStage6, c.ai, 200, 30.0f, -20.0f);
      RunAt(200, 1);
      Boss().heading = heading;
      MissileList.clear();
      calls_.scriptedFloats = {60.0f, 40.0f};
      RunAt(200, c.frame);
      ASSERT_EQ(MissileList.size(), 1u);
      f32 d[2] = {-60.0f, 40.0f};
      VectorRotate(d, heading);
      EXPECT_EQ(MissileList[0].position.x, 30.0f + d[0]);
      EXPECT_EQ(MissileList[0].position.y, -20.0f + d[1]);
      EXPECT_EQ(MissileList[0].facing, heading);
      Clear();
      SetUp();
    }
  }
}

// The fan's backward direction comes twice; the sweep's s is a float division of t - 10.
TEST_F(BossTest, HimeFanAndSweepDirections) {
  gPlayState.difficulty = 0;
  MakeBoss(EnemyCreateStage6, BossAiStage8, 300);
  RunAt(300, 10);
  ASSERT_EQ(MissileList.size(), 18u);
  EXPECT_FLOAT_EQ(MissileList[0].heading, -kPi);
  EXPECT_FLOAT_EQ(MissileList[17].heading, kPi);
  Clear();
  SetUp();
  gPlayState.difficulty = 1;
  MakeBoss(EnemyCreateStage6, BossAiStage8, 280, 0.0f, 0.0f);
  RunAt(280, 1);  // aims at the heroine, straight along +x
  RunAt(280, 12);
  ASSERT_EQ(MissileList.size(), 2u);
  const f32 s = 1.25f * std::cos(2.0f / 40.0f * kPi);
  EXPECT_FLOAT_EQ(MissileList[0].heading, s + 0.5f);
  EXPECT_FLOAT_EQ(MissileList[1].heading, -s - 0.5f);
  EXPECT_EQ(MissileList[0].type, 8165);
}

// The variant's opener toggles the shot set behind a 300-frame barrier, fades the ring in the
// background, and each entry into a lower third opens with it.
TEST_F(BossTest, HimeVariantOpenerAndSections) {
  gPlayState.difficulty = 3;
  MakeBoss(EnemyCreateStage6, BossAiHimeSpecial, 800);
  Boss().hp = Boss().maxHp = 9000;
  Boss().status = 0;
  Boss().barrierCounter = 0;
  gBackground81.ringFadeOn = 0;
  Boss().stepTimer = 1;
  Frame();
  EXPECT_EQ(Boss().status & 0x10u, 0x10u);
  EXPECT_EQ(Boss().barrierCounter, 300);
  EXPECT_EQ(gBackground81.ringFadeOn, 1);
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"sound 62", "sound 6", "slow 300", "blur 200 100 2 0", "effect 25"}));
  EXPECT_EQ(RunPattern(400), 299);
  EXPECT_EQ(Boss().step, 1);
  EXPECT_EQ(Boss().routine, 250);
  RunAt(800, 1);
  EXPECT_EQ(Boss().status & 0x10u, 0u);

  Boss().hp = 5000;
  Boss().step = 3;
  Boss().routine = -1;
  Frame();
  EXPECT_EQ(Boss().step, 20);
  EXPECT_EQ(Boss().routine, 800);
  Boss().hp = 1000;
  Boss().routine = -1;
  Frame();
  EXPECT_EQ(Boss().step, 40);
  EXPECT_EQ(Boss().routine, 800);
}

// The shot set chooses the kinds (the set kinds are stored as their neighbours, 8127 as 8125);
// 260 is kept as it plays, 8120 clear and 8127 set; 400's first comet changes sides with the
// set and the background takes phase 210.
TEST_F(BossTest, HimeVariantShotSets) {
  struct Case {
    i32 routine, frame;
    u32 status;
    TypeId first;
  };
  const Case cases[] = {
      {260, 1, 0, 8120},  {260, 1, 0x10, 8125}, {250, 1, 0, 8120},   {270, 1, 0, 8160},
      {300, 20, 0, 8130}, {280, 12, 0, 8160},  {280, 15, 0x10, 8165}, {350, 12, 0x10, 8150},
      {200, 15, 0, 8125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.routine << " " << c.status);
    MakeBoss(EnemyCreateStage6, BossAiHimeSpecial, c.routine);
    Boss().status = c.status;
    if (c.frame > 1) RunAt(c.routine, 1);
    MissileList.clear();
    RunAt(c.routine, c.frame);
    ASSERT_FALSE(MissileList.empty());
    EXPECT_EQ(MissileList[0].type, c.first);
    Clear();
    SetUp();
  }
  for (u32 status : {0u, 0x10u}) {
    MakeBoss(EnemyCreateStage6, BossAiHimeSpecial, 400);
    Boss().status = status;
    gBackground81.phase = 0;
    RunAt(400, 1);
    EXPECT_EQ(gBackground81.phase, 210);
    EffectList.clear();
    calls_.scriptedFloats = {150.0f};
    RunAt(400, 50);
    ASSERT_EQ(EffectList.size(), 1u);
    EXPECT_EQ(EffectList[0].pos.x, status ? -150.0f : 150.0f);
    Clear();
    SetUp();
  }
}
