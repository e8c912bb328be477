// The mrn boss: the round arena, the choice with its section openers, the entry and the
// movement patterns.
#include <cmath>

#include "game/boss/boss_mrn.h"
#include "game/boss/boss_stage8.h"
#include "tests/game/boss/boss_fixture.h"

namespace {
i32 Times(const std::vector<std::string>& calls, const std::string& c) {
  i32 n = 0;
  for (const std::string& s : calls) n += s == c;
  return n;
}
}  // namespace

class MrnTest : public BossTest {
 protected:
  void Make(i32 (*ai)(i32), i32 routine, f32 x = 0.0f, f32 y = 0.0f, i32 maxHp = 7500) {
    MakeBoss(EnemyCreateStage8, ai, routine, x, y);
    Boss().kind = 2000;
    Boss().hp = Boss().maxHp = maxHp;
  }
};

// Outside the circle the boss goes back onto it along its bearing; on it, or with no radius,
// it stays.
TEST_F(MrnTest, ArenaClamp) {
  struct Case {
    f32 radius, x, y, wantX, wantY;
  };
  for (const Case& c : {Case{480.0f, 400.0f, 300.0f, 384.0f, 288.0f}, Case{480.0f, 0.0f, 480.0f, 0.0f, 480.0f},
                        Case{0.0f, 400.0f, 300.0f, 400.0f, 300.0f}, Case{480.0f, -600.0f, 0.0f, -480.0f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << c.radius << " " << c.x << " " << c.y);
    gPlayState.arenaRadius = c.radius;
    Make(BossAiMrn, 0, c.x, c.y);
    Frame();
    EXPECT_NEAR(Boss().position[0], c.wantX, 1e-3f);
    EXPECT_NEAR(Boss().position[1], c.wantY, 1e-3f);
    Clear();
    SetUp();
  }
  gPlayState.arenaRadius = 0.0f;
}

// A drop straight into the third section plays 91 at position 40, which chains into the dash
// volley; the fourth-difficulty form opens the second section with 91 and the third with 93.
TEST_F(MrnTest, SectionOpeners) {
  struct Case {
    i32 (*ai)(i32);
    i32 maxHp, hp, from, step, routine;
  };
  const Case cases[] = {
      {BossAiMrn, 7500, 2499, 5, 40, 91},         {BossAiMrn, 7500, 4999, 5, 20, 66},
      {BossAiMrn, 7500, 5000, 5, 6, 56},          {BossAiMrn, 7500, 2499, 40, 41, 11},
      {BossAiMrnSpecial, 9000, 5999, 5, 20, 91},  {BossAiMrnSpecial, 9000, 2999, 20, 40, 93},
      {BossAiMrnSpecial, 9000, 2999, 5, 40, 93},  {BossAiMrnSpecial, 9000, 5999, 20, 21, 11},
      {BossAiMrn, 7500, 7500, 16, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maxHp << " " << c.hp << " " << c.from);
    Make(c.ai, -1, 0.0f, 0.0f, c.maxHp);
    Boss().hp = c.hp;
    Boss().step = c.from;
    Frame();
    EXPECT_EQ(Boss().step, c.step);
    EXPECT_EQ(Boss().routine, c.routine);
    EXPECT_EQ(Boss().stepTimer, 1);
    Clear();
    SetUp();
  }
}

// Pattern 91 glides to the top of the arena for 201 runs, not hittable, stops the heroine's
// combo clock, builds the two walls and hands over to the dash volley.
TEST_F(MrnTest, TopMoveChainsIntoVolley) {
  gPlayState.arenaRadius = 480.0f;
  Make(BossAiMrn, 91, 0.0f, 0.0f);
  Boss().hittable = 1;
  Her().comboClock = 1;
  Boss().stepTimer = 1;
  EXPECT_EQ(RunPattern(400), 201);
  EXPECT_EQ(Boss().routine, 770);
  EXPECT_EQ(Boss().stepTimer, 1);
  EXPECT_EQ(Boss().hittable, 0);
  EXPECT_EQ(Her().comboClock, 0);
  // 201 glides of 2.4 overshoot the top and the arena holds the boss on its rim.
  EXPECT_NEAR(Boss().position[1], 480.0f, 1e-3f);
  EXPECT_EQ(Times(calls_.calls, "sound 54"), 22);
  EXPECT_EQ(Times(calls_.calls, "sound 7"), 0);
  gPlayState.arenaRadius = 0.0f;
}

// The circling dash: speed 16 with sound 7 and a drawn start, a fall of 0.8 a run to 10.4,
// at most 0.08 of turn a run, and the dashing boss beam-proof throughout.
TEST_F(MrnTest, CirclingDash) {
  Make(BossAiMrn, 51, 0.0f, -300.0f);
  Boss().heading = kPi;  // away from the target, so the turn is capped
  calls_.scriptedInts = {7};
  Boss().stepTimer = 1;
  Frame();
  ASSERT_FALSE(calls_.draws.empty());
  EXPECT_EQ(calls_.draws[0], "i(1,20)");
  EXPECT_EQ(Times(calls_.calls, "sound 7"), 1);
  EXPECT_EQ(Boss().stepTimer, 8);
  EXPECT_NEAR(Boss().speed, 15.2f, 1e-4f);
  EXPECT_EQ(Boss().noHit, 1);
  f32 last = Boss().heading;
  for (i32 n = 0; n < 6; ++n) {
    Frame();
    f32 turn = std::fabs(Boss().heading - last);
    if (turn > kPi) turn = 2.0f * kPi - turn;
    EXPECT_LE(turn, 0.08f + 1e-5f);
    last = Boss().heading;
  }
  EXPECT_NEAR(Boss().speed, 10.4f, 1e-4f);
  Frame();
  EXPECT_NEAR(Boss().speed, 10.4f, 1e-4f);
  // At difficulty 1 the boss moves 0.85 of its speed, and that is its dash speed.
  EXPECT_NEAR(Boss().aux, 0.85f * 10.4f, 1e-4f);
  EXPECT_EQ(RunPattern(200), 100 - 15 + 1);
  EXPECT_NE(Boss().routine, 51);
}

// The entry sprays on its first ten runs, writes rates only into effects that were made, and
// ends on frame 300.
TEST_F(MrnTest, EntryAndUnknownEffects) {
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(refuse);
    Make(BossAiMrn, 910);
    calls_.refuses.set((size_t)CallKind::Effect, refuse);
    EXPECT_EQ(RunPattern(400), 301);
    EXPECT_EQ(Boss().routine, 100);
    EXPECT_EQ(Boss().step, 1);
    EXPECT_EQ(Times(calls_.draws, "f(0,100)"), 60);
    Clear();
    SetUp();
  }
}

// The reposition caps its glide at 3.0 a frame and keeps to the boss's side in x.
TEST_F(MrnTest, RepositionCapsSpeed) {
  Make(BossAiMrn, 11, 0.0f, 0.0f);
  calls_.scriptedFloats = {-80.0f, 60.0f};
  calls_.scriptedInts = {0};
  Boss().stepTimer = 1;
  Frame();
  EXPECT_EQ(Boss().stepTimer, 251);
  EXPECT_FLOAT_EQ(Boss().speed, 3.0f);
  EXPECT_NEAR(Boss().heading, std::atan2(160.0f, -240.0f), 1e-5f);
  EXPECT_EQ(Boss().aux, 0.0f);
  EXPECT_TRUE(calls_.Starting("missile").empty());
}

// The power-up and the ten dashes: each dash starts at 5.0 on frame 50 and ends on frame
// 130 - 3s (200 for the tenth); the run on which a dash ends makes no missile, and the end
// gives the boss back to the choice, hittable, with the heroine's combo clock running.
TEST_F(MrnTest, DashVolley) {
  gPlayState.difficulty = 2;
  Make(BossAiMrn, 770, 0.0f, 0.0f);
  Boss().hp = 2499;
  Boss().step = 40;
  EXPECT_EQ(RunPattern(100), 51);
  EXPECT_EQ(Boss().routine, 773);
  calls_.calls.clear();
  i32 runs = 0, missiles = 0;
  for (i32 s = 0; s < 10; ++s) {
    const i32 end = s <= 8 ? 130 - 3 * s : 200;
    runs += end - 4 * s;
    for (i32 t = 51; t <= end; ++t)
      if (t % 8 == 0 && (t < end || s == 9)) ++missiles;
  }
  EXPECT_EQ(RunPattern(3000), runs);
  EXPECT_EQ(Times(calls_.calls, "sound 22"), 10);
  EXPECT_EQ(Times(calls_.calls, "sound 30"), missiles);
  EXPECT_EQ(Boss().hittable, 1);
  EXPECT_EQ(Her().comboClock, 1);
  EXPECT_EQ(Boss().subStep, 10);
  EXPECT_EQ(Boss().step, 41);
  EXPECT_EQ(Boss().routine, 11);
}

// The heroine at 99 is pushed straight away from the boss, her aim turned back at it; at 100
// she is left alone.
TEST_F(MrnTest, KnockBack) {
  for (f32 d : {99.0f, 100.0f}) {
    SCOPED_TRACE(d);
    Make(BossAiMrn, 0, 10.0f, 20.0f);
    const f32 a = 0.6f;
    Her().position = {10.0f + d * std::cos(a), 20.0f + d * std::sin(a), 0.0f};
    Her().action = 3;
    Her().actionFrame = 7;
    Her().speed = 1.0f;
    MrnKnockBack(0, 0);
    const f32 b = std::atan2(Her().position.y - 20.0f, Her().position.x - 10.0f);
    if (d < 100.0f) {
      EXPECT_EQ(Her().action, 11);
      EXPECT_EQ(Her().actionFrame, 0);
      EXPECT_FLOAT_EQ(Her().aimAngle, AngleWrapped(b + kPi));
      EXPECT_FLOAT_EQ(Her().inputAngle, b);
      EXPECT_FLOAT_EQ(Her().moveAngle, b);
      EXPECT_FLOAT_EQ(Her().speed, 10.0f);
    } else {
      EXPECT_EQ(Her().action, 3);
      EXPECT_EQ(Her().actionFrame, 7);
      EXPECT_FLOAT_EQ(Her().speed, 1.0f);
    }
    Clear();
    SetUp();
  }
}

// Aiming sets heading and facing alike; the muzzle offset turns with the facing while the
// missile flies along heading + dA.
TEST_F(MrnTest, AimAndMuzzle) {
  Make(BossAiMrn, 0, 0.0f, 100.0f);
  Her().position = {100.0f, 200.0f, 0.0f};
  MrnAimAtPlayer(0, 0);
  EXPECT_FLOAT_EQ(Boss().heading, kPi / 4.0f);
  EXPECT_FLOAT_EQ(Boss().angle, kPi / 4.0f);
  Boss().angle = kPi / 2.0f;
  Boss().heading = 0.25f;
  const i32 m = MrnMuzzleMissile(0, 30.0f, 10.0f, 8640, 0.5f);
  ASSERT_GE(m, 0);
  const MissileRecord& s = MissileList[(size_t)m];
  EXPECT_NEAR(s.position.x, -10.0f, 1e-4f);
  EXPECT_NEAR(s.position.y, 130.0f, 1e-4f);
  EXPECT_EQ(s.side, 2);
  EXPECT_EQ(s.owner, (ObjectHandle)BossUniqueId);
  EXPECT_FLOAT_EQ(s.heading, 0.75f);
}

// A minion takes its place and presets from the boss, and its trail effect comes from the
// minion itself; the boss is found again after the creation moved the pool.
TEST_F(MrnTest, Minion) {
  Make(BossAiMrn, 0, 50.0f, -40.0f);
  Boss().angle = 0.5f;
  Boss().heading = -1.0f;
  EnemyTable.shrink_to_fit();
  const i32 m = MrnMinion(0, kPi / 2.0f, 80.0f, 0.25f, 650);
  ASSERT_GE(m, 0);
  const EnemyRecord& e = EnemyTable[(size_t)m];
  EXPECT_EQ(e.kind, 2200);
  EXPECT_NEAR(e.position[0], 50.0f + 80.0f * std::cos(0.5f + kPi / 2.0f), 1e-4f);
  EXPECT_NEAR(e.position[1], -40.0f + 80.0f * std::sin(0.5f + kPi / 2.0f), 1e-4f);
  EXPECT_EQ(e.position[2], 0.0f);
  EXPECT_EQ(e.speed, 0.0f);
  EXPECT_EQ(e.scaleX, 0.0f);
  EXPECT_FLOAT_EQ(e.angle, 0.75f);
  EXPECT_FLOAT_EQ(e.heading, -1.0f);
  EXPECT_EQ(e.subStep, 100);
  EXPECT_EQ(e.stepTimer, 650);
  ASSERT_EQ(calls_.draws.size(), 1u);
  EXPECT_EQ(calls_.draws[0], "i(0,200)");
  ASSERT_FALSE(EffectList.empty());
  EXPECT_EQ(EffectList.back().sourceId, e.uniqueId);
}
