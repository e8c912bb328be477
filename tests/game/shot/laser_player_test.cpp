// The player's laser behaviours, frame by frame: the chain laid each frame, its damage by age,
// the muzzle effects, sparks and flashes, and the frame the laser goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/effect/effect.h"
#include "game/player/player_list.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "tests/support/call_recorder.h"

namespace {

using Calls = std::vector<std::string>;

class PlayerLaser : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    LaserPlayerCountersReset();
    calls_.Install();
    PlayerRecord p{};
    PlayerRecordReset(&p);
    p.id = ManualPlayerId;
    PlayerList.push_back(p);
  }
  void TearDown() override {
    Clear();
    LaserPlayerCountersReset();
  }
  static void Clear() {
    std::vector<LaserRecord>().swap(LaserList);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<EffectRecord>().swap(EffectList);
    std::vector<FlashRecord>().swap(FlashList);
  }
  static void Fire(i32 type, f32 angle = 0.0f) {
    Vector3 at = {0.0f, 0.0f, 0.0f};
    LaserCreate(type, &at, angle, ManualPlayerId, 1);
  }
  // Runs updates until the laser is gone; per update, the age it had and its first segment's
  // damage (-1 without segments).
  struct Frame {
    i32 age;
    size_t segments;
    i32 damage;
  };
  static std::vector<Frame> Run(i32 limit = 200, void (*before)(i32 age) = nullptr) {
    std::vector<Frame> out;
    while (!LaserList.empty() && (i32)out.size() < limit) {
      i32 age = LaserList[0].age;
      if (before) before(age);
      LaserUpdate();
      if (LaserList.empty()) {
        out.push_back({age, 0, -2});  // erased in this update
        break;
      }
      const std::vector<LaserSegment>& s = LaserList[0].segments;
      out.push_back({age, s.size(), s.empty() ? -1 : s[0].damage});
    }
    return out;
  }
  CallRecorder calls_;
};

TEST_F(PlayerLaser, LongBeamBitesEveryFifthFrameForItsLife) {
  PlayerList[0].action = 52;
  Fire(10);
  std::vector<Frame> frames = Run();
  ASSERT_EQ(frames.size(), 101u);
  for (i32 age = 0; age <= 99; ++age) {
    SCOPED_TRACE(age);
    EXPECT_EQ(frames[(size_t)age].segments, 60u);
    EXPECT_EQ(frames[(size_t)age].damage, age % 5 == 0 ? 20 : 0);
  }
  EXPECT_EQ(frames.back().age, 100);  // erased as it goes from 100 to 101
  EXPECT_EQ(frames.back().damage, -2);
  EXPECT_EQ(calls_.Starting("effect 620").size(), 25u);
  EXPECT_EQ(calls_.Starting("spark 10").size(), 50u);
  EXPECT_EQ(calls_.Starting("spark")[0], "spark 10 @30,0 rgb0/128/255 life10 n1 a3.14159 s1073741835");
}

TEST_F(PlayerLaser, HeldBeamFadesOnceTheOwnerLetsGo) {
  PlayerList[0].action = 89;
  Fire(40);
  std::vector<Frame> frames = Run(200, [](i32 age) {
    if (age == 12) PlayerList[0].action = 0;
  });
  ASSERT_EQ(frames.size(), 22u);  // ages 0 to 12, then 71 to 79
  EXPECT_EQ(frames[10].segments, 38u);
  EXPECT_EQ(frames[10].damage, 6);
  EXPECT_EQ(frames[11].segments, 0u);  // odd age: no chain
  EXPECT_EQ(frames[13].age, 71);  // the update at age 12 jumped it to the fade
  for (size_t k = 12; k < frames.size(); ++k) EXPECT_EQ(frames[k].segments, 0u);
  EXPECT_EQ(frames.back().age, 79);
  EXPECT_EQ(frames.back().damage, -2);
}

TEST_F(PlayerLaser, FlashBeamBitesOnEvenFramesUpToTwenty) {
  Fire(20);
  std::vector<Frame> frames = Run();
  ASSERT_EQ(frames.size(), 30u);
  for (i32 age = 0; age < 29; ++age) {
    SCOPED_TRACE(age);
    EXPECT_EQ(frames[(size_t)age].segments, 60u);
    EXPECT_EQ(frames[(size_t)age].damage, age % 2 == 0 && age <= 20 ? 5 : 0);
  }
  EXPECT_EQ(frames.back().age, 29);
  EXPECT_EQ(calls_.Starting("effect"), Calls{"effect 101 @0,0 a0 s1073741835 age0"});
}

TEST_F(PlayerLaser, BurstBeamsStrikeWithFlashesAndSparkleInTurn) {
  Fire(73);
  std::vector<Frame> frames = Run();
  ASSERT_EQ(frames.size(), 60u);
  for (const Frame& f : frames) EXPECT_LE(f.segments, 0u);
  // Repeat flashes of damage 4 on every fifth frame below 40, the first one at age 1.
  Calls flashes = calls_.Starting("flash 150");
  EXPECT_EQ(flashes.size(), 9u);

  // Two type-70 lasers share one alternation: their sparkles take 521, 511, 521, ...
  Clear();
  calls_.calls.clear();
  calls_.draws.clear();
  PlayerRecord p{};
  PlayerRecordReset(&p);
  p.id = ManualPlayerId;
  PlayerList.push_back(p);
  LaserPlayerCountersReset();
  Fire(70);
  Fire(70);
  LaserUpdate();
  Calls sparkles;
  for (const std::string& c : calls_.Starting("effect")) sparkles.push_back(c.substr(0, 10));
  EXPECT_EQ(sparkles, (Calls{"effect 521", "effect 511"}));
  EXPECT_EQ(LaserList[0].segments.size(), 28u);
  EXPECT_EQ(LaserList[0].segments[0].damage, 8);
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-3.14159,3.14159)", "f(0,20)", "f(0,3.14159)",
                                                    "f(-3.14159,3.14159)", "f(0,20)", "f(0,3.14159)"}));
}

TEST_F(PlayerLaser, SweepingBeamTurnsAfterItsTenthFrameAndWraps) {
  Fire(74, 3.1f);
  for (i32 k = 0; k <= 10; ++k) LaserUpdate();
  EXPECT_FLOAT_EQ(LaserList[0].angle, 3.1f);
  LaserUpdate();
  EXPECT_NEAR(LaserList[0].angle, 3.15f - 6.28318548f, 1e-5f);
}

}  // namespace
