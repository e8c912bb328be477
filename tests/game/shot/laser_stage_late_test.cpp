// The lasers of stages 5 to 8 through LaserUpdate with the real pools: the charge beams' two
// phases, the turning aiming lines, the pulls and pushes on the heroine, the pushing beam's
// bullets by difficulty, the wall beam's strikes and the arena-crossing beam's rim.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "tests/support/call_recorder.h"

namespace {

// Checks laser types by stepping LaserUpdate one frame at a time and reading back what it left in
// the shared global pools and in the call recorder. The fixture empties the pools and sets a plain
// view and arena, and a test then adds whatever enemy or heroine it needs, fires by type number
// and updates. Some tests write a laser's age directly to reach a late frame without running the
// earlier ones. Clear empties the pools but not the recorder, so a test that counts calls case by
// case must also empty the recorder's lists itself.
constexpr u32 Scripted = 0xFFFFFFFFu;

class LateStageLaser : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    calls_.Install();
    savedView_ = gScreenView;
    savedPlay_ = gPlayState;
    gScreenView.centreX = 0.0f;
    gScreenView.centreY = 0.0f;
    gScreenView.zoom = 1.0f;
    // The wall beam cases count on these half extents: their expected strikes lie on walls at x =
    // 1000 and y = 1000.
    gPlayState.arenaHalfWidth = 1000.0f;
    gPlayState.arenaHalfHeight = 1000.0f;
    // A radius of zero means no round arena: the crossing beam then marks no rim and runs its full
    // 60 points.
    gPlayState.arenaRadius = 0.0f;
    gPlayState.difficulty = 1;
  }
  void TearDown() override {
    Clear();
    // The view and play state are globals that outlive the fixture, so leaving them changed would
    // leak the arena size and difficulty into later tests.
    gScreenView = savedView_;
    gPlayState = savedPlay_;
  }
  static void Clear() {
    // Swapping with a temporary releases the vector's storage along with its records, whereas
    // clear() would keep the capacity.
    std::vector<LaserRecord>().swap(LaserList);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<EffectRecord>().swap(EffectList);
    std::vector<FlashRecord>().swap(FlashList);
    BeamEraseType(-1);
    EnemyTable.clear();
  }
  // Enemies start hittable because some beams, such as 5990, go at once when their owner is not.
  // The angle matters to the wall beam, whose test fires from zero and expects strikes worked out
  // from the enemy's position and angle.
  static void AddEnemy(i32 id, f32 x, f32 y, f32 angle = 0.0f) {
    EnemyRecord e{};
    e.uniqueId = id;
    e.position[0] = x;
    e.position[1] = y;
    e.angle = angle;
    e.hittable = 1;
    EnemyTable.push_back(e);
  }
  static void AddPlayer(f32 x, f32 y) {
    PlayerRecord p{};
    // The reset has to come first, or it could overwrite the id and position set below.
    PlayerRecordReset(&p);
    p.id = ManualPlayerId;
    p.position = {x, y, 0.0f};
    PlayerList.push_back(p);
  }
  static void Fire(i32 type, u32 owner, f32 x = 0.0f, f32 y = 0.0f, f32 angle = 0.0f) {
    Vector3 at = {x, y, 0.0f};
    LaserCreate(type, &at, angle, owner, 2);
  }
  CallRecorder calls_;
  ScreenView savedView_{};
  PlayState savedPlay_{};
};

TEST_F(LateStageLaser, ChargeBeamsChargeThenFireInTheirWindow) {
  struct Case {
    i32 type;
    i32 updates;
    i32 lastHurt;
    const char* screen;  // the call at the end of charging
  };
  // Charging ends on update 102 for all three, so 353 updates leave 251 for firing and 253 leave
  // 151. Those 100 fewer match the hurting window that closes at 1100 instead of 1200.
  const Case cases[] = {{6000, 353, 1200, "blur 250 128 2 0"}, {6990, 253, 1100, "slow 250"},
                        {7000, 353, 1200, "slow 250"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Clear();
    calls_.calls.clear();
    Fire(c.type, Scripted);
    i32 updates = 0;
    while (!LaserList.empty() && updates < 2000) {
      // Read before the update, since LaserUpdate advances the age and the segments it builds
      // belong to the age it started from.
      i32 age = LaserList[0].age;
      LaserUpdate();
      ++updates;
      if (updates == 1) {
        EXPECT_EQ(calls_.Starting("effect 941").size(), 5u);
      }
      if (updates == 101) {
        EXPECT_TRUE(calls_.Starting(c.screen).empty());
      }
      // While charging, update n runs age n - 1, so this is age 101. Together with the check one
      // update earlier it pins the screen call to a single frame.
      if (updates == 102) {
        EXPECT_EQ(calls_.Starting(c.screen).size(), 1u);
        EXPECT_EQ(calls_.Starting("sound 17").size(), 1u);
      }
      if (LaserList.empty()) break;
      const std::vector<LaserSegment>& s = LaserList[0].segments;
      if (age < 1000) {
        ASSERT_TRUE(s.empty()) << age;
        continue;
      }
      ASSERT_EQ(s.size(), 20u) << age;
      // Both bounds are exclusive, so type 6000 hurts from age 1005 to 1199. Outside the window
      // the row keeps its 20 segments and its damage of 60; what drops to zero is the half length.
      bool hurts = age > 1004 && age < c.lastHurt;
      EXPECT_EQ(s[19].shape.halfLength, hurts ? 150.0f : 0.0f) << age;
      EXPECT_EQ(s[0].damage, 60);
      EXPECT_FLOAT_EQ(s[19].pos.x, 19.0f * 125.0f);
    }
    EXPECT_EQ(updates, c.updates);
    // 27 marker rows at ages 0 to 78, five and four markers by turns.
    EXPECT_EQ(calls_.Starting("effect 941").size(), 14u * 5u + 13u * 4u);
  }
}

TEST_F(LateStageLaser, TurningAimingLineHandsOverToItsShot) {
  AddEnemy(100, 0.0f, 0.0f);
  Fire(8010, 100);
  LaserList[0].dodge = 1;
  for (i32 i = 0; i < 200; ++i) LaserUpdate();
  ASSERT_EQ(LaserList[0].type, 8010);
  EXPECT_TRUE(calls_.Starting("sound 19").empty());
  LaserUpdate();  // age 200, the last turn, then the hand-over at 201
  ASSERT_EQ(LaserList.size(), 1u);
  EXPECT_EQ(LaserList[0].type, 8020);
  // Just short of pi, about half a turn. At the 0.025 seen below as a first step, 201 equal turns
  // would add up to 5.025, so the steps must shrink along the way.
  EXPECT_NEAR(LaserList[0].angle, 3.1375f, 1e-3f);
  EXPECT_EQ(calls_.Starting("sound 19").size(), 1u);
  const std::vector<LaserSegment>& s = LaserList[0].segments;
  // The shot already has its row, so it ran its first frame in the same update as the hand-over.
  ASSERT_EQ(s.size(), 10u);
  EXPECT_EQ(s[3].shape.halfWidth, 80.0f);
  EXPECT_EQ(s[3].shape.halfLength, 10.0f);
  EXPECT_EQ(s[3].damage, 2);
  EXPECT_EQ(s[3].dodge, LaserList[0].dodge);
  // The other way round for its sister, and 8035 becomes 8045.
  Clear();
  AddEnemy(100, 0.0f, 0.0f);
  Fire(8016, 100);
  Fire(8035, 100);
  LaserUpdate();
  EXPECT_FLOAT_EQ(LaserList[0].angle, -0.025f);
  EXPECT_FLOAT_EQ(LaserList[1].angle, 0.025f);
  // Skips to the last turning age; the next update makes the hand-over.
  LaserList[1].age = 200;
  LaserUpdate();
  EXPECT_EQ(LaserList.back().type, 8045);
}

TEST_F(LateStageLaser, PullingBeamDrawsTheHeroineToItsOrigin) {
  AddEnemy(100, 0.0f, 0.0f);
  AddPlayer(-900.0f, 0.0f);
  Fire(5990, 100);
  f32 first = -1.0f;
  for (i32 age = 0; age < 150; ++age) {
    f32 x = PlayerList[0].position.x;
    LaserUpdate();
    f32 step = PlayerList[0].position.x - x;
    // The pull grows by 1/15 a frame up to 7.5: age 112 gives 7.47 and age 113 would give 7.53, so
    // the cap first shows at 113. All 150 steps add up to about 699, which leaves her near x =
    // -201, still short of the origin, so the direction never flips.
    EXPECT_NEAR(step, std::fmin((f32)age / 15.0f, 7.5f), 1e-3f) << age;
    if (first < 0.0f && step >= 7.5f) first = (f32)age;
  }
  EXPECT_EQ(first, 113.0f);
  f32 x = PlayerList[0].position.x;
  // This is age 150, the first without a pull.
  LaserUpdate();
  EXPECT_EQ(PlayerList[0].position.x, x);
  // Without its owner hittable it goes at once.
  EnemyTable[0].hittable = 0;
  LaserUpdate();
  EXPECT_TRUE(LaserList.empty());
}

TEST_F(LateStageLaser, PushingBeamThrowsBulletsByDifficulty) {
  struct Case {
    u32 difficulty;
    i32 beams;
  };
  // Difficulty 2 gives one beam for each age from 0 to 199 and difficulty 3 gives none. The 67 for
  // difficulty 0 fits one every third age, 0, 3, up to 198.
  for (const Case& c : {Case{2, 200}, Case{3, 0}, Case{0, 67}}) {
    SCOPED_TRACE(c.difficulty);
    Clear();
    gPlayState.difficulty = c.difficulty;
    AddEnemy(100, 0.0f, 0.0f);
    AddPlayer(300.0f, 0.0f);
    Fire(7390, 100);
    i32 beams = 0;
    for (i32 age = 0; age < 250; ++age) {
      size_t before = BeamList.size();
      LaserUpdate();
      // Only LaserUpdate runs here, so the growth of the list is what this laser added in the
      // frame.
      beams += (i32)(BeamList.size() - before);
      if (age >= 200) {
        EXPECT_EQ(BeamList.size(), before);
      }
    }
    EXPECT_EQ(beams, c.beams);
    // Pushed along the beam by min(age / 20, 5) each frame.
    f32 pushed = 0.0f;
    // Ages 0 to 100 add 252.5 and the 149 capped frames add 745, so she ends near x = 1297.5. That
    // is beyond the arena's half width, so the laser update itself does not hold her inside.
    for (i32 age = 0; age < 250; ++age) pushed += std::fmin((f32)age / 20.0f, 5.0f);
    EXPECT_NEAR(PlayerList[0].position.x, 300.0f + pushed, 0.1f);
  }
}

TEST_F(LateStageLaser, WallBeamStrikesEveryWallItCrosses) {
  struct Case {
    const char* what;
    f32 x, y, angle;
    i32 strikes;
  };
  const Case cases[] = {
      {"corner", 1200.0f, 700.0f, 3.0f * kPi / 4.0f, 2},  // the right wall at y 900, the top at x 900
      {"inside", -500.0f, 0.0f, 0.0f, 0},
      {"touching at the far end", -40.0f, 0.0f, 0.0f, 1},  // 40 + 1000 reaches x = W exactly
      {"lying on the top wall", -800.0f, 1000.0f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    calls_.calls.clear();
    calls_.draws.clear();
    AddEnemy(100, c.x, c.y, c.angle);
    Fire(6901, 100);
    LaserUpdate();
    std::vector<std::string> flashes = calls_.Starting("flash 6910");
    EXPECT_EQ((i32)flashes.size(), c.strikes);
    EXPECT_EQ((i32)calls_.Starting("effect 6890").size(), c.strikes);
    EXPECT_EQ((i32)calls_.Starting("particle 1032").size(), c.strikes);  // age 0: every third frame
    EXPECT_EQ((i32)calls_.draws.size(), 2 * c.strikes);
    for (const std::string& f : flashes) {
      // At angle 0 the beam is parallel to the top and bottom walls, where dividing by its zero
      // slope would give a point that prints as nan or inf.
      EXPECT_EQ(f.find("nan"), std::string::npos) << f;
      EXPECT_EQ(f.find("inf"), std::string::npos) << f;
    }
    // The sound plays once even when no wall is struck.
    EXPECT_EQ(calls_.Starting("sound 8 for 5").size(), 1u);
  }
  // The corner: the top wall first, jittered along x then y; then the right wall along y then x.
  Clear();
  calls_.draws.clear();
  AddEnemy(100, 1200.0f, 700.0f, 3.0f * kPi / 4.0f);
  Fire(6901, 100);
  LaserUpdate();
  // The wider jitter of 10 runs along the struck wall and the 5 across it, so both walls give the
  // same pair. The order counts because each draw advances the random sequence that playback must
  // repeat.
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-10,10)", "f(-5,5)", "f(-10,10)", "f(-5,5)"}));
}

TEST_F(LateStageLaser, WallBeamEndsWithItsOwnersLastStep) {
  AddEnemy(100, 0.0f, 0.0f);
  Fire(6911, 100);
  Fire(6900, 100);
  LaserUpdate();
  ASSERT_EQ(LaserList.size(), 2u);
  EnemyTable[0].subStep = 900;
  LaserUpdate();
  EXPECT_TRUE(LaserList.empty());
  // 6901 builds its row at ages 0 to 199.
  EnemyTable[0].subStep = 0;
  Fire(6901, 100);
  i32 updates = 0;
  while (!LaserList.empty() && updates < 1000) {
    LaserUpdate();
    ++updates;
  }
  // The update at age 199 builds the last row and also erases the laser, so it is counted too.
  EXPECT_EQ(updates, 200);
}

TEST_F(LateStageLaser, CrossingBeamMarksTheRoundArenasRim) {
  struct Case {
    f32 radius;
    i32 age;
    size_t sounds, effects;
  };
  const Case cases[] = {{800.0f, 5, 1, 1}, {800.0f, 10, 0, 1}, {800.0f, 6, 0, 0}, {0.0f, 5, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    Clear();
    calls_.calls.clear();
    gPlayState.arenaRadius = c.radius;
    // No enemy 100 exists after Clear, yet a row is still expected: this beam does not go when its
    // owner is absent.
    Fire(8710, 100);
    LaserList[0].age = c.age;
    LaserUpdate();
    EXPECT_EQ(calls_.Starting("sound 33").size(), c.sounds);
    EXPECT_EQ(calls_.Starting("effect 8710").size(), c.effects);
    // The row ends at the first point 780 or more from the centre, or runs its 60 points.
    EXPECT_EQ(LaserList[0].segments.size(), c.radius > 0.0f ? 39u : 60u);
  }
}

TEST_F(LateStageLaser, RadialLinesTurnWithTheirOwner) {
  struct Case {
    i32 type;
    f32 angle;
  };
  const Case cases[] = {{5004, 0.0f}, {5000, -kPi}, {5023, 0.0f}, {5012, -kPi / 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Clear();
    AddEnemy(100, 10.0f, 20.0f);
    EnemyTable[0].hittable = 0;  // not looked at
    Fire(c.type, 100);
    LaserUpdate();
    ASSERT_EQ(LaserList.size(), 1u);
    EXPECT_NEAR(LaserList[0].angle, c.angle, 1e-5f);
    // The line starts 50 out from its owner: at angle 0 that is x = 60, at -pi it is x = -40.
    EXPECT_NEAR(LaserList[0].pos.x, 10.0f + 50.0f * std::cos(c.angle), 1e-3f);
    EXPECT_EQ(LaserList[0].segments.size(), 30u);
  }
}

TEST_F(LateStageLaser, GreatBeamDrawsItsParticlesFloatFirst) {
  AddEnemy(100, 0.0f, 0.0f);
  AddPlayer(0.0f, 300.0f);
  Fire(8602, 100);
  LaserList[0].age = 1;  // k = 4, 9, 14, 19 emit
  LaserUpdate();
  std::vector<std::string> want;
  // Four emitting segments throw two particles each, and each particle draws its float before its
  // integer. Comparing the whole list fixes that order as well as the count.
  for (i32 k = 0; k < 8; ++k) {
    want.push_back("f(0,0.25)");
    want.push_back("i(0,100)");
  }
  for (i32 k = 0; k < 3; ++k) want.push_back("i(0,100)");  // the draw code
  EXPECT_EQ(calls_.draws, want);
  EXPECT_EQ(calls_.Starting("particle").size(), 8u);
  EXPECT_EQ(LaserList[0].segments.size(), 20u);
  EXPECT_EQ(LaserList[0].segments[5].shape.halfLength, 110.0f);
  EXPECT_EQ(LaserList[0].segments[9].shape.halfLength, 140.0f);
  // Pulled 5.5 toward the point 1000 along the beam (the origin rides 30 ahead of the boss).
  f32 before = std::hypot(1030.0f, 300.0f);
  // The distance shrinks by the full 5.5 only if she moves straight at the point; a sideways part
  // would make the drop smaller.
  EXPECT_NEAR(std::hypot(PlayerList[0].position.x - 1030.0f, PlayerList[0].position.y), before - 5.5f, 1e-2f);
}

}  // namespace
