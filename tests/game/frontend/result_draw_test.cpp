// The Result scene's digit display on the recording device: which digit cells the tally rows,
// the clear time and the saved replay's number pick, and where they go.
#include <algorithm>
#include <cstring>
#include <vector>

#include "game/frontend/result.h"
#include "game/shell/game_scene.h"
#include "tests/game/frontend/quads.h"

namespace {

constexpr i32 kSheet = 1024;

struct Cell {
  i32 left, top;  // on screen
  i32 u, v;       // the source's top-left corner in sheet pixels
  u32 alpha;
};

class ResultDigitsDraw : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    gResultState = ResultState{};
    gResultState.system = CreateBlankTexture(kSheet, kSheet, 1, nullptr);
    PlatformRecordingCalls().clear();
  }
  void TearDown() override {
    gResultState.system->Release();
    gResultState = ResultState{};
    RecordingGraphics::TearDown();
  }
  // The quads drawn from the sheet's digit row (y 650), in drawing order.
  static std::vector<Cell> DigitCells() {
    std::vector<Cell> out;
    const void* sheet = gResultState.system->GetD3DTexture();
    const void* bound = nullptr;
    for (const RecordedCall& c : PlatformRecordingCalls()) {
      if (c.call == RecCall::SetTexture && c.a == 0) bound = c.object;
      if (c.call != RecCall::Draw || bound != sheet || c.bytes.size() != 4 * sizeof(TexturedScreenVertex)) continue;
      TexturedScreenVertex q;
      memcpy(&q, c.bytes.data(), sizeof q);
      const i32 v = (i32)(q.v * kSheet);
      if (v != 650) continue;
      out.push_back({(i32)(q.x + 0.5f), (i32)(q.y + 0.5f), (i32)(q.u * kSheet), v, q.colour >> 24});
    }
    PlatformRecordingCalls().clear();
    return out;
  }
  static std::vector<i32> Digits(const std::vector<Cell>& cells) {
    std::vector<i32> out;
    for (const Cell& c : cells) out.push_back(c.u / 32);
    return out;
  }
};

TEST_F(ResultDigitsDraw, TallyRowsShowTheirValuesWithoutLeadingZeros) {
  SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
  ResultState& s = gResultState;
  gPlayState.mode = 0;
  s.alpha.tally = 1.0f;
  for (f32& r : s.alpha.row) r = 1.0f;
  const i32 values[5] = {12345678, 0, 905, -40, 7};
  std::copy(values, values + 5, s.tally);
  ResultTallyDraw();
  const std::vector<Cell> cells = DigitCells();
  // Row by row, places from the units up.
  EXPECT_EQ(Digits(cells), (std::vector<i32>{8, 7, 6, 5, 4, 3, 2, 0, 5, 0, 9, 0, 7}));
  ASSERT_EQ(cells.size(), 13u);
  // Fully in: xo = 170, the units at 514, each place 16 to the left; rows at 140 + 40i.
  EXPECT_EQ(cells[0].left, 514);
  EXPECT_EQ(cells[6].left, 514 - 6 * 16);
  EXPECT_EQ(cells[0].top, 132);
  EXPECT_EQ(cells[7].top, 172);
  EXPECT_EQ(cells[12].top, 312) << "the total row sits 20 lower";
  EXPECT_EQ(cells[0].alpha, 255u);
}

TEST_F(ResultDigitsDraw, ClearTimeShowsAllFourDigits) {
  SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
  ResultState& s = gResultState;
  s.alpha.matchTally = 1.0f;
  for (f32& r : s.alpha.row) r = 1.0f;
  struct Case {
    i32 seconds;
    std::vector<i32> digits;  // the time's four, then the life bonus's
  } cases[] = {{754, {1, 2, 3, 4, 0}}, {65, {0, 1, 0, 5, 0}}, {6000, {9, 9, 5, 9, 0}}};
  for (const Case& c : cases) {
    s.tally[0] = c.seconds;
    s.tally[1] = 0;
    ResultMatchTallyDraw();
    const std::vector<Cell> cells = DigitCells();
    EXPECT_EQ(Digits(cells), c.digits) << c.seconds;
    ASSERT_EQ(cells.size(), 5u);
    const i32 lefts[4] = {170 + 290 - 8, 170 + 310 - 8, 170 + 340 - 8, 170 + 360 - 8};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(cells[(size_t)k].left, lefts[k]) << k;
  }
}

TEST_F(ResultDigitsDraw, SavedNoticeShowsThreeDigitsWithLeadingZeros) {
  SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
  ResultState& s = gResultState;
  s.alpha.replaySaved = 1.0f;
  for (i32 number : {7, 42, 99}) {
    s.savedReplayNumber = number;
    ResultReplaySavedDraw();
    const std::vector<Cell> cells = DigitCells();
    // Units, tens, hundreds.
    EXPECT_EQ(Digits(cells), (std::vector<i32>{number % 10, number / 10, 0})) << number;
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[2].left, 338 - 24);
  }
}

}  // namespace
