// The stage lasers' behaviours, frame by frame through LaserUpdate with the real pools: owner
// rules, rows and their view tests, markers, hand-overs, the wave's pull, sweep and flashes,
// and the boss ring's phases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shell/play_hud.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"
#include "tests/support/call_recorder.h"

namespace {

constexpr u32 Scripted = 0xFFFFFFFFu;

class StageLaser : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    calls_.Install();
    savedView_ = gScreenView;
    savedDifficulty_ = gPlayState.difficulty;
    gScreenView.centreX = 0.0f;
    gScreenView.centreY = 0.0f;
    gScreenView.zoom = 1.0f;
  }
  void TearDown() override {
    Clear();
    gScreenView = savedView_;
    gPlayState.difficulty = savedDifficulty_;
  }
  static void Clear() {
    std::vector<LaserRecord>().swap(LaserList);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<EffectRecord>().swap(EffectList);
    std::vector<FlashRecord>().swap(FlashList);
    std::vector<MissileRecord>().swap(MissileList);
    EnemyTable.clear();
  }
  static void AddEnemy(i32 id, f32 x, f32 y, u8 hittable = 1) {
    EnemyRecord e{};
    e.uniqueId = id;
    e.position[0] = x;
    e.position[1] = y;
    e.hittable = hittable;
    EnemyTable.push_back(e);
  }
  static void AddPlayer(f32 x, f32 y) {
    PlayerRecord p{};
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
  u32 savedDifficulty_ = 0;
};

TEST_F(StageLaser, BeamsEndAtTheirLastAgeAndWithTheirOwner) {
  struct Case {
    i32 type;
    u32 owner;
    i32 frames;  // updates until erased, that one included
    size_t segments;
  };
  const Case cases[] = {
      {2000, 100, 101, 50}, {2001, 100, 51, 50}, {3000, Scripted, 251, 50},
      {3020, Scripted, 151, 50}, {4501, 100, 21, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Clear();
    AddEnemy(100, 0.0f, 0.0f);
    Fire(c.type, c.owner);
    i32 frames = 0;
    size_t segments = 0;
    while (!LaserList.empty() && frames < 1000) {
      LaserUpdate();
      ++frames;
      if (!LaserList.empty() && frames == 1) segments = LaserList[0].segments.size();
    }
    EXPECT_EQ(frames, c.frames);
    if (c.segments) {
      EXPECT_EQ(segments, c.segments);
    }
  }
  // Without its enemy, or with it not hittable, a 2000 goes at once without a row.
  Clear();
  AddEnemy(100, 0.0f, 0.0f, 0);
  Fire(2000, 100);
  Fire(2000, 555);
  LaserUpdate();
  EXPECT_TRUE(LaserList.empty());
}

TEST_F(StageLaser, UnknownTypeStaysUntouched) {
  Fire(7100, 100);
  LaserList[0].age = 7;
  for (i32 i = 0; i < 5; ++i) LaserUpdate();
  ASSERT_EQ(LaserList.size(), 1u);
  EXPECT_EQ(LaserList[0].age, 7);
  EXPECT_TRUE(LaserList[0].segments.empty());
}

TEST_F(StageLaser, MarkerRunZigzagsThenHandsOverToTheWave) {
  Fire(3909, Scripted, 10.0f, 20.0f, 0.0f);
  for (i32 i = 0; i < 52; ++i) LaserUpdate();
  std::vector<std::string> markers = calls_.Starting("effect 941");
  ASSERT_EQ(markers.size(), 18u);
  for (i32 k = 0; k < 18; ++k) {
    i32 age = k * 3;
    f32 x = 10.0f + (f32)k * 54.0f;
    f32 y = 20.0f + (age % 6 == 0 ? 28.0f : -28.0f);
    char want[64];
    std::snprintf(want, sizeof want, "effect 941 @%g,%g", x, y);
    SCOPED_TRACE(age);
    EXPECT_EQ(markers[(size_t)k].rfind(want, 0), 0u) << markers[(size_t)k];
  }
  EXPECT_EQ(calls_.Starting("sound 44").size(), 1u);
  // The wave ran its age-0 frame in the same update.
  ASSERT_EQ(LaserList.size(), 1u);
  EXPECT_EQ(LaserList[0].type, 3900);
  EXPECT_EQ(LaserList[0].age, 1);
  EXPECT_EQ(LaserList[0].segments.size(), 12u);
}

TEST_F(StageLaser, ScriptedWaveFlashesForEverySideAndSweepsForeignMissiles) {
  AddPlayer(200.0f, 30.0f);
  for (ShotSide side : {1, 2, 3}) {
    MissileRecord m{};
    m.type = 30;
    m.side = side;
    m.position = {300.0f, 0.0f, 0.0f};
    m.mainArea.shape = {0.0f, 0.0f, 5.0f};
    MissileList.push_back(m);
  }
  Fire(3900, Scripted);
  LaserList[0].age = 60;
  LaserUpdate();
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_EQ(MissileList[0].side, 2);
  EXPECT_FLOAT_EQ(PlayerList[0].position.y, 28.5f);
  // Age 60: segments 0 to 11 are full grown, each with its flash of side 3 and owner -1.
  std::vector<std::string> flashes = calls_.Starting("flash 3950");
  ASSERT_EQ(flashes.size(), 12u);
  for (const std::string& f : flashes) EXPECT_NE(f.find("o4294967295 x-1 side3"), std::string::npos) << f;
  // Outside the pull window nothing moves, and off the fifth frame no flash.
  calls_.calls.clear();
  LaserList[0].age = 131;
  LaserUpdate();
  EXPECT_FLOAT_EQ(PlayerList[0].position.y, 28.5f);
  EXPECT_TRUE(calls_.Starting("flash").empty());
  EXPECT_FLOAT_EQ(LaserList[0].segments[0].drawAlpha, 1.0f - 1.0f / 20.0f);
}

TEST_F(StageLaser, WavePullsThePlayerTowardItsAxisWhileItRuns) {
  struct Case {
    f32 angle;       // the beam's, from the origin
    f32 x, y;        // the player before the frame
    i32 age;         // the wave's at the frame
    f32 wantX, wantY;
  };
  const Case cases[] = {
      {0.0f, 200.0f, 50.0f, 60, 200.0f, 48.5f},
      {0.0f, 200.0f, -50.0f, 60, 200.0f, -48.5f},
      {0.0f, -300.0f, 50.0f, 60, -300.0f, 48.5f},  // behind the origin, still toward the line
      {0.0f, 200.0f, 0.0f, 60, 200.0f, -1.5f},     // on the axis: along angle - pi/2
      {kPi / 2.0f, 50.0f, 200.0f, 60, 48.5f, 200.0f},
      {kPi / 2.0f, -50.0f, 200.0f, 60, -48.5f, 200.0f},
      {kPi, 200.0f, 50.0f, 60, 200.0f, 48.5f},
      // Only while 10 < age < 130.
      {0.0f, 200.0f, 50.0f, 10, 200.0f, 50.0f},
      {0.0f, 200.0f, 50.0f, 11, 200.0f, 48.5f},
      {0.0f, 200.0f, -50.0f, 129, 200.0f, -48.5f},
      {0.0f, 200.0f, 50.0f, 130, 200.0f, 50.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " at " << c.x << "," << c.y << " age " << c.age);
    Clear();
    AddPlayer(c.x, c.y);
    Fire(3900, Scripted, 0.0f, 0.0f, c.angle);
    LaserList[0].age = c.age;
    LaserUpdate();
    EXPECT_NEAR(PlayerList[0].position.x, c.wantX, 1e-4f);
    EXPECT_NEAR(PlayerList[0].position.y, c.wantY, 1e-4f);
  }
  // Frame after frame she closes on the axis and then hovers across it, never drifting off.
  Clear();
  AddPlayer(200.0f, 50.0f);
  Fire(3900, Scripted);
  LaserList[0].age = 11;
  for (i32 i = 0; i < 119; ++i) LaserUpdate();
  EXPECT_LE(std::fabs(PlayerList[0].position.y), 1.5f);
}

TEST_F(StageLaser, AimLineStopsAtTheViewWhereTheShotOnlySkips) {
  AddEnemy(100, 0.0f, 0.0f);
  // Heading out of view to the right: from 40 the points stay in until x reaches 370.
  Fire(4500, 100);
  LaserUpdate();
  EXPECT_EQ(LaserList[0].segments.size(), 17u);  // 40 .. 360
  LaserList[0].age = 50;
  LaserUpdate();
  ASSERT_EQ(LaserList.size(), 1u);
  EXPECT_EQ(LaserList[0].type, 4501);
  EXPECT_EQ(calls_.Starting("sound 17").size(), 1u);
  // The shot from a point left of the view: the first points are out and left out, the rest kept.
  Clear();
  AddEnemy(100, -420.0f, 0.0f);
  Fire(4501, 100);
  LaserUpdate();
  ASSERT_EQ(LaserList.size(), 1u);
  const std::vector<LaserSegment>& s = LaserList[0].segments;
  ASSERT_FALSE(s.empty());
  EXPECT_FLOAT_EQ(s[0].pos.x, -360.0f);
  EXPECT_FLOAT_EQ(s.back().pos.x, 360.0f);
  EXPECT_EQ(s[0].damage, 12);
}

TEST_F(StageLaser, RingRisesHoldsAndFliesAtThePlayer) {
  gPlayState.difficulty = 3;
  AddEnemy(100, 0.0f, 0.0f);
  AddPlayer(0.0f, 500.0f);
  Fire(4900, 100);
  LaserList[0].age = 100;
  LaserUpdate();
  ASSERT_EQ(LaserList[0].segments.size(), 24u);
  EXPECT_EQ(LaserList[0].age, 1001);
  EXPECT_FLOAT_EQ(LaserList[0].pos.y, 100.0f);
  // Segment 0 at a = -pi lies A to the left of the centre; segment 6 at -pi/2 B below.
  EXPECT_NEAR(LaserList[0].segments[0].pos.x, -160.0f, 1e-3f);
  EXPECT_NEAR(LaserList[0].segments[6].pos.y, 100.0f - 80.0f, 1e-3f);
  EXPECT_EQ(LaserList[0].segments[0].damage, 80);
  LaserList[0].age = 1100;
  LaserUpdate();
  EXPECT_EQ(LaserList[0].age, 2001);
  EXPECT_NEAR(LaserList[0].angle, kPi / 2.0f, 1e-6f);
  EXPECT_EQ(calls_.Starting("sound 29").size(), 1u);
  // Flight: 12 at first, never below 2.5.
  f32 y = LaserList[0].pos.y;
  LaserUpdate();
  EXPECT_NEAR(LaserList[0].pos.y - y, 12.0f - 0.25f, 1e-3f);
  LaserList[0].age = 2400;
  y = LaserList[0].pos.y;
  LaserUpdate();
  EXPECT_NEAR(LaserList[0].pos.y - y, 2.5f, 1e-3f);
  LaserList[0].age = 2501;
  LaserUpdate();
  EXPECT_TRUE(LaserList.empty());
  // Its boss gone, the flying ring goes at once.
  Fire(4900, 100);
  LaserList[0].age = 2100;
  EnemyTable.clear();
  LaserUpdate();
  EXPECT_TRUE(LaserList.empty());
}

}  // namespace
