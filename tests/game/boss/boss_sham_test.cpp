// The sham boss: its choices, its moves, its fighters, and its entry, exit and defeat routines.
#include <cmath>

#include "game/boss/boss_sham.h"
#include "game/enemy_ai/enemy_ai.h"
#include "tests/game/boss/boss_fixture.h"

namespace {

constexpr f32 kPiF = 3.14159265f;

}  // namespace

// The three sections in turn, each wrapping at its marker.
TEST_F(BossTest, ShamChoices) {
  struct Case {
    i32 hp, step;
    std::vector<i32> routines, steps;
  };
  const Case cases[] = {
      {9000, -1, {10, 550, 200, 10, 500, 410, 200, 10, 610, 200, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
      {6000, 0, {550}, {1}},
      {5999, 9, {300, 200, 600, 200, 550, 410, 200, 300, 650, 410, 300}, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 20}},
      {2999, 29, {700, 410, 90, 690, 500, 200, 300, 700, 650, 410, 550, 700}, {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    SetUp();
    MakeBoss(EnemyCreateStage4, BossAiSham, -1);
    Boss().hp = c.hp;
    Boss().step = c.step;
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

// The return to the centre flies n + 1 frames, so it overshoots by one frame's move, and the
// choice runs in the frame that ends it.
TEST_F(BossTest, ShamReturnToCentre) {
  MakeBoss(EnemyCreateStage4, BossAiSham, 90, -100.0f, 100.0f);
  Boss().stepTimer = 1;
  Boss().hp = 2000;
  Boss().step = 42;
  EXPECT_EQ(RunPattern(100), 51);
  EXPECT_NEAR(Boss().position[0], 2.0f, 1e-3f);
  EXPECT_NEAR(Boss().position[1], 100.0f, 1e-3f);
  EXPECT_EQ(Boss().angle, 0.0f);  // the heroine stands to the right
  EXPECT_EQ(Boss().routine, 690);
  EXPECT_EQ(Boss().step, 43);
}

// Pattern 10 from the middle of the arena: the target lies on the left (x <= 0 counts as the
// left) and above; fighters come on the table's frames that the shortened move reaches.
TEST_F(BossTest, ShamRepositionWithFighters) {
  struct Case {
    u32 difficulty;
    i32 first, last, every;
    f32 r;
  };
  const Case cases[] = {{0, 120, 240, 60, 100.0f}, {1, 100, 250, 50, 100.0f}, {2, 120, 270, 30, 150.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    SetUp();
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage4, BossAiSham, 10, 0.0f, 0.0f);
    Boss().stepTimer = 1;
    Frame();
    EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-80,80)", "f(-60,60)", "i(0,100)"}));
    const i32 n = 301 - Boss().stepTimer;
    ASSERT_GE(n, 100);
    ASSERT_LE(n, 200);
    const f32 tx = std::cos(Boss().heading) * Boss().speed * (f32)n;
    const f32 ty = std::sin(Boss().heading) * Boss().speed * (f32)n;
    EXPECT_GE(tx, -240.0f - 1e-2f);
    EXPECT_LE(tx, -80.0f + 1e-2f);
    EXPECT_GE(ty, 60.0f - 1e-2f);
    EXPECT_LE(ty, 180.0f + 1e-2f);
    i32 expected = 0;
    for (i32 t = 301 - n; t <= 300; ++t)
      if (t >= c.first && t <= c.last && t % c.every == 0) ++expected;
    std::vector<std::pair<f32, f32>> at;
    while (Boss().routine == 10) {
      const size_t before = EnemyTable.size();
      const f32 bx = Boss().position[0];
      const f32 by = Boss().position[1];
      Frame();
      if (EnemyTable.size() > before) at.push_back({bx, by});
    }
    EXPECT_EQ(Boss().stepTimer, 1);
    EXPECT_NEAR(Boss().position[0], tx * (f32)(n + 1) / (f32)n, 0.05f);
    ASSERT_EQ(EnemyCountByKind(3100), expected);
    EXPECT_EQ(Count("effect 130"), (size_t)expected);
    EXPECT_EQ(Count("sound 48"), (size_t)expected);
    size_t k = 0;
    for (const EnemyRecord& e : EnemyTable) {
      if (e.kind != 3100) continue;
      EXPECT_EQ(e.routine, 3100);
      EXPECT_EQ(e.subStep, 100);
      EXPECT_EQ(e.scaleX, 0.0f);
      EXPECT_LE(std::fabs(e.position[0] - at[k].first), c.r);
      EXPECT_LE(std::fabs(e.position[1] - at[k].second), c.r);
      ++k;
    }
    TearDown();
  }
}

// A fighter draws x, then y, then is made: the scripted answers land in that order.
TEST_F(BossTest, ShamFighterDrawOrder) {
  gPlayState.difficulty = 0;
  MakeBoss(EnemyCreateStage4, BossAiSham, 10, 50.0f, -20.0f);
  Boss().heading = 0.0f;
  Boss().speed = 0.0f;
  calls_.scriptedFloats = {30.0f, -40.0f};
  RunAt(10, 120);
  ASSERT_EQ(EnemyCountByKind(3100), 1);
  const EnemyRecord& f = EnemyTable[(size_t)EnemyFindByKind(3100)];
  EXPECT_EQ(f.position[0], 80.0f);
  EXPECT_EQ(f.position[1], -60.0f);
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-100,100)", "f(-100,100)"}));
}

// The battle entry descends to y = 0 and stops; the story appearance arcs down in 151 frames.
TEST_F(BossTest, ShamEntries) {
  MakeBoss(EnemyCreateStage4, BossAiSham, 900, -150.0f, 400.0f);
  for (int n = 0; n < 450; ++n) Frame();
  EXPECT_EQ(Boss().position[1], 0.0f);
  EXPECT_EQ(Boss().position[0], -150.0f);
  EXPECT_EQ(Boss().routine, 900);

  Boss().routine = 950;
  Boss().stepTimer = 0;
  Boss().position[0] = -300.0f;
  Boss().position[1] = 300.0f;
  Frame();
  EXPECT_EQ(Boss().position[1], 300.0f);
  for (int n = 1; n < 200; ++n) Frame();
  EXPECT_NEAR(Boss().position[0], -300.0f + 151 * 1.5f, 1e-3f);
  EXPECT_EQ(Boss().position[1], 0.0f);
  EXPECT_EQ(Boss().routine, 950);
}

// The story exit erases the boss once it is out of view and hands back the index before it, so
// the update goes on with the record that moved into the slot.
TEST_F(BossTest, ShamLeavesAndErasesItself) {
  MakeBoss(EnemyCreateStage4, BossAiSham, 960, 0.0f, 0.0f);
  const i32 other = EnemyCreateStage4(3100);
  ASSERT_EQ(other, 1);
  EnemyTable[1].uniqueId = 777;
  ASSERT_EQ(ai_(0), 0);
  EXPECT_NEAR(Boss().position[1], 0.05f, 1e-6f);
  Boss().position[1] = 2000.0f;
  EnemyTable.shrink_to_fit();
  EXPECT_EQ(ai_(0), -1);
  ASSERT_EQ(EnemyTable.size(), 1u);
  EXPECT_EQ(EnemyTable[0].uniqueId, 777);
  EXPECT_EQ(EnemyFindById(BossUniqueId), -1);
}

// The story defeat walks to (-100, 0) in 100 frames and then stands in 980 with no choice.
TEST_F(BossTest, ShamStoryDefeat) {
  MakeBoss(EnemyCreateStage4, BossAiSham, 970, 100.0f, 100.0f);
  Boss().stepTimer = 1;
  EXPECT_EQ(RunPattern(200), 100);
  EXPECT_EQ(Boss().routine, 980);
  EXPECT_NEAR(Boss().position[0], -100.0f, 1e-2f);
  EXPECT_NEAR(Boss().position[1], 0.0f, 1e-2f);
  EXPECT_EQ(Boss().angle, 0.0f);
  const f32 x = Boss().position[0];
  for (int n = 0; n < 50; ++n) Frame();
  EXPECT_EQ(Boss().routine, 980);
  EXPECT_EQ(Boss().position[0], x);
  EXPECT_TRUE(calls_.draws.empty());
}

// The battle defeat: the flash, the burst of frame 101 with two draws per spoke, then 999.
TEST_F(BossTest, ShamBattleDefeat) {
  MakeBoss(EnemyCreateStage4, BossAiSham, 990, 0.0f, 0.0f);
  Boss().stepTimer = 1;
  for (int n = 0; n < 299; ++n) Frame();
  EXPECT_EQ(Count("effect 900"), 1u);
  EXPECT_EQ(Count("effect 911"), 1u);
  EXPECT_EQ(Count("effect 921"), 1u);
  EXPECT_EQ(Count("effect 902"), 16u);
  EXPECT_EQ(Count("effect 903"), 16u);
  EXPECT_EQ(Count("particle 1004 n5"), 20u);
  EXPECT_EQ(Count("sound 11"), 1u);
  EXPECT_EQ(calls_.draws.size(), 32u);
  EXPECT_EQ(Boss().routine, 990);
  Frame();
  EXPECT_EQ(Boss().routine, 999);
}

// With no heroine the boss is left as it is.
TEST_F(BossTest, ShamWithoutHeroine) {
  MakeBoss(EnemyCreateStage4, BossAiSham, 10, 5.0f, 6.0f);
  PlayerList.clear();
  Frame();
  EXPECT_EQ(Boss().position[0], 5.0f);
  EXPECT_EQ(Boss().routine, 10);
  EXPECT_TRUE(calls_.draws.empty());
  EXPECT_NE(log_.find("\x81\xa3"), std::string::npos);
}

// The scatter, the crossing and the curving missiles at each difficulty: how many shots, which
// frames, and the draws of one shot.
TEST_F(BossTest, ShamShotPatterns) {
  struct Case {
    u32 difficulty;
    size_t scatterBeams, scatterDraws, crossingBeams, missiles;
  };
  // Crossing with n = 100: the frames 400 to 500 on multiples of 50 / 40 / 30.
  const Case cases[] = {{0, 5, 15, 3, 4}, {1, 6, 18, 3, 6}, {2, 8, 32, 3, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    SetUp();
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage4, BossAiSham, 100, 0.0f, 0.0f);
    Boss().hp = 9000;
    Boss().step = 0;
    Boss().stepTimer = 1;
    EXPECT_EQ(RunPattern(100), 30);
    EXPECT_EQ(BeamList.size(), c.scatterBeams);
    EXPECT_EQ(Count("effect 140"), c.scatterBeams);
    EXPECT_EQ(calls_.draws.size(), c.scatterDraws);
    for (const BeamRecord& b : BeamList) EXPECT_EQ(b.target, (ObjectHandle)ManualPlayerId);
    EXPECT_EQ(Boss().routine, 550);

    BeamList.clear();
    calls_.scriptedInts = {0};
    Boss().position[0] = 0.0f;
    Boss().step = 3;
    RunAt(200, 1);
    EXPECT_EQ(Boss().stepTimer, 401);
    EXPECT_GT(std::cos(Boss().heading), 0.0f);  // from x = 0 it crosses to the right
    EXPECT_EQ(RunPattern(200), 100);
    EXPECT_EQ(BeamList.size(), c.crossingBeams);

    MissileList.clear();
    Boss().routine = 300;
    Boss().stepTimer = 1;
    Boss().step = 0;
    EXPECT_EQ(RunPattern(100), 50);
    EXPECT_EQ(MissileList.size(), c.missiles);
    TearDown();
  }
}

// At difficulty 2 the first volley has three missiles, one of them curving the other way.
TEST_F(BossTest, ShamCurvingMissileTurns) {
  gPlayState.difficulty = 2;
  MakeBoss(EnemyCreateStage4, BossAiSham, 300, 0.0f, 0.0f);
  Her().position = {0.0f, 200.0f, 0.0f};
  RunAt(300, 1);
  RunAt(300, 10);
  ASSERT_EQ(MissileList.size(), 3u);
  EXPECT_EQ(MissileList[0].workValue2, 0.0125f);
  EXPECT_EQ(MissileList[1].workValue2, -0.0125f);
  EXPECT_EQ(MissileList[2].workValue2, -0.0125f);
  // Aimed straight up, the first muzzle sits 50 along angle pi / 2 + 2.4.
  EXPECT_NEAR(MissileList[0].position.x, 50.0f * std::cos(kPiF / 2.0f + 2.4f), 1e-3f);
  EXPECT_NEAR(MissileList[0].position.y, 50.0f * std::sin(kPiF / 2.0f + 2.4f), 1e-3f);
}

// The cage of frame 10: one core placed by two draws, x first, and the border walls of each
// ring on it, written as made (the table has no spare room, so a kept record would be stale).
TEST_F(BossTest, ShamCage) {
  struct Case {
    u32 difficulty;
    std::vector<std::pair<i32, f32>> rings;  // (n, c); the second ring turns as 2011
  };
  const Case cases[] = {{0, {{12, 220.0f}}}, {1, {{10, 180.0f}}}, {2, {{10, 180.0f}, {8, 140.0f}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    SetUp();
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage4, BossAiSham, 500, 30.0f, 40.0f);
    RunAt(500, 9);
    calls_.draws.clear();
    calls_.scriptedFloats = {-150.0f, 120.0f};
    RunAt(500, 10);
    EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-200,200)", "f(-200,200)"}));
    ASSERT_EQ(EnemyCountByKind(2000), 1);
    const EnemyRecord core = EnemyTable[(size_t)EnemyFindByKind(2000)];
    EXPECT_EQ(core.routine, 2000);
    EXPECT_EQ(core.position[0], -150.0f);
    EXPECT_EQ(core.position[1], 120.0f);
    std::vector<size_t> walls;
    for (size_t n = 0; n < EnemyTable.size(); ++n)
      if (EnemyTable[n].kind == 2010) walls.push_back(n);
    size_t k = 0;
    for (size_t r = 0; r < c.rings.size(); ++r) {
      const auto [n, off] = c.rings[r];
      for (i32 row = 0; row < n; ++row)
        for (i32 col = 0; col < n; ++col) {
          if (row != 0 && col != 0 && row != n - 1 && col != n - 1) continue;
          ASSERT_LT(k, walls.size());
          const EnemyRecord& w = EnemyTable[walls[k++]];
          EXPECT_EQ(w.routine, r == 0 ? 2010 : 2011);
          EXPECT_EQ(w.scaleX, 2.0f);
          EXPECT_EQ(w.scaleY, 0.0f);
          EXPECT_EQ(w.position[0], (f32)col * 40.0f - off);
          EXPECT_EQ(w.position[1], (f32)row * 40.0f - off);
          EXPECT_EQ(w.jointOffset[0], w.position[0]);
          EXPECT_EQ(w.jointOffset[1], w.position[1]);
          EXPECT_EQ(w.parentId, core.uniqueId);
        }
    }
    EXPECT_EQ(k, walls.size());
    EXPECT_EQ(walls.size(), c.difficulty == 0 ? 44u : c.difficulty == 1 ? 36u : 64u);
    EXPECT_EQ(Boss().position[0], 30.0f);  // the boss found again after the creations
    TearDown();
  }
}

// The summons: wave enemies worth nothing, fighters on their frames, the ring bursts.
TEST_F(BossTest, ShamSummons) {
  struct Case {
    u32 difficulty;
    i32 fighters, shards, burstEnd;
  };
  const Case cases[] = {{0, 4, 16, 60}, {1, 5, 20, 90}, {2, 6, 32, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    SetUp();
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage4, BossAiSham, 400, 10.0f, 20.0f);
    Boss().step = 0;
    Boss().stepTimer = 1;
    EXPECT_EQ(RunPattern(100), 50);
    std::vector<f32> ys;
    for (const EnemyRecord& e : EnemyTable) {
      if (e.routine != 300) continue;
      EXPECT_EQ(e.score, 0);
      EXPECT_EQ(e.reward, 0);
      EXPECT_EQ(e.position[0], 10.0f);
      ys.push_back(e.position[1]);
    }
    EXPECT_EQ(ys, (std::vector<f32>{-80.0f, 120.0f}));
    EXPECT_EQ(Count("sound 48"), 1u);

    Boss().routine = 410;
    Boss().stepTimer = 1;
    Boss().step = 0;
    EXPECT_EQ(RunPattern(100), 60);
    EXPECT_EQ(EnemyCountByKind(3100), c.fighters);

    Boss().routine = 550;
    Boss().stepTimer = 1;
    Boss().step = 1;  // the next choice is 200
    const Vector3 at = {Boss().position[0], Boss().position[1], Boss().position[2]};
    EXPECT_EQ(RunPattern(200), c.burstEnd);
    i32 shards = 0;
    for (const EnemyRecord& e : EnemyTable) {
      if (e.kind != 2010) continue;
      ++shards;
      EXPECT_EQ(e.routine, 2130);
      EXPECT_EQ(e.heading, e.angle);
      EXPECT_EQ(e.aux, 1.5f);
      EXPECT_EQ(e.position[0], at.x);
      EXPECT_EQ(e.position[1], at.y);
    }
    EXPECT_EQ(shards, c.shards);
    TearDown();
  }
}

// Rows and columns: the volleys on the heroine's height or column, and the extra draw of the
// harder difficulties before the aimed replacement.
TEST_F(BossTest, ShamRowsAndColumns) {
  struct Case {
    u32 difficulty;
    std::vector<f32> rowYs;  // the volley of t = 100 with the heroine at y = 0
    std::vector<std::string> rowDraws;
    std::vector<f32> columnXs;  // t = 80 with the heroine at x = 0
  };
  const Case cases[] = {
      {0, {20.0f, 60.0f}, {"i(0,11)"}, {-20.0f, 20.0f}},
      {1, {-20.0f, 20.0f, 60.0f}, {"i(0,11)", "i(1,10)"}, {-20.0f, 20.0f, 60.0f}},
      {2, {-60.0f, -20.0f, 20.0f, 60.0f}, {"i(0,11)", "i(2,10)"}, {-20.0f, 20.0f, 60.0f, 100.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    SetUp();
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage4, BossAiSham, 600, 0.0f, 0.0f);
    Her().position = {0.0f, 0.0f, 0.0f};
    Boss().stepTimer = 99;
    Boss().speed = 0.0f;
    Frame();
    calls_.draws.clear();
    RunAt(600, 100);
    EXPECT_EQ(std::vector<std::string>(calls_.draws.begin(), calls_.draws.begin() + (long)c.rowDraws.size()), c.rowDraws);
    std::vector<f32> ys;
    for (const EnemyRecord& e : EnemyTable) {
      if (e.kind != 2010) continue;
      EXPECT_EQ(e.routine, 2110);
      EXPECT_EQ(e.position[0], -500.0f);
      EXPECT_EQ(e.speed, 10.0f);
      EXPECT_EQ(e.aux, 4.0f);
      ys.push_back(e.position[1]);
    }
    EXPECT_EQ(ys, c.rowYs);

    EnemyTable.resize(1);
    RunAt(610, 80);
    std::vector<f32> xs;
    for (const EnemyRecord& e : EnemyTable) {
      if (e.kind != 2010) continue;
      EXPECT_EQ(e.routine, 2120);
      EXPECT_EQ(e.position[1], 360.0f);
      EXPECT_FLOAT_EQ(e.heading, -kPiF / 2.0f);
      xs.push_back(e.position[0]);
    }
    EXPECT_EQ(xs, c.columnXs);
    TearDown();
  }
}

// The curtain is the same every run: 32 shards, alternating from above and below.
TEST_F(BossTest, ShamCurtainAndSpray) {
  gPlayState.difficulty = 0;
  MakeBoss(EnemyCreateStage4, BossAiSham, 650, 0.0f, 0.0f);
  Boss().stepTimer = 1;
  Boss().step = 0;
  EXPECT_EQ(RunPattern(300), 250);
  i32 above = 0, below = 0;
  for (const EnemyRecord& e : EnemyTable) {
    if (e.kind != 2010) continue;
    (e.position[1] > 0.0f ? above : below) += 1;
  }
  EXPECT_EQ(above, 16);
  EXPECT_EQ(below, 16);
  EXPECT_EQ(BeamList.size(), 3u);  // t = 40, 80 and 120
  EnemyTable.resize(1);

  // The spray: a dismissed kind-3000 record at frame 900, the end at 1000.
  const i32 w = EnemyCreateStage4(3100);
  ASSERT_GE(w, 0);
  EnemyTable[(size_t)w].routine = 3000;
  Boss().routine = 690;
  Boss().stepTimer = 1;
  Boss().step = 0;
  EXPECT_EQ(RunPattern(1100), 1000);
  i32 sprayed = 0;
  for (const EnemyRecord& e : EnemyTable) sprayed += e.routine == 2130 ? 1 : 0;
  EXPECT_EQ(sprayed, 151);  // 50 to 800 on multiples of 5
  const i32 d = EnemyFindByKind(3100);
  ASSERT_GE(d, 0);
  EXPECT_EQ(EnemyTable[(size_t)d].subStep, 900);
}

// The rows of every hundredth frame are aimed at the heroine's height: at y = 0 each lies at
// v = 6, whatever the boss's move in between.
TEST_F(BossTest, ShamRowsAimedEveryHundredFrames) {
  gPlayState.difficulty = 0;
  MakeBoss(EnemyCreateStage4, BossAiSham, 600, 0.0f, 0.0f);
  Her().position = {0.0f, 0.0f, 0.0f};
  for (i32 t : {100, 200, 300, 400}) {
    SCOPED_TRACE(t);
    EnemyTable.resize(1);
    RunAt(600, t);
    std::vector<f32> ys;
    for (const EnemyRecord& e : EnemyTable) {
      if (e.kind != 2010) continue;
      EXPECT_EQ(e.routine, 2110);
      EXPECT_EQ(e.position[0], -500.0f);
      EXPECT_EQ(e.speed, 10.0f);
      EXPECT_EQ(e.aux, 4.0f);
      ys.push_back(e.position[1]);
    }
    EXPECT_EQ(ys, (std::vector<f32>{20.0f, 60.0f}));
  }
}

// Through the enemy update: once the leaving boss erases itself, the record that moved into its
// slot still runs in that frame.
TEST_F(BossTest, ShamLeavingBossHandsItsSlotOn) {
  MakeBoss(EnemyCreateStage4, BossAiSham, 960, 0.0f, 2000.0f);
  gPlayState.hooks.enemyAi = EnemyAiStage4;
  const i32 f = EnemyCreateStage4(3100);
  ASSERT_EQ(f, 1);
  EnemyTable[1].routine = 3100;
  EnemyTable[1].subStep = 100;
  EnemyTable[1].scaleX = 0.0f;
  EnemyTable[1].position[0] = EnemyTable[1].position[1] = 0.0f;
  EnemyTable.shrink_to_fit();
  EnemyUpdate();
  ASSERT_EQ(EnemyTable.size(), 1u);
  EXPECT_EQ(EnemyFindById(BossUniqueId), -1);
  EXPECT_EQ(EnemyTable[0].kind, 3100);
  EXPECT_EQ(EnemyTable[0].age, 1);
  EXPECT_GT(EnemyTable[0].scaleX, 0.0f);
}
