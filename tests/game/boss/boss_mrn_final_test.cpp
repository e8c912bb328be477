// The mrn boss's last stand at the fourth difficulty: the orbiter ring it raises, the gathering
// at the arena's centre, the three survival stages with their hit stops, and the end that waits
// while the heroine is held.
#include <algorithm>
#include <cmath>

#include "game/background/background81.h"
#include "game/boss/boss_mrn.h"
#include "game/shell/fade.h"
#include "tests/game/boss/boss_fixture.h"

namespace {
i32 NoRecord(i32) { return -1; }
}  // namespace

class MrnFinalTest : public BossTest {
 protected:
  void SetUp() override {
    BossTest::SetUp();
    gPlayState.difficulty = 3;
    gBackground81.spaceOn = 0;
    HitStopReset();
  }
  void TearDown() override {
    gBackground81.spaceOn = 0;
    HitStopReset();
    BossTest::TearDown();
  }
  void Make(i32 routine, f32 x = 0.0f, f32 y = 0.0f) {
    MakeBoss(EnemyCreateStage8, BossAiMrnSpecial, routine, x, y);
    Boss().kind = 2000;
    Boss().hp = Boss().maxHp = 9000;
  }
  std::vector<const EnemyRecord*> Orbiters() const {
    std::vector<const EnemyRecord*> out;
    for (const EnemyRecord& e : EnemyTable)
      if (e.routine == 2300) out.push_back(&e);
    return out;
  }
};

// The ring: eight records in table order, their fields as set, the ages drawn for records 2 to
// 8 in that order; a create that makes nothing leaves nothing behind and draws nothing.
TEST_F(MrnFinalTest, OrbiterRing) {
  struct Want {
    i32 kind, subStep;
    f32 angle, heading, scaleY, aux, speed;
  };
  const Want want[8] = {
      {2300, 100, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {2303, 100, -kPi / 3.0f, 0.0f, 0.25f, 0.015f, 400.0f},
      {2305, 0, 0.0f, kPi / 4.0f, 0.95f, -0.0045f, 300.0f},
      {2302, 100, kPi / 2.0f, -kPi / 2.0f, 0.75f, 0.01f, 360.0f},
      {2301, 0, -kPi / 4.0f, -kPi / 3.0f, 0.5f, -0.00125f, 480.0f},
      {2304, 100, 0.0f, kPi / 6.0f, 1.0f, 0.0035f, 450.0f},
      {2306, 100, kPi, kPi / 3.0f, 0.85f, 0.0075f, 540.0f},
      {2307, 0, 0.0f, -kPi / 3.0f, 0.75f, -0.0085f, 600.0f},
  };
  Make(801);
  EnemyTable.shrink_to_fit();  // every create moves the pool
  calls_.scriptedInts = {11, 22, 33, 44, 55, 66, 77};
  MrnOrbiterRing();
  ASSERT_EQ(EnemyTable.size(), 9u);
  EXPECT_EQ(calls_.draws, std::vector<std::string>(7, "i(0,360)"));
  EXPECT_EQ(Boss().routine, 801);
  for (size_t n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    const EnemyRecord& e = EnemyTable[n + 1];
    EXPECT_EQ(e.routine, 2300);
    EXPECT_EQ(e.kind, want[n].kind);
    EXPECT_EQ(e.subStep, want[n].subStep);
    EXPECT_EQ(e.age, n == 0 ? 0 : 11 * (i32)n);
    EXPECT_FLOAT_EQ(e.angle, want[n].angle);
    EXPECT_FLOAT_EQ(e.heading, want[n].heading);
    EXPECT_EQ(e.scaleX, 0.0f);
    EXPECT_FLOAT_EQ(e.scaleY, want[n].scaleY);
    EXPECT_FLOAT_EQ(e.aux, want[n].aux);
    EXPECT_FLOAT_EQ(e.speed, want[n].speed);
  }

  Clear();
  SetUp();
  Make(801);
  gPlayState.hooks.create = NoRecord;
  MrnOrbiterRing();
  EXPECT_EQ(EnemyTable.size(), 1u);
  EXPECT_TRUE(calls_.draws.empty());
}

// 800 runs on frames 1 and 101 to 200: the boss glides a third of the way to the centre per
// 100 frames, not hittable and without its gauge, the sky overlay fades in, and frame 200 jolts
// the screen and raises the ring before 801 takes over.
TEST_F(MrnFinalTest, GatheringRaisesTheRing) {
  gPlayState.arenaRadius = 480.0f;
  Make(800, 0.0f, 300.0f);
  Boss().hittable = 1;
  Boss().aux = 7.0f;
  Boss().stepTimer = 1;
  Frame();
  EXPECT_EQ(Boss().stepTimer, 101);
  EXPECT_EQ(Boss().hittable, 0);
  EXPECT_EQ(gPlayState.bossGaugeShown, 0);
  EXPECT_EQ(gBackground81.spaceOn, 1);
  EXPECT_EQ(Boss().aux, 0.0f);
  EXPECT_EQ(Boss().noHit, 0);
  for (i32 n = 0; n < 99; ++n) Frame();  // frames 101 to 199
  EXPECT_EQ(Boss().routine, 800);
  calls_.calls.clear();
  calls_.draws.clear();
  Frame();
  EXPECT_EQ(Boss().routine, 801);
  EXPECT_EQ(Boss().stepTimer, 1);
  EXPECT_NEAR(Boss().position[1], 300.0f - 101.0f, 1e-3f);
  EXPECT_EQ(Boss().angle, 0.0f);  // left of the heroine at x 200
  const std::vector<std::string> jolt = {"sound 62", "blur 100 164 1 0", "sound 6", "effect 901"};
  EXPECT_EQ(std::vector<std::string>(calls_.calls.begin(), calls_.calls.begin() + 4), jolt);
  EXPECT_EQ(gHitStop.frames, 100);
  EXPECT_EQ(Orbiters().size(), 8u);
  EXPECT_EQ(calls_.draws, std::vector<std::string>(7, "i(0,360)"));
}

// 801 from its first frame to the defeat: sprays on frames 1 to 19, beams every 15, 10 and 5
// frames from 200 frames into each stage, two stage changes that speed up and open every
// orbiter in the table (a stray one too) and an end that closes them and the overlay.
TEST_F(MrnFinalTest, SurvivalStages) {
  Make(801);
  MrnOrbiterRing();
  const i32 stray = gPlayState.hooks.create(2300);  // not one of the ring's
  EnemyTable[(size_t)stray].aux = 1.0f;
  std::vector<f32> aux;
  for (const EnemyRecord* e : Orbiters()) aux.push_back(e->aux);
  gBackground81.spaceOn = 1;
  Her().hittable = 1;
  calls_.calls.clear();
  calls_.draws.clear();

  std::vector<i32> beams, want;
  for (i32 t = 210; t < 1000; t += 15) want.push_back(t);
  for (i32 t = 5200; t <= 6200; t += 10) want.push_back(t);
  for (i32 t = 10200; t <= 11500; t += 5) want.push_back(t);
  Boss().stepTimer = 1;
  i32 runs = 0;
  while (Boss().routine == 801 && runs < 5000) {
    const i32 t = Boss().stepTimer;
    const size_t before = Count("beam 8641");
    Frame();
    ++runs;
    if (Count("beam 8641") > before) beams.push_back(t);
    if (t == 1000 || t == 6200) {
      SCOPED_TRACE(t);
      EXPECT_EQ(Boss().stepTimer, t == 1000 ? 5001 : 10001);
      EXPECT_EQ(gHitStop.frames, 100);
      HitStopReset();
      const std::vector<const EnemyRecord*> o = Orbiters();
      ASSERT_EQ(o.size(), aux.size());
      for (size_t n = 0; n < o.size(); ++n) {
        aux[n] = aux[n] * 1.5f;
        EXPECT_EQ(o[n]->aux, aux[n]) << n;
        EXPECT_EQ(o[n]->subStep, t == 6200 ? 300 : o[n]->kind == 2301 ? 0 : 200) << n;
      }
    }
  }
  EXPECT_EQ(runs, 1000 + 1200 + 1500);
  EXPECT_EQ(beams, want);
  EXPECT_EQ(Count("blur 100 164 1 0"), 3u);
  EXPECT_EQ(Count("sound 62"), 3u);
  EXPECT_EQ(std::count(calls_.draws.begin(), calls_.draws.end(), "f(0,100)"), 6 * 19);
  EXPECT_EQ(gHitStop.frames, 100);
  EXPECT_EQ(Boss().routine, 990);
  EXPECT_EQ(Boss().stepTimer, 1);
  EXPECT_EQ(gBackground81.spaceOn, 0);
  EXPECT_EQ(Her().hittable, 0);
  for (const EnemyRecord* e : Orbiters()) EXPECT_EQ(e->subStep, 900);
}

// The end waits while the heroine is in action 12, with beams still every 5 frames, and comes
// on the first frame she is out of it; any other action lets it come at once.
TEST_F(MrnFinalTest, HeldHeroineHoldsBackTheEnd) {
  struct Case {
    i32 action, heldUntil, endsAt;
  };
  for (const Case& c : {Case{12, 11520, 11521}, Case{11, 0, 11500}, Case{0, 0, 11500}}) {
    SCOPED_TRACE(c.action);
    Make(801);
    Her().action = c.action;
    Boss().stepTimer = 11490;
    std::vector<i32> beams;
    i32 end = -1;
    while (end < 0 && Boss().stepTimer < 11600) {
      const i32 t = Boss().stepTimer;
      if (t > c.heldUntil) Her().action = c.action == 12 ? 0 : c.action;
      const size_t before = Count("beam 8641");
      Frame();
      if (Count("beam 8641") > before) beams.push_back(t);
      if (Boss().routine != 801) end = t;
    }
    EXPECT_EQ(end, c.endsAt);
    for (size_t n = 0; n < beams.size(); ++n) EXPECT_EQ(beams[n], 11490 + 5 * (i32)n);
    EXPECT_EQ(beams.size(), (size_t)(c.endsAt / 5 * 5 - 11490) / 5 + 1);
    Clear();
    SetUp();
  }
}
