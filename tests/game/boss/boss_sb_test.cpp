// The sb boss and its fourth-difficulty variant, pattern by pattern.
#include <cmath>

#include "game/boss/boss_sb.h"
#include "game/effect/blur.h"
#include "game/shell/mode3d.h"
#include "tests/game/boss/boss_fixture.h"

namespace {

const std::string kTurn = "f(-3.14159,3.14159)";

size_t CountKind(i32 kind) {
  size_t n = 0;
  for (const EnemyRecord& e : EnemyTable) n += e.kind == kind ? 1 : 0;
  return n;
}

}  // namespace

// The battle's boss glides down from y = 200 in 400 frames, waits out the talk, opens with 190
// without the table, and then reads position 1.
TEST_F(BossTest, SbEntryOpensWithTheMines) {
  for (i32 (*ai)(i32) : {BossAiSb, BossAiSbSpecial}) {
    gPlayState.difficulty = ai == BossAiSb ? 0 : 3;
    MakeBoss(EnemyCreateStage6, ai, 900, -150.0f, 200.0f);
    Boss().hp = Boss().maxHp = 900;
    g_talk.active = 1;
    int frames = 0;
    while (Boss().position[1] > 0.0f && frames < 1000) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, 400);
    Frame();
    EXPECT_EQ(Boss().routine, 900);
    g_talk.active = 0;
    Frame();
    EXPECT_EQ(Boss().routine, 190);
    EXPECT_EQ(Boss().stepTimer, 1);
    EXPECT_EQ(Boss().step, 0);
    EXPECT_EQ(RunPattern(200), 100);
    EXPECT_EQ(Boss().step, 1);
    EXPECT_EQ(Boss().routine, ai == BossAiSb ? 210 : 220);
    EXPECT_EQ(Boss().hittable, 1);
    EXPECT_EQ(Count("bgm 14 1"), 1u);
    Clear();
    SetUp();
  }
}

// The mines of 190: how many on each frame and their draws (missile angle first, then the
// point); mine A lies k quarter turns from the heroine at difficulty 0.
TEST_F(BossTest, SbOpeningMines) {
  struct Case {
    u32 difficulty;
    i32 frame;
    std::vector<std::string> draws;
  };
  const std::string a = "f(90,150)", b = "f(100,250)";
  const Case cases[] = {
      {0, 5, {kTurn, a, kTurn, b, kTurn}},
      {0, 25, {}},
      {1, 25, {kTurn, a, kTurn, b, kTurn}},
      {2, 15, {kTurn, a, kTurn, b, kTurn, kTurn, "f(50,320)", "f(100,200)"}},
      {2, 25, {kTurn, a, kTurn, b, kTurn, kTurn, "f(50,320)", "f(100,200)"}},
      {2, 30, {kTurn, "f(0,320)", "f(-200,200)"}},
      {2, 35, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.frame);
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage6, BossAiSb, 190);
    RunAt(190, c.frame);
    EXPECT_EQ(calls_.draws, c.draws);
    EXPECT_EQ(MissileList.size(), c.draws.empty() ? 0u : (c.draws.size() == 3 ? 1u : c.draws.size() > 5 ? 3u : 2u));
    EXPECT_EQ(Count("effect 941"), MissileList.size());
    Clear();
    SetUp();
  }

  // Difficulty 0: k = 1, 3, 2, 4 quarter turns, at the scripted distance 100.
  gPlayState.difficulty = 0;
  MakeBoss(EnemyCreateStage6, BossAiSb, 190);
  const i32 turns[4] = {1, 3, 2, 4};
  for (i32 n = 0; n < 4; ++n) {
    MissileList.clear();
    calls_.scriptedFloats = {0.5f, 100.0f, 0.25f, 200.0f, 0.0f};
    RunAt(190, 5 * (n + 1));
    ASSERT_EQ(MissileList.size(), 2u);
    const MissileRecord& m = MissileList[0];
    const f32 dir = (f32)turns[n] * kPi / 2.0f;
    EXPECT_EQ(m.type, 6900);
    EXPECT_FLOAT_EQ(m.facing, 0.5f);
    EXPECT_FLOAT_EQ(m.position.x, 200.0f + std::cos(dir) * 100.0f);
    EXPECT_FLOAT_EQ(m.position.y, std::sin(dir) * 100.0f);
    EXPECT_FLOAT_EQ(m.anchorPoint.x, m.position.x);
    EXPECT_FLOAT_EQ(m.anchorPoint.y, m.position.y);
    EXPECT_EQ(m.workValue2, 1.0f);
    EXPECT_EQ(m.alpha, 0.0f);
    EXPECT_EQ(m.age, 2000);
    // Mine B at angle 0, distance 200.
    EXPECT_FLOAT_EQ(MissileList[1].position.x, 400.0f);
    EXPECT_FLOAT_EQ(MissileList[1].facing, 0.25f);
  }
  Her().comboClock = 0;
  Boss().hittable = 0;
  RunAt(190, 50);
  EXPECT_EQ(calls_.Starting("bgm"), (std::vector<std::string>{"bgm 14 1"}));
  EXPECT_EQ(Boss().hittable, 1);
  EXPECT_EQ(Her().comboClock, 1);
}

// The pair's draws in order and where each lands; the spin turns on multiples of 20. The
// variant's 195 is the same mines without the music.
TEST_F(BossTest, SbOrbiterPairAndTransitionMines) {
  for (i32 frame : {10, 20}) {
    gPlayState.difficulty = 1;
    MakeBoss(EnemyCreateStage6, BossAiSb, 200);
    calls_.scriptedFloats = {0.25f, 1.0f, 2.0f, -100.0f, 50.0f, 100.0f, -50.0f, -1.0f, -2.0f};
    RunAt(200, frame);
    const std::string pi = kTurn;
    EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-0.5,0.5)", pi, pi, "f(-320,0)", "f(-240,240)", "f(0,320)",
                                                      "f(-240,240)", pi, pi}));
    ASSERT_EQ(MissileList.size(), 2u);
    const MissileRecord& a = MissileList[0];
    const MissileRecord& b = MissileList[1];
    const f32 spin = frame == 20 ? -0.075f : 0.075f;
    EXPECT_EQ(a.type, 6920);
    EXPECT_EQ(a.facing, 1.0f);
    EXPECT_EQ(a.heading, 2.0f);
    EXPECT_EQ(a.anchorPoint.x, -100.0f);
    EXPECT_EQ(a.anchorPoint.y, 50.0f);
    EXPECT_EQ(a.workValue2, spin);
    EXPECT_EQ(a.speed, 0.0f);
    EXPECT_EQ(b.anchorPoint.x, 100.0f);
    EXPECT_EQ(b.anchorPoint.y, -50.0f);
    EXPECT_EQ(b.facing, -1.0f);
    EXPECT_EQ(b.heading, -2.0f);
    EXPECT_EQ(b.workValue2, spin);
    EXPECT_EQ(calls_.Starting("sound"), (std::vector<std::string>{"sound 25 for 5"}));
    Clear();
    SetUp();
  }
  MakeBoss(EnemyCreateStage6, BossAiSbSpecial, 195);
  Boss().hittable = 0;
  for (i32 t = 1; t <= 99; ++t) RunAt(195, t);
  EXPECT_EQ(MissileList.size(), 5u * 3u + 1u);
  EXPECT_EQ(Count("bgm"), 0u);
  EXPECT_EQ(Boss().hittable, 0);
  RunAt(195, 100);
  EXPECT_NE(Boss().routine, 195);
}

// The variant's sections: the first drop into each lower third plays its transition, and 80
// hands over to 800 on its frame 100, after which the table goes on at 41.
TEST_F(BossTest, SbVariantSections) {
  MakeBoss(EnemyCreateStage6, BossAiSbSpecial, -1);
  Boss().maxHp = 900;
  Boss().hp = 599;
  Boss().step = 5;
  Frame();
  EXPECT_EQ(Boss().step, 20);
  EXPECT_EQ(Boss().routine, 195);
  EXPECT_EQ(RunPattern(200), 100);
  EXPECT_EQ(Boss().step, 21);
  EXPECT_EQ(Boss().routine, 220);

  Boss().hp = 299;
  Boss().routine = -1;
  Frame();
  EXPECT_EQ(Boss().step, 40);
  EXPECT_EQ(Boss().routine, 80);
  EXPECT_EQ(RunPattern(200), 100);
  EXPECT_EQ(Boss().routine, 800);
  EXPECT_EQ(Boss().stepTimer, 1);
  EXPECT_NEAR(Boss().position[1], 150.0f, 0.01f);
  EXPECT_EQ(RunPattern(2000), 1000);
  EXPECT_EQ(Boss().step, 41);
  EXPECT_EQ(Boss().routine, 650);
  // The third section wraps to 40, where 10 runs and 80 does not come again.
  Boss().step = 54;
  Boss().routine = -1;
  Frame();
  EXPECT_EQ(Boss().step, 40);
  EXPECT_EQ(Boss().routine, 10);

  // The normal boss has no transitions: the second section wraps at its -1 after 16.
  Clear();
  SetUp();
  MakeBoss(EnemyCreateStage6, BossAiSb, -1);
  Boss().maxHp = 900;
  Boss().hp = 599;
  Boss().step = 16;
  Boss().routine = -1;
  Frame();
  EXPECT_EQ(Boss().step, 10);
  EXPECT_EQ(Boss().routine, 90);
}

// The rush leaves the view; the beam kind follows the trail bit 0x200, the blur starts only
// when none runs, and the pattern ends on frame 1100. Outside both ways it fires both pairs.
TEST_F(BossTest, SbVariantRush) {
  gScreenView.zoom = 1.0f;
  gScreenView.centreX = gScreenView.centreY = 0.0f;
  struct Case {
    u32 status;
    bool blurRunning;
    TypeId kind;
  };
  for (const Case& c : {Case{1, false, 6970}, Case{0x201, false, 6971}, Case{0x101, true, 6970}}) {
    SCOPED_TRACE(c.status);
    MakeBoss(EnemyCreateStage6, BossAiSbSpecial, 700);
    Boss().status = c.status;
    Boss().stepTimer = 1;
    gBlur.active = c.blurRunning ? 1 : 0;
    const int frames = RunPattern(2000);
    EXPECT_GT(Boss().position[0], 370.0f);
    EXPECT_NEAR(Boss().position[1], 0.0f, 0.001f);
    ASSERT_EQ(BeamList.size(), 2u);
    for (const BeamRecord& b : BeamList) {
      EXPECT_EQ(b.type, c.kind);
      EXPECT_EQ(b.facing, 0.0f);
      EXPECT_EQ(b.speed, 20.0f);
    }
    EXPECT_FLOAT_EQ(BeamList[0].heading, -kPi / 2.0f);
    std::vector<std::string> tail = {"sound 33", "slow 60"};
    if (!c.blurRunning) tail.push_back("blur 30 164 1 0");
    EXPECT_EQ(std::vector<std::string>(calls_.calls.end() - (long)tail.size(), calls_.calls.end()), tail);
    // 1100 - 1000 frames after the jump, plus the frames of the flight.
    EXPECT_GT(frames, 100);
    EXPECT_EQ(Boss().step, 1);
    gBlur.active = 0;
    Clear();
    SetUp();
  }
  MakeBoss(EnemyCreateStage6, BossAiSbSpecial, 700, 1000.0f, 1000.0f);
  RunAt(700, 21);
  EXPECT_EQ(BeamList.size(), 4u);
  EXPECT_EQ(Count("sound 33"), 2u);
  EXPECT_EQ(Boss().stepTimer, 1001);
}

// The variant's opener: on frame 10 the pair comes before the first arc; the emitters point
// down to the right on 100 and 500 and down to the left on 300 and 700.
TEST_F(BossTest, SbVariantOpener) {
  MakeBoss(EnemyCreateStage6, BossAiSbSpecial, 800);
  RunAt(800, 10);
  ASSERT_EQ(MissileList.size(), 3u);
  EXPECT_EQ(MissileList[0].type, 6920);
  EXPECT_EQ(MissileList[1].type, 6925);
  EXPECT_EQ(MissileList[2].type, 6110);
  EXPECT_FLOAT_EQ(MissileList[2].heading, MissileList[2].workValue1 + kPi - 0.25f);
  RunAt(800, 15);
  EXPECT_FLOAT_EQ(MissileList[3].heading, MissileList[3].workValue1 - (kPi - 0.25f));
  for (i32 t : {100, 300, 500, 700}) {
    SCOPED_TRACE(t);
    calls_.scriptedFloats = {1.0f};
    const size_t before = EffectList.size();
    calls_.calls.clear();
    RunAt(800, t);
    ASSERT_EQ(Count("effect 6970"), 1u);
    EXPECT_EQ(Count("sound 17"), 1u);
    ASSERT_GT(EffectList.size(), before);
  }
  RunAt(800, 1000);
  EXPECT_NE(Boss().routine, 800);
}

// The normal 800 dismisses the minions alive, then makes the difficulty's ring of them.
TEST_F(BossTest, SbMinionsAndDefeats) {
  gPlayState.difficulty = 2;
  MakeBoss(EnemyCreateStage6, BossAiSb, 300, 10.0f, 20.0f);
  RunAt(300, 20);
  ASSERT_EQ(CountKind(900), 2u);
  RunAt(800, 1);
  for (const EnemyRecord& e : EnemyTable) {
    if (e.kind == 900) {
      EXPECT_EQ(e.subStep, 900);
    }
  }
  RunAt(800, 20);
  ASSERT_EQ(CountKind(900), 8u);
  std::vector<i32> routines;
  for (const EnemyRecord& e : EnemyTable)
    if (e.kind == 900 && e.subStep == 10) {
      routines.push_back(e.routine);
      EXPECT_NEAR(std::hypot(e.position[0] - 10.0f, e.position[1] - 20.0f), 80.0f, 0.01f);
      EXPECT_EQ(e.scaleX, 0.0f);
    }
  EXPECT_EQ(routines, (std::vector<i32>{911, 910, 911, 910, 911, 910}));

  // 990 dismisses them and finishes at frame 300 (or past it); 980 never ends by itself.
  Boss().routine = 990;
  Boss().stepTimer = 1;
  EXPECT_EQ(RunPattern(400), 300);
  EXPECT_EQ(Boss().routine, 999);
  EXPECT_EQ(Count("particle 1002"), 20u);
  for (const EnemyRecord& e : EnemyTable) {
    if (e.kind == 900) {
      EXPECT_EQ(e.subStep, 900);
    }
  }
  Boss().routine = 980;
  Boss().stepTimer = 1;
  EXPECT_EQ(RunPattern(500), 501);
  EXPECT_NEAR(Boss().position[0], -100.0f, 0.01f);
  EXPECT_NEAR(Boss().position[1], 0.0f, 0.01f);

  // With the heroine gone nothing changes.
  PlayerList.clear();
  Boss().stepTimer = 7;
  EXPECT_EQ(BossAiSb(BossIndex()), BossIndex());
  EXPECT_EQ(Boss().stepTimer, 7);
}
