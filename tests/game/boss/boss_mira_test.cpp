// The mira boss and its fourth-difficulty variant, pattern by pattern.
#include <cmath>

#include "game/boss/boss_mira.h"
#include "game/shot/laser.h"
#include "tests/game/boss/boss_fixture.h"

namespace {

constexpr f32 kPiF = 3.14159265f;

// Orbiters as the summons leave them: kind 1100, routine 1100, subStep 100, fixed IDs.
void AddOrbiter(i32 id, i32 subStep = 100, i32 kind = 1100) {
  const i32 m = EnemyCreateStage3(1100);
  ASSERT_GE(m, 0);
  EnemyTable[(size_t)m].kind = kind;
  EnemyTable[(size_t)m].routine = kind;
  EnemyTable[(size_t)m].subStep = subStep;
  EnemyTable[(size_t)m].uniqueId = id;
}

}  // namespace

// The choices one after the other (no pattern runs between them): the difficulty-0 passes over
// the lasers from below and plays the side laser as one from below.
TEST_F(BossTest, MiraChoices) {
  struct Case {
    u32 difficulty;
    i32 hp;
    std::vector<i32> routines, steps;
  };
  const Case cases[] = {
      {0, 9000, {10, 850, 10, 100, 10, 10, 850}, {0, 1, 2, 4, 5, 0, 1}},
      {1, 9000, {10, 850, 10, 700, 100, 10, 700, 10}, {0, 1, 2, 3, 4, 5, 6, 0}},
      {0, 5000, {10, 90, 850, 10, 700, 100, 10, 860, 10}, {10, 11, 12, 13, 14, 15, 16, 17, 10}},
      {2, 5000, {10, 90, 850, 10, 710, 100}, {10, 11, 12, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty * 10000 + (u32)c.hp);
    SetUp();
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage3, BossAiMira, -1);
    Boss().hp = c.hp;
    Boss().step = c.hp < 6000 ? 9 : -1;
    for (size_t n = 0; n < c.routines.size(); ++n) {
      Boss().routine = -1;
      Frame();
      EXPECT_EQ(Boss().routine, c.routines[n]) << n;
      EXPECT_EQ(Boss().step, c.steps[n]) << n;
      EXPECT_EQ(Boss().stepTimer, 1);
    }
    TearDown();
  }
}

// A send-off with no orbiter left goes back to the summons at 20; with one it is played.
TEST_F(BossTest, MiraSendsOnlyWhatItHas) {
  gPlayState.difficulty = 0;
  MakeBoss(EnemyCreateStage3, BossAiMira, -1);
  Boss().hp = 1000;
  Boss().step = 22;
  Frame();
  EXPECT_EQ(Boss().routine, 800);
  EXPECT_EQ(Boss().step, 20);
  Boss().routine = -1;
  Frame();
  EXPECT_EQ(Boss().routine, 60);
  EXPECT_EQ(Boss().step, 21);

  AddOrbiter(20);
  Boss().step = 22;
  Boss().routine = -1;
  Frame();
  EXPECT_EQ(Boss().routine, 810);
  EXPECT_EQ(Boss().step, 23);
}

// The aimed fan: pairs of missiles with a beam each, the missiles at speed 10.
TEST_F(BossTest, MiraAimedFan) {
  struct Case {
    u32 difficulty;
    std::vector<i32> frames;
    f32 firstSpread;  // k * s of the first volley
  };
  const Case cases[] = {{0, {38, 41, 44, 47, 50}, 0.9f},
                        {1, {32, 34, 36, 38, 40, 42, 44}, 0.84f},
                        {2, {30, 32, 34, 36, 38, 40, 42, 44}, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    SetUp();
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage3, BossAiMira, 100, -100.0f, 0.0f);
    Boss().stepTimer = 1;
    std::vector<i32> fired;
    for (int n = 0; n < 100 && Boss().routine == 100; ++n) {
      const size_t before = MissileList.size();
      const i32 t = Boss().stepTimer;
      Frame();
      if (MissileList.size() != before) {
        fired.push_back(t);
        EXPECT_EQ(MissileList.size(), before + 2);
      }
    }
    EXPECT_EQ(fired, c.frames);
    EXPECT_EQ(MissileList.size(), 2 * c.frames.size());
    EXPECT_EQ(Count("beam 3950"), 2 * c.frames.size());
    ASSERT_FALSE(MissileList.empty());
    EXPECT_EQ(MissileList[0].type, 3900u);
    EXPECT_FLOAT_EQ(MissileList[0].speed, 10.0f);
    // The heroine stands right of the boss: the fan opens around angle 0.
    EXPECT_NEAR(MissileList[0].heading, c.firstSpread, 1e-4f);
    EXPECT_NEAR(MissileList[1].heading, -c.firstSpread, 1e-4f);
    EXPECT_NE(Boss().routine, 100);
    TearDown();
  }
}

// The summons: untouchable from frame 1 to 149, the orbiters on frame 10 with the fixed IDs and
// even headings, the blur and slow motion on frame 1.
TEST_F(BossTest, MiraSummonsOrbiters) {
  for (u32 d : {0u, 2u}) {
    SCOPED_TRACE(d);
    SetUp();
    gPlayState.difficulty = d;
    MakeBoss(EnemyCreateStage3, BossAiMira, 800, 50.0f, 100.0f);
    Boss().stepTimer = 1;
    Boss().hp = 1000;
    Boss().step = 20;
    int frames = 0;
    while (Boss().routine == 800 && frames < 200) {
      EXPECT_FLOAT_EQ(Boss().hitShape.shape.radius, frames == 0 ? 30.0f : 0.0f) << frames;
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, 150);
    EXPECT_FLOAT_EQ(Boss().hitShape.shape.radius, 30.0f);
    EXPECT_EQ(Boss().immuneMask, 0x60u);
    const i32 count = 3 + (i32)d;
    EXPECT_EQ(EnemyCountByKind(1100), count);
    for (i32 n = 0; n < count; ++n) {
      const i32 o = EnemyFindById(20 + n);
      ASSERT_GE(o, 0);
      EXPECT_EQ(EnemyTable[(size_t)o].routine, 1100);
      EXPECT_EQ(EnemyTable[(size_t)o].subStep, 100);
      EXPECT_FLOAT_EQ(EnemyTable[(size_t)o].heading, (f32)n / (f32)count * 2.0f * kPiF);
    }
    EXPECT_EQ(Count("slow 150"), 1u);
    EXPECT_EQ(Count("blur 100 100 2 0"), 1u);
    EXPECT_EQ(Count("effect 2"), 1u + 9u * 6u);  // effect 25, then the sprays' 20s and 21s
    EXPECT_EQ(Boss().routine, 60);
    EXPECT_EQ(Boss().step, 21);
    TearDown();
  }
}

// The send-off takes the first orbiter not yet going down; with none it only aims.
TEST_F(BossTest, MiraSendOff) {
  gPlayState.difficulty = 1;
  MakeBoss(EnemyCreateStage3, BossAiMira, 810);
  Boss().stepTimer = 1;
  Boss().step = 23;
  Boss().hp = 1000;
  AddOrbiter(20, 900);
  AddOrbiter(21);
  AddOrbiter(22);
  EXPECT_EQ(RunPattern(200), 100);
  EXPECT_EQ(EnemyTable[(size_t)EnemyFindById(20)].kind, 1100);
  const EnemyRecord& sent = EnemyTable[(size_t)EnemyFindById(21)];
  EXPECT_EQ(sent.kind, 1150);
  EXPECT_EQ(sent.routine, 1150);
  EXPECT_EQ(sent.subStep, 100);
  EXPECT_EQ(EnemyTable[(size_t)EnemyFindById(22)].kind, 1100);
  EXPECT_EQ(Count("sound 22"), 1u);

  Clear();
  SetUp();
  MakeBoss(EnemyCreateStage3, BossAiMira, 810);
  Boss().stepTimer = 1;
  AddOrbiter(20, 900);
  EXPECT_EQ(RunPattern(200), 100);
  EXPECT_EQ(EnemyTable[(size_t)EnemyFindById(20)].kind, 1100);
  EXPECT_EQ(Count("sound 22"), 0u);
}

// The blink: the jump lands 75 beside the heroine, mirrored inside x = +-300, y inside +-200.
TEST_F(BossTest, MiraBlinkLanding) {
  struct Case {
    f32 bossX, herX, herY;
    f32 x, y;
  };
  const Case cases[] = {{0.0f, 200.0f, 0.0f, 275.0f, 0.0f},
                        {250.0f, 200.0f, 50.0f, 125.0f, 50.0f},
                        {100.0f, 250.0f, 300.0f, 175.0f, 200.0f},
                        {300.0f, 260.0f, -250.0f, 185.0f, -200.0f},
                        {-300.0f, -260.0f, 0.0f, -185.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bossX * 1000 + c.herX);
    SetUp();
    MakeBoss(EnemyCreateStage3, BossAiMira, 90, c.bossX, 0.0f);
    Boss().stepTimer = 1;
    Her().position = {c.herX, c.herY, 0.0f};
    for (int n = 0; n < 20; ++n) Frame();
    EXPECT_FLOAT_EQ(Boss().position[0], c.x);
    EXPECT_FLOAT_EQ(Boss().position[1], c.y);
    EXPECT_FLOAT_EQ(Boss().scaleX, 0.05f);
    EXPECT_EQ(Boss().mirror, c.x < c.herX ? 1 : 0);
    EXPECT_EQ(Boss().hittable, 0);
    EXPECT_EQ(RunPattern(100), 20);
    EXPECT_EQ(Boss().hittable, 1);
    EXPECT_EQ(Boss().mirror, 0);
    EXPECT_FLOAT_EQ(Boss().scaleX, 1.0f);
    TearDown();
  }
}

// The entry sinks a unit a frame, waits for the talk, then blinks; the first table entry
// afterwards is position 1's.
TEST_F(BossTest, MiraEntry) {
  for (i32 (*ai)(i32) : {BossAiMira, BossAiMiraSpecial}) {
    SetUp();
    MakeBoss(EnemyCreateStage3, ai, 900, -100.0f, 300.0f);
    g_talk.active = 1;
    for (int n = 0; n < 305; ++n) Frame();
    EXPECT_EQ(Boss().routine, 900);
    EXPECT_FLOAT_EQ(Boss().position[1], -1.0f);
    g_talk.active = 0;
    Frame();
    EXPECT_EQ(Boss().routine, 90);
    EXPECT_EQ(Boss().hittable, 1);
    EXPECT_EQ(RunPattern(100), ai == BossAiMira ? 40 : 80);
    EXPECT_EQ(Boss().routine, ai == BossAiMira ? 850 : 360);
    EXPECT_EQ(Boss().step, 1);
    TearDown();
  }
}

// The glides jump to frame 300 - n and end on frame 300: n + 1 frames, each a step of a
// 1/n of the way, so the boss ends one step past its target. The difficulty-2 third section
// draws n again.
TEST_F(BossTest, MiraGlideLength) {
  struct Case {
    u32 difficulty;
    i32 step;
    std::vector<i32> ints;
    int n;
    std::vector<std::string> draws;
  };
  const Case cases[] = {
      {0, 0, {37}, 137, {"f(-80,80)", "f(-60,60)", "i(0,100)"}},
      {2, 5, {37}, 137, {"f(-80,80)", "f(-60,60)", "i(0,100)"}},
      {2, 24, {37, 10}, 60, {"f(-80,80)", "f(-60,60)", "i(0,100)", "i(0,50)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetUp();
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage3, BossAiMira, 10, -100.0f, -50.0f);
    Boss().stepTimer = 1;
    Boss().step = c.step;
    Boss().hp = c.step >= 20 ? 1000 : 9000;
    calls_.scriptedInts.assign(c.ints.begin(), c.ints.end());
    calls_.scriptedFloats = {40.0f, 20.0f};
    EXPECT_EQ(RunPattern(400), c.n + 1);
    ASSERT_GE(calls_.draws.size(), c.draws.size());
    EXPECT_EQ(std::vector<std::string>(calls_.draws.begin(), calls_.draws.begin() + (long)c.draws.size()), c.draws);
    // Left of x = 0 and below it: the target is (40 - 160, 20 + 100) = (-120, 120).
    EXPECT_NEAR(Boss().position[0], -120.0f - 20.0f / (f32)c.n, 0.01f);
    EXPECT_NEAR(Boss().position[1], 120.0f + 170.0f / (f32)c.n, 0.01f);
    EXPECT_EQ(MissileList.size(), c.difficulty == 0 ? 3u : (c.difficulty == 2 ? 12u : 9u));
    TearDown();
  }
}

// The defeat tells the normal boss's orbiters by their fixed IDs; the variant tells none.
TEST_F(BossTest, MiraDefeat) {
  for (i32 (*ai)(i32) : {BossAiMira, BossAiMiraSpecial}) {
    SetUp();
    gPlayState.difficulty = ai == BossAiMira ? 0 : 3;
    MakeBoss(EnemyCreateStage3, ai, 990);
    Boss().stepTimer = 1;
    AddOrbiter(20);
    AddOrbiter(22);
    AddOrbiter(23);
    EXPECT_EQ(RunPattern(400), 300);
    EXPECT_EQ(Boss().routine, 999);
    const bool told = ai == BossAiMira;
    EXPECT_EQ(EnemyTable[(size_t)EnemyFindById(20)].step, told ? 999 : 0);
    EXPECT_EQ(EnemyTable[(size_t)EnemyFindById(22)].step, told ? 999 : 0);
    EXPECT_EQ(EnemyTable[(size_t)EnemyFindById(23)].step, 0);  // beyond the three of difficulty 0
    EXPECT_EQ(Count("particle 1006"), 20u);
    EXPECT_EQ(Count("effect 902"), 16u);
    TearDown();
  }
}

// The lasers: from below through (r, 0) and from the left through (0, r); the variant's pairs.
TEST_F(BossTest, MiraLasers) {
  struct Case {
    i32 (*ai)(i32);
    i32 routine;
    std::vector<f32> floats;
    std::vector<Vector3> at;  // where each laser starts
  };
  const f32 c0 = 300.0f * std::cos(kPiF / 2.0f), s0 = 300.0f;
  const Case cases[] = {
      {BossAiMira, 700, {0.0f, 120.0f}, {{120.0f - c0, -s0, 0.0f}}},
      {BossAiMira, 710, {0.0f, -50.0f}, {{-300.0f, -50.0f, 0.0f}}},
      {BossAiMiraSpecial, 700, {0.0f, 40.0f, 0.0f, 60.0f}, {{-40.0f - c0, -s0, 0.0f}, {60.0f - c0, -s0, 0.0f}}},
      {BossAiMiraSpecial, 710, {0.0f, 100.0f, 0.0f, 70.0f}, {{-300.0f, -100.0f, 0.0f}, {300.0f, 70.0f, 0.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    SetUp();
    gPlayState.difficulty = c.ai == BossAiMira ? 1 : 3;
    MakeBoss(EnemyCreateStage3, c.ai, c.routine);
    Boss().stepTimer = 1;
    std::vector<LaserRecord>().swap(LaserList);
    calls_.scriptedFloats.assign(c.floats.begin(), c.floats.end());
    EXPECT_EQ(RunPattern(100), 50);
    ASSERT_EQ(LaserList.size(), c.at.size());
    for (size_t n = 0; n < c.at.size(); ++n) {
      EXPECT_NEAR(LaserList[n].pos.x, c.at[n].x, 0.01f) << n;
      EXPECT_NEAR(LaserList[n].pos.y, c.at[n].y, 0.01f) << n;
    }
    std::vector<LaserRecord>().swap(LaserList);
    TearDown();
  }
}

// The variant's choice: the second section starts at 20, a 60 with no orbiter plays 500 on
// the same position.
TEST_F(BossTest, MiraSpecialChoices) {
  gPlayState.difficulty = 3;
  MakeBoss(EnemyCreateStage3, BossAiMiraSpecial, -1);
  Boss().hp = 5000;
  Boss().step = 7;
  Frame();
  EXPECT_EQ(Boss().routine, 50);
  EXPECT_EQ(Boss().step, 20);
  Boss().step = 21;
  Boss().routine = -1;
  Frame();
  EXPECT_EQ(Boss().routine, 500);
  EXPECT_EQ(Boss().step, 22);
  AddOrbiter(20);
  Boss().step = 21;
  Boss().routine = -1;
  Frame();
  EXPECT_EQ(Boss().routine, 60);
}

// The last third opens from any position below 40: every orbiter and diver goes down, 95 blinks
// above the arena and hands over to the raid, the raid makes its eight raiders and gives the
// heroine her combo clock back, and the sequence goes on at 40.
TEST_F(BossTest, MiraSpecialThirdSectionOpening) {
  gPlayState.difficulty = 3;
  MakeBoss(EnemyCreateStage3, BossAiMiraSpecial, -1);
  AddOrbiter(20);
  AddOrbiter(21, 100, 1150);
  AddOrbiter(22, 900);
  Boss().hp = 2999;
  Boss().step = 30;
  Frame();
  EXPECT_EQ(Boss().routine, 95);
  EXPECT_EQ(Boss().step, 61);
  for (i32 id : {20, 21, 22}) {
    const EnemyRecord& e = EnemyTable[(size_t)EnemyFindById(id)];
    EXPECT_EQ(e.kind, 1100) << id;
    EXPECT_EQ(e.subStep, 900) << id;
    EXPECT_EQ(e.hp, 999) << id;
  }
  Her().comboClock = 1;
  EXPECT_EQ(RunPattern(200), 80);
  EXPECT_EQ(Boss().routine, 800);
  EXPECT_EQ(Boss().stepTimer, 1);
  EXPECT_EQ(Her().comboClock, 0);
  EXPECT_FLOAT_EQ(Boss().position[0], 0.0f);
  EXPECT_FLOAT_EQ(Boss().position[1], 400.0f);
  EXPECT_EQ(MissileList.size(), 10u);
  EXPECT_EQ(Count("beam 3950"), 20u);

  std::vector<i32> raidFrames;
  int frames = 0;
  while (Boss().routine == 800 && frames < 1000) {
    const size_t before = EnemyTable.size();
    const i32 t = Boss().stepTimer;
    Frame();
    ++frames;
    if (EnemyTable.size() > before) {
      raidFrames.push_back(t);
      const EnemyRecord& r = EnemyTable.back();
      EXPECT_EQ(r.routine, 1190);
      EXPECT_EQ(r.subStep, 200);
      EXPECT_EQ(r.kind, 1100);
      EXPECT_GE(r.uniqueId, 100);
    }
  }
  EXPECT_EQ(frames, 800);
  EXPECT_EQ(raidFrames, (std::vector<i32>{200, 240, 280, 320, 360, 400, 440, 480}));
  EXPECT_EQ(Count("effect 930"), 22u);
  EXPECT_EQ(Her().comboClock, 1);
  EXPECT_FLOAT_EQ(Boss().position[1], 200.0f);
  EXPECT_EQ(Boss().routine, 550);
  EXPECT_EQ(Boss().step, 40);
}

// Sending one orbiter every 60 frames while any is left; the end 200 frames after the last run.
TEST_F(BossTest, MiraSpecialSendsOneByOne) {
  struct Case {
    i32 orbiters;
    std::vector<i32> sentAt;  // frames since the start at which a diver left
    int frames;
  };
  const Case cases[] = {{0, {}, 200}, {3, {20, 80, 140}, 320}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orbiters);
    SetUp();
    gPlayState.difficulty = 3;
    MakeBoss(EnemyCreateStage3, BossAiMiraSpecial, 610);
    Boss().stepTimer = 1;
    AddOrbiter(40, 900);
    for (i32 n = 0; n < c.orbiters; ++n) AddOrbiter(20 + n);
    std::vector<i32> sent;
    int frames = 0;
    while (Boss().routine == 610 && frames < 1000) {
      const i32 divers = EnemyCountByKind(1150);
      Frame();
      ++frames;
      if (EnemyCountByKind(1150) != divers) sent.push_back(frames);
    }
    EXPECT_EQ(sent, c.sentAt);
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(EnemyTable[(size_t)EnemyFindById(40)].kind, 1100);
    TearDown();
  }
}

// A missing heroine: the line in the log, nothing run, the index given back.
TEST_F(BossTest, MiraWithoutTheHeroine) {
  for (i32 (*ai)(i32) : {BossAiMira, BossAiMiraSpecial}) {
    SetUp();
    MakeBoss(EnemyCreateStage3, ai, 100);
    Boss().stepTimer = 38;
    PlayerList.clear();
    Frame();
    EXPECT_TRUE(MissileList.empty());
    EXPECT_NE(log_.find("\x81\xa3"), std::string::npos);
    TearDown();
  }
}
