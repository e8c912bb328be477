// The alte boss and its fourth-difficulty variant, pattern by pattern.
#include <cmath>

#include "game/shell/geometry.h"
#include "tests/game/boss/boss_fixture.h"

// From (-400, 0) the walk takes 300 frames; with no talk the next run starts the battle.
TEST_F(BossTest, AlteEntryWalksInAndWaitsForTheTalk) {
  for (i32 (*ai)(i32) : {BossAiAlte, BossAiAlteSpecial}) {
    MakeBoss(EnemyCreateStage1, ai, 900, -400.0f, 0.0f);
    Boss().hittable = 0;
    g_talk.active = 1;
    for (int n = 0; n < 300; ++n) Frame();
    EXPECT_EQ(Boss().position[0], -100.0f);
    for (int n = 0; n < 20; ++n) Frame();
    EXPECT_EQ(Boss().routine, 900);
    EXPECT_EQ(Boss().hittable, 0);
    g_talk.active = 0;
    Frame();
    EXPECT_EQ(Boss().hittable, 1);
    EXPECT_EQ(Boss().step, 1);
    EXPECT_EQ(Boss().routine, ai == BossAiAlte ? 100 : 450);
    EXPECT_EQ(Boss().stepTimer, 1);
    Clear();
    SetUp();
  }
}

// Pattern 10's draws in order (tx, ty, n), the glide they give, and the companion call.
TEST_F(BossTest, AlteRepositionDrawsAndGlide) {
  struct Case {
    f32 x, y;
    const char* ty;  // the range of the y draw
    f32 tx0, ty0;    // the target for draws of 0 and 0
  };
  const Case cases[] = {{50.0f, 20.0f, "f(-100,100)", 160.0f, -120.0f}, {-50.0f, -20.0f, "f(-60,60)", -160.0f, 100.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    MakeBoss(EnemyCreateStage1, BossAiAlte, 10, c.x, c.y);
    calls_.scriptedFloats = {0.0f, 0.0f};
    calls_.scriptedInts = {50};
    RunAt(10, 1);
    EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-80,80)", c.ty, "i(0,100)"}));
    EXPECT_EQ(Boss().stepTimer, 300 - 150 + 1);
    EXPECT_FLOAT_EQ(Boss().heading, std::atan2(c.ty0 - c.y, c.tx0 - c.x));
    // Alone in the table: the companion joins at the boss.
    ASSERT_EQ(EnemyTable.size(), 2u);
    EXPECT_EQ(EnemyTable[1].uniqueId, 12);
    EXPECT_EQ(EnemyTable[1].speed, 5.0f);
    EXPECT_EQ(EnemyTable[1].position[0], c.x);
    // The glide runs 150 frames more after its first, then the next pattern is chosen: one
    // step of the 150 past the target.
    EXPECT_EQ(RunPattern(200), 150);
    EXPECT_NEAR(Boss().position[0], c.x + (c.tx0 - c.x) * 151.0f / 150.0f, 0.01f);
    EXPECT_NEAR(Boss().position[1], c.y + (c.ty0 - c.y) * 151.0f / 150.0f, 0.01f);
    Clear();
    SetUp();
  }
  // With another record the companion stays away; the variant asks only for a kind-900 record.
  MakeBoss(EnemyCreateStage1, BossAiAlte, 10);
  EnemyTable.push_back(EnemyRecord{});
  RunAt(10, 1);
  EXPECT_EQ(EnemyTable.size(), 2u);
  Clear();
  SetUp();
  MakeBoss(EnemyCreateStage1, BossAiAlteSpecial, 10);
  EnemyTable.push_back(EnemyRecord{});
  RunAt(10, 1);
  ASSERT_EQ(EnemyTable.size(), 3u);
  EXPECT_EQ(EnemyTable[2].kind, 900);
}

// Pattern 200 on frame 10: 2k missiles from -pi round, then sound 16; ends on frame 50.
TEST_F(BossTest, AlteMissileRingByDifficulty) {
  for (u32 d = 0; d < 3; ++d) {
    SCOPED_TRACE(d);
    gPlayState.difficulty = d;
    MakeBoss(EnemyCreateStage1, BossAiAlte, 200, 30.0f, 40.0f);
    Boss().angle = 1.0f;
    RunAt(200, 10);
    const size_t k = 3 + d;
    ASSERT_EQ(MissileList.size(), 2 * k);
    EXPECT_EQ(MissileList[0].heading, -kPi);
    for (size_t n = 0; n < 2 * k; ++n)
      EXPECT_FLOAT_EQ(MissileList[n].heading, ((f32)n - (f32)k) * kPi / (f32)k) << n;
    EXPECT_EQ(calls_.Starting("sound"), (std::vector<std::string>{"sound 16"}));
    Boss().stepTimer = 49;
    Frame();
    EXPECT_EQ(Boss().routine, 200);
    Frame();
    EXPECT_NE(Boss().routine, 200);
    EXPECT_EQ(MissileList.size(), 2 * k);
    Clear();
    SetUp();
  }
}

// The aimed burst: one bullet a frame from 50 to 100, ending by difficulty; the variant's
// bullets are 1901 and its frame 20 jumps to 40.
TEST_F(BossTest, AlteGunBurst) {
  struct Case {
    i32 (*ai)(i32);
    u32 difficulty;
    i32 end;
    const char* bullet;
  };
  const Case cases[] = {{BossAiAlte, 0, 200, "beam 1900"}, {BossAiAlte, 2, 120, "beam 1900"},
                        {BossAiAlteSpecial, 3, 120, "beam 1901"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage1, c.ai, 100);
    Boss().step = c.ai == BossAiAlteSpecial ? 3 : 2;  // the next pattern differs
    RunAt(100, 1);
    EXPECT_EQ(Boss().angle, 0.0f);  // aimed at the heroine on her right
    const int frames = RunPattern(300);
    EXPECT_EQ(frames, (c.ai == BossAiAlteSpecial ? c.end - 20 : c.end) - 1);
    const std::vector<std::string> beams = calls_.Starting("beam");
    ASSERT_EQ(beams.size(), 51u);
    EXPECT_EQ(beams[0], c.bullet);
    EXPECT_EQ(Count("effect 1900"), 17u);  // the frames 51 to 99 that are multiples of 3
    EXPECT_EQ(calls_.Starting("sound"), (std::vector<std::string>{"sound 39", "sound 38", "sound 38"}));
    Clear();
    SetUp();
  }
}

// Pattern 300: 2k minions, each given the boss's position and its own heading; the table is
// full before every creation.
TEST_F(BossTest, AlteMinionRing) {
  struct Case {
    i32 (*ai)(i32);
    u32 difficulty;
    size_t k;
    i32 routine;
  };
  const Case cases[] = {{BossAiAlte, 0, 3, 0}, {BossAiAlte, 2, 5, 0}, {BossAiAlteSpecial, 3, 4, 911}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage1, c.ai, 300, 70.0f, -30.0f);
    RunAt(300, 20);
    ASSERT_EQ(EnemyTable.size(), 1 + 2 * c.k);
    for (size_t n = 1; n < EnemyTable.size(); ++n) {
      const EnemyRecord& m = EnemyTable[n];
      EXPECT_EQ(m.position[0], 70.0f);
      EXPECT_EQ(m.position[1], -30.0f);
      EXPECT_FLOAT_EQ(m.heading, ((f32)n - 1.0f - (f32)c.k) * kPi / (f32)c.k);
      EXPECT_EQ(m.angle, m.heading);
      if (c.routine) {
        EXPECT_EQ(m.routine, c.routine);
      }
    }
    Clear();
    SetUp();
  }
}

// The charge: the wind-up on frame 1, the capped rush on frame 30, the stop on F, the end on
// 100 at every difficulty (60 for the variant's).
TEST_F(BossTest, AlteCharge) {
  struct Case {
    i32 (*ai)(i32);
    u32 difficulty;
    i32 routine, stop, end;
    f32 cap;
  };
  const Case cases[] = {{BossAiAlte, 0, 500, 70, 100, 20.0f},
                        {BossAiAlte, 1, 501, 50, 100, 20.0f},
                        {BossAiAlte, 2, 502, 45, 100, 20.0f},
                        {BossAiAlteSpecial, 3, 500, 45, 60, 30.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage1, c.ai, c.routine, -300.0f, 0.0f);
    Her().position = {700.0f, 0.0f, 0.0f};  // 1000 away: the cap holds
    Boss().stepTimer = 1;
    const int frames = RunPattern(200);
    EXPECT_EQ(frames, c.end);
    EXPECT_EQ(calls_.Starting("slow"), (std::vector<std::string>{"slow 150"}));
    EXPECT_EQ(Count("effect 20") + Count("effect 21"), 54u);
    EXPECT_EQ(Count("effect 1910"), 1u);
    EXPECT_EQ(calls_.Starting("sound"), (std::vector<std::string>{"sound 6", "sound 37"}));
    // Rushed at cap x 0.85 from frame 30 to the stop.
    EXPECT_NEAR(Boss().position[0], -300.0f + c.cap * 0.85f * (f32)(c.stop - 30), 0.05f);
    Clear();
    SetUp();
  }
}

// The variant's defeat: 902 stands, backs away from frame 100, and on frame 200 ends in 990
// unless she is within 30, also on that frame after it set 990.
TEST_F(BossTest, AlteVariantCatchesTheHeroine) {
  struct Case {
    i32 t;
    f32 herX;
    i32 action;
    i32 routine;
  };
  const Case cases[] = {{50, 100.0f, 0, 902},  {200, 100.0f, 0, 990}, {50, 20.0f, 0, 910},
                        {200, 25.0f, 0, 910},  {50, 20.0f, 12, 910}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t * 1000 + c.herX);
    gPlayState.difficulty = 3;
    MakeBoss(EnemyCreateStage1, BossAiAlteSpecial, 902);
    Her().position = {c.herX, 0.0f, 0.0f};
    Her().action = c.action;
    Her().control = 0;
    const size_t before = EnemyTable.size();
    RunAt(902, c.t);
    EXPECT_EQ(Boss().routine, c.routine);
    const bool caught = c.routine == 910 && c.action != 12;
    EXPECT_EQ(Her().action, caught ? 13 : c.action);
    EXPECT_EQ(Her().control, caught ? 0x7E : 0);
    EXPECT_EQ(Her().position.x, caught ? Boss().position[0] : c.herX);
    EXPECT_EQ(calls_.Starting("bgm"), caught ? std::vector<std::string>{"bgm 0 1"} : std::vector<std::string>{});
    EXPECT_EQ(gPlayState.playerGaugesShown, caught ? 0 : 1);
    EXPECT_EQ(gPlayState.bossGaugeShown, caught ? 0 : 1);
    EXPECT_EQ(EnemyTable.size() > before, caught);  // the event-55 record
    Clear();
    SetUp();
  }
  // Frame 400 of 910: she is down.
  MakeBoss(EnemyCreateStage1, BossAiAlteSpecial, 910);
  RunAt(910, 400);
  EXPECT_EQ(Her().hp, 0);
  EXPECT_EQ(Her().action, 12);
  EXPECT_EQ(Her().actionFrame, 300);
}

// 901 glides to 902 after 100 frames and gives her control back.
TEST_F(BossTest, AlteVariantHeldGlideHandsOver) {
  MakeBoss(EnemyCreateStage1, BossAiAlteSpecial, 901, 100.0f, 0.0f);
  Boss().heading = kPi;
  Boss().speed = 2.0f;
  Her().action = 2;
  Her().scriptSpeed = 3.0f;
  Boss().stepTimer = 1;
  EXPECT_EQ(RunPattern(200), 100);
  EXPECT_EQ(Boss().routine, 902);
  EXPECT_NEAR(Boss().position[0], -100.0f, 0.01f);
  EXPECT_EQ(Her().action, 0);
  EXPECT_EQ(Her().scriptSpeed, 0.0f);
}

// Effects of a kind the pool refuses are not written into: the defeat, the capture and the
// caught heroine's bursts run clean with every effect refused, and draw the same numbers.
TEST_F(BossTest, RefusedEffectsAreNotWrittenInto) {
  gPlayState.difficulty = 3;
  MakeBoss(EnemyCreateStage1, BossAiAlteSpecial, 990);
  calls_.Refuse(CallKind::Effect);
  for (i32 t : {1, 101}) RunAt(990, t);
  Boss().routine = 910;
  for (i32 t = 200; t <= 400; ++t) RunAt(910, t);
  EXPECT_TRUE(EffectList.empty());
  EXPECT_EQ(Count("effect 911 -> -1"), 1u);
  EXPECT_EQ(Count("effect 51 -> -1"), 16u + 12u);
  // 32 in the defeat; in 910 two for each of the 16 bursts and one for each of the 68 particles.
  EXPECT_EQ(calls_.draws.size(), 32u + 32u + 68u);
}

// The variant's drones, its double missile pairs and its quick charges.
TEST_F(BossTest, AlteVariantPatterns) {
  gPlayState.difficulty = 3;
  MakeBoss(EnemyCreateStage1, BossAiAlteSpecial, 450, 10.0f, 20.0f);
  Boss().step = 1;
  calls_.scriptedFloats = {0.25f, -0.25f};
  RunAt(450, 10);
  ASSERT_EQ(EnemyTable.size(), 3u);
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-0.25,0.25)", "f(-0.25,0.25)"}));
  EXPECT_EQ(EnemyTable[1].kind, 950);
  EXPECT_EQ(EnemyTable[1].position[0], 60.0f);
  EXPECT_EQ(EnemyTable[1].position[1], 70.0f);
  EXPECT_FLOAT_EQ(EnemyTable[1].heading, 0.25f + kPi / 4.0f);
  EXPECT_EQ(EnemyTable[1].subStep, 100);
  EXPECT_EQ(EnemyTable[1].aux, 0.005f);
  EXPECT_EQ(EnemyTable[1].scaleX, 0.0f);
  EXPECT_EQ(EnemyTable[2].position[1], -30.0f);
  EXPECT_FLOAT_EQ(EnemyTable[2].heading, -0.25f - kPi / 4.0f);
  EXPECT_EQ(EnemyTable[2].aux, -0.005f);
  EXPECT_EQ(RunPattern(100), 40);

  Clear();
  SetUp();
  gPlayState.difficulty = 3;
  MakeBoss(EnemyCreateStage1, BossAiAlteSpecial, 400);
  Boss().stepTimer = 1;
  EXPECT_EQ(RunPattern(100), 50);
  EXPECT_EQ(MissileList.size(), 16u);
  EXPECT_EQ(calls_.Starting("sound"), (std::vector<std::string>{"sound 16"}));

  for (i32 routine : {510, 520}) {
    SCOPED_TRACE(routine);
    Clear();
    SetUp();
    gPlayState.difficulty = 3;
    MakeBoss(EnemyCreateStage1, BossAiAlteSpecial, routine, 0.0f, 0.0f);
    Her().position = {150.0f, 0.0f, 0.0f};
    Boss().stepTimer = 1;
    EXPECT_EQ(RunPattern(100), routine == 510 ? 30 : 50);
    EXPECT_NEAR(Boss().position[0], 10.0f * 0.85f * 14.0f, 0.01f);
    EXPECT_EQ(calls_.Starting("sound"), (std::vector<std::string>{"sound 37"}));
  }
}

// Pattern 210's volleys and sounds by difficulty.
TEST_F(BossTest, AlteMissilePairsByDifficulty) {
  struct Case {
    u32 difficulty;
    size_t missiles, sounds;
    const char* draw;
  };
  const Case cases[] = {{0, 8, 4, "f(-0.5,0.5)"}, {1, 14, 4, "f(-0.5,0.5)"}, {2, 18, 4, "f(-0.7,0.7)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage1, BossAiAlte, 210);
    Boss().stepTimer = 1;
    EXPECT_EQ(RunPattern(100), 50);
    EXPECT_EQ(MissileList.size(), c.missiles);
    EXPECT_EQ(Count("sound 16"), c.sounds);
    ASSERT_EQ(calls_.draws.size(), c.missiles / 2);
    EXPECT_EQ(calls_.draws[0], c.draw);
    // Each pair leaves mirrored: r and pi - r.
    EXPECT_FLOAT_EQ(MissileList[1].heading, kPi - MissileList[0].heading);
    Clear();
    SetUp();
  }
}

// Pattern 20: the aim snaps on 180 with sound 39 and the burst runs only while she holds a
// lock, by difficulty; the glide of n = 200 starts the window's frames from 100.
TEST_F(BossTest, AlteLockedBurstByDifficulty) {
  struct Case {
    i32 (*ai)(i32);
    u32 difficulty;
    bool locked;
    size_t bullets;
  };
  const Case cases[] = {{BossAiAlte, 0, true, 0},         {BossAiAlte, 1, true, 11}, {BossAiAlte, 2, true, 21},
                        {BossAiAlte, 2, false, 0},        {BossAiAlteSpecial, 3, true, 21},
                        {BossAiAlteSpecial, 3, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty * 10 + c.locked);
    gPlayState.difficulty = c.difficulty;
    if (c.locked) AddLockMarker();
    MakeBoss(EnemyCreateStage1, c.ai, 20, 0.0f, 0.0f);
    EnemyTable.push_back(EnemyRecord{});  // no companion
    Her().position = {0.0f, 200.0f, 0.0f};
    calls_.scriptedFloats = {0.0f, 0.0f};
    calls_.scriptedInts = {100};
    Boss().stepTimer = 1;
    EXPECT_EQ(RunPattern(300), 201);  // frame 1, then 101 to 300
    EXPECT_EQ(Count("beam 1900"), c.bullets);
    EXPECT_EQ(Count("sound 39"), 1u);
    EXPECT_EQ(Count("sound 38"), c.bullets ? 1u : 0u);
    Clear();
    SetUp();
  }
}
