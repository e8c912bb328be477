// The mrn boss's attacks: the rifle volleys, the missile fans, the summoning, the muzzle spreads,
// the whip lunges, the backward barrages with the laser sweep, and what the fourth difficulty
// changes in each.
#include <cmath>
#include <set>

#include "game/boss/boss_mrn.h"
#include "game/boss/boss_stage8.h"
#include "game/shot/laser.h"
#include "game/shot/whip.h"
#include "tests/game/boss/boss_fixture.h"

namespace {
i32 Times(const std::vector<std::string>& calls, const std::string& c) {
  i32 n = 0;
  for (const std::string& s : calls) n += s == c;
  return n;
}
f32 Wrapped(f32 a) { return AngleWrapped(a); }
}  // namespace

class MrnAttackTest : public BossTest {
 protected:
  void SetUp() override {
    BossTest::SetUp();
    std::vector<WhipRecord>().swap(WhipList);
    std::vector<LaserRecord>().swap(LaserList);
  }
  void TearDown() override {
    std::vector<WhipRecord>().swap(WhipList);
    std::vector<LaserRecord>().swap(LaserList);
    gPlayState.difficulty = 1;
    BossTest::TearDown();
  }
  void Reset() {
    TearDown();
    SetUp();
  }
  // The boss of the difficulty's function (the variant at 3) with `routine` on frame 0.
  void Make(i32 difficulty, i32 routine, f32 x = 0.0f, f32 y = 0.0f) {
    gPlayState.difficulty = difficulty;
    MakeBoss(EnemyCreateStage8, difficulty == 3 ? BossAiMrnSpecial : BossAiMrn, routine, x, y);
    Boss().kind = 2000;
    Boss().hp = Boss().maxHp = difficulty == 3 ? 9000 : 7500;
    Boss().step = 1;  // the next choice is 51, none of the patterns here
  }
  // Runs frames until the pattern ends; records the pattern frame of every missile made.
  int RunCounting(int limit, std::vector<i32>* missileFrames) {
    const i32 r = Boss().routine;
    for (int n = 1; n <= limit; ++n) {
      const size_t before = MissileList.size();
      const i32 t = Boss().stepTimer;
      Frame();
      if (missileFrames)
        for (size_t k = before; k < MissileList.size(); ++k) missileFrames->push_back(t);
      if (Boss().routine != r) return n;
    }
    return limit + 1;
  }
};

// The rifle volley: an aimed beam on frame 10, then the spread frames of the difficulty, all
// about the aim of frame 10; the third difficulty's spread sounds go through the cooldown. The
// variant adds four muzzle missiles to the aimed beam.
TEST_F(MrnAttackTest, RifleVolley) {
  struct Case {
    i32 difficulty;
    std::vector<i32> spread;
    f32 width;
    i32 runs;
    i32 muzzle;
  };
  const Case cases[] = {{0, {13, 16}, 0.2f, 51, 0},
                        {1, {13, 16, 19}, 0.25f, 41, 0},
                        {2, {12, 14, 16, 18, 20}, 0.35f, 31, 0},
                        {3, {12, 14, 16, 18, 20}, 0.35f, 31, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Make(c.difficulty, 100, 0.0f, 0.0f);
    Her().position = {100.0f, 100.0f, 0.0f};
    std::vector<i32> beamFrames;
    std::vector<i32> missileFrames;
    const i32 r = Boss().routine;
    i32 runs = 0;
    for (; runs < 200 && Boss().routine == r; ++runs) {
      const size_t before = BeamList.size();
      const size_t missiles = MissileList.size();
      const i32 t = Boss().stepTimer;
      if (t == 11) Her().position = {-100.0f, 100.0f, 0.0f};  // the spread keeps the old aim
      Frame();
      for (size_t k = before; k < BeamList.size(); ++k) {
        beamFrames.push_back(t);
        EXPECT_EQ(BeamList[k].type, 8600);
        const f32 off = Wrapped(BeamList[k].heading - kPi / 4.0f);
        EXPECT_LE(std::fabs(off), c.width + 1e-5f) << t;
      }
      for (size_t k = missiles; k < MissileList.size(); ++k) missileFrames.push_back(t);
    }
    EXPECT_EQ(runs, c.runs);
    std::vector<i32> want = {10};
    want.insert(want.end(), c.spread.begin(), c.spread.end());
    EXPECT_EQ(beamFrames, want);
    EXPECT_EQ(missileFrames, std::vector<i32>((size_t)c.muzzle, 10));
    const i32 timed = Times(calls_.calls, "sound 18 for 4");
    EXPECT_EQ(timed, c.difficulty >= 2 ? (i32)c.spread.size() : 0);
    EXPECT_EQ(Times(calls_.calls, "sound 18"), 1 + (i32)c.spread.size() - timed);
    EXPECT_EQ(Times(calls_.calls, "sound 39"), c.muzzle ? 1 : 0);
    Reset();
  }
}

// The coasting volley takes the dash speed that the last pattern left and loses 0.2 a run;
// after a pattern that left none it stands. The variant's spread shots aim anew, and so steer
// the coast after the heroine.
TEST_F(MrnAttackTest, CoastingVolley) {
  Make(0, 110, 0.0f, 0.0f);
  Boss().aux = 7.8f;
  Boss().stepTimer = 1;
  Boss().heading = 0.0f;
  Frame();
  EXPECT_NEAR(Boss().position[0], 7.8f, 1e-4f);
  EXPECT_NEAR(Boss().speed, 7.6f, 1e-4f);
  EXPECT_EQ(Boss().aux, 0.0f);
  EXPECT_EQ(Boss().heading, 0.0f);
  EXPECT_EQ(Boss().angle, 0.0f);  // the heroine stands at +x
  Reset();

  Make(1, 110, 0.0f, 0.0f);
  Boss().aux = 0.0f;
  EXPECT_EQ(RunPattern(200), 41);
  EXPECT_EQ(Boss().position[0], 0.0f);
  EXPECT_EQ(Boss().position[1], 0.0f);
  Reset();

  Make(3, 110, 0.0f, 0.0f);
  Boss().aux = 10.4f;
  for (i32 t = 0; t < 30; ++t) {
    Her().position = {200.0f * std::cos(0.1f * (f32)t), 200.0f * std::sin(0.1f * (f32)t), 0.0f};
    const size_t before = BeamList.size();
    Frame();
    const bool aims = t == 10 || (t >= 12 && t <= 20 && t % 2 == 0);
    EXPECT_EQ(BeamList.size() > before, aims) << t;
    if (aims) {
      const f32 aim = std::atan2(Her().position.y - Boss().position[1], Her().position.x - Boss().position[0]);
      EXPECT_FLOAT_EQ(Boss().heading, aim) << t;
      EXPECT_FLOAT_EQ(Boss().angle, aim) << t;
    }
  }
  EXPECT_TRUE(MissileList.empty());
  EXPECT_EQ(Times(calls_.calls, "sound 18 for 4"), 5);
}

// The fan of turning missiles: each aimed at the heroine where she stands on its frame, then
// sent sideways, alternately, each 0.2 farther out; the variant opens with four muzzle
// missiles on frame 10.
TEST_F(MrnAttackTest, TurningFan) {
  struct Case {
    i32 difficulty, from, to;
    TypeId type;
    i32 runs;
  };
  for (const Case& c : {Case{0, 12, 35, 8611, 81}, Case{1, 8, 39, 8611, 61}, Case{2, 12, 47, 8610, 51},
                        Case{3, 12, 47, 8610, 51}}) {
    SCOPED_TRACE(c.difficulty);
    Make(c.difficulty, 200, 0.0f, 0.0f);
    std::vector<i32> frames;
    i32 runs = 0;
    const i32 r = Boss().routine;
    for (; runs < 200 && Boss().routine == r; ++runs) {
      const i32 t = Boss().stepTimer;
      Her().position = {200.0f, 10.0f * (f32)t, 0.0f};
      const size_t before = MissileList.size();
      Frame();
      for (size_t k = before; k < MissileList.size(); ++k) {
        const MissileRecord& m = MissileList[k];
        if (m.type == 8700) {
          EXPECT_EQ(t, 10);
          continue;
        }
        frames.push_back(t);
        EXPECT_EQ(m.type, c.type);
        const f32 aim = std::atan2(10.0f * (f32)t, 200.0f);
        const f32 bend = (f32)(t - c.from) * 0.05f;
        EXPECT_NEAR(m.facing, aim, 1e-5f) << t;
        EXPECT_NEAR(Wrapped(m.heading - aim), Wrapped(t % 8 == 0 ? kPi / 2.0f + bend : -kPi / 2.0f - bend), 1e-5f) << t;
      }
    }
    EXPECT_EQ(runs, c.runs);
    std::vector<i32> want;
    for (i32 t = c.from; t <= c.to; ++t)
      if (t % 4 == 0) want.push_back(t);
    EXPECT_EQ(frames, want);
    EXPECT_EQ(Times(calls_.calls, "sound 16"), (i32)want.size());
    EXPECT_EQ(Times(calls_.calls, "sound 39"), c.difficulty == 3 ? 1 : 0);
    // The boss keeps the aim of frame 1.
    EXPECT_FLOAT_EQ(Boss().heading, std::atan2(10.0f, 200.0f));
    Reset();
  }
}

// The summoning: stance on frame 1 with the barrier ring and the push, then the minions of the
// difficulty in pairs on both sides of the facing, one sound after them all.
TEST_F(MrnAttackTest, Summoning) {
  struct Case {
    i32 difficulty;
    std::vector<i32> presets;
    f32 lastR, lastDA, lastDF;
  };
  const Case cases[] = {{0, {900, 800}, 80.0f, -1.2f, -0.25f},
                        {1, {920, 840, 760, 680}, 100.0f, -1.5f, -0.25f},
                        {2, {950, 900, 850, 800, 750, 700}, 120.0f, -1.75f, -0.25f},
                        {3, {950, 950, 850, 850, 750, 750, 650, 650}, 320.0f, -2.0f, -0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Make(c.difficulty, 250, 0.0f, 0.0f);
    Her().position = {60.0f, 0.0f, 0.0f};
    EXPECT_EQ(RunPattern(200), 101);
    EXPECT_EQ(Her().action, 11);
    EXPECT_GT(Boss().barrierCounter, 0);
    std::vector<i32> presets;
    const EnemyRecord* last = nullptr;
    for (const EnemyRecord& e : EnemyTable)
      if (e.kind == 2200) {
        presets.push_back(e.stepTimer);  // only the boss runs here
        last = &e;
      }
    EXPECT_EQ(presets, c.presets);
    ASSERT_NE(last, nullptr);
    // The heroine stood at +x on frame 1, so the facing is 0.
    EXPECT_NEAR(last->position[0], c.lastR * std::cos(c.lastDA), 1e-3f);
    EXPECT_NEAR(last->position[1], c.lastR * std::sin(c.lastDA), 1e-3f);
    EXPECT_FLOAT_EQ(last->angle, c.lastDF);
    EXPECT_EQ(Times(calls_.calls, "sound 16"), 1);
    EXPECT_EQ(Times(calls_.calls, "slow 100"), 1);
    Reset();
  }
}

// The muzzle spread: four missiles on frame 10 at the first difficulty, on frame 5 above it,
// six at the third, eight of alternating kinds pair by pair in the variant; the offsets turn
// with the facing.
TEST_F(MrnAttackTest, MuzzleSpread) {
  struct Case {
    i32 difficulty, frame, runs;
    std::vector<TypeId> kinds;
  };
  const Case cases[] = {{0, 10, 61, {8700, 8700, 8700, 8700}},
                        {1, 5, 51, {8700, 8700, 8700, 8700}},
                        {2, 5, 51, {8700, 8700, 8700, 8700, 8700, 8700}},
                        {3, 5, 51, {8700, 8700, 8701, 8701, 8700, 8700, 8701, 8701}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Make(c.difficulty, 300, 0.0f, 0.0f);
    Her().position = {0.0f, 300.0f, 0.0f};  // facing +y: offset (ox, oy) lands at (-oy, ox)
    std::vector<i32> frames;
    EXPECT_EQ(RunCounting(200, &frames), c.runs);
    EXPECT_EQ(frames, std::vector<i32>(c.kinds.size(), c.frame));
    ASSERT_EQ(MissileList.size(), c.kinds.size());
    for (size_t k = 0; k < c.kinds.size(); ++k) EXPECT_EQ(MissileList[k].type, c.kinds[k]) << k;
    EXPECT_NEAR(MissileList[0].position.x, -30.0f, 1e-4f);
    EXPECT_NEAR(MissileList[0].position.y, 20.0f, 1e-4f);
    EXPECT_NEAR(MissileList[3].position.x, 50.0f, 1e-4f);
    EXPECT_NEAR(MissileList[3].position.y, -20.0f, 1e-4f);
    EXPECT_NEAR(MissileList[1].heading, kPi / 2.0f - 0.2f, 1e-5f);
    EXPECT_EQ(Times(calls_.calls, "sound 39"), 1);
    Reset();
  }
}

// The curving missile fan: aimed anew on each frame from 12 to the difficulty's last, starting
// with 8621; only the heading is bent, 0.05 a frame farther out.
TEST_F(MrnAttackTest, CurvingFan) {
  struct Case {
    i32 difficulty, last, runs;
  };
  for (const Case& c : {Case{0, 32, 121}, Case{1, 44, 101}, Case{2, 60, 81}, Case{3, 60, 81}}) {
    SCOPED_TRACE(c.difficulty);
    Make(c.difficulty, 400, 0.0f, 0.0f);
    i32 runs = 0;
    std::vector<i32> frames;
    for (const i32 r = Boss().routine; runs < 300 && Boss().routine == r; ++runs) {
      const i32 t = Boss().stepTimer;
      Her().position = {200.0f, -5.0f * (f32)t, 0.0f};
      const size_t before = MissileList.size();
      Frame();
      for (size_t k = before; k < MissileList.size(); ++k) {
        frames.push_back(t);
        const MissileRecord& m = MissileList[k];
        const f32 aim = std::atan2(-5.0f * (f32)t, 200.0f);
        const f32 bend = (f32)(t - 12) * 0.05f;
        EXPECT_EQ(m.type, t % 8 == 0 ? 8620 : 8621);
        EXPECT_NEAR(m.facing, aim, 1e-5f);
        EXPECT_NEAR(Wrapped(m.heading - aim), Wrapped(t % 8 == 0 ? kPi / 2.0f + bend : -kPi / 2.0f - bend), 1e-5f);
      }
    }
    EXPECT_EQ(runs, c.runs);
    std::vector<i32> want;
    for (i32 t = 12; t <= c.last; t += 4) want.push_back(t);
    EXPECT_EQ(frames, want);
    Reset();
  }
}

// The whip lunges: whip A turned by 2.5 against the facing's half, whip B half a turn from it,
// the lunge on frame L decaying from that same frame, the end on E.
TEST_F(MrnAttackTest, WhipLunges) {
  struct Case {
    i32 routine, difficulty, whip;
    bool pair;
    i32 lunge;
    f32 speed;
    i32 end;
  };
  const Case cases[] = {
      {650, 0, 9010, false, 20, 14.0f, 120}, {650, 1, 9011, false, 15, 16.0f, 90},
      {650, 2, 9012, false, 10, 18.0f, 70},  {650, 3, 9012, false, 10, 18.0f, 70},
      {660, 0, 9010, true, 20, 20.0f, 120},  {660, 2, 9012, true, 10, 20.0f, 70},
      {670, 0, 9020, true, 20, 16.0f, 150},  {670, 1, 9020, true, 15, 18.0f, 120},
      {670, 3, 9020, true, 10, 20.0f, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.routine << " d" << c.difficulty);
    Make(c.difficulty, c.routine, 0.0f, 0.0f);
    Boss().stepTimer = 1;
    Boss().speed = 3.0f;
    Boss().aux = 2.0f;
    Frame();
    EXPECT_EQ(Boss().aux, 0.0f);
    EXPECT_EQ(Boss().speed, 0.0f);
    ASSERT_EQ(WhipList.size(), c.pair ? 2u : 1u);
    EXPECT_EQ(WhipList[0].kind, c.whip);
    EXPECT_FLOAT_EQ(WhipList[0].swingAngle, -2.5f);  // facing the heroine at +x
    if (c.pair) {
      EXPECT_FLOAT_EQ(WhipList[1].swingAngle, -5.641593f);
    }
    while (Boss().stepTimer < c.lunge) Frame();
    Frame();
    EXPECT_NEAR(Boss().position[0], c.speed, 1e-4f);
    EXPECT_NEAR(Boss().speed, c.speed * 0.95f, 1e-4f);
    EXPECT_EQ(RunPattern(300) + c.lunge, c.end);
    Reset();
  }
  // Facing exactly a quarter turn counts as the -x half.
  for (f32 y : {200.0f, -200.0f}) {
    Make(2, 660, 0.0f, 0.0f);
    Her().position = {0.0f, y, 0.0f};
    Boss().stepTimer = 1;
    Frame();
    ASSERT_EQ(std::fabs(Boss().angle), kPi / 2.0f);
    ASSERT_EQ(WhipList.size(), 2u);
    EXPECT_FLOAT_EQ(WhipList[0].swingAngle, 2.5f);
    EXPECT_FLOAT_EQ(WhipList[1].swingAngle, -0.641593f);
    Reset();
  }
}

// The backward barrage: the boss faces the arena centre behind its ring and pushes a close
// heroine away; each volley first fires on the first multiple of its period from 100 and last
// on 300, alternating sides; the variant adds the 8701 flank volley.
TEST_F(MrnAttackTest, BackwardBarrage) {
  struct Case {
    i32 difficulty;
    TypeId backMissile;
    i32 missilePeriod;
    TypeId backBeam;
    i32 beamPeriod, flankPeriod, flank8701Period;
  };
  const Case cases[] = {{0, 8616, 12, 8643, 15, 20, 0},
                        {1, 8616, 10, 8641, 15, 15, 0},
                        {2, 8615, 6, 8641, 10, 10, 0},
                        {3, 8615, 6, 8641, 10, 10, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Make(c.difficulty, 780, 0.0f, 300.0f);
    Her().position = {0.0f, 350.0f, 0.0f};
    std::vector<i32> backFrames, flankFrames, flank8701Frames, beamFrames;
    i32 runs = 0;
    for (const i32 r = Boss().routine; runs < 500 && Boss().routine == r; ++runs) {
      const i32 t = Boss().stepTimer;
      const size_t missiles = MissileList.size();
      const size_t beams = BeamList.size();
      Frame();
      for (size_t k = missiles; k < MissileList.size(); ++k) {
        const MissileRecord& m = MissileList[k];
        if (m.type == c.backMissile) {
          backFrames.push_back(t);
          // Backward (away from the centre: +y) and off to side s.
          const f32 off = Wrapped(m.facing - kPi / 2.0f);
          const f32 s = t % (2 * c.missilePeriod) == 0 ? 1.0f : -1.0f;
          EXPECT_GE(off * s, kPi / 12.0f - 1e-5f) << t;
          EXPECT_LE(off * s, kPi / 3.0f + 1e-5f) << t;
        } else if (m.type == 8700) {
          flankFrames.push_back(t);
          EXPECT_EQ(m.position.z, 0.0f);
          EXPECT_GT(m.position.y, 300.0f);  // behind a boss that faces the centre
        } else if (m.type == 8701) {
          flank8701Frames.push_back(t);
        }
      }
      for (size_t k = beams; k < BeamList.size(); ++k) {
        EXPECT_EQ(BeamList[k].type, c.backBeam);
        EXPECT_EQ(BeamList[k].position.z, 0.0f);
        beamFrames.push_back(t);
      }
      if (t == 1) {
        EXPECT_FLOAT_EQ(Boss().angle, -kPi / 2.0f);
        EXPECT_FLOAT_EQ(Boss().heading, -kPi / 2.0f);
        EXPECT_EQ(Her().action, 11);
        EXPECT_GT(Boss().barrierCounter, 0);
      }
    }
    EXPECT_EQ(runs, 401);
    EXPECT_EQ(Boss().position[1], 300.0f);
    auto want = [](i32 k) {
      std::vector<i32> v;
      for (i32 t = 100; k > 0 && t <= 300; ++t)
        if (t % k == 0) v.push_back(t);
      return v;
    };
    EXPECT_EQ(backFrames, want(c.missilePeriod));
    EXPECT_EQ(beamFrames, want(c.beamPeriod));
    EXPECT_EQ(flankFrames, want(c.flankPeriod));
    EXPECT_EQ(flank8701Frames, want(c.flank8701Period));
    EXPECT_EQ(Times(calls_.calls, "slow 400"), 1);
    Reset();
  }
}

// The barrage with the laser sweep: the fanning pairs stop before frame 300, the lasers come on
// 250 and 300 (350 at the first difficulty), the third difficulty adds the pulling laser and
// its recoil, and the variant has no such pattern.
TEST_F(MrnAttackTest, LaserSweep) {
  struct Case {
    i32 difficulty, pairPeriod, secondLaser, runs;
  };
  for (const Case& c : {Case{0, 25, 350, 551}, Case{1, 20, 300, 551}, Case{2, 15, 300, 801}}) {
    SCOPED_TRACE(c.difficulty);
    Make(c.difficulty, 781, 0.0f, 300.0f);
    Her().position = {300.0f, 300.0f, 0.0f};
    std::vector<i32> pairFrames;
    std::vector<std::pair<i32, i32>> lasers;
    f32 angleAt250 = 0.0f, angleAt320 = 0.0f, angleAt381 = 0.0f;
    i32 runs = 0;
    for (const i32 r = Boss().routine; runs < 900 && Boss().routine == r; ++runs) {
      const i32 t = Boss().stepTimer;
      const size_t missiles = MissileList.size();
      const size_t before = LaserList.size();
      if (t == 260) Her().position = {0.0f, -300.0f, 0.0f};
      Frame();
      for (size_t k = missiles; k < MissileList.size(); ++k)
        if (MissileList[k].type == 8620 || MissileList[k].type == 8621) {
          pairFrames.push_back(t);
          EXPECT_EQ(MissileList[k].type, t % (2 * c.pairPeriod) == 0 ? 8620 : 8621);
        }
      for (size_t k = before; k < LaserList.size(); ++k) lasers.push_back({t, LaserList[k].type});
      if (t == 250) angleAt250 = Boss().angle;
      if (t == 320) angleAt320 = Boss().angle;
      if (t == 380) angleAt381 = Boss().angle;
      if (t > 250 && t < 300) {
        EXPECT_FLOAT_EQ(Boss().heading, -kPi / 2.0f);  // the barrage keeps facing the centre
      }
    }
    EXPECT_EQ(runs, c.runs);
    std::vector<i32> want;
    for (i32 t = 100; t < 300; ++t)
      if (t % c.pairPeriod == 0) want.push_back(t);
    EXPECT_EQ(pairFrames, want);
    std::vector<std::pair<i32, i32>> wantLasers = {{250, 8600}, {c.secondLaser, 8601}};
    if (c.difficulty == 2) wantLasers.push_back({380, 8602});
    EXPECT_EQ(lasers, wantLasers);
    EXPECT_FLOAT_EQ(angleAt250, 0.0f);  // at the heroine, who stood level at +x
    if (c.difficulty == 1) {
      // The sweep follows the heroine by at most 0.01 a frame.
      EXPECT_NEAR(Wrapped(angleAt381 - angleAt320), -0.6f, 1e-3f);
    } else {
      EXPECT_EQ(angleAt320, angleAt250);
    }
    if (c.difficulty < 2) {
      EXPECT_EQ(Boss().position[0], 0.0f);
      EXPECT_EQ(Boss().position[1], 300.0f);
    } else {
      EXPECT_LT(Boss().position[0], 0.0f);  // recoiled from the laser's line
    }
    Reset();
  }
  Make(3, 781, 0.0f, 300.0f);
  for (i32 n = 0; n < 300; ++n) Frame();
  EXPECT_TRUE(MissileList.empty());
  EXPECT_TRUE(LaserList.empty());
  EXPECT_EQ(Boss().routine, 781);
}

// What the variant changes in the circling dashes: 56 fires in the high and middle bands only,
// with the other band's kind; 61 makes the body attack in the middle band and never in the low.
TEST_F(MrnAttackTest, VariantCircling) {
  struct Case {
    i32 routine, difficulty, hp;
    TypeId kind;
    std::vector<i32> frames;
    bool bodyAttack;
  };
  const Case cases[] = {
      {56, 3, 6001, 8616, {40, 48, 56}, false},
      {56, 3, 6000, 8615, {36, 40, 44, 48, 52, 56, 60}, false},
      {56, 3, 3000, 0, {}, false},
      {56, 2, 6001, 0, {}, false},
      {56, 1, 2500, 8616, {36, 40, 44, 48, 52, 56, 60}, false},
      {61, 3, 5000, 8640, {}, true},
      {61, 3, 3000, 8640, {}, false},
      {61, 2, 2500, 8640, {}, true},
      {61, 0, 2500, 8640, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.routine << " d" << c.difficulty << " hp" << c.hp);
    Make(c.difficulty, c.routine, 0.0f, -300.0f);
    Boss().hp = c.hp;
    calls_.scriptedInts = {1};
    Boss().stepTimer = 1;
    std::vector<i32> frames;
    i32 runs = 0;
    for (const i32 r = Boss().routine; runs < 200 && Boss().routine == r; ++runs) {
      const i32 t = Boss().stepTimer;
      const size_t before = MissileList.size();
      calls_.calls.clear();
      Frame();
      if (c.routine == 61) {
        EXPECT_EQ(Count("particle 2024"), c.bodyAttack ? 3u : 0u) << t;
        continue;
      }
      for (size_t k = before; k < MissileList.size(); ++k) {
        frames.push_back(t);
        EXPECT_EQ(MissileList[k].type, c.kind);
        const i32 m = c.kind == 8616 && c.difficulty == 3 ? 16 : 8;
        EXPECT_NEAR(Wrapped(MissileList[k].heading - MissileList[k].facing), t % m == 0 ? kPi / 2.0f : -kPi / 2.0f,
                    1e-5f);
      }
    }
    if (c.routine == 56) {
      EXPECT_EQ(frames, c.frames);
    }
    Reset();
  }
}

// Every pattern of each section's table ends and hands over to the next entry, round to the
// section's start again, in both functions.
TEST_F(MrnAttackTest, SectionsPlayThrough) {
  const std::vector<i32> first = {10, 100, 51, 200, 66, 650, 56, 110, 10, 400, 92, 780, 61, 660, 10, 51, 650};
  const std::vector<i32> second = {66, 11, 56, 300, 61, 650, 670, 51, 92, 250, 11, 66, 650, 400, 51, 110, 10, 200, 300};
  const std::vector<i32> third = {66, 11, 51, 66, 660, 100, 61, 660, 10, 55, 92, 781, 11, 10, 61, 200, 56};
  struct Case {
    i32 difficulty, hp, start;
    const std::vector<i32>* entries;
  };
  const Case cases[] = {{0, 7500, 0, &first}, {1, 4000, 20, &second}, {2, 2000, 40, &third},
                        {2, 7500, 0, &first}, {3, 9000, 0, &first},   {3, 5000, 20, &second}};
  gPlayState.arenaRadius = 480.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "d" << c.difficulty << " from " << c.start);
    Make(c.difficulty, -1, 0.0f, 0.0f);
    Boss().hp = c.hp;
    Boss().step = c.start;
    Her().position = {150.0f, 150.0f, 0.0f};
    std::vector<i32> seen;
    i32 routine = -2;
    for (i32 n = 0; n < 20000 && seen.size() <= c.entries->size(); ++n) {
      Frame();
      if (Boss().routine != routine) {
        routine = Boss().routine;
        seen.push_back(routine);
      }
      Her().position = {150.0f, 150.0f, 0.0f};  // pushes and pulls leave her where she was
      Her().action = 0;
    }
    std::vector<i32> want(c.entries->begin() + 1, c.entries->end());
    want.push_back((*c.entries)[0]);
    want.push_back((*c.entries)[1]);
    EXPECT_EQ(seen, want);
    Reset();
  }
  gPlayState.arenaRadius = 0.0f;
}
