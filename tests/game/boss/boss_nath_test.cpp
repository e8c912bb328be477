// The nath boss and its fourth-difficulty variant: the choice, the launch procedures, the
// patterns and the defeat.
#include <cmath>

#include "game/boss/boss_nath.h"
#include "game/effect/blur.h"
#include "game/shot/flash.h"
#include "tests/game/boss/boss_fixture.h"

namespace {

size_t CountKind(i32 kind) {
  size_t n = 0;
  for (const EnemyRecord& e : EnemyTable) n += e.kind == kind ? 1 : 0;
  return n;
}
i32 FirstOfKind(i32 kind) {
  for (size_t n = 0; n < EnemyTable.size(); ++n)
    if (EnemyTable[n].kind == kind) return (i32)n;
  return -1;
}
size_t CountMissiles(TypeId type) {
  size_t n = 0;
  for (const MissileRecord& m : MissileList) n += m.type == type ? 1 : 0;
  return n;
}

using Ai = i32 (*)(i32);

}  // namespace

class NathTest : public BossTest {
 protected:
  // The boss with its parts, at (x, y), hit points full, facing +x with `mirror` 0 as the stage
  // makes it, on the first frame of `routine`.
  void Make(Ai ai, i32 routine, f32 x = 0.0f, f32 y = 0.0f) {
    MakeBoss(EnemyCreateStage5, ai, routine, x, y);
    Boss().hp = Boss().maxHp = 9000;
    Boss().mirror = 0;
    Boss().angle = 0.0f;
    Boss().stepTimer = 1;  // as the frame after a choice
  }
  // Runs frames until the routine changes; the number run.
  int Until(int limit) { return RunPattern(limit); }
  void Reset() {
    Clear();
    SetUp();
  }
};

// The choice by hit points: the first drop into the second or third section plays 820 or 830 at
// the section's start, the next choice reads the position after it; the variant goes straight
// to the section's start entry; a wrap reads the start entry itself; the 99 is 210 or 90.
TEST_F(NathTest, PatternChoice) {
  struct Case {
    Ai ai;
    i32 hp;
    i32 step;  // the position before the choice
    std::deque<i32> ints;
    i32 routine;
    i32 nextStep;
    size_t draws;
  };
  const Case cases[] = {
      {BossAiNath, 9000, 0, {}, 200, 1, 0},
      {BossAiNath, 6001, 14, {}, 10, 0, 0},      // 15 is the first section's end
      {BossAiNath, 6000, 0, {}, 820, 20, 0},     // the second section's start, by its pattern
      {BossAiNath, 6000, 20, {}, 505, 21, 0},    // and the next reads 21
      {BossAiNath, 3001, 34, {}, 10, 20, 0},     // a wrap reads the start itself
      {BossAiNath, 3000, 0, {}, 830, 40, 0},     // straight from the first into the third
      {BossAiNath, 3000, 21, {}, 830, 40, 0},
      {BossAiNath, 3000, 40, {}, 10, 41, 0},
      {BossAiNath, 3000, 55, {}, 200, 40, 0},    // 56 ends the third section
      {BossAiNath, 9000, 4, {50}, 210, 5, 1},    // the 99: 0 to 50 the pod burst
      {BossAiNath, 9000, 4, {51}, 90, 5, 1},     // 51 to 100 the jump
      {BossAiNath, 5000, 25, {0}, 210, 26, 1},
      {BossAiNath, 3000, 45, {}, 510, 46, 0},
      {BossAiNathSpecial, 6000, 0, {}, 10, 20, 0},
      {BossAiNathSpecial, 6000, 20, {}, 500, 21, 0},
      {BossAiNathSpecial, 3000, 5, {}, 10, 40, 0},
      {BossAiNathSpecial, 3000, 40, {}, 510, 41, 0},
      {BossAiNathSpecial, 9000, 15, {}, 10, 0, 0},  // 16 ends the variant's first section
      {BossAiNathSpecial, 9000, 6, {}, 550, 7, 0},
      {BossAiNathSpecial, 3000, 50, {100}, 90, 51, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.ai == BossAiNath ? "nath " : "variant ") << c.hp << " " << c.step);
    Make(c.ai, -1);
    Boss().hp = c.hp;
    Boss().step = c.step;
    Boss().stepTimer = 7;
    calls_.scriptedInts = c.ints;
    ASSERT_EQ(c.ai(BossIndex()), BossIndex());
    EXPECT_EQ(Boss().routine, c.routine);
    EXPECT_EQ(Boss().step, c.nextStep);
    EXPECT_EQ(Boss().stepTimer, 0);
    EXPECT_EQ(calls_.draws.size(), c.draws);
    Reset();
  }

  // The sections of a full run: at hp 6000 the first choice plays 820, and after it position 21.
  Make(BossAiNath, -1);
  Boss().hp = 6000;
  Frame();
  EXPECT_EQ(Boss().routine, 820);
  EXPECT_EQ(Boss().step, 20);
  EXPECT_EQ(Until(400), 350);
  EXPECT_EQ(Boss().routine, 505);
  EXPECT_EQ(Boss().step, 21);
  Boss().hp = 3000;
  Boss().routine = -1;
  Frame();
  EXPECT_EQ(Boss().routine, 830);
  EXPECT_EQ(Boss().step, 40);
  EXPECT_EQ(Until(400), 350);
  EXPECT_EQ(Boss().routine, 10);
  EXPECT_EQ(Boss().step, 41);
}

// Without the heroine nothing changes, not even the defeat; the lost line goes to the log.
TEST_F(NathTest, WithoutTheHeroineNothingRuns) {
  for (Ai ai : {BossAiNath, BossAiNathSpecial}) {
    for (i32 routine : {-1, 10, 980}) {
      Make(ai, routine, 100.0f, 50.0f);
      Boss().stepTimer = 200;
      PlayerList.clear();
      const EnemyRecord before = Boss();
      ASSERT_EQ(ai(BossIndex()), BossIndex());
      EXPECT_EQ(Boss().routine, before.routine);
      EXPECT_EQ(Boss().stepTimer, 200);
      EXPECT_EQ(Boss().step, before.step);
      EXPECT_EQ(Boss().position[0], 100.0f);
      EXPECT_TRUE(calls_.calls.empty());
      EXPECT_TRUE(calls_.draws.empty());
      EXPECT_NE(log_.find("▲マニュアルプレイヤーをロストしました。"), std::string::npos);
      Reset();
    }
  }
}

// The launch procedures: their draws in order and the fields they write.
TEST_F(NathTest, DriftMissileAndPods) {
  // Drift missiles of 310: even n up, odd n down, by the drawn height over 50 frames.
  gPlayState.difficulty = 0;
  Make(BossAiNath, 310, 0.0f, 40.0f);
  Boss().angle = kPi;
  calls_.scriptedFloats = {140.0f};
  RunAt(310, 10);
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(0,240)"}));
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_EQ(MissileList[0].type, 5910);
  EXPECT_FLOAT_EQ(MissileList[0].facing, kPi);
  EXPECT_FLOAT_EQ(MissileList[0].speed, 2.0f);
  EXPECT_EQ(MissileList[0].owner, (ObjectHandle)BossUniqueId);
  calls_.scriptedFloats = {60.0f};
  RunAt(310, 20);
  ASSERT_EQ(MissileList.size(), 2u);
  EXPECT_FLOAT_EQ(MissileList[1].speed, -2.0f);
  EXPECT_EQ(Count("sound 16"), 2u);
  Reset();

  // A random-point pod aiming (505): the point x then y, made 100 from the boss on the far side
  // from the heroine, flying to the point in 50 frames.
  gPlayState.difficulty = 0;
  Make(BossAiNath, 505, -100.0f, 0.0f);
  Boss().mirror = 1;
  Her().position = {200.0f, 100.0f, 0.0f};
  calls_.scriptedFloats = {200.0f, 0.0f};
  RunAt(505, 50);
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-300,300)", "f(-220,220)"}));
  {
    const i32 d = FirstOfKind(3200);
    ASSERT_GE(d, 0);
    const EnemyRecord& pod = EnemyTable[(size_t)d];
    const f32 a = std::atan2(100.0f, 0.0f) + kPi - 2.0f * kPi;  // wrapped into [-pi, pi]
    EXPECT_EQ(pod.routine, 3210);
    EXPECT_EQ(pod.subStep, 100);
    EXPECT_EQ(pod.hittable, 0);
    EXPECT_EQ(pod.scaleX, 0.0f);
    EXPECT_EQ(pod.scaleY, 0.0f);
    EXPECT_FLOAT_EQ(pod.angle, a);
    EXPECT_NEAR(pod.position[0], -100.0f, 1e-3f);
    EXPECT_NEAR(pod.position[1], -100.0f, 1e-3f);
    EXPECT_NEAR(pod.heading, std::atan2(100.0f, 300.0f), 1e-5f);
    EXPECT_NEAR(pod.speed, std::sqrt(300.0f * 300.0f + 100.0f * 100.0f) / 50.0f, 1e-4f);
    EXPECT_EQ(pod.aux, -1.0f);
    EXPECT_EQ(pod.mirror, 0);  // an aiming pod keeps its own look
  }
  Reset();

  // The pod burst (210) copies the boss's mirror; 215 heads for the near edge, toward negative x
  // with the boss at x = 0, and the variant's pods become kind 3220.
  for (Ai ai : {BossAiNath, BossAiNathSpecial}) {
    gPlayState.difficulty = 2;
    Make(ai, 215, 0.0f, 0.0f);
    calls_.scriptedFloats = {300.0f, 100.0f};
    RunAt(215, 10);
    EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(240,320)", "f(-240,240)"}));
    const i32 d = FirstOfKind(ai == BossAiNath ? 3200 : 3220);
    ASSERT_GE(d, 0);
    EXPECT_FLOAT_EQ(EnemyTable[(size_t)d].angle, kPi);
    EXPECT_NEAR(EnemyTable[(size_t)d].position[0], -100.0f, 1e-3f);
    EXPECT_NEAR(EnemyTable[(size_t)d].speed, std::sqrt(200.0f * 200.0f + 100.0f * 100.0f) / 50.0f, 1e-4f);
    EXPECT_EQ(EnemyTable[(size_t)d].aux, 1.0f);
    EXPECT_EQ(EnemyTable[(size_t)d].routine, 3200);
    Reset();
  }
  gPlayState.difficulty = 1;
  Make(BossAiNath, 210, 0.0f, 0.0f);
  Boss().mirror = 1;
  int pods = 0;
  while (Boss().routine == 210 && Boss().stepTimer < 200) {
    Frame();
    pods = (int)CountKind(3200);
  }
  EXPECT_EQ(pods, 10);
  EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(3200)].mirror, 1);
  EXPECT_EQ(Boss().hittable, 1);
}

// The tracked missile: a tracker first, the missile owned by it, bent to alternate sides of the
// facing, at the tracker's place. 320 and 500 by difficulty.
TEST_F(NathTest, TrackedMissiles) {
  gPlayState.difficulty = 2;
  Make(BossAiNath, 320, 50.0f, 20.0f);
  calls_.scriptedFloats = {2.0f, 1.5f};
  RunAt(320, 10);
  RunAt(320, 22);
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(1.4,2.6)", "f(1.4,2.6)"}));
  ASSERT_EQ(MissileList.size(), 2u);
  ASSERT_EQ(CountKind(4100), 2u);
  for (size_t n = 0; n < 2; ++n) {
    const MissileRecord& m = MissileList[n];
    EXPECT_EQ(m.type, 5915);
    EXPECT_FLOAT_EQ(m.heading, n == 0 ? 2.0f : -1.5f);
    EXPECT_EQ(m.facing, m.heading);
    EXPECT_EQ(m.speed, 2.0f);
    EXPECT_EQ(m.workValue1, 0.075f);
    i32 owner = -1;
    for (const EnemyRecord& e : EnemyTable)
      if (e.kind == 4100 && (ObjectHandle)e.uniqueId == m.owner) owner = (i32)(&e - EnemyTable.data());
    ASSERT_GE(owner, 0);
    EXPECT_EQ(EnemyTable[(size_t)owner].position[0], m.position.x);
    EXPECT_EQ(EnemyTable[(size_t)owner].position[1], m.position.y);
  }
  // The bend is wrapped: facing pi plus 2 comes out negative.
  Boss().angle = kPi;
  calls_.scriptedFloats = {2.0f};
  RunAt(320, 34);
  EXPECT_LT(MissileList.back().heading, 0.0f);
  EXPECT_NEAR(MissileList.back().heading, kPi + 2.0f - 2.0f * kPi, 1e-5f);
  Reset();

  struct Case {
    Ai ai;
    u32 difficulty;
    i32 routine;
    size_t missiles;
    int frames;
    i32 gunStep, armStep;  // the frame-1 commands of kinds 2010 and 2070
  };
  const Case cases[] = {
      {BossAiNath, 0, 320, 4, 120, 0, 0},   {BossAiNath, 1, 320, 6, 120, 0, 0},
      {BossAiNath, 0, 500, 6, 500, 200, 200}, {BossAiNath, 1, 500, 8, 500, 200, 200},
      {BossAiNath, 2, 500, 10, 500, 200, 200}, {BossAiNathSpecial, 3, 500, 10, 220, 200, 120},
      {BossAiNathSpecial, 3, 320, 8, 120, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.routine);
    gPlayState.difficulty = c.difficulty;
    Make(c.ai, c.routine);
    EnemyTable[(size_t)FirstOfKind(2010)].stepTimer = 77;
    EXPECT_EQ(Until(600), c.frames);
    EXPECT_EQ(CountMissiles(5915), c.missiles);
    EXPECT_EQ(CountKind(4100), c.missiles);
    EXPECT_EQ(Boss().hittable, 1);
    if (c.gunStep) {
      EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(2010)].subStep, c.gunStep);
      EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(2010)].stepTimer, 0);
      EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(2070)].subStep, c.armStep);
    }
    Reset();
  }
}

// Pattern 10: the set-up's draws, the pattern always ending on frame 300, and the attacks by
// section (missiles in the first, pods in the second, both in the third).
TEST_F(NathTest, Glide) {
  gPlayState.difficulty = 0;
  Make(BossAiNath, 10, -100.0f, -50.0f);
  calls_.scriptedFloats = {10.0f, 20.0f, 100.0f};
  calls_.scriptedInts = {0};
  Frame();
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-50,50)", "f(-60,60)", "i(0,100)", "f(0,240)"}));
  EXPECT_EQ(Boss().stepTimer, 201);  // it set 200 and fired that frame's missile
  EXPECT_EQ(MissileList.size(), 1u);
  EXPECT_FLOAT_EQ(Boss().heading, std::atan2(120.0f + 50.0f, -220.0f + 100.0f));
  EXPECT_FLOAT_EQ(Boss().speed, 1.0f);  // capped
  EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(2010)].subStep, 100);
  EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(2015)].subStep, 100);
  EXPECT_EQ(Until(200), 100);
  EXPECT_EQ(MissileList.size(), 4u);
  Reset();

  // A long glide from the upper half: the target below, 200 frames in all.
  Make(BossAiNath, 10, 100.0f, 50.0f);
  calls_.scriptedFloats = {0.0f, 0.0f};
  calls_.scriptedInts = {100};
  Frame();
  EXPECT_EQ(calls_.draws[1], "f(-100,100)");
  EXPECT_EQ(Boss().stepTimer, 101);
  EXPECT_EQ(Boss().speed, 1.0f);  // 214 / 200, capped
  EXPECT_EQ(Until(300), 200);
  Reset();

  struct Case {
    u32 difficulty;
    i32 hp;
    size_t missiles, pods;
  };
  const Case cases[] = {
      {0, 9000, 4, 0}, {1, 9000, 6, 0}, {2, 9000, 10, 0}, {0, 5000, 0, 2}, {1, 5000, 0, 3},
      {2, 5000, 0, 5}, {0, 2000, 4, 2}, {2, 2000, 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.hp);
    gPlayState.difficulty = c.difficulty;
    Make(BossAiNath, 10);
    Boss().hp = c.hp;
    calls_.scriptedInts = {0};
    EXPECT_EQ(Until(300), 101);
    EXPECT_EQ(CountMissiles(5910), c.missiles);
    EXPECT_EQ(CountKind(3200), c.pods);
    Reset();
  }
  // The variant: four pods in the second section, three then the missiles in the third.
  for (i32 hp : {5000, 2000}) {
    Make(BossAiNathSpecial, 10);
    Boss().hp = hp;
    Boss().step = hp == 5000 ? 20 : 40;  // so that the next choice is another pattern
    calls_.scriptedInts = {0};
    Until(300);
    EXPECT_EQ(CountKind(3200), hp == 5000 ? 4u : 3u);
    EXPECT_EQ(CountMissiles(5910), hp == 5000 ? 0u : 10u);
    Reset();
  }
}

// Pattern 90 from y = 0 turns over on frame 134 after its shots, turns the boss and its guns
// about, and lands when the fall has slowed to 0; entered from the charge it turns at once.
TEST_F(NathTest, Jump) {
  gPlayState.difficulty = 0;
  Make(BossAiNath, 90, -150.0f, 0.0f);
  Boss().hp = 5000;  // missiles in the second section
  const i32 gun = FirstOfKind(2010), wing = FirstOfKind(2015), look = FirstOfKind(2090);
  ASSERT_GE(gun, 0);
  ASSERT_GE(wing, 0);
  ASSERT_GE(look, 0);
  EnemyTable[(size_t)gun].angle = 0.5f;
  EnemyTable[(size_t)wing].angle = -3.0f;
  EnemyTable[(size_t)gun].stepTimer = 40;
  int frame = 0;
  while (Boss().stepTimer < 1000 && frame < 400) {
    Frame();
    ++frame;
    if (frame == 1) {
      EXPECT_EQ(Boss().hittable, 0);
    }
  }
  EXPECT_EQ(frame, 134);
  EXPECT_EQ(Boss().position[0], 150.0f);
  EXPECT_EQ(Boss().position[1], 400.0f);
  EXPECT_EQ(Boss().stepTimer, 1001);
  EXPECT_EQ(Boss().speed, -7.5f);
  EXPECT_EQ(Boss().mirror, 1);
  EXPECT_FLOAT_EQ(Boss().angle, kPi);
  EXPECT_FLOAT_EQ(EnemyTable[(size_t)gun].angle, kPi - 0.5f);
  EXPECT_NEAR(EnemyTable[(size_t)wing].angle, kPi + 3.0f - 2.0f * kPi, 1e-5f);
  EXPECT_EQ(EnemyTable[(size_t)gun].stepTimer, 0);
  EXPECT_EQ(EnemyTable[(size_t)look].motion, 67);
  EXPECT_EQ(CountMissiles(5910), 4u);
  const int rest = Until(300);
  EXPECT_EQ(Boss().hittable, 1);
  EXPECT_GE(Boss().speed, 0.0f);
  int climb = 0;
  for (f32 s = -7.5f; s < 0.0f; s += 0.075f) ++climb;
  EXPECT_EQ(rest, climb);  // the first frame whose speed, raised after the move, is not below 0
  Reset();

  // From the charge: above 400 with the frame at 900, it turns over at once with no draws.
  Make(BossAiNath, 90, -250.0f, 500.0f);
  Boss().mirror = 1;
  Boss().stepTimer = 900;
  Frame();
  EXPECT_EQ(Boss().position[0], 250.0f);
  EXPECT_EQ(Boss().position[1], 400.0f);
  EXPECT_EQ(Boss().mirror, 0);
  EXPECT_EQ(Boss().angle, 0.0f);
  EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(2090)].motion, 66);
  EXPECT_TRUE(calls_.draws.empty());
  Reset();

  // The pods of the first section by difficulty; a start high up loses the later shots.
  struct Case {
    Ai ai;
    u32 difficulty;
    f32 y;
    size_t pods;
  };
  const Case cases[] = {{BossAiNath, 0, 0.0f, 2},   {BossAiNath, 1, 0.0f, 3},   {BossAiNath, 2, 0.0f, 5},
                        {BossAiNathSpecial, 3, 0.0f, 5}, {BossAiNath, 1, 390.0f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.y);
    gPlayState.difficulty = c.difficulty;
    Make(c.ai, 90, 0.0f, c.y);
    Until(400);
    EXPECT_EQ(CountKind(3200), c.pods);
    Reset();
  }
}

// Shield bits: placement ahead of the boss, alternating above and below, the events by frame;
// the variant's last two stand across the arena at angles left unwrapped.
TEST_F(NathTest, ShieldBits) {
  gPlayState.difficulty = 2;
  Make(BossAiNath, 200, 10.0f, 20.0f);
  calls_.scriptedFloats = {100.0f, 40.0f, 100.0f, 40.0f};
  RunAt(200, 20);
  RunAt(200, 100);
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(50,150)", "f(30,130)", "f(50,150)", "f(30,130)"}));
  ASSERT_EQ(CountKind(3100), 2u);
  std::vector<const EnemyRecord*> bits;
  for (const EnemyRecord& e : EnemyTable)
    if (e.kind == 3100) bits.push_back(&e);
  EXPECT_EQ(bits[0]->routine, 3100);
  EXPECT_EQ(bits[0]->subStep, 100);
  EXPECT_EQ(bits[0]->drawLayer, 64);  // event 3101
  EXPECT_EQ(bits[0]->position[0], 110.0f);
  EXPECT_EQ(bits[0]->position[1], 60.0f);
  EXPECT_EQ(bits[1]->position[0], 60.0f);  // moved 50 back toward the boss
  EXPECT_EQ(bits[1]->position[1], 60.0f);  // n = 1 would be below; frame 100 is n = 4
  EXPECT_EQ(bits[0]->angle, 0.0f);
  Reset();

  struct Case {
    u32 difficulty;
    size_t bits, small;
  };
  for (const Case& c : {Case{0, 2, 0}, Case{1, 4, 2}, Case{2, 6, 4}}) {
    gPlayState.difficulty = c.difficulty;
    Make(BossAiNath, 200);
    Boss().step = 1;
    EXPECT_EQ(Until(200), 150);
    size_t small = 0;
    for (const EnemyRecord& e : EnemyTable) small += e.kind == 3100 && e.drawLayer == 64 ? 1 : 0;
    EXPECT_EQ(CountKind(3100), c.bits);
    EXPECT_EQ(small, c.small);
    EXPECT_EQ(Count("sound 40"), c.bits);
    Reset();
  }

  for (u8 mirror : {0, 1}) {
    Make(BossAiNathSpecial, 200, 0.0f, 0.0f);
    Boss().mirror = mirror;
    Boss().step = 1;
    EXPECT_EQ(Until(200), 150);
    std::vector<const EnemyRecord*> all;
    for (const EnemyRecord& e : EnemyTable)
      if (e.kind == 3100) all.push_back(&e);
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[6]->position[0], mirror == 0 ? 250.0f : -250.0f);
    EXPECT_EQ(all[6]->angle, mirror == 0 ? -kPi : 2.0f * kPi);
    EXPECT_EQ(all[7]->angle, mirror == 0 ? -kPi : 2.0f * kPi);
    EXPECT_EQ(all[0]->drawLayer, 64);
    EXPECT_EQ(all[2]->drawLayer, 128);
    Reset();
  }
}

// Launchers at the arena's edge: their number and placement by difficulty and mirror.
TEST_F(NathTest, Launchers) {
  struct Case {
    u32 difficulty;
    size_t count;
    size_t draws;
  };
  for (const Case& c : {Case{0, 2, 2}, Case{1, 4, 4}, Case{2, 6, 12}}) {
    for (u8 mirror : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.difficulty << " " << (int)mirror);
      gPlayState.difficulty = c.difficulty;
      Make(BossAiNath, 220);
      Boss().mirror = mirror;
      EXPECT_EQ(Until(200), 120);
      EXPECT_EQ(CountKind(3300), c.count);
      EXPECT_EQ(calls_.draws.size(), c.draws);
      for (const EnemyRecord& e : EnemyTable) {
        if (e.kind != 3300) continue;
        EXPECT_EQ(e.subStep, 100);
        EXPECT_EQ(e.angle, e.heading);
        if (std::fabs(e.position[1]) < 210.0f) {
          EXPECT_EQ(e.position[0], mirror == 1 ? 320.0f : -320.0f);
          if (c.difficulty < 2) {
            EXPECT_EQ(e.heading, mirror == 1 ? kPi : 0.0f);
          }
        } else {
          EXPECT_EQ(e.position[0], mirror == 1 ? 170.0f : -170.0f);
          const f32 up = mirror == 1 ? 3.0f * kPi / 4.0f : kPi / 4.0f;
          EXPECT_NEAR(std::fabs(e.heading), up, 0.25f);
          EXPECT_EQ(e.heading > 0.0f, e.position[1] < 0.0f);
        }
      }
      Reset();
    }
  }
}

// The gun patterns: the aimed spray's count and side by frame, the fans' angles, the drift
// volleys, and every one ending on frame 120.
TEST_F(NathTest, Guns) {
  struct Spray {
    Ai ai;
    u32 difficulty;
    size_t bullets;
  };
  for (const Spray& c : {Spray{BossAiNath, 0, 16}, Spray{BossAiNath, 1, 21}, Spray{BossAiNath, 2, 36},
                         Spray{BossAiNathSpecial, 3, 46}}) {
    gPlayState.difficulty = c.difficulty;
    Make(c.ai, 300);
    EXPECT_EQ(Until(200), 120);
    EXPECT_EQ(Count("beam 5940"), c.bullets);
    EXPECT_EQ(Count("effect 122"), c.bullets);
    EXPECT_EQ(BeamList.size(), c.bullets);
    EXPECT_EQ(Boss().hittable, 1);
    Reset();
  }
  // s = a + d on multiples of 4, a - d otherwise, from the muzzle 50 ahead.
  gPlayState.difficulty = 0;
  Make(BossAiNath, 300, 0.0f, 0.0f);
  Her().position = {50.0f, 100.0f, 0.0f};
  calls_.scriptedFloats = {0.25f, 0.25f};
  RunAt(300, 10);
  RunAt(300, 12);
  RunAt(300, 11);
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-0.2,0.5)", "f(-0.2,0.5)"}));
  ASSERT_EQ(BeamList.size(), 2u);
  EXPECT_FLOAT_EQ(BeamList[0].heading, kPi / 2.0f - 0.25f);
  EXPECT_FLOAT_EQ(BeamList[1].heading, kPi / 2.0f + 0.25f);
  EXPECT_FLOAT_EQ(BeamList[0].position.x, 50.0f);
  Reset();
  // The variant aims from the centre and puts the muzzle along the shot.
  Make(BossAiNathSpecial, 300, 0.0f, 0.0f);
  Her().position = {0.0f, 100.0f, 0.0f};
  calls_.scriptedFloats = {0.5f};
  RunAt(300, 12);
  ASSERT_EQ(BeamList.size(), 1u);
  EXPECT_FLOAT_EQ(BeamList[0].heading, kPi / 2.0f + 0.5f);
  EXPECT_NEAR(BeamList[0].position.x, 50.0f * std::cos(kPi / 2.0f + 0.5f), 1e-3f);
  Reset();

  // Fans: the angles of each volley, in order, off the facing.
  struct Fan {
    Ai ai;
    u32 difficulty;
    std::vector<f32> offsets;
    size_t flashes;
  };
  const Fan fans[] = {
      {BossAiNath, 0, {-0.9f, 0.9f}, 5},
      {BossAiNath, 1, {-0.9f, 0.9f, -0.9f + kPi, 0.9f - kPi}, 5},
      {BossAiNath, 2, {-0.6f, 0.6f, -1.2f, 1.2f, -1.8f, 1.8f}, 10},
      {BossAiNathSpecial, 3, {-0.6f, 0.6f, -1.2f, 1.2f, -1.8f, 1.8f, -2.4f, 2.4f}, 10},
  };
  for (const Fan& c : fans) {
    SCOPED_TRACE(c.difficulty);
    gPlayState.difficulty = c.difficulty;
    Make(c.ai, 305);
    Boss().angle = kPi;
    EXPECT_EQ(Until(200), 120);
    ASSERT_EQ(BeamList.size(), c.offsets.size());
    for (size_t n = 0; n < c.offsets.size(); ++n) {
      EXPECT_EQ(BeamList[n].type, 5930);
      EXPECT_NEAR(BeamList[n].heading, kPi + c.offsets[n], 1e-5f);
    }
    EXPECT_EQ(Count("effect 125"), c.flashes);
    EXPECT_EQ(Count("sound 47"), c.offsets.size() / 2 / (c.difficulty == 1 ? 2 : 1));
    Reset();
  }

  for (u32 d : {0u, 1u, 2u, 3u}) {
    gPlayState.difficulty = d;
    Make(d == 3 ? BossAiNathSpecial : BossAiNath, 310);
    EXPECT_EQ(Until(200), 120);
    EXPECT_EQ(CountMissiles(5910), d == 0 ? 8u : d == 1 ? 10u : 12u);
    Reset();
  }
}

// The leap and the charge: out at |x| 600, back at the edge of its side at 1.5 times the
// heroine's height, across to |x| 1500 and into the jump's landing; shells by difficulty; the
// variant charges three times, 16 shells each.
TEST_F(NathTest, Charge) {
  for (u8 mirror : {0, 1}) {
    gPlayState.difficulty = 2;
    Make(BossAiNath, 510, 0.0f, 0.0f);
    Boss().mirror = mirror;
    Her().position = {mirror ? -100.0f : 100.0f, 100.0f, 0.0f};
    Frame();
    EXPECT_FLOAT_EQ(Boss().speed, (mirror ? 1.0f : -1.0f) * 1.025f);
    EXPECT_FLOAT_EQ(Boss().aux, -3.9f);
    EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(2010)].subStep, 200);
    EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(2060)].step, 100);
    EXPECT_EQ(Count("sound 46"), 1u);
    while (Boss().stepTimer < 1000) Frame();
    EXPECT_EQ(Boss().stepTimer, 1001);
    EXPECT_EQ(Boss().position[0], mirror ? 590.0f : -590.0f);
    EXPECT_EQ(Boss().position[1], 150.0f);
    EXPECT_EQ(Boss().speed, 0.0f);
    EXPECT_FLOAT_EQ(Boss().heading, std::atan2(-50.0f, mirror ? -690.0f : 690.0f));
    EXPECT_EQ(Boss().angle, Boss().heading);
    calls_.calls.clear();
    const size_t missiles = MissileList.size();
    int frames = 0;
    while (Boss().routine == 510 && frames < 500) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(Boss().routine, 90);
    EXPECT_EQ(Boss().stepTimer, 901);
    EXPECT_EQ(Boss().position[1], 500.0f);
    EXPECT_EQ(Boss().position[0], mirror ? 250.0f : -250.0f);
    EXPECT_EQ(MissileList.size() - missiles, 16u);
    EXPECT_EQ(Count("effect 5930"), (size_t)((1000 + frames) / 3 - 1000 / 3));
    EXPECT_GT(Count("effect 5920"), 0u);
    // It lands through the jump.
    Frame();
    EXPECT_EQ(Boss().position[0], mirror ? -250.0f : 250.0f);
    EXPECT_EQ(Boss().position[1], 400.0f);
    Reset();
  }

  // The charge frame's order: shell, blast, move, flash, two sparks, trail.
  gPlayState.difficulty = 2;
  Make(BossAiNath, 510, 590.0f, 0.0f);
  Boss().heading = 0.0f;
  Boss().speed = 19.9f;
  // Each spark's own draw (its speed) follows the boss's two.
  calls_.scriptedFloats = {0.0f, 10.0f, 1.0f, 0.0f, 10.0f, 1.0f};
  RunAt(510, 1043);  // odd and no multiple of 3: the sparks only
  const std::string turn = "f(-3.14159,3.14159)", reach = "f(10,120)", own = "f(-2,5)";
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{turn, reach, own, turn, reach, own}));
  EXPECT_EQ(Count("effect"), 0u);
  EXPECT_FLOAT_EQ(Boss().speed, 20.15f);  // below 20 before it: 0.25 more
  calls_.draws.clear();
  calls_.calls.clear();
  calls_.scriptedFloats = {100.0f, 5.0f, 6.0f, 0.0f, 10.0f, 1.0f, 0.0f, 10.0f, 1.0f};
  Frame();  // 1044: a shell, a blast, the sparks and the trail
  EXPECT_EQ(calls_.draws,
            (std::vector<std::string>{"f(0,240)", "f(-50,50)", "f(-150,150)", turn, reach, own, turn, reach, own}));
  EXPECT_EQ(calls_.Starting("effect"), (std::vector<std::string>{"effect 5930", "effect 5920"}));
  EXPECT_FLOAT_EQ(Boss().speed, 20.15f);
  EXPECT_FLOAT_EQ(Boss().position[0], 590.0f + 20.15f + 20.15f);
  ASSERT_FALSE(FlashList.empty());
  EXPECT_EQ(FlashList.back().type, 5910);
  Reset();

  // No shells at difficulty 0 and blasts every 5 frames; 8 shells at difficulty 1.
  for (u32 d : {0u, 1u}) {
    gPlayState.difficulty = d;
    Make(BossAiNath, 510, 0.0f, 0.0f);
    Until(1000);
    EXPECT_EQ(CountMissiles(5910), d == 0 ? 0u : 8u);
    EXPECT_EQ(Boss().routine, 90);
    Reset();
  }

  // Steering toward the heroine's height only while the heading has a vertical part.
  gPlayState.difficulty = 0;
  Make(BossAiNath, 510, 0.0f, 0.0f);
  Her().position = {0.0f, 100.0f, 0.0f};
  Boss().heading = 0.0f;
  Boss().speed = 20.0f;
  RunAt(510, 1001);
  EXPECT_EQ(Boss().position[1], 0.0f);
  Boss().heading = 0.5f;
  const f32 y = Boss().position[1];
  Frame();
  EXPECT_FLOAT_EQ(Boss().position[1], y + std::sin(0.5f) * 20.0f + 1.0f);
  Reset();

  // The variant: three charges, turning about between them, each from speed 0 at its edge.
  Make(BossAiNathSpecial, 510, 0.0f, 0.0f);
  Boss().mirror = 1;
  std::vector<i32> seen;
  std::vector<f32> entries;
  i32 last = 510;
  int frames = 0;
  size_t shells = 0;
  std::vector<size_t> perCharge;
  while (Boss().routine != 90 && frames < 3000) {
    const i32 before = Boss().stepTimer;
    Frame();
    ++frames;
    if (before < 1000 && Boss().stepTimer >= 1000) entries.push_back(Boss().position[0]);
    if (Boss().routine != last) {
      perCharge.push_back(CountMissiles(5910) - shells);
      shells = CountMissiles(5910);
      last = Boss().routine;
      seen.push_back(last);
    }
  }
  EXPECT_EQ(seen, (std::vector<i32>{511, 512, 90}));
  EXPECT_EQ(entries, (std::vector<f32>{590.0f, -590.0f, 590.0f}));
  EXPECT_EQ(perCharge, (std::vector<size_t>{16, 16, 16}));
  EXPECT_EQ(Boss().stepTimer, 901);
  EXPECT_EQ(Count("sound 46"), 3u);
  EXPECT_EQ(Boss().mirror, 1);
}

// 810 brings the parts out and starts the fight on frame 250; the variant brings out all of them.
TEST_F(NathTest, BattleStart) {
  for (Ai ai : {BossAiNath, BossAiNathSpecial}) {
    Make(ai, 810);
    Her().comboClock = 0;
    Boss().hittable = 1;
    const size_t looks = CountKind(1001);
    ASSERT_GT(looks, 0u);
    RunAt(810, 10);
    EXPECT_EQ(Boss().hittable, 0);
    EXPECT_EQ(Count("sound 62"), 1u);
    RunAt(810, 50);
    EXPECT_EQ(CountKind(1001), 0u);
    EXPECT_EQ(CountKind(1005), looks);
    EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(1005)].step, 100);
    EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(1005)].scaleY, 0.0f);
    EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(2090)].step, 100);
    EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(2030)].step, ai == BossAiNath ? 0 : 100);
    EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(2056)].step, ai == BossAiNath ? 0 : 100);
    RunAt(810, 249);
    EXPECT_EQ(Boss().routine, 810);
    RunAt(810, 250);
    EXPECT_EQ(Boss().routine, 200);  // position 1
    EXPECT_EQ(Boss().hittable, 1);
    EXPECT_EQ(Her().comboClock, 1);
    Reset();
  }
  // The entry: the ring fade on frame 10, the looks on 50, never an end by itself.
  Make(BossAiNath, 900);
  RunAt(900, 50);
  EXPECT_EQ(EnemyTable[(size_t)FirstOfKind(1001)].step, 100);
  RunAt(900, 5000);
  EXPECT_EQ(Boss().routine, 900);
}

// 820 and 830: the refill up to the cap, the boss not hittable until frame 350, the heroine not
// hittable through 820 only, the launched objects and shells sent away on frame 1.
TEST_F(NathTest, SectionChanges) {
  struct Case {
    i32 routine;
    i32 hp;
    i32 cap;
    i32 regained;
  };
  const Case cases[] = {{820, 4000, 6000, 1200}, {820, 5500, 6000, 500}, {830, 6500, 3000, 0},
                        {830, 1000, 3000, 1200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    Make(BossAiNath, c.routine, 100.0f, 100.0f);
    Boss().mirror = 1;
    Boss().hp = c.hp;
    Boss().step = c.routine == 820 ? 20 : 40;
    const i32 pod = gPlayState.hooks.create(3200);
    const i32 bit = gPlayState.hooks.create(3100);
    EnemyTable[(size_t)bit].routine = 3100;
    MissileCreate({0.0f, 0.0f, 0.0f}, 5910, 0.0f, 11, 2);
    MissileCreate({0.0f, 0.0f, 0.0f}, 5915, 0.0f, 11, 2);
    Frame();
    EXPECT_EQ(EnemyTable[(size_t)pod].subStep, 900);
    EXPECT_EQ(EnemyTable[(size_t)bit].subStep, 900);
    EXPECT_TRUE(MissileList.empty());
    EXPECT_EQ(Boss().hp, std::min(c.hp, c.cap));
    EXPECT_EQ(Count("effect 50"), 5u);
    size_t offsets = 0;
    for (const std::string& d : calls_.draws) offsets += d == "f(-50,50)" ? 1 : 0;
    EXPECT_EQ(offsets, 20u);
    i32 lowest = 1;
    int frame = 1;
    while (Boss().routine == c.routine && frame < 400) {
      EXPECT_EQ(Boss().hittable, 0) << frame;
      lowest = std::min<i32>(lowest, Her().hittable);
      if (c.routine == 820) {
        EXPECT_EQ(Her().hittable, 0) << frame;
      }
      Frame();
      ++frame;
      if (frame == 101) {
        EXPECT_NEAR(Boss().position[0], 200.0f, 1e-2f);
        EXPECT_NEAR(Boss().position[1], 0.0f, 1e-2f);
      }
    }
    EXPECT_EQ(frame, 350);
    EXPECT_EQ(lowest, c.routine == 820 ? 0 : 1);
    EXPECT_EQ(Boss().hp, std::min(c.hp, c.cap) + c.regained);
    EXPECT_EQ(Boss().hittable, 1);
    EXPECT_EQ(Her().hittable, 1);
    EXPECT_EQ(Her().comboClock, 1);
    EXPECT_EQ(Count("sound 62"), 1u);
    const i32 shown = FirstOfKind(c.routine == 820 ? 2070 : 2040);
    EXPECT_EQ(EnemyTable[(size_t)shown].step, 100);
    Reset();
  }
}

// The defeat: 980 for 200 frames, then 998 in match play or the variant and 950 in story play
// (the looks back to 1001); 998 ends at 200, 990 at 300; 950 withdraws to (-100, 0).
TEST_F(NathTest, Defeat) {
  struct Case {
    Ai ai;
    u32 mode;
    i32 next;
  };
  for (const Case& c : {Case{BossAiNath, 2, 998}, Case{BossAiNath, 0, 950}, Case{BossAiNathSpecial, 0, 998}}) {
    SCOPED_TRACE(c.mode);
    gPlayState.mode = c.mode;
    Make(c.ai, 810, 50.0f, 50.0f);
    RunAt(810, 50);  // the looks become 1005
    const i32 pod = gPlayState.hooks.create(3200);
    Boss().routine = 980;
    Boss().stepTimer = 1;
    EXPECT_EQ(Until(300), 200);
    EXPECT_EQ(Boss().routine, c.next);
    EXPECT_EQ(Boss().stepTimer, 1);
    EXPECT_EQ(EnemyTable[(size_t)pod].subStep, 900);
    EXPECT_EQ(Count("slow 200"), 1u);
    EXPECT_EQ(Count("effect 902"), 16u);
    EXPECT_EQ(Count("effect 51"), 27u + 12u);
    EXPECT_EQ(Count("sound 35"), 4u);
    EXPECT_EQ(Count("particle 1012"), 159u);
    for (const EnemyRecord& e : EnemyTable) {
      if (c.next == 950 && e.kind == 1001) {
        EXPECT_EQ(e.step, 100);
        EXPECT_EQ(e.scaleY, 1.0f);
      } else if (e.kind != 3200) {
        EXPECT_EQ(e.step, 0);
      }
    }
    if (c.next == 998) {
      EXPECT_EQ(Until(300), 200);
      EXPECT_EQ(Boss().routine, 999);
    } else {
      EXPECT_EQ(CountKind(1005), 0u);
      Until(300);
      EXPECT_EQ(Boss().routine, 950);
      // 99 steps of a hundredth of the way from (50, 50).
      EXPECT_NEAR(Boss().position[0], -98.5f, 1e-2f);
      EXPECT_NEAR(Boss().position[1], 0.5f, 1e-2f);
      EXPECT_EQ(Boss().angle, 0.0f);
      Boss().routine = 990;
      Boss().stepTimer = 1;
      calls_.calls.clear();
      EXPECT_EQ(Until(400), 300);
      EXPECT_EQ(Boss().routine, 999);
      EXPECT_EQ(Count("particle 1001"), 20u);
      EXPECT_EQ(Count("sound 11"), 1u);
    }
    Reset();
  }
}
