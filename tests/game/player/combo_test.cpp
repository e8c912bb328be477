// The combo counter's rules and its display in the HUD pass.
#include "game/player/combo.h"

#include "player_fixture.h"

namespace {

class Combo : public PlayerTest {
 protected:
  void TearDown() override {
    gPlayState.hudSystem = nullptr;
    PlayerTest::TearDown();
  }
};

TEST_F(Combo, HitsAndPointsAreCappedAndTheBestIsKept) {
  for (int k = 0; k < 100; ++k) PlayerComboAdd(0, 1500);
  EXPECT_EQ(P().comboHits, 99);
  EXPECT_EQ(P().comboPoints, 99999);
  EXPECT_EQ(P().comboBestPoints, 99999);
  EXPECT_EQ(P().comboBestHits, 67);  // the hit that last raised the best
  EXPECT_EQ(P().comboTimer, 200);

  // A new combo starts its shown points and gauge from 0; the best stays.
  P().comboPoints = 0;
  P().comboShownPoints = 400;
  P().comboGauge = 150;
  PlayerComboAdd(0, 10);
  EXPECT_EQ(P().comboShownPoints, 0);
  EXPECT_EQ(P().comboGauge, 0);
  EXPECT_EQ(P().comboBestPoints, 99999);

  log_.clear();
  PlayerComboAdd(-1, 10);
  PlayerComboRefresh(-1);
  PlayerComboUpdate(-1);
  EXPECT_EQ(log_, "▲プレイヤーロスト\n▲プレイヤーロスト\n▲プレイヤーロスト\n");
}

TEST_F(Combo, TimerRunsDownHoldsWithTheClockStoppedAndFallsTwiceInAKnockBack) {
  struct Case {
    u8 clock;
    i32 action;
    i32 timer, after;
  } cases[] = {
      {1, 0, 200, 199}, {1, 11, 200, 198}, {0, 0, 150, 150}, {0, 11, 150, 149},
      {0, 0, 0, -1},    {1, 0, -199, -200}, {1, 0, -200, -200}, {1, 11, 1, 0},
  };
  for (const Case& c : cases) {
    P().comboClock = c.clock;
    P().action = c.action;
    P().comboTimer = c.timer;
    P().comboPoints = 50;
    P().comboHits = 3;
    PlayerComboUpdate(0);
    EXPECT_EQ(P().comboTimer, c.after) << (int)c.clock << " " << c.action << " " << c.timer;
    const bool ended = c.after <= 0;
    EXPECT_EQ(P().comboPoints, ended ? 0 : 50);
    EXPECT_EQ(P().comboHits, ended ? 0 : 3);
  }
}

TEST_F(Combo, AHitEvery199FramesKeepsItAliveAndAGapOf200EndsIt) {
  P().comboClock = 1;
  PlayerComboAdd(0, 100);
  for (int round = 0; round < 5; ++round) {
    for (int k = 0; k < 199; ++k) PlayerComboUpdate(0);
    EXPECT_EQ(P().comboHits, round + 1);
    PlayerComboAdd(0, 100);
  }
  for (int k = 0; k < 200; ++k) PlayerComboUpdate(0);
  EXPECT_EQ(P().comboHits, 0);
  EXPECT_EQ(P().comboBestHits, 6);
  // The refresh keeps only a running combo.
  PlayerComboRefresh(0);
  EXPECT_EQ(P().comboTimer, 0);
}

TEST_F(Combo, GaugeSlidesInAndShownPointsCountUp) {
  PlayerComboAdd(0, 30);
  for (int k = 0; k < 21; ++k) PlayerComboUpdate(0);
  EXPECT_EQ(P().comboGauge, 200);
  EXPECT_EQ(P().comboShownPoints, 30);  // 11, 22, then ones
  // After the timer reaches -200 the display slides out at 2 a frame.
  P().comboTimer = -200;
  for (int k = 0; k < 99; ++k) PlayerComboUpdate(0);
  EXPECT_EQ(P().comboGauge, 2);
  PlayerComboUpdate(0);
  EXPECT_EQ(P().comboGauge, 0);
  EXPECT_EQ(P().comboShownPoints, 30);  // the shown points stay
}

TEST_F(Combo, DrawShowsTheDigitsFromTheSheet) {
  FakeTexture* sheet = new FakeTexture;
  gPlayState.hudSystem = sheet;
  P().comboGauge = 200;
  P().comboShownPoints = 305;
  P().comboTimer = 100;
  P().comboClock = 1;
  PlayerComboDraw();
  // Back bar, timer bar, frame, five digits twice, label.
  ASSERT_EQ(sheet->drawn.size(), 14u);
  const auto& back = sheet->drawn[0];
  EXPECT_EQ(back.dst.left, 30);
  EXPECT_EQ(back.colour, 200u << 24);
  const auto& bar = sheet->drawn[1];
  EXPECT_EQ(bar.dst.right, 30 + 75);  // half the time left: half the bar
  EXPECT_EQ(bar.src.right, 275);
  struct Digit {
    int at;
    i32 sx, sy, x;
    u32 alpha;
  } digits[] = {
      {3, 450 + 60 * 0, 380, 133, 255},  // 5 (units): second cell row
      {4, 450, 260, 109, 255},           // 0
      {5, 450 + 60 * 3, 260, 85, 255},   // 3
      {6, 450, 260, 61, 128},            // leading zeros dimmed
      {7, 450, 260, 37, 128},
      {8, 450, 320 + 120, 133, 255},     // the second glyph row of 5
  };
  for (const Digit& d : digits) {
    const auto& r = sheet->drawn[(size_t)d.at];
    EXPECT_EQ(r.src.left, d.sx) << d.at;
    EXPECT_EQ(r.src.top, d.sy) << d.at;
    EXPECT_EQ(r.src.right, d.sx + 59) << d.at;
    EXPECT_EQ(r.dst.left, d.x) << d.at;
    EXPECT_EQ(r.dst.top, 85) << d.at;
    EXPECT_EQ(r.dst.right, d.x + 30) << d.at;
    EXPECT_EQ(r.colour >> 24, d.alpha) << d.at;
  }
  EXPECT_EQ(sheet->drawn[13].src.left, 360);
  EXPECT_EQ(sheet->drawn[13].dst.left, 125);

  // Faded to a third while she flies high; the glow only with the clock stopped.
  sheet->drawn.clear();
  P().position.y = 100.0f;
  P().comboClock = 0;
  PlayerComboDraw();
  ASSERT_EQ(sheet->drawn.size(), 15u);
  EXPECT_EQ(sheet->drawn[0].colour >> 24, 200u / 3);
  EXPECT_EQ(sheet->drawn[3].blend, 2u);
  EXPECT_EQ(sheet->drawn[3].src.top, 260);
  EXPECT_EQ(sheet->drawn[4].colour >> 24, 255u / 3);

  // Nothing while the gauges are hidden.
  sheet->drawn.clear();
  gPlayState.playerGaugesShown = 0;
  PlayerComboDraw();
  EXPECT_TRUE(sheet->drawn.empty());
  delete sheet;
}

}  // namespace
