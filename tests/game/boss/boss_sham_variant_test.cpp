// The sham boss at the fourth difficulty: its table, the patterns it plays at third-difficulty
// strength, the guard shards mixed into its cages, rings and barrages, and the zooming finale.
#include <cmath>

#include "game/boss/boss_sham.h"
#include "game/shell/mode3d.h"
#include "game/shot/laser.h"
#include "tests/game/boss/boss_fixture.h"

namespace {

constexpr f32 kPiF = 3.14159274f;

// The create hook with each creation noted among the draws, so the order of draws and
// creations shows in one list.
i32 NotedCreate(i32 event) {
  if (CallRecorder::Current()) CallRecorder::Current()->draws.push_back("create " + std::to_string(event));
  return EnemyCreateStage4(event);
}

struct Made {
  i32 kind, routine;
  f32 x, y, heading, speed;
};
// The records made after the boss, in table order.
std::vector<Made> MadeSince(size_t from) {
  std::vector<Made> out;
  for (size_t n = from; n < EnemyTable.size(); ++n) {
    const EnemyRecord& e = EnemyTable[n];
    out.push_back({e.kind, e.routine, e.position[0], e.position[1], e.heading, e.speed});
  }
  return out;
}

}  // namespace

class ShamVariantTest : public BossTest {
 protected:
  void SetUp() override {
    BossTest::SetUp();
    std::vector<LaserRecord>().swap(LaserList);
    gPlayState.difficulty = 3;
    gScreenView.zoom = 1.0f;
    gPlayState.arenaHalfWidth = 320.0f;
    gPlayState.arenaHalfHeight = 240.0f;
  }
  void TearDown() override {
    std::vector<LaserRecord>().swap(LaserList);
    gScreenView.zoom = 1.0f;
    BossTest::TearDown();
  }
  void Make(i32 routine, f32 x = 0.0f, f32 y = 0.0f) { MakeBoss(EnemyCreateStage4, BossAiShamSpecial, routine, x, y); }
};

// The three sections in turn, each wrapping at its marker; 560 and 565 only in the second, 800
// only in the third, 95 never.
TEST_F(ShamVariantTest, Choices) {
  struct Case {
    i32 hp, step;
    std::vector<i32> routines;
    i32 wrapStep;
  };
  const Case cases[] = {
      {9000, -1, {10, 550, 10, 200, 500, 410, 200, 10, 610, 200, 10}, 0},
      {5999, 9, {300, 10, 600, 200, 565, 410, 10, 300, 560, 410, 10, 200, 300}, 20},
      {2999, 29, {700, 410, 90, 800, 10, 500, 200, 10, 300, 700, 10, 650, 410, 550, 700}, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    SetUp();
    Make(-1);
    Boss().hp = c.hp;
    Boss().step = c.step;
    for (size_t n = 0; n < c.routines.size(); ++n) {
      Boss().routine = -1;
      Frame();
      EXPECT_EQ(Boss().routine, c.routines[n]) << n;
      EXPECT_EQ(Boss().stepTimer, 1);
    }
    EXPECT_EQ(Boss().step, c.wrapStep);
    TearDown();
  }
}

// The routines the battle never reaches at this difficulty run nothing and choose nothing; with
// no heroine the boss is left alone.
TEST_F(ShamVariantTest, UnhandledRoutinesAndMissingHeroine) {
  for (i32 r : {400, 690, 950, 960, 970, 980}) {
    SCOPED_TRACE(r);
    SetUp();
    Make(r, 5.0f, 300.0f);
    Boss().stepTimer = 1;
    for (int n = 0; n < 20; ++n) Frame();
    EXPECT_EQ(Boss().routine, r);
    EXPECT_EQ(Boss().position[0], 5.0f);
    EXPECT_EQ(Boss().position[1], 300.0f);
    EXPECT_EQ(EnemyTable.size(), 1u);
    EXPECT_TRUE(calls_.calls.empty());
    EXPECT_TRUE(calls_.draws.empty());
    TearDown();
  }
  SetUp();
  Make(550, 5.0f, 6.0f);
  PlayerList.clear();
  RunAt(550, 10);
  EXPECT_EQ(EnemyTable.size(), 1u);
  EXPECT_NE(log_.find("\x81\xa3"), std::string::npos);
}

// The moves: 10 brings no fighters, 90 and 95 fly to their points in n + 1 frames.
TEST_F(ShamVariantTest, Moves) {
  Make(10, 0.0f, 0.0f);
  Boss().stepTimer = 1;
  Boss().step = 2;
  EXPECT_LE(RunPattern(301), 201);
  EXPECT_EQ(EnemyCountByKind(3100), 0);
  EXPECT_EQ(Boss().routine, 200);

  struct Case {
    i32 routine;
    f32 ty;
  };
  for (const Case c : {Case{90, 150.0f}, Case{95, 0.0f}}) {
    SCOPED_TRACE(c.routine);
    Boss().routine = c.routine;
    Boss().position[0] = -100.0f;
    Boss().position[1] = c.ty;
    Boss().stepTimer = 1;
    Boss().step = 42;
    Boss().hp = 2000;
    EXPECT_EQ(RunPattern(100), 51);
    EXPECT_NEAR(Boss().position[0], 2.0f, 1e-3f);
    EXPECT_NEAR(Boss().position[1], c.ty, 1e-3f);
    EXPECT_EQ(Boss().routine, 800);
  }
}

// The shots: the long scatter, the crossing and the missiles at third-difficulty strength, and
// the lasers of 700 with a second ring kind between the first.
TEST_F(ShamVariantTest, Shots) {
  Make(100, 0.0f, 0.0f);
  Boss().stepTimer = 1;
  Boss().step = 0;
  EXPECT_EQ(RunPattern(100), 35);
  EXPECT_EQ(BeamList.size(), 10u);  // frames 3 to 30
  EXPECT_EQ(Count("effect 140"), 10u);
  EXPECT_EQ(calls_.draws.size(), 40u);  // x, y, angle, speed factor
  for (const BeamRecord& b : BeamList) {
    EXPECT_EQ(b.target, (ObjectHandle)ManualPlayerId);
    EXPECT_LE(std::fabs(b.position.x), 150.0f);
  }
  EXPECT_EQ(Boss().routine, 550);

  MissileList.clear();
  RunAt(300, 1);
  RunAt(300, 10);
  EXPECT_EQ(MissileList.size(), 3u);
  Boss().stepTimer = 11;
  Boss().step = 0;
  EXPECT_EQ(RunPattern(100), 40);
  EXPECT_EQ(MissileList.size(), 6u);

  calls_.calls.clear();
  Boss().routine = 700;
  Boss().stepTimer = 1;
  Boss().step = 40;
  EXPECT_EQ(RunPattern(300), 200);
  ASSERT_EQ(LaserList.size(), 6u);
  const i32 kinds[6] = {4900, 4901, 4900, 4901, 4900, 4901};  // frames 10, 20, 50, 60, 90, 100
  for (size_t n = 0; n < 6; ++n) EXPECT_EQ(LaserList[n].type, kinds[n]) << n;
  EXPECT_EQ(Count("effect 120"), 6u);
  EXPECT_EQ(Count("sound 31"), 6u);
}

// Two cages of frame 10, 74 records written as made (the table has no spare room): the first
// core on the heroine with plain walls, the second on the boss with guard walls turning back.
TEST_F(ShamVariantTest, TwoCages) {
  Make(500, 30.0f, 40.0f);
  Her().position = {-120.0f, 90.0f, 7.0f};
  RunAt(500, 9);
  const size_t from = EnemyTable.size();
  calls_.draws.clear();
  RunAt(500, 10);
  EXPECT_TRUE(calls_.draws.empty());
  ASSERT_EQ(EnemyTable.size() - from, 74u);
  const EnemyRecord first = EnemyTable[from];
  const EnemyRecord second = EnemyTable[from + 37];
  EXPECT_EQ(first.kind, 2000);
  EXPECT_EQ(first.routine, 2000);
  EXPECT_EQ(first.position[0], -120.0f);
  EXPECT_EQ(first.position[1], 90.0f);
  EXPECT_EQ(first.position[2], 7.0f);
  EXPECT_EQ(second.kind, 2000);
  EXPECT_EQ(second.routine, 2005);
  EXPECT_EQ(second.position[0], 30.0f);
  EXPECT_EQ(second.position[1], 40.0f);
  struct Ring {
    const EnemyRecord& core;
    size_t at;
    i32 kind, routine;
  };
  for (const Ring& r : {Ring{first, from + 1, 2010, 2010}, Ring{second, from + 38, 2020, 2011}}) {
    SCOPED_TRACE(r.kind);
    size_t k = r.at;
    for (i32 row = 0; row < 10; ++row)
      for (i32 col = 0; col < 10; ++col) {
        if (row != 0 && col != 0 && row != 9 && col != 9) continue;
        const EnemyRecord& w = EnemyTable[k++];
        EXPECT_EQ(w.kind, r.kind);
        EXPECT_EQ(w.routine, r.routine);
        EXPECT_EQ(w.scaleX, 2.0f);
        EXPECT_EQ(w.scaleY, 0.0f);
        EXPECT_EQ(w.jointOffset[0], (f32)col * 40.0f - 180.0f);
        EXPECT_EQ(w.jointOffset[1], (f32)row * 40.0f - 180.0f);
        EXPECT_EQ(w.position[0], w.jointOffset[0]);
        EXPECT_EQ(w.position[1], w.jointOffset[1]);
        EXPECT_EQ(w.parentId, r.core.uniqueId);
      }
    EXPECT_EQ(k, r.at + 36);
  }
  EXPECT_EQ(Boss().position[0], 30.0f);
  Boss().stepTimer = 11;
  Boss().step = 0;
  EXPECT_EQ(RunPattern(100), 40);
}

// The ring bursts of frame 10: four rings of 16 in 550, and the two rings of 32 in alternating
// pairs in 565, the slow ring with the kinds swapped.
TEST_F(ShamVariantTest, RingBursts) {
  struct Ring {
    i32 kind;
    f32 angle, speed;
  };
  auto ring550 = [] {
    std::vector<Ring> out;
    const struct {
      i32 kind;
      f32 offset, speed;
    } rings[4] = {{2010, 0.0f, 7.0f}, {2010, kPiF / 16.0f, 4.0f}, {2020, kPiF / 16.0f, 7.0f}, {2020, kPiF / 8.0f, 4.0f}};
    for (const auto& r : rings)
      for (i32 i = -8; i < 8; ++i) out.push_back({r.kind, (f32)i / 8.0f * kPiF + r.offset, r.speed});
    return out;
  };
  auto ring565 = [] {
    std::vector<Ring> out;
    for (i32 k = 0; k < 32; ++k) out.push_back({(k / 2) % 2 == 0 ? 2010 : 2020, (f32)k / 32.0f * 2.0f * kPiF, 7.0f});
    for (i32 k = 0; k < 32; ++k) out.push_back({(k / 2) % 2 == 0 ? 2020 : 2010, (f32)k / 32.0f * 2.0f * kPiF, 4.0f});
    return out;
  };
  struct Case {
    i32 routine;
    std::vector<Ring> rings;
  };
  const Case cases[] = {{550, ring550()}, {565, ring565()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    SetUp();
    Make(c.routine, 40.0f, -30.0f);
    RunAt(c.routine, 9);
    const size_t from = EnemyTable.size();
    RunAt(c.routine, 10);
    const std::vector<Made> made = MadeSince(from);
    ASSERT_EQ(made.size(), c.rings.size());
    for (size_t n = 0; n < made.size(); ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(made[n].kind, c.rings[n].kind);
      EXPECT_EQ(made[n].routine, 2130);
      EXPECT_EQ(made[n].heading, c.rings[n].angle);
      EXPECT_EQ(made[n].speed, c.rings[n].speed);
      EXPECT_EQ(made[n].x, 40.0f);
      EXPECT_EQ(made[n].y, -30.0f);
      EXPECT_EQ(EnemyTable[from + n].aux, 1.5f);
      EXPECT_EQ(EnemyTable[from + n].scaleX, 1.0f);
    }
    Boss().stepTimer = 11;
    Boss().step = 2;
    EXPECT_EQ(RunPattern(200), 110);  // ends at 120
    TearDown();
  }
}

// Rows from both sides and columns both ways, by the drawn set r: the guard shards take the set
// (r + 2) mod 3, so r = 0 and r = 3 share theirs.
TEST_F(ShamVariantTest, RowsAndColumns) {
  struct Case {
    i32 routine, t, r;
    i32 plainKind;
    std::vector<f32> at;  // y of rows, x of columns: the plain ones, then the guards
    f32 from, heading;    // where the plain shards start and go; the guards come the other way for columns
  };
  const f32 down = -kPiF / 2.0f, up = kPiF / 2.0f;
  const Case cases[] = {
      {600, 40, 0, 2010, {-220.0f, -180.0f, 100.0f, 140.0f}, -500.0f, 0.0f},
      {600, 40, 3, 2010, {260.0f, 300.0f, 100.0f, 140.0f}, -500.0f, 0.0f},
      {600, 60, 1, 2010, {20.0f, 60.0f, -140.0f, -100.0f}, 500.0f, kPiF},
      {610, 40, 1, 2010, {-100.0f, -60.0f, -20.0f, -340.0f, -300.0f, -260.0f}, 360.0f, down},
      {610, 60, 2, 2010, {260.0f, 300.0f, 340.0f, 20.0f, 60.0f, 100.0f}, -360.0f, up},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine * 1000 + c.t + c.r * 100);
    SetUp();
    Make(c.routine, 0.0f, 0.0f);
    const size_t from = EnemyTable.size();
    calls_.scriptedInts = {c.r};
    RunAt(c.routine, c.t);
    EXPECT_EQ(calls_.draws, (std::vector<std::string>{"i(0,3)"}));
    const std::vector<Made> made = MadeSince(from);
    ASSERT_EQ(made.size(), c.at.size());
    const size_t half = made.size() / 2;
    for (size_t n = 0; n < made.size(); ++n) {
      SCOPED_TRACE(n);
      const bool guard = n >= half;
      EXPECT_EQ(made[n].kind, guard ? 2020 : 2010);
      if (c.routine == 600) {
        EXPECT_EQ(made[n].routine, 2110);
        EXPECT_EQ(made[n].x, c.from);
        EXPECT_EQ(made[n].y, c.at[n]);
        EXPECT_EQ(made[n].heading, c.heading);
        EXPECT_EQ(made[n].speed, 10.0f);
        EXPECT_EQ(EnemyTable[from + n].aux, 4.0f);
      } else {
        EXPECT_EQ(made[n].routine, 2120);
        EXPECT_EQ(made[n].x, c.at[n]);
        EXPECT_EQ(made[n].y, guard ? -c.from : c.from);
        EXPECT_EQ(made[n].heading, guard ? -c.heading : c.heading);
        EXPECT_EQ(made[n].speed, 7.5f);
        EXPECT_EQ(EnemyTable[from + n].aux, 4.5f);
      }
    }
    TearDown();
  }
}

// The barrages over their whole length: shard counts by kind, fighters, shots and the end.
TEST_F(ShamVariantTest, Barrages) {
  struct Case {
    i32 routine, frames;
    i32 plain, guards, fighters;
    size_t beams;
  };
  const Case cases[] = {
      // 19 volleys of four rows from t = 40 to 400, fighters on multiples of 35 from 70 to 385.
      {600, 500, 38, 38, 10, 0},
      {610, 500, 60, 60, 10, 0},
      // 3 waves of 20 each way; fighters on multiples of 20 from 60 to 400; shots at 10 to 40.
      {650, 700, 60, 60, 18, 4},
      // a spray on multiples of 3 from 51 to 399, the plain ones on multiples of 6.
      {560, 500, 58, 59, 7, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    SetUp();
    Make(c.routine, 0.0f, 0.0f);
    Boss().stepTimer = 1;
    Boss().step = 0;
    EXPECT_EQ(RunPattern(1000), c.frames);
    EXPECT_EQ(EnemyCountByKind(2010), c.plain);
    EXPECT_EQ(EnemyCountByKind(2020), c.guards);
    EXPECT_EQ(EnemyCountByKind(3100), c.fighters);
    EXPECT_EQ(BeamList.size(), c.beams);
    EXPECT_EQ(Count("blur 100 100 2 0"), 1u);
    TearDown();
  }
}

// The diagonal waves start on the line through (-100, 600) and (100, 600), guard shards first
// in wave A and plain shards first in wave B.
TEST_F(ShamVariantTest, DiagonalWaves) {
  Make(650, 0.0f, 0.0f);
  struct Case {
    i32 t;
    i32 kind;
    f32 x, y, heading;
  };
  const f32 c34 = std::cos(-3.0f * kPiF / 4.0f), s34 = std::sin(-3.0f * kPiF / 4.0f);
  const f32 c14 = std::cos(-kPiF / 4.0f), s14 = std::sin(-kPiF / 4.0f);
  const Case cases[] = {
      {10, 2020, -100.0f, 600.0f, -kPiF / 4.0f},
      {14, 2010, c34 * 50.0f - 100.0f, s34 * 50.0f + 600.0f, -kPiF / 4.0f},
      {86, 2010, c34 * 50.0f * 19.0f - 100.0f, s34 * 50.0f * 19.0f + 600.0f, -kPiF / 4.0f},
      {85, 2010, 100.0f, 600.0f, -3.0f * kPiF / 4.0f},
      {89, 2020, c14 * 50.0f + 100.0f, s14 * 50.0f + 600.0f, -3.0f * kPiF / 4.0f},
      {310, 2020, -100.0f, 600.0f, -kPiF / 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const size_t from = EnemyTable.size();
    RunAt(650, c.t);
    const std::vector<Made> made = MadeSince(from);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].kind, c.kind);
    EXPECT_EQ(made[0].routine, 2110);
    EXPECT_EQ(made[0].x, c.x);
    EXPECT_EQ(made[0].y, c.y);
    EXPECT_EQ(made[0].heading, c.heading);
  }
  const size_t from = EnemyTable.size();
  RunAt(650, 90);  // past the end of wave A, between two shards of wave B
  EXPECT_EQ(EnemyTable.size(), from);
}

// A fighter draws x, then y, then is made.
TEST_F(ShamVariantTest, FighterDrawsBeforeItsCreation) {
  Make(600, 50.0f, -20.0f);
  gPlayState.hooks.create = NotedCreate;
  calls_.scriptedFloats = {30.0f, -40.0f};
  RunAt(600, 70);
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-100,100)", "f(-100,100)", "create 3100"}));
  const EnemyRecord& f = EnemyTable[(size_t)EnemyFindByKind(3100)];
  EXPECT_EQ(f.position[0], 80.0f);
  EXPECT_EQ(f.position[1], -60.0f);
  EXPECT_EQ(f.subStep, 100);
}

// The finale: the rings of 72 in triples opening away from the heroine, the missile fans, the
// 4909 shots, and the view and arena growing to 1.25 and back.
TEST_F(ShamVariantTest, Finale) {
  Make(800, 0.0f, 0.0f);
  Her().position = {0.0f, 200.0f, 0.0f};  // straight above: the aim is pi / 2
  Boss().stepTimer = 1;
  Boss().step = 43;
  Boss().hp = 2000;
  std::vector<f32> zooms;
  std::vector<f32> widths, heights;
  size_t ringFrom = 0;
  while (Boss().routine == 800) {
    const i32 t = Boss().stepTimer;
    if (t == 50) ringFrom = EnemyTable.size();
    Frame();
    zooms.push_back(gScreenView.zoom);
    widths.push_back(gPlayState.arenaHalfWidth);
    heights.push_back(gPlayState.arenaHalfHeight);
    if (t == 50) {
      const std::vector<Made> ring = MadeSince(ringFrom);
      ASSERT_EQ(ring.size(), 72u);
      for (size_t n = 0; n < 72; ++n) {
        const i32 i = (i32)n - 36;
        const i32 m = ((i % 6) + 6) % 6;
        EXPECT_EQ(ring[n].kind, m == 5 || m == 0 || m == 1 ? 2020 : 2010) << n;
        EXPECT_EQ(ring[n].routine, 2135);
        EXPECT_EQ(ring[n].heading, (f32)i / 36.0f * kPiF + kPiF / 2.0f - kPiF) << n;
        EXPECT_EQ(ring[n].speed, 7.5f);
        EXPECT_EQ(EnemyTable[ringFrom + n].aux, 2.5f);
      }
    }
    if (t == 100) {
      ASSERT_EQ(MissileList.size(), 6u);
      for (size_t k = 0; k < 6; ++k) EXPECT_EQ(MissileList[k].workValue2, k % 2 == 0 ? 0.01f : -0.01f);
      EXPECT_NEAR(std::hypot(MissileList[0].position.x, MissileList[0].position.y), 10.0f, 1e-4f);
    }
  }
  ASSERT_EQ(zooms.size(), 1000u);
  EXPECT_EQ(Boss().routine, 10);  // the next of the third section
  EXPECT_EQ(Boss().step, 44);
  EXPECT_EQ(EnemyCountByKind(2010) + EnemyCountByKind(2020), 72 * 8);
  EXPECT_EQ(MissileList.size(), 42u);
  EXPECT_EQ(Count("beam 4909"), 25u);  // multiples of 30 from 60 to 780
  EXPECT_EQ(Count("beam 4901"), 0u);
  EXPECT_EQ(Count("slow 100"), 1u);
  // Up by 0.0025 a frame until it stops at 1.25, held, down from frame 900, reset at 1000.
  EXPECT_FLOAT_EQ(zooms[0], 1.0025f);
  EXPECT_NEAR(zooms[99], 1.25f, 1e-4f);
  EXPECT_GE(zooms[99], 1.25f);
  EXPECT_EQ(zooms[898], zooms[99]);
  EXPECT_FLOAT_EQ(zooms[899], zooms[898] - 0.0025f);
  EXPECT_LT(zooms[998], zooms[898]);
  EXPECT_EQ(zooms[999], 1.0f);
  for (size_t n = 0; n < 999; ++n) {
    EXPECT_EQ(widths[n], zooms[n] * 320.0f) << n;
    EXPECT_EQ(heights[n], zooms[n] * 240.0f) << n;
  }
  EXPECT_EQ(widths[999], 320.0f);
  EXPECT_EQ(heights[999], 240.0f);
}
