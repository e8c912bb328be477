/*
 * Checks the grade, the logged evaluation value and the time bonus that a stage's result gives.
 * The fixture puts one manual player in the global player list and captures the log; each test
 * then sets stage, difficulty, play frames, hp and reward sum in the globals and calls
 * EvaluateResult or TimeBonus, which read them from there. Expected times are in whole seconds,
 * which FramesFor turns into frame counts.
 */
#include "game/shell/evaluation.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app_frame.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"

namespace {

// The fewest play frames that give t whole seconds of clear time.
u32 FramesFor(i32 t) {
  // Starts below the answer and climbs, with the same factor and truncation as the clear time. For
  // t = 1 it starts at 0 and stops at 61, since 60 x 0.01666 = 0.9996 still truncates to 0.
  u32 f = (u32)(t > 0 ? t * 60 - 60 : 0);
  while ((i32)((f32)f * 0.01666f) < t) ++f;
  return f;
}

class Evaluation : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerList.clear();
    PlayerRecord p{};
    // The ID matters: a list without the manual player gives grade 5 and a different log line.
    p.id = ManualPlayerId;
    PlayerList.push_back(p);
    // End reasons 1 and 10 count as failure, so a value left by another test would spoil the
    // grades.
    gPlayState.endReason = 0;
    gPlayState.difficulty = 1;
    SetLogCapture(&log_);
  }
  void TearDown() override {
    // The capture points at log_, a member of the fixture, so it has to be detached before the
    // fixture is destroyed.
    SetLogCapture(nullptr);
    PlayerList.clear();
  }
  // Grade and the value the log line shows.
  std::pair<i32, std::string> Run(u32 stage, u32 difficulty, i32 t, i32 h, i32 d) {
    gPlayState.stage = stage;
    gPlayState.difficulty = difficulty;
    gPlayState.playFrames = FramesFor(t);
    PlayerList[0].hp = h;
    PlayerList[0].rewardSum = d;
    log_.clear();
    i32 g = EvaluateResult();
    return {g, log_};
  }
  static std::string Line(i32 t, i32 h, i32 d, i32 v) {
    // The text must match the logged line byte for byte, "valu" included.
    return "リザルト評価値 time=[" + std::to_string(t) + "] shield=[" + std::to_string(h) + "] defeat=[" +
           std::to_string(d) + "] valu[" + std::to_string(v) + "]\n";
  }
  std::string log_;
};

TEST_F(Evaluation, GradesWithTheirValues) {
  struct Case {
    u32 stage, difficulty;
    i32 t, h, d;
    // A grade needs more than its bound: 931 gives 0 but 930 gives 1, 801 gives 1 but 800 gives 2,
    // and 401 gives 3 but 400 gives 4. The value may go negative, as in the 801-second cases.
    i32 value, grade;
  } cases[] = {
      {1, 1, 170, 900, 75, 1000, 0},
      {1, 1, 171, 900, 75, 998, 0},      // (170 - 171) x 2
      {1, 1, 100, 900, 70, 1100, 0},     // 900 + 350 capped before the shield
      {1, 1, 170, 830, 75, 930, 1},
      {1, 1, 170, 831, 75, 931, 0},
      {1, 1, 170, 700, 75, 800, 2},
      {1, 1, 170, 701, 75, 801, 1},
      {1, 1, 170, 500, 75, 600, 3},
      {1, 1, 170, 300, 75, 400, 4},
      {1, 1, 170, 301, 75, 401, 3},
      {1, 1, 801, 900, 64, 600 + (170 - 801) * 2, 4},  // slow, and the far shield factor (0 here)
      {1, 1, 801, 1000, 64, 600 + (170 - 801) * 2 + 50, 4},
      {2, 1, 201, 850, 60, 999, 0},      // (200 - 201) x 1.75 = -1.75 -> -1
      {3, 0, 230, 800, 45, 900, 1},
      {3, 2, 240, 800, 50, 1040, 0},     // T 250 at HARD
      {3, 3, 999, 800, 50, 1000, 0},     // no time term at the fourth difficulty
      {7, 1, 210, 850, 150, 700, 2},
      {7, 1, 210, 850, 99, 400, 4},
      {7, 1, 210, 850, 200, 1000, 0},
      {8, 1, 289, 800, 0, 805, 1},       // 5 x (250 - 289)
      {8, 1, 290, 800, 0, 900, 1},       // 2.5 x (250 - 290): the slope changes at 290
      {10, 0, 0, 1000, 0, 1200, 0},      // 1600 capped to 1100, then +100 uncapped
      {10, 3, 120, 900, 0, 1000, 0},
      {12, 1, 100, 950, 0, 1125, 0},     // near factor 1.25
      {12, 1, 800, 890, 0, 1000 + (100 - 800) * 5 + 30, 4},  // far factor 0.75
      {18, 3, 210, 850, 0, 950, 0},
  };
  for (const Case& c : cases) {
    auto [g, log] = Run(c.stage, c.difficulty, c.t, c.h, c.d);
    EXPECT_EQ(g, c.grade) << c.stage << " t=" << c.t << " h=" << c.h;
    EXPECT_EQ(log, Line(c.t, c.h, c.d, c.value)) << c.stage << " t=" << c.t << " h=" << c.h;
  }
}

TEST_F(Evaluation, UngradedStagesAndFailures) {
  for (u32 stage : {0u, 9u, 16u, 19u, 250u}) {
    auto [g, log] = Run(stage, 1, 500, 10, 3);
    EXPECT_EQ(g, 0) << stage;
    EXPECT_EQ(log, Line(500, 10, 3, 1000)) << stage;
  }
  // The clear time uses 0.01666, so 60 frames are still 0 seconds and 61 frames 1.
  gPlayState.stage = 0;
  gPlayState.playFrames = 60;
  log_.clear();
  EvaluateResult();
  EXPECT_NE(log_.find("time=[0]"), std::string::npos);
  gPlayState.playFrames = 61;
  log_.clear();
  EvaluateResult();
  EXPECT_NE(log_.find("time=[1]"), std::string::npos);

  // Stage 1 does pay a time bonus, so the 0 below comes from the end reason and not from the
  // stage.
  gPlayState.stage = 1;
  for (u32 reason : {1u, 10u}) {
    gPlayState.endReason = reason;
    log_.clear();
    EXPECT_EQ(EvaluateResult(), 5);
    EXPECT_EQ(log_, "");
    EXPECT_EQ(TimeBonus(), 0);
  }
  // With the end reason cleared, the wrong player ID is the only cause of failure left. This one
  // does log a line.
  gPlayState.endReason = 0;
  PlayerList[0].id = 7;
  log_.clear();
  EXPECT_EQ(EvaluateResult(), 5);
  EXPECT_EQ(log_, "▲マニュアルプレイヤーをロストしました。\n");
}

// Past the stage's limit the bonus falls by a fixed amount per second and is not held at 0: on
// stage 1, 200 s gives 10000 - 30 x 150 = 5500, and 237 s gives 10000 - 67 x 150 = -50.
TEST_F(Evaluation, TimeBonusByStage) {
  struct Case {
    u32 stage, difficulty;
    i32 t, bonus;
  } cases[] = {
      {1, 1, 170, 10000}, {1, 1, 200, 5500},  {1, 1, 237, -50},  {2, 0, 200, 10000}, {2, 0, 250, 4000},
      {3, 0, 300, 3000},  {3, 1, 300, 4000},  {3, 2, 300, 5000}, {3, 3, 10, 0},      {4, 1, 250, 7800},
      {5, 1, 340, 7300},  {6, 1, 200, 10000}, {6, 1, 300, 8000}, {7, 1, 250, 6400},  {8, 1, 300, 5000},
      {0, 1, 10, 0},      {9, 1, 10, 0},      {12, 1, 10, 0},
  };
  for (const Case& c : cases) {
    gPlayState.stage = c.stage;
    gPlayState.difficulty = c.difficulty;
    gPlayState.playFrames = FramesFor(c.t);
    EXPECT_EQ(TimeBonus(), c.bonus) << c.stage << " t=" << c.t;
  }
}

}  // namespace
