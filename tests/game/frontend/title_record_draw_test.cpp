// The record view's picture on the recording device: the score's digit places and their dim
// leading zeros, the name slots (a damaged ranking file included) and the pulsing highlight of
// the row the last arcade run took.
#include <algorithm>
#include <cstring>

#include "../../engine/device_test_util.h"
#include "engine/primitive2d.h"
#include "engine/texture.h"
#include "game/frontend/result.h"
#include "game/frontend/title.h"
#include "game/shell/game_scene.h"
#include "game/shell/save_data.h"

namespace {

struct Quad {
  i32 left, top;  // the screen rectangle's top-left corner
  u32 colour;
  const void* texture;  // the device texture bound for it, null for a fill
};

}  // namespace

class RecordDraw : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
    saved_ = gRankingData;
    // A run that quit inside the title left its (released) objects behind.
    gTitleState = TitleState{};
    TitleState& s = gTitleState;
    for (int i = 0; i < 75; ++i) s.letters.push_back(CreateBlankTexture(32, 32, 1, nullptr));
    s.ranking = CreateBlankTexture(512, 512, 1, nullptr);
    s.recordAlpha = 1.0f;
    for (f32& a : s.recordRowAlpha) a = 1.0f;
    s.frameCounter = 25;  // the pulse at its peak
    memset(&gRankingData, 0, sizeof gRankingData);
    for (auto& table : gRankingData.ranking)
      for (RankingRow& row : table)
        for (u32& slot : row.name) slot = 73;
  }
  void TearDown() override {
    TitleState& s = gTitleState;
    for (Texture*& t : s.letters) t->Release();
    s.letters.clear();
    s.ranking->Release();
    s.ranking = nullptr;
    gRankingData = saved_;
    gResultState.rankPosition = 11;
    RecordingGraphics::TearDown();
  }
  // Every quad drawn, in order, with the texture bound on stage 0 at the time.
  static std::vector<Quad> Quads() {
    std::vector<Quad> out;
    const void* bound = nullptr;
    for (const RecordedCall& c : PlatformRecordingCalls()) {
      if (c.call == RecCall::SetTexture && c.a == 0) bound = c.object;
      if (c.call != RecCall::Draw) continue;
      if (c.bytes.size() == 4 * sizeof(TexturedScreenVertex)) {
        TexturedScreenVertex v;
        memcpy(&v, c.bytes.data(), sizeof v);
        out.push_back({(i32)(v.x + 0.5f), (i32)(v.y + 0.5f), v.colour, bound});
      } else if (c.bytes.size() >= sizeof(ScreenVertex)) {
        ScreenVertex v;
        memcpy(&v, c.bytes.data(), sizeof v);
        out.push_back({(i32)(v.x + 0.5f), (i32)(v.y + 0.5f), v.colour, nullptr});
      }
    }
    return out;
  }
  static const void* Letter(u32 index) { return gTitleState.letters[index]->GetD3DTexture(); }
  RankingData saved_;
};

TEST_F(RecordDraw, ScorePlacesShowTheLastEightDigitsWithDimLeadingZeros) {
  struct Case {
    i32 score;
    const char* places;  // digit places 0 (units) to 7
    int ownDigits;
  } cases[] = {{1234, "43210000", 4}, {0, "00000000", 1}, {123456789, "98765432", 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    gRankingData.ranking[1][3].score = c.score;
    gTitleState.recordTable = 1;
    PlatformRecordingCalls().clear();
    TitleRecordDraw();
    const i32 top = 142 + 30 * 3 - 22;
    int seen = 0;
    for (const Quad& q : Quads()) {
      if (q.top != top || q.left > 480 || q.left < 340 || (480 - q.left) % 20 != 0) continue;
      const int k = (480 - q.left) / 20;
      ++seen;
      EXPECT_EQ(q.texture, Letter(52 + (u32)(c.places[k] - '0'))) << "place " << k;
      EXPECT_EQ(q.colour >> 24, k < c.ownDigits ? 255u : 128u) << "place " << k;
    }
    EXPECT_EQ(seen, 8);
  }
}

TEST_F(RecordDraw, NameSlotsOutsideTheLettersAreSkippedLikeTheBlank) {
  const u32 slots[7] = {0, 73, 74, 75, 1000, 0xFFFFFFFFu, 25};
  memcpy(gRankingData.ranking[0][0].name, slots, sizeof slots);
  gTitleState.recordTable = 0;
  PlatformRecordingCalls().clear();
  TitleRecordDraw();
  std::vector<std::pair<i32, const void*>> names;
  for (const Quad& q : Quads())
    if (q.top == 142 - 22 && q.left >= 180 && q.left < 320) names.push_back({q.left, q.texture});
  const std::vector<std::pair<i32, const void*>> expected = {{180, Letter(0)}, {220, Letter(74)}, {300, Letter(25)}};
  EXPECT_EQ(names, expected);
}

TEST_F(RecordDraw, TheRunsRowPulsesOnlyOnItsDifficultysPage) {
  struct Case {
    i32 rankPosition;
    u32 difficulty;
    i32 table;
    bool pulse;
  } cases[] = {{2, 1, 1, true}, {2, 0, 1, false}, {10, 1, 1, false}, {11, 2, 2, false}, {0, 2, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rankPosition << " " << c.difficulty << " " << c.table);
    gResultState.rankPosition = c.rankPosition;
    gPlayState.difficulty = c.difficulty;
    gTitleState.recordTable = c.table;
    PlatformRecordingCalls().clear();
    TitleRecordDraw();
    std::vector<std::pair<i32, i32>> pulses;  // bands in the highlight's colour: left edge, top
    u32 peak = 0;
    for (const Quad& q : Quads()) {
      if (q.texture || (q.colour & 0xFFFFFF) != 0x8080FF) continue;
      pulses.push_back({q.left, q.top});
      peak = std::max(peak, q.colour >> 24);
    }
    if (c.pulse) {
      // Both halves, from beyond the screen's edges to the centre, at 96 + 32 at the pulse's peak.
      const i32 top = 142 + 30 * c.rankPosition - 24;
      ASSERT_EQ(pulses.size(), 2u);
      EXPECT_LT(pulses[0].first, 0);
      EXPECT_EQ(pulses[1].first, 320);
      EXPECT_EQ(pulses[0].second, top);
      EXPECT_EQ(pulses[1].second, top);
      EXPECT_EQ(peak, 128u);
    } else {
      EXPECT_TRUE(pulses.empty());
    }
  }
}

TEST_F(RecordDraw, NothingWhileTheViewIsHidden) {
  gTitleState.recordAlpha = 0.0f;
  PlatformRecordingCalls().clear();
  TitleRecordDraw();
  EXPECT_TRUE(Quads().empty());
}
