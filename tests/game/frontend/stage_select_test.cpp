// The stage select run headless: the wheel of the difficulty's stages, the preview background
// of every move, the start of an open stage through the flash and the fade, the refusal of a
// locked one, and the way back to the title.
#include "engine/present.h"
#include "engine/surface.h"
#include "game/background/background.h"
#include "game/shell/game_scene.h"
#include "tests/game/frontend/select_fixture.h"

namespace {

struct StageFrame {
  i32 scene;
  i32 state;
  i32 cursor;
  i32 count;
  std::vector<BackgroundNumber> backgrounds;
  u32 startStage;
};

}  // namespace

class StageSelect : public SelectScenes {
 protected:
  // From frame 50 the select takes input.
  static constexpr int kChoosing = 50;

  std::vector<StageFrame> Run(int frames, const std::map<int, InputMask>& keys, u8 simple = 0) {
    std::vector<StageFrame> out;
    Play(SCENE_STAGE, SCENE_TITLE, frames, keys, [&](int n) {
      if (n == 0) {
        gKeyBordOption.SimpleStageSelect = simple;
        gMenuSelection.difficulty = difficulty_;
        gMenuSelection.startStage = startStage_;
        gMenuSelection.introRun = introRun_;
      }
      const StageState& s = gStageState;
      out.push_back({gSceneState.current, s.state, s.cursor, s.count, ActiveBackgrounds, gMenuSelection.startStage});
    });
    return out;
  }
  void Save(u8 stage8Open, u32 difficulty = 1) {
    WriteSave([&](SystemData& s) {
      s.openingSeen = 1;
      s.stageOpen[difficulty][8] = stage8Open;
      s.stageOpen[difficulty][2] = 1;
    });
    difficulty_ = difficulty;
    startStage_ = 0;
  }
  // The play request the title leaves, put in place when the program has started.
  u32 difficulty_ = 1, startStage_ = 0;
  u8 introRun_ = 0;
};

TEST_F(StageSelect, TheWheelHoldsEightStagesOrNineOnceStageEightIsOpenAndWrapsBothWays) {
  struct Case {
    u8 open8;
    i32 count;
  } cases[] = {{0, 8}, {1, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage 8 open " << (int)c.open8);
    Save(c.open8);
    std::vector<StageFrame> f = Run(60, Presses({{kChoosing, INPUT_UP}, {kChoosing + 3, INPUT_DOWN}, {kChoosing + 5, INPUT_DOWN}}));
    ASSERT_EQ(f[kChoosing - 1].state, STAGE_CHOOSING);
    EXPECT_EQ(f[kChoosing - 1].count, c.count);
    EXPECT_EQ(f[kChoosing].cursor, c.count - 1);  // up from stage 0
    EXPECT_EQ(f[kChoosing + 3].cursor, 0);        // down from the last
    EXPECT_EQ(f[kChoosing + 5].cursor, 1);
    EXPECT_TRUE(SoundIn(kChoosing, MENU_SOUND_CURSOR));
  }
}

TEST_F(StageSelect, EveryMoveRestartsThePreviewUnlessTheSimpleSelectIsOn) {
  Save(1);
  std::vector<StageFrame> f = Run(60, Presses({{kChoosing, INPUT_DOWN}, {kChoosing + 2, INPUT_DOWN}, {kChoosing + 4, INPUT_UP}}));
  EXPECT_EQ(f[1].backgrounds, std::vector<BackgroundNumber>{BackgroundPreviewTable[0]});
  EXPECT_EQ(f[kChoosing].backgrounds, std::vector<BackgroundNumber>{BackgroundPreviewTable[1]});
  EXPECT_EQ(f[kChoosing + 2].backgrounds, std::vector<BackgroundNumber>{BackgroundPreviewTable[2]});
  EXPECT_EQ(f[kChoosing + 4].backgrounds, std::vector<BackgroundNumber>{BackgroundPreviewTable[1]});
  // The old preview stops before the new one starts.
  const size_t stop = log_.find("Background18 Exit start");
  const size_t start = log_.find("Background29 Init start");
  EXPECT_NE(stop, std::string::npos);
  EXPECT_NE(start, std::string::npos);
  EXPECT_LT(stop, start);

  Save(1);
  f = Run(60, Presses({{kChoosing, INPUT_DOWN}, {kChoosing + 2, INPUT_UP}}), 1);
  for (size_t n = 1; n < f.size(); ++n) EXPECT_TRUE(f[n].backgrounds.empty()) << "frame " << n;
  EXPECT_EQ(f[kChoosing].cursor, 1);
}

TEST_F(StageSelect, DecidingAnOpenStageStartsItSeventyOneUpdatesLaterWithTheCurrentLoadout) {
  Save(0);
  std::vector<StageFrame> f;
  MenuSelection atGame{};
  u32 playStage = 99;
  bool first = true;
  std::vector<bool> fading;
  Play(SCENE_STAGE, SCENE_TITLE, 140, Presses({{kChoosing, INPUT_DOWN}, {kChoosing + 2, INPUT_MAIN}}), [&](int n) {
    if (n == 0) gMenuSelection.difficulty = 1;
    if (n == 1) {
      gSystemData.loadoutSet = 2;
      gSystemData.loadout[2][0] = 55;
      gMenuSelection.hideHud = 1;
    }
    fading.push_back(gFade.active && gFade.kind == 1);
    f.push_back({gSceneState.current, gStageState.state, gStageState.cursor, gStageState.count, {}, gMenuSelection.startStage});
    if (gSceneState.current == SCENE_GAME && first) {
      first = false;
      atGame = gMenuSelection;
      playStage = gPlayState.stage;
    }
  });
  const int decide = kChoosing + 2;
  EXPECT_EQ(f[decide].state, STAGE_STARTING);
  EXPECT_EQ(f[decide].startStage, 1u);  // written at once
  EXPECT_TRUE(SoundIn(decide, MENU_SOUND_DECIDE));
  // The flash runs alone for 50 updates, then the fade-out.
  EXPECT_FALSE(fading[decide + 49]);
  EXPECT_TRUE(fading[decide + 50]);
  EXPECT_EQ(f[decide + 70].scene, SCENE_STAGE);
  EXPECT_EQ(f[decide + 71].scene, SCENE_GAME);
  EXPECT_EQ(atGame.loadout[0], 55u);
  EXPECT_EQ(atGame.loadout[1], 70u);
  EXPECT_EQ(atGame.loadout[2], 63u);
  EXPECT_EQ(atGame.hideHud, 0);
  EXPECT_EQ(playStage, 1u);
  EXPECT_EQ(gReplayRecord.header.loadout[1][0], 55u);
}

TEST_F(StageSelect, ALockedStageOnlyRefusesAndCancelGoesBackToTheTitle) {
  Save(0);
  introRun_ = 1;
  std::vector<StageFrame> f =
      Run(120, Presses({{kChoosing, INPUT_UP}, {kChoosing + 2, INPUT_MAIN}, {kChoosing + 4, INPUT_DASH}}));
  EXPECT_EQ(f[kChoosing].cursor, 7);
  EXPECT_EQ(f[kChoosing + 2].state, STAGE_CHOOSING);
  EXPECT_EQ(f[kChoosing + 2].startStage, 0u);
  EXPECT_TRUE(SoundIn(kChoosing + 2, MENU_SOUND_REFUSED));
  EXPECT_FALSE(SoundIn(kChoosing + 2, MENU_SOUND_DECIDE));
  EXPECT_EQ(f[kChoosing + 4].state, STAGE_LEAVING);
  EXPECT_TRUE(SoundIn(kChoosing + 4, MENU_SOUND_CANCEL));
  EXPECT_EQ(f[kChoosing + 24].scene, SCENE_STAGE);
  EXPECT_EQ(f[kChoosing + 25].scene, SCENE_TITLE);
  // The select leaves the introductory-run flag as it found it.
  EXPECT_EQ(gMenuSelection.introRun, 1);
}

TEST_F(StageSelect, TheStartStageOfTheLastPlayIsBroughtOntoTheWheel) {
  struct Case {
    u32 startStage;
    i32 cursor;
  } cases[] = {{3, 3}, {7, 7}, {8, 7}, {12, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start stage " << c.startStage);
    Save(0);
    startStage_ = c.startStage;
    std::vector<StageFrame> f = Run(3, {});
    EXPECT_EQ(f[1].cursor, c.cursor);
  }
}

TEST_F(StageSelect, ThePreviewBackgroundDrawsIntoItsOwnTargetOnlyForAnOpenStageAndTheBandIsCopied) {
  Save(0);
  // Calls made while the preview target is the render target, and the copies of the frame.
  struct Preview {
    int calls = 0;
    u32 inBand = 0, aboveBand = 0;  // back-buffer pixels at (100, 220) and (100, 100), RGB
  };
  std::vector<Preview> previews;
  // The harness itself, so that the frame's device calls are still there at its end.
  GameHarness::Run([&](int n) {
    if (n == 0) {
      gMenuSelection.difficulty = 1;
      EnterScene(SCENE_STAGE, SCENE_TITLE);
    }
    Preview p;
    const void* target = gStageState.previewTarget ? gStageState.previewTarget->surface : nullptr;
    bool inside = false;
    for (const RecordedCall& c : PlatformRecordingCalls()) {
      if (c.call == RecCall::SetRenderTarget) {
        // A call without a colour surface only changes the depth buffer.
        if (c.object) inside = c.object == target && target != nullptr;
        continue;
      }
      if (inside && c.call != RecCall::Clear) ++p.calls;
    }
    void* bits = nullptr;
    i32 pitch = 0;
    if (LockBackBuffer(&bits, &pitch)) {
      memcpy(&p.inBand, (const u8*)bits + 220 * pitch + 100 * 4, 4);
      memcpy(&p.aboveBand, (const u8*)bits + 100 * pitch + 100 * 4, 4);
      p.inBand &= 0xFFFFFF;
      p.aboveBand &= 0xFFFFFF;
      UnlockBackBuffer();
    }
    previews.push_back(p);
    PlatformRecordingCalls().clear();
    harness::HoldWord(n + 1 == kChoosing ? INPUT_UP : 0);
  }, kChoosing + 3);
  // Stage 0 is open: its background draws; stage 7 is locked: the target is only cleared.
  EXPECT_GT(previews[(size_t)kChoosing - 1].calls, 0);
  EXPECT_EQ(previews[(size_t)kChoosing + 1].calls, 0);
  // The locked stage's grey target shows in the band only.
  EXPECT_EQ(previews[(size_t)kChoosing + 1].inBand, 0x555555u);
  EXPECT_NE(previews[(size_t)kChoosing + 1].aboveBand, 0x555555u);
}
