// The title menu's picture on the recording device: the carousel's items fade with their
// distance from the centre, and the difficulty panel has a fourth row only in match mode once
// the fourth difficulty is unlocked.
#include "game/frontend/title.h"
#include "game/shell/main_loop.h"
#include "game/shell/save_data.h"
#include "tests/game/frontend/quads.h"

class MenuDraw : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
    gTitleState = TitleState{};
    gTitleState.font = CreateBlankTexture(512, 512, 1, nullptr);
    saved_ = gSystemData;
    savedSelection_ = gMenuSelection;
  }
  void TearDown() override {
    gTitleState.font->Release();
    gTitleState = TitleState{};
    gSystemData = saved_;
    gMenuSelection = savedSelection_;
    RecordingGraphics::TearDown();
  }
  // The font quads drawn at that left edge (and top, unless -1), in order.
  static std::vector<frontend_test::Quad> FontAt(i32 left, i32 top = -1) {
    std::vector<frontend_test::Quad> out;
    for (const frontend_test::Quad& q : frontend_test::Quads())
      if (q.texture == gTitleState.font->GetD3DTexture() && q.left == left && (top < 0 || q.top == top))
        out.push_back(q);
    return out;
  }
  SystemData saved_;
  MenuSelection savedSelection_;
};

TEST_F(MenuDraw, SideItemsFadeWithTheirDistanceFromTheCentre) {
  gSystemData.matchUnlocked = 0;
  gSystemData.weaponEditUnlocked = 0;
  TitleItemsBuild();
  TitleState& s = gTitleState;
  s.menuCursor = TitleItemCount();
  s.menuAlpha = 1.0f;
  PlatformRecordingCalls().clear();
  TitleMenuDraw();
  // Item k places from the centre sits at x = 320 + 150 k: alpha 255 - 150 |k| x 255 / 450.
  struct Place {
    i32 k;
    u32 alpha;
  } places[] = {{0, 255}, {1, 170}, {-2, 85}, {3, 0}, {-3, 0}};
  for (const Place& p : places) {
    std::vector<frontend_test::Quad> q = FontAt(320 + 150 * p.k - 75, 385);
    ASSERT_EQ(q.size(), 2u) << p.k;  // its two layers
    EXPECT_EQ(q[0].colour >> 24, p.alpha) << p.k;
    EXPECT_EQ(q[1].colour >> 24, p.alpha) << p.k;
  }
}

TEST_F(MenuDraw, TheFourthDifficultyRowOnlyInMatchModeWithItsUnlock) {
  struct Case {
    u32 mode;
    u8 fourth;
    size_t rows;
  } cases[] = {{2, 1, 4}, {2, 0, 3}, {1, 1, 3}, {0, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " fourth " << (int)c.fourth);
    gMenuSelection.mode = c.mode;
    gSystemData.fourthDifficultyUnlocked = c.fourth;
    gTitleState.difficultyAlpha = 1.0f;
    gTitleState.difficultyCursor = 1;
    PlatformRecordingCalls().clear();
    TitleMenuDraw();
    // Each row's name at x 220, the cursor's row with its highlight under it.
    std::vector<frontend_test::Quad> q = FontAt(220);
    EXPECT_EQ(q.size(), c.rows + 1);
  }
}
